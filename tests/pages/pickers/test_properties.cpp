// The properties editor: the row each editor kind gets, the title, the buttons
// by mode, every write path with its library call, the walks, Ok and Cancel, the
// object's commands as buttons, and the pictures of a demo waypoint and track.
#include "pickers_fixture.h"

#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/dialogs/TPageCoordinatesInputBox.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/controls/TPDAUIEngineElementTrackBar.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {
using namespace pickertest;

class PropertiesTest : public PickerTest {
protected:
    PropertiesTest()
    {
        element.fields = {
            {1, EditorSelector, 1, false, true},
            {2, EditorSelector},
            {3, EditorCarpeta, 1, false, false, false, false, true, true, "\\data\\maps"},
            {4, EditorArchivo, 1, false, false, false, false, true, true, "\\photos\\a.jpg"},
            {5, EditorRutaArchivo, 1, false, false, false, false, true, true, "\\data\\x.gpx"},
            {6, EditorCoordenadas, 1, false, false, false, false, true, true, "40.5"},
            {7, EditorNumero, 1, false, true},
            {8, EditorIconos, 1, false, false, false, false, true, true, "\\icons\\flag"},
            {9, EditorCheck, 1, false, false, false, false, true, true, "", 1, UnidadNinguna, 595},
            {10, EditorAccion, 1, false, false, false, false, true, true, "", 0, UnidadNinguna, 595},
            {11, EditorGeoCode},
            {12, EditorHijo},
            {13, EditorBarra, 1, false, false, false, false, true, true, "", 40},
            {14, EditorBarra255, 1, false, false, false, false, true, true, "", 200},
            {15, EditorOpciones, 1, true, false, true},
            {16, EditorOpciones, 1, true, false, false, false, true, true, "Option 2"},
            {17, EditorOpciones4, 1, true},
            {18, EditorTema, 1, false, false, false, false, true, true, "default"},
            {19, EditorCifrado, 0, false, false, false, false, true, true, "secret"},
            {20, EditorTitulo, 1, false, false, false, false, true, true, "Statistics"},
            {21, EditorValorTitulo, 1, false, false, false, false, true, true, "12 km"},
            {22, EditorOculto},
            {23, EditorNumero, 0, false, false, false, false, true, true, "250", 250, UnidadMetros},
            {24, EditorNumero, 1, false, false, false, false, true, true, "250", 250, UnidadMetros},
            {25, EditorTexto, 1, false, false, false, false, true, true, "Home"},
            {26, EditorComentario, 1, false, false, false, false, true, true, "A note"},
            {27, EditorTexto, 1, false, false, false, false, false},
            {28, EditorTitulo, 1, false, false, false, false, true, false},
        };
        element.padre = &parentElement;
        element.child = &childElement;
        parentElement.fields = {{40, EditorTexto, 1, false, false, false, false, true, true, "Up"}};
        childElement.padre = &element;
        childElement.fields = {{50, EditorTexto, 1, false, false, false, false, true, true, "Down"}};
        Know(&element);
        Know(&parentElement);
        Know(&childElement);
    }
    TPDAUIEngineElement* Widget(TPageProperties* page, int field)
    {
        const TPageProperties::Bound* b = Row(page, field);
        return b ? b->element : nullptr;
    }
    std::string Template(TPageProperties* page, int field)
    {
        const TPageProperties::Bound* b = Row(page, field);
        return b ? b->templ : "";
    }
    TPDAUIEngineElementBox* RowOf(TPDAUIEngineElement* widget)
    {
        // widget -> boxFieldValue -> the row
        return widget && widget->parent ? dynamic_cast<TPDAUIEngineElementBox*>(widget->parent->parent) : nullptr;
    }
};

// ---- rows (one fixture object, a field of every editor kind) ----

// An icon field shows the picture its value names (a waypoint's symbol), not only its name.
TEST_F(PropertiesTest, AnIconFieldShowsThePictureOfItsValue)
{
    const struct {
        const char* value;
        bool picture;
    } cases[] = {{"symbols\\flag", true}, {"symbols\\house", true}, {"symbols\\nothing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (FixtureField& f : element.fields)
            if (f.field == 8)
                f.text = c.value;
        TPageProperties* page = OpenProperties(&element, 0);
        ASSERT_NE(nullptr, page);
        auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 8));
        ASSERT_NE(nullptr, combo);
        EXPECT_STREQ(c.value, combo->imageName.c_str());
        EXPECT_EQ(c.picture, combo->image != nullptr);
        page->Close(0);
    }
}

