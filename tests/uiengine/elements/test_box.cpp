// The box container: children from XML through the element factory, owning
// children, searching, hit testing, painting order, scrolling with a scroll
// bar, keys, input bubbling through nested boxes, and the page as a box.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// Shared record of paint calls: (id, origin x, origin y).
struct PaintCall {
    // Holds its own copy of the id, so the record survives after the probe that made it is
    // deleted.
    std::string id;
    int x, y;
};

// A leaf that records where it is painted.
class PaintProbe : public TPDAUIEngineElement {
public:
    // The id is set from the name, so the probes can be told apart in the paint log.
    PaintProbe(const char* name, std::vector<PaintCall>* log) : log_(log) { id = name; }
    // Records the origin it is given and draws nothing, so tests can check both the paint order
    // and the offsets a box passes to its children.
    void Paint(IDC*, int x, int y) override { log_->push_back({id.c_str(), x, y}); }

private:
    // Not owned: the vector belongs to the test and must outlive every probe that writes to it.
    std::vector<PaintCall>* log_;
};

// A box that records the pointer presses that reach it, then passes them on.
class PressProbe : public TPDAUIEngineElementBox {
public:
    // Records the point in this box's own coordinates and then calls the base handler, so the
    // press keeps bubbling to the parent as usual.
    void OnMouseDown(int x, int y, int kind, int a, int b) override
    {
        presses.push_back({x, y});
        TPDAUIEngineElementBox::OnMouseDown(x, y, kind, a, b);
    }
    std::vector<std::pair<int, int>> presses;
};

// The scroll bar a VerticalScroll box owns, reduced to what the box drives.
class FakeScrollBar : public TPDAUIEngineScrollBarBase {
public:
    // The 16 set here is the bar width the scroll tests expect: for example the bar's left edge 84
    // comes from 100 - 16.
    FakeScrollBar() { minimumWidth = 16; }
    void Paint(IDC*, int x, int y) override { paints.push_back({x, y}); }
    // A hidden bar never contains a point, so hit testing falls through to the children when the
    // content fits.
    bool ContainsPoint(int x, int y) override
    {
        return visible && x >= 0 && x < width && y >= 0 && y < height;
    }
    // Counts calls, so a test can check that a paint of the box drives the bar's kinetic scrolling
    // once.
    void UpdateKineticScroll() override { ++updates; }
    // Keeps only the delta, which is enough to check that wheel events from the box and from its
    // children reach the bar.
    void OnMouseWheel(int x, int y, int delta) override { wheels.push_back(delta); }
    std::vector<std::pair<int, int>> paints;
    std::vector<int> wheels;
    int updates = 0;
};

// A page that records the commands and presses that reach it.
class RecordingPage : public TPDAUIEngineElementPage {
public:
    explicit RecordingPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    // Records the command name and both values and does not call the base, so a bubbling command
    // stops here and the test can read the point it carried.
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        commands.push_back(c.name.c_str());
        points.push_back({c.value1, c.value2});
    }
    // Records the press and does not pass it on; it is the last stop of the bubbling chain.
    void OnMouseDown(int x, int y, int kind, int a, int b) override { presses.push_back({x, y}); }
    std::vector<std::string> commands;
    std::vector<std::pair<int, int>> points;
    std::vector<std::pair<int, int>> presses;
};

// Parses xml and loads it into page as the page's own node.
void LoadPageXml(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, const std::string& xml)
{
    // Parse takes a mutable char pointer, so the xml is copied into a local string first. The
    // ASSERT returns early from this void helper when parsing fails, and the page is then left
    // unloaded.
    TPDAUIEngineXml root;
    std::string buffer = xml;
    ASSERT_TRUE(root.Parse(&buffer[0])) << xml;
    // The parsed root node becomes the page's own node, so attributes on the page tag apply to the
    // page itself.
    page->OnLoad(engine, nullptr, nullptr, &root, nullptr);
}

// Adds a box built from xml to parent.
TPDAUIEngineElementBox* AddXml(TPDAUIEngineElementBox* parent, const std::string& xml)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    TPDAUIEngineXml root;
    std::string buffer = xml;
    EXPECT_TRUE(root.Parse(&buffer[0])) << xml;
    // The box is created and added even when parsing failed; the parent takes ownership through
    // AddChild.
    auto* box = new TPDAUIEngineElementBox();
    // The root node from the parse is what the new box loads its attributes and children from.
    parent->AddChild(box, &root, nullptr);
    return box;
}

TPDAUIEngineElementBox* BoxAt(TPDAUIEngineElementBox* box, int index)
{
    // Gives null when the child is not a box, which the callers guard with ASSERT_TRUE.
    return dynamic_cast<TPDAUIEngineElementBox*>(box->children[index]);
}

std::vector<std::string> Ids(const VectorP<TPDAUIEngineElement>& list)
{
    std::vector<std::string> out;
    // Collects the ids in list order, so tests can compare the orders as whole vectors.
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]->id.c_str());
    return out;
}

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the page is created, so TearDown can check that every element the test made
        // has been freed again.
        baseline_ = TPDAUIEngineElement::GetLiveCount();
        page_ = std::make_unique<RecordingPage>(&engine_);
    }
    void TearDown() override
    {
        // The page, and with it its whole tree, is deleted before the count is compared. engine_
        // is declared before page_, so it also outlives the page when the fixture is destroyed.
        page_.reset();
        EXPECT_EQ(baseline_, TPDAUIEngineElement::GetLiveCount());
    }

    // An 800 x 480 engine: the percent margins and the page layout below are worked out against
    // this size.
    TestEngine engine_{800, 480};
    std::unique_ptr<RecordingPage> page_;
    int baseline_ = 0;
};

// ---- loading ----

TEST_F(BoxTest, ChildrenComeFromXmlByTagWithIdsAndNumbers)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page><box id="a" layout="Horizontal"><box/></box><unknown/><autohidebox/><box/></page>)");
    // The expected numbers rise in XML order through the page, box a, its inner box, the auto-hide
    // box and the last box. Elements without an id get their tag followed by a number, as in box4,
    // autohidebox6 and box8.
    EXPECT_EQ(1001, page_->numericId);
    // Three children, because the unknown tag makes no element and adds nothing.
    ASSERT_EQ(3, page_->children.Count());
    TPDAUIEngineElementBox* a = BoxAt(page_.get(), 0);
    ASSERT_TRUE(a);
    EXPECT_STREQ("a", a->id.c_str());
    EXPECT_EQ(1003, a->numericId);
    EXPECT_EQ(TPDAUIEngineElementBox::LayoutHorizontal, a->layout);
    ASSERT_EQ(1, a->children.Count());
    EXPECT_STREQ("box4", a->children[0]->id.c_str());
    EXPECT_EQ(1005, a->children[0]->numericId);
    EXPECT_STREQ("autohidebox", page_->children[1]->tag.c_str());
    EXPECT_STREQ("autohidebox6", page_->children[1]->id.c_str());
    EXPECT_STREQ("box8", page_->children[2]->id.c_str());
    EXPECT_EQ(1009, page_->children[2]->numericId);
    // Links: engine, page and parent.
    TPDAUIEngineElement* inner = a->children[0];
    EXPECT_EQ(&engine_, inner->engine);
    EXPECT_EQ(page_.get(), inner->page);
    EXPECT_EQ(a, inner->parent);
    EXPECT_EQ(page_.get(), a->parent);
}

