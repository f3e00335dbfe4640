/*
 * Lists the children of one library element on "pageListas", one row per child with its icon, its
 * first list field as label and the other fields as description. The library's context menu for
 * the selected child, or for the parent, is built from a command tree into a pop-up menu element.
 * In list kinds 1 to 3 choosing a row answers the library through EndLists and closes; in kind 0
 * it opens the context menu. A menu click runs its command with a "menuItemClickedEnd" reply,
 * after which the page either closes or refills the list. Answer sets answered, and the cancel,
 * close-on-command and destructor paths check it so the library is not answered again.
 */
#include "pages/menus/TPageListas.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/menus/TMenuCommon.h"
#include "uiengine/controls/TPDAUIEngineElementCanvas.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
const int kSeparatorCommand = 10;
// Size of one element icon cell in the "toolbar_lumor_ob2" strip.
const int kIconStrip = 32;
// Size of one command icon tile in the "toolbar_lumor_ob" strip.
const int kCommandIconTile = 16;
// Command trees come from files: deeper sub-menus are left empty.
const int kMostDepth = 32;

// Copies spacing, font and, for each of the five element states, foreground, background and
// border; backgrounds and borders are written through Edit.
void CopyMenuStyles(TPDAUIEngineElement* to, const TPDAUIEngineElement* from)
{
    to->padding = from->padding;
    to->margins = from->margins;
    to->font = from->font;
    for (int s = 0; s < 5; ++s) {
        to->foregrounds[s] = from->foregrounds[s];
        to->backgrounds.Edit(s) = from->backgrounds[s];
        to->borders.Edit(s) = from->borders[s];
    }
}
} // namespace

// menuKind goes to contextMenuKind and kind to listKind.
TPageListas::TPageListas(TOrbetaAppServices* a, TElementoGPS* parent, int menuKind, int kind)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), parentElement(parent), listKind(kind),
      contextMenuKind(menuKind)
{
}

// A page closed without an answer still gives the library a cancel (0, no element).
TPageListas::~TPageListas()
{
    if (!answered)
        Answer(0, nullptr);
}

void TPageListas::Answer(int ok, TElementoGPS* chosen)
{
    // Set even when the library is not answered, so later paths skip it; what EndLists writes to
    // keepOpen is not looked at here.
    answered = true;
    bool keepOpen = false;
    if (app && answersLibrary)
        app->Engine().EndLists(parentElement, ok, chosen, keepOpen);
}

void TPageListas::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                         TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageListas");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblInfo = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblInfo", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    ctmContextMenu = dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("ctmContextMenu", true));
    btnCancel = FindElement("btnCancel", true);
    // Hidden until ShowContextMenu pops it up.
    if (ctmContextMenu)
        ctmContextMenu->visible = 0;
    FillList();
}

