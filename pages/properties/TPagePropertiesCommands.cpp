// The properties page's commands: writes, option lists, pickers, walks,
// context-menu buttons, Ok and Cancel.
#include "pages/properties/TPageProperties.h"

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetElementoGPSAutoPintable.h"
#include "enginelib/base/TRelojTierra.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TConfigManager.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/dialogs/TPageCoordinatesInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/menus/TMenuCommon.h"
#include "pages/pickers/TPageFileOpen.h"
#include "pages/pickers/TPageFolderOpen.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/controls/TPDAUIEngineElementTrackBar.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

#include <cstdlib>

namespace {
// Context-menu items carrying this command number get no button in ShowContextMenuAsButtons; they
// are skipped before any clone is made.
const int kSeparator = 10;
// A field whose magnitude equals this shows its options as images loaded by the option text, and
// its current value is matched by file name rather than by the whole text.
const int kMagnitudeImages = 19;
// The field whose options each get a 32 by 32 flag from the "languageFlags" image cells, indexed
// by the option's integer value.
const int kFieldLanguage = 10021;
// The command number run for "zoomto", after the current object has been made the viewer's
// selection.
const int kZoomToCommand = 157;
}

// ---- writes ----

void TPageProperties::Report(const DString& error)
{
    // An empty error means there is nothing to tell; without the app or its UI engine there is no
    // page to show the warning over, so the failure passes silently.
    if (error.IsEmpty() || !app || !app->UIEngine())
        return;
    TPageMessageBox::OpenForPage(app, TPageMessageBox::TypeWarning, error, nullptr);
}

// Writes through the current object's EscribeCampo, which fills the error text on failure; Report
// then shows it. With no current object nothing is written and false comes back without a warning.
bool TPageProperties::Write(int field, const TValCampo& value)
{
    if (!current)
        return false;
    DString error;
    const bool ok = current->EscribeCampo(field, value, error);
    if (!ok)
        Report(error);
    return ok;
}

// Writes through the library's Modifica_Campo_Global3 rather than the object itself, passing the
// current object along. Without the app the result is false with an empty error, so Report shows
// nothing.
bool TPageProperties::WriteGlobal(int field, TValCampo& value)
{
    DString error;
    const bool ok = app && app->Engine().Modifica_Campo_Global3(current, field, value, error);
    if (!ok)
        Report(error);
    return ok;
}

// ComandoCampo gives the field's command number and fills its argument; -1 means the field has
// none. For example, number 12 with argument "x" runs command 12 with "x" and no reply.
void TPageProperties::RunFieldCommand(int field)
{
    if (!current || !app)
        return;
    DString argument;
    const int number = current->ComandoCampo(field, argument);
    if (number != -1)
        app->ExecuteCommand(number, nullptr, -1, argument.c_str(), nullptr, -1, nullptr, nullptr);
}

// With no viewer, any non-null current object counts as held; with one, the viewer must still list
// it. Cancel, combo writes and the data-modified case use this to tell whether the object
// vanished.
bool TPageProperties::HeldByViewer() const
{
    const TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    return current && (!visor || visor->ExisteElemento(current));
}

// Every walk (previous, next, parent, child, Ok and Cancel climbing) ends here, so the rows are
// rebuilt at once and never show the fields of the object left behind.
void TPageProperties::MakeCurrent(TElementoGPS* element)
{
    current = element;
    BuildFieldRows();
}

// ---- pickers ----

void TPageProperties::OpenFileChooser(int field, const DString& value)
{
    // The request starts with an all-files filter that GetOpenDataCampo may replace for this
    // field; the start folder is taken from the value only when the value has a folder part.
    TOpenFileNameLumor request;
    request.filter = "*.*|*.*";
    app->Engine().GetOpenDataCampo(field, request);
    request.title = Nombre_Campo(field, 0);
    const TStringNomFitx path(value);
    if (!path.carpeta().IsEmpty())
        request.folders = path.carpeta();
    request.path = value;
    auto* page = new TPageFileOpen(app, request);
    page->answersLibrary = false;  // this page reads the answer, the library asked nothing
    // The picker's answer comes back under this name, and OnCommand writes the chosen path into
    // pickerField.
    page->replyCommand.name = "showFileOpenEnd";
    // Only one picker is followed at a time: opening another overwrites the field, and every End
    // case resets it to -1 whatever the result.
    pickerField = field;
    engine->OpenPage(page);
}