struct FactoryLog {
    std::vector<std::string> tags;
};

// Logs every tag it is asked for. It returns null for the unknown type so the test can check that
// a null result adds no child.
TPDAUIEngineElement* MakeUserControl(void* data, const char* tag)
{
    static_cast<FactoryLog*>(data)->tags.push_back(tag);
    // Compares with CDString's equality, which sees the full tag, prefix included.
    return CDString(tag) == "usercontrol/usercontrolUnknown" ? nullptr : new TPDAUIEngineElementBox();
}

TEST_F(BoxTest, UserControlNodesGoToTheApplicationFactory)
{
    FactoryLog log;
    engine_.callbacks.userData = &log;
    engine_.callbacks.userControlFactory = &MakeUserControl;
    LoadPageXml(&engine_, page_.get(),
                R"(<page><usercontrol type="usercontrolCompass" id="compass"/>)"
                R"(<usercontrol type="usercontrolUnknown"/><usercontrolSpeed/><label/></page>)");
    // Usercontrol nodes reach the factory as "usercontrol/" followed by their type attribute, and
    // a tag that merely starts with usercontrol reaches it as written. The label tag is never
    // offered to the callback.
    EXPECT_EQ((std::vector<std::string>{"usercontrol/usercontrolCompass", "usercontrol/usercontrolUnknown",
                                        "usercontrolSpeed"}),
              log.tags);
    // Two children: the compass and the usercontrolSpeed box. The unknown type's null result adds
    // nothing, and the label adds no child either.
    ASSERT_EQ(2, page_->children.Count());
    EXPECT_STREQ("compass", page_->children[0]->id.c_str());

    // Without the callback such nodes make nothing.
    EXPECT_EQ(nullptr, TPDAUIEngineElementFactory::CreateElementByTag(nullptr, "usercontrol/x"));
    // Tag lookup is case-sensitive: "Box" makes nothing, and neither does "page".
    EXPECT_EQ(nullptr, TPDAUIEngineElementFactory::CreateElementByTag(&engine_, "Box"));
    EXPECT_EQ(nullptr, TPDAUIEngineElementFactory::CreateElementByTag(&engine_, "page"));
}

TEST_F(BoxTest, VerticalInvertedReversesTheXmlOrder)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page layout="VerticalInverted"><box id="a"/><box id="b"/><box id="c"/></page>)");
    // The last constructor argument is false, which in these tests gives a list that holds the
    // elements without deleting them; the tree still owns them.
    VectorP<TPDAUIEngineElement> list(10, 10, false);
    page_->CollectDescendants(list, false);
    // With VerticalInverted the child vector holds the XML order reversed, so a pre-order walk
    // reads c, b, a.
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), Ids(list));
}

// ---- ownership ----

TEST_F(BoxTest, RemovingOrDetachingAChildDeletesItsSubtree)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page><box id="a"><box id="a1" isFocusable="true"/><box id="a2"/></box><box id="b"/></page>)");
    // A box that is in nobody's tree. It lives on the stack and is counted in loaded, so it must
    // not change the count when it is passed to RemoveChild.
    TPDAUIEngineElementBox stranger;
    const int loaded = TPDAUIEngineElement::GetLiveCount();
    TPDAUIEngineElementBox* a = BoxAt(page_.get(), 0);
    // Focus is put inside the subtree to be removed, so the test can check that removing it clears
    // the page's focused element.
    page_->SetFocus(a->children[0], false);
    ASSERT_EQ(a->children[0], page_->focusedElement);

    // An element that is not a child is ignored, null included.
    page_->RemoveChild(&stranger);
    page_->RemoveChild(nullptr);
    // RemoveChild looks only at direct children, so a grandchild stays in place and nothing is
    // deleted.
    page_->RemoveChild(a->children[0]);  // a grandchild
    EXPECT_EQ(loaded, TPDAUIEngineElement::GetLiveCount());

    page_->RemoveChild(a);
    // Three elements go: a and its two children a1 and a2.
    EXPECT_EQ(loaded - 3, TPDAUIEngineElement::GetLiveCount());
    EXPECT_EQ(nullptr, page_->focusedElement);
    ASSERT_EQ(1, page_->children.Count());
    EXPECT_STREQ("b", page_->children[0]->id.c_str());

    // Detaching a box destroys its subtree but keeps the box.
    TPDAUIEngineElementBox* b = BoxAt(page_.get(), 0);
    // Adds three elements: the outer box from AddXml and its two inner boxes.
    AddXml(b, R"(<box><box/><box/></box>)");
    EXPECT_EQ(loaded - 3 + 3, TPDAUIEngineElement::GetLiveCount());
    // Detach deletes b's children and clears b's page link, but b itself stays in the page's child
    // vector.
    b->Detach();
    EXPECT_EQ(0, b->children.Count());
    EXPECT_EQ(nullptr, b->page);
    EXPECT_EQ(loaded - 3, TPDAUIEngineElement::GetLiveCount());

    page_->RemoveAllChildren();
    EXPECT_EQ(0, page_->children.Count());
    // Only b was left, so the count drops by one more: loaded - 3 - 1.
    EXPECT_EQ(loaded - 4, TPDAUIEngineElement::GetLiveCount());
}

std::vector<int> g_misuses;
void RecordMisuse(int code) { g_misuses.push_back(code); }

TEST_F(BoxTest, AddAndInsertChildren)
{
    g_misuses.clear();
    TErrorVectoresHandler previous = Set_Error_Vectores_Handler(&RecordMisuse);
    page_->OnLoad(&engine_, nullptr, nullptr, nullptr, nullptr);
    auto* a = new TPDAUIEngineElementBox();
    auto* b = new TPDAUIEngineElementBox();
    auto* c = new TPDAUIEngineElementBox();
    auto* d = new TPDAUIEngineElementBox();
    a->id = "a";
    b->id = "b";
    c->id = "c";
    d->id = "d";
    page_->AddChild(a, nullptr, nullptr);
    page_->AddChild(a, nullptr, nullptr);  // already a child: ignored
    page_->InsertChild(b, 0, nullptr, nullptr);
    // A negative index appends without a report; only the index past the end and the null child
    // show up in g_misuses.
    page_->InsertChild(c, -1, nullptr, nullptr);
    page_->InsertChild(d, 99, nullptr, nullptr);  // past the end (reported): appended
    page_->AddChild(nullptr, nullptr, nullptr);   // reported, nothing added
    Set_Error_Vectores_Handler(previous);
    // Two reports only: the duplicate AddChild and the -1 index raise none.
    EXPECT_EQ((std::vector<int>{ErrVectorIndexOutOfRange, ErrVectorNullArgument}), g_misuses);
    VectorP<TPDAUIEngineElement> list(10, 10, false);
    page_->CollectDescendants(list, false);
    // b was inserted at 0 ahead of a, then c and d were appended, giving b, a, c, d.
    EXPECT_EQ((std::vector<std::string>{"b", "a", "c", "d"}), Ids(list));
    EXPECT_EQ(page_.get(), b->parent);
    EXPECT_EQ(page_.get(), b->page);
    // Adding through a loaded page loads the child, which gives it a numeric id and the parent and
    // page links.
    EXPECT_NE(0, b->numericId);

    // Siblings are neighbours in the child vector.
    EXPECT_EQ(a, b->NextSibling());
    EXPECT_EQ(nullptr, d->NextSibling());
    EXPECT_EQ(c, d->PreviousSibling());
    EXPECT_EQ(nullptr, b->PreviousSibling());
    // The page has no parent, so it has no siblings.
    EXPECT_EQ(nullptr, page_->NextSibling());

    // A box without its engine adds without loading, and inserts unloaded.
    TPDAUIEngineElementBox loose;
    auto* e = new TPDAUIEngineElementBox();
    loose.InsertChild(e, 0, nullptr, nullptr);
    EXPECT_EQ(0, e->numericId);
    EXPECT_EQ(nullptr, e->parent);
    EXPECT_EQ(0, loose.IndexOfChild(e));
}

