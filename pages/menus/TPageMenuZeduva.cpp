/*
 * Shows the command tree as a row of bottom buttons for the top-level items, with a paged grid of
 * cells for the level being browsed. Three stacks record the walk: levels holds the opened
 * sub-menus, titles their names, and pressedItems the items clicked on the way. menus::OpenOrRun
 * receives them on a click, and "cancel" pops them. cells_ and buttons_ link cloned elements to
 * their items so ItemOf can map a clicked element back. Because the library may refill its trees,
 * CheckStacks and the InMenuTrees checks run before stored pointers are used.
 */
#include "pages/menus/TPageMenuZeduva.h"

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
// With more titles than this, BuildMenu shows the one at index kMostTitles-1 instead of the
// latest.
const int kMostTitles = 6;
// A reply for this command whose data is the popped item reloads the page before its result is
// checked.
const int kStatusCommand = 600;

} // namespace

TPageMenuZeduva::TPageMenuZeduva(TOrbetaAppServices* a, int start)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), startCommand(start)
{
}

TPageMenuZeduva::~TPageMenuZeduva() = default;

bool TPageMenuZeduva::OnRoad() const
{
    // No app or no config counts as off-road.
    const TConfig* c = app ? app->Engine().config : nullptr;
    return c && c->onRoad;
}

TVectorComandas* TPageMenuZeduva::ModeTree() const
{
    // trees[0] serves on-road and trees[1] off-road; the result is null without an app.
    return app ? app->Engine().trees[OnRoad() ? 0 : 1] : nullptr;
}

TItemComanda* TPageMenuZeduva::ItemOf(const TPDAUIEngineElement* element) const
{
    // Cells are searched before bottom buttons, and an element in neither gives null.
    for (const Link& l : cells_)
        if (l.element == element)
            return l.item;
    for (const Link& l : buttons_)
        if (l.element == element)
            return l.item;
    return nullptr;
}

void TPageMenuZeduva::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuZeduva");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    boxMenuItems = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxMenuItems", true));
    boxMenuItemTemplate = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxMenuItemTemplate", true));
    btnMenuItemNextTemplate = FindElement("btnMenuItemNextTemplate", true);
    btnMenuItemBottomTemplate = FindElement("btnMenuItemBottomTemplate", true);
    boxButtons = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxButtons", true));
    boxBack = FindElement("boxBack", true);
    if (!lblTitle || !boxMenuItems || !boxMenuItemTemplate || !btnMenuItemNextTemplate ||
        !btnMenuItemBottomTemplate || !boxButtons || !boxBack || !app)
        return;
    boxMenuItemTemplate->visible = 0;
    itemsPerScreen = menus::CellsPerScreen(boxMenuItems);
    TVectorComandas* tree = ModeTree();
    // Stale stacks are emptied first, so the branch below only keeps a walk whose levels all still
    // exist.
    CheckStacks();
    // A later load with a valid walk keeps it. The buttons are rebuilt from the mode tree, the one
    // whose item name equals the first title is pressed again, and the deepest level is shown.
    if (opened_ && !levels.IsEmpty()) {
        boxButtons->RemoveAllChildren();
        boxBack->visible = 0;
        AddBottomButtons(tree);
        for (const Link& l : buttons_)
            if (l.item && !titles.IsEmpty() && l.item->Nombre() == *titles[0])
                const_cast<TPDAUIEngineElement*>(l.element)->pressed = 1;
        BuildMenu(levels.Last(), nullptr);
        return;
    }
    opened_ = true;
    // On first load a start command picks the sub-menu of the matching top-level item as the tree
    // for the bottom row. With -1, or with no match, the whole mode tree is used.
    if (tree && startCommand != -1) {
        for (int i = 0; i < tree->Count(); ++i) {
            TItemComanda* item = tree->Get(i);
            if (item && item->Comanda() == startCommand && item->SubMenu()) {
                tree = item->SubMenu();
                break;
            }
        }
    }
    levels.RemoveAll();
    titles.RemoveAll();
    boxButtons->RemoveAllChildren();
    boxBack->visible = 0;
    AddBottomButtons(tree);
    // Clicks the second bottom button to open its sub-menu; with fewer than two buttons the grid
    // stays empty.
    if (boxButtons->children.Count() > 1) {
        TPDAUIEngineCommand open(boxButtons->children[1], "menuItemBottomClicked");
        OnCommand(open);
    }
}

