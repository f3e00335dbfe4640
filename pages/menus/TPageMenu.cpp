/*
 * Shows one level of one of the library's command trees as a page-sized grid of cloned icon cells,
 * or as a plain list below the first level in list mode. The stacks levels, titles and
 * pressedItems record the path from the tree root, and stackTree records which tree they were
 * built from. Every rebuild first checks them against that tree through CheckStacks and falls back
 * to its root if they no longer fit. A click opens a sub-level or runs a command; a run command
 * reports back through "menuItemClickedEnd", which pops pressedItems and then closes the page or
 * rebuilds the level.
 */
#include "pages/menus/TPageMenu.h"

#include <cstring>
#include <vector>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/menus/TMenuCommon.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// ShowTitle joins only titles with index below this, so at most five entries follow the root.
const int kMostTitles = 6;
// An item with this command number takes its icon from the viewer's 3D mode instead of its checked
// state.
const int k3DViewCommand = 269;

// Searches the whole page (recursive flag true) for the id; it yields null both when the id is
// missing and when the element has another type.
template <class T>
T* Bind(TPDAUIEngineElementPage* page, const char* id)
{
    return dynamic_cast<T*>(page->FindElement(id, true));
}

} // namespace

// With no app the base page gets no UI engine, and OnLoad then stops after binding.
TPageMenu::TPageMenu(TOrbetaAppServices* a, int start)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), startCommand(start)
{
}

TPageMenu::~TPageMenu() = default;

// On road wins over the routing mode: onRoad true gives trees[0], otherwise rtngMode 3 gives
// trees[2], and anything else, including a null config, gives trees[1].
TVectorComandas* TPageMenu::MenuTree(TOrbetaAppServices* app)
{
    if (!app)
        return nullptr;
    TLumorGPSEngineInterface& nav = app->Engine();
    const TConfig* c = nav.config;
    if (c && c->onRoad)
        return nav.trees[0];
    if (c && c->rtngMode == 3)
        return nav.trees[2];
    return nav.trees[1];
}

// A missing app or config counts as off road.
bool TPageMenu::OnRoad() const
{
    const TConfig* c = app ? app->Engine().config : nullptr;
    return c && c->onRoad;
}

