/*
 * Lists the library's itinerary stops as repeater rows, each showing the stop's name, address and
 * the distance and time of its leg. Rows are cloned from a hidden template row, and a timer
 * rebuilds them every kRefreshMs while keeping the selected index. Edits go through the same path:
 * the stop list is changed, the destinations are saved, the itinerary is refreshed, and only then
 * are the rows filled again; the first error is shown in a box instead. Adding a stop and
 * confirming a delete are two-step: a picker or question page is opened, and its reply command
 * ("addEnd", "deleteEnd") finishes the edit.
 */
#include "pages/destinations/TPageMenuItinerary.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementRepeater.h"

namespace {
using D = TDestinationPages;
// These are the message box kinds passed to ShowMessageBox: an information box for errors and a
// question box for delete, whose reply resultCode is compared with kAnswerYes.
const int kInformationNoAnswer = 4096;
const int kQuestionToPage = 4100;
const int kAnswerYes = 6;

// Finds a named child of a repeater row; it returns null when the row is not a box, so callers
// simply skip labels or buttons that a row lacks.
TPDAUIEngineElement* Part(TPDAUIEngineElement* row, const char* id)
{
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(row);
    return box ? box->FindElement(id, false) : nullptr;
}
} // namespace

// A null app gives the base a null UI engine; Stops and OnCommand then do nothing useful.
TPageMenuItinerary::TPageMenuItinerary(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

// Fetched again on each call rather than cached, because the list belongs to the library; it is
// null without an app.
TListaGeoCodes* TPageMenuItinerary::Stops() { return app ? app->Engine().GetMyDestinations(favouritesType) : nullptr; }

void TPageMenuItinerary::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                TPDAUIEngineXml*, TFicheroITV*)
{
    // Must come first: every Find below searches the elements this call loads.
    LoadPage(e, nullptr, par, "pageMenuItinerary");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lblInfo = D::Find<TPDAUIEngineElementLabel>(this, "lblInfo");
    btnAdd = D::FindAny(this, "btnAdd");
    btnRemove = D::FindAny(this, "btnRemove");
    btnZoom = D::FindAny(this, "btnZoom");
    btnGo = D::FindAny(this, "btnGo");
    btnCancel = D::FindAny(this, "btnCancel");
    rptRepeater = D::Find<TPDAUIEngineElementRepeater>(this, "rptRepeater");
    rpiRepeaterItem = D::FindAny(this, "rpiRepeaterItem");
    // The template stays hidden; FillRows shows only its clones.
    if (rpiRepeaterItem)
        rpiRepeaterItem->visible = 0;
    FillRows(-1);
    timerInterval = kRefreshMs;
    StartTimer();
}

void TPageMenuItinerary::Detach()
{
    // Cleared so that a timer tick or command after detaching finds null controls and skips them.
    lblTitle = lblInfo = nullptr;
    btnAdd = btnRemove = btnZoom = btnGo = btnCancel = rpiRepeaterItem = nullptr;
    rptRepeater = nullptr;
    TPDAUIEngineElementPage::Detach();
}

int TPageMenuItinerary::SelectedIndex() const { return rptRepeater ? rptRepeater->GetSelectedIndex() : -1; }
int TPageMenuItinerary::RowCount() const { return rptRepeater ? rptRepeater->children.Count() : 0; }

