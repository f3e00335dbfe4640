/*
 * Shows a tree of navigation elements under a root as an indented list, opened and closed row by
 * row, for browsing or for choosing one element. It offers check boxes, a name filter, a pop-up
 * context menu and a button row built from the library's context-menu commands. Each row keeps its
 * element pointer, depth and RowExpanded/RowFolder bits, while an element's kFlagExpanded bit
 * survives Rebuild so the same folders reopen. The page drives itself by sending named commands to
 * its own OnCommand, so handlers nest: "load" expands the root, then "listboxSelectedIndexChanged"
 * refreshes the path, the ok button and the buttons. Ok, cancel or the destructor answers the
 * library's request once, through Answer.
 */
#include "pages/menus/TPageArbolDeDatos.h"

#include <algorithm>
#include <memory>

#include "display/TOrbetaAppServices.h"
#include "enginelib/draw/Geometry.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/menus/TMenuCommon.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Separator entries in the library's command list get no button in the button row.
const int kSeparatorCommand = 10;
// Side in pixels of each square cell cut from the kStrip icon strip.
const int kIconTile = 32;
// A strip icon at this cell marks a folder; a closed folder shows kClosedFolderCell instead.
const int kOpenFolderCell = 9;
const int kClosedFolderCell = 31;
// Run by ok in place of answering when kFlagOkShowsOnMap is set.
const int kShowOnMapCommand = 157;
const int kTrackCategoriesCommand = 561;
// Every child of an element of this type passes the filter.
const int kWaypointType = 2;
// Maps and photos roots get no filter buttons; a tracks root also gets the track-category filter
// when the configuration's trackCategories is set.
const int kTracksRootType = 26;
const int kMapsRootType = 67;
const int kPhotosRootType = 72;
// Flags of the context menu: 0x08 asks for a track's points, 0x10 makes "ok"
// show the element on the map, 0x40 asks for a button row.
const int kFlagPoints = 0x08;
const int kFlagOkShowsOnMap = 0x10;
const int kFlagButtonRow = 0x40;
// Permanent children of the button row: one before the command buttons, two after.
const int kPermanentButtons = 3;
const char* const kStrip = "toolbar_lumor_ob2";
// A folder that shows (through a view) one that holds it would be opened for
// ever: deeper levels stay closed.
const int kMostDepth = 64;

// After one of these commands succeeds from the menu or the buttons, every page above the first
// closes.
bool ClosesAllPages(int command) { return command == 453 || command == 758 || command == 853 || command == 3204; }
} // namespace

// The type list is copied up to its -1 end mark. typed records that a list was given at all, so a
// list holding only -1 leaves types empty and Accepts then refuses every element.
TPageArbolDeDatos::TPageArbolDeDatos(TOrbetaAppServices* a, TElementoGPS* r, int v, const TTipoObjetoGPS* t,
                                     bool ok, const DString& tt, bool rr)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), root(r), view(v), title(tt), okButton(ok),
      rootRow(rr)
{
    // A list without its end mark stops at a length no list of types reaches.
    const int kMostTypes = 1024;
    typed = t != nullptr;
    for (int i = 0; t && i < kMostTypes && t[i] != -1; ++i)
        types.push_back(t[i]);
}

// A page destroyed without an answer tells the library 0, as cancel does.
TPageArbolDeDatos::~TPageArbolDeDatos()
{
    if (!answered) {
        bool keepOpen = false;
        Answer(0, nullptr, keepOpen);
    }
}

// The library is told only when app and answersLibrary are set; otherwise the call just marks the
// page answered. For example, ok = 1 with keepOpen coming back true leaves answered false, so a
// later ok, cancel or the destructor answers again.
void TPageArbolDeDatos::Answer(int ok, TElementoGPS* element, bool& keepOpen)
{
    keepOpen = false;
    if (app && answersLibrary)
        app->Engine().EndLists(root, ok, element, keepOpen);
    // An accepted choice that keeps the page open is not the last word.
    if (!(ok && keepOpen))
        answered = true;
}