void TPageMenu::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                       TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenu");
    lblTitle = Bind<TPDAUIEngineElementLabel>(this, "lblTitle");
    boxCaption = Bind<TPDAUIEngineElementBox>(this, "boxCaption");
    boxHeader = Bind<TPDAUIEngineElementBox>(this, "boxHeader");
    boxHeaderBackgroundOn = FindElement("boxHeaderBackgroundOn", true);
    boxHeaderBackgroundOff = FindElement("boxHeaderBackgroundOff", true);
    boxHeaderBackground = FindElement("boxHeaderBackground", true);
    btnOnRoad = Bind<TPDAUIEngineElementButton>(this, "btnOnRoad");
    btnOffRoad = Bind<TPDAUIEngineElementButton>(this, "btnOffRoad");
    btnQuit = Bind<TPDAUIEngineElementButton>(this, "btnQuit");
    boxMenuItems = Bind<TPDAUIEngineElementBox>(this, "boxMenuItems");
    boxMenuItemTemplate = Bind<TPDAUIEngineElementBox>(this, "boxMenuItemTemplate");
    boxMenuItemMainTemplate = Bind<TPDAUIEngineElementBox>(this, "boxMenuItemMainTemplate");
    boxSubMenuItems = Bind<TPDAUIEngineElementBox>(this, "boxSubMenuItems");
    boxSubMenuItemTemplate = Bind<TPDAUIEngineElementBox>(this, "boxSubMenuItemTemplate");
    btnCancel = Bind<TPDAUIEngineElementButton>(this, "btnCancel");
    btnMap = Bind<TPDAUIEngineElementButton>(this, "btnMap");
    boxButtons = Bind<TPDAUIEngineElementBox>(this, "boxButtons");
    // OnLoad stops here and builds nothing if any element is missing, and also when there is no
    // app.
    if (!lblTitle || !boxCaption || !boxHeader || !boxHeaderBackgroundOn || !boxHeaderBackgroundOff ||
        !boxHeaderBackground || !btnOnRoad || !btnOffRoad || !btnQuit || !boxMenuItems || !boxMenuItemTemplate ||
        !boxMenuItemMainTemplate || !boxSubMenuItems || !boxSubMenuItemTemplate || !btnCancel || !btnMap ||
        !boxButtons || !app)
        return;  // a skin without them has ended the program
    boxMenuItemTemplate->visible = 0;
    boxMenuItemMainTemplate->visible = 0;
    // K, the cells per screen, comes from the grid box; BuildGrid puts K - 1 items on each screen
    // and the next-page cell last.
    itemsPerScreen = menus::CellsPerScreen(boxMenuItems);
    TLumorGPSEngineInterface& nav = app->Engine();
    const TConfig* c = nav.config;
    listMode = c && c->menuListMode == 1;

    // Also on a reload, which builds the button row anew from the skin page.
    if (c && c->hideQuit)
        btnQuit->visible = 0;
    TVectorComandas* tree = MenuTree(app);
    // On a reload in the same mode the path, title trail and current screen are kept: the stacks
    // are checked, then the top level is built again.
    if (!levels.IsEmpty() && tree == stackTree) {
        CheckStacks();
        BuildMenu(levels.Last(), nullptr);
        return;
    }
    TPDAUIEngine* ui = engine;
    // On a 240x240 screen with a skin whose name contains "moravel", the item template loses its
    // image and each of its five backgrounds gets kind 2 before any cell is cloned.
    if (ui && ui->ScreenWidth() == 240 && ui->ScreenHeight() == 240 && ui->skinSettings.skinName.Contains("moravel")) {
        if (TPDAUIEngineElement* image = boxMenuItemTemplate->FindElement("imgImage", false))
            image->visible = 0;
        for (int s = 0; s < 5; ++s)
            boxMenuItemTemplate->backgrounds.Edit(s).kind = 2;
    }

    // A first load, or a reload after the tree changed, starts over from one level.
    ClearStacks();
    stackTree = tree;
    if (!tree)
        return;
    DString* title = new DString(ui ? ui->TranslateText("{H163}") : DString("{H163}"));
    TVectorComandas* level = tree;
    // Only the top-level items are searched, and only one with a sub-menu matches. Without a match
    // the page opens at the root with the root title while startCommand stays set.
    if (startCommand != -1) {
        for (int i = 0; i < tree->Count(); ++i) {
            TItemComanda* item = tree->Get(i);
            if (item && item->Comanda() == startCommand && item->SubMenu()) {
                *title = ui ? ui->TranslateText(item->Nombre().c_str()) : item->Nombre();
                level = item->SubMenu();
                break;
            }
        }
    }
    levels.Add(level);
    titles.Add(title);
    BuildMenu(level, nullptr);
}

