/*
 * Drives the SDL-backed window services on SDL's dummy drivers and checks what a window procedure
 * sees. Events are pushed into SDL's queue, a Win32-style message loop dispatches them, and the
 * fixture's procedure records the input messages it gets. The tests also cover painting, display
 * rotation, rectangle mapping, clipboard text conversion, sound playback, display naming and
 * backend choice. The fixture installs a new backend and window for each test and removes the
 * backend afterwards. The free-standing tests create or choose backends themselves and restore the
 * environment variables they change.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "enginelib/base/Clipboard.h"
#include "enginelib/base/CodePage.h"
#include "enginelib/draw/TDibIG.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/sdl2/TSdl2Backend.h"

namespace {

// One dispatched message as the procedure received it; the equality operator lets whole recorded
// sequences be compared with EXPECT_EQ.
struct Call {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Call& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};

bool IsInput(UINT m)
{
    // Relies on the Win32 message numbering: the key range also takes in WM_CHAR, and the mouse
    // range runs from moves to the wheel. WM_PAINT and other housekeeping messages are left out so
    // expected lists stay short.
    return (m >= WM_KEYDOWN && m <= WM_SYSKEYUP) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || m == WM_CLOSE ||
           m == WM_ACTIVATE || m == WM_SETFOCUS || m == WM_KILLFOCUS || m == WM_USER + 1 || m == WM_TIMER;
}

// The SDL backend (on SDL's dummy drivers) behind the window services, and
// one window whose procedure records the input it gets and paints `frame`.
class Sdl2BackendTest : public ::testing::Test {
protected:
    // The procedure is a plain function pointer with no context, so it reaches the running fixture
    // through this static slot. The slot is set in SetUp and cleared in TearDown.
    static Sdl2BackendTest*& Current()
    {
        static Sdl2BackendTest* current = nullptr;
        return current;
    }

    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // Valid only while a fixture is current. SetUp fills the slot before CreateWindowExW,
        // which may already dispatch messages here.
        Sdl2BackendTest* t = Current();
        if (IsInput(msg))
            t->calls.push_back(Call{msg, wParam, lParam});
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // With no frame set, painting only validates the window; `presented` counts only
            // successful presents.
            if (!t->frame.IsEmpty())
                t->presented += WinPresent(dc, t->frame, nullptr) ? 1 : 0;
            EndPaint(hwnd, &ps);
            return 0;
        }
        if (msg == WM_CLOSE)
            return 0;  // the window stays for the test to look at
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    void SetUp() override
    {
        // The dummy drivers must be chosen before the backend starts SDL, or a real display and
        // sound card would be opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Current() = this;
        std::string why;
        auto b = TSdl2Backend::Create(why);
        ASSERT_NE(b, nullptr) << why;
        // A raw pointer is kept for the backend-specific checks, because ownership passes to the
        // window services on the next line.
        backend = b.get();
        WinUseBackend(std::move(b));
        WinSetLockFolder(lockFolder.path());
        WNDCLASSW wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = u"SdlTestClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
        hwnd = CreateWindowExW(0, u"SdlTestClass", u"Test", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_NE(backend->Window(), nullptr);
        // Pumping and then flushing drops the events that window creation queued, so each test
        // sees only the events it pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override
    {
        WinUseBackend(nullptr);
        WinSetLockFolder("");
        Current() = nullptr;
    }

    // Any nonzero result other than 1 means SDL filtered or refused the event, so the test stops
    // here.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    // Runs the message loop until a message `last` has been dispatched. A loop
    // that would block for good is freed after a few seconds by a pushed
    // event, and the test fails.
    void RunUntil(UINT last)
    {
        // The guard polls `done` 500 times at 10 ms, which is about five seconds. If the loop is
        // still blocked, it posts `last` itself so GetMessageW returns and the loop ends.
        std::atomic<bool> done{false}, rescued{false};
        std::thread guard([&] {
            for (int i = 0; i < 500 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) {
                rescued = true;
                PostMessageW(hwnd, last, 0, 0);
            }
        });
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
            // Stopping right after `last` leaves any later messages queued for the next RunUntil.
            if (m.message == last)
                break;
        }
        done = true;
        guard.join();
        EXPECT_FALSE(rescued) << "the loop did not wake up by itself";
    }

    // Keeps the recorded order, so index 0 is the first such message.
    std::vector<Call> Of(UINT msg) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.msg == msg)
                out.push_back(c);
        return out;
    }

    // Serves both as the single-instance lock folder and as a scratch place for files the tests
    // write.
    testpaths::TempDir lockFolder;
    TSdl2Backend* backend = nullptr;
    HWND hwnd = nullptr;
    std::vector<Call> calls;
    // Stays empty unless a test fills it; the procedure presents it on each WM_PAINT.
    TDibIG frame;
    int presented = 0;
};

SDL_Event Button(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // Only the left button is set; the same helper makes both presses and releases.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // The held left button is what makes the resulting WM_MOUSEMOVE carry MK_LBUTTON.
    e.motion.state = SDL_BUTTON_LMASK;
    return e;
}

SDL_Event Close()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Becomes WM_CLOSE, which the tests use as the last message of a batch.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    return e;
}

TEST_F(Sdl2BackendTest, SdlEventsReachTheWindowProcedure)
{
    EXPECT_STREQ(WinBackend().Name(), "sdl2");
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One UTF-8 character arrives as a text event, and the backend turns it into the single
    // WM_CHAR with the value shown in `expected`.
    SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof(text.text.text));
    Push(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
    Push(Motion(11, 21));
    Push(Motion(12, 22));
    Push(Motion(13, 23));
    Push(Button(SDL_MOUSEBUTTONUP, 13, 23));
    Push(key);
    Push(text);
    Push(Close());
    RunUntil(WM_CLOSE);
    // The Return key yields both a key-down and a character, each with virtual key and character
    // 13 and a repeat count of 1.
    const std::vector<Call> expected = {
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(13, 23)},  // moves in one batch merge into the last
        {WM_LBUTTONUP, 0, MAKELPARAM(13, 23)},
        {WM_KEYDOWN, 13, 1},
        {WM_CHAR, 13, 1},
        {WM_CHAR, 0xE9, 1},
        {WM_CLOSE, 0, 0},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(Sdl2BackendTest, WheelPointIsOnTheScreenOfTheWindowServices)
{
    // The window's screen position is moved to 30,40, so client points must be shifted by that
    // amount.
    ASSERT_TRUE(MoveWindow(hwnd, 30, 40, 400, 200, TRUE));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    Push(Motion(5, 6));
    Push(wheel);
    Push(Close());
    RunUntil(WM_CLOSE);
    const std::vector<Call> wheels = Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -WHEEL_DELTA);
    POINT p{GET_X_LPARAM(wheels[0].lParam), GET_Y_LPARAM(wheels[0].lParam)};
    // The wheel point is in screen coordinates: the last motion at client 5,6 plus the window
    // origin 30,40 gives 35,46.
    EXPECT_EQ(p.x, 35);
    EXPECT_EQ(p.y, 46);
    ASSERT_TRUE(ScreenToClient(hwnd, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    // The desktop window followed the move.
    int x, y, w, h;
    SDL_GetWindowPosition(backend->Window(), &x, &y);
    SDL_GetWindowSize(backend->Window(), &w, &h);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
}

TEST_F(Sdl2BackendTest, IdleLoopWakesForPostsFromOtherThreadsAndForTimers)
{
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageW(hwnd, WM_USER + 1, 7, 8);
    });
    // The poster sleeps 30 ms first, so the loop is already blocked waiting when the post arrives
    // and must be woken by it.
    RunUntil(WM_USER + 1);
    poster.join();
    EXPECT_EQ(Of(WM_USER + 1), (std::vector<Call>{{WM_USER + 1, 7, 8}}));

    // Timer id 6 fires after 20 ms; its WM_TIMER comes back with the id in wParam.
    ASSERT_NE(SetTimer(hwnd, 6, 20, nullptr), 0u);
    RunUntil(WM_TIMER);
    ASSERT_FALSE(Of(WM_TIMER).empty());
    EXPECT_EQ(Of(WM_TIMER)[0].wParam, 6u);
    KillTimer(hwnd, 6);
}

TEST_F(Sdl2BackendTest, FramesAreShownAndTheDisplayTurnsInsideTheWindow)
{
    ASSERT_TRUE(frame.Crea(800, 480, 16));
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    // UpdateWindow sends WM_PAINT at once, so the present has already happened when it returns.
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(backend->Presenter().TextureWidth(), 800);
    EXPECT_EQ(backend->Presenter().TextureHeight(), 480);

    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = DMDO_90;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    // After a quarter turn the client area swaps to 480 wide and 800 tall, while the SDL window
    // keeps 800 by 480.
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 800);
    // The desktop window keeps the panel's shape; the frame turns inside it.
    int w, h;
    SDL_GetWindowSize(backend->Window(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 480);
    ASSERT_TRUE(frame.Crea(480, 800, 32));
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(presented, 2);
    // The texture keeps the desktop's 800 by 480 shape even though the frame is now 480 by 800,
    // because the turn happens while presenting.
    EXPECT_EQ(backend->Presenter().TextureWidth(), 800);
    EXPECT_EQ(backend->Presenter().TextureHeight(), 480);

    // The window's top-left corner is the turned screen's top-right.
    Push(Button(SDL_MOUSEBUTTONDOWN, 0, 0));
    Push(Button(SDL_MOUSEBUTTONUP, 799, 479));
    Push(Close());
    RunUntil(WM_CLOSE);
    // Under the quarter turn, client x = 479 - desktop y and client y = desktop x. So desktop 0,0
    // maps to client 479,0, and desktop 799,479 maps to client 0,799.
    EXPECT_EQ(Of(WM_LBUTTONDOWN), (std::vector<Call>{{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(479, 0)}}));
    EXPECT_EQ(Of(WM_LBUTTONUP), (std::vector<Call>{{WM_LBUTTONUP, 0, MAKELPARAM(0, 799)}}));
}

TEST_F(Sdl2BackendTest, RectanglesOfTheTurnedScreenLandOnTheDesktop)
{
    struct Row {
        DWORD orientation;
        RECT screen, desktop;
    };
    // The turned screen is 480 by 800 on an 800 by 480 desktop. For a quarter turn, {10,20,110,70}
    // becomes left=top=20, top=480-right=370, right=bottom=70, bottom=480-left=470. At 180
    // degrees, the result is 800-110=690, 480-70=410, 800-10=790, 480-20=460. At 270 degrees, the
    // result is 800-70=730, 10, 800-20=780, 110.
    const Row rows[] = {
        {DMDO_0, {10, 20, 110, 70}, {10, 20, 110, 70}},
        {DMDO_90, {0, 0, 480, 800}, {0, 0, 800, 480}},
        {DMDO_90, {10, 20, 110, 70}, {20, 370, 70, 470}},
        {DMDO_180, {10, 20, 110, 70}, {690, 410, 790, 460}},
        {DMDO_270, {10, 20, 110, 70}, {730, 10, 780, 110}},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(backend->SetOrientation(row.orientation));
        const RECT d = backend->ToDesktop(row.screen);
        EXPECT_EQ(d.left, row.desktop.left) << row.orientation;
        EXPECT_EQ(d.top, row.desktop.top) << row.orientation;
        EXPECT_EQ(d.right, row.desktop.right) << row.orientation;
        EXPECT_EQ(d.bottom, row.desktop.bottom) << row.orientation;
    }
    EXPECT_FALSE(backend->SetOrientation(3));
}

TEST_F(Sdl2BackendTest, LibraryClipboardTextIsConvertedForTheDesktop)
{
    // Writing a probe first tells whether the dummy video driver offers a clipboard at all; if
    // not, the test is skipped.
    if (SDL_SetClipboardText("probe") != 0)
        GTEST_SKIP() << "no clipboard: " << SDL_GetError();
    // The default code page is global state; the test saves it here and restores it at the end.
    const int before = CodePage::Default();
    CodePage::SetDefault(CodePage::Western);
    EXPECT_TRUE(Clipboard_SetTextBuf("caf\xE9 \x80"));
    char* raw = SDL_GetClipboardText();
    // The library writes code-page text, and the desktop clipboard holds its UTF-8 form.
    EXPECT_STREQ(raw, "caf\xC3\xA9 \xE2\x82\xAC");
    SDL_free(raw);
    DString text;
    ASSERT_TRUE(Clipboard_GetTextBuf(text));
    EXPECT_STREQ(text.c_str(), "caf\xE9 \x80");
    // Text another program put there, partly outside the code page.
    ASSERT_EQ(SDL_SetClipboardText("\xC3\x80\xD0\x96"), 0);  // À Ж
    ASSERT_TRUE(Clipboard_GetTextBuf(text));
    // Reading converts back to the code page, and a character the code page lacks comes out as
    // '?'.
    EXPECT_STREQ(text.c_str(), "\xC0?");
    CodePage::SetDefault(before);
}

TEST_F(Sdl2BackendTest, SoundsPlayFromFilesAtTheWaveVolume)
{
    // Half a second of 8-bit mono at 8 kHz.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a'};
    // The data chunk size is written little-endian right after the "data" tag, before the samples.
    const uint32_t samples = 4000;
    for (int i = 0; i < 4; ++i)
        wav.push_back((uint8_t)(samples >> (8 * i)));
    for (uint32_t i = 0; i < samples; ++i)
        wav.push_back(i % 20 < 10 ? 0x30 : 0xD0);
    // The header is 40 bytes, plus 4 size bytes and 4000 samples, for 4044 bytes in all. The RIFF
    // size excludes its first 8 bytes, so it is 4036, patched into bytes 4 to 7.
    const uint32_t riff = (uint32_t)wav.size() - 8;
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = (uint8_t)(riff >> (8 * i));
    const std::string path = lockFolder / "tone.wav";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(wav.data(), 1, wav.size(), f);
    fclose(f);

    const std::u16string wide = WinFromUtf8(path);
    // The first asynchronous play doubles as the probe for an audio device.
    if (!PlaySoundW(wide.c_str(), nullptr, SND_ASYNC | SND_FILENAME))
        GTEST_SKIP() << "no audio device: " << SDL_GetError();
    EXPECT_EQ(waveOutSetVolume(nullptr, 0x80008000u), 0u);
    // Each channel's word is 0x8000 out of 0xFFFF, which is 32768/65535, shown as 50 percent.
    // Reading the volume back returns the same packed value.
    EXPECT_EQ(backend->Audio().Volume(), 50);
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0x80008000u);
    // A null sound stops playback and empties the device queue.
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));
    EXPECT_EQ(backend->Audio().QueuedBytes(), 0u);
    // A synchronous sound has played when the call returns; one that may not
    // interrupt another is refused while that one plays.
    EXPECT_TRUE(PlaySoundW(wide.c_str(), nullptr, SND_SYNC | SND_FILENAME));
    EXPECT_EQ(backend->Audio().QueuedBytes(), 0u);
    // Pausing the device keeps the next sound queued and playing, so the SND_NOSTOP request that
    // follows finds a sound in progress and is refused.
    SDL_PauseAudioDevice(backend->Audio().Device(), 1);
    EXPECT_TRUE(PlaySoundW(wide.c_str(), nullptr, SND_ASYNC | SND_FILENAME));
    EXPECT_FALSE(PlaySoundW(wide.c_str(), nullptr, SND_ASYNC | SND_NOSTOP | SND_FILENAME));
    SDL_PauseAudioDevice(backend->Audio().Device(), 0);
    const std::u16string missing = WinFromUtf8(lockFolder / "missing.wav");
    EXPECT_FALSE(PlaySoundW(missing.c_str(), nullptr, SND_ASYNC | SND_FILENAME));
}

// No sound to be had: the program says so in one line when it first tries,
// and nothing of the sound libraries underneath reaches the terminal (ALSA
// writes a dozen lines for a card it cannot find).
TEST(Sdl2BackendSound, WithoutSoundOneLineSaysItIsOff)
{
    const struct {
        const char* driver;
        const char* device;
    } rows[] = {
        {"alsa", "orbeta_no_such_device"},  // the library starts, the device fails
        {"orbeta_no_such_driver", nullptr},  // SDL's audio part cannot start
    };
    testpaths::TempDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.driver);
        setenv("SDL_AUDIODRIVER", r.driver, 1);
        if (r.device)
            setenv("AUDIODEV", r.device, 1);
        else
            unsetenv("AUDIODEV");
        std::string why;
        std::unique_ptr<TSdl2Backend> backend = TSdl2Backend::Create(why);
        ASSERT_NE(backend, nullptr) << why;
        const std::string log = dir / "stderr.txt";
        // stderr is flushed before and after the swap so that buffered output lands on the
        // intended descriptor.
        fflush(stderr);
        const int saved = dup(2);
        FILE* capture = fopen(log.c_str(), "w");
        ASSERT_NE(capture, nullptr);
        // File descriptor 2 is pointed at the log file, so messages from SDL and the audio
        // libraries below it are captured as well.
        dup2(fileno(capture), 2);
        const bool first = backend->PlaySound(dir / "tone.wav", SND_ASYNC);
        // A second attempt after the failure must print nothing more; the one-line check below
        // depends on it.
        const bool second = backend->PlaySound(dir / "tone.wav", SND_ASYNC);
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        fclose(capture);
        backend.reset();
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        std::string printed;
        if (FILE* f = fopen(log.c_str(), "r")) {
            char buffer[512];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
                printed.append(buffer, n);
            fclose(f);
        }
        // The log must start with the program's prefix, hold exactly one newline, and end with it.
        EXPECT_EQ(0u, printed.rfind("orbeta: sound is off: ", 0)) << printed;
        EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed;
        EXPECT_EQ('\n', printed.empty() ? 0 : printed.back()) << printed;
    }
    // Puts the audio driver back to the dummy that the fixture tests expect.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("AUDIODEV");
}

TEST_F(Sdl2BackendTest, MessageBoxWithoutADisplayAnswersZero)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // With neither display variable set, the message box cannot be shown and the call answers 0
    // instead of blocking.
    EXPECT_EQ(MessageBoxW(nullptr, u"Error loading skin", u"Orbeta", MB_ICONHAND), 0);
}

// With a display in the environment the window services choose this backend.
TEST(Sdl2BackendChoice, ChosenWhenThereIsADisplay)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("ORBETA_HEADLESS");
    const char* old = getenv("DISPLAY");
    const std::string saved = old ? old : "";
    setenv("DISPLAY", ":orbeta-test", 1);
    // Passing null makes the window services choose a backend again from the environment. The
    // made-up DISPLAY value is enough to pick this backend, because the dummy video driver is set.
    WinUseBackend(nullptr);
    EXPECT_STREQ(WinBackend().Name(), "sdl2");
    // The headless variable outranks a present display.
    setenv("ORBETA_HEADLESS", "1", 1);
    WinUseBackend(nullptr);
    EXPECT_STREQ(WinBackend().Name(), "headless");
    unsetenv("ORBETA_HEADLESS");
    WinUseBackend(nullptr);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// One instance per display: the display a window of each SDL video driver shows
// on, as the single-instance lock names it; drivers that show nothing have none.
TEST(Sdl2DisplayName, OneNamePerDisplay)
{
    struct Case {
        const char* driver;
        const char* x11;
        const char* wayland;
        const char* name;
    } cases[] = {
        {"x11", ":0", nullptr, "x11-:0"},
        {"x11", ":0.1", nullptr, "x11-:0"},  // a screen of display 0
        {"x11", ":1", "wayland-0", "x11-:1"},
        {"x11", "localhost:10.0", nullptr, "x11-localhost:10"},
        {"x11", "host.example:3", nullptr, "x11-host.example:3"},
        {"wayland", ":0", "wayland-1", "wayland-wayland-1"},
        {"wayland", nullptr, nullptr, "wayland-wayland-0"},
        {"wayland", nullptr, "", "wayland-wayland-0"},
        {"kmsdrm", nullptr, nullptr, "kmsdrm"},
        {"dummy", ":0", nullptr, ""},
        {"offscreen", ":0", "wayland-0", ""},
        {nullptr, ":0", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " " + (c.x11 ? c.x11 : "-") + " " +
                     (c.wayland ? c.wayland : "-"));
        EXPECT_EQ(c.name, TSdl2Backend::DisplayNameOf(c.driver, c.x11, c.wayland));
    }
}

} // namespace
