// The field chooser opened by the executor (2464) with its slot address, its
// groups and its write; the speed-camera page's slots and its two boxes.
#include "pages/datafields/datafields_fixture.h"

#include <string>

#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TValCampo.h"
#include "pages/datafields/TPagePolivalentDataSelectorField.h"
#include "pages/datafields/TPageRadars.h"
#include "pages/datafields/TPageSatellites.h"
#include "pages/start/TPageMain.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {
using namespace datafieldstest;
using Chooser = TPagePolivalentDataSelectorField;

// Adds to the data-field fixture a way to open the field chooser through the executor and to
// expand its groups.
class ChooserTest : public DataFieldsTest {
protected:
    Chooser* OpenChooser(const char* address, int current)
    {
        // The executor is expected to answer false for 2464. The address text and the current
        // field are passed through, and the chooser is read back as the top page, or null when
        // none opened.
        EXPECT_FALSE(app.ExecuteCommand(2464, nullptr, -1, nullptr, address, current, nullptr, nullptr));
        return Top<Chooser>();
    }
    // Opens every group; answers the row of field, -1 when it is not listed.
    static int OpenAll(Chooser* c, int field)
    {
        // Rows with id 0 are group headers. Selecting one must add rows, and Count is re-read each
        // pass, so the rows it adds are walked too; only id-0 rows are clicked.
        for (int i = 0; i < c->lstItems->items.Count(); ++i)
            if (c->lstItems->items[i].id == 0) {
                const int before = c->lstItems->items.Count();
                c->lstItems->selectedIndex = i;
                Send(c, "listboxSelectedIndexChanged", c->lstItems);
                EXPECT_GT(c->lstItems->items.Count(), before);
            }
        // A second pass over the expanded list finds the field; a field under no group gives -1.
        for (int i = 0; i < c->lstItems->items.Count(); ++i)
            if (c->lstItems->items[i].id == field)
                return i;
        return -1;
    }
};

TEST_F(ChooserTest, GroupsStartClosedAndTheCurrentFieldIsSelectedOnceOpen)
{
    SetLayout("Map:21,47");
    Chooser* c = OpenChooser("0", 47);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, c->slotAddress);
    EXPECT_EQ(47, c->currentField);
    // Before any group is opened, only header rows are listed and none is selected.
    for (int i = 0; i < c->lstItems->items.Count(); ++i)
        EXPECT_EQ(0, c->lstItems->items[i].id);
    EXPECT_EQ(-1, c->lstItems->selectedIndex);
    // OK without a field row writes nothing and closes with 0.
    Send(c, "ok");
    EXPECT_EQ(0, c->result);
    // Lets the closing chooser leave before a second one is opened.
    app.ui->Advance(50);
    c = OpenChooser("0", 47);
    const int row = OpenAll(c, 47);
    ASSERT_GE(row, 0);
    // The current field, 47, sits one level in, under its group.
    EXPECT_EQ(1, c->lstItems->items[row].indent);
}

TEST_F(ChooserTest, TheChoiceIsWrittenWhereTheAddressSays)
{
    // As the rows show, the address is page × 256 plus a 1-based entry. "516" is 2×256+4, the
    // fourth entry of Nav_2, so "21,47" is padded with -1 and 98 written there. "512" names a page
    // the layout lacks, so the result is 0 and nothing changes. Address 0 replaces the current
    // field on the Map list: 47 becomes 98, or nothing changes when 47 is absent.
    struct Row {
        const char* layout;
        const char* address;
        int current;
        int chosen;
        int result;
        const char* after;
    } const rows[] = {
        {"Map:21;Trip_1:5;Nav_2:21,47", "516", 0, 98, 1, "Map:21;Trip_1:5;Nav_2:21,47,-1,98"},
        {"Map:21,47;Trip_1:47", "0", 47, 98, 1, "Map:21,98;Trip_1:47"},
        {"Map:21;Trip_1:47", "512", 47, 98, 0, "Map:21;Trip_1:47"},
        {"Map:21", "0", 47, 98, 0, "Map:21"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.layout) + " @" + r.address);
        SetLayout(r.layout);
        Chooser* c = OpenChooser(r.address, r.current);
        ASSERT_NE(nullptr, c);
        const int row = OpenAll(c, r.chosen);
        ASSERT_GE(row, 0);
        c->lstItems->selectedIndex = row;
        Send(c, "ok");
        EXPECT_EQ(r.result, c->result);
        // The layout is read only after the chooser has had time to close.
        app.ui->Advance(50);
        EXPECT_EQ(r.after, Layout());
    }
}

TEST_F(ChooserTest, Picture)
{
    SetLayout("Map:21,47");
    Chooser* c = OpenChooser("0", 47);
    OpenAll(c, 47);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_field_chooser", 2, 40));
}

