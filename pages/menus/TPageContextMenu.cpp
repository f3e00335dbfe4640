/*
 * Shows another page's menu element as a list on "pageContextMenu", inside a slider box whose
 * second card lists one item's sub-menu. OnLoad finds the named elements and fills the first list
 * from LiveMenu. A click on a row either fills the second list and slides to it, or calls Choose,
 * which releases the menu item so its command runs and then closes the page. Each click, Choose
 * and reply check first that the menu's page still holds the same element. "cancel" steps back
 * from the second card before it closes the page, and a reply carrying one of the menu's command
 * items goes to menus::CloseOnReply.
 */
#include "pages/menus/TPageContextMenu.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/menus/TMenuCommon.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {
// Command number of a separator entry; such entries get no row.
const int kSeparatorCommand = 10;

// A menu item keeps the command item it stands for in its userData; a null item answers null.
TItemComanda* CommandOf(const TPDAUIEngineElementMenuItem* item)
{
    return item ? reinterpret_cast<TItemComanda*>(item->userData) : nullptr;
}

// The menu item behind a list's selected row, since rows keep it in their data; null when there is
// no list or no valid selection.
TPDAUIEngineElementMenuItem* RowItem(TPDAUIEngineElementListBox* list)
{
    if (!list || !list->IsValidIndex(list->selectedIndex))
        return nullptr;
    return static_cast<TPDAUIEngineElementMenuItem*>(list->items[list->selectedIndex].data);
}

// True only for a command whose sub-menu exists and has at least one entry, so an empty sub-menu
// counts as none.
bool HasSubMenu(const TItemComanda* command)
{
    return command && command->SubMenu() && command->SubMenu()->Count() > 0;
}
} // namespace

// menuId keeps the menu's numeric id so LiveMenu can find it again; a null menu gives 0, which
// LiveMenu treats as no menu.
TPageContextMenu::TPageContextMenu(TOrbetaAppServices* a, TPDAUIEngineElement* m)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), menu(m), menuId(m ? (int)m->numericId : 0)
{
}

TPDAUIEngineElement* TPageContextMenu::LiveMenu() const
{
    TPDAUIEngine* ui = engine;
    if (!ui || !menu || !menuId)
        return nullptr;
    // Searches every page but this one, then every live nested page; the menu counts only when the
    // element found under menuId is the very same pointer, so a page rebuilt with a new element
    // under that id answers null.
    for (int i = 0; i < ui->GetPageCount(); ++i)
        if (TPDAUIEngineElementPage* p = ui->GetPage(i))
            if (p != this && p->FindByNumericId(menuId) == menu)
                return menu;
    for (int i = 0; i < ui->nestedPages.Count(); ++i)
        if (TPDAUIEngineElementPage* p = ui->nestedPages[i])
            if (TPDAUIEngineElementPage::IsLive(p) && p->FindByNumericId(menuId) == menu)
                return menu;
    return nullptr;
}

bool TPageContextMenu::InMenu(const TPDAUIEngineElement* item) const
{
    TPDAUIEngineElement* live = LiveMenu();
    if (!live || !item)
        return false;
    // All descendants, not only direct children, so items of sub-menus count as in the menu.
    VectorP<TPDAUIEngineElement> all(32, 32, false);
    live->CollectDescendants(all, false);
    return all.IndexOf(item) >= 0;
}

TPageContextMenu::~TPageContextMenu() = default;

void TPageContextMenu::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                              TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageContextMenu");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    slbSliderBox = dynamic_cast<TPDAUIEngineElementSliderBox*>(FindElement("slbSliderBox", true));
    boxItems = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxItems", true));
    boxSubItems = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxSubItems", true));
    boxSubItemsTitle = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxSubItemsTitle", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    lstSubItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstSubItems", true));
    lblSubItemsTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblSubItemsTitle", true));
    imgSubItemsTitle = FindElement("imgSubItemsTitle", true);
    btnCancel = FindElement("btnCancel", true);
    // Without both lists, the slider or the sub-list title box the page stays empty.
    if (!lstItems || !lstSubItems || !slbSliderBox || !boxSubItemsTitle)
        return;
    // A null live menu leaves the first list with no rows.
    FillItems(lstItems, LiveMenu());
    slbSliderBox->SetCurrentIndex(0);
    // Right-to-left languages lay the sub-list title out reversed.
    if (app && app->Engine().GetIdioma_IsRightToLeft())
        boxSubItemsTitle->layout = LayoutHorizontalInverted;
    ReapplyBounds();
}