TEST_F(BoxTest, VisibleCountsAndIndexes)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page><box id="a"/><box id="b" visible="false"/><box id="c"/></page>)");
    // The hidden b is left out of the visible count, so c, at raw index 2, has visible index 1.
    EXPECT_EQ(2, page_->CountVisibleChildren());
    EXPECT_EQ(2, page_->IndexOfChild(page_->children[2]));
    EXPECT_EQ(1, page_->VisibleIndexOfChild(page_->children[2]));
    EXPECT_EQ(-1, page_->VisibleIndexOfChild(page_->children[1]));
    EXPECT_EQ(-1, page_->IndexOfChild(page_.get()));
}

// ---- search ----

TEST_F(BoxTest, FindElementSearchesTheTreeAndReportsMissingOnes)
{
    // The application name becomes the caption of the missing-element message checked below.
    engine_.skinSettings.applicationName = "Orbeta";
    LoadPageXml(&engine_, page_.get(),
                R"(<page id="root"><box id="a" class="row"><box id="deep" class="cell"/></box><box id="b" class="cell"/></page>)");
    // The search starts with the box itself, so the page finds its own id.
    EXPECT_EQ(page_.get(), page_->FindElement("root", true));
    TPDAUIEngineElement* deep = page_->FindElement("deep", true);
    ASSERT_TRUE(deep);
    EXPECT_STREQ("deep", deep->id.c_str());
    EXPECT_EQ(page_->children[1], page_->FindElement("b", false));
    EXPECT_TRUE(engine_.messageBoxes.empty());

    // With false as the second argument a missing id only returns null: no message box and no
    // terminate call.
    EXPECT_EQ(nullptr, page_->FindElement("nope", false));
    EXPECT_TRUE(engine_.messageBoxes.empty());
    EXPECT_EQ(0, engine_.terminateCalls);

    // With true a missing id shows one message box naming the id, with the application name as
    // caption, and calls terminate once; the search still returns null.
    EXPECT_EQ(nullptr, page_->FindElement("nope", true));
    ASSERT_EQ(1u, engine_.messageBoxes.size());
    EXPECT_EQ("Element 'nope' not found in xml.", engine_.messageBoxes[0].text);
    EXPECT_EQ("Orbeta", engine_.messageBoxes[0].caption);
    EXPECT_EQ(1, engine_.terminateCalls);

    // Numeric id search also covers the page itself. An id that no element has, such as 424242,
    // gives null.
    EXPECT_EQ(deep, page_->FindByNumericId(deep->numericId));
    EXPECT_EQ(page_.get(), page_->FindByNumericId(page_->numericId));
    EXPECT_EQ(nullptr, page_->FindByNumericId(424242));
    // Class search returns the first match in pre-order, so deep, inside a, is found before the
    // later box b. The match is case-sensitive, so "Cell" finds nothing.
    EXPECT_EQ(deep, page_->FindByClassName("cell"));
    EXPECT_EQ(page_->children[0], page_->FindByClassName("row"));
    EXPECT_EQ(nullptr, page_->FindByClassName("Cell"));
}

TEST_F(BoxTest, CollectDescendantsIsPreOrderAndSkipsInactiveSubtrees)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page><box id="a"><box id="a1"/><box id="a2" enabled="false"><box id="a2x"/></box></box>)"
                R"(<box id="b" visible="false"><box id="b1"/></box><box id="c"/></page>)");
    VectorP<TPDAUIEngineElement> all(10, 10, false);
    page_->CollectDescendants(all, false);
    // Without the filter every element appears in pre-order, even those under the disabled a2 and
    // the hidden b.
    EXPECT_EQ((std::vector<std::string>{"a", "a1", "a2", "a2x", "b", "b1", "c"}), Ids(all));
    VectorP<TPDAUIEngineElement> active(10, 10, false);
    page_->CollectDescendants(active, true);
    // With the filter the disabled a2 and the hidden b are dropped together with their subtrees,
    // leaving a, a1 and c.
    EXPECT_EQ((std::vector<std::string>{"a", "a1", "c"}), Ids(active));
}

TEST_F(BoxTest, CardChildrenAreShownOnlyAtTheCardIndex)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page><box layout="CardHorizontal" layoutCardIndex="1" visible="false"><box/><box/><box visible="false"/></box>)"
                R"(<box visible="false"><box/></box></page>)");
    TPDAUIEngineElementBox* cards = BoxAt(page_.get(), 0);
    // In a card layout only the child at layoutCardIndex is effectively visible. Here that is
    // index 1; child 0 is hidden by the index, and child 2 by the index and by its own flag.
    EXPECT_FALSE(cards->children[0]->IsEffectivelyVisible());
    // The card box's own visibility is not asked.
    EXPECT_TRUE(cards->children[1]->IsEffectivelyVisible());
    EXPECT_FALSE(cards->children[2]->IsEffectivelyVisible());
    // Changing the card direction and the index at run time moves the shown child to index 0
    // without a reload.
    cards->layout = TPDAUIEngineElementBox::LayoutCardVertical;
    cards->layoutCardIndex = 0;
    EXPECT_TRUE(cards->children[0]->IsEffectivelyVisible());
    EXPECT_FALSE(cards->children[1]->IsEffectivelyVisible());
    // Elsewhere the parents decide.
    EXPECT_FALSE(BoxAt(page_.get(), 1)->children[0]->IsEffectivelyVisible());
}

// ---- attributes ----

