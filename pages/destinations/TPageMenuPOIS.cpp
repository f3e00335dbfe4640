/*
 * Lists the points of interest of a category around a reference place. The constructor takes the
 * library's category tree root, OnLoad finds the elements, and the load command starts the flow.
 * For any purpose except PurposeCategoryList it chains pages: a location picker for the reference,
 * then a category tree, then Search; cancelling either page closes this one. With
 * PurposeCategoryList it searches each comma-separated id in categoryIds around a reference from
 * the library, or asks for one first. Search fills results and the list box together so a row's
 * index is its results index, and ok hands that place to D::UsePOI; for library requests the
 * destructor answers if nothing else did.
 */
#include "pages/destinations/TPageMenuPOIS.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/destinations/TPageMenuPOIDetail.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
const int kCategoryTree = 20;
const int kAround = 4;
const int kCategoryView = 1;
const char kEllipsis[] = "...";
} // namespace

TPageMenuPOIS::TPageMenuPOIS(TOrbetaAppServices* a, const DString& t, int p, const DString& source,
                             const DString& ids)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), purpose(p), sourceName(source),
      categoryIds(ids)
{
    if (!app)
        return;
    VectorP<TElementoGPS> roots(10, 10, false);
    Vector<TGeoCode> places(10, 10);
    TGeoCode none;
    DString src(sourceName);
    // Only the first root is kept; if the call fails or returns none, categoryRoot stays null and
    // ChangeCategory does nothing.
    if (app->Engine().GetProximityPOIS(kCategoryTree, (TElementoGPS*)nullptr, 0, none, src, roots, places) &&
        roots.Count() > 0)
        categoryRoot = roots[0];
}

TPageMenuPOIS::~TPageMenuPOIS()
{
    // Opened for a library request (to answer it, or to show places on the
    // map): answered once, when it goes, if nothing answered it yet.
    if ((purpose == PurposeAnswerLibrary || purpose == PurposeSelectOnMap) && !answered && app) {
        // The answer is 1 with the last place when a place was shown on the map, else 0 with no
        // place.
        if (shownOnMap)
            app->Engine().EndAskGeoCode(1, place);
        else
            app->Engine().EndAskGeoCode(0);
    }
}

// The checks run in order and the first that matches wins: an empty city with street "Main St"
// shows "Main St". When no case matches, text is left as it was.
void TPageMenuPOIS::GetPOIDisplayName(TOrbetaAppServices* app, const TGeoCode& p, DString& text)
{
    if (!p.city.IsEmpty())
        text = p.city;
    else if (!p.street.IsEmpty())
        text = p.street;
    else if (!p.name.IsEmpty())
        text = p.name;
    else if (p.kind == TGeoCode::KindCurrentPosition)
        text = D::Tr(app, "{J41}");
    else if (p.kind == TGeoCode::KindHome)
        text = D::Tr(app, "{R109}");
    else if (p.kind == TGeoCode::KindLibraryPlace)
        text = D::Tr(app, "{E235}");
    else if (p.kind == TGeoCode::KindWaypoint)
        text = D::Tr(app, "{L2}");
}

void TPageMenuPOIS::ShowReference()
{
    if (!btnReference)
        return;
    // The name is written straight into the button's label and then redrawn.
    GetPOIDisplayName(app, reference, btnReference->label);
    btnReference->Invalidate();
}

void TPageMenuPOIS::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                           TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuPOIS");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    boxBodyHeader = D::FindAny(this, "boxBodyHeader");
    btnReference = D::FindAny(this, "btnReference");
    btnCategory = D::FindAny(this, "btnCategory");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblFooter = D::Find<TPDAUIEngineElementLabel>(this, "lblFooter");
    btnOk = D::FindAny(this, "btnOk");
    btnDetails = D::FindAny(this, "btnDetails");
    btnCancel = D::FindAny(this, "btnCancel");
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
    if (!app)
        return;
    // loadedOnce_ tells a rebuild from the first load, so the category label, reference and list
    // are restored instead of reset.
    if (loadedOnce_) {
        // Built again (a new skin, a turn): what was chosen stays.
        if (category && btnCategory)
            btnCategory->label = category->GetNombre();
        ShowReference();
        Search();
        return;
    }
    loadedOnce_ = true;
    // On the first load ok stays disabled until a row is selected.
    if (btnOk)
        btnOk->enabled = 0;
    // The reference button is filled only when the library has a place to give.
    if (app->Engine().GetGeocode(reference, 0))
        ShowReference();
    if (boxBodyHeader)
        boxBodyHeader->visible = 1;
}