void TPageContextMenu::Detach()
{
    // Rows point at menu items of another page, so they are emptied before the page lets go of its
    // lists.
    if (lstItems)
        lstItems->RemoveAll();
    if (lstSubItems)
        lstSubItems->RemoveAll();
    lblTitle = lblSubItemsTitle = nullptr;
    slbSliderBox = nullptr;
    boxItems = boxSubItems = boxSubItemsTitle = nullptr;
    lstItems = lstSubItems = nullptr;
    imgSubItemsTitle = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageContextMenu::FillItems(TPDAUIEngineElementListBox* list, TPDAUIEngineElement* from)
{
    if (!list)
        return;
    list->RemoveAll();
    list->scrollBar.position = 0;
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(from);
    TLumorGPSEngineInterface* nav = app ? &app->Engine() : nullptr;
    // When from is not a box or there is no engine the loop never runs and the list stays empty.
    for (int i = 0; box && nav && i < box->children.Count(); ++i) {
        auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(box->children[i]);
        if (!item)
            continue;
        TPDAUIEngineElementListBox::ListBoxItem row;
        row.data = item;
        TItemComanda* command = CommandOf(item);
        // An item without a command item is listed only when it has a command name and is visible,
        // and takes its label, check and enabled state from the item itself.
        if (!command) {
            if (item->onCommand.IsEmpty() || !item->visible)
                continue;
            row.label = item->label;
            row.label.Primera_Letra_Mayusculas();
            row.checked = item->checked != 0;
            row.showCheckBox = item->showcheck;
            row.enabled = item->enabled != 0;
            list->items.Add(row);
            continue;
        }
        if (command->Comanda() == kSeparatorCommand)
            continue;
        // Language ids in the name are replaced, the ampersand is removed and the first letter is
        // capitalised; visibility, check and enabled state then come from menus::StateOf.
        row.label = command->Nombre();
        nav->Sustituye_Id_Idioma(row.label);
        row.label.Elimina_Umpersand();
        row.label.Primera_Letra_Mayusculas();
        const menus::TCommandState state = menus::StateOf(*nav, *command, false);
        if (!state.visible)
            continue;
        row.checked = state.checked;
        // Any non-zero command kind shows a check box; moreItems marks rows whose command has a
        // non-empty sub-menu.
        row.showCheckBox = state.kind != 0;
        row.enabled = state.enabled;
        row.moreItems = HasSubMenu(command);
        list->items.Add(row);
    }
    // No row is selected unless focusToFirstVisibleElementOnLoad is set; then the first enabled
    // row is selected and focused, and with no enabled row none is.
    list->selectedIndex = -1;
    if (focusToFirstVisibleElementOnLoad) {
        for (int i = 0; i < list->items.Count(); ++i) {
            if (list->items[i].enabled) {
                list->selectedIndex = i;
                SetFocus(list, true);
                break;
            }
        }
    }
    list->ReapplyBounds();
    Invalidate();
}

void TPageContextMenu::Choose(TPDAUIEngineElement* item)
{
    // An item no longer in the live menu is not released; the page closes with 0 instead.
    if (!InMenu(item)) {
        Close(0);  // the menu went with its page
        return;
    }
    unsigned char handled = 0;
    item->OnMouseUp(0, 0, 0, &handled);  // as a release on the item: its command runs
    Close(1);
}

// True when command.data equals the userData of any menu item at any depth of the live menu; null
// data or no live menu never matches.
bool TPageContextMenu::CarriesMenuCommand(const TPDAUIEngineCommand& command) const
{
    TPDAUIEngineElement* live = LiveMenu();
    if (!command.data || !live)
        return false;
    VectorP<TPDAUIEngineElement> all(32, 32, false);
    live->CollectDescendants(all, false);
    for (int i = 0; i < all.Count(); ++i) {
        auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(all[i]);
        if (item && item->userData && item->userData == command.data)
            return true;
    }
    return false;
}

void TPageContextMenu::Reply(TPDAUIEngineCommand& command)
{
    menus::CloseOnReply(*this, app, reinterpret_cast<const TItemComanda*>(command.data), command);
    // Marked handled so the reply goes no further.
    command.handled = 1;
}

void TPageContextMenu::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Taken with nothing to do, unlike unknown commands, which the last branch marks unhandled.
    if (n == "load" || n == "lumorEngine_datosModificados") {
    } else if (n == "menuItemClicked" && lstItems && command.target == lstItems) {
        TPDAUIEngineElementMenuItem* item = RowItem(lstItems);
        if (!item)
            return;
        if (!InMenu(item)) {
            Close(0);
            return;
        }
        // A row whose command has a sub-menu opens the second card, titled with that row's label
        // and image, instead of running.
        if (HasSubMenu(CommandOf(item))) {
            TPDAUIEngineElementMenu* sub = item->SubMenu();
            if (!sub)
                return;  // an item without its menu element offers nothing to show
            // The row belongs to the first list, so filling the second list leaves it in place.
            const TPDAUIEngineElementListBox::ListBoxItem& row = lstItems->items[lstItems->selectedIndex];
            FillItems(lstSubItems, sub);
            lblSubItemsTitle->label = row.label;
            imgSubItemsTitle->image = row.image;
            slbSliderBox->SetCurrentIndex(1);
            SetFocus(lstSubItems, true);
            ReapplyBounds();
            return;
        }
        Choose(item);
    } else if (n == "menuItemClicked" && lstSubItems && command.target == lstSubItems) {
        TPDAUIEngineElementMenuItem* item = RowItem(lstSubItems);
        // Rows of the second list that have their own sub-menu do nothing: only one level of
        // sub-menu is shown.
        if (item && !HasSubMenu(CommandOf(item)))
            Choose(item);
    } else if (n == "cancel") {
        // On the second card "cancel" returns to the first list; on the first it closes the page
        // with 0.
        if (slbSliderBox && slbSliderBox->layoutCardIndex == 1) {
            slbSliderBox->SetCurrentIndex(0);
            SetFocus(lstItems, true);
            ReapplyBounds();
            Invalidate();
        } else {
            Close(0);
        }
    } else if (CarriesMenuCommand(command)) {
        Reply(command);
    } else {
        // Anything else is left for other handlers.
        command.handled = 0;
    }
}