TEST_F(PropertiesTest, EachEditorKindGetsItsTemplateAndCommands)
{
    TPageProperties* page = OpenProperties(&element, 0);
    ASSERT_NE(nullptr, page);
    struct Case {
        int field;
        const char* templ;
        const char* beforeList;
        const char* onCommand;
    };
    const Case cases[] = {
        {1, "cbbTemplate", "showDataFieldChooser", nullptr},
        {2, "cbbTemplate", "showEjecutaDialogPropiedad", nullptr},
        {3, "cbbTemplate", "showFolderOpen", nullptr},
        {4, "cbbTemplate", "showFileOpen", nullptr},
        {5, "cbbTemplate", "showFileOpen", nullptr},
        {6, "cbbTemplate", "showCoordinatesInputBox", nullptr},
        {8, "cbbTemplateIconized", "fillElementFieldOptionsCombo", "comboBoxValueChanged"},
        {9, "chkTemplate", nullptr, "checkBoxValueChanged"},
        {10, "btnTemplate", nullptr, "ejecutaAccion"},
        {11, "btnTemplate", nullptr, "editGeocode"},
        {12, "btnTemplate", nullptr, "showElement"},
        {13, "tkbTrackBar", nullptr, "trackBarValueChanged"},
        {14, "tkbTrackBar", nullptr, "trackBarValueChanged"},
        {15, "cbbTemplateAutoPintable", "fillElementFieldOptionsComboAutoPintable", "comboBoxValueChanged"},
        {16, "cbbTemplate", "fillElementFieldOptionsCombo", "comboBoxValueChanged"},
        {17, "cbbTemplate", "fillElementFieldOptionsCombo", "comboBoxValueChanged"},
        {18, "cbbTemplate", nullptr, "comboBoxValueUIThemeChanged"},
        {19, "btnStringEncryptTemplate", nullptr, "showStringEncriptValue"},
        {20, "lblTemplate", nullptr, nullptr},
        {23, "lblTemplate", nullptr, nullptr},
        {24, "txtTemplate", nullptr, "textBoxValueChanged"},
        {25, "txtTemplate", nullptr, "textBoxValueChanged"},
        {26, "txtTemplate", nullptr, "textBoxValueChanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field));
        EXPECT_EQ(c.templ, Template(page, c.field));
        TPDAUIEngineElement* w = Widget(page, c.field);
        ASSERT_NE(nullptr, w);
        if (c.beforeList != nullptr) {
            auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(w);
            ASSERT_NE(nullptr, combo);
            EXPECT_STREQ(c.beforeList, combo->beforeShowListCommand.c_str());
        }
        if (c.onCommand) {
            EXPECT_STREQ(c.onCommand, w->onCommand.c_str());
        }
    }
    // No widget: a chooser on another kind (title only), the hidden kind, the
    // invisible field, an unreadable title, the 105 shown in its 104's row.
    for (int none : {7, 21, 22, 27, 28})
        EXPECT_EQ(nullptr, Widget(page, none)) << "field " << none;
    // 24 rows: 27 visible fields less kind 106, the consumed 105 and the unreadable 104.
    EXPECT_EQ(24, page->boxFields->children.Count());
}

TEST_F(PropertiesTest, RowValuesUnitsAndLabels)
{
    TPageProperties* page = OpenProperties(&element, 0);
    ASSERT_NE(nullptr, page);
    auto combo = [&](int f) { return dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, f)); };
    EXPECT_STREQ("a.jpg", combo(4)->value.c_str());           // kind 29: the name only
    EXPECT_STREQ("\\data\\x.gpx", combo(5)->value.c_str());   // kind 42: the whole path
    EXPECT_STREQ(" flag", combo(8)->value.c_str());
    EXPECT_STREQ("\\icons\\flag", combo(8)->imageName.c_str());
    EXPECT_STREQ("2,3", combo(17)->value2.c_str());  // kind 107 keeps the option text
    EXPECT_TRUE(dynamic_cast<TPDAUIEngineElementCheckBox*>(Widget(page, 9))->checked);
    EXPECT_EQ(255, dynamic_cast<TPDAUIEngineElementTrackBar*>(Widget(page, 14))->maximumValue);
    EXPECT_EQ(200, dynamic_cast<TPDAUIEngineElementTrackBar*>(Widget(page, 14))->value);
    EXPECT_EQ(100, dynamic_cast<TPDAUIEngineElementTrackBar*>(Widget(page, 13))->maximumValue);
    // A button row shows the field's name on the button, the title hidden.
    TPDAUIEngineElement* action = Widget(page, 10);
    EXPECT_FALSE(RowOf(action)->FindElement("lblFieldTitle", false)->visible);

    // 104 + 105: one row, the title shows the 104 value and the label the 105's.
    TPDAUIEngineElement* pair = Widget(page, 20);
    EXPECT_STREQ("12 km", pair->label.c_str());
    EXPECT_STREQ("Statistics", RowOf(pair)->FindElement("lblFieldTitle", false)->label.c_str());

    // Read-only numeric: value and unit in one enabled label, units label hidden.
    TPDAUIEngineElement* ro = Widget(page, 23);
    EXPECT_STREQ("250 m", ro->label.c_str());
    EXPECT_TRUE(ro->enabled);
    EXPECT_FALSE(RowOf(ro)->FindElement("lblFieldUnits", false)->visible);
    EXPECT_TRUE(RowOf(ro)->FindElement("boxFieldValue", false)->isFocusable);
    // The same field editable: a numeric box and the unit beside it.
    auto* edit = dynamic_cast<TPDAUIEngineElementTextBox*>(Widget(page, 24));
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->onlyAcceptKeyCharNumbers);
    EXPECT_TRUE(RowOf(edit)->FindElement("lblFieldUnits", false)->visible);
    EXPECT_STREQ("m", RowOf(edit)->FindElement("lblFieldUnits", false)->label.c_str());
    EXPECT_FALSE(dynamic_cast<TPDAUIEngineElementTextBox*>(Widget(page, 25))->onlyAcceptKeyCharNumbers);
    // Read-only, not marked enabled: the widget is disabled.
    EXPECT_FALSE(Widget(page, 19)->enabled);
    // The title names the field with one colon.
    EXPECT_STREQ("Field 25:", RowOf(Widget(page, 25))->FindElement("lblFieldTitle", false)->label.c_str());
}

