/*
 * Three pages work on the library's favourites through the TMyDestinations helpers. A chooser
 * lists them under a filter and either drives to the chosen one or hands it back. A manager adds,
 * deletes, renames them or drives to one. A naming page names a picked place or marks it as home.
 * Each list row carries the entry's index in the favourites list as its id, so a filtered row
 * still maps to its entry. Rows are reused between fills through a spare pool. In the manager,
 * adding runs picker, then "chooseLocationEnd", then the naming page, then "addEnd", then Add and
 * Save, then a refill that selects the added entry.
 */
#include "pages/destinations/TPageMenuMyDestinations.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementRadioButton.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
// kManagerCommand is passed to ExecuteCommand by the chooser's "edit", with "refresh" as the
// reply; the other two are the question box kind and the yes answer compared in SaidYes.
const int kManagerCommand = 2519;
const int kQuestionToPage = 4100;
const int kAnswerYes = 6;

// The filter is uppercased once per fill, not once for each entry.
DString Upper(const DString& text)
{
    DString out(text);
    out.A_Mayusculas();
    return out;
}

// Whether a question box that replied said yes.
bool SaidYes(const TPDAUIEngineCommand& reply)
{
    // A message box reply is judged by its resultCode; any other target is judged by the command's
    // result.
    if (auto* box = dynamic_cast<TPageMessageBox*>(reply.target))
        return box->resultCode == kAnswerYes;
    return reply.result != 0;
}

using Rows = Vector<TPDAUIEngineElementListBox::ListBoxItem>;

// The list's row at position rows (counted on); when the list is shorter, a
// row put aside by an earlier fill, else a new one. A filter key refills
// thousands of rows: made anew each time, they cost most of the key.
TPDAUIEngineElementListBox::ListBoxItem& NextRow(TPDAUIEngineElementListBox* list, Rows& spare, int& rows)
{
    // Once the list has no unused row left, it takes the last spare row; if there is none or the
    // move fails, it appends a default row. For example, with 5 items and 10 spares, a fill of 8
    // reuses rows 0 to 4 and pulls 3 rows out of the spares.
    if (rows == list->items.Count() && (spare.IsEmpty() || !spare.MoveTailTo(spare.Count() - 1, list->items)))
        list->items.Add(TPDAUIEngineElementListBox::ListBoxItem());
    return list->items[rows++];
}

// Puts aside the rows a refill did not reach.
void KeepRows(TPDAUIEngineElementListBox* list, Rows& spare, int rows)
{
    // The rows from index rows to the end are moved into the spares, or removed if the move fails.
    // With 8 items and 3 rows filled, 5 go to the spares.
    if (!list->items.MoveTailTo(rows, spare))
        list->items.RemoveRange(rows, list->items.Count() - rows);
}

// Acts only when the page asks for focus on load: the list gets focus if it has rows, otherwise
// the cancel button does.
void FocusOnLoad(TPDAUIEngineElementPage* page, TPDAUIEngineElementListBox* list, TPDAUIEngineElement* cancel)
{
    if (!page->focusToFirstVisibleElementOnLoad)
        return;
    if (list && !list->items.IsEmpty())
        page->SetFocus(list, true);
    else if (cancel)
        page->SetFocus(cancel, true);
}
} // namespace

// ---- shared ----

// These pages show no legs: the list is taken without measuring them, a road
// lookup for each favourite on every filter key.
TListaGeoCodes* TMyDestinations::List(TOrbetaAppServices* app) { return app ? &app->Engine().Destinations().favourites : nullptr; }

// An empty filter matches every entry. Otherwise name, city and label are searched in that order,
// and an empty city or label is skipped.
bool TMyDestinations::Matches(const TGeoCode& e, const DString& f)
{
    if (f.IsEmpty())
        return true;
    if (e.name.strstrpos(f.c_str(), 0, false, true, true) >= 0)
        return true;
    if (!e.city.IsEmpty() && e.city.strstrpos(f.c_str(), 0, false, true, true) >= 0)
        return true;
    return !e.label.IsEmpty() && e.label.strstrpos(f.c_str(), 0, false, true, true) >= 0;
}

