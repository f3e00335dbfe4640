/*
 * Exercises the base UI element and its page: attribute parsing under the process-wide UI scale,
 * numeric ids and the live-element count, geometry and hit testing, and pointer and key events
 * bubbling to parents. It also covers raising and posting commands, timers, detaching and
 * destruction, page layout and reload, and focus together with the pop-up stack. RecEngine, Rec
 * and FlatPage override the virtual hooks to record what reaches them, so each test drives the
 * real base code and then reads the logs. The ElementTest fixture installs a tick source that
 * reads clock_, an engine with a 480x800 screen and a loaded FlatPage. Teardown runs page first,
 * then leaves, then engine, because the page's destructor still touches its leaves and the leaves
 * point at the engine. ScaleScope and the tick source change process-wide state, and both are
 * restored when each test ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "enginelib/base/Tick.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElement.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// Engine whose platform operations record what the elements ask of them.
class RecEngine : public TPDAUIEngine {
public:
    // The platform hooks that tests do not inspect answer fixed values: no hardware keyboard, a
    // mouse and touch screen present, and message boxes confirmed.
    void RunModalLoop(int) override {}
    bool MessageBox(const char*, const char*) override { return true; }
    void Invalidate(int) override {}
    // Only the pointer is kept, and it is only ever compared, so entries may name elements that
    // are already gone; tests clear the list before the step they check.
    void InvalidateElement(TPDAUIEngineElement* e) override { invalidated.push_back(e); }
    bool HasHardwareKeyboard() override { return false; }
    int HasHardwareKeyboardMultiplexed() override { return 0; }
    int InputPanelHandler(TPDAUIEngineElement*, int) override { return 0; }
    int HasHardwareMouse() override { return 1; }
    int HasHardwareMouseTouchScreen() override { return 1; }
    int HasHardwareMouseTouchScreenDouble() override { return 0; }
    void SetScreenMode(int, int) override {}
    // Keeps the sound name as a string so tests can check which sound a raised command played, for
    // example "click" after a release inside a button.
    void PlaySound(const char* name, int) override { sounds.push_back(name); }
    // Marks the text instead of translating it: "{H1}" comes back as "T:{H1}", which shows that a
    // label went through the engine's TranslateText.
    DString TranslateText(const char* text) override { return DString("T:") << text; }

    // Linear scan of everything invalidated since the list was last cleared; it returns true on
    // the first pointer match.
    bool WasInvalidated(TPDAUIEngineElement* e) const
    {
        for (auto* x : invalidated)
            if (x == e)
                return true;
        return false;
    }

    std::vector<TPDAUIEngineElement*> invalidated;
    std::vector<std::string> sounds;
};

// A leaf that records the calls that reach it.
class Rec : public TPDAUIEngineElement {
public:
    void Paint(IDC*, int, int) override {}
    // Keeps a copy of the command as it arrived, before answer changes its handled byte, so tests
    // see what the raiser put in. With passOn set, the base handler runs too, which is how a
    // command reaches the grandparent in EmptyCommandNamesStopAtTheFirstParent.
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        commands.push_back(c);
        if (answer >= 0)
            c.handled = (unsigned char)answer;
        if (passOn)
            TPDAUIEngineElement::OnCommand(c);
    }
    // With recordPointer set, this element is a sink: events bubbled up from a child are logged
    // with the coordinates they arrive with, instead of going further up.
    void OnMouseDown(int x, int y, int kind, int a, int b) override
    {
        if (recordPointer)
            Log("down", x, y, kind);
        else
            TPDAUIEngineElement::OnMouseDown(x, y, kind, a, b);
    }
    void OnMouseUp(int x, int y, int kind, unsigned char* handled) override
    {
        if (recordPointer)
            Log("up", x, y, kind);
        else
            TPDAUIEngineElement::OnMouseUp(x, y, kind, handled);
    }
    void OnMouseMove(int x, int y, int flags, unsigned char* handled, int a, int b) override
    {
        if (recordPointer)
            Log("move", x, y, flags);
        else
            TPDAUIEngineElement::OnMouseMove(x, y, flags, handled, a, b);
    }
    void OnContextMenu(int x, int y, unsigned char* handled) override
    {
        if (recordPointer)
            Log("context", x, y, 0);
        else
            TPDAUIEngineElement::OnContextMenu(x, y, handled);
    }
    void OnHoverEnter(int x, int y, int flags) override
    {
        if (recordPointer)
            Log("enter", x, y, flags);
        else
            TPDAUIEngineElement::OnHoverEnter(x, y, flags);
    }
    // Logged as "key <code>,0 0", so the key code lands in the x slot of the log line.
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override
    {
        if (recordPointer)
            Log("key", key, 0, 0);
        else
            TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
    }
    // Logs before calling the base, so the log order matches the order in which the page notifies
    // elements.
    void OnSetFocus(TPDAUIEngineElement* o) override
    {
        focusLog.push_back("set");
        TPDAUIEngineElement::OnSetFocus(o);
    }
    void OnKillFocus(TPDAUIEngineElement* o) override
    {
        focusLog.push_back("kill");
        TPDAUIEngineElement::OnKillFocus(o);
    }
    // Records each call before the base applies it, including calls made by OnLoad for XML
    // attributes and by SetAttributeInt; the order of setCalls is the order in which values were
    // applied.
    void SetAttribute(const char* name, const char* value) override
    {
        setCalls.push_back(std::string(name) + "=" + value);
        TPDAUIEngineElement::SetAttribute(name, value);
    }
    // Formats "<what> <x>,<y> <k>"; for example, a press at 11,22 of kind 0 becomes "down 11,22
    // 0".
    void Log(const char* what, int x, int y, int k)
    {
        events.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                         std::to_string(k));
    }

    // recordPointer switches the pointer and key handlers to logging; passOn forwards commands to
    // the base; answer, when zero or more, is written into the handled byte of each command.
    bool recordPointer = false;
    bool passOn = false;
    int answer = -1;
    std::vector<TPDAUIEngineCommand> commands;
    std::vector<std::string> events;
    std::vector<std::string> focusLog;
    std::vector<std::string> setCalls;
};

// A page whose tree is a flat list of leaves it does not own.
class FlatPage : public TPDAUIEngineElementPage {
public:
    // The base constructor links the engine at once; OnLoad is still needed to get a numeric id.
    explicit FlatPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    // The leaves outlive the page: they let go of it first.
    ~FlatPage() override
    {
        // The leaves are owned elsewhere: the fixture clears leaves_ after this page. Each running
        // timer is stopped while the page link still points here, so the leaf can leave
        // runningTimers before the page dies. Only then is the link cleared, so a leaf that later
        // dies or detaches does not reach a freed page. A leaf whose page link was already changed
        // or cleared is left alone.
        for (TPDAUIEngineElement* e : leaves) {
            e->StopTimer();
            if (e->page == this)
                e->page = nullptr;
        }
    }
    // The list follows the order of leaves, which the focus tests rely on for next and previous.
    // With onlyActive set, hidden or disabled leaves are left out, so FocusNext skips a hidden
    // leaf.
    void CollectDescendants(VectorP<TPDAUIEngineElement>& list, bool onlyActive) override
    {
        for (TPDAUIEngineElement* e : leaves)
            if (!onlyActive || (e->visible && e->enabled))
                list.Add(e);
    }
    // The page answers for its own id before its leaves. An id found nowhere gives null, which is
    // why SetFocus on an element outside the list sets no focus.
    TPDAUIEngineElement* FindByNumericId(int n) override
    {
        if (numericId == n)
            return this;
        for (TPDAUIEngineElement* e : leaves)
            if (e->numericId == n)
                return e;
        return nullptr;
    }
    // Records the command first, then overwrites handled and result only when the matching answer
    // is zero or more; -1 leaves whatever the raiser put in.
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        commands.push_back(c);
        if (answerHandled >= 0)
            c.handled = (unsigned char)answerHandled;
        if (answerResult >= 0)
            c.result = (unsigned char)answerResult;
    }
    void OnFocusChanged(TPDAUIEngineElement* e) override { focusChanges.push_back(e); }
    // Loads a leaf into this page (links and numeric id, as a container would).
    Rec* AddLeaf(Rec* leaf)
    {
        // OnLoad with no XML gives the leaf the next numeric id from the engine's counter and sets
        // its engine, page and parent to this page, as the test expecting 1002 and 1003 checks.
        leaf->OnLoad(engine, this, this, nullptr, nullptr);
        leaves.push_back(leaf);
        return leaf;
    }

    // Raw pointers; the page never deletes them, and tests pop or replace entries before an
    // element dies.
    std::vector<TPDAUIEngineElement*> leaves;
    std::vector<TPDAUIEngineCommand> commands;
    std::vector<TPDAUIEngineElement*> focusChanges;
    int answerHandled = -1;
    int answerResult = -1;
};

// Fixture with one loaded page, plus leaves created through Leaf; the leaves are owned by leaves_,
// not by the page.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this, so the tick source must be removed in TearDown before the
        // fixture goes away; tests move time forward by adding to clock_.
        SetTickSource([this] { return clock_; });
        engine_ = std::make_unique<RecEngine>();
        engine_->skinSettings.screenWidth = 480;
        engine_->skinSettings.screenHeight = 800;
        page_ = std::make_unique<FlatPage>(engine_.get());
        // Loading the page with no parent and no XML gives it the engine's first numeric id, 1001.
        page_->OnLoad(engine_.get(), nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Page first: its destructor stops the leaves' timers and clears their page links while
        // the leaves still exist. Leaves go next, while the engine they point to is alive, and the
        // process-wide tick source is removed last.
        page_.reset();
        leaves_.clear();
        engine_.reset();
        SetTickSource(nullptr);
    }
    // The leaf is loaded before its id and bounds are set, so the id given here replaces whatever
    // loading left, and the bounds are in the parent's coordinates.
    Rec* Leaf(const char* id, int l = 0, int t = 0, int w = 10, int h = 10)
    {
        leaves_.push_back(std::make_unique<Rec>());
        Rec* r = leaves_.back().get();
        page_->AddLeaf(r);
        r->id = id;
        r->SetBounds(l, t, w, h);
        return r;
    }

    // Starting value of the fake clock; tests only look at differences from it.
    uint32_t clock_ = 5000;
    std::unique_ptr<RecEngine> engine_;
    std::unique_ptr<FlatPage> page_;
    std::vector<std::unique_ptr<Rec>> leaves_;
};

// Sets the process-wide UI scale for the life of the object.
class ScaleScope {
public:
    // previous_ is read before the new settings are installed, and the destructor puts it back, so
    // nested scopes must end in reverse order of creation. Only uiScale differs from
    // default-constructed settings.
    explicit ScaleScope(float scale) : previous_(TPDAUIEngineSkinSettings::Current())
    {
        settings_.uiScale = scale;
        TPDAUIEngineSkinSettings::SetCurrent(&settings_);
    }
    ~ScaleScope() { TPDAUIEngineSkinSettings::SetCurrent(previous_); }

private:
    TPDAUIEngineSkinSettings settings_;
    TPDAUIEngineSkinSettings* previous_;
};

// ---- attributes -------------------------------------------------------------------

TEST(ElementAttributes, ScaledAndUnscaledValues)
{
    // member is a pointer to an int field of the element, so one loop can check any attribute.
    // Traced values: 33 at 1.5 is 49.5, stored as 49; " 12px" at 2.0 reads 12 and gives 24; "abc"
    // reads nothing and gives 0. flex, colspan, rowspan and timerInterval come out unscaled.
    struct Case {
        float scale;
        const char* name;
        const char* value;
        int TPDAUIEngineElement::*member;
        int expected;
    } cases[] = {
        {1.5f, "width", "33", &TPDAUIEngineElement::width, 49},
        {1.5f, "left", "-7", &TPDAUIEngineElement::left, -10},  // truncated toward zero
        {2.0f, "top", " 12px", &TPDAUIEngineElement::top, 24},  // leading blanks, digits up to 'p'
        {1.0f, "height", "abc", &TPDAUIEngineElement::height, 0},
        {1.5f, "minimumHeight", "10", &TPDAUIEngineElement::minimumHeight, 15},
        {1.5f, "maximumWidth", "100", &TPDAUIEngineElement::maximumWidth, 150},
        {2.0f, "flex", "3", &TPDAUIEngineElement::flex, 3},
        {2.0f, "colspan", "2", &TPDAUIEngineElement::colspan, 2},
        {2.0f, "rowspan", "4", &TPDAUIEngineElement::rowspan, 4},
        {2.0f, "timerInterval", "250", &TPDAUIEngineElement::timerInterval, 250},
    };
    for (const Case& c : cases) {
        // A fresh scope for each case, ended before the next one starts, so each element reads its
        // own scale.
        ScaleScope scope(c.scale);
        Rec e;
        e.SetAttribute(c.name, c.value);
        EXPECT_EQ(e.*(c.member), c.expected) << c.name << "=" << c.value << " @" << c.scale;
    }
}

TEST(ElementAttributes, DefaultsFollowTheScaleAtConstruction)
{
    // The element is built inside the scope, so the maximums checked are the scaled ones.
    ScaleScope scope(1.5f);
    Rec e;
    EXPECT_EQ(e.maximumWidth, 7500);
    EXPECT_EQ(e.maximumHeight, 7500);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(e.enabled, 1);
    EXPECT_EQ(e.isClickable, 1);
    EXPECT_EQ(e.isFocusable, 0);
    EXPECT_EQ(e.allowMouseDownAfterPopupClose, 1);
    EXPECT_EQ(e.colspan, 1);
    EXPECT_EQ(e.foregrounds[TPDAUIEngineElement::StateDisabled], (uint32_t)TColoresIG::F_Gray);
    EXPECT_EQ(e.foregrounds[TPDAUIEngineElement::StateNormal], (uint32_t)TColoresIG::F_Black);
}

// Only an exact lower-case "true" sets a flag; "True" and "1" clear it, and GetAttribute reads
// back the words "true" and "false".
TEST(ElementAttributes, BooleansAreTrueOnlyForLowerCaseTrue)
{
    const char* names[] = {"visible", "enabled", "isFocusable", "isClickable",
                           "allowMouseDownAfterPopupClose", "avoidPaddingRescale",
                           "avoidMarginRescale", "catchMouseEventsAlways"};
    for (const char* name : names) {
        Rec e;
        e.SetAttribute(name, "true");
        EXPECT_EQ(e.GetAttribute(name), "true") << name;
        e.SetAttribute(name, "True");
        EXPECT_EQ(e.GetAttribute(name), "false") << name;
        e.SetAttribute(name, "1");
        EXPECT_EQ(e.GetAttribute(name), "false") << name;
    }
}

TEST(ElementAttributes, AlignAndPackWords)
{
    const char* words[] = {"Start", "Center", "End", "Stretch", "Auto", "AutoInvert"};
    Rec e;
    // Each word maps to its index in words, 0 to 5. pack runs the list backwards, so within a
    // round the two fields never hold the same value.
    for (int i = 0; i < 6; ++i) {
        e.SetAttribute("align", words[i]);
        e.SetAttribute("pack", words[5 - i]);
        EXPECT_EQ(e.align, i);
        EXPECT_EQ(e.pack, 5 - i);
        EXPECT_EQ(e.GetAttribute("align"), words[i]);
    }
    // An unknown word leaves the field as it was: align keeps 5 from "AutoInvert" and pack keeps 0
    // from "Start", both set in the last round.
    e.SetAttribute("align", "center"); // case matters: unknown word
    e.SetAttribute("pack", "Middle");
    EXPECT_EQ(e.align, 5);
    EXPECT_EQ(e.pack, 0);
    // A value outside the word list reads back as an empty string.
    e.align = 9;
    EXPECT_EQ(e.GetAttribute("align"), "");
}

TEST(ElementAttributes, ForegroundOverrideOrder)
{
    // "foreground" sets the colour of every state, so it overwrites the disabled red set before
    // it.
    Rec a;
    a.SetAttribute("foregroundDisabled", "#FF0000");
    a.SetAttribute("foreground", "#00FF00");
    for (uint32_t f : a.foregrounds)
        EXPECT_EQ(f, (uint32_t)TColorIG(0, 255, 0));

    Rec b;
    // After "foreground", a per-state setter changes only its own state. The read-back is the
    // colour's unsigned number in decimal, not the "#" text.
    b.SetAttribute("foreground", "#00FF00");
    b.SetAttribute("foregroundFocus", "#0000FF");
    EXPECT_EQ(b.foregrounds[TPDAUIEngineElement::StateFocus], (uint32_t)TColorIG(0, 0, 255));
    EXPECT_EQ(b.foregrounds[TPDAUIEngineElement::StateHover], (uint32_t)TColorIG(0, 255, 0));
    EXPECT_EQ(b.GetAttribute("foregroundFocus"), DString() << (unsigned int)TColorIG(0, 0, 255));

    Rec c; // unreadable colour text leaves the colour as it was
    c.SetAttribute("foregroundPressed", "not a colour");
    EXPECT_EQ(c.foregrounds[TPDAUIEngineElement::StatePressed], (uint32_t)TColoresIG::F_Black);
}

TEST(ElementAttributes, ReadBackForms)
{
    // Width 33 at scale 1.5 is stored as 49, so reading it back divides by the scale and gives
    // 49/1.5 as a float, not the 33 that was set.
    ScaleScope scope(1.5f);
    Rec e;
    e.SetAttribute("width", "33");
    e.SetAttribute("minimumWidth", "10");
    e.SetAttribute("image", "pic");
    e.SetAttribute("class", "big");
    e.SetAttribute("label", "{H530}");
    e.SetAttribute("timerInterval", "40");
    EXPECT_EQ(e.GetAttribute("width"), DString() << 49.0f / 1.5f);
    EXPECT_EQ(e.GetAttribute("minimumWidth"), "15"); // screen pixels, not divided
    EXPECT_EQ(e.GetAttribute("imageName"), "pic");  // read names differ from the setters
    EXPECT_EQ(e.GetAttribute("image"), "");
    EXPECT_EQ(e.GetAttribute("className"), "big");
    EXPECT_EQ(e.GetAttribute("class"), "");
    EXPECT_EQ(e.GetAttribute("label"), "{H530}");
    EXPECT_EQ(e.GetAttribute("timerInterval"), "40");
    EXPECT_EQ(e.GetAttribute("unknown"), "");
    e.SetAttribute("unknown", "x"); // ignored
}

TEST(ElementAttributes, SetAttributeIntGoesThroughTheVirtualSetter)
{
    Rec e;
    // The int is turned into text and goes through the virtual SetAttribute exactly once, so an
    // override sees it as "left=-42".
    e.SetAttributeInt("left", -42);
    ASSERT_EQ(e.setCalls.size(), 1u);
    EXPECT_EQ(e.setCalls[0], "left=-42");
    EXPECT_EQ(e.left, -42);
}

TEST_F(ElementTest, OnLoadTakesNumericIdsAndAppliesXmlAttributesInOrder)
{
    // The page took 1001 in SetUp.
    EXPECT_EQ(page_->numericId, 1001);
    // Each load takes the next number from the engine counter: page 1001, a 1002, b 1003, and the
    // counter reaches 3.
    Rec* a = Leaf("a");
    Rec* b = Leaf("b");
    EXPECT_EQ(a->numericId, 1002);
    EXPECT_EQ(b->numericId, 1003);
    EXPECT_EQ(engine_->elementCounter, 3);
    EXPECT_EQ(a->engine, engine_.get());
    EXPECT_EQ(a->page, page_.get());
    EXPECT_EQ(a->parent, page_.get());

    // Attributes are applied in the order they appear: foregroundDisabled sets red, then
    // foreground sets every state to green, so the disabled colour ends up green.
    char xml[] = "<label id=\"x\" foregroundDisabled=\"#FF0000\" foreground=\"#00FF00\" width=\"7\"/>";
    TPDAUIEngineXml node;
    ASSERT_TRUE(node.Parse(xml));
    Rec c;
    c.OnLoad(engine_.get(), page_.get(), page_.get(), &node, nullptr);
    EXPECT_EQ(c.numericId, 1004);
    EXPECT_EQ(c.id, "x");
    EXPECT_EQ(c.width, 7);
    EXPECT_EQ(c.foregrounds[TPDAUIEngineElement::StateDisabled], (uint32_t)TColorIG(0, 255, 0));
    // Four setter calls, one per XML attribute, starting with id.
    ASSERT_EQ(c.setCalls.size(), 4u);
    EXPECT_EQ(c.setCalls[0], "id=x");
    EXPECT_EQ(c.setCalls[3], "width=7");
}

TEST(ElementIds, EnsureIdOnlyFillsAnEmptyId)
{
    // With no id set, EnsureId builds "uniqueId" followed by the numeric id; an id that is already
    // set is kept.
    Rec e;
    e.numericId = 1007;
    e.EnsureId();
    EXPECT_EQ(e.id, "uniqueId1007");
    e.id = "kept";
    e.EnsureId();
    EXPECT_EQ(e.id, "kept");
}

TEST(ElementIds, LiveCountFollowsConstructionAndDestruction)
{
    // Compared with the count at the start rather than with zero.
    int before = TPDAUIEngineElement::GetLiveCount();
    {
        Rec a, b;
        EXPECT_EQ(TPDAUIEngineElement::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(TPDAUIEngineElement::GetLiveCount(), before);
}

// Counts kept per thread must add up wherever an element is made and dropped,
// including after the threads that made them have ended and their successors
// have taken over their counts.
TEST(ElementIds, LiveCountAddsUpAcrossThreads)
{
    // In each round, thread 0 makes 5 and thread 1 makes 6, and each drops one on its own thread.
    // That leaves 4 + 5 = 9 alive per round and 27 after three rounds, all handed over to this
    // thread.
    const int before = TPDAUIEngineElement::GetLiveCount();
    std::vector<std::unique_ptr<Rec>> handedOver;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Rec>> made[2];
        std::thread makers[2];
        for (int t = 0; t < 2; ++t)
            makers[t] = std::thread([&made, t] {
                for (int i = 0; i < 5 + t; ++i)
                    made[t].push_back(std::make_unique<Rec>());
                made[t].pop_back();  // one dies on its own thread
            });
        for (std::thread& m : makers)
            m.join();
        // Counted after join, so both threads have finished all their constructions and their one
        // destruction each.
        EXPECT_EQ(TPDAUIEngineElement::GetLiveCount(), before + (int)handedOver.size() + 4 + 5) << round;
        for (auto& list : made)
            for (auto& e : list)
                handedOver.push_back(std::move(e));
    }
    EXPECT_EQ(TPDAUIEngineElement::GetLiveCount(), before + 27);
    // Dropped on another thread than their makers'.
    std::thread dropper([&handedOver] { handedOver.resize(10); });
    dropper.join();
    // resize(10) destroys 17 of the 27 on the dropper thread, which leaves 10.
    EXPECT_EQ(TPDAUIEngineElement::GetLiveCount(), before + 10);
    handedOver.clear();
    EXPECT_EQ(TPDAUIEngineElement::GetLiveCount(), before);
}

// ---- geometry ---------------------------------------------------------------------

TEST(ElementGeometry, NegativeSizeZeroesBoth)
{
    // A negative width zeroes width and height together, while left and top stay as given.
    Rec e;
    e.SetBounds(5, 5, -1, 30);
    EXPECT_EQ(e.left, 5);
    EXPECT_EQ(e.top, 5);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 0);
    e.SetBounds(1, 2, 3, 4);
    // ReapplyBounds applies the last bounds again, so the sizes stay 3 and 4.
    e.ReapplyBounds();
    EXPECT_EQ(e.width, 3);
    EXPECT_EQ(e.height, 4);
}

TEST(ElementGeometry, HitTestEdges)
{
    Rec e;
    // Bounds 10,20,30,40 cover x from 10 to 39 and y from 20 to 59: the left and top edges are
    // inside, while x 40 and y 60 are not.
    e.SetBounds(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{10, 20, true}, {39, 59, true}, {40, 30, false}, {20, 60, false},
                 {9, 30, false}, {20, 19, false}};
    for (const Case& c : cases)
        EXPECT_EQ(e.HitTest(c.x, c.y) == &e, c.hit) << c.x << "," << c.y;
    // A non-clickable element is never hit, even inside its bounds.
    e.isClickable = 0;
    EXPECT_EQ(e.HitTest(15, 25), nullptr);
}

TEST(ElementGeometry, MinimumSizesAreCappedByTheMaximum)
{
    Rec e;
    // Minimums are capped by the maximum, so 50 becomes 30, and a negative minimum gives 0.
    e.minimumHeight = 50;
    e.maximumHeight = 30;
    e.minimumWidth = -5;
    EXPECT_EQ(e.GetMinimumHeight(100), 30);
    EXPECT_EQ(e.GetMinimumWidth(100), 0);
}

TEST_F(ElementTest, ScreenRectAddsParentsExceptForPopups)
{
    // The screen position adds the parents' offsets: inner at 3,4 inside outer at 10,20 starts at
    // 13,24 and ends at 13+5, 24+6. The page at 0,0 adds nothing. The rectangle is given as left,
    // top, right, bottom.
    Rec* outer = Leaf("outer", 10, 20, 100, 100);
    Rec inner;
    inner.parent = outer;
    inner.page = page_.get();
    inner.SetBounds(3, 4, 5, 6);
    page_->SetBounds(0, 0, 480, 800);
    EXPECT_EQ(inner.GetScreenRect(), TRectIG(13, 24, 18, 30));
    EXPECT_EQ(inner.GetVisibleRect(), TRectIG(13, 24, 18, 30));
    // Once inner is on the pop-up stack, its own bounds are taken as screen coordinates: 3,4 to
    // 8,10.
    page_->popups.Add(&inner);
    EXPECT_EQ(inner.GetScreenRect(), TRectIG(3, 4, 8, 10)); // pop-ups sit in screen coordinates
    // inner lives on this test's stack, so it is removed from the list before the page outlives
    // it.
    page_->popups.RemoveAll();
}

TEST_F(ElementTest, AncestorsAndNestedPage)
{
    Rec* a = Leaf("a");
    Rec b;
    // b is not loaded, only linked to a, so the walk goes b, then a, then a's parent, the page.
    b.parent = a;
    VectorP<TPDAUIEngineElement> list(10, 10, false);
    // The list starts with the element itself and ends at the page.
    b.CollectAncestors(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[1], a);
    EXPECT_EQ(list[2], page_.get());

    // A page shown inside an element of another page answers the outer page.
    FlatPage nested(engine_.get());
    // nested's parent is a leaf of page_, so GetPage and GetOuterPage go past the nested page to
    // page_.
    nested.parent = a;
    Rec c;
    c.page = &nested;
    EXPECT_EQ(c.GetPage(), page_.get());
    EXPECT_EQ(nested.GetOuterPage(), page_.get());
    // A leaf of this flat page reports no siblings.
    EXPECT_EQ(a->NextSibling(), nullptr);
    EXPECT_EQ(a->PreviousSibling(), nullptr);
}

TEST(ElementVisibility, VisibleUpTheTree)
{
    Rec a, b;
    b.parent = &a;
    // IsEffectivelyVisible walks the parents: hiding a hides b, and hiding b alone does too.
    // IsAvailable still answers true for the hidden b.
    EXPECT_TRUE(b.IsEffectivelyVisible());
    a.visible = 0;
    EXPECT_FALSE(b.IsEffectivelyVisible());
    a.visible = 1;
    b.visible = 0;
    EXPECT_FALSE(b.IsEffectivelyVisible());
    EXPECT_TRUE(b.IsAvailable());
}

// ---- input ------------------------------------------------------------------------

TEST_F(ElementTest, PointerEventsBubbleWithOffsets)
{
    // top records whatever bubbles up to it; child is linked to it by hand at 10,20, without
    // loading.
    Rec* top = Leaf("top", 0, 0, 200, 200);
    top->recordPointer = true;
    Rec child;
    child.parent = top;
    child.page = page_.get();
    child.engine = engine_.get();
    child.SetBounds(10, 20, 50, 50);

    // Each pointer event reaches top with child's left and top added, so 1,2 becomes 11,22. Hover
    // is passed with unchanged coordinates, and the key keeps its code.
    child.OnMouseDown(1, 2, 0, 0, 0);
    child.OnMouseMove(3, 4, 7, nullptr, 0, 0);
    child.OnMouseUp(5, 6, 0, nullptr);
    child.OnContextMenu(7, 8, nullptr);
    child.OnHoverEnter(9, 9, 3); // no offset for hover
    child.OnKeyDown(65, nullptr, nullptr);
    std::vector<std::string> expected = {"down 11,22 0", "move 13,24 7", "up 15,26 0",
                                         "context 17,28 0", "enter 9,9 3", "key 65,0 0"};
    EXPECT_EQ(top->events, expected);
    unsigned char handled = 0;
    // The drop goes up through top to the page, which has no parent and answers false; an element
    // with no parent at all also answers false.
    EXPECT_FALSE(child.OnDrop(0, 0, "f", "t", &handled)); // up to the page, which has no parent
    Rec orphan;
    EXPECT_FALSE(orphan.OnDrop(0, 0, "f", "t", &handled));
}

TEST_F(ElementTest, PressWithACommandIsHandledOnlyForKindZero)
{
    Rec* top = Leaf("top", 0, 0, 200, 200);
    top->recordPointer = true;
    Rec* b = Leaf("button", 10, 10, 50, 20);
    b->parent = top;
    b->onCommand = "go";
    // A kind-0 press on an element with a command marks it pressed and invalidates it, and does
    // not bubble.
    b->OnMouseDown(1, 1, 0, 0, 0);
    EXPECT_EQ(b->pressed, 1);
    EXPECT_TRUE(engine_->WasInvalidated(b));
    EXPECT_TRUE(top->events.empty());
    b->pressed = 0;
    // Kind 1 is passed up with the offset added: 1,1 on an element at 10,10 reaches top as 11,11.
    b->OnMouseDown(1, 1, 1, 0, 0); // secondary press passes up
    EXPECT_EQ(b->pressed, 0);
    ASSERT_EQ(top->events.size(), 1u);
    EXPECT_EQ(top->events[0], "down 11,11 1");
}

TEST_F(ElementTest, ReleaseRaisesOnlyInsideWithTheBottomEdgeIncluded)
{
    // b is 50 by 20 at 10,10. x counts from 0 to 49, but y counts from 0 to 20 inclusive. A
    // disabled b raises nothing, and an open pop-up sends the release to the parent and leaves b
    // pressed.
    struct Case {
        int x, y;
        bool enabled;
        bool popupOpen;
        bool raised;
        bool passedUp;
    } cases[] = {
        {0, 0, true, false, true, false},
        {49, 20, true, false, true, false},   // y = height counts as inside
        {50, 10, true, false, false, false},  // x = width does not
        {10, -1, true, false, false, false},
        {10, 10, false, false, false, false}, // disabled: no command
        {10, 10, true, true, false, true},    // a pop-up is open: the parent gets it
    };
    Rec* top = Leaf("top", 0, 0, 200, 200);
    top->recordPointer = true;
    Rec* b = Leaf("button", 10, 10, 50, 20);
    b->parent = top;
    b->onCommand = "go";
    b->onCommandSound = "click";
    // top marks every command it receives as handled.
    top->answer = 1;
    // Any element on the pop-up stack makes the release go up; this one is added only for the
    // pop-up case.
    Rec popup;
    for (const Case& c : cases) {
        top->commands.clear();
        top->events.clear();
        engine_->sounds.clear();
        b->enabled = c.enabled;
        // Cleared right after the release, so the other cases see an empty stack.
        if (c.popupOpen)
            page_->popups.Add(&popup);
        b->pressed = 1;
        b->OnMouseUp(c.x, c.y, 0, nullptr);
        page_->popups.RemoveAll();
        EXPECT_EQ(top->commands.size(), c.raised ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(!top->events.empty(), c.passedUp) << c.x << "," << c.y;
        EXPECT_EQ(b->pressed, c.passedUp ? 1 : 0) << c.x << "," << c.y;
        if (c.raised) {
            EXPECT_EQ(top->commands[0].name, "go");
            // The command values are the release point plus b's offset: 49,20 gives 59,30.
            EXPECT_EQ(top->commands[0].value1, c.x + 10);
            EXPECT_EQ(top->commands[0].value2, c.y + 10);
            EXPECT_EQ(top->commands[0].target, b);
            ASSERT_EQ(engine_->sounds.size(), 1u);
            EXPECT_EQ(engine_->sounds[0], "click");
        }
    }
}

TEST_F(ElementTest, DisabledElementStillShowsPressedButRaisesNothing)
{
    Rec* top = Leaf("top", 0, 0, 200, 200);
    Rec* b = Leaf("b", 0, 0, 20, 20);
    b->parent = top;
    b->onCommand = "go";
    b->enabled = 0;
    // A disabled element still shows the pressed state on a press, and the release clears it
    // without raising onCommand.
    b->OnMouseDown(5, 5, 0, 0, 0);
    EXPECT_EQ(b->pressed, 1);
    b->OnMouseUp(5, 5, 0, nullptr);
    EXPECT_EQ(b->pressed, 0);
    EXPECT_TRUE(top->commands.empty());
}

TEST_F(ElementTest, FocusableElementTakesTheFocusOnPress)
{
    Rec* b = Leaf("b", 0, 0, 20, 20);
    b->isFocusable = 1;
    // Even a kind-1 press gives the focus to a focusable element, and the page hears of it exactly
    // once through OnFocusChanged.
    b->OnMouseDown(1, 1, 1, 0, 0);
    EXPECT_EQ(page_->focusedElement, b);
    EXPECT_TRUE(b->IsFocused());
    ASSERT_EQ(page_->focusChanges.size(), 1u);
    EXPECT_EQ(page_->focusChanges[0], b);
}

TEST_F(ElementTest, ContextMenuRaisesAtScreenCoordinates)
{
    Rec* top = Leaf("top", 100, 200, 300, 300);
    top->answer = 1;
    Rec* b = Leaf("b", 10, 20, 50, 50);
    b->parent = top;
    b->onContextMenuCommand = "menu";
    unsigned char handled = 0;
    // The command carries screen coordinates: 1 + 10 + 100 = 111 and 2 + 20 + 200 = 222. handled
    // becomes 1 because top answers 1.
    b->OnContextMenu(1, 2, &handled);
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(top->commands.size(), 1u);
    EXPECT_EQ(top->commands[0].name, "menu");
    EXPECT_EQ(top->commands[0].value1, 111);
    EXPECT_EQ(top->commands[0].value2, 222);
}

TEST_F(ElementTest, HoverNeedsAFocusableEnabledElement)
{
    Rec* top = Leaf("top", 0, 0, 100, 100);
    top->recordPointer = true;
    Rec* b = Leaf("b");
    b->parent = top;
    // b is not focusable, so hover stays off and the enter bubbles to top as its only event.
    b->OnHoverEnter(1, 1, 0);
    EXPECT_EQ(b->hover, 0);
    EXPECT_EQ(top->events.size(), 1u);
    b->isFocusable = 1;
    // Once b is focusable and enabled, hover turns on.
    b->OnHoverEnter(1, 1, 0);
    EXPECT_EQ(b->hover, 1);
    b->enabled = 0; // leaving still clears a hover that is set
    b->OnHoverLeave(1, 1, 0);
    EXPECT_EQ(b->hover, 0);
}

// ---- commands ---------------------------------------------------------------------

TEST_F(ElementTest, RaiseCommandWithoutParentAnswersTrueSilently)
{
    Rec orphan;
    orphan.engine = engine_.get();
    orphan.onCommandSound = "click";
    // With no parent, nobody handles the command, yet the answer is true and onCommandSound is not
    // played.
    EXPECT_TRUE(orphan.RaiseCommand("x", 0, 0, true));
    EXPECT_TRUE(engine_->sounds.empty());
}

TEST_F(ElementTest, RaiseCommandAnswersTheHandledByteTheHandlersLeft)
{
    Rec* top = Leaf("top");
    Rec* b = Leaf("b");
    b->parent = top;
    // The raiser starts the handled byte at 0 and returns it as the answer; top leaves it alone
    // until answer is set to 1.
    EXPECT_FALSE(b->RaiseCommand("x", 1, 2, false)); // the record starts unhandled
    EXPECT_EQ(top->commands.back().handled, 0);
    top->answer = 1;
    EXPECT_TRUE(b->RaiseCommand("x", 1, 2, false));
}

TEST_F(ElementTest, EmptyCommandNamesStopAtTheFirstParent)
{
    Rec* grand = Leaf("grand");
    Rec* middle = Leaf("middle");
    Rec* b = Leaf("b");
    middle->parent = grand;
    middle->passOn = true;
    b->parent = middle;
    // Click marks b pressed and raises onCommand even when it is empty. middle passes the command
    // to the base handler, which does not carry an empty name any further, so grand sees nothing,
    // while a named command does reach grand.
    b->Click(); // empty onCommand: a command with an empty name is raised anyway
    EXPECT_EQ(b->pressed, 1);
    ASSERT_EQ(middle->commands.size(), 1u);
    EXPECT_TRUE(middle->commands[0].name.IsEmpty());
    EXPECT_TRUE(grand->commands.empty());
    b->onCommand = "named";
    b->Click();
    ASSERT_EQ(grand->commands.size(), 1u);
    EXPECT_EQ(grand->commands[0].name, "named");
    // ReleaseClick clears the pressed flag that Click set.
    b->ReleaseClick();
    EXPECT_EQ(b->pressed, 0);
}

TEST_F(ElementTest, ElapsedIsMeasuredFromTheLastTimerTick)
{
    Rec* top = Leaf("top");
    Rec* b = Leaf("b");
    b->parent = top;
    // While the timer runs, every raise or post stamps elapsed as now minus lastTick and moves
    // lastTick to now: 5070 - 5000 = 70, then 5100 - 5070 = 30.
    b->timerInterval = 100;
    b->StartTimer();
    ASSERT_EQ(b->timerRunning, 1);
    int start = b->lastTick;
    clock_ += 70;
    b->RaiseCommand("a", 0, 0, false);
    EXPECT_EQ(top->commands.back().elapsed, 70);
    EXPECT_EQ(b->lastTick, start + 70);
    clock_ += 30;
    b->PostCommand("p", 0, 0, 0);
    TPDAUIEngineCommand posted;
    ASSERT_TRUE(engine_->PopCommand(posted));
    EXPECT_EQ(posted.elapsed, 30);
    // Once the timer is stopped, elapsed is 0 however much time has passed.
    b->StopTimer();
    clock_ += 500;
    b->RaiseCommand("a", 0, 0, false);
    EXPECT_EQ(top->commands.back().elapsed, 0);
}

TEST_F(ElementTest, PostCommandQueuesTheElementText)
{
    Rec* b = Leaf("b");
    // Posting queues the command on the engine with the name
    // "PDAUIEngineElement:<numericId>:<name>" and the element as target, keeping both values and
    // the data word.
    b->PostCommand("refresh", 3, 4, (intptr_t)99);
    TPDAUIEngineCommand c;
    ASSERT_TRUE(engine_->PopCommand(c));
    EXPECT_EQ(c.name, DString("PDAUIEngineElement:") << b->numericId << ":refresh");
    EXPECT_EQ(c.target, b);
    EXPECT_EQ(c.value1, 3);
    EXPECT_EQ(c.value2, 4);
    EXPECT_EQ(c.data, 99);
    Rec unloaded; // no engine: nothing is posted
    // unloaded has no engine, so nothing is queued.
    unloaded.PostCommand("x", 0, 0, 0);
    EXPECT_FALSE(engine_->PopCommand(c));
}

TEST_F(ElementTest, CommandPostedToAnElementDeletedBeforeTheDrainIsDropped)
{
    Rec* keep = Leaf("keep");
    auto doomed = std::make_unique<Rec>();
    // doomed is loaded into the page so that it has an engine to post to.
    page_->AddLeaf(doomed.get());
    doomed->PostCommand("late", 0, 0, 0);
    keep->PostCommand("fine", 0, 0, 0);
    // Taken out of the page's list first, so the page's destructor does not reach the freed
    // element.
    page_->leaves.pop_back();
    doomed.reset();
    TPDAUIEngineCommand c;
    // Only keep's command comes out; the one for the deleted element is dropped at the drain.
    ASSERT_TRUE(engine_->PopCommand(c));
    EXPECT_EQ(c.target, keep);
    EXPECT_FALSE(engine_->PopCommand(c));
}

TEST_F(ElementTest, TranslateLabelNeedsAPage)
{
    Rec* b = Leaf("b");
    b->label = "{H1}";
    // With a page, the label goes through the engine's TranslateText.
    b->TranslateLabel();
    EXPECT_EQ(b->label, "T:{H1}");
    Rec orphan;
    orphan.engine = engine_.get();
    orphan.label = "{H1}";
    // An element with an engine but no page keeps its label unchanged.
    orphan.TranslateLabel();
    EXPECT_EQ(orphan.label, "{H1}");
}

// ---- timers, detach, destruction ----------------------------------------------------

TEST_F(ElementTest, TimerRegistersWithThePage)
{
    Rec* b = Leaf("b");
    // Starting adds the element to the page's runningTimers once; a second start adds nothing, and
    // stopping removes it.
    b->StartTimer();
    EXPECT_EQ(b->timerRunning, 1);
    EXPECT_GE(page_->runningTimers.IndexOf(b), 0);
    b->StartTimer(); // already running: nothing more
    EXPECT_EQ(page_->runningTimers.Count(), 1);
    b->StopTimer();
    EXPECT_EQ(b->timerRunning, 0);
    EXPECT_EQ(page_->runningTimers.Count(), 0);
}

// A detached pop-up closes every pop-up of its page; an element that is no
// pop-up leaves the stack as it is.
TEST_F(ElementTest, DetachDropsEveryPageReferenceAndThePopupStack)
{
    Rec* b = Leaf("b");
    Rec* other = Leaf("other");
    Rec* parent = Leaf("parent");
    b->parent = parent;
    // The element is made every one of the page's references and the newest pop-up, and it has a
    // running timer.
    page_->paintReference = b;
    page_->pressedElement = b;
    page_->hoverElement = b;
    page_->keyDownElement = b;
    page_->focusedElement = b;
    page_->lastTextBox = b;
    page_->popups.Add(other);
    page_->popups.Add(b);
    b->StartTimer();
    // Detach clears each of those references, empties the whole pop-up stack including other,
    // stops the timer, and cuts the engine and page links while keeping the parent link.
    b->Detach();
    EXPECT_EQ(page_->paintReference, nullptr);
    EXPECT_EQ(page_->pressedElement, nullptr);
    EXPECT_EQ(page_->hoverElement, nullptr);
    EXPECT_EQ(page_->keyDownElement, nullptr);
    EXPECT_EQ(page_->focusedElement, nullptr);
    EXPECT_EQ(page_->lastTextBox, nullptr);
    EXPECT_EQ(page_->popups.Count(), 0);
    EXPECT_EQ(b->timerRunning, 0);
    EXPECT_EQ(page_->runningTimers.Count(), 0);
    EXPECT_EQ(b->engine, nullptr);
    EXPECT_EQ(b->page, nullptr);
    EXPECT_EQ(b->parent, parent);
    // Unlinked: these do nothing now.
    engine_->invalidated.clear();
    // With the engine and page cut, invalidating and posting have nowhere to go.
    b->Invalidate();
    b->PostCommand("x", 0, 0, 0);
    EXPECT_TRUE(engine_->invalidated.empty());
    TPDAUIEngineCommand c;
    EXPECT_FALSE(engine_->PopCommand(c));

    Rec* shown = Leaf("shown");
    page_->popups.Add(other);
    page_->popups.Add(shown);
    // parent is not on the stack, so its Detach leaves both pop-ups in place; shown is on the
    // stack, so its Detach closes both.
    parent->Detach();
    ASSERT_EQ(page_->popups.Count(), 2);
    EXPECT_EQ(page_->popups[0], other);
    EXPECT_EQ(page_->popups[1], shown);
    shown->Detach();
    EXPECT_EQ(page_->popups.Count(), 0);
}

TEST_F(ElementTest, DestroyedElementLeavesNoDanglingReference)
{
    auto doomed = std::make_unique<Rec>();
    page_->AddLeaf(doomed.get());
    // Destroying the element clears the references to it, leaves the pop-up stack empty and takes
    // its timer off the page, just as Detach does.
    page_->hoverElement = doomed.get();
    page_->focusedElement = doomed.get();
    page_->popups.Add(doomed.get());
    doomed->StartTimer();
    // Removed from the page's list first, so that only the element's own destructor touches the
    // page.
    page_->leaves.pop_back();
    doomed.reset();
    EXPECT_EQ(page_->hoverElement, nullptr);
    EXPECT_EQ(page_->focusedElement, nullptr);
    EXPECT_TRUE(page_->popups.IsEmpty());
    EXPECT_EQ(page_->runningTimers.Count(), 0);
}

TEST_F(ElementTest, PageDestroyedBeforeItsElementsWithRunningTimers)
{
    auto survivor = std::make_unique<Rec>();
    page_->AddLeaf(survivor.get());
    // Both the leaf and the page have timers running when the page dies.
    survivor->StartTimer();
    page_->StartTimer();
    page_.reset(); // its timer list dies here; the element must not reach it later
    // FlatPage's destructor stopped the timer and cleared the link, so survivor's destruction has
    // no page to reach.
    EXPECT_EQ(survivor->timerRunning, 0);
    EXPECT_EQ(survivor->page, nullptr);
    survivor.reset();
}

TEST_F(ElementTest, ElementOutsideTheTreeOutlivesItsPage)
{
    // A copy takes the page link without joining the page's tree; the page dies
    // first and the copy's destruction must not reach it.
    Rec* src = Leaf("src");
    auto copy = std::make_unique<Rec>();
    copy->CopyFrom(src);
    // Forced on, so the copy's destruction has a timer to deal with after its page is gone.
    copy->timerRunning = 1;
    ASSERT_EQ(copy->page, page_.get());
    // IsLive answers whether a page object still exists: true before the reset, false after it.
    EXPECT_TRUE(TPDAUIEngineElementPage::IsLive(page_.get()));
    TPDAUIEngineElementPage* gone = page_.get();
    page_.reset();
    EXPECT_FALSE(TPDAUIEngineElementPage::IsLive(gone));
    copy.reset();
}

TEST_F(ElementTest, CopyFromKeepsIdentity)
{
    // src gets a label, a command, flex, a state colour and a pressed flag; copy starts with its
    // own tag and numeric id.
    Rec* src = Leaf("src", 1, 2, 3, 4);
    src->label = "L";
    src->onCommand = "C";
    src->flex = 2;
    src->foregrounds[3] = 0x123456;
    src->pressed = 1;
    Rec copy;
    copy.tag = "mine";
    copy.numericId = 77;
    // CopyFrom takes the id, bounds, label, command, flex, colours, engine and page from src. It
    // keeps the copy's tag and numeric id, clears pressed, and leaves parent null.
    copy.CopyFrom(src);
    EXPECT_EQ(copy.id, "src");
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.label, "L");
    EXPECT_EQ(copy.onCommand, "C");
    EXPECT_EQ(copy.flex, 2);
    EXPECT_EQ(copy.foregrounds[3], 0x123456u);
    EXPECT_EQ(copy.engine, engine_.get());
    EXPECT_EQ(copy.page, page_.get());
    EXPECT_EQ(copy.tag, "mine");
    EXPECT_EQ(copy.numericId, 77);
    EXPECT_EQ(copy.pressed, 0);
    EXPECT_EQ(copy.parent, nullptr);
    copy.page = nullptr; // not one of the page's elements
}

TEST_F(ElementTest, StatePrecedence)
{
    Rec* b = Leaf("b");
    // Each flag set on top of the previous ones wins: hover over normal, focus over hover, pressed
    // over focus, and disabled over all of them.
    EXPECT_EQ(b->GetState(), TPDAUIEngineElement::StateNormal);
    b->hover = 1;
    EXPECT_EQ(b->GetState(), TPDAUIEngineElement::StateHover);
    page_->focusedElement = b;
    EXPECT_EQ(b->GetState(), TPDAUIEngineElement::StateFocus);
    b->pressed = 1;
    EXPECT_EQ(b->GetState(), TPDAUIEngineElement::StatePressed);
    b->enabled = 0;
    EXPECT_EQ(b->GetState(), TPDAUIEngineElement::StateDisabled);
}

// ---- page -------------------------------------------------------------------------

TEST_F(ElementTest, PageDefaults)
{
    // The constructor already links the engine and makes the page its own page, before any OnLoad;
    // tag, flex and fullScreen start as shown.
    FlatPage p(engine_.get());
    EXPECT_EQ(p.tag, "page");
    EXPECT_EQ(p.page, &p);
    EXPECT_EQ(p.engine, engine_.get());
    EXPECT_EQ(p.flex, 1);
    EXPECT_EQ(p.fullScreen, 1);
    EXPECT_EQ(p.loaded, 0);
    EXPECT_TRUE(p.replyCommand.name.IsEmpty());
    EXPECT_FALSE(p.IsAnimating());
    p.SetAnimating(true);
    EXPECT_TRUE(p.IsAnimating());
    EXPECT_EQ(p.RequiresOpenGL(), 0);
}

TEST_F(ElementTest, PageLayout)
{
    // The page is centred on the screen within its maximums: 480 wide with a maximum of 300 leaves
    // 180, so 90 goes on each side. Odd leftovers differ by axis: 241 - 100 = 141 puts 70 on the
    // left, while 800 - 201 = 599 puts 300 above. fullScreen is 1 only where the page takes the
    // whole screen.
    struct Case {
        int screenW, screenH, maxW, maxH;
        TRectIG expected;
        int fullScreen;
    } cases[] = {
        {480, 800, 300, 5000, TRectIG(90, 0, 390, 800), 0},
        {480, 800, 2048, 5000, TRectIG(0, 0, 480, 800), 1},
        {241, 320, 100, 5000, TRectIG(70, 0, 170, 320), 0},
        {480, 800, 5000, 201, TRectIG(0, 300, 480, 501), 0},
    };
    for (const Case& c : cases) {
        engine_->skinSettings.screenWidth = c.screenW;
        engine_->skinSettings.screenHeight = c.screenH;
        // A fresh page for each case reads the screen size set just before it.
        FlatPage p(engine_.get());
        p.maximumWidth = c.maxW;
        p.maximumHeight = c.maxH;
        // ReapplyBounds only marks the page for layout; the size is worked out on the next Paint.
        p.ReapplyBounds();
        EXPECT_EQ(p.needsLayout, 1);
        EXPECT_EQ(p.width, 0); // deferred to the next paint
        p.Paint(nullptr, 0, 0);
        EXPECT_EQ(p.GetScreenRect(), c.expected) << c.maxW << "x" << c.maxH;
        EXPECT_EQ(p.fullScreen, c.fullScreen);
        EXPECT_EQ(p.needsLayout, 0);
    }
    FlatPage closing(engine_.get());
    // A closing page skips layout and keeps width 0.
    closing.closing = 1;
    closing.Layout();
    EXPECT_EQ(closing.width, 0);
}

TEST_F(ElementTest, PageAttributes)
{
    // Only the lower-case words "rtl" and "fadein" are known, as 1 and 2; anything else gives 0
    // and reads back as "none".
    struct Case {
        const char* value;
        int transition;
        const char* readBack;
    } cases[] = {{"rtl", 1, "rtl"}, {"fadein", 2, "fadein"}, {"slide", 0, "none"}, {"RTL", 0, "none"}};
    for (const Case& c : cases) {
        page_->SetAttribute("transition", c.value);
        EXPECT_EQ(page_->transition, c.transition) << c.value;
        EXPECT_EQ(page_->GetAttribute("transition"), c.readBack) << c.value;
    }
    // Page flags follow the element rule for booleans, so "True" reads back as "false".
    page_->SetAttribute("avoidChangeFocus", "true");
    page_->SetAttribute("avoidPreviousPageBackgroundEffect", "True");
    page_->SetAttribute("focusToFirstVisibleElementOnLoad", "true");
    page_->SetAttribute("width", "33"); // element attributes still reach the base
    EXPECT_EQ(page_->GetAttribute("avoidChangeFocus"), "true");
    EXPECT_EQ(page_->GetAttribute("avoidPreviousPageBackgroundEffect"), "false");
    EXPECT_EQ(page_->GetAttribute("focusToFirstVisibleElementOnLoad"), "true");
    EXPECT_EQ(page_->width, 33);
}

TEST_F(ElementTest, EscapeBecomesCancel)
{
    unsigned char handled = 0;
    // Key 27 on key up raises "cancel" at the page itself. handled is set to 1 before OnCommand
    // runs, so a handler that clears it wins.
    page_->OnKeyUp(27, &handled, 0);
    ASSERT_EQ(page_->commands.size(), 1u);
    EXPECT_EQ(page_->commands[0].name, "cancel");
    EXPECT_EQ(page_->commands[0].target, page_.get());
    EXPECT_EQ(handled, 1); // counted handled unless OnCommand clears it
    page_->answerHandled = 0;
    handled = 1;
    page_->OnKeyUp(27, &handled, 0);
    EXPECT_EQ(handled, 0);
    handled = 0;
    // Other keys raise nothing and leave handled as it was.
    page_->OnKeyUp(13, &handled, 0);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(page_->commands.size(), 2u);
}

TEST_F(ElementTest, PageOwnCommandAndRelease)
{
    page_->onCommand = "tapAnywhere";
    unsigned char handled = 0;
    // A kind-0 release anywhere on the page raises the page's own onCommand and marks the release
    // handled.
    page_->OnMouseUp(5, 5, 0, &handled);
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(page_->commands.size(), 1u);
    EXPECT_EQ(page_->commands[0].name, "tapAnywhere");
    handled = 0;
    page_->OnMouseUp(5, 5, 1, &handled); // secondary release: the element's handling
    EXPECT_EQ(handled, 0);
    page_->answerResult = 1;
    // For the page, RaiseCommand answers with the result byte that its OnCommand leaves.
    EXPECT_TRUE(page_->RaiseCommand("ask", 0, 0, true)); // the result byte
    page_->answerResult = 0;
    EXPECT_FALSE(page_->RaiseCommand("ask", 0, 0, true));
}

TEST_F(ElementTest, CloseMarksThePage)
{
    engine_->invalidated.clear();
    // Close stores the result, marks the page as closing and asks the engine to repaint it.
    page_->Close(1);
    EXPECT_EQ(page_->result, 1);
    EXPECT_EQ(page_->closing, 1);
    EXPECT_TRUE(engine_->WasInvalidated(page_.get()));
}

TEST_F(ElementTest, NeedsReload)
{
    // A page that has just loaded needs no reload.
    TPDAUIEngineSkinSettings& s = engine_->skinSettings;
    EXPECT_FALSE(page_->NeedsReload());
    // Changes to the skin name, theme or landscape flag need a reload. A language change only does
    // so for the page on top of the engine's stack. Of the two scales, 1.5 is expected to leave
    // the page as loaded and 1.51 is expected to need a reload.
    struct Case {
        void (*change)(TPDAUIEngineSkinSettings&);
        bool onTop;
        bool expected;
        const char* what;
    } cases[] = {
        {[](TPDAUIEngineSkinSettings& x) { x.skinName = "other"; }, false, true, "skin"},
        {[](TPDAUIEngineSkinSettings& x) { x.theme1Name = "dark"; }, false, true, "theme"},
        {[](TPDAUIEngineSkinSettings& x) { x.landscape = 1; }, false, true, "landscape"},
        {[](TPDAUIEngineSkinSettings& x) { x.languageId = 5; }, false, false, "language below"},
        {[](TPDAUIEngineSkinSettings& x) { x.languageId = 5; }, true, true, "language on top"},
        {[](TPDAUIEngineSkinSettings& x) { x.uiScale = 1.5f; }, false, false, "scale 1.5"},
        {[](TPDAUIEngineSkinSettings& x) { x.uiScale = 1.51f; }, false, true, "scale 1.51"},
    };
    for (const Case& c : cases) {
        // The settings hold themes and a stylesheet and are not copied: keep what the cases change.
        const DString skin = s.skinName, theme = s.theme1Name;
        const uint8_t landscape = s.landscape;
        const int language = s.languageId;
        const float scale = s.uiScale;
        // Each case changes one setting, checks the answer and puts the setting back, so the cases
        // do not add up.
        c.change(s);
        // Adding the page to engine_->pages makes it the top page.
        if (c.onTop)
            engine_->pages.Add(page_.get());
        EXPECT_EQ(page_->NeedsReload(), c.expected) << c.what;
        page_->closing = 1;
        EXPECT_FALSE(page_->NeedsReload()) << c.what; // a closing page never does
        page_->closing = 0;
        engine_->pages.RemoveAll();
        s.skinName = skin;
        s.theme1Name = theme;
        s.landscape = landscape;
        s.languageId = language;
        s.uiScale = scale;
    }
}

TEST_F(ElementTest, ReloadRebuildsOrOnlyRefreshesLandscape)
{
    // With reload suppressed, Reload only records the current landscape flag: the request stays
    // pending, the numeric id is unchanged and no command is raised.
    page_->reloadSuppressed = 1;
    page_->reloadRequested = 1;
    engine_->skinSettings.landscape = 1;
    int id = page_->numericId;
    page_->Reload();
    EXPECT_EQ(page_->landscapeAtLoad, 1);
    EXPECT_EQ(page_->reloadRequested, 1);
    EXPECT_EQ(page_->numericId, id);
    EXPECT_TRUE(page_->commands.empty());

    page_->reloadSuppressed = 0;
    // Set before the reload, so the checks below show the label translated again and the bounds
    // kept.
    page_->label = "{H2}";
    page_->SetBounds(0, 0, 480, 800);
    page_->Reload();
    // A full reload clears the request, loads the page again with a new number, and raises "load"
    // with a null target to the page's own OnCommand.
    EXPECT_EQ(page_->reloadRequested, 0);
    EXPECT_NE(page_->numericId, id); // loaded again: a new number
    EXPECT_EQ(page_->engine, engine_.get());
    EXPECT_EQ(page_->label, "T:{H2}");
    ASSERT_EQ(page_->commands.size(), 1u);
    EXPECT_EQ(page_->commands[0].name, "load");
    EXPECT_EQ(page_->commands[0].target, nullptr);
    EXPECT_EQ(page_->width, 480);
}

TEST_F(ElementTest, IsTopPage)
{
    // A page that is not in the engine's list is not on top.
    EXPECT_FALSE(page_->IsTopPage());
    FlatPage other(engine_.get());
    engine_->pages.Add(&other);
    // The last page added is the top one.
    engine_->pages.Add(page_.get());
    EXPECT_TRUE(page_->IsTopPage());
    EXPECT_FALSE(other.IsTopPage());
    Rec* host = Leaf("host");
    FlatPage nested(engine_.get());
    nested.parent = host;
    // A page shown inside an element counts as top.
    EXPECT_TRUE(nested.IsTopPage());
    // other is a local, so the list is emptied before it goes away.
    engine_->pages.RemoveAll();
}

// ---- focus and pop-ups ----------------------------------------------------------------

TEST_F(ElementTest, SetFocusNotifiesOldAndNew)
{
    Rec* a = Leaf("a");
    Rec* b = Leaf("b");
    // Moving the focus from a to b calls kill on a after its earlier set, and set on b.
    page_->SetFocus(a, false);
    page_->SetFocus(b, false);
    EXPECT_EQ(page_->focusedElement, b);
    std::vector<std::string> setKill = {"set", "kill"};
    EXPECT_EQ(a->focusLog, setKill);
    EXPECT_EQ(b->focusLog, std::vector<std::string>{"set"});
    page_->SetFocus(nullptr, false);
    EXPECT_EQ(page_->focusedElement, nullptr);

    Rec stranger; // not in the page's tree: no focus
    stranger.numericId = 4242;
    // The page looks the element up by numeric id in its tree; 4242 is found nowhere, so the focus
    // stays empty.
    page_->SetFocus(&stranger, false);
    EXPECT_EQ(page_->focusedElement, nullptr);
}

TEST_F(ElementTest, AvoidChangeFocusAndClosingBlockSetFocus)
{
    Rec* a = Leaf("a");
    // avoidChangeFocus blocks an unforced SetFocus; a true second argument forces it through.
    page_->avoidChangeFocus = 1;
    page_->SetFocus(a, false);
    EXPECT_EQ(page_->focusedElement, nullptr);
    page_->SetFocus(a, true);
    EXPECT_EQ(page_->focusedElement, a);
    // A closing page ignores even a forced change.
    page_->closing = 1;
    page_->SetFocus(nullptr, true);
    EXPECT_EQ(page_->focusedElement, a);
    page_->closing = 0;
}

TEST_F(ElementTest, FocusNextWrapsAndFocusPreviousFromNothing)
{
    Rec* a = Leaf("a");
    Rec* b = Leaf("b");
    Rec* c = Leaf("c");
    for (Rec* r : {a, b, c})
        r->isFocusable = 1;
    // With no focus, FocusNext takes the first focusable leaf. From the last leaf it wraps to the
    // first, and FocusPrevious from the first wraps to the last.
    page_->FocusNext();
    EXPECT_EQ(page_->focusedElement, a);
    page_->SetFocus(c, false);
    page_->FocusNext();
    EXPECT_EQ(page_->focusedElement, a); // wraps
    page_->FocusPrevious();
    EXPECT_EQ(page_->focusedElement, c);

    for (void (TPDAUIEngineElementPage::*move)() :
         {&TPDAUIEngineElementPage::FocusPrevious, &TPDAUIEngineElementPage::FocusUp,
          &TPDAUIEngineElementPage::FocusDown}) {
        // From no focus, each of these three moves takes the last focusable leaf.
        page_->SetFocus(nullptr, false);
        (page_.get()->*move)();
        EXPECT_EQ(page_->focusedElement, c); // no focus: the last one
    }
    // Hidden leaves are left out of the active list, so the next leaf after a is c.
    b->visible = 0; // left out of the focus list
    page_->SetFocus(a, false);
    page_->FocusNext();
    EXPECT_EQ(page_->focusedElement, c);
}

TEST_F(ElementTest, SingleFocusableElement)
{
    Rec* other = Leaf("other");
    Rec* only = Leaf("only");
    only->isFocusable = 1;
    // Last entry of the list: every entry is examined, it is reached last and set again.
    page_->SetFocus(only, false);
    only->focusLog.clear();
    // only is the last leaf, so the search from it runs through other and reaches only again,
    // which is killed and then set once more.
    page_->FocusNext();
    std::vector<std::string> again = {"kill", "set"};
    EXPECT_EQ(only->focusLog, again);

    // Not the last entry: the search stops on coming back to it; nothing is called.
    page_->leaves = {only, other};
    only->focusLog.clear();
    // other is not focusable, so the search wraps back to only and ends there.
    page_->FocusNext();
    EXPECT_TRUE(only->focusLog.empty());
    EXPECT_EQ(page_->focusedElement, only);

    // Alone at index 0: only FocusNext gives it the focus.
    page_->leaves = {only};
    // other stays alive in leaves_ but is no longer in the page's list; Detach cuts its page link
    // to match.
    other->Detach(); // taken out of the tree, as a container does
    page_->SetFocus(nullptr, false);
    // From no focus, FocusPrevious and FocusDown leave only unfocused here, while FocusNext below
    // gives it the focus.
    page_->FocusPrevious();
    page_->FocusDown();
    EXPECT_EQ(page_->focusedElement, nullptr);
    page_->FocusNext();
    EXPECT_EQ(page_->focusedElement, only);
}

TEST_F(ElementTest, KeysMoveTheFocus)
{
    Rec* a = Leaf("a");
    Rec* b = Leaf("b");
    a->isFocusable = b->isFocusable = 1;
    page_->SetFocus(a, false);
    unsigned char handled = 0, consumed = 0;
    // Key 39 moves the focus forward from a to b and marks the key both handled and consumed.
    page_->OnKeyDown(39, &handled, &consumed);
    EXPECT_EQ(page_->focusedElement, b);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(consumed, 1);

    page_->avoidChangeFocus = 1;
    handled = consumed = 0;
    page_->OnKeyDown(37, &handled, &consumed); // arrows held back
    EXPECT_EQ(page_->focusedElement, b);
    EXPECT_EQ(handled, 0);
    page_->OnKeyDown(9, &handled, &consumed);  // Tab is not (a forced move)
    EXPECT_EQ(handled, 1);
    // The engine's shift flag is set only around this Tab and cleared again, together with
    // avoidChangeFocus, before the test ends.
    engine_->keysManager.shift = 1;
    page_->OnKeyDown(9, &handled, &consumed);
    engine_->keysManager.shift = 0;
    page_->avoidChangeFocus = 0;
}

TEST_F(ElementTest, PopupsSaveAndRestoreTheFocus)
{
    Rec* button = Leaf("button");
    Rec* list = Leaf("list");
    Rec* menu = Leaf("menu");
    button->isFocusable = list->isFocusable = menu->isFocusable = 1;
    page_->SetFocus(button, false);
    page_->PushPopup(list);
    // PushPopup stores the focused element's numeric id in the pop-up and gives the pop-up the
    // focus.
    EXPECT_EQ(list->savedFocusId, button->numericId);
    EXPECT_EQ(page_->focusedElement, list);
    EXPECT_TRUE(list->IsPopup());
    page_->PushPopup(menu);
    EXPECT_EQ(page_->focusedElement, menu);
    // CloseAllPopups closes menu first, which gives the focus back to list, then closes list,
    // which gives it back to button.
    page_->CloseAllPopups(); // newest first: the focus ends where it began
    EXPECT_TRUE(page_->popups.IsEmpty());
    EXPECT_EQ(page_->focusedElement, button);

    page_->ClosePopup(list); // not on the stack: the focus is dropped without notice
    EXPECT_EQ(page_->focusedElement, nullptr);
    page_->PushPopup(nullptr); // reported, nothing else
    EXPECT_TRUE(page_->popups.IsEmpty());
}

} // namespace