void TPageProperties::OpenFolderChooser(int field, const DString& value)
{
    // The folder picker starts at the value passed in, and its answer is read from its
    // currentFolder.
    auto* page = new TPageFolderOpen(app, value.c_str());
    page->replyCommand.name = "showFolderOpenEnd";
    pickerField = field;
    engine->OpenPage(page);
}

// ---- option lists ----

void TPageProperties::FillOptions(TPDAUIEngineElementComboBox* combo, int field)
{
    // Emptied first so that filling the same combo again does not append every option a second
    // time.
    combo->listBox->RemoveAll();
    Vector<TValCampo> options;
    TRelojTierra clock(false);
    const bool images = Magnitud_Campo(field) == kMagnitudeImages;
    if (images)
        clock.Activa(false);
    current->OpcionesCampo(field, options);
    // Lowercased once here for the case-insensitive match of the image options.
    DString wanted(combo->value);
    wanted.A_Minusculas();
    int selected = -1;
    // Image options take the last match, text options the first exact one. Example: option
    // "C:\maps\A.png" becomes " A.png", lowercased " a.png", which matches a combo value of "
    // A.png".
    for (int i = 0; i < options.Count(); ++i) {
        const TValCampo& o = options[i];
        TDibIG* image = nullptr;
        if (images) {
            image = engine->resources.GetImage(o.texto.c_str());
        } else if (field == kFieldLanguage) {
            image = engine->resources.GetImageCell("languageFlags", o.AsInteger(), 32, 32);
        }
        TPDAUIEngineElementListBox::ListBoxItem item(o.texto, image, nullptr);
        item.showImage = image != nullptr;
        combo->listBox->items.Add(item);
        if (images) {
            DString shown(" ");
            // Only the part after the last backslash is compared, behind a leading space.
            shown << o.texto.SubString(o.texto.strrchr('\\') + 1);
            if (shown.A_Minusculas() == wanted)
                selected = i;
        } else if (selected < 0 && o.texto == combo->value) {
            selected = i;
        }
    }
    // The language list shows its flags and gets a minimum item width of 140.
    if (field == kFieldLanguage) {
        combo->listBox->showImage = true;
        combo->listBox->minimumItemWidth = 140;
    }
    // Stays -1 when nothing matched, leaving no entry selected.
    combo->listBox->selectedIndex = selected;
}

// The options are read again so the selected index points into the same list FillOptions showed. A
// "kind107" combo ignores the index and writes its value2 as text with number -1; for others an
// index outside the options writes nothing.
void TPageProperties::WriteChosenOption(TPDAUIEngineElementComboBox* combo, const Bound& b)
{
    Vector<TValCampo> options;
    current->OpcionesCampo(b.field, options);
    TValCampo value;
    const int index = combo->GetSelectedIndex();
    if (combo->className == "kind107") {
        value.valor = -1.0;
        value.texto = combo->value2;
    } else {
        if (index < 0 || index >= options.Count())
            return;
        value.valor = options[index].valor;
        value.texto = combo->listBox->IsValidIndex(index) ? combo->listBox->items[index].label : options[index].texto;
    }
    const int field = b.field;
    // The field's command and the rebuild run only when the write took; a refused write leaves the
    // rows as they were, its warning already shown by Report.
    if (Write(field, value)) {
        RunFieldCommand(field);
        BuildFieldRows();
    }
}

// The index points into themes, the last list shown. Choosing the key the field already holds
// writes nothing and leaves the skin alone; otherwise the number written is the list index.
void TPageProperties::WriteTheme(TPDAUIEngineElementComboBox* combo, const Bound& b)
{
    const int index = combo->GetSelectedIndex();
    if (index < 0 || index >= (int)themes.size())
        return;
    const DString key = themes[(size_t)index].key;
    TValCampo now;
    current->LeeCampo(b.field, now, true, false);
    if (key == now.texto)
        return;
    TValCampo value;
    value.valor = index;
    value.texto = key;
    if (Write(b.field, value)) {
        BuildFieldRows();
        // The skin is reapplied only after the rows were rebuilt from the new value.
        app->ApplySkinTheme();
    }
}

// ---- command buttons ----

