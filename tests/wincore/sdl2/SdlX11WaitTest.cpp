// The window's own sleep on X11: it ends for the display, a wake-up and a
// signal, and otherwise lasts the whole timeout without SDL reading the display.
// Needs an X display; ORBETA_REQUIRE_X11 turns a missing one into a failure.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <SDL.h>
#include <SDL_syswm.h>

#include "wincore/sdl2/SdlX11Wait.h"

#if defined(ORBETA_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>

namespace {

class X11WaitTest : public ::testing::Test {
protected:
    // SDL's video starts once for all the cases: starting it again and again
    // on a loaded machine is not what is tested here.
    static void SetUpTestSuite()
    {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!videoStarted)
            videoError = SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }

    void SetUp() override
    {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) {
            if (std::getenv("ORBETA_REQUIRE_X11"))
                FAIL() << "no X display";
            GTEST_SKIP() << "no X display";
        }
        ASSERT_TRUE(videoStarted) << videoError;
        window = SDL_CreateWindow("x11 wait", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
        ours = info.info.x11.display;
        xid = info.info.x11.window;
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(wait.Attach(window));
        Settle();
    }
    void TearDown() override
    {
        wait.Detach();
        if (other)
            XCloseDisplay(other);
        if (window)
            SDL_DestroyWindow(window);
    }

    // SDL reads everything until a short wait finds nothing more.
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            wait.Pumped(SDL_GetTicks());
            wait.Wait(30);
            if (!wait.NeedsPump(SDL_GetTicks()))
                return;
        }
        FAIL() << "the display never fell quiet";
    }
    // Milliseconds the wait took, with `during` run on another thread 30 ms in.
    long TimedWait(int timeoutMs, const std::function<void()>& during = nullptr)
    {
        std::thread side;
        if (during)
            side = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                during();
            });
        const auto t0 = std::chrono::steady_clock::now();
        wait.Wait(timeoutMs);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
        if (side.joinable())
            side.join();
        return ms;
    }
    // A message to the window from another client of the display.
    void SendFromAnotherClient()
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = xid;
        e.xclient.format = 32;
        e.xclient.message_type = XInternAtom(other, "ORBETA_TEST", False);
        XSendEvent(other, xid, False, 0, &e);
        XFlush(other);
    }

    static inline bool videoStarted = false;
    static inline std::string videoError;
    SDL_Window* window = nullptr;
    Display* ours = nullptr;
    Display* other = nullptr;
    Window xid = 0;
    sdl2::X11Wait wait;
};

void Nothing(int) {}

TEST_F(X11WaitTest, NothingComingSleepsTheWholeTimeoutAndLeavesTheDisplayUnread)
{
    EXPECT_GE(TimedWait(120), 110);
    EXPECT_FALSE(wait.NeedsPump(SDL_GetTicks()));
}

TEST_F(X11WaitTest, TheDisplayAWakeUpAndASignalEndTheWait)
{
    struct sigaction action {};
    struct sigaction saved {};
    action.sa_handler = Nothing;  // no SA_RESTART: the poll is interrupted
    sigaction(SIGUSR1, &action, &saved);
    const pthread_t waiting = pthread_self();
    struct Case {
        const char* what;
        std::function<void()> during;
        bool displayRead;  // SDL must read the display afterwards
    };
    const Case cases[] = {
        {"an event from the display", [&] { SendFromAnotherClient(); }, true},
        {"a wake-up from another thread", [&] { wait.Wake(); }, false},
        {"a signal", [&] { pthread_kill(waiting, SIGUSR1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(TimedWait(5000, c.during), 2000);
        EXPECT_EQ(c.displayRead, wait.NeedsPump(SDL_GetTicks()));
        Settle();
    }
    sigaction(SIGUSR1, &saved, nullptr);
}

TEST_F(X11WaitTest, EventsAlreadyInXlibsQueueEndTheWaitAtOnce)
{
    SendFromAnotherClient();
    // Another call read the event off the connection: the socket is empty.
    for (int i = 0; i < 200 && XEventsQueued(ours, QueuedAfterReading) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(XEventsQueued(ours, QueuedAlready), 0);
    EXPECT_LT(TimedWait(5000), 1000);
    EXPECT_TRUE(wait.NeedsPump(SDL_GetTicks()));
}

TEST_F(X11WaitTest, SdlReadsTheDisplayAtLeastOnceASecond)
{
    const uint32_t t = SDL_GetTicks();
    wait.Pumped(t);
    EXPECT_FALSE(wait.NeedsPump(t + sdl2::X11Wait::PumpAtLeastEveryMs - 1));
    EXPECT_TRUE(wait.NeedsPump(t + sdl2::X11Wait::PumpAtLeastEveryMs));
}

} // namespace
#endif

// Without X11 the wait stays out of the way: SDL's own wait is used.
TEST(X11WaitWithoutX11, AWindowElsewhereIsNotTaken)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("dummy", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    sdl2::X11Wait wait;
    EXPECT_FALSE(wait.Attach(window));
    EXPECT_FALSE(wait.Attached());
    EXPECT_TRUE(wait.NeedsPump(SDL_GetTicks()));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