// For the home name, the entry is titled with the translated text, stored through Anyade_Home, and
// then replaced by the list's Home. The returned value is therefore what was stored, and the
// manager selects its row by equality. Any other name adds a new copy to the list.
TGeoCode TMyDestinations::Add(TOrbetaAppServices* app, const TGeoCode& place, const DString& name)
{
    TGeoCode entry(place);
    TListaGeoCodes* list = List(app);
    if (name == kHomeName) {
        entry.name = D::Tr(app, "{R109}");
        if (list) {
            list->Anyade_Home(entry);
            if (TGeoCode* home = list->Home())
                entry = *home;
        }
    } else {
        entry.name = name;
        if (list)
            list->Add(new TGeoCode(entry));
    }
    return entry;
}

// Saves destination type 0. On error it shows a system box and returns false.
bool TMyDestinations::Save(TOrbetaAppServices* app)
{
    if (!app)
        return false;
    DString error;
    app->Engine().SaveMyDestinations(0, error);
    if (error.IsEmpty())
        return true;
    D::SystemBox(app, error);
    return false;
}

// ---- chooser ----

TPageMenuMyDestinations::TPageMenuMyDestinations(TOrbetaAppServices* a, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(p)
{
}

void TPageMenuMyDestinations::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                     TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuMyDestinations");
    txtFilter = D::Find<TPDAUIEngineElementTextBox>(this, "txtFilter");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblInfo = D::Find<TPDAUIEngineElementLabel>(this, "lblInfo");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    // The first fill uses whatever text the filter box already holds.
    FillList(txtFilter ? txtFilter->value : DString());
    FocusOnLoad(this, lstItems, btnCancel);
    if (btnOk)
        btnOk->enabled = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
}