TEST_F(BoxTest, ContainerAttributes)
{
    const char* words[] = {"Vertical", "VerticalInverted", "Horizontal", "HorizontalInverted",
                           "HorizontalAutoLeftToRight", "Flow", "Absolute", "Stack", "StackInverted",
                           "VerticalScroll", "Table", "CardVertical", "CardHorizontal", "Auto",
                           "HorizontalSpaced", "VerticalSpaced", "HorizontalInvertedSpaced"};
    TPDAUIEngineElementBox box;
    // Each layout word maps to its position in words, 0 to 16, and reads back as the same word.
    for (int i = 0; i < 17; ++i) {
        box.SetAttribute("layout", words[i]);
        EXPECT_EQ(i, box.layout);
        EXPECT_STREQ(words[i], box.GetAttribute("layout").c_str());
    }
    box.SetAttribute("layout", "vertical");  // case counts: no change
    // Still 16, the last word set: "vertical" is not matched because case counts.
    EXPECT_EQ(16, box.layout);
    box.layout = 40;
    // A layout value with no word reads back as an empty string.
    EXPECT_STREQ("", box.GetAttribute("layout").c_str());

    box.SetAttribute("overflowY", "FlexFirstChild");
    box.SetAttribute("underflowY", "FlexLastChild");
    EXPECT_EQ(2, box.overflowY);
    EXPECT_EQ(1, box.underflowY);
    box.SetAttribute("overflowY", "Flex");
    EXPECT_EQ(2, box.overflowY);

    box.SetAttribute("layoutColumns", "3");
    box.SetAttribute("layoutRows", "5x");
    box.SetAttribute("layoutCardIndex", "2");
    box.SetAttribute("layoutTableSkipCells", "7");
    box.SetAttribute("layoutTableOnCellOverflowYResizeCell", "true");
    box.SetAttribute("drawInInvertOrder", "True");
    EXPECT_STREQ("3", box.GetAttribute("layoutColumns").c_str());
    // "5x" is read as its leading digits, 5.
    EXPECT_STREQ("5", box.GetAttribute("layoutRows").c_str());
    EXPECT_STREQ("2", box.GetAttribute("layoutCardIndex").c_str());
    EXPECT_STREQ("7", box.GetAttribute("layoutTableSkipCells").c_str());
    EXPECT_STREQ("true", box.GetAttribute("layoutTableOnCellOverflowYResizeCell").c_str());
    // Only the lower-case "true" sets a flag; "True" leaves drawInInvertOrder false.
    EXPECT_STREQ("false", box.GetAttribute("drawInInvertOrder").c_str());

    box.SetAttribute("boxScale", "1.25");
    EXPECT_FLOAT_EQ(1.25f, box.boxScale);
    box.SetAttribute("boxScale", "nothing");
    // A value that is not a number gives a scale of 0.
    EXPECT_EQ(0.0f, box.boxScale);

    // Other names reach the element; a new box stretches its children.
    box.SetAttribute("flex", "2");
    EXPECT_EQ(2, box.flex);
    TPDAUIEngineElementBox fresh;
    // A new box packs and aligns its children with AlignStretch and has the tag "box".
    EXPECT_EQ(TPDAUIEngineElement::AlignStretch, fresh.pack);
    EXPECT_EQ(TPDAUIEngineElement::AlignStretch, fresh.align);
    EXPECT_STREQ("box", fresh.tag.c_str());
}

TEST(ElementStyleAttributes, PaddingsMarginsBordersAndBackgrounds)
{
    TestEngine engine(800, 480);
    // With a UI scale of 1.5, pixel values are scaled as they are set: padding 4 becomes 6, and
    // paddingInner 10 becomes 15.
    engine.skinSettings.uiScale = 1.5f;
    TPDAUIEngineElementBox e;
    e.SetAttribute("padding", "4");
    EXPECT_EQ(6, e.padding.left);
    EXPECT_EQ(6, e.padding.inner);
    e.SetAttribute("paddingInner", "10");
    EXPECT_EQ(15, e.padding.inner);
    // The padding shorthand reads back "0", while paddingInner reads back the unscaled "10".
    EXPECT_STREQ("0", e.GetAttribute("padding").c_str());
    EXPECT_STREQ("10", e.GetAttribute("paddingInner").c_str());

    // "10%" sets all four flags; "7" afterwards is scaled and keeps the flag.
    e.SetAttribute("margin", "10%");
    EXPECT_EQ(10, e.margins.left);
    EXPECT_TRUE(e.margins.leftPercent && e.margins.topPercent && e.margins.rightPercent &&
                e.margins.bottomPercent);
    EXPECT_STREQ("10%", e.GetAttribute("margin").c_str());
    // A percent margin is measured against the 800-wide engine: 10% of 800 is 80.
    EXPECT_EQ(80, e.margins.GetLeft());
    e.SetAttribute("marginTop", "7");
    // 7 * 1.5 = 10.5 is stored as 10.
    EXPECT_EQ(10, e.margins.top);
    EXPECT_TRUE(e.margins.topPercent);
    e.SetAttribute("marginBottom", "3%");
    EXPECT_EQ(3, e.margins.bottom);
    EXPECT_STREQ("3%", e.GetAttribute("marginBottom").c_str());

    e.SetAttribute("borderFocus", "Solid 1 #FF0000");
    // The plain border sets all five states to 2 * 1.5 = 3, which overwrites the focus border set
    // on the line before.
    e.SetAttribute("border", "Solid 2 #00FF00");
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(3, e.borders[s].width);
    e.SetAttribute("borderHover", "Solid 4 #0000FF");
    // A state-specific border changes only its own state: hover becomes 4 * 1.5 = 6, and normal
    // keeps 3.
    EXPECT_EQ(6, e.borders[TPDAUIEngineElement::StateHover].width);
    EXPECT_EQ(3, e.borders[TPDAUIEngineElement::StateNormal].width);
    // The border shorthand reads back as an empty string.
    EXPECT_STREQ("", e.GetAttribute("border").c_str());

    e.SetAttribute("background", "#112233");
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(TPDAUIEngineStyleBackground::KindColor, e.backgrounds[s].kind);
    e.SetAttribute("backgroundPressed", "None");
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindNone, e.backgrounds[TPDAUIEngineElement::StatePressed].kind);
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindColor, e.backgrounds[TPDAUIEngineElement::StateNormal].kind);

    // The frame counts in the minimum sizes: paddings and twice the border.
    TPDAUIEngineElement* leaf = TPDAUIEngineElementFactory::CreateElementByTag(&engine, "box");
    leaf->SetAttribute("paddingTop", "2");
    leaf->SetAttribute("border", "Solid 2 #000000");
    leaf->SetAttribute("minimumWidth", "1");
    // The base-class methods are called directly. Height is the scaled paddingTop 2 * 1.5 = 3 plus
    // the scaled border 3 on both edges, 3 + 6 = 9; width has no horizontal padding, leaving the
    // two border edges, 6.
    EXPECT_EQ(3 + 6, leaf->TPDAUIEngineElement::GetMinimumHeight(0));
    EXPECT_EQ(6, leaf->TPDAUIEngineElement::GetMinimumWidth(0));
    // Created by the factory and not added to any tree, so the test deletes it itself.
    delete leaf;
}

TEST(ElementStyleAttributes, AvoidRescaleUndoesTheScaleAtLoad)
{
    TestEngine engine(800, 480);
    // With a scale of 2 the avoid flags keep the written values when the page is loaded.
    engine.skinSettings.uiScale = 2.0f;
    TPDAUIEngineElementPage page(&engine);
    std::string xml = R"(<page><box padding="4" avoidPaddingRescale="true" margin="5" marginLeft="20%" avoidMarginRescale="true"/></page>)";
    LoadPageXml(&engine, &page, xml);
    TPDAUIEngineElement* box = page.children[0];
    // The protected padding sides stay at 4. paddingInner, which the shorthand also sets, is still
    // doubled to 8.
    EXPECT_EQ(4, box->padding.left);
    EXPECT_EQ(4, box->padding.bottom);
    EXPECT_EQ(8, box->padding.inner);
    // Pixel margins stay at 5, and the percent margin at 20.
    EXPECT_EQ(5, box->margins.top);
    EXPECT_EQ(20, box->margins.left);
}

// ---- hit testing ----

