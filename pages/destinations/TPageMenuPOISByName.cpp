/*
 * Finds points of interest by a typed name. TPageMenuPOISNameSearch holds what the two name pages
 * share: finding elements, the on-screen keyboard and Search. Search asks the library for matches
 * of txtName's text within CategoryId() and limits the keyboard to the characters the library
 * returns. The ok path resolves the chosen place and passes it to D::UsePOI. TPageMenuPOISByName
 * first has the user pick a layer from a tree, and a country where the library offers several,
 * while TPageMenuPOISPlaceNames searches as soon as it loads. A match standing for several places
 * (matchCount above 1) opens TPageMenuPOISByNameDetails, which lists them all and replies okEnd
 * with the one chosen.
 */
#include "pages/destinations/TPageMenuPOISByName.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TCapaPolilineas.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/destinations/TPageMenuPOIDetail.h"
#include "pages/dialogs/TDialogPages.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
const int kLayerTree = 52;
const int kResolve = 1;
const int kCategoryView = 1;
const int kCapsSeveralCountries = 2;
const int kVkBack = 8;
const char kEllipsis[] = "...";

// With description "Paris" and matchCount 3 the row reads "Paris, (3)"; an empty description gives
// "(3)", and a count of 1 leaves the row as D::POIRow built it.
TPDAUIEngineElementListBox::ListBoxItem NameRow(const TGeoCode& r)
{
    TPDAUIEngineElementListBox::ListBoxItem row = D::POIRow(r, nullptr);
    if (r.matchCount > 1) {
        if (!row.description.IsEmpty())
            row.description << ", ";
        row.description << "(" << r.matchCount << ")";
    }
    return row;
}

// list must be non-null; each caller returns early when lstItems is null.
void FocusRows(TPDAUIEngineElementPage* page, TPDAUIEngineElementListBox* list, TPDAUIEngineElement* cancel)
{
    if (list->items.IsEmpty()) {
        if (cancel)
            page->SetFocus(cancel, true);
        return;
    }
    list->selectedIndex = 0;
    list->EnsureItemVisible(0);
    page->SetFocus(list, true);
}
} // namespace

// ---- the name search both pages share ----

TPageMenuPOISNameSearch::TPageMenuPOISNameSearch(TOrbetaAppServices* a, const DString& t, int p, const DString& s)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), purpose(p), sourceName(s)
{
}

TPageMenuPOISNameSearch::~TPageMenuPOISNameSearch()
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

// Must run after LoadPage, since it looks up elements that LoadPage creates; each subclass's
// OnLoad calls it right after.
void TPageMenuPOISNameSearch::FindCommon()
{
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    txtName = D::Find<TPDAUIEngineElementTextBox>(this, "txtName");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblFooter = D::Find<TPDAUIEngineElementLabel>(this, "lblFooter");
    kbbKeyboardBox = D::Find<TPDAUIEngineElementKeyboardBox>(this, "kbbKeyboardBox");
    btnOk = D::FindAny(this, "btnOk");
    btnDetails = D::FindAny(this, "btnDetails");
    btnCancel = D::FindAny(this, "btnCancel");
}