void TPageProperties::ShowContextMenuAsButtons()
{
    if (!boxButtons || !btnItemButtonTemplate || !app)
        return;
    // Command buttons go in from position 1 on, so position 1 is removed until the box is back to
    // four children; each removed button's Bound entry is dropped first so Find never meets a
    // removed element.
    while (boxButtons->children.Count() > 4) {
        TPDAUIEngineElement* gone = boxButtons->children[1];
        for (auto it = bound.begin(); it != bound.end();)
            it = it->element == gone ? bound.erase(it) : it + 1;
        boxButtons->RemoveChild(gone);
    }
    contextCommands.RemoveAll();
    TVisor_LumorGPSPocket* visor = app->Engine().visor;
    if (current) {
        // The object is made the viewer's selection before its context menu is asked for.
        if (visor)
            visor->SetObjetoSeleccionado(current, -1);
        app->Engine().GetContextMenuMapa(contextCommands, 128, current);
    }
    // Insertion position, starting after the first child so the buttons keep the menu's order.
    int at = 1;
    for (int i = 0; i < contextCommands.Count(); ++i) {
        TItemComanda* item = contextCommands[i];
        if (!item || item->Comanda() == kSeparator)
            continue;
        TPDAUIEngineElement* button = btnItemButtonTemplate->Clone();
        if (!button)
            continue;
        // Shown and enabled by default; without a viewer every button stays so.
        button->visible = button->enabled = 1;
        // The library names its commands by translation id, as in the menus.
        button->label = menus::ItemLabel(app->Engine(), item->Nombre());
        button->onCommand = "menuItemClicked";
        button->imageName = "commonCommand";
        // Command 42, say, gives the image "commonCommand42", and a button's pressed image
        // "commonCommand42Pressed".
        button->imageName << item->Comanda();
        if (auto* b = dynamic_cast<TPDAUIEngineElementButton*>(button)) {
            b->imagePressedName = "commonCommand";
            b->imagePressedName << item->Comanda() << "Pressed";
        }
        if (visor) {
            int kind = 0;
            bool checked = false, visible = true, enabled = true;
            // The viewer decides per command and parameter whether the button is shown and usable;
            // kind and checked go unused here.
            visor->EstadoComanda(item->Comanda(), kind, checked, visible, enabled, item->Parametro().c_str());
            button->visible = visible ? 1 : 0;
            button->enabled = enabled ? 1 : 0;
        }
        boxButtons->InsertChild(button, at++, nullptr, nullptr);
        // The image is looked up by the name built above; with no engine the button has none.
        button->image = engine ? engine->resources.GetImage(button->imageName.c_str()) : nullptr;
        // Field and kind -1 mark a command button; menuItemClicked finds its item through this
        // entry.
        bound.push_back({button, -1, -1, item, ""});
    }
    ReapplyBounds();
    Invalidate();
}

// ---- Ok and Cancel ----

void TPageProperties::CloseUntilFirst()
{
    // The data-modified broadcast goes out first, even when there is no engine to close pages
    // with.
    if (!app)
        return;
    app->BroadcastDataModified(nullptr);
    if (!engine)
        return;
    engine->ClosePagesUntilFirst();
    // The menus are read again once the closed pages are gone: the first page
    // takes it as the library's reload message (the command trees and the tool
    // bar that points into them); read now, the closing menu pages would hold
    // levels of trees that no longer exist until their deletion.
    if (TPDAUIEngineElementPage* first = engine->GetPage(0)) {
        TPDAUIEngineCommand reload(first, "WM_ITV_RELOADMENU");
        engine->PostCommand(reload);
    }
}