void TPageMenuPOIS::Detach()
{
    lblTitle = lblFooter = nullptr;
    boxBodyHeader = btnReference = btnCategory = btnOk = btnDetails = btnCancel = nullptr;
    lstItems = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuPOIS::Search()
{
    if (!app || !lstItems)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    // The list and results are cleared together so row indices keep matching results.
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    lstItems->EnsureItemVisible(0);
    results.RemoveAll();
    // Kind 0 gives flag 0, kind 6 gives 1 and any other kind gives 2.
    const int flag = reference.kind == 0 ? 0 : reference.kind == 6 ? 1 : 2;
    DString source(sourceName);
    if (purpose == PurposeCategoryList) {
        Vector<DString> ids;
        // For "12, 34" the ids are 12 and 34 (after trimming). Each is searched on its own and the
        // matches are appended in id order; elements is emptied after each search so one id's
        // elements are not carried into the next.
        categoryIds.Separa_En_Palabras(",", ids);
        for (int i = 0; i < ids.Count(); ++i) {
            Vector<TGeoCode> found(10, 10);
            const int id = D::ReadNumber(D::Trimmed(ids[i]));
            lib.GetProximityPOIS(kAround, id, flag, reference, source, elements, found);
            for (int k = 0; k < found.Count(); ++k)
                results.Add(found[k]);
            elements.RemoveAll();
        }
    } else {
        // A single category's search writes straight into results.
        lib.GetProximityPOIS(kAround, category, flag, reference, source, elements, results);
    }
    for (int i = 0; i < results.Count(); ++i)
        lstItems->items.Add(D::POIRow(results[i], nullptr));
    if (lblFooter)
        lblFooter->label = D::CountText(app, results.Count(), true);
    // With no rows focus goes to cancel, else to the first row.
    if (lstItems->items.IsEmpty()) {
        if (btnCancel)
            SetFocus(btnCancel, true);
    } else {
        lstItems->selectedIndex = 0;
        lstItems->EnsureItemVisible(0);
        SetFocus(lstItems, true);
    }
    // This selection-changed command keeps ok and details enabled only when a row is selected in
    // the new list.
    TPDAUIEngineCommand changed(this, "listboxSelectedIndexChanged");
    OnCommand(changed);
    ReapplyBounds();
    Invalidate();
}

void TPageMenuPOIS::ChangeCategory()
{
    if (!categoryRoot || !engine)
        return;
    // The tree page answers with changeCategoryEnd, whose handler reads the choice through the
    // command's target.
    TPDAUIEngineElementPage* tree = app->NewDataTreePage(categoryRoot, kCategoryView, DString());
    if (!tree) {
        // No tree to choose in: every category under the root.
        CategoryChosen(categoryRoot);
        return;
    }
    tree->replyCommand = TPDAUIEngineCommand(nullptr, "changeCategoryEnd");
    engine->OpenPage(tree);
}

void TPageMenuPOIS::CategoryChosen(TElementoGPS* chosen)
{
    // pickingFlow is cleared first so only the chooser opened by the load flow closes the page on
    // cancel; a later cancel keeps the old category.
    const bool picking = pickingFlow;
    pickingFlow = false;
    if (!chosen) {
        if (picking)
            Close(0);
        return;
    }
    category = chosen;
    if (btnCategory)
        btnCategory->label = category->GetNombre();
    Search();
}

void TPageMenuPOIS::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (!app) {
        command.handled = 0;
        return;
    }
    TLumorGPSEngineInterface& lib = app->Engine();
    const bool selected = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) &&
                          lstItems->selectedIndex < results.Count();
    if (n == "load") {
        // loadRan_ makes the flow run once, even if load is sent again after a rebuild.
        if (loadRan_)
            return;  // a reload keeps the choices made
        loadRan_ = true;
        if (purpose != PurposeCategoryList) {
            pickingFlow = true;
            TPDAUIEngineCommand change(this, "changeReference");
            OnCommand(change);
        } else {
            // A reference the library can give under either call is searched around at once;
            // otherwise the user picks one.
            if (lib.GetGeocode(reference, 0) || lib.GetGeocode(reference, 6)) {
                ShowReference();
                Search();
            } else {
                TPDAUIEngineCommand change(this, "changeReference");
                OnCommand(change);
            }
        }
        if (btnCategory) {
            // The label is chosen by a substring test on the id text, with 4619 and 4620 checked
            // before 4613; any other ids leave the label as loaded.
            if (categoryIds.Contains("4619") || categoryIds.Contains("4620"))
                btnCategory->label = D::Tr(app, "{R217}");
            else if (categoryIds.Contains("4613"))
                btnCategory->label = D::Tr(app, "{U85}");
        }
    } else if (n == "changeReference") {
        if (!engine)
            return;
        auto* picker = new TPageChooseLocation(app, DString(), 0, 0);
        picker->replyCommand = TPDAUIEngineCommand(nullptr, "changeReferenceEnd");
        engine->OpenPage(picker);
    } else if (n == "changeReferenceEnd") {
        auto* picker = dynamic_cast<TPageChooseLocation*>(command.target);
        // The picker's place is used only when the reply has a non-zero result and comes from a
        // TPageChooseLocation.
        const bool ok = command.result && picker;
        if (ok) {
            reference = picker->place;
            ShowReference();
        }
        // In the opening flow a picked reference leads on to the category and a cancel closes the
        // page; later, a pick searches again and a cancel changes nothing.
        if (pickingFlow) {
            if (ok)
                ChangeCategory();
            else
                Close(0);
        } else if (ok) {
            Search();
        }
    } else if (n == "changeCategory") {
        ChangeCategory();
    } else if (n == "changeCategoryEnd") {
        // A cancelled tree gives null, which CategoryChosen treats as no choice.
        TElementoGPS* chosen = command.result ? app->DataTreeChoice(dynamic_cast<TPDAUIEngineElementPage*>(command.target))
                                              : nullptr;
        CategoryChosen(chosen);
    } else if (n == "listBoxElementSelected") {
    } else if (n == "listboxSelectedIndexChanged") {
        if (btnOk)
            btnOk->enabled = selected ? 1 : 0;
        if (btnDetails)
            btnDetails->enabled = selected ? 1 : 0;
        Invalidate();
    } else if (n == "showDetails") {
        if (!selected || !engine)
            return;
        // The detail page gets the reference with useReference set, so it looks the place up near
        // the reference.
        engine->OpenPage(new TPageMenuPOIDetail(app, results[lstItems->selectedIndex], reference, true));
    } else if (n == "ok") {
        if (!selected || closing)
            return;
        place = results[lstItems->selectedIndex];
        place.kind = TGeoCode::KindPOI;
        // Rows whose label or city is "..." are not taken.
        if (place.label == kEllipsis || place.city == kEllipsis)
            return;
        // PurposeCategoryList is passed on as PurposeGoTo. answered and shownOnMap go along with
        // it; they are the flags the destructor checks.
        D::UsePOI(*this, app, purpose == PurposeCategoryList ? int(PurposeGoTo) : purpose, place, answered,
                  shownOnMap);
    } else if (n == "cancel") {
        if (closing)
            return;
        place.kind = TGeoCode::KindPOI;
        // Cancel answers the library with 0 itself and sets answered, so the destructor does not
        // answer a second time.
        if (purpose == PurposeAnswerLibrary) {
            answered = true;
            lib.EndAskGeoCode(0);
            Close(0);
        } else if (purpose >= PurposeGoTo && purpose <= PurposeCategoryList) {
            Close(0);
        }
    } else {
        command.handled = 0;
    }
}
