// The data-field gadget: what it builds for each field, and what each paint
// writes into its label, bar and units.
#include <string>

#include "display/gadgets/TGadgetArrowGoto.h"
#include "display/gadgets/TGadgetNextManuobre.h"
#include "display/gadgets/TGadgetPolivalentDataItem.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "display/usercontrols/TUserControlMapInfoNext.h"
#include "display/usercontrols/TUserControlMaxVelocity.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TUnidades.h"
#include "tests/display/test_datafield_support.h"
#include "uiengine/controls/TPDAUIEngineElementAutoFitLabel.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"

namespace {

using datafieldtest::Harness;
using Gadget = TGadgetPolivalentDataItem;

// Returns the gadget's first child as an auto-fit label, or null when the box has no children or
// its first child is some other element, such as a user control or a scrolling box.
TPDAUIEngineElementAutoFitLabel* LabelOf(TPDAUIEngineElementBox* box)
{
    return box->children.Count() ? dynamic_cast<TPDAUIEngineElementAutoFitLabel*>(box->children[0]) : nullptr;
}

// Table-driven: each row gives a field, the big flag, the tag expected on the first child and,
// optionally, a control the factory must fail to make. Pairs of rows show the fallback: the same
// field builds its dedicated control, and an autofitlabel when that control is missing.
TEST(DataFieldGadget, BuildsTheContentOfEachField)
{
    // One case per row. "field" is passed to the gadget's constructor unchanged, and "big" picks
    // between variants such as usercontrolVelocity and usercontrolVelocityBig for field 21.
    struct Row {
        int field;
        bool big;
        std::string firstChild;
        const char* missing;  // a control the factory cannot make, or null
    };
    // Several fields share one control: 66, 339 and 373 all get the graph control; 99 and 352 the
    // max-velocity sign; 314, 319 and 372 the next-manoeuvre gadget; 805, 1502 and 1503 the map
    // scale. Field 98 gets the battery control only when big; small, it is a label.
    const Row rows[] = {
        {21, false, "usercontrol/usercontrolVelocity", nullptr},
        {21, true, "usercontrol/usercontrolVelocityBig", nullptr},
        {21, false, "autofitlabel", "usercontrol/usercontrolVelocity"},
        {21, true, "autofitlabel", "usercontrol/usercontrolVelocityBig"},
        {47, false, "usercontrol/usercontrolCompass", nullptr},
        {47, false, "autofitlabel", "usercontrol/usercontrolCompass"},
        {66, false, "usercontrol/usercontrolGraficas_2011B", nullptr},
        {339, false, "usercontrol/usercontrolGraficas_2011B", nullptr},
        {373, false, "usercontrol/usercontrolGraficas_2011B", nullptr},
        {98, true, "usercontrol/usercontrolBattery", nullptr},
        {98, true, "autofitlabel", "usercontrol/usercontrolBattery"},
        {98, false, "autofitlabel", nullptr},
        {99, false, "usercontrol/usercontrolMaxVelocity", nullptr},
        {352, false, "usercontrol/usercontrolMaxVelocity", nullptr},
        {99, false, "autofitlabel", "usercontrol/usercontrolMaxVelocity"},
        {313, false, "gadgetArrowGoto", nullptr},
        {314, false, "gadgetNextManuobre", nullptr},
        {319, false, "gadgetNextManuobre", nullptr},
        {372, false, "gadgetNextManuobre", nullptr},
        {351, false, "usercontrol/usercontrolDistNextRadar", nullptr},
        {351, false, "autofitlabel", "usercontrol/usercontrolDistNextRadar"},
        {379, false, "usercontrol/usercontrolSatellites", nullptr},
        {379, false, "autofitlabel", "usercontrol/usercontrolSatellites"},
        {805, false, "usercontrol/usercontrolMapScale", nullptr},
        {1502, false, "usercontrol/usercontrolMapScale", nullptr},
        {1503, false, "usercontrol/usercontrolMapScale", nullptr},
        {805, false, "autofitlabel", "usercontrol/usercontrolMapScale"},
        {2103, false, "autofitlabel", nullptr},
        {19, false, "autofitlabel", nullptr},
        {41, false, "autofitlabel", nullptr},
        {86, true, "autofitlabel", nullptr},
    };
    // A fresh harness per row keeps one row's missingControl from leaking into the next.
    for (const Row& row : rows) {
        // The trace tags every failure with the field and, where set, the missing control, because
        // many rows share a field number.
        SCOPED_TRACE(testing::Message() << row.field << (row.missing ? " without " : "")
                                        << (row.missing ? row.missing : ""));
        Harness h;
        // Set before the gadget is added, since adding it is what builds the children.
        if (row.missing)
            h.app.missingControl = row.missing;
        auto* g = new Gadget(&h.app, row.field, row.big, 0);
        g->foregrounds[TPDAUIEngineElement::StateNormal] = 0x123456;
        h.Add(g);
        // ASSERT rather than EXPECT, so that the children[0] lookups below never index an empty
        // list.
        ASSERT_GE(g->children.Count(), 1);
        EXPECT_EQ(g->children[0]->tag.c_str(), row.firstChild);
        // The arrow and next-manoeuvre gadgets fill the field (flex 1) and take its foreground
        // colour.
        if (row.firstChild == "gadgetArrowGoto" || row.firstChild == "gadgetNextManuobre") {
            EXPECT_EQ(g->children[0]->flex, 1);
            EXPECT_EQ(g->children[0]->foregrounds[0], 0x123456u);
        }
        if (row.firstChild == "gadgetNextManuobre") {
            // The next-manoeuvre gadget keeps the field it was made for, so 314, 319 and 372 stay
            // distinct even though they share one gadget type.
            EXPECT_EQ(static_cast<TGadgetNextManuobre*>(g->children[0])->field, row.field);
        }
        // A label fallback takes the gadget's foreground too, so a skin's text colour reaches the
        // value.
        if (row.firstChild == "autofitlabel") {
            EXPECT_EQ(g->children[0]->foregrounds[0], 0x123456u);
        }
        // Of all the rows, only 2103 builds a label and a bar, and that pair uses a table layout.
        // Every other row builds exactly one child in a vertical layout.
        const bool labelAndBar = row.field == 2103;
        EXPECT_EQ(g->children.Count(), labelAndBar ? 2 : 1);
        EXPECT_EQ(g->layout, labelAndBar ? TPDAUIEngineElementBox::LayoutTable : TPDAUIEngineElementBox::LayoutVertical);
        // Every field, whatever its content, gets a 1-pixel solid border.
        EXPECT_EQ(g->borders[0].width, 1);
        EXPECT_EQ(g->borders[0].style, TPDAUIEngineStyleBorder::StyleSolid);
    }
}

TEST(DataFieldGadget, LabelsAreConfiguredForTheirField)
{
    Harness h;
    auto* plain = h.Add(new Gadget(&h.app, 41, false, 0));
    plain->font.size = 15;
    auto* position = h.Add(new Gadget(&h.app, 19, false, 0));
    auto* percent = h.Add(new Gadget(&h.app, 2103, false, 0));

    // Made before the font changed: the default row takes the box's size as its smallest.
    Harness h2;
    // The font size is set between construction and Add, so building the children on Add sees 15.
    auto* sized = new Gadget(&h2.app, 41, false, 0);
    sized->font.size = 15;
    h2.Add(sized);
    // The label's smallest font becomes the gadget's own font size, 15, and the label stretches
    // with flex 1.
    EXPECT_EQ(LabelOf(sized)->minimumFontSize, 15);
    EXPECT_EQ(LabelOf(sized)->flex, 1);

    // The label of field 19 allows two lines and recalculates its line count itself.
    EXPECT_EQ(LabelOf(position)->maxLines, 2);
    EXPECT_TRUE(LabelOf(position)->autoCalculateMaxLines);

    // For 2103 the label is centred with a 12-point minimum. The bar starts at 50 before any paint
    // and uses the commonProgressBarFull picture as both its image name and its background. Its
    // height is capped at Scale(16) and its left margin is Scale(5).
    auto* label = LabelOf(percent);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumFontSize, 12);
    EXPECT_EQ(label->align, TPDAUIEngineElement::AlignCenter);
    auto* bar = dynamic_cast<TPDAUIEngineElementProgressBar*>(percent->children[1]);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value, 50);
    EXPECT_EQ(bar->imageName, "commonProgressBarFull");
    EXPECT_EQ(bar->backgrounds[0].kind, TPDAUIEngineStyleBackground::KindImage);
    EXPECT_NE(bar->backgrounds[0].image, nullptr);
    EXPECT_EQ(bar->maximumHeight, TPDAUIEngineElement::Scale(16));
    EXPECT_EQ(bar->margins.left, TPDAUIEngineElement::Scale(5));
    // The table starts with one column and two rows; a paint may drop it to one row (see
    // TheBarShowsOnlyForAPositiveValueInATallEnoughBox).
    EXPECT_EQ(percent->layoutColumns, 1);
    EXPECT_EQ(percent->layoutRows, 2);
    (void)plain;
}