void TPageMenuPOISNameSearch::Detach()
{
    lblTitle = lblFooter = nullptr;
    txtName = nullptr;
    lstItems = nullptr;
    kbbKeyboardBox = nullptr;
    btnOk = btnDetails = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// Disables the keyboard's left, right and back keys; Search turns back on again whenever txtName
// holds text.
void TPageMenuPOISNameSearch::DisableMovingKeys()
{
    if (!kbbKeyboardBox)
        return;
    for (TPDAUIEngineElement* key : {(TPDAUIEngineElement*)kbbKeyboardBox->leftKey,
                                     (TPDAUIEngineElement*)kbbKeyboardBox->rightKey,
                                     (TPDAUIEngineElement*)kbbKeyboardBox->backKey})
        if (key)
            key->enabled = 0;
}

// The first library match replaces p as a whole; with no match p is left as it was.
void TPageMenuPOISNameSearch::ResolveGeoCode(TOrbetaAppServices* app, TGeoCode& p)
{
    if (!app)
        return;
    VectorP<TGeoCode> found(10, 10, true);
    DString scratch;
    if (app->Engine().Geocode_a_Coords(p, found, kResolve, 10, scratch) > 0 && found.Count() > 0)
        p = *found[0];
}

void TPageMenuPOISNameSearch::Search()
{
    if (!app || !lstItems)
        return;
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    lstItems->EnsureItemVisible(0);
    results.RemoveAll();
    // The query carries only the typed text, the source and the category; CategoryId() is 0 when
    // no layer is chosen.
    TGeoCode query;
    query.label = txtName ? txtName->value : DString();
    query.sourceName = sourceName;
    query.categoryId = CategoryId();
    VectorP<TGeoCode> found(10, 10, true);
    DString valid;
    // When the call returns 0, the keyboard is given "*" instead of the characters the library
    // filled in.
    if (app->Engine().Geocode_a_Coords(query, found, 0, 10, valid) == 0)
        valid = "*";
    if (kbbKeyboardBox)
        kbbKeyboardBox->SetAllowedCharacters(valid.c_str());
    for (int i = 0; i < found.Count(); ++i) {
        TGeoCode r(*found[i]);
        // When PlaceNames() is true, each match's categoryId is cleared before it is stored.
        if (PlaceNames())
            r.categoryId = 0;
        results.Add(r);
        lstItems->items.Add(NameRow(r));
    }
    if (lblFooter)
        lblFooter->label = D::CountText(app, lstItems->items.Count(), false);
    // Back is usable only when there is text to delete.
    if (kbbKeyboardBox && kbbKeyboardBox->backKey)
        kbbKeyboardBox->backKey->enabled = txtName && !txtName->value.IsEmpty() ? 1 : 0;
    FocusRows(this, lstItems, btnCancel);
    TPDAUIEngineCommand changed(this, "listboxSelectedIndexChanged");
    // The call names the shared handler, so a subclass's OnCommand is skipped for this command.
    TPageMenuPOISNameSearch::OnCommand(changed);
    ReapplyBounds();
    Invalidate();
}

// okEnd comes either from the details page, whose choice is used only when its result is non-zero,
// or straight from ok. In the second case the cast fails and place stays the selected row.
void TPageMenuPOISNameSearch::OkEnd(TPDAUIEngineCommand& command)
{
    if (auto* details = dynamic_cast<TPageMenuPOISByNameDetails*>(command.target)) {
        if (!command.result)
            return;
        place = details->chosen;
    }
    // The kind is set after resolving because a library match replaces every field of place.
    ResolveGeoCode(app, place);
    place.kind = TGeoCode::KindPOI;
    D::UsePOI(*this, app, purpose, place, answered, shownOnMap);
}

void TPageMenuPOISNameSearch::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    int code = 0;
    if (!app) {
        command.handled = 0;
        return;
    }
    const bool selected = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) &&
                          lstItems->selectedIndex < results.Count();
    if (n == "space") {
        D::TypeInto(txtName, ' ');
    } else if (n == "back") {
        TDialogPages::PressKey(txtName, kVkBack);
    } else if (TDialogPages::KeyCode(n, &code)) {
        D::TypeInto(txtName, code);
    } else if (n == "searchElements") {
        Search();
    } else if (n == "listboxSelectedIndexChanged") {
        // place follows the selection. Details is enabled only for a match of exactly one place:
        // with matchCount 3, ok is enabled and details is not.
        if (selected)
            place = results[lstItems->selectedIndex];
        if (btnOk)
            btnOk->enabled = selected ? 1 : 0;
        if (btnDetails)
            btnDetails->enabled = selected && place.matchCount == 1 ? 1 : 0;
        Invalidate();
    } else if (n == "showDetails") {
        // The detail page gets an empty reference and useReference false, so it resolves the place
        // on its own.
        if (engine)
            engine->OpenPage(new TPageMenuPOIDetail(app, place, TGeoCode(), false));
    } else if (n == "lumorEngine_datosModificados") {
        // When the library's data changes, the keyboard is rebuilt.
        if (kbbKeyboardBox)
            kbbKeyboardBox->Rebuild();
    } else if (n == "ok") {
        if (!selected || closing)
            return;
        place = results[lstItems->selectedIndex];
        if (PlaceNames())
            place.kind = TGeoCode::KindPOI;
        // Rows whose label or city is "..." are not taken.
        if (place.label == kEllipsis || place.city == kEllipsis)
            return;
        // One place goes straight to okEnd with this page as target; several open the details page
        // to choose from.
        if (place.matchCount == 1) {
            TPDAUIEngineCommand end(this, "okEnd");
            OnCommand(end);
        } else if (engine) {
            auto* details = new TPageMenuPOISByNameDetails(app, place);
            details->replyCommand = TPDAUIEngineCommand(nullptr, "okEnd");
            engine->OpenPage(details);
        }
    } else if (n == "okEnd") {
        if (!closing)
            OkEnd(command);
    } else if (n == "cancel") {
        if (closing)
            return;
        place.kind = TGeoCode::KindPOI;
        // Cancel answers the library with 0 itself and sets answered, so the destructor does not
        // answer again.
        if (purpose == PurposeAnswerLibrary) {
            answered = true;
            app->Engine().EndAskGeoCode(0);
            Close(0);
        } else if (purpose == PurposeGoTo || purpose == PurposeReturnPlace || purpose == PurposeSelectOnMap) {
            Close(0);
        }
    } else {
        command.handled = 0;
    }
}

