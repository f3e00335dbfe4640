#pragma once
// Single-instance tests: a backend whose window shows on a named display, and a
// window of a class held by another process, as a second run of the program
// meets it.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

// The headless backend standing in for a window on a display: other processes
// on the same display see its window.
class TDisplayedHeadless : public THeadlessBackend {
public:
    explicit TDisplayedHeadless(std::string display, int width = 800, int height = 480)
        : THeadlessBackend(width, height), display_(std::move(display))
    {
    }
    std::string DisplayName() const override { return display_; }

private:
    std::string display_;
};

// Registers the class and makes its one window, as the program does; null when
// either fails.
inline HWND MakeClassWindow(const char16_t* className)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = className;
    if (!RegisterClassW(&wc))
        return nullptr;
    return CreateWindowExW(0, className, u"Orbeta", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

// A child process holding a window of the class on the display (empty: a
// headless one) with the locks in lockFolder, until End.
class OtherProcessWindow {
public:
    OtherProcessWindow(const std::string& lockFolder, const std::string& display, const char16_t* className)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            auto made = std::make_unique<TDisplayedHeadless>(display);
            THeadlessBackend* backend = made.get();
            backend->SetTimeLimit(0);  // the window stays until told to go
            WinUseBackend(std::move(made));
            WinSetLockFolder(lockFolder);
            HWND hwnd = MakeClassWindow(className);
            const char made1 = hwnd ? '1' : '0';
            if (write(fromChild[1], &made1, 1) != 1)
                _exit(2);
            // Reads its queue (where a request to come forward is served) until told
            // to go, or to go once such a request came (5 s at most).
            bool waitForRaise = false;
            for (int waited = 0; waited < 1000 && !(waitForRaise && backend->RaiseCount() > 0);) {
                pollfd p{toChild[0], POLLIN, 0};
                if (!waitForRaise && poll(&p, 1, 5) != 0) {
                    char order = 0;
                    if (read(toChild[0], &order, 1) != 1 || order != 'w')
                        break;
                    waitForRaise = true;
                }
                if (waitForRaise) {
                    usleep(5000);
                    ++waited;
                }
                MSG m;
                while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&m);
            }
            if (hwnd)
                DestroyWindow(hwnd);
            _exit(backend->RaiseCount() > 0 ? kRaised : 0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        toChild_ = toChild[1];
        char made1 = 0;
        started_ = read(fromChild[0], &made1, 1) == 1 && made1 == '1';
        close(fromChild[0]);
    }
    ~OtherProcessWindow() { End(); }

    bool Started() const { return started_; }
    // Ends the child at once; true when its window had been asked to come forward.
    bool End() { return Finish(false); }
    // Ends the child once its window is asked to come forward (within 5 s);
    // true when it was.
    bool EndWhenRaised() { return Finish(true); }

private:
    bool Finish(bool waitForRaise)
    {
        if (child_ <= 0)
            return raised_;
        const char order = 'w';
        if (waitForRaise && write(toChild_, &order, 1) != 1)
            waitForRaise = false;
        close(toChild_);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        raised_ = WIFEXITED(status) && WEXITSTATUS(status) == kRaised;
        return raised_;
    }

    static constexpr int kRaised = 10;
    pid_t child_ = -1;
    int toChild_ = -1;
    bool started_ = false;
    bool raised_ = false;
};