// A press that only took the focus from a text box does nothing more, so a first press never
// closes the page.
void TPageProperties::Ok()
{
    if (lastTextBox) {
        // The box's change was written as it lost the focus; this press only
        // took it away.
        lastTextBox = nullptr;
        return;
    }
    // Mode 5 answers yes and closes at once, without climbing to a parent.
    if (mode == 5) {
        Answer(1);  // heard only when the library asked (the location chooser's page is not)
        Close(1);
        return;
    }
    TLumorGPSEngineInterface& lib = app->Engine();
    // Back at the starting object: the viewer's flag is read and cleared; zero closes only this
    // page. Otherwise a positive endPropertiesOnCancel asks first through a message box whose
    // reply closes every page above the first; zero or less closes them directly.
    if (current == start) {
        Answer(1);
        TVisor_LumorGPSPocket* visor = lib.visor;
        const unsigned char flag = visor ? visor->LeeYBorraFlag() : 0;
        if (!flag) {
            Close(1);
            return;
        }
        const int setting = lib.config ? lib.config->endPropertiesOnCancel.GetValor() : 0;
        if (setting <= 0) {
            SendSelf("okEndAndClosePageUntilFirst");
        } else {
            auto* box = new TPageMessageBox(app, 0);
            box->type = TPageMessageBox::TypeInformation;
            box->message = engine->TranslateText("{E319}");
            box->replyCommand.name = "okEndAndClosePageUntilFirst";
            engine->OpenPage(box);
        }
        return;
    }
    // On a child reached by walking, Ok climbs to its parent instead of closing, so repeated
    // presses climb until the start or an object that cannot climb.
    if (current && current->PuedeSubir() && current->padre) {
        MakeCurrent(current->padre);
        return;
    }
    // Ended on another object that cannot climb: the answer is no.
    Answer(0);
    Close(0);
}

void TPageProperties::Cancel()
{
    if (mode == 5) {
        Answer(0);
        Close(0);
        return;
    }
    // Cancel climbs like Ok, but only while the viewer still holds the object.
    const bool held = HeldByViewer();
    if (held && current->PuedeSubir() && current->padre) {
        MakeCurrent(current->padre);
        return;
    }
    // A vanished object still closes the page; marked answered, so the destructor sends no refusal
    // either.
    if (held)
        Answer(0);
    else
        answered = true;  // the object is gone: nothing to answer about
    Close(0);
}

// ---- the commands ----