void TPageMenuMyDestinations::Detach()
{
    txtFilter = nullptr;
    lstItems = nullptr;
    lblInfo = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// The entry's position i goes to FavouriteRow with the row; "ok" reads it back as the row's id.
// The first matching row is selected, or none when nothing matches.
void TPageMenuMyDestinations::FillList(const DString& filter)
{
    TListaGeoCodes* list = TMyDestinations::List(app);
    if (!lstItems || !list)
        return;
    // Sorted before the rows are made, so the ids match the sorted positions.
    list->Sort_By(TListaGeoCodes::SortStored);
    lstItems->selectedIndex = -1;
    const DString upper = Upper(filter);
    int rows = 0;
    for (int i = 0; i < list->Count(); ++i)
        if (TMyDestinations::Matches(*(*list)[i], upper))
            D::FavouriteRow(app, *(*list)[i], i, NextRow(lstItems, spareRows_, rows));
    KeepRows(lstItems, spareRows_, rows);
    if (!lstItems->items.IsEmpty())
        lstItems->selectedIndex = 0;
    // The count shown is the number of matching rows, not the number of favourites.
    D::ShowCount(app, this, lblInfo, lstItems->items.Count());
    ReapplyBounds();
    Invalidate();
}

void TPageMenuMyDestinations::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
    } else if (n == "listBoxElementSelectedIndexChanged") {
        if (btnOk)
            btnOk->enabled = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
        Invalidate();
    } else if (n == "refresh") {
        FillList(txtFilter ? txtFilter->value : DString());
    } else if (n == "edit") {
        if (app) {
            TPDAUIEngineCommand reply(this, "refresh");
            // The reply "refresh" refills this list when the manager's work comes back.
            app->ExecuteCommand(kManagerCommand, &reply, -1, nullptr, nullptr, -1, this, nullptr);
        }
    } else if (n == "ok") {
        TListaGeoCodes* list = TMyDestinations::List(app);
        // The closing check stops a second ok from acting while the page is already closing.
        if (closing || !list || !lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
            return;
        // The row's id is its entry: the filter may hide the rows before it.
        const int entry = lstItems->items[lstItems->selectedIndex].id;
        if (entry < 0 || entry >= list->Count())
            return;
        place = *(*list)[entry];
        // The copy is marked as a favourite. Purpose 0 drives the map to it before closing;
        // purpose 1 only closes with result 1 so the caller can read place.
        place.kind = TGeoCode::KindFavourite;
        if (purpose == 0) {
            app->Engine().Moving_Map_Goto_Geocode(place);
            Close(1);
        } else if (purpose == 1) {
            Close(1);
        }
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}

// ---- manager ----

TPageMenuMyDestinationsManager::TPageMenuMyDestinationsManager(TOrbetaAppServices* a, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(p)
{
}

void TPageMenuMyDestinationsManager::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                            TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuMyDestinationsManager");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    txtFilter = D::Find<TPDAUIEngineElementTextBox>(this, "txtFilter");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblInfo = D::Find<TPDAUIEngineElementLabel>(this, "lblInfo");
    btnAdd = D::FindAny(this, "btnAdd");
    btnGo = D::FindAny(this, "btnGo");
    btnDelete = D::FindAny(this, "btnDelete");
    btnRename = D::FindAny(this, "btnRename");
    btnCancel = D::FindAny(this, "btnCancel");
    FillList(FilterText(), nullptr, -1);
    FocusOnLoad(this, lstItems, btnCancel);
}

void TPageMenuMyDestinationsManager::Detach()
{
    lblTitle = lblInfo = nullptr;
    txtFilter = nullptr;
    lstItems = nullptr;
    btnAdd = btnGo = btnDelete = btnRename = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

DString TPageMenuMyDestinationsManager::FilterText() const { return txtFilter ? txtFilter->value : DString(); }

// Returns the selected row's list index, or -1 when no valid row is selected.
int TPageMenuMyDestinationsManager::SelectedEntry() const
{
    if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
        return -1;
    return lstItems->items[lstItems->selectedIndex].id;
}

// Unlike the chooser, this fill does not sort. The selection is chosen in order: the first entry
// equal to selectPlace or whose list index is selectIndex; otherwise selectIndex clamped as a row
// position; otherwise row 0.
void TPageMenuMyDestinationsManager::FillList(const DString& filter, const TGeoCode* selectPlace, int selectIndex)
{
    TListaGeoCodes* list = TMyDestinations::List(app);
    if (!lstItems || !list)
        return;
    lstItems->selectedIndex = -1;
    const DString upper = Upper(filter);
    int rows = 0;
    for (int i = 0; i < list->Count(); ++i) {
        const TGeoCode& entry = *(*list)[i];
        if (!TMyDestinations::Matches(entry, upper))
            continue;
        D::FavouriteRow(app, entry, i, NextRow(lstItems, spareRows_, rows));
        if (lstItems->selectedIndex < 0 && ((selectPlace && entry == *selectPlace) || i == selectIndex))
            lstItems->selectedIndex = rows - 1;
    }
    KeepRows(lstItems, spareRows_, rows);
    if (lstItems->selectedIndex < 0 && selectIndex >= 0 && rows > 0)
        lstItems->selectedIndex = selectIndex < rows ? selectIndex : rows - 1;
    if (lstItems->selectedIndex < 0 && rows > 0) {
        lstItems->selectedIndex = 0;
        lstItems->EnsureItemVisible(0);
    } else if (lstItems->selectedIndex >= 0) {
        lstItems->EnsureItemVisible(lstItems->selectedIndex);
    }
    RefreshButtons();
    D::ShowCount(app, this, lblInfo, rows);
    ReapplyBounds();
    Invalidate();
}

void TPageMenuMyDestinationsManager::RefreshButtons()
{
    // Add and cancel always show; go, delete and rename show only with a selection. The buttons'
    // parent is re-laid out because their visibility changed.
    const unsigned char selected = SelectedEntry() >= 0 ? 1 : 0;
    if (btnAdd)
        btnAdd->visible = 1;
    if (btnCancel)
        btnCancel->visible = 1;
    for (TPDAUIEngineElement* b : {btnGo, btnDelete, btnRename})
        if (b)
            b->visible = selected;
    if (btnAdd && btnAdd->parent)
        btnAdd->parent->ReapplyBounds();
    Invalidate();
}

void TPageMenuMyDestinationsManager::Add()
{
    if (!engine)
        return;
    auto* picker = new TPageChooseLocation(app, DString(), 0, 0);
    picker->replyCommand = TPDAUIEngineCommand(nullptr, "chooseLocationEnd");
    engine->OpenPage(picker);
}

void TPageMenuMyDestinationsManager::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    TListaGeoCodes* list = TMyDestinations::List(app);
    if (n == "load") {
        // Purpose 1 goes straight to the picker when the page loads.
        if (purpose == 1)
            Add();
    } else if (n == "refreshButtons") {
        RefreshButtons();
    } else if (n == "refresh") {
        FillList(FilterText(), nullptr, -1);
    } else if (n == "add") {
        Add();
    } else if (n == "chooseLocationEnd") {
        auto* picker = dynamic_cast<TPageChooseLocation*>(command.target);
        if (!command.result || !picker) {
            // A cancelled picker closes the page under purpose 1 and leaves it open under purpose
            // 0.
            if (purpose == 1)
                Close(0);
            return;
        }
        TGeoCode chosen(picker->place);
        app->Engine().ReCalcula_Coord_Geocode(chosen);
        if (purpose == 0) {
            // The naming page's constructor copies chosen, so the local may go out of scope.
            auto* naming = new TPageMenuMyDestinationsManagerNew(app, &chosen, 0);
            naming->replyCommand = TPDAUIEngineCommand(nullptr, "addEnd");
            engine->OpenPage(naming);
        } else if (purpose == 1) {
            // Purpose 1 stores the place as home without naming it, and closes only if the save
            // succeeded.
            TMyDestinations::Add(app, chosen, TMyDestinations::kHomeName);
            if (TMyDestinations::Save(app))
                Close(1);
        }
    } else if (n == "addEnd") {
        auto* naming = dynamic_cast<TPageMenuMyDestinationsManagerNew*>(command.target);
        if (!command.result || !naming) {
            Add();  // back to choosing a place
            return;
        }
        // Add returns the stored entry, which FillList then selects.
        const TGeoCode added = TMyDestinations::Add(app, naming->place, naming->favouriteName);
        if (TMyDestinations::Save(app))
            FillList(FilterText(), &added, -1);
    } else if (n == "delete") {
        if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex) || !app)
            return;
        // The row asked about is kept: a refill may change the selection meanwhile.
        deleting_ = lstItems->selectedIndex;
        app->ShowMessageBox(D::Tr(app, "{R150}"), lblTitle ? lblTitle->label : DString(), kQuestionToPage, 0,
                            nullptr, "deleteEnd", nullptr, nullptr, nullptr, nullptr);
    } else if (n == "deleteEnd") {
        const int row = deleting_;
        deleting_ = -1;
        if (!SaidYes(command) || !list || !lstItems || !lstItems->IsValidIndex(row))
            return;
        // The row's id turns the displayed row back into its list entry.
        const int entry = lstItems->items[row].id;
        if (entry < 0 || entry >= list->Count())
            return;
        list->Remove(entry);
        // Save shows its own error; the list is refilled whether or not the save succeeded.
        TMyDestinations::Save(app);
        FillList(FilterText(), nullptr, row);
        // The position the deleted row had: the row now there, else the last.
        if (lstItems && !lstItems->items.IsEmpty()) {
            lstItems->selectedIndex = row < lstItems->items.Count() ? row : lstItems->items.Count() - 1;
            RefreshButtons();
        }
    } else if (n == "rename") {
        const int entry = SelectedEntry();
        if (entry < 0 || !list || entry >= list->Count() || !engine)
            return;
        // A copy is kept because the list may change while the input box is open. "renameEnd"
        // renames the first entry equal to it, and does nothing if none is left.
        renaming_ = *(*list)[entry];
        auto* input = new TPageInputBox(app, engine->skinSettings.applicationName.c_str(),
                                        D::Tr(app, "{R147}").c_str(), renaming_.name.c_str(), nullptr, 0, true,
                                        false);
        input->replyCommand = TPDAUIEngineCommand(nullptr, "renameEnd");
        engine->OpenPage(input);
    } else if (n == "renameEnd") {
        auto* input = dynamic_cast<TPageInputBox*>(command.target);
        if (!command.result || !input || !list)
            return;
        for (int i = 0; i < list->Count(); ++i) {
            TGeoCode& entry = *(*list)[i];
            if (!(entry == renaming_))
                continue;
            entry.name = input->resultText;
            const TGeoCode renamed(entry);
            TMyDestinations::Save(app);
            FillList(FilterText(), &renamed, -1);
            break;
        }
    } else if (n == "go") {
        const int entry = SelectedEntry();
        if (entry < 0 || !list || entry >= list->Count())
            return;
        // Drives the map to a copy of the entry, then closes every page above the first.
        const TGeoCode copy(*(*list)[entry]);
        app->Engine().Moving_Map_Goto_Geocode(copy);
        if (engine)
            engine->ClosePagesUntilFirst();
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}