TEST_F(PropertiesTest, ThemeListHidesDarkEntriesAndShowsTheCurrentOne)
{
    const auto themes = TPageProperties::ThemeList("default=Day;night=Night;darkblue=Dark blue;broken");
    ASSERT_EQ(3u, themes.size());
    EXPECT_FALSE(themes[0].hidden);
    EXPECT_FALSE(themes[1].hidden);
    EXPECT_TRUE(themes[2].hidden);
    EXPECT_STREQ("darkblue", themes[2].key.c_str());

    app.ui->skinSettings.themeList = "default=Day;night=Night;darkblue=Dark blue;";
    TPageProperties* page = OpenProperties(&element, 0);
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 18));
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(3, combo->listBox->items.Count());
    EXPECT_FALSE(combo->listBox->items[2].visible);
    EXPECT_STREQ("Day", combo->value.c_str());
    // Choosing another theme writes its index and key, then applies it.
    combo->listBox->selectedIndex = 1;
    Raise(combo, "comboBoxValueUIThemeChanged");
    EXPECT_EQ("write 18 1 night", element.writes.back());
    EXPECT_EQ(1, app.themeApplied);
    // The theme in force again writes nothing.
    const size_t writes = element.writes.size();
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 18));
    combo->listBox->selectedIndex = 1;
    Raise(combo, "comboBoxValueUIThemeChanged");
    EXPECT_EQ(writes, element.writes.size());
}

// Themes named by translation id read in the user's language.
TEST_F(PropertiesTest, ThemeNamesFollowTheLanguage)
{
    app.ui->skinSettings.themeList = "green={K59};gray={K60};";
    const struct {
        int language;
        const char* green;
        const char* gray;
    } cases[] = {{0, "Green", "Gray"}, {1, "Gr\xFCn", "Grau"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        app.engine.CambiaIdioma(c.language);
        TPageProperties* page = OpenProperties(&element, 0);
        auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 18));
        ASSERT_NE(nullptr, combo);
        ASSERT_EQ(2, combo->listBox->items.Count());
        EXPECT_STREQ(c.green, combo->listBox->items[0].label.c_str());
        EXPECT_STREQ(c.gray, combo->listBox->items[1].label.c_str());
    }
    app.engine.CambiaIdioma(0);
}

TEST_F(PropertiesTest, NoThemeChosenShowsTheThemeInUse)
{
    app.ui->skinSettings.themeList = "default=Day;night=Night;";
    app.ui->skinSettings.theme1Name = "night";  // as loading found it, lower case
    for (FixtureField& f : element.fields)
        if (f.field == 18)
            f.text = "";
    TPageProperties* page = OpenProperties(&element, 0);
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 18));
    ASSERT_NE(nullptr, combo);
    EXPECT_STREQ("Night", combo->value.c_str());
    EXPECT_EQ(1, combo->listBox->selectedIndex);
}

TEST_F(PropertiesTest, TitlePathAndHead)
{
    // Not in a folder of the data: no neighbours, the head hidden, the whole
    // path in the title, cut at "|".
    element.nombre = "Fixture|hidden";
    TPageProperties* page = OpenProperties(&element, 0);
    EXPECT_FALSE(page->boxHead->visible);
    EXPECT_FALSE(page->btnElementPrevious->visible);
    EXPECT_FALSE(page->btnElementNext->visible);
    EXPECT_STREQ("Parent > Fixture", page->lblTitle->label.c_str());

    // A demo waypoint among others: the head shows, the title splits at ">".
    TElementoGPS* waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    ASSERT_NE(nullptr, waypoint);
    page = OpenProperties(waypoint, 0);
    EXPECT_TRUE(page->boxHead->visible);
    EXPECT_TRUE(page->btnElementNext->visible);
    EXPECT_TRUE(page->btnElementNext->enabled);
    EXPECT_FALSE(page->btnElementPrevious->enabled);
    EXPECT_TRUE(page->lblElementTitle->label.StartsWith(waypoint->GetNombre().c_str()));
    EXPECT_FALSE(page->lblTitle->label.Contains(">"));
}

TEST_F(PropertiesTest, ButtonsByMode)
{
    struct Case {
        int mode;
        bool zeduva;
        int ok, cancel, cancelEnabled, zoom;
    };
    const Case cases[] = {
        {0, false, 1, 0, 0, 0}, {0, true, 1, 1, 0, 0}, {1, false, 1, 1, 1, 0}, {2, false, 0, 1, 1, 0},
        {4, false, 0, 1, 1, 1}, {5, false, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.zeduva ? " zeduva" : ""));
        const DString saved = app.ui->skinSettings.skinName;
        if (c.zeduva)
            app.ui->skinSettings.skinName = "zeduva_blue";
        auto* page = new TPageProperties(&app, &element, c.mode);
        app.ui->OpenPage(page);
        app.ui->skinSettings.skinName = saved;
        EXPECT_EQ(c.ok, page->btnOk->visible);
        EXPECT_EQ(c.cancel, page->btnCancel->visible);
        EXPECT_EQ(c.cancelEnabled, page->btnCancel->enabled);
        EXPECT_EQ(c.zoom, page->btnZoomTo->visible);
        if (c.mode == 2) {
            EXPECT_STREQ(page->btnOk->className.c_str(), page->btnCancel->className.c_str());  // looks like Ok
        }
        page->Close(0);
        app.ui->Advance(100);
    }
    // Mode 1 on a child: Ok hides while the starting object is not shown.
    TPageProperties* page = OpenProperties(&element, 1);
    Raise(Widget(page, 12), "showElement");
    EXPECT_EQ(&childElement, page->current);
    EXPECT_FALSE(page->btnOk->visible);
}

// ---- writes ----