TEST(RadarSlots, TheFixedFieldsFillTheSlotsThenEmptyOnes)
{
    // The fixed list is cut to the slot count, and slots past its ten are padded with -1; zero
    // slots give an empty list.
    const std::vector<int> ten = {47, 352, 351, 319, 21, 98, 379, 306, 41, 86};
    std::vector<int> twelve = ten;
    twelve.push_back(-1), twelve.push_back(-1);
    EXPECT_EQ(twelve, TPageRadars::SlotFields(12));
    EXPECT_EQ(ten, TPageRadars::SlotFields(10));
    EXPECT_EQ((std::vector<int>{47, 352, 351, 319, 21, 98}), TPageRadars::SlotFields(6));
    EXPECT_TRUE(TPageRadars::SlotFields(0).empty());
}

class RadarsTest : public DataFieldsTest {};

TEST_F(RadarsTest, TheSkinsTenSlotsAndTheBoxesSwapWithTheCameraAhead)
{
    auto* page = Open(new TPageRadars(&app));
    // The skin gives the page ten slots, so it shows exactly the ten fixed fields.
    EXPECT_EQ(TPageRadars::SlotFields(10), page->shown);
    // Find a time of the drive with a camera ahead and one without.
    double with = -1, without = -1;
    // Steps the manual-time drive in 5-second strides until field 319 has been seen both non-zero
    // and zero, stopping at 1800 s.
    for (double t = 0; t < 1800 && (with < 0 || without < 0); t += 5) {
        app.At(t);
        TValCampo v;
        app.engine.Retorna_Val_Campo_Global(319, v, false, false);
        if (v.valor != 0 && with < 0)
            with = t;
        if (v.valor == 0 && without < 0)
            without = t;
    }
    ASSERT_GE(with, 0);
    ASSERT_GE(without, 0);
    // Where 319 is zero the first box shows; where it is non-zero the second replaces it.
    app.At(without);
    app.ui->Advance(600);
    app.ui->Frame();
    EXPECT_EQ(1, page->boxBiestable1->visible);
    EXPECT_EQ(0, page->boxBiestable2->visible);
    app.At(with);
    app.ui->Advance(600);
    app.ui->Frame();
    EXPECT_EQ(0, page->boxBiestable1->visible);
    EXPECT_EQ(1, page->boxBiestable2->visible);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_radars", 2, 40));
    // The status page over it keeps its map button hidden.
    Send(page, "showStatusPage");
    auto* status = Top<TPageStatus>();
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(0, status->btnMap->visible);
    EXPECT_EQ(1, status->btnCancel->visible);
}

// The warner opens at start-up when the user keeps it on; the start-up goes
// on once it closes.
TEST_F(RadarsTest, TheMainPageOpensItAtStartUpWhenKeptOn)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Advice and initial steps are cleared, so the speed-camera setting alone decides what
        // opens over the main page.
        Config().showAdvice = false;
        Config().initialSteps = "";
        Config().speedCameraPage = on;
        app.engine.recorder.calls.clear();
        auto* start = Open(new TPageMain(&app));
        auto* radars = Top<TPageRadars>();
        EXPECT_EQ(on, radars != nullptr);
        if (radars)
            Send(radars, "cancel");
        app.ui->Advance(100);
        EXPECT_EQ(start, app.ui->GetTopPage());
        // Taken off the stack and deleted here, so the next pass opens a fresh main page.
        app.ui->pages.RemoveAllEqual(start);
        delete start;
    }
}

} // namespace
TEST_F(RadarsTest, EachSlotsValueHasALineOfItsTemplatesValueFont)
{
    auto* page = Open(new TPageRadars(&app));
    app.ui->Frame();
    VectorP<TPDAUIEngineElement> all(10, 10, false);
    page->CollectDescendants(all, false);
    int slots = 0;
    for (int i = 0; i < all.Count(); ++i) {
        TPDAUIEngineElement* slot = all[i];
        int t = 0;
        // The class names boxFieldTemplate1 to boxFieldTemplate4 give template index 0 to 3; t
        // reaching 4 means the element is no slot.
        while (t < 4 && std::string(slot->className.c_str()) != "boxFieldTemplate" + std::to_string(t + 1))
            ++t;
        if (t == 4 || !slot->visible)
            continue;
        ++slots;
        TPDAUIEngineElement* value = page->boxFieldTemplate[t]->FindElement("boxValue", true);
        ASSERT_NE(nullptr, value);
        // The height of one line of "10:31" in that template's value font; every data item inside
        // the slot must be at least this tall.
        const int line = app.ui->GetTextExtent(value->font, CDString("10:31"), 0, 0).cy;
        VectorP<TPDAUIEngineElement> inside(4, 4, false);
        slot->CollectDescendants(inside, false);
        for (int j = 0; j < inside.Count(); ++j)
            if (inside[j]->tag == "gadgetPolivalentDataItem") {
                SCOPED_TRACE(slots);
                EXPECT_GE(inside[j]->height, line);
            }
    }
    // The skin shows ten slots, each matched to one of the four templates.
    EXPECT_EQ(10, slots);
}
