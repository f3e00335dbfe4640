// What loading a skin page does to every element it builds (label translated,
// font adjusted), done as the elements load, against the walks over the built
// tree that did it before; and a page's tree taken down with it: every element
// deleted once, no queued command left aimed at one of them.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "uiengine/controls/RegisterControls.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "uiengine/elements/test_page_load_fixture.h"

using namespace pageload;

namespace {

const char kPage[] = "pageFinish";

// Kinds that change what they hold after their children load (keyboard keys
// made and resized, user controls, tab boxes, menus, repeaters, slider boxes),
// plain boxes at several depths, a box that loads its children in reverse, a
// scrolling box and leaves with and without their own font size.
const char kPageXml[] = R"(<page id="pageFinish" label="Page title" layout="Vertical" fontSize="11">
    <box id="boxTop" label="Top" layout="Horizontal" fontSize="14">
        <label id="lblA" label="Alpha" fontSize="15"/>
        <button id="btnB" label="Beta" fontSize="16" onCommand="beta"/>
    </box>
    <box id="boxInverted" layout="VerticalInverted" label="Inverted">
        <label label="First"/><label label="Second" fontSize="18"/>
    </box>
    <box id="boxList" layout="VerticalScroll" flex="1" label="List">
        <box label="Row 1"><label label="Cell 1"/></box>
        <box label="Row 2"><box label="Deep"><label label="Cell 2" fontSize="9"/></box></box>
    </box>
    <keyboardbox id="kbdMain" fontSize="22" minimumHeight="120"/>
    <usercontrol type="usercontrolClock" id="ucClock" label="Clock"/>
    <tabbox id="tabMain" layout="Vertical" minimumHeight="80">
        <tabboxbuttons id="tbbMain" layout="Horizontal" minimumHeight="32">
            <tabboxbutton id="tbbRoute" label="Route" flex="1"/>
            <tabboxbutton id="tbbMap" label="Map" flex="1"/>
        </tabboxbuttons>
        <tabboxpages id="tbpMain" flex="1">
            <tabboxpage id="tbpRoute"><label label="Route page"/></tabboxpage>
            <tabboxpage id="tbpMap"><label label="Map page"/></tabboxpage>
        </tabboxpages>
    </tabbox>
    <menu id="mnuMain" visible="false">
        <menuitem id="mniFind" label="Find" onCommand="find" checked="false">
            <menu id="mnuFind"><menuitem id="mniAddress" label="Address" onCommand="address" checked="false"/></menu>
        </menuitem>
    </menu>
    <repeater id="rptPlaces" minimumHeight="60">
        <repeateritem id="rpiHome" minimumHeight="28"><label label="Home"/></repeateritem>
    </repeater>
    <sliderbox id="sldNews" minimumHeight="30" sliderKind="Horizontal">
        <label label="First news"/><label label="Second news"/>
    </sliderbox>
    <combobox id="cmbKind" label="Kind"/>
    <listbox id="lstPlaces" label="Places" minimumHeight="40"/>
</page>
)";

// Every control's tag, before any page is compiled or loaded.
void RegisterControls()
{
    static const bool registered = [] {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        return true;
    }();
    (void)registered;
}

// An engine whose translation wraps a text in "T(...)" and whose font
// adjustment adds one to the size: doing either twice, or not at all, shows.
class FinishEngine : public FixtureEngine {
public:
    explicit FinishEngine(const std::string& skins) : FixtureEngine(skins)
    {
        callbacks.userData = this;
        callbacks.translate = &Translate;
    }
    void AdjustFont(TPDAUIEngineStyleFont& font) override
    {
        if (!finishing)
            return;
        ++adjusted;
        font.size += 1;
    }
    static int Translate(void* self, DString* text, int)
    {
        auto* engine = static_cast<FinishEngine*>(self);
        if (!engine->finishing || !text)
            return 1;
        ++engine->translated;
        DString wrapped("T(");
        wrapped << *text << ")";
        *text = wrapped;
        return 1;
    }