// ---- by name, in a category ----

TPageMenuPOISByName::TPageMenuPOISByName(TOrbetaAppServices* a, const DString& t, int p, const DString& s)
    : TPageMenuPOISNameSearch(a, t, p, s)
{
    // Only the first root of the layer tree is kept; if there is none, changeCategory searches
    // without a layer.
    if (!app)
        return;
    VectorP<TElementoGPS> roots(10, 10, false);
    Vector<TGeoCode> places(10, 10);
    TGeoCode none;
    DString src(sourceName);
    if (app->Engine().GetProximityPOIS(kLayerTree, (TElementoGPS*)nullptr, 0, none, src, roots, places) &&
        roots.Count() > 0)
        categoryRoot = roots[0];
}

// Only a category that is a TCapaPolilineas gives an id; no category, or any other kind, gives 0.
int TPageMenuPOISByName::CategoryId() const
{
    const auto* layer = dynamic_cast<const TCapaPolilineas*>(category);
    return layer ? layer->layerId : 0;
}

void TPageMenuPOISByName::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuPOISByName");
    FindCommon();
    btnCountry = D::FindAny(this, "btnCountry");
    boxCountry = D::FindAny(this, "boxCountry");
    btnCategory = D::FindAny(this, "btnCategory");
    if (!app)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    lib.ClearRasterCache();
    // The country box shows only when the library reports kCapsSeveralCountries. A current index
    // of -1 is read as 0, and the label is set only when that index is inside the list, so an
    // empty list leaves the label as loaded.
    if (lib.GetAdvGeocodingCaps() & kCapsSeveralCountries) {
        Vector<DString> names;
        int current = -1;
        lib.GetCountryList(names, current);
        if (current == -1)
            current = 0;
        if (btnCountry && current >= 0 && current < names.Count())
            btnCountry->label = names[current];
        if (boxCountry)
            boxCountry->visible = 1;
    } else if (boxCountry) {
        boxCountry->visible = 0;
    }
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
    // On a rebuild the chosen layer's name goes back onto its button.
    if (category && btnCategory)
        btnCategory->label = category->GetNombre();
}

void TPageMenuPOISByName::Detach()
{
    btnCountry = boxCountry = btnCategory = nullptr;
    TPageMenuPOISNameSearch::Detach();
}

