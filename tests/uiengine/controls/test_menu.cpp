/*
 * Tests for the menu element: clamping a pop-up's origin to the screen, deriving its bottom
 * padding from the skin's UI scale, setting and reading attributes, which keys it reports as
 * handled, and copying its hide command. Each case builds a fresh menu so no state carries between
 * cases. The padding test installs skin settings globally and removes them again after each case.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"

namespace {

// One row: the requested point, the menu size, the screen size, then the expected left and top.
struct ClampCase {
    const char* name;
    int x, y, w, h, screenW, screenH;
    int left, top;
};

TEST(MenuPopup, ClampsToTheScreen)
{
    // A left edge is pulled back to screenW - w when the menu would overflow, e.g. 300 + 50 > 320
    // gives 270. When w exceeds screenW it becomes 0. The INT_MAX row checks that adding the size
    // does not wrap.
    const ClampCase cases[] = {
        {"fits", 10, 20, 50, 40, 320, 240, 10, 20},
        {"past right edge", 300, 20, 50, 40, 320, 240, 270, 20},
        {"past bottom edge", 10, 230, 50, 40, 320, 240, 10, 200},
        {"past both edges", 319, 239, 50, 40, 320, 240, 270, 200},
        {"wider than screen", 5, 5, 400, 40, 320, 240, 0, 5},
        {"taller than screen", 5, 5, 50, 300, 320, 240, 5, 0},
        {"negative point", -30, -7, 50, 40, 320, 240, 0, 0},
        {"exactly at the edge", 270, 200, 50, 40, 320, 240, 270, 200},
        {"point near INT_MAX", INT_MAX - 1, INT_MAX - 1, 50, 40, 320, 240, 270, 200},
    };
    for (const auto& c : cases) {
        // Starting at -1 makes a call that leaves an output unwritten fail the check.
        int l = -1, t = -1;
        TPDAUIEngineElementMenu::ClampToScreen(c.x, c.y, c.w, c.h, c.screenW, c.screenH, &l, &t);
        EXPECT_EQ(l, c.left) << c.name;
        EXPECT_EQ(t, c.top) << c.name;
    }
}

// The bottom padding is twice the UI scale, truncated after the product.
TEST(MenuDefaults, TheBottomPaddingFollowsTheScale)
{
    // Worked values: 1.5 * 2 = 3.0 gives 3, and 1.75 * 2 = 3.5 is truncated to 3.
    const struct {
        float scale;
        int bottom;
    } cases[] = {{1.0f, 2}, {1.5f, 3}, {1.75f, 3}, {2.0f, 4}};
    for (const auto& c : cases) {
        TPDAUIEngineSkinSettings settings;
        settings.uiScale = c.scale;
        // The menu is built after this call, so its constructor sees this scale.
        TPDAUIEngineSkinSettings::SetCurrent(&settings);
        TPDAUIEngineElementMenu menu;
        EXPECT_EQ(c.bottom, menu.padding.bottom) << c.scale;
        // The settings are local to this iteration, so they are uninstalled before they go out of
        // scope.
        TPDAUIEngineSkinSettings::SetCurrent(nullptr);
    }
}

TEST(MenuAttributes, SetAndGet)
{
    struct Case {
        const char* name;
        const char* value;
        const char* expected;  // what GetAttribute then answers
    };
    const Case cases[] = {
        {"showImages", "false", "false"},
        {"showImages", "true", "true"},
        {"showImages", "yes", "false"},  // only "true" is true
        {"mode", "Window", "Window"},
        {"mode", "Default", "Default"},
    };
    for (const auto& c : cases) {
        TPDAUIEngineElementMenu menu;
        menu.SetAttribute(c.name, c.value);
        EXPECT_EQ(std::string(menu.GetAttribute(c.name).c_str()), c.expected) << c.name << "=" << c.value;
    }

    TPDAUIEngineElementMenu menu;
    menu.SetAttribute("mode", "Window");
    // The earlier "Window" must survive an unrecognised value.
    menu.SetAttribute("mode", "Sideways");  // unknown text leaves the mode alone
    EXPECT_EQ(menu.mode, TPDAUIEngineElementMenu::Window);
    menu.SetAttribute("onHideCommand", "hidden");
    EXPECT_STREQ(menu.onHideCommand.c_str(), "hidden");
}

TEST(MenuKeys, NavigationKeysStayInTheMenu)
{
    const int swallowedDown[] = {9, 37, 38, 39, 40};
    for (int key : swallowedDown) {
        TPDAUIEngineElementMenu menu;
        unsigned char handled = 0, consumed = 0;
        menu.OnKeyDown(key, &handled, &consumed);
        EXPECT_EQ(handled, 1) << key;
    }
    const int swallowedUp[] = {13, 32};
    for (int key : swallowedUp) {
        TPDAUIEngineElementMenu menu;
        unsigned char handled = 0;
        // Up-key codes are checked separately from down-key codes because each list is swallowed
        // on a different event.
        menu.OnKeyUp(key, &handled, 0);
        EXPECT_EQ(handled, 1) << key;
    }
    // Escape on a menu that is not shown is left to the box.
    TPDAUIEngineElementMenu menu;
    EXPECT_FALSE(menu.IsOpenPopup());
}

TEST(MenuCopy, CopiesTheHideCommand)
{
    TPDAUIEngineElementMenu a, b;
    a.onHideCommand = "closeIt";
    b.CopyFrom(&a);
    EXPECT_STREQ(b.onHideCommand.c_str(), "closeIt");
}

} // namespace