TEST_F(BoxTest, HitTestingByLayout)
{
    LoadPageXml(&engine_, page_.get(), R"(<page layout="Absolute">)"
                                       R"(<box id="plain" left="10" top="10" width="100" height="100"><box id="row" background="#FF0000" minimumHeight="20"/></box>)"
                                       R"(<box id="filled" left="200" top="10" width="100" height="100" background="#00FF00"/>)"
                                       R"(<box id="catch" left="400" top="10" width="100" height="100" catchMouseEventsAlways="true"/>)"
                                       R"(<box id="stack" layout="Stack" background="#0000FF" left="10" top="200" width="100" height="100"><box id="under" background="#FF0000"/><box id="over" background="#FF0000"/></box>)"
                                       R"(<box id="stackInv" layout="StackInverted" left="200" top="200" width="100" height="100"><box id="top" background="#FF0000"/><box id="bottom" background="#FF0000"/></box>)"
                                       R"(<box id="empty" layout="Stack" background="#0000FF" left="400" top="200" width="100" height="100"/>)"
                                       R"(</page>)");
    // The cases below depend on the child positions that Layout computes, so it runs before any
    // hit test.
    page_->Layout();
    struct Case {
        int x, y;
        const char* expected;  // id, or "" for none
    };
    const std::vector<Case> cases = {
        {15, 15, "row"},        // a child with a background
        {15, 60, ""},           // the empty area of a box without background
        {250, 60, "filled"},    // a box with a background answers itself
        {450, 60, "catch"},     // catchMouseEventsAlways
        {50, 250, "over"},      // Stack: the last child is on top
        {250, 250, "top"},      // StackInverted draws the first child last
        {450, 250, ""},         // a Stack box never answers itself
        {600, 400, ""},         // nothing there
    };
    for (const Case& c : cases) {
        TPDAUIEngineElement* hit = page_->HitTest(c.x, c.y);
        // The point is streamed with each failure, so a broken case can be named.
        EXPECT_STREQ(c.expected, hit ? hit->id.c_str() : "") << c.x << "," << c.y;
    }

    // A child that lies outside its box still answers when it shows something.
    TPDAUIEngineElementBox* plain = BoxAt(page_.get(), 0);
    TPDAUIEngineElement* row = plain->children[0];
    // Setting left directly moves the child without a new layout.
    row->left = 150;  // now at page x 160..260, overlapping nothing else at y 15
    TPDAUIEngineElement* hit = plain->HitTest(165, 15);
    EXPECT_EQ(row, hit);
    // Once the child draws nothing it no longer answers outside its box, and the hit test gives
    // null.
    row->backgrounds.Edit(TPDAUIEngineElement::StateNormal).kind = TPDAUIEngineStyleBackground::KindNone;
    EXPECT_EQ(nullptr, plain->HitTest(165, 15));
    // Invisible children are not asked.
    row->left = 0;
    // Even a child that catches every event is skipped once it is invisible.
    row->catchMouseEventsAlways = 1;
    row->visible = 0;
    EXPECT_EQ(nullptr, plain->HitTest(15, 15));
}

// ---- painting ----

TEST_F(BoxTest, PaintOrderAndOrigins)
{
    std::vector<PaintCall> log;
    struct Case {
        const char* layout;
        bool invert;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {"Vertical", false, {"0", "2"}},
        {"Vertical", true, {"2", "0"}},
        {"StackInverted", false, {"2", "0"}},
        {"Stack", false, {"0", "2"}},
    };
    // Each case builds a new box on the stack, so the probes are freed at the end of every
    // iteration.
    for (const Case& c : cases) {
        TPDAUIEngineElementBox box;
        box.SetAttribute("layout", c.layout);
        box.drawInInvertOrder = c.invert;
        box.AddChild(new PaintProbe("0", &log), nullptr, nullptr);
        box.AddChild(new PaintProbe("1", &log), nullptr, nullptr);
        box.AddChild(new PaintProbe("2", &log), nullptr, nullptr);
        // The hidden middle probe must never show up in the log.
        box.children[1]->visible = 0;
        // Bounds 7, 9 added to the paint origin 100, 200 give each probe 107, 209.
        box.SetBounds(7, 9, 50, 50);
        log.clear();
        // A null device is enough, because the probes draw nothing.
        box.Paint(nullptr, 100, 200);
        std::vector<std::string> order;
        for (const PaintCall& p : log) {
            order.push_back(p.id);
            EXPECT_EQ(107, p.x);
            EXPECT_EQ(209, p.y);
        }
        // Inverted order comes from either the drawInInvertOrder flag or the StackInverted layout.
        // Stack on its own paints in vector order.
        EXPECT_EQ(c.order, order) << c.layout;
    }
}

