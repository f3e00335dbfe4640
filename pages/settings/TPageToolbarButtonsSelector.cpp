/*
 * Lets the user choose and order the map toolbar's commands. OnLoad copies the command numbers of
 * the toolbar tree into `toolbar`, the working copy, and FillList rebuilds the rows from it: first
 * a checked row for each toolbar entry in order, then an unchecked row for each command the engine
 * offers that is not on the toolbar. Checking, unchecking, the move buttons and the left and right
 * keys change only `toolbar` and rebuild the list. "ok" replaces the tree's commands with the
 * copy, saves it and closes; cancel is left to TSettingsPages::OnCancel.
 */
#include "pages/settings/TPageToolbarButtonsSelector.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVectorComandas.h"
#include "pages/map/TPageMap.h"
#include "pages/settings/TSettingsPages.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {
// The key values OnKeyDown treats as left and right.
const int kKeyLeft = 0x25;
const int kKeyRight = 0x27;
// Command id that "reset" passes to ExecuteCommand.
const int kResetMenus = 612;
} // namespace

TPageToolbarButtonsSelector::TPageToolbarButtonsSelector(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

TPageToolbarButtonsSelector::~TPageToolbarButtonsSelector() = default;

TVectorComandas* TPageToolbarButtonsSelector::ToolbarTree()
{
    // Null without app; every caller checks the result.
    return app ? TPageMap::ToolbarTreeOf(app->Engine()) : nullptr;
}

void TPageToolbarButtonsSelector::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                         TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageToolbarButtonsSelector");
    boxElements = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxElements", true));
    boxElementTemplate = FindElement("boxElementTemplate", true);
    btnOk = FindElement("btnOk", true);
    // The template stays hidden; only its clones are shown.
    if (boxElementTemplate)
        boxElementTemplate->visible = 0;
    // toolbar is refilled with one entry per tree item, in tree order.
    toolbar.RemoveAll();
    if (TVectorComandas* tree = ToolbarTree())
        for (int i = 0; i < tree->Count(); ++i)
            toolbar.Add((int)tree->Get(i)->Comanda());
    // -1 and -1 ask for no focused row after the first fill.
    FillList(-1, -1);
}

