/*
 * Serves the Windows CE calls of WinApi.h on top of the active TWinBackend, with all shared state
 * in one State object guarded by one mutex: the single window, the posted queue, calls sent from
 * other threads, timers, the paint region and the display orientation. Backend events enter the
 * queue through PostMessageW; GetMessageW and PeekMessageW pump the backend and then ask
 * TakeMessage, which serves sent calls, then posted messages, WM_QUIT, WM_PAINT and the earliest
 * due WM_TIMER. When nothing is ready, GetMessageW sleeps in the backend's Wait until the next
 * timer tick. Window procedures and backend calls run with the mutex released, so a procedure may
 * call back into these functions. A window of a class holds a flock lock file per class and
 * display, with a FIFO beside it through which other processes ask it to come forward. Painting
 * gathers invalidated rectangles until BeginPaint takes them, and WinPresentRects turns a drawn
 * buffer into an x8r8g8b8 frame for the backend.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "enginelib/base/Clipboard.h"
#include "enginelib/base/CodePage.h"
#include "enginelib/base/Tick.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TRectListIG.h"
#include "wincore/TWinBackend.h"
#include "wincore/WinApi.h"
#include "wincore/WinInternal.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

// Positions and sizes are clamped to this so they fit the signed 16-bit halves that MAKELPARAM
// packs for WM_MOVE and WM_SIZE.
constexpr int MaxCoordinate = 32767;
// PostMessageW refuses with ERROR_NOT_ENOUGH_QUOTA once the posted deque holds this many messages.
constexpr size_t MaxPosted = 10000;
// The handle FindWindowW returns for a window whose lock another process holds;
// SetForegroundWindow recognises it and writes to the recorded FIFO instead of raising a window
// here.
constexpr uintptr_t ForeignWindowValue = 0x7FFE0000;
// The HDC that GetDC(nullptr) gives; GetDeviceCaps compares against it directly before trying
// IsWindowDc.
constexpr uintptr_t ScreenDcValue = 0x5C5C0;
// The HMODULE LoadLibraryW gives for coredll; GetProcAddressW and FreeLibrary accept no other
// module.
constexpr uintptr_t CoreDllValue = 0xC0DE0000;

// A SendMessageW from a thread other than the window's: the sender waits on sentDone until done is
// set, and ServeSent on the window thread fills result. It is shared so that DropSent can clear
// the deque while the sender still holds its call.
struct SentCall {
    MSG msg{};
    bool done = false;
    LRESULT result = 0;
};

// The one top-level window. lockFd and lockPath are the single-instance lock file of its class;
// lockFd stays -1 when no lock was taken.
struct Window {
    HWND handle = nullptr;
    std::u16string className;
    std::u16string title;
    WNDPROC proc = nullptr;
    RECT rect{0, 0, 0, 0};
    bool visible = false;
    bool topmost = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The creating thread: SendMessageW calls the procedure directly only from this thread and
    // queues a SentCall from any other.
    std::thread::id thread;
    int lockFd = -1;
    std::string lockPath;
    // Set before WM_DESTROY is sent, so a DestroyWindow called again from inside the procedure
    // fails instead of sending WM_DESTROY twice.
    bool destroying = false;
    bool placeSent = false; // WM_MOVE and WM_SIZE were sent once
    // Holder of the lock: other instances ask it to come forward through a FIFO
    // beside the lock file, read by a thread of its own.
    std::string raisePath;
    // The FIFO opened read-write by the lock holder, -1 when no listener runs.
    int raiseFd = -1;
    std::unique_ptr<std::thread> raiseThread;
    pid_t owner = getpid(); // a forked child only closes its copies
};

// One SetTimer entry. due is the tick count of the next tick, compared through Due with wrapping
// arithmetic; window-less timers have hwnd null and ids from State::nextThreadTimer.
struct Timer {
    HWND hwnd;
    uintptr_t id;
    uint32_t period;
    uint32_t due;
    TIMERPROC proc;
    // The ticks before idleUntil (every one with idleForever) have nothing to
    // do: they are dropped unseen (WinIdleTimer).
    bool idle = false;
    bool idleForever = false;
    // now plus the ms given to WinIdleTimer: ticks whose due lies before this are dropped.
    uint32_t idleUntil = 0;
    // A tick was dropped since WinTimerDropped last asked, and when.
    bool dropped = false;
    // The time a dropped tick counts as handled: its own due time when dropped during a wait, the
    // reading time when dropped in TakeMessage.
    uint32_t droppedAt = 0;
};

// Everything the services share; each field is read and written only with mutex held.
struct State {
    std::mutex mutex;
    // Notified whenever a SentCall finishes or DropSent answers them all; each sender waits for
    // its own done flag.
    std::condition_variable sentDone;
    std::map<std::string, WNDCLASSW> classes; // by lower-case UTF-8 name
    // The registered UTF-16 spelling per lower-case key; the stored WNDCLASSW copies point
    // lpszClassName into these strings, so an entry is erased only with its class.
    std::map<std::string, std::u16string> classNames;
    std::unique_ptr<Window> window;
    // Counts created windows so each new window gets a handle different from the previous one, and
    // an old handle no longer passes Find.
    unsigned windowGeneration = 0;
    HWND capture = nullptr;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    bool quit = false;
    int quitCode = 0;
    // dirty means a WM_PAINT is pending; erase is the OR of the erase flags since the last paint,
    // handed to BeginPaint as fErase.
    bool dirty = false;
    bool erase = false;
    TRectListIG dirtyRects;   // the update region
    TRectListIG paintRects;   // what the last BeginPaint took
    // Set by ValidateRect and BeginPaint; DispatchMessageW and UpdateWindow clear it before a
    // WM_PAINT and validate themselves when the procedure left it unset.
    bool validated = false;
    std::vector<Timer> timers;
    // Ids of timers with no window, pre-incremented: the first is 0x7001.
    uintptr_t nextThreadTimer = 0x7000;
    std::map<std::string, UINT> registered;
    // The next number RegisterWindowMessageW hands out; past 0xFFFF it answers 0.
    UINT nextRegistered = 0xC000;
    DWORD orientation = DMDO_0;
    std::string lockFolder;
    std::string foreignRaisePath; // of the window FindWindowW found in another process
};

// Set by the raise listener thread; TakeMessage exchanges it back to false so that the Raise
// happens on the thread that reads the queue.
std::atomic<bool> g_raiseRequested{false};

State& S()
{
    static State* state = new State; // outlives every static destructor
    return *state;
}

// Guards g_backend and g_factory only, separately from the State mutex.
std::mutex g_backendMutex;
std::unique_ptr<TWinBackend> g_backend;
TWinBackendFactory g_factory = nullptr;

// Per thread, as GetLastError requires.
thread_local DWORD t_lastError = 0;

// Orientations that exchange the logical width and height.
bool IsAngleSwapped(DWORD o) { return o == DMDO_90 || o == DMDO_270; }

// DMDO_* value to degrees for TWinFrame::angle; an unknown value counts as 0.
int AngleOf(DWORD o)
{
    switch (o) {
    case DMDO_90:
        return 90;
    case DMDO_180:
        return 180;
    case DMDO_270:
        return 270;
    default:
        return 0;
    }
}

// Logical screen size (after the orientation).
void ScreenSize(int& w, int& h)
{
    // The backend is asked before the State mutex is taken, so it never runs under it. Example: a
    // display of 800 x 480 with DMDO_90 gives w 480, h 800.
    TWinBackend& b = WinBackend();
    w = std::clamp(b.DisplayWidth(), 0, MaxCoordinate);
    h = std::clamp(b.DisplayHeight(), 0, MaxCoordinate);
    std::lock_guard<std::mutex> lock(S().mutex);
    if (IsAngleSwapped(S().orientation))
        std::swap(w, h);
}

// Caller holds the lock.
Window* Find(HWND hwnd)
{
    State& s = S();
    // Only the current window's handle matches; null or the handle of a destroyed window gives
    // null.
    if (!hwnd || !s.window || s.window->handle != hwnd)
        return nullptr;
    return s.window.get();
}

WNDPROC ProcOf(HWND hwnd)
{
    // Holds the lock only for the lookup, so the caller calls the procedure unlocked.
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    return w ? w->proc : nullptr;
}

// A window's DC is its handle with bit 1 set; handles are multiples of 16, so the low two bits are
// free. Example: 0x10010 gives 0x10012.
HDC WindowDc(HWND hwnd) { return reinterpret_cast<HDC>(reinterpret_cast<uintptr_t>(hwnd) | 2); }

bool IsWindowDc(HDC hdc, HWND& hwnd)
{
    // The low two bits must be exactly 2; clearing them recovers the handle, which must still be
    // the current window.
    const uintptr_t v = reinterpret_cast<uintptr_t>(hdc);
    if ((v & 3) != 2)
        return false;
    hwnd = reinterpret_cast<HWND>(v & ~uintptr_t(3));
    std::lock_guard<std::mutex> lock(S().mutex);
    return Find(hwnd) != nullptr;
}

// A name given as a small number (an atom or ordinal) is no text to read.
bool IsText(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) >= 0x10000; }

// A filter of 0 and 0 takes every message, as in Windows.
bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

// The signed difference works across the 32-bit wrap: due 0xFFFFFFF0 with now 0x10 gives -32, so
// the tick is due.
bool Due(uint32_t due, uint32_t now) { return int32_t(due - now) <= 0; }

// Whether the timer's next tick is one to drop.
bool TickIdle(const Timer& t) { return t.idle && (t.idleForever || int32_t(t.due - t.idleUntil) < 0); }

// Moves the timer past the tick handled at now; late by a period or more, it
// starts its period again from now.
void NextTick(Timer& t, uint32_t now)
{
    // Keeps the phase when handled on time. Example: period 100, due 1000: handled at 1050 the
    // next is 1100; handled at 1250, 1100 has already passed, so the next is 1350.
    t.due += t.period;
    if (Due(t.due, now))
        t.due = now + t.period;
}

// Ms until the earliest matching timer's next tick that is not dropped (0
// when one is due), -1 with none. Lock held.
int NextTimerWait(HWND hwnd, UINT min, UINT max, uint32_t now)
{
    State& s = S();
    // -1 when WM_TIMER is filtered out, so Wait blocks without a timeout; timers idle for ever are
    // skipped, since none of their ticks is shown.
    if (!InRange(WM_TIMER, min, max))
        return -1;
    int best = -1;
    for (const Timer& t : s.timers) {
        if ((hwnd && t.hwnd != hwnd) || (t.idle && t.idleForever))
            continue;
        uint32_t next = t.due;
        // For an idle timer the next shown tick is the first whole period at or after idleUntil.
        // Example: due 1000, period 100, idleUntil 1250: ahead 250 rounds up to 3 periods, next
        // 1300.
        const int32_t ahead = t.idle ? int32_t(t.idleUntil - t.due) : 0;
        if (ahead > 0)
            next += uint32_t((int64_t(ahead) + t.period - 1) / t.period) * t.period;
        const int32_t left = int32_t(next - now);
        // A tick already past gives 0, so Wait returns at once.
        const int wait = left < 0 ? 0 : int(left);
        if (best < 0 || wait < best)
            best = wait;
    }
    return best;
}

// The ticks to drop that fell while the queue was waited on: each was on
// time, and the timer keeps its phase. Lock held.
void DropTicksSlept(HWND hwnd, UINT min, UINT max, uint32_t now)
{
    // Each due idle tick advances by exactly one period, not by NextTick, so the phase stays and
    // droppedAt is the tick's own time, as if it had been handled on time. The loop stops at the
    // first tick that is shown or not yet due, which TakeMessage then delivers.
    if (!InRange(WM_TIMER, min, max))
        return;
    for (Timer& t : S().timers) {
        if (hwnd && t.hwnd != hwnd)
            continue;
        while (Due(t.due, now) && TickIdle(t)) {
            t.dropped = true;
            t.droppedAt = t.due;
            t.due += t.period;
        }
    }
}

// Runs the calls other threads sent (without the lock).
void ServeSent()
{
    // Takes one call at a time under the lock and runs the procedure unlocked so it may call
    // services itself; a call whose window has gone is answered 0.
    State& s = S();
    for (;;) {
        std::shared_ptr<SentCall> call;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.sent.empty())
                return;
            call = s.sent.front();
            s.sent.pop_front();
        }
        WNDPROC proc = ProcOf(call->msg.hwnd);
        const LRESULT r = proc ? proc(call->msg.hwnd, call->msg.message, call->msg.wParam, call->msg.lParam) : 0;
        std::lock_guard<std::mutex> lock(s.mutex);
        call->result = r;
        call->done = true;
        // Wakes every sender; each checks the done flag of its own call.
        s.sentDone.notify_all();
    }
}

// Answers every waiting sender with 0 (the window went away). Lock held.
void DropSent()
{
    // The calls are cleared without running; their senders wake with result still 0.
    State& s = S();
    for (auto& c : s.sent)
        c->done = true;
    s.sent.clear();
    s.sentDone.notify_all();
}

bool TakeMessage(MSG* out, HWND hwnd, UINT min, UINT max, bool remove)
{
    // A raise asked for by another process is carried out here, on the thread that reads the
    // queue.
    if (g_raiseRequested.exchange(false))
        WinBackend().Raise();
    // Sent calls come first, and run before the lock is taken because they call the window
    // procedure.
    ServeSent();
    State& s = S();
    const uint32_t now = GetTickCount();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The first posted message matching window and range; without remove it stays in the queue.
    for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
        if ((hwnd && it->hwnd != hwnd) || !InRange(it->message, min, max))
            continue;
        *out = *it;
        if (remove)
            s.posted.erase(it);
        return true;
    }
    // WM_QUIT comes only after every matching posted message; removing it clears the flag so only
    // one WM_QUIT is given.
    if (s.quit && InRange(WM_QUIT, min, max)) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(s.quitCode), 0, now, {0, 0}};
        if (remove)
            s.quit = false;
        return true;
    }
    Window* w = s.window.get();
    // WM_PAINT is never removed here: it comes back until BeginPaint or ValidateRect clears dirty,
    // which DispatchMessageW makes sure of.
    if (s.dirty && w && w->visible && (!hwnd || hwnd == w->handle) && InRange(WM_PAINT, min, max)) {
        *out = MSG{w->handle, WM_PAINT, 0, 0, now, {0, 0}};
        return true;
    }
    // Picks the earliest due matching timer. With remove, an idle tick is used up here (marked
    // dropped, advanced) and the loop looks again; a peek without remove skips idle timers and
    // changes nothing.
    if (InRange(WM_TIMER, min, max)) {
        for (;;) {
            Timer* best = nullptr;
            for (Timer& t : s.timers) {
                if ((hwnd && t.hwnd != hwnd) || !Due(t.due, now) || (!remove && TickIdle(t)))
                    continue;
                if (!best || int32_t(t.due - best->due) < 0)
                    best = &t;
            }
            if (!best)
                break;
            // A tick with nothing to do is handled here, as it would have been, unseen.
            const bool idle = TickIdle(*best);
            if (idle) {
                best->dropped = true;
                best->droppedAt = now;
            } else {
                *out = MSG{best->hwnd, WM_TIMER, WPARAM(best->id), LPARAM(reinterpret_cast<intptr_t>(best->proc)), now, {0, 0}};
            }
            // A peek without remove leaves due as it is, so the same WM_TIMER is seen again by the
            // next read.
            if (remove)
                NextTick(*best, now);
            if (!idle)
                return true;
        }
    }
    return false;
}

// Points the engine's tick source at GetTickCount and its clipboard service at the backend,
// converting the engine's text through UTF-16 to the backend's UTF-8 and back.
void InstallLibraryServices()
{
    SetTickSource([] { return uint32_t(GetTickCount()); });
    TClipboardService clip;
    clip.set = [](const std::string& text) {
        const std::u16string wide = CodePage::ToUtf16(text.c_str(), int(text.size()), -1);
        return WinBackend().SetClipboardText(WinToUtf8(wide.c_str()));
    };
    clip.get = [](std::string& text) {
        std::string utf8;
        if (!WinBackend().GetClipboardText(utf8))
            return false;
        const std::u16string wide = WinFromUtf8(utf8);
        CodePage::FromUtf16(wide.c_str(), int(wide.size()), -1, text);
        return true;
    };
    SetClipboardService(clip);
}

// Starts listening for other instances' requests to come forward.
void StartRaiseListener(Window& w, const std::string& lockPath)
{
    // The FIFO sits at the lock path plus ".raise"; a leftover one is removed first. When mkfifo
    // or open fails, no listener runs and raiseFd stays -1.
    w.raisePath = lockPath + ".raise";
    unlink(w.raisePath.c_str());
    if (mkfifo(w.raisePath.c_str(), 0600) != 0)
        return;
    // Read and write: the FIFO never reads as ended while we hold it.
    w.raiseFd = open(w.raisePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (w.raiseFd < 0)
        return;
    const int fd = w.raiseFd;
    // The thread reads single bytes: 'r' sets the raise request and wakes the backend so a blocked
    // GetMessageW reaches TakeMessage; 'q' ends it. A poll error other than EINTR also ends it.
    w.raiseThread = std::make_unique<std::thread>([fd] {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR)
                return;
            char buf[64];
            // A non-blocking read that finds nothing gives n of 0 or less and the loop polls
            // again.
            const ssize_t n = read(fd, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == 'q')
                    return;
                if (buf[i] == 'r') {
                    g_raiseRequested = true;
                    WinBackend().Wake();
                }
            }
        }
    });
}

// Stops the listener and lets the lock go. The window is out of the state.
void ReleaseInstance(Window& w)
{
    // In a forked child only the descriptors are closed: the files and the thread belong to the
    // parent. release gives up the thread object without destroying it, since destroying a
    // joinable std::thread ends the program.
    if (w.owner != getpid()) {
        // The thread and the FIFO are the parent's.
        if (w.raiseFd >= 0)
            close(w.raiseFd);
        if (w.lockFd >= 0)
            close(w.lockFd);
        w.raiseThread.release(); // never ran here
        w.raiseFd = w.lockFd = -1;
        return;
    }
    if (w.raiseThread) {
        // The listener ends on 'q' through its own FIFO and is joined; when the byte cannot be
        // written it is detached instead.
        const char quit = 'q';
        if (write(w.raiseFd, &quit, 1) == 1)
            w.raiseThread->join();
        else
            w.raiseThread->detach();
        w.raiseThread.reset();
    }
    if (w.raiseFd >= 0) {
        close(w.raiseFd);
        unlink(w.raisePath.c_str());
    }
    if (w.lockFd >= 0) {
        // Removed while still held: whoever opened it meanwhile sees it gone
        // once it gets the lock (TakeLock).
        unlink(w.lockPath.c_str());
        close(w.lockFd);
    }
    w.raiseFd = w.lockFd = -1;
}

// The lock file held, or -1 when another process holds it. A file the holder
// removed while we opened it is taken again from the path.
int TakeLock(const std::string& path)
{
    // Opens or creates the file and tries a non-blocking exclusive flock; a lock held elsewhere
    // gives -1 at once. If the holder unlinked the file between our open and our lock, the inode
    // no longer matches the path and the held file is one nobody finds, so it is opened again, up
    // to 8 times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return -1;
        }
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

// Takes the window out without sending WM_DESTROY and releases its lock, all under the lock.
// windowGeneration and lockFolder stay, so later handles still differ from earlier ones.
void ResetState()
{
    State& s = S();
    std::unique_ptr<Window> old;
    std::lock_guard<std::mutex> lock(s.mutex);
    old = std::move(s.window);
    if (old)
        ReleaseInstance(*old);
    s.classes.clear();
    s.classNames.clear();
    s.capture = nullptr;
    s.posted.clear();
    DropSent();
    s.quit = false;
    s.quitCode = 0;
    s.dirty = false;
    s.timers.clear();
    s.registered.clear();
    s.nextRegistered = 0xC000;
    s.orientation = DMDO_0;
}

// The lock of a window class on a display (see TWinBackend::DisplayName).
std::string LockPath(const std::u16string& className, const std::string& display)
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        folder = S().lockFolder;
    }
    std::string name;
    auto add = [&name](char16_t c) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += ok ? char(c) : '_';
    };
    for (size_t i = 0; i < className.size() && i < 100; ++i)
        add(className[i]);
    name += '-';
    for (size_t i = 0; i < display.size() && i < 100; ++i)
        add(char16_t((unsigned char)display[i]));
    if (folder.empty()) {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        if (runtime && *runtime)
            folder = runtime;
        else
            folder = "/tmp", name = std::to_string(getuid()) + "-" + name;
    }
    return folder + "/orbeta-" + name + ".lock";
}

// A window learns its place once, when it is first shown, even when nothing
// moved it before.
void SendFirstPlace(HWND hwnd)
{
    // The flag is set under the lock before sending, so a ShowWindow from inside the procedure
    // cannot send the place twice.
    RECT r;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* w = Find(hwnd);
        if (!w || w->placeSent || !w->visible)
            return;
        w->placeSent = true;
        r = w->rect;
    }
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
}

// Changes position and size, telling the window procedure what changed.
BOOL Place(HWND hwnd, int x, int y, int width, int height, bool move, bool size, bool repaint)
{
    // The new rectangle is worked out under the lock; the backend and the messages follow
    // unlocked. Example: rect (10,10,110,60) resized without a move to 200 x -5 becomes
    // (10,10,210,10): WM_SIZE with 200 x 0, no WM_MOVE.
    State& s = S();
    bool moved = false, sized = false;
    RECT r;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(hwnd);
        if (!w) {
            t_lastError = ERROR_INVALID_WINDOW_HANDLE;
            return FALSE;
        }
        r = w->rect;
        const int curW = r.right - r.left, curH = r.bottom - r.top;
        if (move) {
            x = std::clamp(x, -MaxCoordinate, MaxCoordinate);
            y = std::clamp(y, -MaxCoordinate, MaxCoordinate);
            moved = x != r.left || y != r.top;
            r.left = x, r.top = y;
        }
        const int newW = size ? std::clamp(width, 0, MaxCoordinate) : curW;
        const int newH = size ? std::clamp(height, 0, MaxCoordinate) : curH;
        sized = newW != curW || newH != curH;
        r.right = r.left + newW;
        r.bottom = r.top + newH;
        w->rect = r;
        // A move or resize that told the window its place counts as the first place, so
        // SendFirstPlace will not repeat it.
        w->placeSent = w->placeSent || moved || sized;
    }
    // The backend hears the rectangle even when nothing changed.
    WinBackend().SetWindowRect(r);
    if (moved)
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
    if (sized)
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    if (repaint)
        InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

} // namespace

// Backends.

TWinBackend& WinBackend()
{
    // Chosen once under g_backendMutex. The factory also runs under it, and std::mutex is not
    // recursive, so a factory that called WinBackend would lock it a second time.
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (g_backend)
        return *g_backend;
    std::string why;
    const char* headless = getenv("ORBETA_HEADLESS");
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // ORBETA_HEADLESS=1 leaves why empty, so the fall back to headless prints nothing.
    if (headless && std::string(headless) == "1") {
        why = "";
    } else if (!(display && *display) && !(wayland && *wayland)) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    } else if (g_factory) {
        g_backend = g_factory(why);
    } else {
#ifdef ORBETA_WITH_SDL2
        g_backend = CreateSdl2Backend(why);
#else
        why = "built without the SDL2 backend";
#endif
    }
    if (!g_backend) {
        if (!why.empty())
            fprintf(stderr, "orbeta: running headless: %s\n", why.c_str());
        g_backend = std::make_unique<THeadlessBackend>();
    }
    // Reinstalled each time a backend is made, so the engine's clock and clipboard follow it.
    InstallLibraryServices();
    return *g_backend;
}

void WinUseBackend(std::unique_ptr<TWinBackend> backend)
{
    // The state is reset before the swap; the old backend is destroyed when replaced. With null
    // the engine's tick source and clipboard are cleared and the next WinBackend() chooses again.
    ResetState();
    WinRegistryReset();
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
    if (g_backend) {
        InstallLibraryServices();
    } else {
        SetTickSource({});
        SetClipboardService({});
    }
}

void WinRegisterDisplayBackend(TWinBackendFactory factory)
{
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_factory = factory;
}

// Errors.

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

// ASCII-only lowering; it makes the keys of classes, registered messages and library names ignore
// case.
std::string WinLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Classes and the window.

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    // A class needs a non-empty text name (not an atom) and a procedure.
    if (!wc || !IsText(wc->lpszClassName) || !wc->lpszClassName[0] || !wc->lpfnWndProc) {
        t_lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const std::string key = WinLower(WinToUtf8(wc->lpszClassName));
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.classes.count(key)) {
        t_lastError = ERROR_CLASS_ALREADY_EXISTS;
        return 0;
    }
    // The stored copy points at the string kept in classNames, so the caller's name buffer need
    // not outlive the call; lpszMenuName is not kept.
    s.classNames[key] = std::u16string(wc->lpszClassName);
    WNDCLASSW copy = *wc;
    copy.lpszClassName = s.classNames[key].c_str();
    copy.lpszMenuName = nullptr;
    s.classes[key] = copy;
    // 0xC000 plus the number of classes after the insert: the first class gets 0xC001.
    return ATOM(0xC000 + s.classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    if (!IsText(className))
        return FALSE;
    const std::string key = WinLower(WinToUtf8(className));
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A class whose window exists cannot be unregistered.
    if (s.window && WinLower(WinToUtf8(s.window->className.c_str())) == key)
        return FALSE;
    s.classNames.erase(key);
    return s.classes.erase(key) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*)
{
    State& s = S();
    if (!IsText(className)) {
        t_lastError = ERROR_CANNOT_FIND_WND_CLASS;
        return nullptr;
    }
    if (!IsText(title))
        title = nullptr;
    const std::string key = WinLower(WinToUtf8(className));
    int screenW, screenH;
    // Fetched before the lock, since ScreenSize takes it itself.
    ScreenSize(screenW, screenH);
    auto w = std::make_unique<Window>();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.classes.find(key);
        if (it == s.classes.end()) {
            t_lastError = ERROR_CANNOT_FIND_WND_CLASS;
            return nullptr;
        }
        // A second window is refused while one exists.
        if (s.window) { // one top-level window
            t_lastError = ERROR_INVALID_PARAMETER;
            return nullptr;
        }
        w->className = s.classNames[key];
        w->proc = it->second.lpfnWndProc;
    }
    w->title = title ? std::u16string(title) : std::u16string();
    w->style = style;
    w->exStyle = exStyle;
    w->visible = (style & WS_VISIBLE) != 0;
    w->thread = std::this_thread::get_id();
    // CW_USEDEFAULT gives position 0 and the logical screen size, so a default window covers the
    // whole screen.
    const int left = x == CW_USEDEFAULT ? 0 : std::clamp(x, -MaxCoordinate, MaxCoordinate);
    const int top = y == CW_USEDEFAULT ? 0 : std::clamp(y, -MaxCoordinate, MaxCoordinate);
    const int cx = width == CW_USEDEFAULT ? screenW : std::clamp(width, 0, MaxCoordinate);
    const int cy = height == CW_USEDEFAULT ? screenH : std::clamp(height, 0, MaxCoordinate);
    w->rect = RECT{left, top, left + cx, top + cy};
    // The backend window is made before a handle exists; when it fails nothing enters the state.
    if (!WinBackend().CreateWindow(WinToUtf8(w->title.c_str()), w->rect)) {
        t_lastError = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    // The single-instance lock of the class on this display; another process
    // may hold it. A window nobody else sees takes none.
    const std::string display = WinBackend().DisplayName();
    // Not getting the lock does not fail the creation: the window then holds no lock and runs no
    // listener.
    if (!display.empty()) {
        w->lockPath = LockPath(w->className, display);
        w->lockFd = TakeLock(w->lockPath);
        if (w->lockFd >= 0)
            StartRaiseListener(*w, w->lockPath);
    }
    HWND hwnd;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.windowGeneration;
        // Example: generation 1 gives 0x10010 and generation 2 gives 0x10020; multiples of 16
        // leave the low bits for WindowDc and for the bit SetForegroundWindow ignores.
        hwnd = reinterpret_cast<HWND>(uintptr_t(0x10000) + uintptr_t(s.windowGeneration & 0xFFFFF) * 16);
        w->handle = hwnd;
        s.window = std::move(w);
        // The whole client area starts invalid with erase, so a new window paints once.
        s.dirty = true; // a new window paints once
        s.erase = true;
        s.dirtyRects.Clear();
        s.dirtyRects.Add(TRectIG(0, 0, cx, cy));
    }
    {
        bool visible;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            visible = s.window->visible;
        }
        WinBackend().ShowWindow(visible);
    }
    // WM_CREATE goes out after the window is in the state, so the procedure can use its handle; -1
    // destroys it again, with WM_DESTROY.
    if (SendMessageW(hwnd, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    SendFirstPlace(hwnd);
    // The procedure may have destroyed the window during WM_CREATE or the first WM_MOVE and
    // WM_SIZE; then the answer is null.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// WM_DESTROY is sent while the window can still be found; afterwards the handle is checked again,
// then the lock, the window's timers, the capture and a pending paint go, and waiting senders are
// answered 0.
BOOL DestroyWindow(HWND hwnd)
{
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(hwnd);
        if (!w || w->destroying) {
            t_lastError = ERROR_INVALID_WINDOW_HANDLE;
            return FALSE;
        }
        w->destroying = true;
    }
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.window && s.window->handle == hwnd) {
            ReleaseInstance(*s.window);
            s.window.reset();
        }
        s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                       s.timers.end());
        if (s.capture == hwnd)
            s.capture = nullptr;
        s.dirty = false;
        DropSent();
    }
    // The backend window goes last, outside the lock.
    WinBackend().DestroyWindow();
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return Find(hwnd) ? TRUE : FALSE;
}

HWND WinMainWindow()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().window ? S().window->handle : nullptr;
}

// The own window matches on a class name ignoring case and an exact title. Another process's
// window is found through its lock file on the same display, opened without creating it: a failed
// flock means a holder exists, so the FIFO path is remembered; a lock we get is let go at once.
// The title plays no part for other processes.
HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    if (!IsText(className))
        return nullptr;
    if (!IsText(title))
        title = nullptr;
    const std::u16string cls(className);
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Our own window holds the class's lock: the answer is here.
        if (s.window && WinLower(WinToUtf8(s.window->className.c_str())) == WinLower(WinToUtf8(className)))
            return !title || s.window->title == title ? s.window->handle : nullptr;
    }
    // Other processes' windows count on the same display only.
    const std::string display = WinBackend().DisplayName();
    if (display.empty())
        return nullptr;
    const std::string path = LockPath(cls, display);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    HWND found = nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        found = reinterpret_cast<HWND>(ForeignWindowValue);
        std::lock_guard<std::mutex> lock(S().mutex);
        S().foreignRaisePath = path + ".raise";
    } else
        flock(fd, LOCK_UN);
    close(fd);
    return found;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    // The lowest bit is cleared before any comparison.
    hwnd = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(hwnd) & ~uintptr_t(1));
    if (reinterpret_cast<uintptr_t>(hwnd) == ForeignWindowValue) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            path = S().foreignRaisePath;
        }
        // A non-blocking write-only open of a FIFO fails when no process has it open for reading,
        // so a holder without a listener gives FALSE.
        const int fd = path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return FALSE;
        const char raise = 'r';
        const bool ok = write(fd, &raise, 1) == 1;
        close(fd);
        return ok ? TRUE : FALSE;
    }
    if (!IsWindow(hwnd))
        return FALSE;
    WinBackend().Raise();
    return TRUE;
}

// WM_CLOSE destroys the window and WM_PAINT validates it, so the paint is not asked for again;
// every other message gives 0.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        ValidateRect(hwnd, nullptr);
        return 0;
    default:
        return 0;
    }
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = w->rect;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    point->x += w->rect.left;
    point->y += w->rect.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || !point)
        return FALSE;
    point->x -= w->rect.left;
    point->y -= w->rect.top;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return Place(hwnd, x, y, width, height, true, true, repaint != FALSE);
}

// Of insertAfter only HWND_TOPMOST and HWND_NOTOPMOST act; moves and sizes go through Place
// without a repaint, and the show and hide flags are applied after them.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
        const bool top = insertAfter == HWND_TOPMOST;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            if (Window* w = Find(hwnd))
                w->topmost = top;
        }
        WinBackend().SetTopmost(top);
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))
        Place(hwnd, x, y, width, height, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE), false);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

// Any command other than SW_HIDE shows. Going from hidden to shown tells the backend, sends the
// first place and invalidates the whole client area with erase; the previous visibility is
// returned.
BOOL ShowWindow(HWND hwnd, int command)
{
    bool before, after;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        before = w->visible;
        w->visible = command != SW_HIDE;
        after = w->visible;
    }
    if (before != after) {
        WinBackend().ShowWindow(after);
        if (after) {
            SendFirstPlace(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }
    return before ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    return w && w->visible ? TRUE : FALSE;
}

// Only GWL_STYLE and GWL_EXSTYLE are kept; GetWindowLongW reports WS_VISIBLE from the window's
// visible flag rather than the stored style.
LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
        t_lastError = ERROR_INVALID_WINDOW_HANDLE;
        return 0;
    }
    DWORD* slot = index == GWL_STYLE ? &w->style : index == GWL_EXSTYLE ? &w->exStyle : nullptr;
    if (!slot) {
        t_lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const LONG old = LONG(*slot);
    *slot = DWORD(value);
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    if (index == GWL_STYLE)
        return LONG((w->style & ~WS_VISIBLE) | (w->visible ? WS_VISIBLE : 0));
    if (index == GWL_EXSTYLE)
        return LONG(w->exStyle);
    return 0;
}

HWND SetCapture(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (!Find(hwnd))
            return nullptr;
        old = S().capture;
        S().capture = hwnd;
    }
    // Only the capture handle is recorded; the backend is told that capture is on.
    WinBackend().SetCapture(true);
    return old;
}

BOOL ReleaseCapture()
{
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().capture = nullptr;
    }
    WinBackend().SetCapture(false);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().capture;
}

// Messages.

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg)
{
    // -1 for a null msg or a handle that is no window, as in Windows. Each round pumps the backend
    // and takes a message; otherwise it waits until the next shown timer tick and, once woken,
    // drops the idle ticks that fell during the wait so they are not delivered late.
    if (!msg || (hwnd && !IsWindow(hwnd))) {
        t_lastError = msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER;
        return -1;
    }
    TWinBackend& backend = WinBackend();
    for (;;) {
        backend.Pump();
        if (TakeMessage(msg, hwnd, minMsg, maxMsg, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        const uint32_t now = backend.Now();
        int wait;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            wait = NextTimerWait(hwnd, minMsg, maxMsg, now);
        }
        backend.Wait(wait);
        const uint32_t woke = backend.Now();
        std::lock_guard<std::mutex> lock(S().mutex);
        DropTicksSlept(hwnd, minMsg, maxMsg, woke);
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    TWinBackend& backend = WinBackend();
    backend.Pump();
    if (TakeMessage(msg, hwnd, minMsg, maxMsg, (removeFlags & PM_REMOVE) != 0))
        return TRUE;
    // Called only when nothing was found, which lets a virtual clock move on.
    backend.Idle();
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg)
{
    // Nothing is made: the backend already posts WM_CHAR. TRUE for a key-down, like the Windows
    // return value.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer message with a procedure calls it only when a live timer matches the window, id and
    // procedure; the last argument is the current tick count.
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a live timer was given is called: an lParam
        // posted by anyone else is not a code address.
        TIMERPROC proc = nullptr;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            for (const Timer& t : S().timers)
                if (t.hwnd == msg->hwnd && t.id == uintptr_t(msg->wParam) && t.proc &&
                    reinterpret_cast<intptr_t>(t.proc) == msg->lParam)
                    proc = t.proc;
        }
        if (proc) {
            proc(msg->hwnd, WM_TIMER, uintptr_t(msg->wParam), GetTickCount());
            return 0;
        }
    }
    WNDPROC proc = ProcOf(msg->hwnd);
    if (!proc)
        return 0;
    // For WM_PAINT validated is cleared before and checked after: a procedure that called neither
    // BeginPaint nor ValidateRect is validated here, otherwise TakeMessage would return WM_PAINT
    // again at once.
    if (msg->message != WM_PAINT)
        return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().validated = false;
    }
    const LRESULT r = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A procedure that did not paint would be asked again at once.
    bool validated;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        validated = S().validated;
    }
    if (!validated)
        ValidateRect(msg->hwnd, nullptr);
    return r;
}

// 0 when the handle is no window. From the window's thread the procedure runs directly; from
// another thread the call is queued, the backend woken, and the sender waits until the window
// thread's next GetMessageW or PeekMessageW runs it, or until DropSent answers 0.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    std::thread::id owner;
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(hwnd);
        if (!w)
            return 0;
        owner = w->thread;
        proc = w->proc;
    }
    if (owner == std::this_thread::get_id())
        return proc(hwnd, msg, wParam, lParam);
    auto call = std::make_shared<SentCall>();
    call->msg = MSG{hwnd, msg, wParam, lParam, GetTickCount(), {0, 0}};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.sent.push_back(call);
    }
    WinBackend().Wake();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.sentDone.wait(lock, [&] { return call->done; });
    return call->result;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinBackend& backend = WinBackend();
    // Stamped with the backend's clock; a null window is accepted.
    const uint32_t now = backend.Now();
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (hwnd && !Find(hwnd)) {
            t_lastError = ERROR_INVALID_WINDOW_HANDLE;
            return FALSE;
        }
        // A queue nobody reads stops taking messages instead of growing without end.
        if (S().posted.size() >= MaxPosted) {
            t_lastError = ERROR_NOT_ENOUGH_QUOTA;
            return FALSE;
        }
        S().posted.push_back(MSG{hwnd, msg, wParam, lParam, now, {0, 0}});
    }
    backend.Wake();
    return TRUE;
}

// A flag, not a queued message: a second call before WM_QUIT is read replaces the code and still
// gives one WM_QUIT.
void PostQuitMessage(int exitCode)
{
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().quit = true;
        S().quitCode = exitCode;
    }
    WinBackend().Wake();
}

// Names are compared after WinLower, so "Foo" and "FOO" get the same number; the range holds
// 0x4000 names.
UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !name[0]) {
        t_lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const std::string key = WinLower(WinToUtf8(name));
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.registered.find(key);
    if (it != s.registered.end())
        return it->second;
    if (s.nextRegistered > 0xFFFF)
        return 0;
    return s.registered[key] = s.nextRegistered++;
}

// Timers.

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc)
{
    // Periods below 10 ms become 10 and the first tick is one period from now. An existing entry
    // is replaced whole, which also ends its idle state; window-less timers get a fresh id each
    // call. A window timer with id 0 is returned as 1.
    const uint32_t now = WinBackend().Now();
    const uint32_t period = std::max<UINT>(elapseMs, 10);
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (hwnd && !Find(hwnd)) {
            t_lastError = ERROR_INVALID_WINDOW_HANDLE;
            return 0;
        }
        if (!hwnd)
            id = ++s.nextThreadTimer;
        auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it != s.timers.end())
            *it = Timer{hwnd, id, period, now + period, proc};
        else
            s.timers.push_back(Timer{hwnd, id, period, now + period, proc});
    }
    // Wakes a waiting GetMessageW so that it works out its timeout again.
    WinBackend().Wake();
    return hwnd ? (id ? id : 1) : id;
}

// Needs the exact window and id; a window-less timer is killed by the id SetTimer returned, with
// hwnd null.
BOOL KillTimer(HWND hwnd, uintptr_t id)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == s.timers.end())
        return FALSE;
    s.timers.erase(it);
    return TRUE;
}

// ms is capped at 0x3FFFFFFF; below 0 drops every tick, 0 ends the idle state. before is how far
// ahead ticks were dropped until now. Other threads are woken only when fewer ticks will be
// dropped than before, since a wait may now have to end sooner; the window's own thread is not
// waiting. Example: 200 ms left before, 500 now: no wake; idle for ever before, 50 now: wake.
BOOL WinIdleTimer(HWND hwnd, uintptr_t id, int ms)
{
    TWinBackend& backend = WinBackend();
    const uint32_t now = backend.Now();
    // Far enough for any tick; the differences stay within 32 bits.
    const int64_t span = std::min<int64_t>(ms, 0x3FFFFFFF);
    bool wake = false;
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
        if (it == s.timers.end())
            return FALSE;
        Timer& t = *it;
        // How long from now the ticks were and will be dropped (-1: all).
        const int64_t before = !t.idle ? 0 : t.idleForever ? -1 : std::max<int64_t>(0, int32_t(t.idleUntil - now));
        t.idle = span != 0;
        t.idleForever = span < 0;
        t.idleUntil = now + uint32_t(std::max<int64_t>(span, 0));
        // A wait on another thread that would sleep through a tick now wanted ends.
        Window* w = Find(hwnd);
        wake = (before < 0 ? span >= 0 : span >= 0 && span < before) &&
               !(w && w->thread == std::this_thread::get_id());
    }
    if (wake)
        backend.Wake();
    return TRUE;
}

// Reports a dropped tick once: the flag is cleared as it is read.
bool WinTimerDropped(HWND hwnd, uintptr_t id, DWORD& when)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id && t.dropped) {
            t.dropped = false;
            when = t.droppedAt;
            return true;
        }
    return false;
}

// Painting.

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = hwnd ? Find(hwnd) : s.window.get();
        if (!w)
            return FALSE;
        const RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        RECT r = rect ? *rect : client;
        r.left = std::max(r.left, client.left);
        r.top = std::max(r.top, client.top);
        r.right = std::min(r.right, client.right);
        r.bottom = std::min(r.bottom, client.bottom);
        if (r.left >= r.right || r.top >= r.bottom)
            return TRUE;
        if (!s.dirty) {
            s.dirtyRects.Clear();
            s.erase = false;
        }
        s.dirtyRects.Add(TRectIG(r.left, r.top, r.right, r.bottom));
        s.dirty = true;
        s.erase = s.erase || erase;
    }
    // Wakes a blocked GetMessageW so the paint is seen.
    WinBackend().Wake();
    return TRUE;
}

// The rectangle is not used: the whole window counts as validated, and the next InvalidateRect
// starts a new region since dirty is then false.
BOOL ValidateRect(HWND hwnd, const RECT*)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    if (hwnd && !Find(hwnd))
        return FALSE;
    S().dirty = false;
    S().validated = true;
    return TRUE;
}

// Paints at once through SendMessageW when something is invalid and the window is visible,
// validating afterwards if the procedure did not, as DispatchMessageW does.
BOOL UpdateWindow(HWND hwnd)
{
    bool paint;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        Window* w = Find(hwnd);
        if (!w)
            return FALSE;
        paint = S().dirty && w->visible;
        S().validated = false;
    }
    if (!paint)
        return TRUE;
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    bool validated;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        validated = S().validated;
    }
    if (!validated)
        ValidateRect(hwnd, nullptr);
    return TRUE;
}

// Moves the pending region into paintRects for WinPaintRects, with rcPaint their bounds; with
// nothing pending the region is empty. Clears dirty and erase and counts as validation.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    ps->hdc = WindowDc(hwnd);
    ps->fErase = s.erase ? TRUE : FALSE;
    s.paintRects.Clear();
    if (s.dirty)
        s.paintRects = s.dirtyRects;
    const TRectIG bounds = s.paintRects.Bounds();
    ps->rcPaint = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
    s.dirty = false;
    s.erase = false;
    s.validated = true;
    return ps->hdc;
}

// A window DC holds nothing, so there is nothing to give back.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) { return IsWindow(hwnd) && ps ? TRUE : FALSE; }

int WinPaintRects(HWND hwnd, RECT* rects, int most)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // At most most rectangles are copied, in the region's order.
    if (!Find(hwnd) || !rects || most <= 0)
        return 0;
    const TRectListIG& region = S().paintRects;
    const int n = std::min(most, region.Count());
    for (int i = 0; i < n; ++i)
        rects[i] = RECT{region[i].left, region[i].top, region[i].right, region[i].bottom};
    return n;
}

// No DC is allocated: null gives the screen DC, a window its WindowDc, so ReleaseDC only checks
// for non-null.
HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return reinterpret_cast<HDC>(ScreenDcValue);
    return IsWindow(hwnd) ? WindowDc(hwnd) : nullptr;
}

int ReleaseDC(HWND, HDC hdc) { return hdc ? 1 : 0; }

int GetDeviceCaps(HDC hdc, int index)
{
    HWND hwnd;
    // Only the screen DC and the current window's DC answer; the sizes follow the orientation and
    // the density is at least 1.
    if (reinterpret_cast<uintptr_t>(hdc) != ScreenDcValue && !IsWindowDc(hdc, hwnd))
        return 0;
    int w, h;
    switch (index) {
    case HORZRES:
        ScreenSize(w, h);
        return w;
    case VERTRES:
        ScreenSize(w, h);
        return h;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return std::max(WinBackend().DisplayDpi(), 1);
    default:
        return 0;
    }
}

BOOL WinPresent(HDC hdc, const TDibIG& buffer, const RECT* area)
{
    return WinPresentRects(hdc, buffer, area, area ? 1 : 0);
}

// Each given rectangle is clipped to the buffer and dropped when empty; none given means the whole
// buffer. Example: width 240 and (-5,10,300,20) give (0,10,240,20). When every given rectangle is
// empty no part remains and area is all zero.
BOOL WinPresentRects(HDC hdc, const TDibIG& buffer, const RECT* rects, int count)
{
    HWND hwnd;
    if (!IsWindowDc(hdc, hwnd) || buffer.IsEmpty())
        return FALSE;
    const int width = buffer.Width(), height = buffer.AbsHeight();
    TWinFrame frame;
    frame.width = width;
    frame.height = height;
    // The parts cut to the frame; none given: all of it.
    std::vector<RECT> parts;
    for (int i = 0; rects && i < count; ++i) {
        RECT a = rects[i];
        a.left = std::clamp<LONG>(a.left, 0, width);
        a.right = std::clamp<LONG>(a.right, a.left, width);
        a.top = std::clamp<LONG>(a.top, 0, height);
        a.bottom = std::clamp<LONG>(a.bottom, a.top, height);
        if (a.left < a.right && a.top < a.bottom)
            parts.push_back(a);
    }
    if (!rects || count <= 0)
        parts.push_back(RECT{0, 0, width, height});
    RECT bounds = parts.empty() ? RECT{0, 0, 0, 0} : parts[0];
    for (const RECT& a : parts) {
        bounds.left = std::min(bounds.left, a.left);
        bounds.top = std::min(bounds.top, a.top);
        bounds.right = std::max(bounds.right, a.right);
        bounds.bottom = std::max(bounds.bottom, a.bottom);
    }
    frame.area = bounds;
    frame.parts = parts.data();
    frame.partCount = (int)parts.size();
    std::vector<uint32_t> local;
    // A top-down 32-bit buffer is passed without copying; any other is converted into local, which
    // lives until Present returns.
    if (buffer.Bpp() == 32 && !buffer.IsBottomUp()) {
        frame.pixels = buffer.Row(0);
        frame.pitch = buffer.LineSizeBytes();
    } else {
        local.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = buffer.Row(y);
            uint32_t* out = local.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                uint32_t r, g, b;
                switch (buffer.Bpp()) {
                case 8:
                    // 8 bits per pixel is taken as a grey level.
                    r = g = b = row[x];
                    break;
                case 16: {
                    const uint16_t p = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
                    // 5-6-5 little-endian pixels, each field widened by repeating its top bits:
                    // 5-bit 31 gives 255, 5-bit 16 gives 132, 6-bit 63 gives 255.
                    r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
                    r = (r << 3) | (r >> 2), g = (g << 2) | (g >> 4), b = (b << 3) | (b >> 2);
                    break;
                }
                case 24:
                    // 24 and 32-bit pixels are stored blue, green, red.
                    b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
                    break;
                default:
                    b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2];
                    break;
                }
                out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        }
        frame.pixels = reinterpret_cast<const uint8_t*>(local.data());
        frame.pitch = width * 4;
    }
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        // The frame carries the current orientation so the backend can turn it.
        frame.angle = AngleOf(S().orientation);
    }
    WinBackend().Present(frame);
    return TRUE;
}

HICON LoadIconW(HINSTANCE, LPCWSTR name)
{
    // Handles made from the low 16 bits of the name, in separate ranges for icons, cursors and
    // stock objects; nothing is loaded or drawn.
    return reinterpret_cast<HICON>(uintptr_t(0x1C000) + (reinterpret_cast<uintptr_t>(name) & 0xFFFF) * 4);
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name)
{
    return reinterpret_cast<HCURSOR>(uintptr_t(0x2C000) + (reinterpret_cast<uintptr_t>(name) & 0xFFFF) * 4);
}

HGDIOBJ GetStockObject(int object) { return reinterpret_cast<HGDIOBJ>(uintptr_t(0x3C000) + uintptr_t(object & 0xFF) * 4); }

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    return WinBackend().MessageBox(WinToUtf8(text), WinToUtf8(caption), type);
}

// A null mode succeeds only with flags 0. dmSize 0 is accepted, otherwise it must reach
// dmReserved. CDS_TEST only reports the supported set or the current orientation.
LONG ChangeDisplaySettingsEx(LPCWSTR, DEVMODEW* mode, HWND, DWORD flags, void*)
{
    if (!mode)
        return flags == 0 ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADPARAM;
    if (mode->dmSize != 0 && mode->dmSize < offsetof(DEVMODEW, dmReserved))
        return DISP_CHANGE_BADPARAM;
    TWinBackend& backend = WinBackend();
    if (flags & CDS_TEST) {
        if (mode->dmFields & DM_DISPLAYQUERYORIENTATION) {
            const int supported = backend.SupportedOrientations();
            if (supported < 0)
                return DISP_CHANGE_FAILED;
            mode->dmDisplayOrientation = DWORD(supported);
            return DISP_CHANGE_SUCCESSFUL;
        }
        if (mode->dmFields & DM_DISPLAYORIENTATION) {
            std::lock_guard<std::mutex> lock(S().mutex);
            mode->dmDisplayOrientation = S().orientation;
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Without DM_DISPLAYORIENTATION nothing changes and the answer is success.
    if (!(mode->dmFields & DM_DISPLAYORIENTATION))
        return DISP_CHANGE_SUCCESSFUL;
    const DWORD wanted = mode->dmDisplayOrientation;
    if (wanted != DMDO_0 && wanted != DMDO_90 && wanted != DMDO_180 && wanted != DMDO_270)
        return DISP_CHANGE_BADMODE;
    const int supported = backend.SupportedOrientations();
    // DMDO_0 is always accepted; any other must be in the backend's supported set.
    if (wanted != DMDO_0 && (supported < 0 || !(DWORD(supported) & wanted)))
        return DISP_CHANGE_BADMODE;
    int oldW, oldH;
    ScreenSize(oldW, oldH);
    if (!backend.SetOrientation(wanted))
        return DISP_CHANGE_FAILED;
    HWND follow = nullptr;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        S().orientation = wanted;
        Window* w = S().window.get();
        // A window covering exactly the old logical screen follows the new one. Example: 800 x 480
        // turned to DMDO_90 moves a window at (0,0,800,480) to (0,0,480,800) and repaints it.
        if (w && w->rect.left == 0 && w->rect.top == 0 && w->rect.right == oldW && w->rect.bottom == oldH)
            follow = w->handle;
    }
    if (follow) {
        int newW, newH;
        ScreenSize(newW, newH);
        MoveWindow(follow, 0, 0, newW, newH, TRUE);
    }
    return DISP_CHANGE_SUCCESSFUL;
}

namespace {

// The entry GetProcAddressW hands out for "TouchCalibrate".
BOOL TouchCalibrateEntry() { return WinBackend().TouchCalibrate() ? TRUE : FALSE; }

} // namespace

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (!IsText(name))
        return nullptr;
    const std::string n = WinLower(WinToUtf8(name));
    // The name is compared after WinLower, with or without ".dll".
    if (n == "coredll.dll" || n == "coredll")
        return reinterpret_cast<HMODULE>(CoreDllValue);
    t_lastError = ERROR_FILE_NOT_FOUND;
    return nullptr;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name)
{
    if (reinterpret_cast<uintptr_t>(module) != CoreDllValue || !IsText(name))
        return nullptr;
    // This name is compared with its case as given.
    if (WinToUtf8(name) == "TouchCalibrate")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&TouchCalibrateEntry));
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) { return reinterpret_cast<uintptr_t>(module) == CoreDllValue ? TRUE : FALSE; }

BOOL PlaySoundW(LPCWSTR sound, HMODULE, DWORD flags)
{
    return WinBackend().PlaySound(WinToUtf8(sound), flags) ? TRUE : FALSE;
}

UINT waveOutSetVolume(HWAVEOUT, DWORD volume)
{
    WinBackend().SetVolume(volume);
    return MMSYSERR_NOERROR;
}

UINT waveOutGetVolume(HWAVEOUT, DWORD* volume)
{
    if (!volume)
        return 11; // MMSYSERR_INVALPARAM
    *volume = WinBackend().GetVolume();
    return MMSYSERR_NOERROR;
}

BOOL WinSetBrightness(int percent) { return WinBackend().SetBrightness(percent) ? TRUE : FALSE; }
int WinGetBrightness() { return WinBackend().GetBrightness(); }

// Through the backend, so a virtual clock governs timers and time stamps alike.
DWORD GetTickCount() { return WinBackend().Now(); }
void Sleep(DWORD ms) { WinBackend().Sleep(ms); }

// Used by the next LockPath; an empty folder returns to the default. A lock already held keeps its
// path.
void WinSetLockFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().lockFolder = folder;
}
