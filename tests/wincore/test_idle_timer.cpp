// A window timer told that its ticks have nothing to do: the wait for
// messages sleeps through them in one go, the first tick wanted comes on the
// timer's own beat, a tick comes as late as it would have, and a post or a
// call from another thread wakes the wait at once.
#include <chrono>
#include <thread>

#include "WinTestWindow.h"

namespace {

// Each wait for messages that lets time pass is one sleep of a real window
// and the wake-up after it.
class WaitCounter : public THeadlessBackend {
public:
    using THeadlessBackend::THeadlessBackend;
    void Wait(int timeoutMs) override
    {
        const uint32_t before = Now();
        THeadlessBackend::Wait(timeoutMs);
        if (Now() != before)
            ++waits;
    }
    int waits = 0;
};

class IdleTimer : public WinTestWindow {
protected:
    void SetUp() override
    {
        WinTestWindow::SetUp();
        // The same window on a backend that counts its waits.
        auto counting = std::make_unique<WaitCounter>(800, 480, 1000);
        counter = counting.get();
        counter->SetStarveWait(20);
        WinUseBackend(std::move(counting));
        backend = counter;
        WNDCLASSW wc{};
        wc.lpfnWndProc = &CALLBACK_Proc;
        wc.lpszClassName = u"IdleTimerClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
        hwnd = CreateWindowExW(0, u"IdleTimerClass", u"Test", WS_POPUP | WS_VISIBLE, 0, 0, 800, 480, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ValidateRect(hwnd, nullptr);
        SetTimer(hwnd, 6, 50, nullptr);
        t0 = GetTickCount();
        counter->waits = 0;
        calls.clear();
    }

    // The next message, and when it came (ms after the timer started).
    UINT Next(uint32_t& at)
    {
        MSG m;
        if (GetMessageW(&m, nullptr, 0, 0) <= 0)
            return WM_QUIT;
        at = GetTickCount() - t0;
        DispatchMessageW(&m);
        return m.message;
    }

    WaitCounter* counter = nullptr;
    uint32_t t0 = 0;
};

TEST_F(IdleTimer, TheFirstTickWantedComesOnTheBeatAfterOneWait)
{
    struct Row {
        int ms;             // ticks dropped before this much from now
        uint32_t tick;      // the first tick delivered
        uint32_t lastDrop;  // the last tick dropped (0: none)
    };
    const Row rows[] = {
        {0, 50, 0},    {1, 50, 0},      {49, 50, 0},      {50, 50, 0},     {51, 100, 50},
        {100, 100, 50}, {101, 150, 100}, {999, 1000, 950}, {1000, 1000, 950}, {1001, 1050, 1000},
    };
    for (const Row& row : rows) {
        SetUp();
        ASSERT_TRUE(WinIdleTimer(hwnd, 6, row.ms));
        uint32_t at = 0;
        EXPECT_EQ(UINT(WM_TIMER), Next(at)) << row.ms;
        EXPECT_EQ(row.tick, at) << row.ms;
        EXPECT_EQ(1, counter->waits) << row.ms;
        DWORD dropped = 0;
        EXPECT_EQ(row.lastDrop != 0, WinTimerDropped(hwnd, 6, dropped)) << row.ms;
        if (row.lastDrop)
            EXPECT_EQ(t0 + row.lastDrop, dropped) << row.ms;
        // Asked once, told once.
        EXPECT_FALSE(WinTimerDropped(hwnd, 6, dropped)) << row.ms;
        // Not idle any more: the beat goes on.
        WinIdleTimer(hwnd, 6, 0);
        EXPECT_EQ(UINT(WM_TIMER), Next(at)) << row.ms;
        EXPECT_EQ(row.tick + 50, at) << row.ms;
    }
}

TEST_F(IdleTimer, IdleUntilToldItSleepsUntilInputAndKeepsTheBeat)
{
    ASSERT_TRUE(WinIdleTimer(hwnd, 6, -1));
    counter->After(5020).Message(WM_USER + 1, 0, 0);
    uint32_t at = 0;
    EXPECT_EQ(UINT(WM_USER + 1), Next(at));
    EXPECT_EQ(5020u, at);
    EXPECT_EQ(1, counter->waits);
    WinIdleTimer(hwnd, 6, 0);
    EXPECT_EQ(UINT(WM_TIMER), Next(at));
    EXPECT_EQ(5050u, at);
    EXPECT_EQ(2, counter->waits);
}

TEST_F(IdleTimer, ATickDroppedLateStartsTheBeatAgainAsADeliveredOneWould)
{
    ASSERT_TRUE(WinIdleTimer(hwnd, 6, 1000));
    // The thread was busy past two ticks: the tick taken then, dropped, starts
    // the beat again from there (230, 280 ... 980, 1030).
    Sleep(230);
    uint32_t at = 0;
    EXPECT_EQ(UINT(WM_TIMER), Next(at));
    EXPECT_EQ(1030u, at);
    DWORD dropped = 0;
    ASSERT_TRUE(WinTimerDropped(hwnd, 6, dropped));
    EXPECT_EQ(t0 + 980, dropped);
}

TEST_F(IdleTimer, ACallFromAnotherThreadWakesAWaitThatWouldSleepThroughTheTick)
{
    ASSERT_TRUE(WinIdleTimer(hwnd, 6, -1));
    counter->SetStarveWait(10000);
    std::thread other([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        WinIdleTimer(hwnd, 6, 0);
    });
    uint32_t at = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(UINT(WM_TIMER), Next(at));
    other.join();
    EXPECT_EQ(50u, at);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(IdleTimer, NoSuchTimerIsRefused)
{
    EXPECT_FALSE(WinIdleTimer(hwnd, 7, 100));
    EXPECT_FALSE(WinIdleTimer(nullptr, 6, 100));
    DWORD dropped = 0;
    EXPECT_FALSE(WinTimerDropped(hwnd, 7, dropped));
}

} // namespace