void TPageToolbarButtonsSelector::Detach()
{
    // The rows and element pointers point into the page's tree, so they are dropped before the
    // base page detaches it.
    rows.clear();
    boxElements = nullptr;
    boxElementTemplate = nullptr;
    btnOk = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageToolbarButtonsSelector::BuildRow(int command, bool checked, bool showUp, bool showDown)
{
    if (!boxElements || !boxElementTemplate)
        return;
    // A missing container or template, or a failed clone, adds no row, so rows may hold fewer
    // entries than commands.
    TPDAUIEngineElement* row = boxElementTemplate->Clone();
    if (!row)
        return;
    boxElements->AddChild(row, nullptr, nullptr);
    row->visible = 1;
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(row);
    auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(box ? box->FindElement("chkElement", false) : nullptr);
    TPDAUIEngineElement* up = box ? box->FindElement("btnMoveUp", false) : nullptr;
    TPDAUIEngineElement* down = box ? box->FindElement("btnMoveDown", false) : nullptr;
    if (check) {
        check->label = app ? app->Engine().NomComanda(command) : DString();
        check->checked = checked;
        // The check box's command is its next action: a checked row sends "fieldUnchecked", an
        // unchecked one "fieldChecked".
        check->onCommand = checked ? "fieldUnchecked" : "fieldChecked";
    }
    if (up)
        up->visible = showUp ? 1 : 0;
    if (down)
        down->visible = showDown ? 1 : 0;
    // rows keeps build order, which FillList's position argument indexes.
    rows.push_back({row, check, up, down, command});
}

void TPageToolbarButtonsSelector::FillList(int command, int position)
{
    if (!boxElements)
        return;
    rows.clear();
    // Removes every child but the template, backwards so a removal never shifts a child not yet
    // visited.
    for (int i = boxElements->children.Count() - 1; i >= 0; --i)
        if (boxElements->children[i] != boxElementTemplate)
            boxElements->RemoveChild(boxElements->children[i]);
    Vector<int> offered;
    // offered receives the commands the engine lets the toolbar carry.
    if (app)
        app->Engine().Set_Comandas_Disponibles_ToolBar_Orbeta_2(offered);
    const int count = toolbar.Count();
    for (int i = 0; i < count; ++i) {
        const int c = toolbar[i];
        // Up is shown on all but the first checked row and down on all but the last. Example: with
        // three entries, row 0 has only down, row 1 both, row 2 only up.
        BuildRow(c, true, i > 0, i < count - 1);
        bool wasOffered = false;
        // Every copy of the toolbar command is removed from offered, backwards for the same index
        // reason; what remains are the commands not on the toolbar.
        for (int k = offered.Count() - 1; k >= 0; --k) {
            if (offered[k] == c) {
                offered.Remove(k);
                wasOffered = true;
            }
        }
        // Kept on the toolbar, but the library no longer lets it be edited.
        if (!wasOffered && !rows.empty())
            rows.back().box->visible = 0;
    }
    // The leftover offered commands become unchecked rows after the checked ones, without move
    // buttons.
    for (int k = 0; k < offered.Count(); ++k)
        BuildRow(offered[k], false, false, false);
    // Layout runs before focusing so ScrollIntoView uses the new positions.
    ReapplyBounds();
    Layout();
    const Row* focus = nullptr;
    // An in-range position wins; otherwise the first row carrying command is focused. Example:
    // unchecking the entry at index 2 passes position 2, focusing the row that now sits there.
    if (position >= 0 && position < (int)rows.size()) {
        focus = &rows[position];
    } else if (command != -1) {
        for (const Row& r : rows)
            if (r.command == command && !focus)
                focus = &r;
    }
    if (focus && focus->check) {
        SetFocus(focus->check, true);
        focus->box->ScrollIntoView();
    }
    Invalidate();
}

bool TPageToolbarButtonsSelector::CommandOf(TPDAUIEngineElement* element, int& command) const
{
    for (const Row& r : rows) {
        // A null element never matches a row.
        if (element && (element == r.box || element == r.check || element == r.up || element == r.down)) {
            command = r.command;
            return true;
        }
    }
    return false;
}

void TPageToolbarButtonsSelector::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(focusedElement);
    // Left sends "moveUp" and right "moveDown" through OnCommand, the same path as the buttons;
    // any other key goes to the base page.
    if (check && (key == kKeyLeft || key == kKeyRight)) {
        TPDAUIEngineCommand move(check, key == kKeyLeft ? "moveUp" : "moveDown");
        OnCommand(move);
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}

void TPageToolbarButtonsSelector::Move(int command, int by)
{
    changed = true;
    // IndexOf gives the first occurrence; a command not on the toolbar leaves it unchanged.
    const int at = toolbar.IndexOf(command);
    if (at < 0)
        return;  // an unchecked row has no place to move
    const int to = at + by;
    // A move past either end keeps the order but still rebuilds the list. Example: at 0 with by -1
    // gives to -1, so nothing swaps.
    if (to >= 0 && to < toolbar.Count()) {
        toolbar[at] = toolbar[to];
        toolbar[to] = command;
    }
    // The rebuilt list focuses the moved command's row.
    FillList(command, -1);
}

void TPageToolbarButtonsSelector::Save()
{
    if (TVectorComandas* tree = ToolbarTree()) {
        // The tree is emptied and refilled from the copy in order, so it ends up holding exactly
        // the toolbar entries.
        tree->RemoveAll();
        for (int i = 0; i < toolbar.Count(); ++i)
            tree->Anyade_Comanda(toolbar[i], false, nullptr, nullptr, nullptr, -1, false);
        std::string error;
        // A failed save is logged and shown, but the page still broadcasts the change and closes.
        if (!tree->GuardaXML(&error) && app) {
            // The toolbar holds for this run; the user is told it will not last.
            DString text("The toolbar could not be saved: ");
            text << error.c_str();
            app->Engine().Log(text.c_str(), false);
            app->ShowMessageBox(text, DString(), TSettingsPages::kInformationModeless, 0, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr);
        }
    }
    if (app)
        app->BroadcastDataModified(nullptr);
    Close(1);
}

void TPageToolbarButtonsSelector::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (closing && (n == "ok" || n == "cancel"))
        return;
    int c = 0;
    if (n == "load") {
        // nothing
    } else if (n == "fieldChecked") {
        if (!CommandOf(command.target, c))
            return;
        changed = true;
        // A newly checked command goes to the end of the toolbar.
        toolbar.Add(c);
        FillList(c, -1);
    } else if (n == "fieldUnchecked") {
        if (!CommandOf(command.target, c))
            return;
        changed = true;
        int lowest = -1;
        // Every copy is removed; lowest ends as the smallest removed index, so focus lands on the
        // row that took its place. With no copy found it stays -1, and no row is focused.
        for (int i = toolbar.Count() - 1; i >= 0; --i) {
            if (toolbar[i] == c) {
                toolbar.Remove(i);
                lowest = i;
            }
        }
        FillList(-1, lowest);
    } else if (n == "moveUp" || n == "moveDown") {
        if (!CommandOf(command.target, c))
            return;
        Move(c, n == "moveUp" ? -1 : 1);
    } else if (n == "reset") {
        // Reset neither touches the working copy nor marks a change.
        if (app)
            app->ExecuteCommand(kResetMenus, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    } else if (n == "ok") {
        Save();
    } else if (TSettingsPages::OnCancel(*this, app, changed, command)) {
        // asked, or answered
    } else {
        command.handled = 0;
    }
}