TEST_F(PropertiesTest, EachWritePathWritesWhatItsWidgetHolds)
{
    TPageProperties* page = OpenProperties(&element, 0);
    ASSERT_NE(nullptr, page);
    app.executed.clear();

    auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(Widget(page, 9));
    check->checked = false;
    Raise(check, "checkBoxValueChanged");
    EXPECT_EQ("write 9 0", element.writes.back());
    EXPECT_EQ("595 arg", app.executed.back());  // the field's command follows

    auto* bar = dynamic_cast<TPDAUIEngineElementTrackBar*>(Widget(page, 13));
    bar->value = 70;
    Raise(bar, "trackBarValueChanged");
    EXPECT_EQ("write 13 70", element.writes.back());
    EXPECT_EQ(bar, Widget(page, 13));  // no rebuild under a dragged thumb

    // Text boxes: text for the text kinds (49 too: its text must survive; 32,
    // free text, even when it starts as a number would), a number for the others.
    element.fields.push_back({29, EditorTextoLibre, 1, false, false, false, false, true, true, "Free"});
    page->BuildFieldRows();
    struct Text {
        int field;
        const char* typed;
        const char* written;
    };
    for (const Text& t : {Text{25, "Work", "write 25 0 Work"}, Text{26, "Note 2", "write 26 0 Note 2"},
                          Text{29, "12 more", "write 29 0 12 more"}, Text{24, "12.5", "write 24 12 12.5"}}) {
        auto* box = dynamic_cast<TPDAUIEngineElementTextBox*>(Widget(page, t.field));
        box->value = t.typed;
        Raise(box, "textBoxValueChanged");
        EXPECT_EQ(t.written, element.writes.back());
    }
    EXPECT_TRUE(TPageProperties::WritesAsText(EditorComentario));
    EXPECT_FALSE(TPageProperties::WritesAsText(EditorNumero));

    // An option: its number and the chosen item's text; the field's command.
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 16));
    EXPECT_TRUE(Raise(combo, "fillElementFieldOptionsCombo"));  // the list opens
    EXPECT_EQ(3, combo->listBox->items.Count());
    EXPECT_EQ(1, combo->listBox->selectedIndex);  // "Option 2" is the value
    combo->listBox->selectedIndex = 2;
    Raise(combo, "comboBoxValueChanged");
    EXPECT_EQ("write 16 12 Option 3", element.writes.back());
    // An index outside the options writes nothing.
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 16));
    combo->listBox->selectedIndex = 7;
    const size_t before = element.writes.size();
    Raise(combo, "comboBoxValueChanged");
    EXPECT_EQ(before, element.writes.size());
    // Kind 107: -1 and the second value.
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 17));
    combo->value2 = "1,3";
    Raise(combo, "comboBoxValueChanged");
    EXPECT_EQ("write 17 -1 1,3", element.writes.back());

    EXPECT_TRUE(TPageProperties::WritesAsText(EditorTextoLibre));
    // Removing a value writes an empty one.
    element.fields[24].removable = true;
    page->BuildFieldRows();
    TPDAUIEngineElement* remove = RowOf(Widget(page, 25))->FindElement("btnFieldRemove", false);
    EXPECT_TRUE(remove->visible);
    Raise(remove, "eliminaPropiedad");
    EXPECT_EQ("write 25 0", element.writes.back());
}

TEST_F(PropertiesTest, AFailedWriteShowsTheLibrarysTextOnlyWhenThereIsOne)
{
    TPageProperties* page = OpenProperties(&element, 0);
    element.refuse = true;
    Raise(Widget(page, 13), "trackBarValueChanged");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(TPageMessageBox::TypeWarning, box->type);
    EXPECT_STREQ("Refused", box->message.c_str());
    Send(box, "yes");
    app.ui->Advance(100);
    EXPECT_EQ(page, Top<TPageProperties>());

    element.refusal = "";
    Raise(Widget(page, 13), "trackBarValueChanged");
    EXPECT_EQ(page, Top<TPageProperties>());  // nothing to tell
}

TEST_F(PropertiesTest, PickersAnswerIntoTheirField)
{
    TPageProperties* page = OpenProperties(&element, 0);
    // Coordinates: the page's text written as number and text; the list stays shut.
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 6));
    EXPECT_FALSE(Raise(combo, "showCoordinatesInputBox"));
    auto* coords = Top<TPageCoordinatesInputBox>();
    ASSERT_NE(nullptr, coords);
    coords->resultText = "41.25";
    coords->Close(1);
    app.ui->Advance(100);
    EXPECT_EQ("write 6 41 41.25", element.writes.back());

    // A file chooser answered with 0 changes nothing; with 1 its path is written.
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 4));
    EXPECT_FALSE(Raise(combo, "showFileOpen"));
    auto* files = Top<TPageFileOpen>();
    ASSERT_NE(nullptr, files);
    EXPECT_STREQ("\\photos\\", files->request.folders.c_str());  // the value's folder
    const size_t before = element.writes.size();
    Send(files, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(before, element.writes.size());
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 4));
    Raise(combo, "showFileOpen");
    files = Top<TPageFileOpen>();
    files->request.path = "\\photos\\b.jpg";
    files->Close(1);
    app.ui->Advance(100);
    EXPECT_EQ("write 4 0 \\photos\\b.jpg", element.writes.back());
    // A file chooser the properties page opens answers no library request.
    for (const std::string& a : Answers())
        EXPECT_EQ(std::string::npos, a.find("EndFileOpen 1")) << a;

    // The folder chooser: its current folder.
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 3));
    EXPECT_FALSE(Raise(combo, "showFolderOpen"));
    auto* folders = Top<TPageFolderOpen>();
    ASSERT_NE(nullptr, folders);
    EXPECT_STREQ("\\data\\maps\\", folders->currentFolder.c_str());
    Send(folders, "ok");
    app.ui->Advance(100);
    EXPECT_EQ("write 3 0 \\data\\maps\\", element.writes.back());

    // The data-field chooser: the layout editor on the field's own list.
    combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, 1));
    EXPECT_FALSE(Raise(combo, "showDataFieldChooser"));
    auto* chooser = Top<TPagePolivalentDataSelector>();
    ASSERT_NE(nullptr, chooser);
    EXPECT_EQ("300,86", chooser->SavedText());
    Send(chooser, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(page, Top<TPageProperties>());
    // A plain dialog field runs its command, list shut.
    EXPECT_FALSE(Raise(Widget(page, 2), "showEjecutaDialogPropiedad"));
}

