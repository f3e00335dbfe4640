// Locked from the menu, the screen opens again from the keyboard: the default
// key map gives the lock its key, and the notice shown on a tap while locked
// names that key.
#include <fstream>
#include <memory>

#include "exec_test_app.h"
#include "pages/dialogs/TPageBlocker.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace exectest;

enum { VK_F9 = 120 };

// The notice on top, taken off the stack for the test to look at.
std::unique_ptr<TPageBlocker> TakeBlocker(ExecApp& a)
{
    auto* page = dynamic_cast<TPageBlocker*>(a.ui->GetTopPage());
    if (page)
        a.ui->pages.RemoveAllEqual(page);
    return std::unique_ptr<TPageBlocker>(page);
}

TEST(LockKey, TheDefaultKeyMapUnlocksWhatTheMenuLockedAndTheNoticeNamesTheKey)
{
    ExecApp app;
    ASSERT_TRUE(app.started && app.skinLoaded);
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    ASSERT_TRUE(app.ui->keysManager.LoadKeys((testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml").c_str()));
    app.ui->keysEnabled = 1;
    RecMain main(&app);
    main.declines = true;  // the keys' commands go on to the program
    app.ui->OpenPage(&main);

    // The menu's lock item runs the blocker toggle.
    app.ExecuteCommand(551, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    ASSERT_EQ(1, app.ui->inputBlocked);
    TakeBlocker(app);
    // A tap while locked shows how to unlock.
    app.ExecuteCommand(548, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    {
        auto notice = TakeBlocker(app);
        ASSERT_NE(nullptr, notice);
        EXPECT_EQ(TPageBlocker::ModeLocked, notice->mode);
        EXPECT_STREQ("Press the lock key to unlock (F9)", notice->lblSubtext->label.c_str());
    }
    // Other keys stay locked out; the lock key opens.
    for (int key : {27, 112, int(VK_F9)}) {
        SCOPED_TRACE(key);
        app.ui->KeyDown(key);
        app.ui->KeyUp(key);
        EXPECT_EQ(key != VK_F9, app.ui->inputBlocked != 0);
        TakeBlocker(app);
    }
    // And locks again.
    app.ui->KeyDown(VK_F9);
    app.ui->KeyUp(VK_F9);
    EXPECT_EQ(1, app.ui->inputBlocked);
    TakeBlocker(app);
    app.ui->inputBlocked = 0;
    app.ui->pages.RemoveAllEqual(&main);
}

// The key named is the one of the lock in force: the screen lock's own command,
// the input lock's; none, and the notice says what it always said.
TEST(LockKey, TheNoticeNamesTheKeyOfTheLockInForce)
{
    const struct {
        const char* map;
        bool screen;
        const char* sub;
    } cases[] = {
        {"<keysDefinitions><keyDefinition key=\"120\" command=\"LumorEngCommand:551\" title=\"F9\"/>"
         "<keyDefinition key=\"121\" command=\"LumorEngCommand:549\" title=\"F10\"/></keysDefinitions>",
         false, "Press the lock key to unlock (F9)"},
        {"<keysDefinitions><keyDefinition key=\"120\" command=\"LumorEngCommand:551\" title=\"F9\"/>"
         "<keyDefinition key=\"121\" command=\"LumorEngCommand:549\" title=\"F10\"/></keysDefinitions>",
         true, "Press the lock key to unlock (F10)"},
        {"<keysDefinitions><keyDefinition key=\"120\" command=\"LumorEngCommand:551\"/></keysDefinitions>", false,
         "Press the lock key to unlock"},
        {"<keysDefinitions/>", false, "Press the lock key to unlock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        ExecApp app;
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        testpaths::TempDir dir;
        std::ofstream(dir / "keys.cxml") << c.map;
        ASSERT_TRUE(app.ui->keysManager.LoadKeys((dir / "keys.cxml").c_str()));
        app.ui->inputBlocked = 1;
        TOrbetaAppServices::ScreenBlocked(*app.ui) = c.screen ? 1 : 0;
        app.ExecuteCommand(548, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
        auto notice = TakeBlocker(app);
        ASSERT_NE(nullptr, notice);
        EXPECT_STREQ(c.sub, notice->lblSubtext->label.c_str());
        app.ui->inputBlocked = 0;
        TOrbetaAppServices::ScreenBlocked(*app.ui) = 0;
    }
}

} // namespace