void TPageProperties::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    TLumorGPSEngineInterface* lib = app ? &app->Engine() : nullptr;
    const Bound* source = Find(command.target);
    // Without a bound source, b carries field -1, kind -1 and no item.
    const Bound b = source ? *source : Bound{nullptr, -1, -1, nullptr, ""};
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(command.target);
    // A command an element raises comes unhandled; the ones named here are taken
    // (a combo box's list opens on that), unless the case says otherwise.
    command.handled = 1;

    // Load and size changes are taken with nothing to do.
    if (n == "load" || n == "pageSizeChanged") {
    } else if (!lib) {
        command.handled = 0;
    } else if (n == "showElementPrevious" || n == "showElementNext") {
        const bool back = n == "showElementPrevious";
        // The library's neighbour in the given direction; none at the end leaves the page as it
        // is. The focus goes back to the pressed arrow when it stays visible, so repeated presses
        // keep walking.
        if (TElementoGPS* other = lib->ElementoGPS_Siguiente_Elem(current, back ? -1 : 1)) {
            MakeCurrent(other);
            TPDAUIEngineElement* button = back ? btnElementPrevious : btnElementNext;
            if (button && button->visible)
                SetFocus(button, true);
        }
    } else if (n == "showElementParent") {
        if (current && current->PuedeSubir() && current->padre)
            MakeCurrent(current->padre);
    } else if (n == "showElement") {
        // The child object named by the row's field, when there is one.
        if (TElementoGPS* child = source && current ? current->ElementoDeCampo(b.field) : nullptr)
            MakeCurrent(child);
    } else if (n == "eliminaPropiedad") {
        // An empty value is written and the rows rebuilt whether the write took or not.
        if (source) {
            TValCampo empty;
            Write(b.field, empty);
            BuildFieldRows();
        }
    } else if (n == "ejecutaAccion") {
        if (source) {
            RunFieldCommand(b.field);
            BuildFieldRows();
        }
    } else if (n == "showEjecutaDialogPropiedad") {
        if (source)
            RunFieldCommand(b.field);
        command.handled = 0;
    } else if (n == "showFileOpen") {
        // The chooser starts from the field's stored text, read afresh, not from what the combo
        // shows.
        if (source && combo) {
            TValCampo v;
            current->LeeCampo(b.field, v, true, false);
            OpenFileChooser(b.field, v.texto);
        }
        command.handled = 0;
    } else if (n == "showFileOpenEnd") {
        auto* page = dynamic_cast<TPageFileOpen*>(command.target);
        // Only an answer of 1 with a remembered field writes the path; any answer forgets the
        // field.
        if (command.result == 1 && page && pickerField >= 0) {
            TValCampo v;
            v.texto = page->request.path;
            Write(pickerField, v);
            BuildFieldRows();
        }
        pickerField = -1;
    } else if (n == "showFolderOpen") {
        if (source && combo)
            OpenFolderChooser(b.field, combo->value);
        command.handled = 0;
    } else if (n == "showFolderOpenEnd") {
        auto* page = dynamic_cast<TPageFolderOpen*>(command.target);
        if (command.result == 1 && page && pickerField >= 0) {
            TValCampo v;
            v.texto = page->currentFolder;
            Write(pickerField, v);
            BuildFieldRows();
        }
        pickerField = -1;
    } else if (n == "showDataFieldChooser") {
        if (source && current) {
            int set = 0;
            TstringConfig* setting = nullptr;
            // SelectorCampos supplies the setting the selector page edits; the page also gets the
            // available fields when the object gives them, else null.
            if (current->SelectorCampos(b.field, set, setting) && setting) {
                DString available;
                const bool given = current->CamposDisponibles(available);
                auto* page = new TPagePolivalentDataSelector(app, given ? available.c_str() : nullptr, setting);
                page->replyCommand = TPDAUIEngineCommand(this, "showDataFieldChooserEnd");
                engine->OpenPage(page);
            }
        }
        command.handled = 0;
    } else if (n == "showDataFieldChooserEnd") {
        // Rows are rebuilt only when the selector answered 1.
        if (command.result == 1)
            BuildFieldRows();
    } else if (n == "showCoordinatesInputBox") {
        if (source && combo) {
            DString title = Nombre_Campo(b.field, 0);
            DString text = combo->value;
            auto* page = new TPageCoordinatesInputBox(app, title, text);
            page->replyCommand.name = "showCoordinatesInputBoxEnd";
            pickerField = b.field;
            engine->OpenPage(page);
        }
        command.handled = 0;
    } else if (n == "showCoordinatesInputBoxEnd") {
        auto* page = dynamic_cast<TPageCoordinatesInputBox*>(command.target);
        // An empty result writes nothing. The text is kept as given and parsed with atof for the
        // number: "12.5" gives 12.5, text not starting with a number gives 0.
        if (command.result == 1 && page && !page->resultText.IsEmpty() && pickerField >= 0) {
            TValCampo v;
            v.valor = std::atof(page->resultText.c_str());
            v.texto = page->resultText;
            Write(pickerField, v);
            BuildFieldRows();
        }
        pickerField = -1;
    } else if (n == "fillElementFieldOptionsCombo") {
        if (source && combo)
            FillOptions(combo, b.field);
    } else if (n == "fillElementFieldOptionsComboAutoPintable") {
        auto* gadget = dynamic_cast<TGadgetElementoGPSAutoPintable*>(command.target);
        // The gadget is filled once, while it has no choices; each option is copied with new into
        // its choices, and the first text equal to its value is selected.
        if (source && gadget && gadget->choices.Count() == 0) {
            Vector<TValCampo> options;
            current->OpcionesCampo(b.field, options);
            int selected = -1;
            for (int i = 0; i < options.Count(); ++i) {
                auto* copy = new TValCampo(options[i]);
                gadget->choices.Add(copy);
                TDibIG* image = b.field == kFieldLanguage
                                    ? engine->resources.GetImageCell("languageFlags", copy->AsInteger(), 32, 32)
                                    : nullptr;
                TPDAUIEngineElementListBox::ListBoxItem item(copy->texto, image, nullptr);
                gadget->listBox->items.Add(item);
                if (selected < 0 && copy->texto == gadget->value)
                    selected = i;
            }
            gadget->listBox->selectedIndex = selected;
        }
        // Left unhandled when the target is no such gadget or ended up with no options.
        if (!gadget || gadget->choices.Count() == 0)
            command.handled = 0;
    } else if (n == "comboBoxValueChanged") {
        // A choice is written only while the viewer still holds the object.
        if (source && combo && HeldByViewer())
            WriteChosenOption(combo, b);
    } else if (n == "comboBoxValueUIThemeChanged") {
        if (source && combo)
            WriteTheme(combo, b);
    } else if (n == "checkBoxValueChanged") {
        auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(command.target);
        if (source && check) {
            TValCampo v;
            // Checked writes 1, unchecked 0; the field's command, the rebuild and the reload check
            // follow whether or not the write took.
            v.valor = check->checked ? 1 : 0;
            Write(b.field, v);
            RunFieldCommand(b.field);
            BuildFieldRows();
            if (NeedsReload())
                RequestReload();
        }
    } else if (n == "showStringEncriptValue") {
        if (source && current) {
            TValCampo v;
            current->LeeCampo(b.field, v, true, false);
            app->TextViews(v.texto, Nombre_Campo(b.field, 0), 1);
        }
    } else if (n == "trackBarValueChanged") {
        auto* bar = dynamic_cast<TPDAUIEngineElementTrackBar*>(command.target);
        if (source && bar) {
            TValCampo v;
            // The bar's value is written and the field's command run, with no rebuild here.
            v.valor = bar->value;
            Write(b.field, v);
            RunFieldCommand(b.field);
        }
    } else if (n == "textBoxValueChanged") {
        auto* box = dynamic_cast<TPDAUIEngineElementTextBox*>(command.target);
        if (source && box) {
            TValCampo v;
            // Text kinds carry only the text; the others also carry the number atof reads from it,
            // e.g. "3.5" gives 3.5 and "abc" gives 0.
            if (WritesAsText(b.kind)) {
                v.texto = box->value;
            } else {
                v.valor = std::atof(box->value.c_str());
                v.texto = box->value;
            }
            // Written through the library's global write, not the object's own.
            WriteGlobal(b.field, v);
            // With the keyboard still up the focus went on to another box, which a
            // rebuild would take away.
            if (!(engine && engine->sipShown))
                BuildFieldRows();
        }
    } else if (n == "showContextMenuAsButtons") {
        ShowContextMenuAsButtons();
    } else if (n == "menuItemClicked") {
        if (source && b.item) {
            // The reply carries the item as data and its command number in value1, which
            // menuItemClickedEnd reads back.
            TPDAUIEngineCommand reply(this, "menuItemClickedEnd", (intptr_t)b.item);
            reply.value1 = b.item->Comanda();
            app->ExecuteCommand(b.item->Comanda(), &reply, -1, b.item->Parametro().c_str(), nullptr, -1, nullptr,
                                nullptr);
        }
    } else if (n == "menuItemClickedEnd") {
        if (command.result) {
            const int number = command.value1;
            // These three command numbers close every page above the first; any other successful
            // command sends the data-modified message and then rebuilds the buttons, in that
            // order.
            if (number == 453 || number == 758 || number == 853) {
                if (engine)
                    engine->ClosePagesUntilFirst();
            } else {
                SendSelf("lumorEngine_datosModificados");
                SendSelf("showContextMenuAsButtons");
            }
        }
    } else if (n == "zoomto") {
        // Answers yes, selects the current object in the viewer and runs the zoom command; the
        // page is not closed here.
        Answer(1);
        if (lib->visor)
            lib->visor->SetObjetoSeleccionado(current, -1);
        app->ExecuteCommand(kZoomToCommand, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    } else if (n == "lumorEngine_datosModificados") {
        // Ignored once the page closed for data or is closing, so a second broadcast cannot close
        // it twice.
        if (!closedForData && !closing) {
            if (!HeldByViewer()) {
                closedForData = true;
                answered = true;  // its object is gone: the library has nothing to hear
                // The broadcast goes out before the page closes.
                app->BroadcastDataModified(nullptr);
                Close(0);
            } else {
                auto* element = reinterpret_cast<TElementoGPS*>(command.data);
                // While the object is still held, only a change to a container manager or a config
                // manager rebuilds the rows.
                if (element && (dynamic_cast<TContenedorManager*>(element) || element->Tipo() == TipoConfigManager))
                    BuildFieldRows();
            }
        }
    } else if (n == "ok") {
        // Ignored while closing, so a second press cannot answer twice.
        if (!closing)
            Ok();
    } else if (n == "okEndAndClosePageUntilFirst") {
        CloseUntilFirst();
    } else if (n == "cancel") {
        if (!closing)
            Cancel();
    } else {
        // Any other name is left for the elements and the engine.
        command.handled = 0;
    }
}