    bool finishing = true;
    int translated = 0;
    int adjusted = 0;
};

int CountTree(TPDAUIEngineElement* e)
{
    int n = 1;
    if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e))
        for (int i = 0; i < box->children.Count(); ++i)
            n += CountTree(box->children[i]);
    return n;
}

// Every element of the tree in order, with what finishing it decides.
void Finished(TPDAUIEngineElement* e, std::string& out, int depth = 0)
{
    out += std::string(depth * 2, ' ') + e->tag.c_str() + " #" + e->id.c_str() + " '" + e->label.c_str() +
           "' " + e->font.name.c_str() + " " + std::to_string(e->font.size) + "\n";
    if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e))
        for (int i = 0; i < box->children.Count(); ++i)
            Finished(box->children[i], out, depth + 1);
}

std::string Finished(TPDAUIEngineElement* e)
{
    std::string out;
    Finished(e, out);
    return out;
}

class PageLoadFinish : public ::testing::TestWithParam<bool> {
protected:
    PageLoadFinish() : skin(true)
    {
        RegisterControls();
        WriteText(skin / (std::string(kPage) + ".xml"), kPageXml);
        // A compiled form, when there is one, is what loads.
        if (GetParam()) {
            EXPECT_TRUE(CompilePage(skin.skins(), kPage, skin / (std::string(kPage) + ".cpage")));
        }
    }

    // The tree as the walks over it made it: built as it loads, then every
    // label translated and every font adjusted.
    std::string Walked()
    {
        FinishEngine engine(skin.skins());
        TPDAUIEngineElementPage page(&engine);
        engine.finishing = false;
        page.LoadPage(&engine, nullptr, nullptr, kPage);
        engine.finishing = true;
        page.TranslateLabel();
        page.AdjustFont();
        EXPECT_TRUE(engine.messageBoxes.empty());
        return Finished(&page);
    }

    TempSkin skin;
};

TEST_P(PageLoadFinish, EveryElementIsFinishedOnceAsTheWalksFinishedIt)
{
    const std::string walked = Walked();
    FinishEngine engine(skin.skins());
    TPDAUIEngineElementPage page(&engine);
    page.LoadPage(&engine, nullptr, nullptr, kPage);
    ASSERT_TRUE(engine.messageBoxes.empty());
    EXPECT_EQ(walked, Finished(&page));
    const int elements = CountTree(&page);
    EXPECT_EQ(elements, engine.translated);
    EXPECT_EQ(elements, engine.adjusted);
    // The keyboard made its keys in its own load and resized one of them
    // afterwards (to 22 - 8): those too are finished after it, as the walks
    // did; the leaves of plain boxes keep their own sizes.
    EXPECT_NE(std::string::npos, walked.find("'T(123 )' arial 15"));
    EXPECT_NE(std::string::npos, walked.find("'T(Cell 2)' arial 10"));
}

TEST_P(PageLoadFinish, ElementsHeldFromAnEarlierLoadAreFinishedAgainWithTheNewOnes)
{
    FinishEngine engine(skin.skins());
    TPDAUIEngineElementPage page(&engine);
    page.LoadPage(&engine, nullptr, nullptr, kPage);
    const int top = page.children.Count();
    // Loaded again without being detached: the old tree stays and the walks
    // run over both, as they always did.
    page.LoadPage(&engine, nullptr, nullptr, kPage);
    ASSERT_EQ(2 * top, page.children.Count());
    for (int i = 0; i < page.children.Count(); ++i) {
        SCOPED_TRACE(i);
        const std::string label = page.children[i]->label.c_str();
        EXPECT_EQ(i < top, label.rfind("T(T(", 0) == 0) << label;
        EXPECT_EQ(0u, label.rfind("T(", 0)) << label;
    }
    TPDAUIEngineElement* alpha = page.FindElement("lblA", false);
    ASSERT_TRUE(alpha);
    EXPECT_STREQ("T(T(Alpha))", alpha->label.c_str());
}