TEST_F(BoxTest, PaintDrawsTheStateStyleThenTheChildren)
{
    // The page is opened so that Frame renders it into the engine's pixels.
    engine_.OpenPage(page_.get());
    page_->SetAttribute("background", "#000000");
    TPDAUIEngineElementBox* box = AddXml(
        page_.get(), R"(<box layout="Absolute" minimumHeight="100" background="#FF0000" border="Solid 2 #0000FF" backgroundDisabled="#00FF00"><box left="40" top="40" width="20" height="20" background="#FFFFFF"/></box>)");
    page_->Layout();
    engine_.Frame();
    // The 2-pixel blue border covers the corner pixel; pixel 10, 10 is already inside it.
    EXPECT_EQ(TColorIG(0, 0, 255), engine_.PixelAt(0, 0));        // border
    EXPECT_EQ(TColorIG(255, 0, 0), engine_.PixelAt(10, 10));      // background
    EXPECT_EQ(TColorIG(255, 255, 255), engine_.PixelAt(50, 50));  // child
    EXPECT_EQ(TColorIG(0, 0, 0), engine_.PixelAt(10, 150));       // the page below
    // A disabled box paints its backgroundDisabled. The child keeps its own background.
    box->enabled = 0;
    engine_.Frame();
    EXPECT_EQ(TColorIG(0, 255, 0), engine_.PixelAt(10, 10));
    EXPECT_EQ(TColorIG(255, 255, 255), engine_.PixelAt(50, 50));
    // The page is closed before the fixture deletes it.
    engine_.ClosePage(page_.get(), false);
}

// ---- scrolling ----

class ScrollBoxTest : public BoxTest {
protected:
    // A VerticalScroll box 100 x 100 with ten 30-high children and a bar.
    void Build(const std::string& extra = "", int count = 10)
    {
        // Loading the page with no node gives it an engine, so the box added below is loaded and
        // gets its children from the XML.
        page_->OnLoad(&engine_, nullptr, nullptr, nullptr, nullptr);
        std::string xml = "<box layout=\"VerticalScroll\" " + extra + ">";
        for (int i = 0; i < count; ++i)
            xml += "<box id=\"c" + std::to_string(i) + "\" minimumHeight=\"30\" isFocusable=\"true\" background=\"#FFFFFF\"/>";
        xml += "</box>";
        box_ = AddXml(page_.get(), xml);
        // The box's own bar (when the program has one) makes way for the fake.
        delete box_->scrollBar;
        bar_ = new FakeScrollBar();
        box_->scrollBar = bar_;
        // Loads the fake with the box as its parent. The SetBounds that follows then lays the box
        // out with the fake's width and visibility in play.
        bar_->OnLoad(&engine_, page_.get(), box_, nullptr, nullptr);
        box_->SetBounds(0, 0, 100, 100);
    }

    TPDAUIEngineElementBox* box_ = nullptr;
    FakeScrollBar* bar_ = nullptr;
};

TEST_F(ScrollBoxTest, TallContentShowsTheBarAndNarrowsTheChildren)
{
    Build();
    EXPECT_TRUE(bar_->visible);
    // The bar sits on the right edge, 100 - 16 = 84. The ten children give 300 of content against
    // a view of 100.
    EXPECT_EQ(84, bar_->left);
    EXPECT_EQ(0, bar_->top);
    EXPECT_EQ(16, bar_->width);
    EXPECT_EQ(100, bar_->height);
    EXPECT_EQ(300, bar_->contentHeight);
    EXPECT_EQ(100, bar_->viewHeight);
    EXPECT_EQ(10, bar_->step);
    EXPECT_FALSE(bar_->isFocusable);
    // The children are narrowed to leave room for the bar, 100 - 16 = 84, and stack without gaps,
    // so child 9 starts at 9 * 30 = 270.
    EXPECT_EQ(84, box_->children[0]->width);
    EXPECT_EQ(270, box_->children[9]->top);

    // The overlay keeps the full width under the bar.
    box_->overlay = 1;
    box_->SetBounds(0, 0, 100, 100);
    EXPECT_EQ(100, box_->children[0]->width);

    // Content that fits hides the bar.
    box_->SetBounds(0, 0, 100, 400);
    // 300 of content fits in 400, so the bar hides.
    EXPECT_FALSE(bar_->visible);
}

TEST_F(ScrollBoxTest, BarInsideBorderPaddingsAndMargins)
{
    Build(R"(border="Solid 2 #000000" padding="3")");
    // The bar's margin changes only where the bar is placed, at the next SetBounds.
    bar_->SetAttribute("margin", "1");
    box_->SetBounds(0, 0, 100, 100);
    // x = 100 - 1 - 2 - 16, y = 1 + 2, height = 100 - 2 - 4.
    EXPECT_EQ(81, bar_->left);
    EXPECT_EQ(3, bar_->top);
    EXPECT_EQ(94, bar_->height);
    // Children: from y = 2 + 3, 30 high, 3 apart; content = y - pI - pT.
    EXPECT_EQ(5, box_->children[0]->top);
    EXPECT_EQ(5 + 9 * 33, box_->children[9]->top);
    EXPECT_EQ(335 - 3 - 3, bar_->contentHeight);
    EXPECT_EQ(100 - 4 - 6, bar_->viewHeight);
    EXPECT_EQ(100 - 4 - 6 - 16, box_->children[0]->width);
}

TEST_F(ScrollBoxTest, SimpleBarOverOneChildTakesTheFocus)
{
    Build("", 1);
    bar_->mode = 2;
    // One 30-high child in a 20-high box overflows, so the bar shows; with the mode set here it
    // becomes focusable as well.
    box_->SetBounds(0, 0, 100, 20);
    EXPECT_TRUE(bar_->visible);
    EXPECT_TRUE(bar_->isFocusable);
}

TEST_F(ScrollBoxTest, HitTestingAndPaintingFollowTheScrollPosition)
{
    Build();
    // Setting the bar's position scrolls the box directly, with no new layout.
    bar_->position = 100;
    // Box-relative y 10 is content y 110: child 3 (90..120).
    TPDAUIEngineElement* hit = box_->HitTest(10, 10);
    ASSERT_TRUE(hit);
    EXPECT_STREQ("c3", hit->id.c_str());
    // Box-relative x 90 lies in the bar's 84..100 strip, so the bar answers ahead of the child
    // below it.
    EXPECT_EQ(bar_, box_->HitTest(90, 50));

    // Screen rectangles follow the scrolling.
    TRectIG r = box_->children[3]->GetScreenRect();
    // Child 3 begins at content y 90, and 90 - 100 = -10.
    EXPECT_EQ(-10, r.top);

    // Painting: only children within the view, shifted up, then the bar.
    std::vector<PaintCall> log;
    TPDAUIEngineElementBox box;
    box.SetAttribute("layout", "VerticalScroll");
    // Probes of 30 each, so child i covers i*30 .. i*30+30.
    for (int i = 0; i < 10; ++i) {
        auto* p = new PaintProbe(std::to_string(i).c_str(), &log);
        p->minimumHeight = 30;
        box.AddChild(p, nullptr, nullptr);
    }
    auto* bar = new FakeScrollBar();
    box.scrollBar = bar;
    // This box keeps the bar it is given; SetBounds lays out 300 of content against 100 and shows
    // the bar.
    box.SetBounds(0, 0, 100, 100);
    bar->position = 100;
    box.Paint(nullptr, 5, 7);
    std::vector<std::string> painted;
    for (const PaintCall& p : log) {
        painted.push_back(p.id);
        // 7 - 100 = -93: every child is painted at the box origin shifted up by the scroll
        // position.
        EXPECT_EQ(-93, p.y);
    }
    // Only children that cross the view 100..200 are painted: 3 (90..120) to 6 (180..210). Child 7
    // starts at 210.
    EXPECT_EQ((std::vector<std::string>{"3", "4", "5", "6"}), painted);
    // One paint updates the kinetic scrolling once and paints the bar once, at the box's own
    // origin 5, 7.
    EXPECT_EQ(1, bar->updates);
    ASSERT_EQ(1u, bar->paints.size());
    EXPECT_EQ(std::make_pair(5, 7), bar->paints[0]);

    // A hidden bar is reset to the top and every child paints.
    box.SetBounds(0, 0, 100, 400);
    log.clear();
    box.Paint(nullptr, 0, 0);
    // The hidden bar is put back to position 0 and is not painted, so its paint count stays 1
    // while all ten children paint.
    EXPECT_EQ(0, bar->position);
    EXPECT_EQ(10u, log.size());
    EXPECT_EQ(1u, bar->paints.size());
}

TEST_F(ScrollBoxTest, WheelGoesToTheBar)
{
    Build();
    box_->OnMouseWheel(5, 5, 120);
    // Also when a child passed it up.
    box_->children[4]->OnMouseWheel(1, 1, -120);
    EXPECT_EQ((std::vector<int>{120, -120}), bar_->wheels);
}

TEST_F(ScrollBoxTest, ScrollIntoViewMovesOnlyAsFarAsNeeded)
{
    Build();
    struct Case {
        int start;
        int child;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, 1, 0},      // already shown
        {0, 5, 80},     // below: its bottom comes to the bottom edge
        {80, 0, 0},     // above: its top comes to the top edge
        {0, 9, 200},    // the last one
        {150, 6, 150},  // shown (180..210 in 150..250)
        {150, 4, 120},  // partly above
    };
    for (const Case& c : cases) {
        bar_->position = c.start;
        box_->children[c.child]->ScrollIntoView();
        EXPECT_EQ(c.expected, bar_->position) << c.child << " from " << c.start;
    }
    // Through an inner box, and without moving a hidden bar.
    TPDAUIEngineElementBox* inner = AddXml(box_, R"(<box minimumHeight="60"><box minimumHeight="20"/><box minimumHeight="20"/></box>)");
    box_->SetBounds(0, 0, 100, 100);
    bar_->position = 0;
    inner->children[1]->ScrollIntoView();  // content 320..340
    EXPECT_EQ(240, bar_->position);
    // With the bar hidden, ScrollIntoView leaves the position at 0.
    bar_->visible = 0;
    box_->children[9]->ScrollIntoView();
    EXPECT_EQ(0, bar_->position);
}

TEST_F(ScrollBoxTest, FindingAndFocusReachTheBar)
{
    Build();
    // Numeric id and class searches also visit a box's scroll bar.
    EXPECT_EQ(bar_, page_->FindByNumericId(bar_->numericId));
    bar_->className = "bar";
    EXPECT_EQ(bar_, page_->FindByClassName("bar"));
    // The bar is no child.
    VectorP<TPDAUIEngineElement> list(10, 10, false);
    page_->CollectDescendants(list, true);
    // Eleven: the scrolling box and its ten children. The bar is not collected, and the page does
    // not count itself.
    EXPECT_EQ(11, list.Count());

    // Moving onto a scrolling box whose bar can take the focus gives it to the bar.
    auto* before = new TPDAUIEngineElementBox();
    before->isFocusable = 1;
    // A focusable box ahead of the scrolling one, as the place to start moving the focus.
    page_->InsertChild(before, 0, nullptr, nullptr);
    bar_->isFocusable = 1;
    page_->SetFocus(before, false);
    page_->FocusNext();
    EXPECT_EQ(bar_, page_->focusedElement);
    // From the bar (no entry of the list) the search starts again at the top.
    page_->FocusNext();
    EXPECT_EQ(before, page_->focusedElement);
    page_->FocusNext();
    EXPECT_EQ(bar_, page_->focusedElement);
    bar_->isFocusable = 0;
    // Once the bar cannot take the focus, the move from before goes into the box's own children,
    // starting with c0.
    page_->FocusNext();
    EXPECT_EQ(before, page_->focusedElement);
    page_->FocusNext();
    EXPECT_EQ(box_->children[0], page_->focusedElement);
}

// ---- keys ----

TEST_F(BoxTest, EnterAndSpacePressABoxWithACommand)
{
    LoadPageXml(&engine_, page_.get(), R"(<page><box onCommand="go"/><box/></page>)");
    TPDAUIEngineElement* box = page_->children[0];
    // Enter (13) and Space (32) each press on key down and release on key up; both steps mark the
    // key as handled.
    for (int key : {13, 32}) {
        unsigned char handled = 0;
        box->OnKeyDown(key, &handled, nullptr);
        EXPECT_EQ(1, box->pressed);
        EXPECT_EQ(1, handled);
        handled = 0;
        box->OnKeyUp(key, &handled, 0);
        EXPECT_EQ(0, box->pressed);
        EXPECT_EQ(1, handled);
    }
    // Only the key ups raise the command, one per key, which makes two "go" commands.
    EXPECT_EQ((std::vector<std::string>{"go", "go"}), page_->commands);

    // A disabled box takes the key but raises nothing.
    box->enabled = 0;
    unsigned char handled = 0;
    // A disabled box still marks the key as handled, but adds no command.
    box->OnKeyUp(13, &handled, 0);
    EXPECT_EQ(1, handled);
    EXPECT_EQ(2u, page_->commands.size());

    // Without a command, or for other keys, the key passes on.
    handled = 0;
    page_->children[1]->OnKeyUp(13, &handled, 0);
    // A key other than Enter or Space, and a box without a command, both leave handled at 0, so
    // the key can pass on to others.
    box->OnKeyDown(65, &handled, nullptr);
    EXPECT_EQ(0, handled);
}

// ---- input bubbling ----

TEST_F(BoxTest, PressOnANestedChildBubblesWithOffsets)
{
    engine_.OpenPage(page_.get());
    // Absolute layout keeps the bounds set by hand through the Layout call below.
    page_->layout = TPDAUIEngineElementBox::LayoutAbsolute;
    auto* outer = new PressProbe();
    page_->AddChild(outer, nullptr, nullptr);
    outer->layout = TPDAUIEngineElementBox::LayoutAbsolute;
    outer->SetBounds(100, 50, 200, 100);
    auto* inner = new PressProbe();
    outer->AddChild(inner, nullptr, nullptr);
    // The background makes inner answer hit tests in its empty area.
    inner->SetAttribute("background", "#00FF00");
    inner->SetBounds(10, 20, 50, 40);
    page_->Layout();
    page_->commands.clear();
    page_->points.clear();

    // The page point 115, 75 is 15, 25 inside outer (at 100, 50), and 5, 5 inside inner (at 10, 20
    // in outer). Each level records its own coordinates as the press bubbles up.
    engine_.Press(115, 75);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 5}}), inner->presses);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{15, 25}}), outer->presses);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{115, 75}}), page_->presses);
    engine_.Release(115, 75);

    // With a command the inner box takes the press; the release raises the
    // command, which bubbles to the page with the point in the box's parent.
    inner->onCommand = "tapped";
    // The press lands at 2, 3 inside inner. inner takes it, so outer records nothing new.
    engine_.Press(112, 73);
    EXPECT_EQ(1, inner->pressed);
    EXPECT_EQ(1u, outer->presses.size());
    engine_.Release(112, 73);
    EXPECT_EQ(0, inner->pressed);
    ASSERT_EQ((std::vector<std::string>{"tapped"}), page_->commands);
    // The point the command carries is in outer's coordinates: 112 - 100 and 73 - 50.
    EXPECT_EQ(std::make_pair(12, 23), page_->points[0]);
    engine_.ClosePage(page_.get(), false);
}