// Field 318 wraps its control in a vertically scrolling box, but only when the control can be
// made.
TEST(DataFieldGadget, MapInfoNextSitsInAScrollingBoxWhenTheControlExists)
{
    Harness h;
    auto* g = h.Add(new Gadget(&h.app, 318, false, 0));
    ASSERT_EQ(g->children.Count(), 1);
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(g->children[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layout, TPDAUIEngineElementBox::LayoutVerticalScroll);
    ASSERT_EQ(box->children.Count(), 1);
    EXPECT_EQ(box->children[0]->tag, "usercontrol/usercontrolMapInfoNext");

    // Without the control the field is a label, with no scrolling box around it.
    Harness without;
    // The factory fails for this one tag, so the gadget has to take its fallback path.
    without.app.missingControl = "usercontrol/usercontrolMapInfoNext";
    auto* plain = without.Add(new Gadget(&without.app, 318, false, 0));
    ASSERT_EQ(plain->children.Count(), 1);
    EXPECT_EQ(plain->children[0]->tag, "autofitlabel");
}

TEST(DataFieldGadget, ProfileFieldsGetTheirGraphViewAndSource)
{
    Harness h;
    // The engine's graph, which some profile fields share; the test compares pointers against it.
    TGraficas_2011B* shared = h.app.engine.graph;
    ASSERT_NE(shared, nullptr);
    // Adds a gadget for the field with the given title label id and returns its first child as a
    // graph control, or null if the child is anything else.
    auto graphOf = [&](int field, int titleId) {
        auto* g = h.Add(new Gadget(&h.app, field, false, titleId));
        return dynamic_cast<TUserControlGraficas_2011B*>(g->children[0]);
    };
    // Field 66 uses view mode 1 on the shared graph, keeps title id 77 and has no source.
    auto* track = graphOf(66, 77);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->viewMode, 1);
    EXPECT_EQ(track->Graph(), shared);
    EXPECT_EQ(track->titleLabelId, 77);
    EXPECT_FALSE(track->hasSource);

    // Field 339 uses view mode 0 on a graph of its own and drops the title id it was given (0, not
    // 77).
    auto* route = graphOf(339, 77);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->viewMode, 0);
    EXPECT_NE(route->Graph(), shared);  // a graph of its own
    EXPECT_EQ(route->titleLabelId, 0);

    // The shared graph's first object, or none while the graph is empty.
    TTrackRutaBase* first = shared->GetFirstObject();
    auto* graphs = graphOf(373, 5);
    ASSERT_NE(graphs, nullptr);
    EXPECT_EQ(graphs->hasSource, first != nullptr);
    EXPECT_EQ(graphs->Graph(), shared);
    EXPECT_EQ(graphs->titleLabelId, 5);
    // Clearing the first object shows that a second 373 gadget, built afterwards, gets no source.
    shared->SetFirstObject(nullptr);
    ASSERT_EQ(shared->GetFirstObject(), nullptr);
    auto* empty = graphOf(373, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasSource);
}