void TPageMenuZeduva::AddBottomButtons(TVectorComandas* tree)
{
    // The links are cleared even for a null tree, so no stale button maps to an item.
    buttons_.clear();
    if (!tree)
        return;
    for (int i = 0; i < tree->Count(); ++i) {
        TItemComanda* item = tree->Get(i);
        if (!item || item->Visibilidad() == "hidden")
            continue;
        DString icon = menus::IconName(*item, "pageMenuIcon");
        // Buttons use the "Small" variant of the item's icon, with "Pressed" appended for the
        // pressed image.
        icon << "Small";
        auto* button = dynamic_cast<TPDAUIEngineElementButton*>(btnMenuItemBottomTemplate->Clone());
        if (!button)
            continue;
        button->visible = 1;
        boxButtons->AddChild(button, nullptr, nullptr);
        button->imageName = icon;
        button->image = resources.GetImage(icon.c_str(), false, false);
        button->imagePressedName = icon;
        button->imagePressedName << "Pressed";
        button->imagePressed = resources.GetImage(button->imagePressedName.c_str(), false, false);
        button->onCommand = "menuItemBottomClicked";
        buttons_.push_back({button, item});
    }
}

void TPageMenuZeduva::Detach()
{
    // The links point at child elements that go away with the page, so they are dropped along with
    // the element pointers.
    cells_.clear();
    buttons_.clear();
    lblTitle = nullptr;
    boxMenuItems = boxMenuItemTemplate = boxButtons = nullptr;
    btnMenuItemNextTemplate = btnMenuItemBottomTemplate = boxBack = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuZeduva::SetupMenuItem(const DString& name, const DString& icon, const DString& checkedIcon,
                                    const char* command, TItemComanda* item, TPDAUIEngineElement* cell)
{
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(cell);
    if (!app || !cell)
        return;
    TLumorGPSEngineInterface& nav = app->Engine();
    TPDAUIEngineElement* image = box ? box->FindElement("imgImage", false) : nullptr;
    TPDAUIEngineElement* label = box ? box->FindElement("lblLabel", false) : nullptr;
    TPDAUIEngineElement* check = box ? box->FindElement("imgImageCheck", false) : nullptr;
    TPDAUIEngineElement* uncheck = box ? box->FindElement("imgImageUncheck", false) : nullptr;
    if (label)
        label->label = menus::ItemLabel(nav, name);
    // The cell is linked before any early return, so ItemOf finds it even when the template lacks
    // check marks.
    cells_.push_back({cell, item});
    cell->onCommand = command;
    const bool onRoad = OnRoad();
    if (image) {
        image->image = nullptr;
        // Off-road, an "OffRoad" icon variant is tried first; the plain icon is used on-road or
        // when the variant is not found.
        if (!onRoad) {
            image->imageName = icon;
            image->imageName << "OffRoad";
            image->image = resources.GetImage(image->imageName.c_str(), false, false);
        }
        if (!image->image) {
            image->imageName = icon;
            image->image = resources.GetImage(icon.c_str(), false, false);
        }
    }
    const menus::TCommandState state = menus::ShowCell(nav, item, *cell);
    const bool checked = state.checked;
    const int kind = state.kind;
    if (!check || !uncheck)
        return;
    // Kind 1 shows either the check or the uncheck mark. If a checked-icon image exists and the
    // main image is visible, both marks hide and a checked item shows that icon instead.
    if (kind == 1) {
        check->visible = checked ? 1 : 0;
        uncheck->visible = checked ? 0 : 1;
        DString name2;
        TDibIG* checkedImage = nullptr;
        if (!onRoad) {
            name2 = checkedIcon;
            name2 << "OffRoad";
            checkedImage = resources.GetImage(name2.c_str(), false, false);
        }
        if (!checkedImage) {
            name2 = checkedIcon;
            checkedImage = resources.GetImage(name2.c_str(), false, false);
        }
        if (checkedImage && image && image->visible) {
            check->visible = uncheck->visible = 0;
            if (checked) {
                image->imageName = name2;
                image->image = checkedImage;
            }
        }
    } else {
        // Other kinds show only the check mark, and only when checked.
        check->visible = checked ? 1 : 0;
        uncheck->visible = 0;
    }
}

void TPageMenuZeduva::BuildMenu(TVectorComandas* level, TItemComanda* focusItem)
{
    if (!boxMenuItems || !level || !app)
        return;
    // Focus is cleared first because the focused cell may be among the children removed below.
    SetFocus(nullptr, true);
    commandRan = false;
    const int k = itemsPerScreen;
    const int n = level->Count();
    screenCount = menus::ScreenCount(n, k);
    // An out-of-range screen resets to the first, whether it is the initial -1 or one past the
    // last after showNextPage, so the next button wraps around.
    if (currentScreen < 0 || currentScreen >= screenCount)
        currentScreen = 0;
    int begin = 0, end = n;
    // With several screens, each screen but the last holds k-1 items plus the next button. With
    // k=6, screen 0 shows items 0–4 and screen 1 items 5–9, and a third and last screen shows from
    // 10 up to 6 items, cut at n.
    if (screenCount > 1) {
        begin = currentScreen * (k - 1);
        end = begin + (currentScreen == screenCount - 1 ? k : k - 1);
        if (end > n)
            end = n;
    }
    boxMenuItems->RemoveAllChildren();
    cells_.clear();
    TPDAUIEngineElement* focus = nullptr;
    for (int i = begin; i < end; ++i) {
        TItemComanda* item = level->Get(i);
        if (!item || item->Visibilidad() == "hidden")
            continue;
        const DString icon = menus::IconName(*item, "pageMenuIcon");
        DString checkedIcon(icon);
        checkedIcon << "Checked";
        TPDAUIEngineElement* cell = boxMenuItemTemplate->Clone();
        if (!cell)
            continue;
        cell->visible = 1;
        boxMenuItems->AddChild(cell, nullptr, nullptr);
        SetupMenuItem(item->Nombre(), icon, checkedIcon, "menuItemClicked", item, cell);
        if (item == focusItem && cell->enabled && cell->visible)
            focus = cell;
    }
    if (screenCount > 1) {
        // Empty boxes pad the screen to k-1 cells so the next button keeps the last slot when
        // items are hidden or the last screen is short.
        while (boxMenuItems->children.Count() < k - 1)
            boxMenuItems->AddChild(new TPDAUIEngineElementBox(), nullptr, nullptr);
        if (TPDAUIEngineElement* next = btnMenuItemNextTemplate->Clone()) {
            next->visible = 1;
            boxMenuItems->AddChild(next, nullptr, nullptr);
            next->label = engine ? engine->TranslateText("{B9}") : DString("{B9}");
            next->onCommand = "showNextPage";
        }
    }
    DString text;
    if (!titles.IsEmpty()) {
        // With up to six titles the latest is shown; with 8 titles at is 5.
        const int at = titles.Count() > kMostTitles ? kMostTitles - 1 : titles.Count() - 1;
        text = engine ? engine->TranslateText(titles[at]->c_str()) : *titles[at];
    }
    // Several screens add a page counter to the title, e.g. " 2/3 ".
    if (screenCount > 1)
        text << " " << (currentScreen + 1) << "/" << screenCount << " ";
    lblTitle->label = text;
    // At the top level the bottom buttons show; deeper down the back box replaces them.
    const bool atTop = titles.Count() < 2;
    boxButtons->visible = atTop ? 1 : 0;
    boxBack->visible = atTop ? 0 : 1;
    ReapplyBounds();
    if (width > 0 && height > 0)
        SetBounds(left, this->top, width, height);
    TPDAUIEngine* ui = engine;
    // Focus moves to the requested item's cell only when there is no hardware mouse.
    if (focus && ui && !ui->HasHardwareMouse()) {
        SetFocus(focus, true);
        focus->ScrollIntoView();
    }
    Invalidate();
}

void TPageMenuZeduva::CheckStacks()
{
    // The levels lie in either mode's tree (a mode switch keeps them until a reload).
    TLumorGPSEngineInterface* nav = app ? &app->Engine() : nullptr;
    // known is false when neither tree passes, or when there is no engine; any non-empty stack
    // then gets emptied, while empty stacks stay sound.
    auto known = [nav](auto check) { return nav && (check(nav->trees[0]) || check(nav->trees[1])); };
    bool sound = true;
    for (int i = 0; i < levels.Count() && sound; ++i)
        sound = known([&](TVectorComandas* t) { return menus::LevelInTree(t, levels[i]); });
    for (int i = 0; i < pressedItems.Count() && sound; ++i)
        sound = known([&](TVectorComandas* t) { return menus::ItemInTree(t, pressedItems[i]); });
    if (!sound) {
        // The library filled its trees anew: nothing of the old walk is left.
        levels.RemoveAll();
        titles.RemoveAll();
        pressedItems.RemoveAll();
        cells_.clear();
    }
}

void TPageMenuZeduva::RunCommand(int id)
{
    if (app)
        app->ExecuteCommand(id, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
}

void TPageMenuZeduva::FindTest()
{
    if (app)
        menus::TellLeavingFind(*app, pressedItems, commandRan);
}

void TPageMenuZeduva::MenuItemClicked(TPDAUIEngineCommand& command)
{
    TItemComanda* item = ItemOf(command.target);
    if (!item || !app)
        return;
    if (!menus::InMenuTrees(app->Engine(), item)) {
        // The library filled its trees anew since the buttons and cells were built.
        Reload();
        return;
    }
    SetFocus(command.target, true);
    // A true result rebuilds the grid from the first screen of the deepest level.
    if (menus::OpenOrRun(*app, *this, *item, levels, titles, pressedItems)) {
        currentScreen = 0;
        BuildMenu(levels.Last(), nullptr);
    }
}

void TPageMenuZeduva::MenuItemClickedEnd(TPDAUIEngineCommand& command)
{
    // A reply after a bottom button emptied the stacks has no item to take.
    if (pressedItems.IsEmpty() || !app)
        return;
    // The last clicked item is popped and becomes the cell to focus after the rebuild.
    TItemComanda* focusItem = pressedItems.Last();
    pressedItems.RemoveLast();
    // The command may have made the library fill its trees anew: the item and
    // the levels are gone then (a new item may lie where it was), and are not
    // touched.
    TLumorGPSEngineInterface& nav = app->Engine();
    if (!menus::ItemStillThere(nav.trees[0], focusItem, command.value1) &&
        !menus::ItemStillThere(nav.trees[1], focusItem, command.value1))
        focusItem = nullptr;
    CheckStacks();
    // When the item is gone, the reply's value1 stands in as the command number.
    const int number = focusItem ? focusItem->Comanda() : command.value1;
    const TItemComanda* item = reinterpret_cast<const TItemComanda*>(command.data);
    if (focusItem && item == focusItem && number == kStatusCommand)
        Reload();
    if (!command.result)
        return;
    if (focusItem && menus::ReloadsMenu(*focusItem))
        Reload();
    // When the engine marks the command as closing the menu, the page closes with 1 before any
    // rebuild.
    if (app->Engine().ComandaCierraMenu(number)) {
        Close(1);
        return;
    }
    if (!levels.IsEmpty())
        BuildMenu(levels.Last(), focusItem);
    commandRan = true;
}

void TPageMenuZeduva::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
    } else if (n == "menuItemBottomClicked") {
        // A bottom button starts a fresh walk: the stacks empty, and only the clicked button stays
        // pressed.
        levels.RemoveAll();
        titles.RemoveAll();
        pressedItems.RemoveAll();
        if (boxButtons)
            for (int i = 0; i < boxButtons->children.Count(); ++i)
                boxButtons->children[i]->pressed = boxButtons->children[i] == command.target ? 1 : 0;
        MenuItemClicked(command);
    } else if (n == "menuItemClicked") {
        MenuItemClicked(command);
    } else if (n == "menuItemClickedEnd") {
        MenuItemClickedEnd(command);
    } else if (n == "setModeOnRoad" || n == "setModeOffRoad") {
        // The command runs only when the requested mode differs from the current one. A walk one
        // level deep moves to the new mode's tree, and deeper walks keep their levels.
        if (OnRoad() != (n == "setModeOnRoad"))
            RunCommand(276);
        if (levels.Count() == 1) {
            levels.RemoveAll();
            if (TVectorComandas* tree = ModeTree())
                levels.Add(tree);
        }
    } else if (n == "showNextPage") {
        // Past the last screen BuildMenu wraps back to the first.
        ++currentScreen;
        if (!levels.IsEmpty())
            BuildMenu(levels.Last(), nullptr);
    } else if (n == "lumorEngine_datosModificados") {
        CheckStacks();
        if (!levels.IsEmpty())
            BuildMenu(levels.Last(), nullptr);
    } else if (n == "cancel") {
        // Goes up one level. When none is left after FindTest the page closes; otherwise the item
        // that opened the left level is popped and focused on the parent's first screen.
        if (!levels.IsEmpty()) {
            levels.RemoveLast();
            titles.RemoveLast();
        }
        FindTest();
        if (levels.IsEmpty()) {
            Close(0);
            return;
        }
        TItemComanda* back = nullptr;
        if (!pressedItems.IsEmpty()) {
            back = pressedItems.Last();
            pressedItems.RemoveLast();
        }
        currentScreen = 0;
        BuildMenu(levels.Last(), back);
    } else if (n == "returnToMap") {
        FindTest();
        Close(0);
    } else if (n == "quit") {
        RunCommand(506);
    } else if (n == "showPageRadarsEnd") {
        menus::CloseForRadarsEnd(*this);
    } else {
        command.handled = 0;
    }
}

void TPageMenuZeduva::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // When menus::RaiseFocusedCommand takes the key, it is marked handled and the base page never
    // sees it.
    if (menus::RaiseFocusedCommand(*this, key)) {
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}