// Every typed character goes into txtName and is reported both handled and consumed.
void TPageMenuPOISByName::OnKeyPress(int character, unsigned char* handled, unsigned char* consumed, int)
{
    D::TypeInto(txtName, character);
    if (handled)
        *handled = 1;
    if (consumed)
        *consumed = 1;
}

void TPageMenuPOISByName::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Back is handled here but not marked consumed; every other key goes to the base class.
    if (key == kVkBack && txtName) {
        TDialogPages::PressKey(txtName, kVkBack);
        if (handled)
            *handled = 1;
        return;
    }
    TPageMenuPOISNameSearch::OnKeyDown(key, handled, consumed);
}

void TPageMenuPOISByName::CategoryEnd(TElementoGPS* chosen)
{
    // A choice sets the layer, searches and returns focus to the text box; categoryChosen then
    // stops a later cancelled tree from closing the page.
    if (chosen) {
        category = chosen;
        if (btnCategory)
            btnCategory->label = category->GetNombre();
        Search();
        if (txtName)
            SetFocus(txtName, true);
        categoryChosen = true;
        return;
    }
    // The first choice, made on opening, was cancelled.
    if (!categoryChosen) {
        Close(0);
        return;
    }
    if (txtName)
        SetFocus(txtName, true);
}

void TPageMenuPOISByName::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // The layer chooser opens as soon as the page loads, and the moving keys are then disabled.
    if (n == "load") {
        TPDAUIEngineCommand change(this, "changeCategory");
        OnCommand(change);
        DisableMovingKeys();
    } else if (n == "changeCategory") {
        if (!app || !engine)
            return;
        TPDAUIEngineElementPage* tree =
            categoryRoot ? app->NewDataTreePage(categoryRoot, kCategoryView, lblTitle ? lblTitle->label : DString())
                         : nullptr;
        if (!tree) {
            // No tree to choose in: every category.
            categoryChosen = true;
            Search();
            if (txtName)
                SetFocus(txtName, true);
            return;
        }
        tree->replyCommand = TPDAUIEngineCommand(nullptr, "changeCategoryEnd");
        engine->OpenPage(tree);
    } else if (n == "changeCategoryEnd") {
        // A cancelled tree, or no app, gives null, which CategoryEnd treats as no choice.
        CategoryEnd(command.result && app ? app->DataTreeChoice(dynamic_cast<TPDAUIEngineElementPage*>(command.target))
                                          : nullptr);
    } else if (n == "changeCountry") {
        if (!engine)
            return;
        auto* picker = new TPageChooseCountry(app);
        picker->replyCommand = TPDAUIEngineCommand(nullptr, "changeCountryEnd");
        engine->OpenPage(picker);
    } else if (n == "changeCountryEnd") {
        auto* picker = dynamic_cast<TPageChooseCountry*>(command.target);
        if (!command.result || !picker || !app)
            return;
        DString name(picker->chosenName);
        // A country the library refuses leaves the search, and the button, in the old one.
        if (!app->Engine().SetDefaultCountry(name))
            return;
        // The button changes only after the library accepts the country, and the search then runs
        // in it.
        if (btnCountry)
            btnCountry->label = name;
        Search();
        if (txtName)
            SetFocus(txtName, true);
    } else {
        // All other commands, typing among them, go to the shared handler.
        TPageMenuPOISNameSearch::OnCommand(command);
    }
}

// ---- place names ----

void TPageMenuPOISPlaceNames::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                     TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuPOISPlaceNames");
    FindCommon();
    // Details starts disabled; the selection-changed command sent by Search sets it again.
    if (btnDetails)
        btnDetails->enabled = 0;
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
}

void TPageMenuPOISPlaceNames::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "load") {
        // The first names and their count show before anything is typed, as the
        // search by category shows its places once the category is chosen.
        Search();
        DisableMovingKeys();
        if (txtName)
            SetFocus(txtName, true);
        return;
    }
    TPageMenuPOISNameSearch::OnCommand(command);
}

// ---- every place of one name ----

TPageMenuPOISByNameDetails::TPageMenuPOISByNameDetails(TOrbetaAppServices* a, const TGeoCode& record)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), query(record)
{
}