void TPageMenu::Detach()
{
    // The cell map is dropped and every bound pointer is cleared before the base page detaches.
    cells_.RemoveAll();
    lblTitle = nullptr;
    boxCaption = boxHeader = boxMenuItems = boxMenuItemTemplate = boxMenuItemMainTemplate = nullptr;
    boxSubMenuItems = boxSubMenuItemTemplate = boxButtons = nullptr;
    boxHeaderBackgroundOn = boxHeaderBackgroundOff = boxHeaderBackground = nullptr;
    btnOnRoad = btnOffRoad = btnQuit = btnCancel = btnMap = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenu::ClearStacks()
{
    levels.RemoveAll();
    titles.RemoveAll();
    pressedItems.RemoveAll();
}

// A level or a pressed item counts as sound only while it can still be found in stackTree. One
// stale entry resets the stacks to the root, drops startCommand so that the root is treated as the
// root, and goes back to the first screen.
void TPageMenu::CheckStacks()
{
    bool sound = true;
    for (int i = 0; i < levels.Count() && sound; ++i)
        sound = menus::LevelInTree(stackTree, levels[i]);
    for (int i = 0; i < pressedItems.Count() && sound; ++i)
        sound = menus::ItemInTree(stackTree, pressedItems[i]);
    if (sound)
        return;
    // The library read its trees again: back to the root of what it holds now.
    ClearStacks();
    if (stackTree) {
        levels.Add(stackTree);
        titles.Add(new DString(engine ? engine->TranslateText("{H163}") : DString("{H163}")));
    }
    startCommand = -1;
    currentScreen = 0;
}

// A linear search through the cells built last; the next-page cell and the filler boxes are never
// recorded, so they give null.
TItemComanda* TPageMenu::ItemOfCell(const TPDAUIEngineElement* cell) const
{
    for (int i = 0; i < cells_.Count(); ++i)
        if (cells_[i].cell == cell)
            return cells_[i].item;
    return nullptr;
}

// The cell is recorded with its item here, so ItemOfCell can answer when the cell's onCommand
// fires.
void TPageMenu::SetupMenuItem(const DString& name, const DString& icon, const DString& checkedIcon,
                              const char* command, TItemComanda* item, TPDAUIEngineElement* cell)
{
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(cell);
    if (!box || !app)
        return;
    TPDAUIEngineElement* check = box->FindElement("imgImageCheck", false);
    TPDAUIEngineElement* uncheck = box->FindElement("imgImageUncheck", false);
    TPDAUIEngineElement* image = box->FindElement("imgImage", false);
    TPDAUIEngineElement* label = box->FindElement("lblLabel", false);
    TLumorGPSEngineInterface& nav = app->Engine();
    if (label)
        label->label = menus::ItemLabel(nav, name);
    cells_.Add({cell, item});
    cell->onCommand = command;
    if (image) {
        image->imageName = icon;
        image->image = resources.GetImage(icon.c_str(), false, false);
    }
    // The viewer's state decides visibility and enabling through ShowCell; checked and kind then
    // choose how the mark is drawn.
    const menus::TCommandState state = menus::ShowCell(nav, item, *cell);
    const bool checked = state.checked;
    const int kind = state.kind;
    // Kind 1 shows one of two marks, check or uncheck. If a "Checked" variant of the icon exists
    // and the image is visible, both marks hide and the checked state is shown by swapping the
    // icon instead.
    if (kind == 1) {
        if (check)
            check->visible = checked ? 1 : 0;
        if (uncheck)
            uncheck->visible = checked ? 0 : 1;
        TDibIG* checkedImage = resources.GetImage(checkedIcon.c_str(), false, false);
        if (checkedImage && image && image->visible) {
            if (check)
                check->visible = 0;
            if (uncheck)
                uncheck->visible = 0;
            if (checked) {
                image->imageName = checkedIcon;
                image->image = checkedImage;
            }
        }
    } else {
        // Any other kind shows only the check mark, and only while checked.
        if (check)
            check->visible = checked ? 1 : 0;
        if (uncheck)
            uncheck->visible = 0;
    }
    if (item && item->Comanda() == k3DViewCommand && image) {
        const int mode = nav.Get3DMode();
        // Mode 1 loads the icon name with "Checked" added and mode 2 the name with "Checked2"
        // added; other modes keep the plain icon.
        if (mode == 1 || mode == 2) {
            image->imageName = icon;
            image->imageName << (mode == 1 ? "Checked" : "Checked2");
            image->image = resources.GetImage(image->imageName.c_str(), false, false);
        }
    }
}

// Fills boxMenuItems with the current screen of the level and returns the number of items the
// viewer shows. Because it takes shown % (K - 1), itemsPerScreen must be at least 2.
int TPageMenu::BuildGrid(TVectorComandas* level, TItemComanda* focusItem, TPDAUIEngineElement*& focus,
                         TPDAUIEngineElement*& nextPage)
{
    TVisor_LumorGPSPocket* visor = app->Engine().visor;
    const int k = itemsPerScreen;
    // Visibility for paging comes from the viewer, while cells are skipped only for a "hidden"
    // Visibilidad, so the two counts can differ.
    auto viewerVisible = [visor](TItemComanda* item) {
        // Paging asks without the parameter text.
        int kind = 0;
        bool checked = false, visible = true, enabled = true;
        if (visor)
            visor->EstadoComanda(item->Comanda(), kind, checked, visible, enabled, nullptr);
        return visible;
    };
    // Where each screen starts: every (K - 1)-th item the viewer shows.
    std::vector<int> starts;
    int shown = 0;
    // Example with K = 6 and twelve items all visible: starts becomes {0, 5, 10}, giving screens
    // of items 0-4, 5-9 and 10-11.
    for (int i = 0; i < level->Count(); ++i) {
        TItemComanda* item = level->Get(i);
        if (!item || !viewerVisible(item))
            continue;
        if (shown % (k - 1) == 0)
            starts.push_back(i);
        ++shown;
    }
    screenCount = menus::ScreenCount(shown, k);
    // An out-of-range screen wraps to 0, which is how "showNextPage" on the last screen returns to
    // the first.
    if (currentScreen < 0 || currentScreen >= screenCount)
        currentScreen = 0;
    int begin = 0, end = level->Count();
    if (screenCount > 1 && !starts.empty()) {
        // If ScreenCount reports more screens than there are starts, the last start is used. With
        // the example above, screen 1 gives begin 5 and end 10.
        const size_t at = (size_t)currentScreen < starts.size() ? (size_t)currentScreen : starts.size() - 1;
        begin = starts[at];
        end = at + 1 < starts.size() ? starts[at + 1] : level->Count();
    }

    boxMenuItems->visible = 1;
    boxSubMenuItems->visible = 0;
    boxMenuItems->RemoveAllChildren();
    cells_.RemoveAll();
    // The main template is used only for item 0 of the root level, so it appears only on the
    // root's first screen.
    const bool atRoot = levels.Count() == 1 && startCommand == -1;
    for (int i = begin; i < end; ++i) {
        TItemComanda* item = level->Get(i);
        if (!item || item->Visibilidad() == "hidden")
            continue;
        const DString icon = menus::IconName(*item, "pageMenuIcon");
        DString checkedIcon(icon);
        checkedIcon << "Checked";
        TPDAUIEngineElementBox* templ = i == 0 && atRoot ? boxMenuItemMainTemplate : boxMenuItemTemplate;
        TPDAUIEngineElement* cell = templ->Clone();
        if (!cell)
            continue;
        cell->visible = 1;
        boxMenuItems->AddChild(cell, nullptr, nullptr);
        SetupMenuItem(item->Nombre(), icon, checkedIcon, "menuItemClicked", item, cell);
        if (item == focusItem && cell->enabled && cell->visible)
            focus = cell;
    }
    // Empty boxes pad the screen to K - 1 children, so the next-page cell always takes the K-th
    // place. It has no item and sends "showNextPage".
    if (screenCount > 1) {
        while (boxMenuItems->children.Count() < k - 1)
            boxMenuItems->AddChild(new TPDAUIEngineElementBox(), nullptr, nullptr);
        nextPage = boxMenuItemTemplate->Clone();
        if (nextPage) {
            nextPage->visible = 1;
            boxMenuItems->AddChild(nextPage, nullptr, nullptr);
            const DString next = engine ? engine->TranslateText("{B9}") : DString("{B9}");
            SetupMenuItem(next, DString("pageMenuIcon-2"), DString("pageMenuIcon-2Checked"), "showNextPage",
                          nullptr, nextPage);
        }
    }
    return shown;
}

void TPageMenu::BuildMenu(TVectorComandas* level, TItemComanda* focusItem)
{
    // Checks the stacks first, because the library may have rebuilt its trees while another page
    // was on top. A level or focus item that is gone falls back to the top level or to no focus.
    if (!boxMenuItems || !level || !app)
        return;
    // The library may have read its trees again while a page opened from this
    // menu was on top (and this one heard nothing): a level that is no longer
    // in the tree is never read, the stacks start over at the root.
    CheckStacks();
    if (levels.IsEmpty())
        return;
    if (!menus::LevelInTree(stackTree, level))
        level = levels.Last();
    if (focusItem && !menus::ItemInTree(stackTree, focusItem))
        focusItem = nullptr;
    SetFocus(nullptr, true);
    // commandRan is set again only after a run command rebuilds the level; Cancel passes it to
    // TellLeavingFind.
    commandRan = false;
    const bool atRoot = levels.Count() == 1 && startCommand == -1;
    // List mode applies only below the first level; the first level is always a grid.
    const bool asList = listMode && levels.Count() > 1;
    TPDAUIEngineElement* focus = nullptr;
    TPDAUIEngineElement* nextPage = nullptr;
    if (!asList) {
        BuildGrid(level, focusItem, focus, nextPage);
        // Without a focus item, the first cell takes the focus if it is enabled. Otherwise the
        // focus goes to the next-page cell or to the map button, or to the map button when the
        // screen is empty.
        if (!focus) {
            TPDAUIEngineElement* first = boxMenuItems->children.Count() ? boxMenuItems->children[0] : nullptr;
            if (first && first->enabled)
                focus = first;
            else if (first)
                focus = nextPage ? nextPage : static_cast<TPDAUIEngineElement*>(btnMap);
            else
                focus = btnMap;
        }
    } else {
        screenCount = 1;
        boxMenuItemMainTemplate->visible = 0;
        boxMenuItems->visible = 0;
        boxSubMenuItems->visible = 1;
        boxSubMenuItems->RemoveAllChildren();
        boxMenuItems->RemoveAllChildren();
        cells_.RemoveAll();
        // The list has no paging and shows every non-null item, without the "hidden" check the
        // grid makes.
        for (int i = 0; i < level->Count(); ++i) {
            TItemComanda* item = level->Get(i);
            if (!item)
                continue;
            const DString icon = menus::IconName(*item, "pageMenuIcon");
            DString checkedIcon(icon);
            checkedIcon << "Checked";
            TPDAUIEngineElement* cell = boxSubMenuItemTemplate->Clone();
            if (!cell)
                continue;
            cell->visible = 1;
            boxSubMenuItems->AddChild(cell, nullptr, nullptr);
            SetupMenuItem(item->Nombre(), icon, checkedIcon, "menuItemClicked", item, cell);
            if (item == focusItem && cell->enabled && cell->visible)
                focus = cell;
        }
        if (!focus && boxSubMenuItems->children.Count())
            focus = boxSubMenuItems->children[0]->enabled ? boxSubMenuItems->children[0]
                                                          : static_cast<TPDAUIEngineElement*>(btnMap);
    }
    // The page counter shows only on a grid with more than one screen.
    ShowTitle(!asList && screenCount > 1);
    ShowHeader(atRoot);

    // The page is laid out again so that the cells just added get their places.
    ReapplyBounds();
    if (width > 0 && height > 0)
        SetBounds(left, top, width, height);
    TPDAUIEngine* ui = engine;
    // The focus is moved and scrolled into view only on devices without a mouse or touch screen.
    if (ui && !ui->HasHardwareMouse() && !ui->HasHardwareMouseTouchScreen() && focus) {
        SetFocus(focus, true);
        focus->ScrollIntoView();
    }
    Invalidate();
}

void TPageMenu::ShowTitle(bool paged)
{
    DString text;
    // Started at the root, index 0 holds the root title and is skipped. Example: titles {root,
    // "Settings", "Map"} on screen 2 of 3 gives "Settings > Map 2/3 ".
    const int from = startCommand != -1 ? 0 : 1;
    for (int i = from; i < titles.Count() && i < kMostTitles; ++i) {
        if (i > from)
            text << " > ";
        text << (engine ? engine->TranslateText(titles[i]->c_str()) : *titles[i]);
    }
    if (paged)
        text << " " << (currentScreen + 1) << "/" << screenCount << " ";
    lblTitle->label = text;
}

void TPageMenu::ShowHeader(bool atRoot)
{
    TLumorGPSEngineInterface& nav = app->Engine();
    // At the root the on/off-road header replaces the caption. The on-road button follows
    // nav.HayMapasRutablesOnRoad(), and the map button replaces Cancel.
    if (atRoot) {
        boxHeader->visible = 1;
        boxHeaderBackgroundOn->enabled = nav.HayMapasRutablesOnRoad() ? 1 : 0;
        boxHeaderBackgroundOff->enabled = 1;
        boxCaption->visible = 0;
        btnOnRoad->enabled = boxHeaderBackgroundOn->enabled;
        btnOffRoad->enabled = boxHeaderBackgroundOff->enabled;
        btnMap->visible = 1;
        btnCancel->visible = 0;
    } else {
        boxHeader->visible = 0;
        btnCancel->visible = 1;
        boxCaption->visible = 1;
        // A page opened on a sub-menu hides the map button and packs the remaining buttons to the
        // end.
        btnMap->visible = startCommand == -1 ? 1 : 0;
        if (!btnMap->visible)
            boxButtons->pack = AlignEnd;
    }
    const bool onRoad = OnRoad();
    btnOnRoad->pressed = onRoad ? 1 : 0;
    btnOffRoad->pressed = onRoad ? 0 : 1;
    TPDAUIEngineElement* current = onRoad ? boxHeaderBackgroundOn : boxHeaderBackgroundOff;
    // When the current mode's background is child 0, children {A, B, C} become {C, B, A}: A is
    // extracted, then C (now at index 1), C is inserted at 0 and A at 2.
    if (boxHeader->children.Count() >= 3 && boxHeader->children[0] == current) {
        // The current mode's background goes last.
        TPDAUIEngineElement* first = boxHeader->children.Extract(0);
        TPDAUIEngineElement* third = boxHeader->children.Extract(1);
        boxHeader->children.Insert(third, 0);
        boxHeader->children.Insert(first, 2);
    }
}

void TPageMenu::SendSelf(const char* name)
{
    // Dispatches straight to this page's OnCommand, so the command runs before SendSelf returns.
    TPDAUIEngineCommand command(this, name);
    OnCommand(command);
}

void TPageMenu::RunCommand(int id, const char* text)
{
    if (app)
        app->ExecuteCommand(id, nullptr, -1, text, nullptr, 0, nullptr, nullptr);
}

void TPageMenu::MenuItemClicked(TPDAUIEngineCommand& command)
{
    TItemComanda* item = ItemOfCell(command.target);
    if (!item || !app)
        return;
    // A cell built before the library refilled its trees is not acted on; the menu is rebuilt from
    // the checked stacks instead.
    if (!menus::ItemInTree(stackTree, item)) {
        // The library filled its trees anew since the cells were built.
        CheckStacks();
        if (!levels.IsEmpty())
            BuildMenu(levels.Last(), nullptr);
        return;
    }
    SetFocus(command.target, true);
    // When OpenOrRun returns true the level now on top of levels is built from its first screen;
    // otherwise nothing is rebuilt here.
    if (menus::OpenOrRun(*app, *this, *item, levels, titles, pressedItems)) {
        currentScreen = 0;
        BuildMenu(levels.Last(), nullptr);
    }
}

void TPageMenu::MenuItemClickedEnd(TPDAUIEngineCommand& command)
{
    if (pressedItems.IsEmpty() || !app)
        return;
    // The last pressed item is popped even when the command failed, so each run pops exactly one
    // entry.
    TItemComanda* item = pressedItems.Last();
    pressedItems.RemoveLast();
    if (!command.result || !item)
        return;
    // The command may have made the library fill its trees anew: then the item
    // and the levels shown are gone (a new item may lie where it was), and the
    // menu starts over at the root.
    if (!menus::ItemStillThere(stackTree, item, command.value1))
        item = nullptr;
    CheckStacks();
    const int number = item ? item->Comanda() : command.value1;
    if (item && menus::ReloadsMenu(*item))
        Reload();
    // The command decides whether the menu closes (result 1); otherwise the current level is
    // rebuilt with focus on the item that ran.
    if (app->Engine().ComandaCierraMenu(number)) {
        Close(1);
        return;
    }
    if (!levels.IsEmpty()) {
        // A reload that started over at the root of another tree leaves the item out.
        BuildMenu(levels.Last(), item && menus::ItemInTree(stackTree, item) ? item : nullptr);
        commandRan = true;
    }
}

void TPageMenu::Cancel(bool toMap)
{
    // Cancel pops one level and "returnToMap" pops none; either way the page closes with 0 once no
    // level remains.
    if (!toMap && !levels.IsEmpty()) {
        levels.RemoveLast();
        titles.RemoveLast();
    }
    menus::TellLeavingFind(*app, pressedItems, commandRan);
    if (toMap || levels.IsEmpty()) {
        Close(0);
        return;
    }
    // The item that opened the popped level takes the focus back. Example: levels {root, A} become
    // {root}, and the cell of the item pressed at the root is focused.
    TItemComanda* back = nullptr;
    if (!pressedItems.IsEmpty()) {
        back = pressedItems.Last();
        pressedItems.RemoveLast();
    }
    currentScreen = 0;
    BuildMenu(levels.Last(), back);
}

void TPageMenu::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    const TConfig* c = app ? app->Engine().config : nullptr;
    if (n == "load") {
    } else if (n == "menuItemClicked") {
        MenuItemClicked(command);
    } else if (n == "menuItemClickedEnd") {
        MenuItemClickedEnd(command);
    } else if (n == "setModeOnRoad" || n == "setModeOffRoad") {
        // The mode command runs only when the mode differs, and the page reloads only if the mode
        // really changed afterwards.
        const bool wanted = n == "setModeOnRoad";
        if (OnRoad() != wanted) {
            RunCommand(276);
            // The other mode shows another tree: the page is built again.
            if (OnRoad() == wanted)
                RequestReload();
        }
    } else if (n == "showNextPage") {
        // BuildGrid wraps a screen past the last one back to 0.
        ++currentScreen;
        if (!levels.IsEmpty())
            BuildMenu(levels.Last(), nullptr);
    } else if (n == "lumorEngine_datosModificados") {
        if (!levels.IsEmpty()) {
            CheckStacks();
            BuildMenu(levels.Last(), nullptr);
        }
    } else if (n == "cancel") {
        Cancel(false);
    } else if (n == "returnToMap") {
        Cancel(true);
    } else if (n == "quit") {
        RunCommand(506);
    } else if (n == "showPageRadarsEnd") {
        menus::CloseForRadarsEnd(*this);
    } else if (n == "pageSizeChanged") {
        if (c && c->hideQuit && btnQuit)
            btnQuit->visible = 0;
    } else {
        // Unknown commands are marked unhandled so that they pass on to other handlers.
        command.handled = 0;
    }
}

void TPageMenu::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // The focused cell's command gets the key first; if it takes the key, the base page never sees
    // it.
    if (menus::RaiseFocusedCommand(*this, key)) {
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}