TEST_F(PropertiesTest, SelfPaintingOptionsAreAskedForOnce)
{
    TPageProperties* page = OpenProperties(&element, 0);
    TPDAUIEngineElement* gadget = Widget(page, 15);
    EXPECT_TRUE(Raise(gadget, "fillElementFieldOptionsComboAutoPintable"));
    EXPECT_TRUE(Raise(gadget, "fillElementFieldOptionsComboAutoPintable"));
    EXPECT_EQ(1, element.optionRequests);
}

// ---- walks, Ok and Cancel ----

TEST_F(PropertiesTest, WalksToChildParentAndNeighbours)
{
    TPageProperties* page = OpenProperties(&element, 0);
    Raise(Widget(page, 12), "showElement");
    EXPECT_EQ(&childElement, page->current);
    Send(page, "showElementParent");
    EXPECT_EQ(&element, page->current);
    Send(page, "showElementParent");
    EXPECT_EQ(&parentElement, page->current);

    TCarpetaGPS* waypoints = app.engine.GetDatos()->CarpetaBalizas();
    ASSERT_GE(waypoints->NumHijos(), 2);
    page = OpenProperties(waypoints->Hijo(0), 0);
    Send(page, "showElementNext");
    EXPECT_EQ(waypoints->Hijo(1), page->current);
    Send(page, "showElementPrevious");
    EXPECT_EQ(waypoints->Hijo(0), page->current);
    Send(page, "showElementPrevious");  // none before the first: stays
    EXPECT_EQ(waypoints->Hijo(0), page->current);
}

TEST_F(PropertiesTest, OkOnAChildGoesUpAndTheFirstOkAfterATextBoxOnlyTakesTheFocus)
{
    TPageProperties* page = OpenProperties(&element, 0);
    Raise(Widget(page, 12), "showElement");
    Send(page, "ok");
    EXPECT_EQ(&element, page->current);
    EXPECT_EQ(page, Top<TPageProperties>());

    page->lastTextBox = Widget(page, 25);
    Send(page, "ok");
    EXPECT_EQ(page, Top<TPageProperties>());
    EXPECT_EQ(nullptr, page->lastTextBox);
    Send(page, "ok");
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndProperties 1: answer"}, Answers());
}

TEST_F(PropertiesTest, OkWithTheViewersFlagAsksThenClosesEveryPageAboveTheFirst)
{
    ASSERT_NE(nullptr, app.engine.config);
    app.engine.config->endPropertiesOnCancel = 1;
    TPageProperties* under = OpenProperties(&parentElement, 0);
    TPageProperties* page = OpenProperties(&element, 0);
    ASSERT_NE(under, page);
    app.engine.visor->propertiesFlag = 1;
    Send(page, "ok");
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    Send(box, "yes");
    app.ui->Advance(200);
    EXPECT_EQ(1, Pages());

    // Without the setting the pages close at once; the menus are read again by
    // the first page, once the closed pages are gone.
    app.engine.config->endPropertiesOnCancel = 0;
    OpenProperties(&parentElement, 0);
    page = OpenProperties(&element, 0);
    app.engine.visor->propertiesFlag = 1;
    main.got.clear();
    TPDAUIEngineCommand ok(nullptr, "ok");
    page->OnCommand(ok);
    EXPECT_EQ(1, std::count(main.got.begin(), main.got.end(), "lumorEngine_datosModificados"));
    TPDAUIEngineCommand posted;
    ASSERT_TRUE(app.ui->PopCommand(posted));
    EXPECT_STREQ("WM_ITV_RELOADMENU", posted.name.c_str());
    EXPECT_EQ(&main, posted.target);
    for (int i = 1; i < app.ui->GetPageCount(); ++i)
        EXPECT_TRUE(app.ui->GetPage(i)->closing);
    app.ui->Advance(200);
    EXPECT_EQ(1, Pages());
}

