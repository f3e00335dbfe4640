// The repeater: its selection following the focus, the range rules of its index,
// entries measured and drawn by their owner, and presses told to the user
// control that holds it.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementRepeater.h"
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

namespace {
using Repeater = TPDAUIEngineElementRepeater;
using Item = TPDAUIEngineElementRepeaterItem;

class RepeaterTest : public ::testing::Test {
protected:
    RepeaterTest() : page(&engine)
    {
        engine.OpenPage(&page);
        page.layout = TPDAUIEngineElementBox::LayoutAbsolute;
        repeater = new Repeater();
        repeater->left = 0, repeater->top = 0, repeater->width = 300, repeater->height = 200;
        page.AddChild(repeater, nullptr, nullptr);
        for (int i = 0; i < 3; ++i) {
            auto* item = new Item();
            item->minimumHeight = 40;
            repeater->AddChild(item, nullptr, nullptr);
        }
        page.Layout();
        repeater->SetBounds(0, 0, 300, 200);
    }
    ~RepeaterTest() override
    {
        engine.pages.RemoveAll();
        page.RemoveAllChildren();
    }
    Item* At(int i) { return dynamic_cast<Item*>(repeater->children[i]); }
    TestEngine engine{800, 480};
    TPDAUIEngineElementPage page;
    Repeater* repeater = nullptr;
};

TEST_F(RepeaterTest, TheSelectedIndexKeepsToTheEntries)
{
    repeater->selectedIndex = 5;
    EXPECT_EQ(-1, repeater->GetSelectedIndex());
    repeater->SetSelectedIndex(5);
    EXPECT_EQ(2, repeater->selectedIndex);
    repeater->SetSelectedIndex(-3);
    EXPECT_EQ(-1, repeater->selectedIndex);
    repeater->SetSelectedIndex(1);
    EXPECT_EQ(1, repeater->GetSelectedIndex());
}

TEST_F(RepeaterTest, TheFocusedEntryIsTheSelectedOne)
{
    page.SetFocus(At(1), true);
    engine.Frame();  // a paint recomputes the selection
    EXPECT_EQ(1, repeater->selectedIndex);
    EXPECT_EQ(0, At(0)->selected);
    EXPECT_EQ(1, At(1)->selected);
    EXPECT_EQ(0, At(2)->selected);
    page.SetFocus(At(2), true);
    engine.Frame();
    EXPECT_EQ(2, repeater->selectedIndex);
    EXPECT_EQ(0, At(1)->selected);
}

TEST_F(RepeaterTest, EntriesMeasuredAndDrawnByTheirOwner)
{
    static int drawn = 0;
    drawn = 0;
    At(0)->measureCallback = [](void*, Item*, int, int* h) {
        *h = 77;
        return true;
    };
    At(1)->measureCallback = [](void*, Item*, int, int*) { return false; };  // measured as a box
    EXPECT_EQ(77, At(0)->GetMinimumHeight(300));
    EXPECT_EQ(40, At(1)->GetMinimumHeight(300));
    At(2)->drawCallback = [](void*, Item* item, IDC*, int l, int t, int r, int b, int) {
        ++drawn;
        EXPECT_EQ(item->width, r - l);
        EXPECT_EQ(item->height, b - t);
    };
    engine.Frame();
    EXPECT_EQ(1, drawn);
}

// A user control that records the entries its repeater reports pressed.
class PressedRecorder : public TPDAUIEngineElementUserControl {
public:
    PressedRecorder() { expanded = 1; }  // no definition file to load
    void ItemPressed(int index, int contentY, int screenY) override { calls.push_back({index, contentY, screenY}); }
    std::vector<std::vector<int>> calls;
};

// Presses on a repeater reach the user control that holds it directly (the
// chat history) with the focused entry and the press's y with and without the
// scroll position; other presses reach nobody.
TEST_F(RepeaterTest, PressesReachTheUserControlHoldingTheRepeater)
{
    struct Case {
        const char* name;
        bool directChild;   // else inside a box inside the control
        int focused;        // entry focused before the press, -1 none
        int scroll;
        std::vector<std::vector<int>> calls;
    } cases[] = {
        {"focused entry", true, 2, 0, {{2, 100 + 10, 100 + 10}}},
        {"scrolled", true, 5, 30, {{5, 100 + 10 - 30, 100 + 10}}},
        {"nothing selected", true, -1, 0, {}},
        {"not the repeater's parent", false, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.RemoveAllChildren();
        auto* owner = new PressedRecorder();
        owner->layout = TPDAUIEngineElementBox::LayoutVertical;
        page.AddChild(owner, nullptr, nullptr);
        TPDAUIEngineElementBox* holder = owner;
        if (!c.directChild) {
            holder = new TPDAUIEngineElementBox();
            owner->AddChild(holder, nullptr, nullptr);
        }
        auto* r = new Repeater();
        holder->AddChild(r, nullptr, nullptr);
        for (int i = 0; i < 8; ++i) {
            auto* item = new Item();
            item->minimumHeight = 40;
            r->AddChild(item, nullptr, nullptr);
        }
        owner->SetBounds(0, 10, 300, 200);
        engine.Frame();  // the repeater's paint origin: the control's top
        ASSERT_EQ(10, r->paintOriginY);
        if (c.focused >= 0)
            page.SetFocus(r->children[c.focused], true);
        ASSERT_TRUE(r->scrollBar);
        r->scrollBar->position = c.scroll;
        r->OnMouseDown(5, 100, 0, 0, 0);
        EXPECT_EQ(c.calls, owner->calls);
    }
}

} // namespace