// ---- naming ----

TPageMenuMyDestinationsManagerNew::TPageMenuMyDestinationsManagerNew(TOrbetaAppServices* a, const TGeoCode* p,
                                                                     int pur)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(pur)
{
    // Copied, so the caller's place does not need to outlive this page.
    if (p)
        place = *p;
}

// With street "Main St", house number 5 and city "Town", the result is "Main St, 5, Town". Without
// a street the city is used, and without either the label.
DString TPageMenuMyDestinationsManagerNew::SuggestedName(const TGeoCode& p)
{
    DString name;
    if (!p.street.IsEmpty()) {
        name = p.street;
        if (p.houseNumber > 0)
            name << ", " << p.houseNumber;
        if (!p.city.IsEmpty())
            name << ", " << p.city;
    } else if (!p.city.IsEmpty()) {
        name = p.city;
    } else {
        name = p.label;
    }
    return name;
}

void TPageMenuMyDestinationsManagerNew::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                               TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuMyDestinationsManagerNew");
    rdbIsHome = D::Find<TPDAUIEngineElementRadioButton>(this, "rdbIsHome");
    rdbIsOther = D::Find<TPDAUIEngineElementRadioButton>(this, "rdbIsOther");
    boxName = D::FindAny(this, "boxName");
    txtName = D::Find<TPDAUIEngineElementTextBox>(this, "txtName");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
}