void TPageArbolDeDatos::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                               TPDAUIEngineXml*, TFicheroITV*)
{
    // Any element looked up below may be missing from the skin; later code checks each pointer
    // before use.
    LoadPage(e, nullptr, par, "pageArbolDeDatos");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    lblInfo = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblInfo", true));
    ctmContextMenu = dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("ctmContextMenu", true));
    boxButtons = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxButtons", true));
    btnItemButtonTemplate = FindElement("btnItemButtonTemplate", true);
    btnCancel = FindElement("btnCancel", true);
    btnOk = FindElement("btnOk", true);

    if (view == ViewBrowse) {
        if (btnOk)
            btnOk->visible = 0;
        contextMenuButtons = true;
    } else {
        // In the choosing views ok starts disabled, and "listboxSelectedIndexChanged" enables it
        // once a fitting row is selected.
        if (btnOk) {
            btnOk->visible = okButton ? 1 : 0;
            btnOk->enabled = 0;
        }
        // Besides browsing, only ViewChooseChecked rebuilds the button row on each selection
        // change.
        contextMenuButtons = view == ViewChooseChecked;
        if (view == ViewChoose)
            focusToFirstVisibleElementOnLoad = 1;
    }
    ShowTitle();
    if (boxButtons)
        boxButtons->visible = buttonsShown ? 1 : 0;
    if (ctmContextMenu)
        ctmContextMenu->visible = 0;
    if (btnItemButtonTemplate)
        btnItemButtonTemplate->visible = 0;
    if (lstItems) {
        lstItems->showImage = listImages;
        // The element may draw its row's second line; else the list draws it.
        lstItems->drawDescriptionCallback = &TPageArbolDeDatos::DrawItemCallback;
        lstItems->callbackData = this;
    }
    if (app) {
        TLumorGPSEngineInterface& nav = app->Engine();
        // These two images are lent to the library's cache from this page's resources; Detach
        // takes them back.
        for (const char* name : {"commonMiniArrowDirection", "buttonsCampos24"})
            nav.CacheBMP_SetDIB(name, resources.GetImage(name, false, false));
    }
}