TEST(DataFieldGadget, GraphFieldsWriteTheirLogLine)
{
    Harness h;
    // The log is cleared first, so Logged only matches the lines written by the two Adds below.
    h.app.engine.recorder.log.clear();
    h.Add(new Gadget(&h.app, 373, false, 0));
    EXPECT_TRUE(h.app.Logged("TGadgetPolivalentDataItem::OnLoad campo==CAMPOGPS_altimetria_graphs"));
    h.Add(new Gadget(&h.app, 66, false, 0));
    EXPECT_TRUE(h.app.Logged("TGadgetPolivalentDataItem::OnLoad campo==CAMPOGPS_altimetria_track"));
}

// ---- painting ----

TEST(DataFieldGadget, ValueAndUnitsGoWhereTheSkinHasRoomForThem)
{
    {   // No units label anywhere: the units follow the value.
        // Force sets what the engine reports for a field (value, text, units). Each block gets its
        // own harness, so the labels added in one block never reach another.
        Harness h;
        h.Force(41, 312, "312", UnidadMetros);
        auto* g = h.Add(new Gadget(&h.app, 41, false, 0));
        datafieldtest::Render(g);
        // With no units label, the label shows the text, a space and the unit name ("312" and
        // metres give "312 m"), and it allows two lines.
        EXPECT_EQ(LabelOf(g)->label, "312 m");
        EXPECT_EQ(LabelOf(g)->maxLines, 2);
    }
    {   // A field without units shows its bare text.
        Harness h;
        h.Force(86, 10.5, "10:30", UnidadNinguna);
        auto* g = h.Add(new Gadget(&h.app, 86, false, 0));
        datafieldtest::Render(g);
        // UnidadNinguna adds neither a space nor a name.
        EXPECT_EQ(LabelOf(g)->label, "10:30");
    }
    {   // A units label beside the gadget takes the units; "lblPolivalentDataItemUnits" first.
        Harness h;
        // Two candidate units labels sit beside the gadget. The one named
        // lblPolivalentDataItemUnits is chosen, and lblUnits keeps its "x".
        auto* other = h.AddLabel(h.frame, "lblUnits", "x");
        auto* units = h.AddLabel(h.frame, "lblPolivalentDataItemUnits", "old");
        // Field 21 is forced but the gadget shows field 41, whose value is forced only after Add:
        // the label is filled at paint time, not at construction.
        h.Force(21, 87, "87", UnidadKmh);
        auto* g = h.Add(new Gadget(&h.app, 41, false, 0));
        h.Force(41, 87, "87", UnidadKmh);
        datafieldtest::Render(g);
        EXPECT_EQ(LabelOf(g)->label, "87");
        // The units label receives TUnidades::Nombre_Unidad(UnidadKmh, false) and the value label
        // stays bare.
        EXPECT_EQ(units->label, TUnidades::Nombre_Unidad(UnidadKmh, false));
        EXPECT_EQ(other->label, "x");
    }
    {   // A units label in the grandparent (a field box inside a styled frame).
        Harness h;
        // h.outer is the grandparent, one level above the frame that holds the gadget.
        auto* units = h.AddLabel(h.outer, "lblUnits", "");
        h.Force(41, 3.4, "3.4", UnidadKm);
        auto* g = h.Add(new Gadget(&h.app, 41, false, 0));
        datafieldtest::Render(g);
        EXPECT_EQ(LabelOf(g)->label, "3.4");
        EXPECT_EQ(units->label, "km");
    }
}