void TPageMenuPOISByNameDetails::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuPOISByNameDetails");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblFooter = D::Find<TPDAUIEngineElementLabel>(this, "lblFooter");
    btnOk = D::FindAny(this, "btnOk");
    btnDetails = D::FindAny(this, "btnDetails");
    btnCancel = D::FindAny(this, "btnCancel");
    // The title is the name whose places are listed.
    if (lblTitle)
        lblTitle->label = query.label;
}

void TPageMenuPOISByNameDetails::Detach()
{
    lblTitle = lblFooter = nullptr;
    lstItems = nullptr;
    btnOk = btnDetails = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuPOISByNameDetails::Search()
{
    if (!app || !lstItems)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    results.RemoveAll();
    // The range is set from 0 to the largest int, so the lookup is not limited to part of the
    // places of this name.
    query.rangeFirst = 0;
    query.rangeLast = 2147483647;
    VectorP<TGeoCode> found(10, 10, true);
    DString scratch;
    // The cap is matchCount plus 10, held at the largest int: a count of 3 gives 13, and a count
    // within 10 of the largest int gives the largest int itself.
    const int most = query.matchCount > 2147483647 - 10 ? 2147483647 : query.matchCount + 10;
    if (lib.Geocode_a_Coords(query, found, 0, most, scratch) != 0) {
        for (int i = 0; i < found.Count(); ++i) {
            TGeoCode copy(*found[i]);
            TGeoCode address;
            // A place whose coordinates give an address with a non-empty city takes that city;
            // otherwise it keeps its own.
            if (copy.coordinates.Rellenado() &&
                lib.Coords_a_Geocode(copy.coordinates, 0.0, address, 16, 0, 0.0, -1.0) && !address.city.IsEmpty())
                copy.city = address.city;
            results.Add(copy);
        }
    }
    for (int i = 0; i < results.Count(); ++i) {
        TPDAUIEngineElementListBox::ListBoxItem row = D::POIRow(results[i], nullptr);
        // A row reads like "Name - City" when a city is known.
        if (!results[i].city.IsEmpty())
            row.label << " - " << results[i].city;
        lstItems->items.Add(row);
    }
    if (lblFooter)
        lblFooter->label = D::CountText(app, lstItems->items.Count(), false);
    if (lstItems->items.IsEmpty()) {
        // Focus moves only when the page is set to focus its first visible element on load.
        if (focusToFirstVisibleElementOnLoad && btnCancel)
            SetFocus(btnCancel, true);
    } else {
        lstItems->selectedIndex = 0;
        lstItems->EnsureItemVisible(0);
        if (focusToFirstVisibleElementOnLoad)
            SetFocus(lstItems, true);
    }
    TPDAUIEngineCommand changed(this, "listboxSelectedIndexChanged");
    OnCommand(changed);
    ReapplyBounds();
    Invalidate();
}

void TPageMenuPOISByNameDetails::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    const bool selected = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) &&
                          lstItems->selectedIndex < results.Count();
    if (n == "load") {
        Search();
    } else if (n == "listboxSelectedIndexChanged") {
        // chosen follows the selection; the name page reads it through details->chosen when this
        // page answers okEnd.
        if (selected)
            chosen = results[lstItems->selectedIndex];
        if (btnOk)
            btnOk->enabled = selected ? 1 : 0;
        if (btnDetails)
            btnDetails->enabled = selected ? 1 : 0;
        Invalidate();
    } else if (n == "showDetails") {
        if (!engine || !selected)
            return;
        auto* detail = new TPageMenuPOIDetail(app, chosen, TGeoCode(), false);
        detail->replyCommand = TPDAUIEngineCommand(nullptr, "showDetailsEnd");
        engine->OpenPage(detail);
    } else if (n == "showDetailsEnd") {
    } else if (n == "ok") {
        // ok closes with 1 and cancel with 0; the name page's OkEnd uses the choice only when the
        // reply's result is non-zero.
        if (selected && !closing)
            Close(1);
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
