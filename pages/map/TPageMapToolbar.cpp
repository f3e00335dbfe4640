/*
 * Shows one command tree as a menu page over the map. OnLoad builds the menu items from the tree;
 * choosing one runs its command with a "menuItemClickedEnd" reply carrying the item, and that
 * reply refreshes the items and closes the page. Item pointers arriving in element data or reply
 * data are checked against the tree before use, so a value of another kind is never taken for an
 * item. Commands the page does not name go to the shared menu helpers.
 */
#include "pages/map/TPageMapToolbar.h"

#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/menus/TMenuCommon.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Trees come from files the user's tool-bar edits write: deeper sub-menus are
// not searched (the menu shows no deeper either).
const int kMostDepth = 32;

// Depth-first search by pointer: an item at the third level is found by the call at depth 2.
bool TreeHolds(const TVectorComandas* tree, const TItemComanda* item, int depth)
{
    // Levels 0 through 32 are searched; a null tree ends that branch.
    if (!tree || depth > kMostDepth)
        return false;
    for (int i = 0; i < tree->Count(); ++i) {
        const TItemComanda* entry = tree->Get(i);
        // Null entries are skipped rather than ending the search.
        if (!entry)
            continue;
        if (entry == item || TreeHolds(entry->SubMenu(), item, depth + 1))
            return true;
    }
    return false;
}
} // namespace

TPageMapToolbar::TPageMapToolbar(TOrbetaAppServices* a, TVectorComandas* t)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), tree(t)
{
}

void TPageMapToolbar::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMapToolbar");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    mnuMenu = dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("mnuMenu", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    if (app && mnuMenu && tree) {
        // Each item raises menuItemClicked; the colours are copied afterwards, once all items
        // exist.
        app->FillCommandButtons(mnuMenu, nullptr, tree, 0, "menuItemClicked", 0, 0, 0, true);
        // Items made without a template write in the menu's colours.
        for (int i = 0; i < mnuMenu->children.Count(); ++i)
            if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(mnuMenu->children[i]))
                for (int s = 0; s < 5; ++s)
                    item->foregrounds[s] = mnuMenu->foregrounds[s];
    }
}

void TPageMapToolbar::Detach()
{
    // Cleared before the base Detach, so no member points into the page's deleted elements.
    lblTitle = nullptr;
    mnuMenu = nullptr;
    btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

TItemComanda* TPageMapToolbar::ItemOfTree(intptr_t data) const
{
    // The cast alone dereferences nothing; the pointer is returned only once TreeHolds has found
    // the same address in the tree.
    TItemComanda* item = reinterpret_cast<TItemComanda*>(data);
    return item && TreeHolds(tree, item, 0) ? item : nullptr;
}

void TPageMapToolbar::RefreshItems()
{
    if (!app || !mnuMenu)
        return;
    bool changed = false;
    // RefreshMenuItems reports through changed; bounds are redone only when some item changed.
    app->RefreshMenuItems(mnuMenu, changed);
    if (changed) {
        ReapplyBounds();
        Invalidate();
    }
}

void TPageMapToolbar::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& name = command.name;
    // Focus goes to the menu so keys move through its items.
    if (name == "load") {
        if (mnuMenu)
            SetFocus(mnuMenu, false);
    } else if (name == "menuItemClicked") {
        auto* source = dynamic_cast<TPDAUIEngineElementMenuItem*>(command.target);
        // Items whose userData is not in this tree are ignored.
        TItemComanda* item = source ? ItemOfTree(source->userData) : nullptr;
        if (!item || !app)
            return;
        // The reply carries the item's address as its data, checked again by ItemOfTree when the
        // reply arrives.
        TPDAUIEngineCommand reply(this, "menuItemClickedEnd", reinterpret_cast<intptr_t>(item));
        DString extra;
        // A userValue1 of 0 passes null rather than "0".
        if (source->userValue1)
            extra << source->userValue1;
        app->ExecuteCommand(item->Comanda(), &reply, -1, item->Parametro().c_str(),
                            extra.IsEmpty() ? nullptr : extra.c_str(), source->userValue2, nullptr, nullptr);
    } else if (name == "menuItemClickedEnd") {
        TPDAUIEngineCommand refresh(this, "refreshMenuItems");
        // Called directly, so the items are refreshed before the page closes.
        OnCommand(refresh);
        // Bounds are redone only for a nonzero result whose data is still an item of this tree.
        if (command.result && ItemOfTree(command.data)) {
            ReapplyBounds();
            Invalidate();
        }
        // Closes with 1 whatever the command's result.
        Close(1);
    } else if (name == "refreshMenuItems") {
        RefreshItems();
    } else if (name == "lumorEngine_datosModificados") {
        Close(1);
    } else if (name == "cancel") {
        Close(0);
    } else {
        OtherCommand(command);
    }
}

void TPageMapToolbar::OtherCommand(TPDAUIEngineCommand& command)
{
    // Commands with data are handled here and those without are passed beneath and left unhandled.
    const bool withData = command.data != 0;
    // The page below hears of it too (the opener of what replied may be there).
    if (withData)
        menus::CloseOnReply(*this, app, ItemOfTree(command.data), command);
    else
        menus::PassBeneath(*this, command);
    command.handled = withData ? 1 : 0;
}