void TPageListas::Detach()
{
    lblTitle = lblInfo = nullptr;
    lstItems = nullptr;
    ctmContextMenu = nullptr;
    btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageListas::FillList()
{
    if (!lstItems || !lblTitle || !app)
        return;
    // children and rows are cleared together, since each row's data points at an element of
    // children.
    children.RemoveAll();
    lstItems->RemoveAll();
    lblTitle->label.Empty();
    // An element the library has since deleted is not asked anything.
    TVisor_LumorGPSPocket* visor = app->Engine().visor;
    // Alive when there is a parent and either no visor, the visor still has it, or it has no
    // Datos.
    const bool alive = parentElement && (!visor || visor->ExisteElemento(parentElement) || !parentElement->Datos());
    if (alive) {
        parentElement->Hijos(children);
        lblTitle->label = parentElement->GetNombre();
    }
    // A list only shown (kind 4, the loaded data) still needs its way back.
    if (btnCancel && listKind >= 0 && listKind <= 3)
        btnCancel->visible = 1;
    TCampos fields;
    for (int i = 0; i < children.Count(); ++i) {
        TElementoGPS* child = children[i];
        TPDAUIEngineElementListBox::ListBoxItem row;
        TDibIG* bitmap = nullptr;
        int index = -1;
        DString file;
        child->Icono(bitmap, index, file);
        // A non-negative index takes that cell of the icon strip; otherwise the image is loaded
        // from the file the element names.
        row.image = index >= 0 ? resources.GetImageCell("toolbar_lumor_ob2", index, kIconStrip, kIconStrip)
                               : resources.GetImage(file.c_str(), false, false);
        child->CamposLista(fields);
        // With fields A, B and C the label is A's text and the description "B, C": the separator
        // goes only before the third and later fields.
        for (int f = 0; f < fields.Count(); ++f) {
            TValCampo value;
            child->Retorna_Val_Campo(fields[f]->campo, value);
            if (f == 0) {
                row.label = value.texto;
            } else {
                if (f > 1)
                    row.description << ", ";
                row.description << value.texto;
            }
        }
        row.data = child;
        lstItems->items.Add(row);
    }
    // The first row is selected and focused when there is any.
    if (!lstItems->items.IsEmpty()) {
        lstItems->selectedIndex = 0;
        SetFocus(lstItems, true);
    }
    menus::ShowCount(*this, lblInfo, lstItems->items.Count());
    ReapplyBounds();
    Invalidate();
}

// Recursive: each command item becomes a menu item whose userData points at the TItemComanda and
// whose onCommand is command, so a click names both.
void TPageListas::BuildMenuItems(TPDAUIEngineElementMenu* menu, TVectorComandas* tree, int depth, bool flagA,
                                 bool iconsOnly, const char* command)
{
    if (!menu || !tree || !app)
        return;
    TLumorGPSEngineInterface& nav = app->Engine();
    const float scale = GetUIScale();
    for (int i = 0; i < tree->Count(); ++i) {
        TItemComanda* item = tree->Get(i);
        if (!item)
            continue;
        const int number = item->Comanda();
        if (number == kSeparatorCommand) {
            // A separator takes the menu's normal foreground for all states and margins of 22 and
            // 8 scaled; at scale 1.5 these are 33 and 12.
            auto* separator = new TPDAUIEngineElementSeparator();
            for (int s = 0; s < 5; ++s)
                separator->foregrounds[s] = menu->foregrounds[TPDAUIEngineElement::StateNormal];
            separator->margins.left = (int)(22 * scale);
            separator->margins.right = (int)(8 * scale);
            menu->AddChild(separator, nullptr, nullptr);
            continue;
        }
        auto* entry = new TPDAUIEngineElementMenuItem();
        CopyMenuStyles(entry, menu);
        entry->label = item->Nombre();
        nav.Sustituye_Id_Idioma(entry->label);
        entry->label.Elimina_Umpersand();
        entry->label.Primera_Letra_Mayusculas();
        entry->onCommand = command;
        entry->userData = reinterpret_cast<intptr_t>(item);
        entry->showImage = menu->showImages;
        menu->AddChild(entry, nullptr, nullptr);
        // A tile of -1 means the command has no icon; with iconsOnly a top-level entry that has
        // one loses its label.
        const int tile = nav.IDiconComanda(number, false, false);
        if (tile != -1) {
            entry->image = resources.GetImageCell("toolbar_lumor_ob", tile, kCommandIconTile, kCommandIconTile);
            if (iconsOnly && depth == 0)
                entry->label.Empty();
        }
        int kind = 0;
        bool checked = false, visible = true, enabled = true;
        // Without a visor each entry stays visible, enabled and unchecked.
        if (nav.visor)
            nav.visor->EstadoComanda(number, kind, checked, visible, enabled, nullptr);
        entry->checked = checked ? 1 : 0;
        entry->visible = visible ? 1 : 0;
        entry->enabled = enabled ? 1 : 0;
        TVectorComandas* sub = item->SubMenu();
        // Sub-menus are built hidden under their entry while depth is below 32: a tree starting at
        // depth 0 gets sub-menus down to depth 32, and entries there get none.
        if (sub && !sub->IsEmpty() && depth < kMostDepth) {
            auto* subMenu = new TPDAUIEngineElementMenu();
            CopyMenuStyles(subMenu, menu);
            subMenu->showImages = menu->showImages;
            subMenu->visible = 0;
            entry->AddChild(subMenu, nullptr, nullptr);
            BuildMenuItems(subMenu, sub, depth + 1, flagA, iconsOnly, command);
        }
    }
    // Run after all entries exist, since their visibility is known only then.
    TPDAUIEngineElementMenu::HideSpareSeparators(menu);
}

void TPageListas::ShowContextMenu(int x, int y)
{
    if (!ctmContextMenu || !lstItems || !app)
        return;
    // The selected row's element, else the parent the list shows.
    TElementoGPS* target = parentElement;
    const bool selected = lstItems->IsValidIndex(lstItems->selectedIndex);
    if (selected)
        target = static_cast<TElementoGPS*>(lstItems->items[lstItems->selectedIndex].data);
    TVisor_LumorGPSPocket* visor = app->Engine().visor;
    // The visor selects the target before it is asked for that target's menu.
    if (visor && target)
        visor->SetObjetoSeleccionado(target, -1);
    contextMenuCommands.RemoveAll();
    if (visor)
        visor->Get_Context_Menu_List(contextMenuKind, target, contextMenuCommands);
    ctmContextMenu->RemoveAllChildren();
    BuildMenuItems(ctmContextMenu, &contextMenuCommands, 0, false, false, "menuItemClicked");
    // An empty command list pops nothing up.
    if (ctmContextMenu->children.Count() > 0)
        ctmContextMenu->Popup(x, y, DString());
}

void TPageListas::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load" || n == "messageBoxEmptyListEnd") {
    } else if (n == "listBoxElementSelected") {
        // With no valid row selected, the context menu opens for the parent.
        if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex)) {
            ShowContextMenu(command.value1, command.value2);
        } else if (listKind >= 1 && listKind <= 3) {
            Answer(1, static_cast<TElementoGPS*>(lstItems->items[lstItems->selectedIndex].data));
            Close(1);
        } else if (listKind == 0) {
            ShowContextMenu(command.value1, command.value2);
        }
    } else if (n == "showContextMenu") {
        ShowContextMenu(command.value1, command.value2);
    } else if (n == "menuItemClicked") {
        auto* entry = dynamic_cast<TPDAUIEngineElementMenuItem*>(command.target);
        auto* item = entry ? reinterpret_cast<TItemComanda*>(entry->userData) : nullptr;
        if (!item || !app)
            return;
        // The reply record carries the command item, which "menuItemClickedEnd" reads back from
        // its data.
        TPDAUIEngineCommand reply(this, "menuItemClickedEnd", reinterpret_cast<intptr_t>(item));
        app->ExecuteCommand(item->Comanda(), &reply, -1, item->Parametro().c_str(), nullptr, 0, nullptr, nullptr);
    } else if (n == "menuItemClickedEnd") {
        auto* item = reinterpret_cast<TItemComanda*>(command.data);
        // Nothing follows a command whose result is zero.
        if (!command.result || !app || !item)
            return;
        // A command that closes menus cancels the list and closes the page; any other may have
        // changed the data, so the list is refilled.
        if (app->Engine().ComandaCierraMenu(item->Comanda())) {
            if (!answered)
                Answer(0, nullptr);
            Close(1);
        } else {
            FillList();
        }
    } else if (n == "lumorEngine_datosModificados") {
        // The scroll offset survives the refill, which would otherwise leave the list where
        // FillList puts it.
        const int offset = lstItems ? lstItems->scrollBar.position : 0;
        FillList();
        if (lstItems)
            lstItems->scrollBar.position = offset;
    } else if (n == "cancel") {
        // Cancel answers the library with 0 unless it was already answered, then closes with 0.
        if (!answered)
            Answer(0, nullptr);
        Close(0);
    } else {
        // Anything else is left for other handlers.
        command.handled = 0;
    }
}