// Rebuilds every row from the current stop list. The scroll position is read before
// RemoveAllChildren and written back after ReapplyBounds, because the rebuild and relayout would
// otherwise leave the list scrolled somewhere else on each 2 s refresh.
void TPageMenuItinerary::FillRows(int selectIndex)
{
    TListaGeoCodes* stops = Stops();
    if (!rptRepeater || !rpiRepeaterItem || !stops)
        return;
    TPDAUIEngineScrollBarBase* bar = rptRepeater->GetScrollBar();
    const int scroll = bar ? bar->position : 0;
    rptRepeater->RemoveAllChildren();
    for (int i = 0; i < stops->Count(); ++i) {
        const TGeoCode& stop = *(*stops)[i];
        // If a clone fails, the loop stops and only the stops before it get rows.
        TPDAUIEngineElement* row = rpiRepeaterItem->Clone();
        if (!row)
            break;
        row->visible = 1;
        DString title, description, distance, time;
        // The title starts with the 1-based position: stop 0 named "Work" gives "1 Work".
        title << (i + 1) << " " << D::Trimmed(stop.name);
        // Only one source of text is used: unnamed non-home stops take PlaceTexts, then city with
        // street and house number, then the label.
        if (stop.name.IsEmpty() && stop.kind != TGeoCode::KindHome) {
            // A stop without a name is named by what it has, as a favourite is.
            DString what;
            D::PlaceTexts(app, stop, what, description);
            title << what;
        } else if (!stop.city.IsEmpty()) {
            title << " " << stop.city;
            description << " " << stop.street;
            if (stop.houseNumber > 0)
                description << ", " << stop.houseNumber;
        } else if (!stop.label.IsEmpty()) {
            description << " " << stop.label;
        }
        stops->FormateaDistancia(i, distance);
        DString leg;
        // Leg text: a straight-line leg shows its tag and distance, a leg with no route shows its
        // tag alone, and any other leg shows distance and time.
        if (stop.legStatus == TListaGeoCodes::LegStraightLine) {
            leg << " " << D::Tr(app, "{H344}") << " " << distance;
        } else if (stop.legStatus == TListaGeoCodes::LegNoRoute) {
            leg << " " << D::Tr(app, "{H345}") << " ";
        } else {
            stops->FormateaTiempo(i, time);
            leg << " " << distance << ", " << time;
        }
        // A home stop's title is replaced whole by the translated text, which drops the position
        // number.
        if (stop.kind == TGeoCode::KindHome)
            title = D::Tr(app, "{R109}");
        // The row is added before its labels are looked up and set.
        rptRepeater->AddChild(row, nullptr, nullptr);
        if (TPDAUIEngineElement* t = Part(row, "lblElementTitle")) {
            t->label = D::Trimmed(title);
            t->image = stop.CalculaSimbolo();
        }
        if (TPDAUIEngineElement* d = Part(row, "lblElementDescription"))
            d->label = D::Trimmed(description);
        if (TPDAUIEngineElement* d = Part(row, "lblElementDistance"))
            d->label = D::Trimmed(leg);
    }
    // An index of -1 leaves no row selected.
    rptRepeater->SetSelectedIndex(selectIndex);
    D::ShowCount(app, this, lblInfo, stops->Count());
    RefreshButtons();
    ReapplyBounds();
    if (bar)
        bar->position = scroll;
    Invalidate();
}

void TPageMenuItinerary::RefreshButtons()
{
    // Up is disabled on the first row and down on the last. With 3 rows, row 0 has up off and row
    // 2 has down off; a single row has both off.
    const int rows = RowCount();
    if (btnAdd)
        btnAdd->enabled = 1;
    if (btnGo)
        btnGo->enabled = rows > 0 ? 1 : 0;
    if (btnRemove)
        btnRemove->enabled = rows > 0 && SelectedIndex() >= 0 ? 1 : 0;
    if (btnZoom)
        btnZoom->enabled = rows > 0 ? 1 : 0;
    for (int i = 0; i < rows; ++i) {
        TPDAUIEngineElement* row = rptRepeater->children[i];
        if (TPDAUIEngineElement* up = Part(row, "btnMoveUp"))
            up->enabled = i > 0 ? 1 : 0;
        if (TPDAUIEngineElement* down = Part(row, "btnMoveDown"))
            down->enabled = i < rows - 1 ? 1 : 0;
    }
    Invalidate();
}

// Each tick refills the rows and keeps the current selection index.
void TPageMenuItinerary::OnTimer(int, int) { FillRows(SelectedIndex()); }

void TPageMenuItinerary::ShowError(const DString& error)
{
    if (app)
        app->ShowMessageBox(error, lblTitle ? lblTitle->label : DString(), kInformationNoAnswer, 0, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr);
}

// Saves first and refreshes the itinerary only if the save succeeded. On any error the box is
// shown and the rows are left as they were.
void TPageMenuItinerary::SaveAndFill(int selectIndex)
{
    DString error;
    app->Engine().SaveMyDestinations(favouritesType, error);
    if (error.IsEmpty())
        app->Engine().RefreshItinerary(favouritesType, error, false);
    if (!error.IsEmpty()) {
        ShowError(error);
        return;
    }
    FillRows(selectIndex);
}

// Only indexes inside the list are swapped, and the selection follows the moved stop to its new
// index.
void TPageMenuItinerary::Move(int from, int to)
{
    TListaGeoCodes* stops = Stops();
    if (!stops || from < 0 || to < 0 || from >= stops->Count() || to >= stops->Count())
        return;
    stops->Swap(from, to);
    SaveAndFill(to);
}