TEST(DataFieldGadget, AnAlarmPaintsTheValueLightRedAndLeavesTheUnitsLabel)
{
    Harness h;
    auto* units = h.AddLabel(h.frame, "lblUnits");
    // A green units label, to show that the alarm colour never reaches it.
    units->foregrounds[0] = 0x00AA00;
    auto* g = new Gadget(&h.app, 41, false, 0);
    // Set before Add so the value label inherits 0x202020 as its normal colour.
    g->foregrounds[0] = 0x202020;
    h.Add(g);
    // The trailing true raises the alarm flag for this value.
    h.Force(41, 140, "140", UnidadKmh, true);
    datafieldtest::Render(g);
    EXPECT_EQ(LabelOf(g)->foregrounds[0], (uint32_t)TColoresIG::F_LtRed);
    EXPECT_EQ(units->foregrounds[0], 0x00AA00u);
    // With the alarm off, the next paint restores the gadget's own foreground; the colour is
    // worked out again on every paint.
    h.Force(41, 40, "40", UnidadKmh, false);
    datafieldtest::Render(g);
    EXPECT_EQ(LabelOf(g)->foregrounds[0], 0x202020u);
}

TEST(DataFieldGadget, TheBarShowsOnlyForAPositiveValueInATallEnoughBox)
{
    // Each row is a box height in pixels, a forced value and the number of table rows expected
    // after a paint.
    struct Row {
        int height;
        double value;
        int rows;
    };
    // 31 px gives one row and 32 px gives two, so 32 is the smallest height that shows the bar. A
    // value of 0 or -5 hides the bar even at 60 px, 0.5 shows it, and 20 px hides it even at 100.
    const Row rows[] = {{31, 40, 1}, {32, 40, 2}, {60, 0, 1}, {60, -5, 1}, {60, 0.5, 2}, {20, 100, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.height << " px, " << row.value);
        Harness h;
        auto* g = h.Add(new Gadget(&h.app, 2103, false, 0));
        g->SetBounds(0, 0, 120, row.height);
        // The text is "42" in every row, so the label shows the text and never the numeric value.
        h.Force(2103, row.value, "42", UnidadPorcentaje);
        datafieldtest::Render(g);
        // The static_cast relies on field 2103 always placing the bar second, which
        // LabelsAreConfiguredForTheirField checks.
        auto* bar = static_cast<TPDAUIEngineElementProgressBar*>(g->children[1]);
        EXPECT_EQ(g->layoutRows, row.rows);
        // The bar is visible exactly when the table has two rows.
        EXPECT_EQ(bar->visible, row.rows == 2 ? 1 : 0);
        // The bar takes the value truncated to int even while hidden: 0.5 gives 0 and -5 stays -5.
        EXPECT_EQ(bar->value, (int)row.value);
        EXPECT_EQ(LabelOf(g)->label, "42");
    }
}