// ---- auto-hide box ----

TEST_F(BoxTest, AutoHideBoxHidesItselfAfterASecond)
{
    engine_.OpenPage(page_.get());
    auto* box = new TPDAUIEngineElementAutoHideBox();
    // A new auto-hide box starts hidden, with a 1000 ms timer.
    EXPECT_FALSE(box->visible);
    EXPECT_EQ(1000, box->timerInterval);
    page_->AddChild(box, nullptr, nullptr);
    box->visible = 1;
    box->StartTimer();
    // At 900 ms it is still shown. By 1100 ms the timer has fired, hidden the box and stopped
    // itself.
    engine_.Advance(900);
    EXPECT_TRUE(box->visible);
    engine_.Advance(200);
    EXPECT_FALSE(box->visible);
    EXPECT_FALSE(box->timerRunning);
    engine_.ClosePage(page_.get(), false);
}

// ---- a page let go ----

// A page deletes its tree as it is let go: boxes of every kind stop their
// scroll bars' timers too, and what belongs to another page leaves that
// page's timer list as it goes.
TEST(PageTeardown, EveryKindOfBoxHandsBackItsScrollBar)
{
    TestEngine engine;
    TPDAUIEngineElementPage other(&engine);
    // On the heap, because deleting it is the step under test.
    auto* page = new TPDAUIEngineElementPage(&engine);
    // Counted after the page is made, so the page itself is in this number.
    const int liveBefore = TPDAUIEngineElement::GetLiveCount();
    struct Case {
        TPDAUIEngineElement* element;
        TPDAUIEngineElementPage* owner;
        bool scrollBar;
    } cases[] = {
        {new TPDAUIEngineElementBox(), page, true},
        {new TPDAUIEngineElementAutoHideBox(), page, true},
        {TPDAUIEngineElementFactory::CreateElementByTag(&engine, "sliderbox"), page, true},
        {TPDAUIEngineElementFactory::CreateElementByTag(&engine, "vscrollbar"), page, false},
        {new TPDAUIEngineElementBox(), &other, true},
    };
    // The ids are given by hand from 101 on, because the children are added without a load and so
    // get no ids of their own.
    int numericId = 100;  // a page's timers go by these
    for (Case& c : cases) {
        ASSERT_TRUE(c.element);
        page->AddChild(c.element, nullptr, nullptr);
        // The links are set by hand because the page has no node and AddChild does not load them.
        c.element->engine = &engine;
        c.element->numericId = ++numericId;
        c.element->page = c.owner;
        if (c.scrollBar) {
            auto* box = dynamic_cast<TPDAUIEngineElementBox*>(c.element);
            // The box must not have a bar yet, so that the one assigned next is the only bar it
            // holds.
            ASSERT_TRUE(box && !box->scrollBar);
            box->scrollBar = TPDAUIEngineElementFactory::CreateScrollBar();
            box->scrollBar->engine = &engine;
            box->scrollBar->numericId = ++numericId;
            box->scrollBar->page = c.owner;
            // Each bar runs a timer on its owner's page, so the last case puts two timers on
            // other.
            box->scrollBar->StartTimer();
            ASSERT_TRUE(box->scrollBar->timerRunning);
        }
        c.element->StartTimer();
        ASSERT_TRUE(c.element->timerRunning);
    }
    ASSERT_LT(0, page->runningTimers.Count());
    // other holds exactly the last case's box and its bar.
    ASSERT_EQ(2, other.runningTimers.Count());
    // Deleting the page deletes every child and bar. Those that belong to other leave other's
    // timer list as they go, emptying it.
    delete page;
    EXPECT_EQ(0, other.runningTimers.Count());
    // One less than before: the page and everything added to it have been freed.
    EXPECT_EQ(liveBefore - 1, TPDAUIEngineElement::GetLiveCount());  // the page itself was counted before
}