TEST_F(PropertiesTest, CancelAndVanishedObjects)
{
    // Cancel on a child goes up; on the starting object it answers 0.
    TPageProperties* page = OpenProperties(&element, 0);
    Raise(Widget(page, 12), "showElement");
    Send(page, "cancel");
    EXPECT_EQ(&element, page->current);
    page->current = &element;
    element.padre = nullptr;
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndProperties 0: answer"}, Answers());

    // Gone from the data: Cancel closes without a word to the library, and a
    // data change closes the page once and tells every page.
    app.engine.recorder.endAnswers.clear();
    page = OpenProperties(&element, 0);
    app.engine.GetDatos()->Olvida(&element);
    Send(page, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_TRUE(Answers().empty());

    Know(&element);
    page = OpenProperties(&element, 0);
    app.engine.GetDatos()->Olvida(&element);
    main.got.clear();
    for (int twice = 0; twice < 2; ++twice) {
        TPDAUIEngineCommand changed(nullptr, "lumorEngine_datosModificados");
        page->OnCommand(changed);
    }
    EXPECT_TRUE(page->closedForData);
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(1, std::count(main.got.begin(), main.got.end(), "lumorEngine_datosModificados"));
    Know(&element);
}

TEST_F(PropertiesTest, CancelGoesUpToTheTopAndOnlyThereClosesWithOneAnswer)
{
    // Cancel goes up while the element has a parent, from the object asked
    // about too; the library hears one answer, when the page closes.
    struct Case {
        const char* walk;                      // a walk made before the cancels, or null
        std::vector<TElementoGPS*> upTo;       // the page's element after each cancel that keeps it
    };
    const Case cases[] = {
        {nullptr, {&parentElement}},
        {"showElement", {&element, &parentElement}},
        {"showElementParent", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk ? c.walk : "no walk");
        app.engine.recorder.endAnswers.clear();
        const size_t requests = app.engine.recorder.requests.size();
        TPageProperties* page = OpenProperties(&element, 0);
        ASSERT_NE(nullptr, page);
        if (c.walk && std::string(c.walk) == "showElement")
            Raise(Widget(page, 12), "showElement");
        else if (c.walk)
            Send(page, c.walk);
        for (TElementoGPS* up : c.upTo) {
            Send(page, "cancel");
            ASSERT_EQ(page, Top<TPageProperties>());
            EXPECT_EQ(up, page->current);
            EXPECT_TRUE(Answers().empty());
        }
        Send(page, "cancel");
        app.ui->Advance(100);
        EXPECT_EQ(1, Pages());
        EXPECT_EQ(std::vector<std::string>{"EndProperties 0: answer"}, Answers());
        ASSERT_EQ(requests + 1, app.engine.recorder.requests.size());
        EXPECT_TRUE(app.engine.recorder.ExpectOneAnswer(app.engine.recorder.requests.back().id));
    }
}

TEST_F(PropertiesTest, ZoomToAnswersOnceAndAModeFivePageNeverAnswers)
{
    TPageProperties* page = OpenProperties(&element, 4);
    app.executed.clear();
    // The object is shown on the map page modally: its OK is pressed while it runs.
    app.ui->ScriptCall(app.ui->Now() + 300, [](TestEngine& e, void*) {
        TPDAUIEngineCommand ok(nullptr, "ok");
        e.GetTopPage()->OnCommand(ok);
    }, nullptr);
    Send(page, "zoomto");
    EXPECT_EQ(page, Top<TPageProperties>());
    EXPECT_EQ(std::vector<std::string>{"157"}, app.executed);
    Send(page, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>{"EndProperties 1: answer"}, Answers());

    app.engine.recorder.endAnswers.clear();
    page = new TPageProperties(&app, &element, 5);
    app.ui->OpenPage(page);
    Send(page, "ok");
    app.ui->Advance(100);
    EXPECT_TRUE(Answers().empty());
}

TEST_F(PropertiesTest, ContextCommandsBecomeButtonsAfterTheTemplate)
{
    TElementoGPS* waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    TPageProperties* page = OpenProperties(waypoint, 0);
    TVectorComandas commands;
    app.engine.GetContextMenuMapa(commands, 128, waypoint);
    int expected = 0;
    for (int i = 0; i < commands.Count(); ++i)
        expected += commands[i]->Comanda() != 10;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(4 + expected, page->boxButtons->children.Count());
    EXPECT_EQ(page->btnItemButtonTemplate, page->boxButtons->children[0]);
    TPDAUIEngineElement* first = page->boxButtons->children[1];
    EXPECT_STREQ("menuItemClicked", first->onCommand.c_str());
    EXPECT_TRUE(first->imageName.StartsWith("commonCommand"));
    // Each shows its command's name beside its picture.
    int firstCommand = 0;
    while (commands[firstCommand]->Comanda() == 10)
        ++firstCommand;
    DString name(commands[firstCommand]->Nombre());
    app.engine.Sustituye_Id_Idioma(name);
    EXPECT_STREQ(name.c_str(), first->label.c_str());
    EXPECT_NE('{', first->label[0]);
    auto* firstButton = dynamic_cast<TPDAUIEngineElementButton*>(first);
    ASSERT_NE(nullptr, firstButton);
    EXPECT_TRUE(firstButton->mix);
    // Built again, the buttons are replaced, not added to.
    Send(page, "showContextMenuAsButtons");
    EXPECT_EQ(4 + expected, page->boxButtons->children.Count());

    // A command that closes pages: every page above the first goes.
    TPDAUIEngineCommand end(page, "menuItemClickedEnd", 758, 0);
    end.result = 1;
    page->OnCommand(end);
    app.ui->Advance(200);
    EXPECT_EQ(1, Pages());
}

TEST_F(PropertiesTest, ExecutorRowsAndTheLibraryRequestOpenThePage)
{
    app.engine.visor->current = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    app.ExecuteCommand(151, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(100);
    TPageProperties* page = Top<TPageProperties>();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(0, page->mode);
    Send(page, "ok");
    app.ui->Advance(100);
    app.ExecuteCommand(562, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(100);
    page = Top<TPageProperties>();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(2, page->mode);
    EXPECT_EQ("tkbTrackBarVolume", Template(page, page->bound.front().field));
    EXPECT_FALSE(app.Logged("TPageProperties is not available"));
    // The group's title is its name as a user reads it, not the library's key word.
    EXPECT_STREQ("Audio", page->lblTitle->label.c_str());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/properties_audio", 8, 40));
}

// ---- the field area ----

namespace {
// An element's own rectangle on the screen (a scrolling box's GetScreenRect is
// that of its scrolled content).
TRectIG OwnRect(TPDAUIEngineElement* e) { return e->TPDAUIEngineElement::GetScreenRect(); }
} // namespace

// The demo waypoint has more rows than its page shows, and at open the focus is
// on the head's ">", outside the fields. The field area still scrolls by the
// wheel turned over it (only there), by a drag of its content and by its down
// arrow.
TEST_F(PropertiesTest, TheWaypointsFieldsScrollByWheelDragAndArrow)
{
    enum Way { WheelAt, Drag, Arrow };
    enum Edge { BoxTop, BoxLastRow, BarFirstRow, HeadLastRow };
    const struct {
        const char* name;
        Way way;
        Edge at;
        bool scrolls;
    } cases[] = {
        {"wheel on the box's first pixel row", WheelAt, BoxTop, true},
        {"wheel on the box's last pixel row", WheelAt, BoxLastRow, true},
        {"wheel on the button bar's first row", WheelAt, BarFirstRow, false},
        {"wheel on the head's last row", WheelAt, HeadLastRow, false},
        {"content dragged up", Drag, BoxTop, true},
        {"down arrow held", Arrow, BoxTop, true},
    };
    TElementoGPS* waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPageProperties* page = OpenProperties(waypoint, 0);
        ASSERT_NE(nullptr, page);
        app.ui->Advance(200);
        ASSERT_EQ(page->btnElementNext, page->focusedElement);
        TPDAUIEngineScrollBarBase* bar = page->boxFields->GetScrollBar();
        ASSERT_NE(nullptr, bar);
        ASSERT_TRUE(bar->visible);
        ASSERT_EQ(0, bar->position);
        const TRectIG box = OwnRect(page->boxFields);
        const TRectIG bar2 = OwnRect(page->boxButtons);
        const TRectIG head = OwnRect(page->boxHead);
        const int x = (box.left + box.right) / 2;
        switch (c.way) {
        case WheelAt: {
            const int y = c.at == BoxTop       ? box.top
                          : c.at == BoxLastRow ? box.bottom - 1
                          : c.at == BarFirstRow ? bar2.top
                                               : head.bottom - 1;
            app.ui->Wheel(x, y, -120);
            break;
        }
        case Drag:
            // On the rows' titles, which take no press themselves.
            app.ui->Press(100, box.bottom - 40);
            for (int y = box.bottom - 50; y >= box.top + 40; y -= 20) {
                app.ui->Advance(20);
                app.ui->Move(100, y);
            }
            app.ui->Advance(20);
            app.ui->Release(100, box.top + 40);
            break;
        case Arrow:
            app.ui->Tap(box.right - 12, box.bottom - 30, 300);
            break;
        }
        app.ui->Advance(1500);
        app.ui->Frame();
        EXPECT_EQ(c.scrolls, bar->position > 0) << bar->position;
        page->Close(0);
        app.ui->Advance(200);
    }
}

// Every row of the waypoint can be scrolled into full view, within the field
// area, which ends above the button bar: the bar cuts none of them.
TEST_F(PropertiesTest, EveryRowOfTheWaypointComesIntoFullViewAboveTheButtonBar)
{
    TElementoGPS* waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    TPageProperties* page = OpenProperties(waypoint, 0);
    ASSERT_NE(nullptr, page);
    app.ui->Advance(200);
    const TRectIG box = OwnRect(page->boxFields);
    const TRectIG buttons = OwnRect(page->boxButtons);
    EXPECT_LE(box.bottom, buttons.top);
    const int viewTop = box.top + page->boxFields->padding.top;
    const int viewBottom = box.bottom - page->boxFields->padding.bottom;
    int rows = 0;
    for (int i = 0; i < page->boxFields->children.Count(); ++i) {
        TPDAUIEngineElement* row = page->boxFields->children[i];
        if (!row->visible)
            continue;
        ++rows;
        SCOPED_TRACE(::testing::Message() << "row " << i);
        for (int turns = 0; turns < 40 && row->GetScreenRect().bottom > viewBottom; ++turns) {
            app.ui->Wheel(box.left + 100, box.top + 10, -120);
            app.ui->Advance(60);
        }
        app.ui->Frame();
        const TRectIG r = row->GetScreenRect();
        EXPECT_GE(r.top, viewTop);
        EXPECT_LE(r.bottom, viewBottom);
    }
    EXPECT_GE(rows, 8);  // the waypoint's fields and its two command rows
}

// ---- pictures ----

// The "Icon" row of a waypoint shows its symbol's picture in the closed combo
// box, whichever symbol it has, beside the symbol's name.
TEST_F(PropertiesTest, TheWaypointsIconRowShowsItsSymbolsPicture)
{
    auto* waypoint = dynamic_cast<TBaliza*>(app.engine.GetDatos()->CarpetaBalizas()->Hijo(0));
    ASSERT_NE(nullptr, waypoint);
    for (int s = 0; s < TBaliza::kNumSimbolos; ++s) {
        const char* symbol = TBaliza::kSimbolos[s];
        SCOPED_TRACE(symbol);
        waypoint->simbolo = symbol;
        TPageProperties* page = OpenProperties(waypoint, 0);
        ASSERT_NE(nullptr, page);
        auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(Widget(page, CampoIcono));
        ASSERT_NE(nullptr, combo);
        const TDibIG* picture = app.ui->resources.GetImage(symbol);
        ASSERT_NE(nullptr, picture);
        const TDibIG& frame = app.ui->Frame();
        // Drawn unscaled, centred in the height inside the border and padding,
        // as far from the start as from the top: each of its opaque pixels is
        // on the screen there.
        const TRectIG r = combo->GetScreenRect();
        const int edge = combo->borders[TPDAUIEngineElement::StateNormal].width;
        const int inner = r.Height() - 2 * edge - combo->padding.top - combo->padding.bottom;
        const int k = (inner - picture->AbsHeight()) / 2;
        const int left = r.left + edge + combo->padding.left + k;
        const int top = r.top + edge + combo->padding.top + k;
        int shown = 0, opaque = 0;
        for (int y = 0; y < picture->AbsHeight(); ++y)
            for (int x = 0; x < picture->Width(); ++x) {
                const TColorIG want = picture->GetPixel(x, y);
                if (want == TColorIG(255, 0, 255) || picture->GetAlpha(x, y) > 8)
                    continue;
                ++opaque;
                const TColorIG got = frame.GetPixel(left + x, top + y);
                shown += std::abs(want.R() - got.R()) <= 8 && std::abs(want.G() - got.G()) <= 8 &&
                         std::abs(want.B() - got.B()) <= 8;
            }
        EXPECT_GT(opaque, 0);
        EXPECT_GE(shown * 10, opaque * 9) << shown << " of " << opaque;
        EXPECT_STREQ((std::string(" ") + (strrchr(symbol, '\\') + 1)).c_str(), combo->value.c_str());
        page->Close(0);
        app.ui->Advance(200);
    }
}

TEST_F(PropertiesTest, GoldenPicturesOfADemoWaypointAndTrackEdited)
{
    TElementoGPS* waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    TPageProperties* page = OpenProperties(waypoint, 0);
    ASSERT_NE(nullptr, page);
    // A field of each kind the waypoint offers, edited and saved.
    for (const TPageProperties::Bound& b : std::vector<TPageProperties::Bound>(page->bound)) {
        if (auto* box = dynamic_cast<TPDAUIEngineElementTextBox*>(b.element)) {
            if (DString(b.templ) == "txtTemplate" && b.kind == EditorTexto) {
                box->value = "Edited name";
                Raise(box, "textBoxValueChanged");
                break;
            }
        }
    }
    EXPECT_STREQ("Edited name", waypoint->GetNombre().c_str());
    app.ui->Advance(200);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/properties_waypoint", 8, 40));
    Send(page, "ok");
    app.ui->Advance(200);

    TElementoGPS* track = app.engine.GetDatos()->CarpetaTracks()->Hijo(0);
    ASSERT_NE(nullptr, track);
    page = OpenProperties(track, 0);
    for (const TPageProperties::Bound& b : std::vector<TPageProperties::Bound>(page->bound)) {
        if (auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(b.element)) {
            check->checked = !check->checked;
            Raise(check, "checkBoxValueChanged");
            break;
        }
    }
    app.ui->Advance(200);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/properties_track", 8, 40));
}

// In German the library's folder, the rows and the command buttons read German.
TEST_F(PropertiesTest, GoldenPictureInGerman)
{
    app.engine.CambiaIdioma(1);
    TElementoGPS* waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
    TPageProperties* page = OpenProperties(waypoint, 0);
    ASSERT_NE(nullptr, page);
    app.ui->Advance(200);
    EXPECT_STREQ("Wegpunkte", page->lblTitle->label.c_str());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/properties_waypoint_de", 8, 40));
    app.engine.CambiaIdioma(0);
}

} // namespace

namespace {
using namespace pickertest;

class PropertiesAnswerTest : public PickerTest {
protected:
    PropertiesAnswerTest()
    {
        element.fields = {{4, EditorArchivo, 1, false, false, false, false, true, true, "\\photos\\a.jpg"},
                          {12, EditorHijo}};
        element.child = &childElement;
        childElement.padre = nullptr;
        Know(&element);
        Know(&childElement);
    }
};

TEST_F(PropertiesAnswerTest, TheAnswerNamesTheObjectAskedForAfterAWalk)
{
    TPageProperties* page = OpenProperties(&element, 0);
    const TPageProperties::Bound* child = Row(page, 12);
    ASSERT_NE(nullptr, child);
    Raise(child->element, "showElement");
    ASSERT_EQ(&childElement, page->current);
    app.ui->ClosePagesUntilFirst();  // closed from outside, on the child
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>{"EndProperties 0: answer"}, Answers());
    EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
}

TEST_F(PropertiesAnswerTest, ItsFileChooserLeavesTheLibrarysOwnFileRequestAlone)
{
    TOpenFileNameLumor asked;
    asked.folders = "\\";
    asked.filter = "All|*.*";
    app.engine.InvokeFileOpen(asked);
    app.ui->Advance(100);
    TPageFileOpen* libraryPage = Top<TPageFileOpen>();
    ASSERT_NE(nullptr, libraryPage);

    TPageProperties* page = OpenProperties(&element, 0);
    Raise(Row(page, 4)->element, "showFileOpen");
    TPageFileOpen* own = Top<TPageFileOpen>();
    ASSERT_NE(libraryPage, own);
    own->request.path = "\\photos\\b.jpg";
    own->Close(1);
    app.ui->Advance(100);
    EXPECT_EQ("write 4 0 \\photos\\b.jpg", element.writes.back());
    EXPECT_FALSE(app.engine.recorder.Unanswered().empty());  // the library's request still waits
    Send(page, "ok");
    app.ui->Advance(100);
    Send(libraryPage, "cancel");
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>({"EndProperties 1: answer", "EndFileOpen 0  0: answer"}), Answers());
}

} // namespace