TEST(DataFieldGadget, TheLayoutIsRedoneOnlyWhenTheRowCountChanges)
{
    Harness h;
    auto* g = h.Add(new Gadget(&h.app, 2103, false, 0));
    g->SetBounds(0, 0, 120, 80);
    h.Force(2103, 50, "50");
    datafieldtest::Render(g);
    // At 80 px with a value of 50 there are two rows, so the label gets less than the full height.
    ASSERT_EQ(g->layoutRows, 2);
    auto* label = g->children[0];
    EXPECT_LT(label->height, 80);
    // Moved by hand: a paint that keeps two rows leaves the layout alone.
    label->SetBounds(label->left, label->top, label->width, 7);
    datafieldtest::Render(g);
    EXPECT_EQ(label->height, 7);
    // Dropping to 0 changes the count to one row. The layout is redone, and the label grows back
    // past 7.
    h.Force(2103, 0, "0");
    datafieldtest::Render(g);
    EXPECT_EQ(g->layoutRows, 1);
    EXPECT_GT(label->height, 7);
}

TEST(DataFieldGadget, PositionIsReSpacedInGridReferenceFormat)
{
    struct Row {
        int format;
        const char* text;
        const char* shown;
    };
    // With format 32, a 15-character text is split into groups of 3, 2, 5 and 5; 11 characters
    // leave a last group of 1; 10 characters or fewer stay as they are; empty stays empty. Format
    // 0 never respaces.
    const Row rows[] = {
        {32, "31TDF3051281034", "31T DF 30512 81034"},
        {32, "31TDF305128", "31T DF 30512 8"},
        {32, "31TDF30512", "31TDF30512"},  // too short: as it is
        {32, "", ""},
        {0, "31TDF3051281034", "31TDF3051281034"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Harness h;
        // The format is read from the engine's config at paint time.
        h.app.engine.config->coordFormat = row.format;
        // Metres are forced, so the bare result shows that field 19 leaves the units out on its
        // own account.
        h.Force(19, 0, row.text, UnidadMetros);
        auto* g = h.Add(new Gadget(&h.app, 19, false, 0));
        datafieldtest::Render(g);
        EXPECT_EQ(LabelOf(g)->label, row.shown);  // no units either
    }
    // RespacePosition is static and called with no harness. A 120-character run checks the
    // respaced length, written as the sum 3+2+5+89+3.
    EXPECT_EQ(Gadget::RespacePosition(DString(std::string(120, '7').c_str())).Length(), 3 + 2 + 5 + 89 + 3);
}

TEST(DataFieldGadget, ContentThatIsNotALabelIsNeverWrittenAsOne)
{
    Harness h;
    h.Force(379, 8, "8/12");
    h.Force(373, 1, "x", UnidadMetros);
    auto* graphs = h.Add(new Gadget(&h.app, 373, false, 0));
    auto* satellites = h.Add(new Gadget(&h.app, 379, true, 0));
    // Field 373 and big field 379 report PaintNothing, so a paint must not write the forced texts
    // into them.
    EXPECT_EQ(graphs->PaintKindOfField(), Gadget::PaintNothing);
    EXPECT_EQ(satellites->PaintKindOfField(), Gadget::PaintNothing);
    datafieldtest::Render(graphs);
    datafieldtest::Render(satellites);
    // The graph control's label stays empty after a paint, even though "x" was forced.
    EXPECT_EQ(graphs->children[0]->label, "");
    // Big 379 may have fallen back to a label, which this test does not check; only a control is
    // required to stay empty.
    if (!LabelOf(satellites)) {  // the satellites control: left as it was
        EXPECT_EQ(satellites->children[0]->label, "");
    }

    // A plain label or a box in first place takes no value text.
    TValCampo v;
    v.texto = "99";
    v.unidades = UnidadKmh;
    auto* box = h.Add(new TPDAUIEngineElementBox());
    // The box's first child is a plain label, not an auto-fit one, so none of the three paint
    // kinds may touch its text or its line count.
    auto* plain = h.AddLabel(box, "lblPlain", "kept");
    plain->maxLines = -1;
    Gadget::Refresh(box, &h.app, Gadget::PaintLabel, v);
    Gadget::Refresh(box, &h.app, Gadget::PaintLabelAndBar, v);
    Gadget::Refresh(box, &h.app, Gadget::PaintPosition, v);
    EXPECT_EQ(plain->label, "kept");
    EXPECT_EQ(plain->maxLines, -1);
    auto* empty = h.Add(new TPDAUIEngineElementBox());
    // A box with no children at all must simply be left alone by Refresh.
    Gadget::Refresh(empty, &h.app, Gadget::PaintLabel, v);  // no child at all
}

TEST(DataFieldGadget, AMissingDedicatedControlShowsTheValueInItsLabel)
{
    Harness h;
    // Only the velocity control fails, so field 21 takes its label fallback.
    h.app.missingControl = "usercontrol/usercontrolVelocity";
    h.Force(21, 87, "87", UnidadKmh);
    auto* g = h.Add(new Gadget(&h.app, 21, false, 0));
    datafieldtest::Render(g);
    ASSERT_NE(LabelOf(g), nullptr);
    // The fallback label gets the text and units together, the same way field 41 does when there
    // is no units label.
    EXPECT_EQ(LabelOf(g)->label, "87 km/h");
}

TEST(DataFieldGadget, ContextMenuRaisesTheSkinsCommandOnly)
{
    Harness h;
    auto* g = h.Add(new Gadget(&h.app, 41, false, 0));
    // The gadget's ancestors are given real bounds so that the menu has positions to work with.
    h.outer->SetBounds(10, 20, 200, 100);
    h.frame->SetBounds(0, 0, 200, 100);
    unsigned char handled = 0;
    // With no onContextMenuCommand set, handled stays 0 and the page receives no context menu.
    g->OnContextMenu(3, 4, &handled);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(h.page.contextMenus, 0);  // not passed on
    // Once a command name is set, the same call reports handled and raises exactly that command on
    // the page.
    g->onContextMenuCommand = "fieldMenu";
    g->OnContextMenu(3, 4, &handled);
    EXPECT_EQ(handled, 1);
    ASSERT_FALSE(h.page.got.empty());
    EXPECT_EQ(h.page.got.back().name, "fieldMenu");
}

} // namespace