void TPageMenuMyDestinationsManagerNew::Detach()
{
    rdbIsHome = rdbIsOther = nullptr;
    boxName = btnOk = btnCancel = nullptr;
    txtName = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuMyDestinationsManagerNew::RefreshButtons()
{
    if (!btnOk)
        return;
    const bool home = rdbIsHome && rdbIsHome->checked;
    // Ok is enabled for home, or when the trimmed name is not empty.
    btnOk->enabled = home || (txtName && !D::Trimmed(txtName->value).IsEmpty()) ? 1 : 0;
    Invalidate();
}

void TPageMenuMyDestinationsManagerNew::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        // The suggested name is filled in with the caret at its end, and "other" is selected by
        // default.
        if (txtName) {
            txtName->value = SuggestedName(place);
            txtName->caretPosition = txtName->value.Length();
        }
        if (rdbIsOther)
            rdbIsOther->Select();
    } else if (n == "radioButtonChanged") {
        // The name box is hidden for home, and focus moves to the name box when "other" is chosen.
        const bool home = rdbIsHome && rdbIsHome->checked;
        if (boxName)
            boxName->visible = home ? 0 : 1;
        RefreshButtons();
        if (!home && txtName)
            SetFocus(txtName, true);
        ReapplyBounds();
        Invalidate();
    } else if (n == "refreshButtons") {
        RefreshButtons();
    } else if (n == "ok") {
        if (closing || (btnOk && !btnOk->enabled))
            return;
        const bool home = rdbIsHome && rdbIsHome->checked;
        // kHomeName marks home; TMyDestinations::Add compares the name with it.
        favouriteName = home ? DString(TMyDestinations::kHomeName) : D::Trimmed(txtName ? txtName->value : DString());
        // Purpose 0 returns the name to the caller, whose "addEnd" stores it; purpose 1 stores and
        // saves here before closing.
        if (purpose == 0) {
            Close(1);
        } else if (purpose == 1) {
            TMyDestinations::Add(app, place, favouriteName);
            TMyDestinations::Save(app);
            Close(1);
        }
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