void TPageMenuItinerary::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Without an app, every command is reported as not handled.
    if (!app) {
        command.handled = 0;
        return;
    }
    TLumorGPSEngineInterface& lib = app->Engine();
    // The row a move button is in: the repeater's child that holds it.
    int row = -1;
    // Walks up from the command's target to the repeater's direct child. A btnMoveUp inside the
    // third row gives row 2; commands from outside the rows leave it at -1.
    for (TPDAUIEngineElement* e = command.target; e && rptRepeater; e = e->parent)
        if (e->parent == rptRepeater) {
            row = rptRepeater->IndexOfChild(e);
            break;
        }
    if (n == "load") {
    } else if (n == "refreshButtons") {
        if (row >= 0)
            rptRepeater->SetSelectedIndex(row);
        RefreshButtons();
    } else if (n == "refresh" || n == "lumorEngine_datosModificados") {
        FillRows(-1);
    } else if (n == "add") {
        // The picker answers with "addEnd"; if there is no engine to open it, it is deleted here.
        auto* picker = new TPageChooseLocation(app, DString(), 0, 1);
        picker->replyCommand = TPDAUIEngineCommand(nullptr, "addEnd");
        if (engine)
            engine->OpenPage(picker);
        else
            delete picker;
    } else if (n == "addEnd") {
        auto* picker = dynamic_cast<TPageChooseLocation*>(command.target);
        TListaGeoCodes* stops = Stops();
        // A zero result means the picker was cancelled.
        if (!command.result || !picker || !stops)
            return;
        // The new stop's coordinates are recalculated before it is added, so the leg figures are
        // measured from them.
        auto* stop = new TGeoCode(picker->place);
        lib.ReCalcula_Coord_Geocode(*stop);
        stops->Add(stop);
        DString error;
        lib.RefreshItinerary(favouritesType, error, false);
        if (!error.IsEmpty())
            ShowError(error);
        else
            FillRows(RowCount() >= 0 ? stops->Count() - 1 : -1);
    } else if (n == "delete") {
        if (SelectedIndex() < 0)
            return;
        // Kept: the timer refills the rows while the question is open.
        deleting_ = SelectedIndex();
        // The answer arrives as "deleteEnd".
        app->ShowMessageBox(D::Tr(app, "{R150}"), lblTitle ? lblTitle->label : DString(), kQuestionToPage, 0,
                            nullptr, "deleteEnd", nullptr, nullptr, nullptr, nullptr);
    } else if (n == "deleteEnd") {
        const int index = deleting_;
        // Cleared before the checks so that a later answer cannot reuse a stale index.
        deleting_ = -1;
        auto* box = dynamic_cast<TPageMessageBox*>(command.target);
        // The yes comes from the message box's resultCode when the target is one; otherwise it
        // comes from the command's result.
        const bool yes = box ? box->resultCode == kAnswerYes : command.result != 0;
        TListaGeoCodes* stops = Stops();
        if (!yes || !stops || index < 0 || index >= stops->Count())
            return;
        stops->Remove(index);
        // The same index is selected again, which is now the stop that followed the deleted one.
        SaveAndFill(index);
    } else if (n == "moveUp") {
        // A button inside a row moves that row; otherwise the selected row moves. Row 0 cannot
        // move up.
        const int c = row >= 0 ? row : SelectedIndex();
        if (c > 0 && c < RowCount())
            Move(c, c - 1);
    } else if (n == "moveDown") {
        const int c = row >= 0 ? row : SelectedIndex();
        if (c >= 0 && c < RowCount() - 1)
            Move(c, c + 1);
    } else if (n == "zoom") {
        TListaGeoCodes* stops = Stops();
        const int index = SelectedIndex();
        if (!stops || index < 0 || index >= stops->Count())
            return;
        TGeoCode copy(*(*stops)[index]);
        D::ShowOnMap(app, copy);
    } else if (n == "go") {
        DString error;
        // Refreshed with true before driving; on error nothing else happens. Otherwise the map
        // goes to the itinerary and every page above the first is closed.
        lib.RefreshItinerary(favouritesType, error, true);
        if (!error.IsEmpty()) {
            ShowError(error);
            return;
        }
        lib.Moving_Map_Goto_Itinerary();
        if (engine)
            engine->ClosePagesUntilFirst();
    } else if (n == "cancel") {
        DString error;
        // Errors from this refresh are not shown; the page closes with result 0 either way.
        lib.RefreshItinerary(favouritesType, error, true);
        Close(0);
    } else {
        command.handled = 0;
    }
}