namespace {

// The speed-limit sign follows the field it was made for; the next-manoeuvre
// text of field 318 keeps to one line in the gadget and in the user control.
TEST(DataFieldGadget, MadeControlsTakeTheirFieldsSettings)
{
    // Each sign field makes a max-velocity control whose limitField is that field.
    for (int field : {99, 352}) {
        SCOPED_TRACE(field);
        Harness h;
        auto* g = h.Add(new Gadget(&h.app, field, false, 0));
        ASSERT_GE(g->children.Count(), 1);
        auto* sign = dynamic_cast<TUserControlMaxVelocity*>(g->children[0]);
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->limitField, field);
    }
    Harness h;
    auto* g = h.Add(new Gadget(&h.app, 318, false, 0));
    ASSERT_EQ(g->children.Count(), 1);
    auto* scroller = dynamic_cast<TPDAUIEngineElementBox*>(g->children[0]);  // the scrolling box holds it
    ASSERT_NE(scroller, nullptr);
    ASSERT_GE(scroller->children.Count(), 1);
    auto* next = dynamic_cast<TUserControlMapInfoNext*>(scroller->children[0]);
    ASSERT_NE(next, nullptr);
    // The next-manoeuvre control inside the scrolling box is set to a single line.
    EXPECT_TRUE(next->singleLine);
}

} // namespace