// ---- copying ----

TEST_F(BoxTest, CloneCopiesTheConfigurationAndTheChildren)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page><box id="list" layout="VerticalInverted" layoutColumns="2" padding="3" class="c"><box id="x"/><box id="y" flex="2"/></box></page>)");
    TPDAUIEngineElementBox* list = BoxAt(page_.get(), 0);
    TPDAUIEngineElement* copy = list->Clone();
    ASSERT_TRUE(copy);
    TPDAUIEngineElementBox* box = dynamic_cast<TPDAUIEngineElementBox*>(copy);
    ASSERT_TRUE(box);
    EXPECT_STREQ("list", box->id.c_str());
    // The id text is copied, but the copy gets a numeric id of its own.
    EXPECT_NE(list->numericId, box->numericId);
    EXPECT_EQ(TPDAUIEngineElementBox::LayoutVerticalInverted, box->layout);
    EXPECT_EQ(2, box->layoutColumns);
    // The padding shorthand also sets paddingInner; the page's scale left the 3 as written.
    EXPECT_EQ(3, box->padding.inner);
    ASSERT_EQ(2, box->children.Count());
    // The same order as the original, whose vector holds y before x.
    EXPECT_STREQ("y", box->children[0]->id.c_str());
    EXPECT_STREQ("x", box->children[1]->id.c_str());
    EXPECT_EQ(2, box->children[0]->flex);
    // The copied children point to the copy as their parent, not to the original.
    EXPECT_EQ(box, box->children[0]->parent);
    page_->AddChild(box, nullptr, nullptr);
    EXPECT_EQ(2, page_->children.Count());
}

// ---- the page is a box ----

TEST_F(BoxTest, PageLaysOutWithMarginsAndKeepsItsTree)
{
    LoadPageXml(&engine_, page_.get(),
                R"(<page marginLeft="10" marginTop="20" marginBottom="5" paddingInner="3"><box minimumHeight="30"/><box flex="1"/></page>)");
    // With no full-screen flag the page takes its margins from the 800 x 480 engine: width 800 -
    // 10 = 790, height 480 - 20 - 5 = 455.
    page_->Layout();
    EXPECT_EQ(10, page_->left);
    EXPECT_EQ(20, page_->top);
    EXPECT_EQ(790, page_->width);
    EXPECT_EQ(455, page_->height);
    EXPECT_FALSE(page_->fullScreen);
    EXPECT_EQ(30, page_->children[0]->height);
    // The second child starts after the first's 30 plus paddingInner 3 and, with flex 1, takes the
    // remaining 455 - 33 = 422.
    EXPECT_EQ(33, page_->children[1]->top);
    EXPECT_EQ(455 - 33, page_->children[1]->height);
    // The size includes the child boxes and not just the page's own object.
    EXPECT_GT(page_->GetMemorySize(), 2 * (int)sizeof(TPDAUIEngineElementBox));

    // Loading again starts from Vertical with no margins or outer paddings.
    page_->Detach();
    EXPECT_EQ(0, page_->children.Count());
    page_->layout = TPDAUIEngineElementBox::LayoutFlow;
    // Loading with no node puts the layout back to Vertical and clears the margins, but leaves
    // paddingInner at 3.
    page_->OnLoad(&engine_, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(TPDAUIEngineElementBox::LayoutVertical, page_->layout);
    EXPECT_EQ(0, page_->margins.left);
    EXPECT_EQ(3, page_->padding.inner);
}

// ---- focus in tables ----

TEST_F(BoxTest, ArrowsMoveByRowsInATable)
{
    std::string xml = R"(<page><box id="before" isFocusable="true"/><box id="t" layout="Table" layoutColumns="3" layoutRows="2">)";
    // Seven cells in three columns: t0 t1 t2 in row 0, t3 t4 t5 in row 1, and t6 alone in row 2.
    for (int i = 0; i < 7; ++i)
        xml += "<box id=\"t" + std::to_string(i) + "\" isFocusable=\"true\"/>";
    xml += R"(</box><box id="after" isFocusable="true"/></page>)";
    LoadPageXml(&engine_, page_.get(), xml);
    TPDAUIEngineElementBox* table = BoxAt(page_.get(), 1);
    auto focusedId = [this] { return std::string(page_->focusedElement ? page_->focusedElement->id.c_str() : ""); };

    page_->SetFocus(table->children[4], false);
    // Up moves one column-count back, from index 4 to 1; down moves from 1 to 4.
    page_->FocusUp();
    EXPECT_EQ("t1", focusedId());
    page_->FocusDown();
    EXPECT_EQ("t4", focusedId());
    // Below child 4 is nothing; layoutRows is 2 = row + 1: on after the last cell.
    page_->FocusDown();
    EXPECT_EQ("after", focusedId());
    // With more rows declared, down from t4 lands on t5, the next cell, because there is no cell
    // at index 7.
    table->layoutRows = 5;
    page_->SetFocus(table->children[4], false);
    page_->FocusDown();
    EXPECT_EQ("t5", focusedId());
    // From the first row up leaves the table.
    page_->SetFocus(table->children[1], false);
    page_->FocusUp();
    EXPECT_EQ("before", focusedId());
    // Back from the first cell leaves the table too.
    page_->SetFocus(table->children[0], false);
    page_->FocusPrevious();
    EXPECT_EQ("before", focusedId());

    // A table without columns is no table for the arrows.
    table->layoutColumns = 0;
    page_->SetFocus(table->children[4], false);
    page_->FocusUp();
    EXPECT_EQ("t3", focusedId());
    page_->FocusDown();
    EXPECT_EQ("t4", focusedId());
    // Back from the first child still leaves the box, for the element before it.
    page_->SetFocus(table->children[0], false);
    page_->FocusPrevious();
    EXPECT_EQ("before", focusedId());
}

} // namespace