void TPageArbolDeDatos::Detach()
{
    // The library forgets the pictures it borrowed from this page's store.
    if (app && loaded) {
        for (const char* name : {"commonMiniArrowDirection", "buttonsCampos24"})
            app->Engine().CacheBMP_SetDIB(name, nullptr);
    }
    // Every handler checks these pointers for null, so commands that arrive after Detach find
    // nothing to touch.
    lblTitle = nullptr;
    lstItems = nullptr;
    lblInfo = nullptr;
    ctmContextMenu = nullptr;
    boxButtons = nullptr;
    btnItemButtonTemplate = nullptr;
    btnCancel = nullptr;
    btnOk = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageArbolDeDatos::ShowTitle()
{
    if (!lblTitle)
        return;
    DString shown = title;
    // The default title is written back to title, while the scanning note below is added only to
    // the shown text, so repeated calls never add it twice.
    if (shown.IsEmpty() && engine)
        shown = engine->TranslateText("{B30}");
    title = shown;
    if (scanningNote && app && app->Engine().IsScanningMaps() && engine)
        shown << " (" << engine->TranslateText("{H530}") << ")";
    lblTitle->label = shown;
    lblTitle->Invalidate();
}

void TPageArbolDeDatos::OnContextMenu(int x, int y, unsigned char* handled)
{
    if (handled)
        *handled = 1;
    // The event is marked handled at once, and the position goes on to "showContextMenu".
    Send("showContextMenu", x, y);
}

void TPageArbolDeDatos::Send(const char* name, int x, int y)
{
    // The command goes straight to this page's own OnCommand and is handled before Send returns,
    // so handlers run nested inside the one that sent it.
    TPDAUIEngineCommand command(this, name, x, y);
    OnCommand(command);
}

bool TPageArbolDeDatos::Known(const TElementoGPS* element) const
{
    if (!element)
        return false;
    // Without a viewer any non-null element counts as known. Otherwise an element the viewer no
    // longer lists counts only while it has no Datos and is not Enterrado.
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    if (!visor || visor->ExisteElemento(element))
        return true;
    // Deleted elements stay in memory, so asking is safe.
    return !element->Datos() && !element->Enterrado();
}

int TPageArbolDeDatos::RowOf(const TElementoGPS* element) const
{
    // Linear search by element pointer: the first row holding it wins, and none gives -1.
    if (!lstItems || !element)
        return -1;
    for (int i = 0; i < lstItems->items.Count(); ++i)
        if (lstItems->items[i].data == element)
            return i;
    return -1;
}

TElementoGPS* TPageArbolDeDatos::GetSelectedElement()
{
    // Null both with no selection and when the selected row's element is no longer known, so
    // callers may use the result without further checks.
    if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
        return nullptr;
    TElementoGPS* element = ElementOf(lstItems->items[lstItems->selectedIndex]);
    return Known(element) ? element : nullptr;
}

TDibIG* TPageArbolDeDatos::IconOf(TElementoGPS* element, bool expanded, bool* folder)
{
    TDibIG* bitmap = nullptr;
    int index = -1;
    DString file;
    // Icono yields a ready bitmap, a cell index into kStrip, or a file name with a negative index.
    element->Icono(bitmap, index, file);
    // Only a strip folder cell counts as a folder, which lets ExpandElement and CollapseElement
    // swap its open and closed cells later.
    if (folder)
        *folder = !bitmap && index == kOpenFolderCell;
    if (bitmap)
        return bitmap;
    // For example, index 9 with expanded false becomes cell 31; any other index is used as given.
    if (index == kOpenFolderCell)
        index = expanded ? kOpenFolderCell : kClosedFolderCell;
    // A negative index with an empty file name gives no image.
    if (index < 0)
        return file.IsEmpty() ? nullptr : resources.GetImage(file.c_str(), false, false);
    return resources.GetImageCell(kStrip, index, kIconTile, kIconTile);
}

// Appends rows for element's children in display order and recurses into each child that is open.
// It returns whether any row at this level ended visible, counting a row made visible because a
// row under it matched.
bool TPageArbolDeDatos::BuildRows(TElementoGPS* element, int depth, bool shown, const BMString* search,
                                  Vector<Row>& out)
{
    if (!app)
        return false;
    TLumorGPSEngineInterface& nav = app->Engine();
    // Point children are asked for when the context-menu flags say so; otherwise the configuration
    // decides, and a set childrenQueryA wins over childrenQueryB.
    bool points = (contextMenuFlags & kFlagPoints) != 0;
    if (!points && nav.config)
        points = nav.config->childrenQueryA.GetValor() ? false : nav.config->childrenQueryB.GetValor();
    VectorP<TElementoGPS> children(10, 10, false);
    element->Hijos(children, TOpcionesHijos(false, false, false, true, childrenOption, points, true, false, -1));
    const bool alwaysShown = element->Tipo() == kWaypointType;
    bool anyVisible = false;
    for (int i = 0; i < children.Count(); ++i) {
        TElementoGPS* child = children[i];
        Row row;
        row.label = child->GetNombre();
        row.label.Trim(" \t");
        row.indent = depth;
        row.data = child;
        const bool expanded = (child->flag & TElementoGPS::kFlagExpanded) != 0;
        child->Descripcion(row.description);
        row.showDescription = !row.description.IsEmpty();
        // The plain choosing view shows no check boxes.
        if (view != ViewChoose && child->EsChequeable()) {
            row.showCheckBox = true;
            row.checked = child->EstaChequeado();
        }
        // shown is false under a hidden ancestor, so everything below a hidden row stays hidden
        // whatever the filter says.
        bool visible = shown && !child->EstaOculto();
        // Without a search every row matches; with one, the row's label must contain the search
        // text.
        const bool matches = !search || alwaysShown || search->Find(row.label) >= 0;
        row.visible = visible && matches;
        // With a filter the whole tree is searched; without, only what is open.
        const bool open = depth < kMostDepth &&
                          (expanded || (search && (child->EstaChequeado() || child->EsContenedor())));
        bool folder = false;
        row.image = IconOf(child, open, &folder);
        row.extra = (open ? RowExpanded : 0) | (folder ? RowFolder : 0);
        // The row goes in as a copy, so later changes go through out[at], since the recursion
        // appends after it.
        const int at = out.Add(row);
        if (open) {
            const bool below = BuildRows(child, depth + 1, visible, search, out);
            if (below && !out[at].visible) {
                out[at].visible = true;
                // Shown to lead to a match: it stays open when the filter goes.
                child->flag |= TElementoGPS::kFlagExpanded;
            } else if (!expanded && search && !below) {
                // Searched but nothing inside matched: shown closed.
                Row& r = out[at];
                // Every row after at was added by the recursion under this child, so cutting from
                // at + 1 to the end removes just its descendants.
                const int end = out.Count();
                out.RemoveRange(at + 1, end - at - 1);
                r.extra &= ~RowExpanded;
                r.image = IconOf(child, false, nullptr);
            }
            if (expanded)
                child->flag |= TElementoGPS::kFlagExpanded;
        }
        anyVisible = anyVisible || out[at].visible;
    }
    return anyVisible;
}

// Opens element's rows under its own row, or at the end of the list when it has no row (the root
// without rootRow). It returns how many rows went in and puts how many of them are visible in
// *visible.
int TPageArbolDeDatos::ExpandElement(TElementoGPS* element, int* visible)
{
    if (visible)
        *visible = 0;
    if (!element || !lstItems)
        return 0;
    element->flag |= TElementoGPS::kFlagExpanded;
    const int at = RowOf(element);
    // Without a row of its own, the children start at depth 0 and may be shown.
    int depth = 0;
    bool shown = true;
    if (at >= 0) {
        Row& row = lstItems->items[at];
        // Already open with its rows under it (a check's own selection opens
        // it, then the selection that asked for the check): not twice.
        if ((row.extra & RowExpanded) && lstItems->IsValidIndex(at + 1) &&
            lstItems->items[at + 1].indent > row.indent)
            return 0;
        row.extra |= RowExpanded;
        if (row.extra & RowFolder)
            row.image = resources.GetImageCell(kStrip, kOpenFolderCell, kIconTile, kIconTile);
        depth = row.indent + 1;
        shown = row.visible;
    }
    DString trimmed(filter);
    trimmed.Trim(" \t");
    // Upper-cased once for every row it is looked for in.
    std::unique_ptr<BMString> search;
    if (!trimmed.IsEmpty())
        search.reset(new BMString(trimmed.c_str(), trimmed.GetCodepage()));
    // The new rows are built aside and go in with one move of the rows after them.
    Vector<Row> rows(64, 64);
    // depth_ counts nested expansions, and only the outermost one reapplies the path, the count
    // and the list's bounds once the rows are in. ApplyPath expands with depth_ raised, so its
    // calls skip that step.
    ++depth_;
    BuildRows(element, depth, shown, search.get(), rows);
    --depth_;
    const int count = rows.Count();
    int shownCount = 0;
    for (int i = 0; i < count; ++i)
        shownCount += rows[i].visible ? 1 : 0;
    // InsertAll at -1 appends, while at + 1 puts the new rows right under their parent.
    lstItems->items.InsertAll(rows, at >= 0 ? at + 1 : -1);
    if (count > 0)
        lstItems->items.Last().mark = true;
    if (visible)
        *visible = shownCount;
    if (depth_ == 0) {
        // After a rebuild with no filter, the remembered path reopens the folders down to the row
        // that was selected.
        if (filter.IsEmpty() && !path.IsEmpty())
            ApplyPath();
        UpdateInfo();
        lstItems->ReapplyBounds();
        lstItems->Invalidate();
    }
    return count;
}

void TPageArbolDeDatos::ApplyPath()
{
    // Splits the path on '/' and drops empty pieces, so "/A/B/C" gives A, B and C.
    Vector<DString> names;
    DString rest(path);
    int slash;
    while ((slash = rest.strstr("/")) >= 0) {
        DString name(rest.c_str(), slash);
        if (!name.IsEmpty())
            names.Add(name);
        rest = DString(rest.c_str() + slash + 1);
    }
    if (!rest.IsEmpty())
        names.Add(rest);
    int from = 0, last = -1;
    ++depth_;
    // Each name is looked for by exact label from the row after the previous match. Each matched
    // row but the last is expanded so the next name's rows exist, and the first name not found
    // stops the walk at the deepest match so far.
    for (int n = 0; n < names.Count(); ++n) {
        int found = -1;
        for (int i = from; i < lstItems->items.Count(); ++i)
            if (lstItems->items[i].label == names[n]) {
                found = i;
                break;
            }
        if (found < 0)
            break;
        last = found;
        from = found + 1;
        if (n + 1 < names.Count() && !(lstItems->items[found].extra & RowExpanded))
            ExpandElement(ElementOf(lstItems->items[found]));
    }
    --depth_;
    // keepSelection, set while a check is removed, leaves the selection where ToggleCheck put it.
    if (last >= 0 && !keepSelection)
        SelectRow(last);
}

void TPageArbolDeDatos::SelectRow(int index)
{
    // An index out of range, such as -1 for an empty list, changes nothing.
    if (!lstItems || !lstItems->IsValidIndex(index))
        return;
    lstItems->selectedIndex = index;
    lstItems->EnsureItemVisible(index);
}

void TPageArbolDeDatos::UpdateInfo()
{
    if (lstItems)
        menus::ShowCount(*this, lblInfo, lstItems->CountVisibleItems());
}

// Clears the element's open flag even when it has no row, then removes the rows under its row that
// are deeper than it. It returns how many rows went.
int TPageArbolDeDatos::CollapseElement(TElementoGPS* element)
{
    if (!element || !lstItems)
        return 0;
    element->flag &= (unsigned char)~TElementoGPS::kFlagExpanded;
    const int at = RowOf(element);
    if (at < 0)
        return 0;
    Row& row = lstItems->items[at];
    row.extra &= ~RowExpanded;
    const int depth = row.indent;
    const bool known = Known(element);
    if (known && (row.extra & RowFolder))
        row.image = resources.GetImageCell(kStrip, kClosedFolderCell, kIconTile, kIconTile);
    // A deleted element's own row goes too, with what lies under it.
    const int first = known ? at + 1 : at;
    int end = at + 1;
    // The subtree ends at the first following row that is no deeper than the element's row.
    while (end < lstItems->items.Count() && lstItems->items[end].indent > depth)
        ++end;
    const int removed = end - first;
    lstItems->items.RemoveRange(first, removed);
    // Example with 20 rows: at = 2 with rows 3 to 6 under it gives end 7 and removed 4. A
    // selection at 8 then moves to 4, one at 5 moves to 2, and a selection past the new end goes
    // to the last row.
    if (lstItems->selectedIndex >= lstItems->items.Count())
        lstItems->selectedIndex = lstItems->items.Count() - 1;
    else if (lstItems->selectedIndex >= end)
        lstItems->selectedIndex -= removed;
    else if (lstItems->selectedIndex >= first)
        lstItems->selectedIndex = known ? at : std::min(at, lstItems->items.Count() - 1);
    UpdateInfo();
    lstItems->ReapplyBounds();
    lstItems->Invalidate();
    return removed;
}

int TPageArbolDeDatos::DrawItemCallback(void* data, IDC* dc, int left, int top, int right, int bottom, int,
                                        int index, int, int)
{
    // data is the page pointer set as callbackData in OnLoad.
    auto* self = static_cast<TPageArbolDeDatos*>(data);
    if (!self || !self->lstItems || !self->engine || self->engine->quit || !dc)
        return 1;  // nothing is drawn
    if (!self->lstItems->IsValidIndex(index))
        return 0;
    Row& row = self->lstItems->items[index];
    TElementoGPS* element = ElementOf(row);
    // A row whose element is no longer known is left undrawn rather than read.
    if (!self->Known(element))
        return 1;
    TPDAUIEngineElementListBox* list = self->lstItems;
    // When the element paints the row itself, the list draws no second line.
    if (element->PintaItem(*dc, TRectIG(left, top, right, bottom), list->font.stockFont,
                           TColorIG(list->itemForegrounds[TPDAUIEngineElementListBox::TextNormal])))
        return 1;
    // Otherwise the description is refreshed from the element, and 0 lets the list draw it.
    element->Descripcion(row.description);
    return 0;
}

// Rebuilds every row from the root. The elements' kFlagExpanded bits reopen the same folders, and
// the outer ExpandElement reapplies the path to the selected row.
void TPageArbolDeDatos::Rebuild()
{
    if (!lstItems)
        return;
    ShowTitle();
    // The scroll position is read before RemoveAll and put back only with keepScroll, or while a
    // check is being removed.
    const int offset = lstItems->scrollBar.position;
    lstItems->RemoveAll();
    if (rootRow && root && Known(root)) {
        Row row;
        row.label = root->GetNombre();
        row.label.Trim(" \t");
        row.data = root;
        row.extra = RowExpanded;
        lstItems->items.Add(row);
    }
    if (root && Known(root))
        ExpandElement(root);
    else
        UpdateInfo();
    if (keepScroll || unchecked)
        lstItems->scrollBar.position = offset;
}

void TPageArbolDeDatos::Notice(const char* id)
{
    if (!app || !engine)
        return;
    // A notice of this page's own: it answers no request of the library.
    auto* box = new TPageMessageBox(app, 1);
    box->type = TPageMessageBox::TypeInformation;
    box->message = engine->TranslateText(id);
    engine->OpenPage(box);
}

// With a type list, the element's type must be in it; ViewChooseChecked also needs the element
// checked.
bool TPageArbolDeDatos::Accepts(TElementoGPS* element) const
{
    if (!element)
        return false;
    if (typed && std::find(types.begin(), types.end(), element->Tipo()) == types.end())
        return false;
    return view != ViewChooseChecked || element->EstaChequeado();
}

void TPageArbolDeDatos::ShowContextMenu(int x, int y)
{
    TElementoGPS* element = GetSelectedElement();
    if (!element || !ctmContextMenu || !app || !engine || engine->quit)
        return;
    TLumorGPSEngineInterface& nav = app->Engine();
    // The map's selection follows the list only while this page is on top.
    if (IsTopPage() && nav.visor)
        nav.visor->SetObjetoSeleccionado(element, -1);
    // The command list is filled anew for each pop-up by the library, from the page's flags and
    // the element.
    menuCommands.RemoveAll();
    nav.GetContextMenuMapa(menuCommands, contextMenuFlags, element);
    ctmContextMenu->RemoveAllChildren();
    app->FillCommandButtons(ctmContextMenu, nullptr, &menuCommands, 0, "menuItemClicked", 0, 0, 0, false);
    TPDAUIEngineElementMenu::HideSpareSeparators(ctmContextMenu);
    // An element with no commands shows no menu and leaves menuOpen false.
    if (ctmContextMenu->children.Count() > 0) {
        // Closing the pop-up raises "showContextMenuEnd", which rebuilds the button row.
        ctmContextMenu->Popup(x, y, DString("showContextMenuEnd"));
        menuOpen = true;
    }
}

TPDAUIEngineElementMenuItem* TPageArbolDeDatos::NewButton(const char* command, const char* image, bool withPressed)
{
    // Callers check btnItemButtonTemplate first; a clone that is not a menu item gives null.
    auto* button = dynamic_cast<TPDAUIEngineElementMenuItem*>(btnItemButtonTemplate->Clone());
    if (!button)
        return nullptr;
    // Whether the buttons show their names is the skin's say, on the template.
    if (auto* templ = dynamic_cast<TPDAUIEngineElementMenuItem*>(btnItemButtonTemplate))
        button->showLabel = templ->showLabel;
    // The template's id stays the template's alone.
    button->id.Empty();
    button->visible = 1;
    button->enabled = 1;
    button->onCommand = command;
    button->imagePressedName.Empty();
    // For example, image "commonFilter" gives the pressed image "commonFilterPressed".
    if (withPressed)
        button->imagePressedName << image << "Pressed";
    return button;
}

void TPageArbolDeDatos::PlaceButton(TPDAUIEngineElementMenuItem* button, int at, const char* image)
{
    // Loading the clone resolves its pressed image; the image is set after.
    boxButtons->InsertChild(button, at, nullptr, nullptr);
    button->imageName = image;
    button->image = resources.GetImage(image, false, false);
}

void TPageArbolDeDatos::ShowButtons()
{
    if (!boxButtons || !app)
        return;
    // Removing child 1 again and again strips the buttons added last time and keeps the leading
    // and two trailing permanent children; for example, 7 children lose 4.
    while (boxButtons->children.Count() > kPermanentButtons)
        boxButtons->RemoveChild(boxButtons->children[1]);
    TLumorGPSEngineInterface& nav = app->Engine();
    TElementoGPS* element = GetSelectedElement();
    // With nothing selected, the buttons are the root's.
    if (!element)
        element = root;
    if (element && IsTopPage() && nav.visor) {
        nav.visor->SetObjetoSeleccionado(element, -1);
        // Playing on selection waits until the page has loaded.
        if (loaded && nav.config && nav.config->playOnSelect.GetValor())
            nav.visor->PlayElemContenedor(element);
    }
    int at = 1;
    // Pages with an ok button get no command buttons, only the filter buttons.
    if (!okButton && element && btnItemButtonTemplate) {
        // The old buttons, whose userData points into buttonCommands, were removed above before
        // this list is filled again.
        buttonCommands.RemoveAll();
        nav.GetContextMenuMapa(buttonCommands, contextMenuFlags | kFlagButtonRow, element);
        for (int i = 0; i < buttonCommands.Count(); ++i) {
            TItemComanda* item = buttonCommands.Get(i);
            if (!item || item->Comanda() == kSeparatorCommand)
                continue;
            DString image("commonCommand");
            image << item->Comanda();
            auto* button = NewButton("menuItemClicked", image.c_str(), true);
            // A failed clone stops the command buttons, but the filter buttons are still tried.
            if (!button)
                break;
            // Not inverted: the button shows the check just as the viewer reports it.
            const menus::TCommandState state = menus::StateOf(nav, *item, false);
            button->enabled = state.enabled ? 1 : 0;
            button->visible = state.visible ? 1 : 0;
            button->checked = state.checked ? 1 : 0;
            button->label = menus::ItemLabel(nav, item->Nombre());
            button->userData = reinterpret_cast<intptr_t>(item);
            PlaceButton(button, at++, image.c_str());
        }
    }
    const TTipoObjetoGPS rootType = root ? root->Tipo() : 0;
    auto addFilter = [&](const char* command, const char* image, bool withPressed) {
        if (auto* button = NewButton(command, image, withPressed)) {
            button->label.Empty();
            // children.Count() - 2 puts each filter button just before the two trailing permanent
            // children, after any command buttons.
            PlaceButton(button, boxButtons->children.Count() - 2, image);
        }
    };
    if (btnItemButtonTemplate && root && rootType != kMapsRootType && rootType != kPhotosRootType) {
        addFilter("filterSelect", "commonFilter", true);
        if (rootType == kTracksRootType && nav.config && nav.config->trackCategories.GetValor())
            addFilter("filterTrackCategoriesSelect", "commonFilterTrackCategories", false);
    }
    boxButtons->ReapplyBounds();
    ReapplyBounds();
    Invalidate();
}

// Flips the selected row's check and checks or unchecks its element. Once busy clears, the page is
// rebuilt once through "lumorEngine_datosModificados".
void TPageArbolDeDatos::ToggleCheck()
{
    // busy stops re-entry: the selection sent below can ask for a toggle again, and the rebuild
    // handler returns while busy is set.
    if (busy || !lstItems)
        return;
    busy = true;
    const bool hasRow = lstItems->IsValidIndex(lstItems->selectedIndex);
    bool nowChecked = false;
    if (hasRow) {
        Row& row = lstItems->items[lstItems->selectedIndex];
        row.checked = !row.checked;
        nowChecked = row.checked;
    }
    TElementoGPS* element = GetSelectedElement();
    if (element) {
        bool keepRows = false;
        if (nowChecked) {
            element->Chequea();
        } else {
            // DesChequea tells whether the element's rows stay. If they do not, the rows are
            // closed and every row's check box is read back from its element.
            keepRows = element->DesChequea();
            unchecked = true;
        }
        if (!keepRows && Known(element)) {
            CollapseElement(element);
            for (int i = 0; i < lstItems->items.Count(); ++i) {
                Row& row = lstItems->items[i];
                TElementoGPS* e = ElementOf(row);
                if (row.showCheckBox && Known(e))
                    row.checked = (e->flag & TElementoGPS::kFlagChecked) != 0 || e->EstaChequeado();
            }
        }
        if (nowChecked) {
            // A new check selects the element, opening it as the configuration says. A running
            // filter is dropped with a notice, so the rebuild shows the whole tree.
            Send("listBoxElementSelected");
            if (!filter.IsEmpty()) {
                filter.Empty();
                Notice("{H313}");
            }
        } else {
            // After an uncheck the first row is selected, and keepSelection stops the rebuild's
            // ApplyPath from moving it.
            SelectRow(lstItems && lstItems->items.Count() > 0 ? 0 : -1);
            keepSelection = true;
        }
    }
    if (lstItems)
        lstItems->Invalidate();
    busy = false;
    // Sent after busy clears so the handler rebuilds. unchecked keeps the scroll position through
    // that rebuild and is reset only afterwards.
    Send("lumorEngine_datosModificados");
    unchecked = false;
    keepSelection = false;
}

void TPageArbolDeDatos::ElementSelected()
{
    if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
        return;
    const int at = lstItems->selectedIndex;
    // Read before the toggle below, which can open this row through a nested selection.
    const bool wasExpanded = (lstItems->items[at].extra & RowExpanded) != 0;
    // An unchecked check-box row is checked first, and ToggleCheck then selects it again with the
    // box checked.
    if (lstItems->items[at].showCheckBox && !lstItems->items[at].checked)
        Send("listBoxElementCheckedUnchecked");
    TElementoGPS* element = GetSelectedElement();
    if (!element || !lstItems)
        return;
    const int selected = lstItems->selectedIndex;
    // Selecting an open row closes it.
    if (wasExpanded) {
        CollapseElement(element);
        lstItems->EnsureItemVisible(lstItems->selectedIndex);
        return;
    }
    if (app && app->Engine().config && app->Engine().config->expandOnSelect.GetValor())
        ExpandElement(element);
    if (!lstItems->IsValidIndex(selected))
        return;
    // Show as much as fits of what opened under the row.
    const int inner = lstItems->height - 2 * lstItems->borders[TPDAUIEngineElement::StateNormal].width -
                      lstItems->padding.top - lstItems->padding.bottom;
    // Example: an inner height of 200 px with rowHeight 36 and inner padding 4 gives a pitch of 40
    // and g = 5, so up to three child rows below the selection are scrolled into view.
    const int pitch = std::max(1, lstItems->rowHeight + lstItems->padding.inner);
    const int g = inner / pitch;
    const int depth = lstItems->items[selected].indent;
    int target = selected;
    for (int i = selected + 1, seen = 0; i < lstItems->items.Count() && seen < g - 2; ++i, ++seen) {
        if (lstItems->items[i].indent <= depth)
            break;
        target = i;
    }
    lstItems->EnsureItemVisible(target);
}

void TPageArbolDeDatos::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    TLumorGPSEngineInterface* nav = app ? &app->Engine() : nullptr;
    TConfig* config = nav ? nav->config : nullptr;
    TVisor_LumorGPSPocket* visor = nav ? nav->visor : nullptr;

    // Fills the list the first time: the root's own row when asked, then its children, then a
    // selection change that sets the ok button, the path and the buttons.
    if (n == "load") {
        if (!lstItems)
            return;
        if (rootRow && root) {
            Row row;
            row.label = root->GetNombre();
            row.label.Trim(" \t");
            row.data = root;
            row.extra = RowExpanded;
            bool folder = false;
            row.image = IconOf(root, true, &folder);
            lstItems->items.Add(row);
        }
        if (root && Known(root))
            ExpandElement(root);
        else
            UpdateInfo();
        const bool any = lstItems->items.Count() > 0;
        // An empty list with focusToFirstVisibleElementOnLoad set gives focus to cancel instead.
        if (any || !focusToFirstVisibleElementOnLoad) {
            SetFocus(lstItems, true);
            if (any && !lstItems->IsValidIndex(lstItems->selectedIndex))
                lstItems->selectedIndex = 0;
        } else if (btnCancel) {
            SetFocus(btnCancel, true);
        }
        Send("listboxSelectedIndexChanged");
    } else if (n == "listboxSelectedIndexChanged") {
        // Refreshing the path first keeps path in step with the selection for the next rebuild.
        Send("refreshPathElementoGPSSeleccionado");
        TElementoGPS* element = GetSelectedElement();
        if (element && btnOk) {
            if (view == ViewChoose) {
                btnOk->enabled = 1;
                if (loaded && visor && config && config->playOnSelect.GetValor())
                    visor->PlayElemContenedor(element);
            } else if (view == ViewChooseChecked) {
                btnOk->enabled = Accepts(element) ? 1 : 0;
            }
            btnOk->Invalidate();
        }
        if (contextMenuButtons)
            Send("showContextMenuAsButtons");
    } else if (n == "listBoxElementSelected") {
        ElementSelected();
    } else if (n == "listBoxElementCheckedUnchecked") {
        ToggleCheck();
    } else if (n == "showContextMenu") {
        ShowContextMenu(command.value1, command.value2);
    } else if (n == "showContextMenuEnd") {
        // Skipped while the page closes, so no buttons are built for a page that is going away.
        if (!closing)
            Send("showContextMenuAsButtons");
        menuOpen = false;
    } else if (n == "lumorEngine_cambiadoObjetoSeleccionado") {
        // The map's current element selects its row when one is listed.
        TElementoGPS* selected = visor ? visor->current : nullptr;
        const int at = selected ? RowOf(selected) : -1;
        if (at >= 0)
            SelectRow(at);
        if (lstItems)
            lstItems->Invalidate();
    } else if (n == "showContextMenuAsButtons") {
        ShowButtons();
    } else if (n == "refreshPathElementoGPSSeleccionado") {
        path.Empty();
        if (GetSelectedElement()) {
            int at = lstItems->selectedIndex;
            DString text;
            text << "/" << lstItems->items[at].label;
            int depth = lstItems->items[at].indent;
            // Each earlier row shallower than the current depth is the next ancestor. For example,
            // rows A(0), B(1), C(2), D(1), E(2) with E selected give "/D/E", then "/A/D/E".
            for (int i = at - 1; i >= 0 && depth > 0; --i)
                if (lstItems->items[i].indent < depth) {
                    depth = lstItems->items[i].indent;
                    DString outer("/");
                    outer << lstItems->items[i].label << text;
                    text = outer;
                }
            path = text;
        }
    } else if (n == "menuItemClicked") {
        menuOpen = false;
        // The item comes from the userData of the menu entry or button that raised the command.
        auto* entry = dynamic_cast<TPDAUIEngineElementMenuItem*>(command.target);
        auto* item = entry ? reinterpret_cast<TItemComanda*>(entry->userData) : nullptr;
        if (!item || !app)
            return;
        TPDAUIEngineCommand reply(this, "menuItemClickedEnd", reinterpret_cast<intptr_t>(item));
        app->ExecuteCommand(item->Comanda(), &reply, -1, item->Parametro().c_str(), nullptr, 0, nullptr, nullptr);
    } else if (n == "menuItemClickedEnd") {
        auto* item = reinterpret_cast<TItemComanda*>(command.data);
        // A reply from "pageChat" refreshes the page even when it did not succeed.
        const bool chat = command.target && command.target->id == "pageChat";
        if (command.result && item && ClosesAllPages(item->Comanda())) {
            if (engine)
                engine->ClosePagesUntilFirst();
        } else if (command.result || chat) {
            Send("lumorEngine_datosModificados");
            Send("showContextMenuAsButtons");
        }
    } else if (n == "lumorEngine_datosModificados") {
        // While ToggleCheck runs, the rebuild waits for the send that ToggleCheck makes at its
        // end.
        if (busy)
            return;
        // After the rebuild the selection is matched to the map again and, where the buttons
        // follow the selection, refreshed.
        Rebuild();
        Send("lumorEngine_cambiadoObjetoSeleccionado");
        if (contextMenuButtons)
            Send("listboxSelectedIndexChanged");
        ReapplyBounds();
    } else if (n == "filterSelect") {
        if (!app || !engine)
            return;
        DString message = engine->TranslateText("{H294}");
        message << ":";
        // No source: the input page comes back as the reply's source.
        TPDAUIEngineCommand reply(nullptr, "filterSelectEnd");
        // The stored filter is offered as the default text.
        app->InputGeoCode(DString(), message, config ? DString(config->dataTreeFilter.GetValor()) : DString(), 0,
                          &reply, 0);
    } else if (n == "filterSelectEnd") {
        auto* input = dynamic_cast<TPageInputBox*>(command.target);
        if (!command.result || !input || !lstItems)
            return;
        filter = input->resultText;
        filter.Trim(" \t");
        lstItems->RemoveAll();
        // Only a non-empty filter is stored, so clearing the filter keeps the last one as the next
        // default.
        if (!filter.IsEmpty() && config)
            config->dataTreeFilter = filter;
        if (root && Known(root))
            ExpandElement(root);
        lstItems->scrollBar.position = 0;
        if (!filter.IsEmpty())
            Notice("{H312}");
    } else if (n == "filterTrackCategoriesSelect") {
        if (app) {
            TPDAUIEngineCommand reply(this, "filterTrackCategoriesSelectEnd");
            app->ExecuteCommand(kTrackCategoriesCommand, &reply, -1, "catfilters", nullptr, 0, nullptr, nullptr);
        }
    } else if (n == "filterTrackCategoriesSelectEnd") {
    } else if (n == "ok") {
        TElementoGPS* element = GetSelectedElement();
        if (!element || !Accepts(element) || !app)
            return;
        // With this flag, ok shows the element on the map and the page neither answers nor closes.
        if (contextMenuFlags & kFlagOkShowsOnMap) {
            if (visor)
                visor->SetObjetoSeleccionado(element, -1);
            app->ExecuteCommand(kShowOnMapCommand, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
            return;
        }
        // chosen is kept even when no answer goes to the library.
        chosen = element;
        bool keepOpen = false;
        // A page's own picker (or a request already answered) tells the library nothing.
        if (!answered)
            Answer(1, element, keepOpen);
        // The library may keep the page open after an accepted choice.
        if (!keepOpen)
            Close(1);
    } else if (n == "cancel") {
        bool keepOpen = false;
        // Cancel always closes with 0 and answers only if no answer has gone yet.
        if (!answered)
            Answer(0, nullptr, keepOpen);
        Close(0);
    } else {
        // Names not listed here are marked unhandled.
        command.handled = 0;
    }
}