INSTANTIATE_TEST_SUITE_P(Forms, PageLoadFinish, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Compiled" : "Xml"; });

// ---- a page taken down ----

// Every element deleted while a test watches, by address.
std::map<const TPDAUIEngineElement*, int>* g_deleted = nullptr;

void CountDeleted(TPDAUIEngineElement* element)
{
    if (g_deleted)
        ++(*g_deleted)[element];
}

// Every element of the tree, scroll bars included, by address.
void Collect(TPDAUIEngineElement* e, std::set<const TPDAUIEngineElement*>& out)
{
    out.insert(e);
    if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e)) {
        if (box->scrollBar)
            out.insert(box->scrollBar);
        for (int i = 0; i < box->children.Count(); ++i)
            Collect(box->children[i], out);
    }
}

class PageTeardown : public ::testing::TestWithParam<bool> {
protected:
    PageTeardown() : skin(true), engine(skin.skins())
    {
        RegisterControls();
        WriteText(skin / (std::string(kPage) + ".xml"), kPageXml);
        g_deleted = &deleted;
        TPDAUIEngine::SetElementDeletedHook(&CountDeleted);
    }
    ~PageTeardown() override
    {
        TPDAUIEngine::SetElementDeletedHook(nullptr);
        g_deleted = nullptr;
    }

    TempSkin skin;
    FinishEngine engine;
    std::map<const TPDAUIEngineElement*, int> deleted;
};

// Closed through the engine (detached, then deleted), or deleted whole.
TEST_P(PageTeardown, EveryElementGoesOnceAndNoCommandIsLeftAimedAtOne)
{
    const bool closed = GetParam();
    const int liveBefore = TPDAUIEngineElement::GetLiveCount();
    SkinPage below(&engine, kPage);
    engine.OpenPage(&below);
    auto* page = new SkinPage(&engine, kPage);
    engine.OpenPage(page);
    engine.Advance(200);
    std::set<const TPDAUIEngineElement*> tree;
    Collect(page, tree);
    ASSERT_LT(40u, tree.size());
    // Commands queued for the page's elements (every tenth of them), for the
    // page itself and for the page below, none delivered yet.
    std::vector<TPDAUIEngineElement*> aimed;
    int n = 0;
    for (const TPDAUIEngineElement* e : tree)
        if (n++ % 10 == 0)
            aimed.push_back(const_cast<TPDAUIEngineElement*>(e));
    aimed.push_back(below.FindElement("btnB", true));
    for (TPDAUIEngineElement* e : aimed)
        e->PostCommand("later", 1, 2, 0);
    const TPDAUIEngineElement* kept = aimed.back();
    // Some of the page's elements run their timers.
    page->FindElement("lblA", true)->StartTimer();
    page->FindElement("boxInverted", true)->StartTimer();

    if (closed) {
        page->Close(0);
        engine.CloseFinishedPages();  // as the next timer pass does, before it delivers commands
        ASSERT_EQ(1, engine.pages.Count());
    } else {
        engine.pages.RemoveAllEqual(page);
        delete page;
    }

    for (const TPDAUIEngineElement* e : tree) {
        auto found = deleted.find(e);
        ASSERT_TRUE(found != deleted.end()) << e->tag.c_str();
        EXPECT_EQ(1, found->second);
    }
    std::vector<const TPDAUIEngineElement*> targets;
    TPDAUIEngineCommand command;
    while (engine.PopCommand(command))
        targets.push_back(command.target);
    EXPECT_EQ(std::vector<const TPDAUIEngineElement*>{kept}, targets);
    engine.ClosePage(&below, false);
    EXPECT_EQ(liveBefore + 1, TPDAUIEngineElement::GetLiveCount());  // the page below, detached
}

INSTANTIATE_TEST_SUITE_P(Ways, PageTeardown, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Closed" : "Deleted"; });

} // namespace
