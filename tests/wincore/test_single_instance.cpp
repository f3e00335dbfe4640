#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/OtherProcessWindow.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

// What FindWindowW answers in a new process with its own state on the display;
// when it finds the window, the process asks it to come forward as a second
// instance does.
bool OtherProcessFinds(const std::string& lockFolder, const std::string& display)
{
    const pid_t child = fork();
    if (child == 0) {
        WinUseBackend(std::make_unique<TDisplayedHeadless>(display));
        WinSetLockFolder(lockFolder);
        HWND found = FindWindowW(u"ZODIDEDORIRIDADO", nullptr);
        if (found && !SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(found) | 1)))
            _exit(2);
        _exit(found ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

bool IsEmptyFolder(const std::string& folder)
{
    return std::filesystem::is_empty(folder);
}

TEST(SingleInstance, TheFirstWindowOfAClassIsSeenFromAnotherProcessUntilItGoes)
{
    testpaths::TempDir dir;
    auto owned = std::make_unique<TDisplayedHeadless>("x11-:0");
    THeadlessBackend* backend = owned.get();
    WinUseBackend(std::move(owned));
    WinSetLockFolder(dir.path());
    EXPECT_FALSE(OtherProcessFinds(dir.path(), "x11-:0"));
    EXPECT_EQ(FindWindowW(u"ZODIDEDORIRIDADO", nullptr), nullptr);

    HWND hwnd = MakeClassWindow(u"ZODIDEDORIRIDADO");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(OtherProcessFinds(dir.path(), "x11-:0"));
    // The second instance's request raises this window when its queue is read.
    MSG m;
    for (int i = 0; i < 500 && backend->RaiseCount() == 0; ++i) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        usleep(2000);
    }
    EXPECT_EQ(backend->RaiseCount(), 1);

    DestroyWindow(hwnd);
    EXPECT_FALSE(OtherProcessFinds(dir.path(), "x11-:0"));
    // The window took its lock file and its request pipe with it.
    EXPECT_TRUE(IsEmptyFolder(dir.path()));
    WinUseBackend(nullptr);
    WinSetLockFolder("");
}

// One window per display: a window on another display, or one that no other
// process can see (headless, ""), neither stops nor is stopped by another.
TEST(SingleInstance, OneWindowPerDisplayAndNoneForHeadlessRuns)
{
    struct Case {
        const char* running;  // the display of the other process's window
        const char* starting;  // the display of this process
        bool found;
    } cases[] = {
        {"x11-:0", "x11-:0", true},
        {"wayland-wayland-0", "wayland-wayland-0", true},
        {"x11-:0", "x11-:1", false},
        {"x11-:0", "wayland-wayland-0", false},
        {"x11-:0", "", false},
        {"", "x11-:0", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("running on '") + c.running + "', starting on '" + c.starting + "'");
        testpaths::TempDir dir;
        OtherProcessWindow other(dir.path(), c.running, u"ZODIDEDORIRIDADO");
        ASSERT_TRUE(other.Started());
        WinUseBackend(std::make_unique<TDisplayedHeadless>(c.starting));
        WinSetLockFolder(dir.path());
        HWND found = FindWindowW(u"ZODIDEDORIRIDADO", nullptr);
        EXPECT_EQ(c.found, found != nullptr);
        if (found)
            EXPECT_TRUE(SetForegroundWindow(found));

        // This process's own window: with another on the same display it runs
        // without the lock; else it may take its display's.
        HWND hwnd = MakeClassWindow(u"ZODIDEDORIRIDADO");
        ASSERT_NE(hwnd, nullptr);
        DestroyWindow(hwnd);
        if (c.found)
            EXPECT_TRUE(other.EndWhenRaised());
        else
            other.End();
        EXPECT_TRUE(IsEmptyFolder(dir.path()));
        WinUseBackend(nullptr);
        WinSetLockFolder("");
    }
}

} // namespace
