/*
 * Runs the address search page, which steps from city to street and then to house number or
 * crossing street. Every key goes through Search: the filter plus the key is sent to the library's
 * geocoder, a key that matches nothing is refused, and the library returns which characters may
 * follow, which become the only keys the keyboard allows. Matches are held in results and shown by
 * FillResultList. RowChosen moves one step forward, Cancel one step back, and Ok finishes the page
 * by its purpose. OnLoad must run first, since it binds every element pointer that the other
 * methods check for null. The answered flag makes sure a library request is answered exactly once,
 * by Answer or by the destructor.
 */
#include "pages/destinations/TPageMenuAddress.h"

#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/CodePage.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/dialogs/TDialogPages.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// The most rows asked of the geocoder in one search.
const int kMaxRows = 10;
const int kVkBack = 8;
const int kVkReturn = 13;
const int kVkEscape = 27;
// The GetAdvGeocodingCaps bit that makes OnLoad offer the country chooser.
const int kCapsSeveralCountries = 2;
// A result whose city or street is "..." cannot be chosen in RowChosen or Ok.
const char kEllipsis[] = "...";

using D = TDestinationPages;

// Empty text stays empty; otherwise the last character is dropped.
DString WithoutLast(const DString& text) { return text.IsEmpty() ? text : text.SubString(0, text.Length() - 1); }

// The recent-city text: the city alone, or six parts joined by '\'.
DString RecentEntry(const TGeoCode& place)
{
    // Without a country only the city is kept. The six-part order here is the order ShowRecents
    // parses back: country, city, cityCode, region, district, extraText.
    if (place.country.IsEmpty())
        return place.city;
    DString entry(place.country);
    entry << "\\" << place.city << "\\" << place.cityCode << "\\" << place.region << "\\" << place.district << "\\"
          << place.extraText;
    return entry;
}
} // namespace

TPageMenuAddress::TPageMenuAddress(TOrbetaAppServices* a, const DString& t, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(p), title(t)
{
}

TPageMenuAddress::~TPageMenuAddress()
{
    // A library request closed from outside (the pages closed down to the
    // first) is still answered once.
    if (!answered && (purpose == PurposeAnswerLibrary || purpose == PurposeSelectOnMap) && app)
        app->Engine().EndAskGeoCode(0);
}

void TPageMenuAddress::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                              TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuAddress");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lblSubTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblSubTitle");
    lblStreet = D::Find<TPDAUIEngineElementLabel>(this, "lblStreet");
    boxStreet = D::FindAny(this, "boxStreet");
    lblValueTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblValueTitle");
    txtValue = D::Find<TPDAUIEngineElementTextBox>(this, "txtValue");
    lblValueDomain = D::Find<TPDAUIEngineElementLabel>(this, "lblValueDomain");
    boxChooseIntersection = D::FindAny(this, "boxChooseIntersection");
    ltbResult = D::Find<TPDAUIEngineElementListBox>(this, "ltbResult");
    lblResultCount = D::Find<TPDAUIEngineElementLabel>(this, "lblResultCount");
    kbdKeyboardBox = D::Find<TPDAUIEngineElementKeyboardBox>(this, "kbdKeyboardBox");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    btnChooseCountry = D::FindAny(this, "btnChooseCountry");
    imgChooseCountry = D::FindAny(this, "imgChooseCountry");
    // Without an app the elements are bound, but no search is run and no library state is touched.
    if (!app)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    lib.ClearRasterCache();
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
    if (kbdKeyboardBox && e) {
        // The engine's layouts, then the map keyboard's views: its digits view
        // (with the marks addresses use) comes last and is the one shown for
        // numbers; its letters stand where the keyboard kind keeps them.
        DString views(e->keyboardLayouts);
        // Each wchar_t is cut to one UTF-16 unit, converted to the code page, and added as the
        // last view after a '|'.
        if (const wchar_t* map = lib.GetCountryMapKeyboard()) {
            std::u16string wide;
            for (const wchar_t* w = map; *w; ++w)
                wide += (char16_t)*w;
            std::string text;
            CodePage::FromUtf16(wide.c_str(), (int)wide.size(), -1, text);
            if (!text.empty())
                views << "|" << text.c_str();
        }
        kbdKeyboardBox->SetViews(CDString(views.c_str()));
        kbdKeyboardBox->Rebuild();
        // The capital key is hidden here and again after each RefreshSearchType.
        if (kbdKeyboardBox->capitalKey)
            kbdKeyboardBox->capitalKey->visible = 0;
    }
    place.country.Empty();
    // With several countries the library's current country is preselected. A current of -1 with
    // names available falls back to the first name; an empty list leaves the country empty, and an
    // index out of range is ignored.
    if (lib.GetAdvGeocodingCaps() & kCapsSeveralCountries) {
        Vector<DString> names;
        int current = -1;
        lib.GetCountryList(names, current);
        if (!(names.IsEmpty() && current == -1)) {
            if (current == -1)
                current = 0;
            if (current >= 0 && current < names.Count())
                place.country = names[current];
        }
        if (btnChooseCountry)
            btnChooseCountry->visible = 1;
    } else if (btnChooseCountry) {
        btnChooseCountry->visible = 0;
    }
    // The page starts at the city step, and an empty search lists the first cities. When the
    // geocoder gives none, the recent cities fill the list instead.
    searchStep = StepCity;
    RefreshSearchType();
    Search(DString());
    if (ltbResult && ltbResult->items.IsEmpty())
        ShowRecents();
    if (txtValue)
        SetFocus(txtValue, true);
}

void TPageMenuAddress::Detach()
{
    results.RemoveAll();
    // The pointers are nulled so that any later call finds no elements, before the base page
    // detaches them.
    lblTitle = lblSubTitle = lblStreet = lblValueTitle = lblValueDomain = lblResultCount = nullptr;
    boxStreet = boxChooseIntersection = btnOk = btnCancel = btnChooseCountry = imgChooseCountry = nullptr;
    txtValue = nullptr;
    ltbResult = nullptr;
    kbdKeyboardBox = nullptr;
    TPDAUIEngineElementPage::Detach();
    if (app)
        app->Engine().ClearGeocodeCache();
}

DString TPageMenuAddress::Filter() const { return txtValue ? txtValue->value : DString(); }

void TPageMenuAddress::SetFilter(const DString& text)
{
    if (!txtValue)
        return;
    txtValue->value = text;
    // The caret goes to the end and any selection is dropped, so the next typed key appends.
    txtValue->caretPosition = text.Length();
    txtValue->selectionAnchor = -1;
    txtValue->UpdateScroll();
    txtValue->Invalidate();
}

void TPageMenuAddress::AllowKeys(const char* characters)
{
    if (kbdKeyboardBox)
        kbdKeyboardBox->SetAllowedCharacters(characters);
}

void TPageMenuAddress::EnableBack()
{
    if (kbdKeyboardBox && kbdKeyboardBox->backKey)
        kbdKeyboardBox->backKey->enabled = Filter().IsEmpty() ? 0 : 1;
}

void TPageMenuAddress::EnableOk(bool on)
{
    if (btnOk)
        btnOk->enabled = on ? 1 : 0;
}

bool TPageMenuAddress::HasSelectedRow() const
{
    // True only for a selected index that the list holds.
    return ltbResult && ltbResult->IsValidIndex(ltbResult->selectedIndex);
}

void TPageMenuAddress::ClearResults()
{
    results.RemoveAll();
    if (ltbResult) {
        ltbResult->RemoveAll();
        ltbResult->selectedIndex = -1;
    }
    // The hint depends on the now-empty list, so it is refreshed here.
    ShowHint();
}

void TPageMenuAddress::ShowHint()
{
    // With nothing to choose from yet (no recent city), the list says what to do.
    if (TPDAUIEngineElement* hint = D::FindAny(this, "lblEmpty"))
        hint->visible = ltbResult && ltbResult->items.IsEmpty() && searchStep != StepNumber ? 1 : 0;
}

void TPageMenuAddress::Answer(int ok)
{
    // Later calls do nothing once a first one has answered, so Ok, Cancel and the destructor
    // cannot answer twice.
    if (!app || answered)
        return;
    answered = true;
    if (ok)
        app->Engine().EndAskGeoCode(1, place);
    else
        app->Engine().EndAskGeoCode(0);
}

void TPageMenuAddress::Repaint() { Invalidate(); }

void TPageMenuAddress::RefreshSearchType()
{
    DString sub;
    // Past the city step the subtitle shows "city > district", and from the number step on " /
    // street" is added; an empty district is left out.
    if (searchStep != StepCity) {
        sub = place.city;
        if (!place.district.IsEmpty())
            sub << " > " << place.district;
        if (searchStep >= StepNumber)
            sub << " / " << place.street;
    }
    // Indexed by searchStep, so there is one title per step, in the steps' own order.
    static const char* const kTitles[] = {"{E279}:", "{U65}:", "{E273}:", "{R216}:"};
    if (lblValueTitle)
        lblValueTitle->label = D::Tr(app, kTitles[searchStep]);
    if (lblSubTitle)
        lblSubTitle->label = sub;
    // The filter is cleared here for every step; the city and street filters are put back at the
    // end.
    SetFilter(DString());
    if (boxStreet)
        boxStreet->visible = 0;
    if (lblResultCount) {
        lblResultCount->visible = 1;
        lblResultCount->label.Empty();
    }
    if (boxChooseIntersection)
        boxChooseIntersection->visible = searchStep == StepNumber ? 1 : 0;
    if (txtValue)
        txtValue->onlyAcceptKeyCharNumbers = searchStep == StepNumber;
    if (btnChooseCountry) {
        btnChooseCountry->label = place.country;
        btnChooseCountry->enabled = searchStep == StepCity ? 1 : 0;
    }
    switch (searchStep) {
    case StepCity:
        if (lblTitle)
            lblTitle->visible = 1;
        if (kbdKeyboardBox)
            kbdKeyboardBox->ShowLetterView();
        // Going back to the city step forgets the street and number, and the kept street filter
        // too.
        place.houseNumber = 0;
        place.street.Empty();
        if (lblValueDomain)
            lblValueDomain->visible = 0;
        EnableOk(HasSelectedRow());
        lastStreetFilter.Empty();
        break;
    case StepStreet:
        if (lblTitle)
            lblTitle->visible = 0;
        if (kbdKeyboardBox)
            kbdKeyboardBox->ShowLetterView();
        if (ltbResult)
            ltbResult->visible = 1;
        place.houseNumber = 0;
        EnableOk(true);
        ClearResults();
        break;
    case StepNumber:
        ClearResults();
        if (lblValueDomain) {
            // The number range is shown only when the low or high bound is non-zero.
            const bool range = place.numberLow != 0 || place.numberHigh != 0;
            lblValueDomain->label = "[";
            lblValueDomain->label << place.numberLow << ".." << place.numberHigh << "]";
            lblValueDomain->visible = range ? 1 : 0;
        }
        if (lblStreet)
            lblStreet->label = place.street;
        EnableOk(true);
        break;
    case StepCrossing:
        if (lblTitle)
            lblTitle->visible = 0;
        if (kbdKeyboardBox)
            kbdKeyboardBox->ShowLetterView();
        if (ltbResult)
            ltbResult->visible = 1;
        place.houseNumber = 0;
        EnableOk(true);
        ClearResults();
        break;
    }
    if (kbdKeyboardBox && kbdKeyboardBox->capitalKey)
        kbdKeyboardBox->capitalKey->visible = 0;
    EnableBack();
    // Going back to a step restores what was typed there.
    const DString& kept = searchStep == StepCity ? lastCityFilter : searchStep == StepStreet ? lastStreetFilter : DString();
    if ((searchStep == StepCity || searchStep == StepStreet) && !kept.IsEmpty()) {
        const DString last = kept.SubString(kept.Length() - 1);
        // The filter is restored minus its last character, and that character is searched again so
        // the list and the allowed keys match. For example, kept "PARI" sets "PAR" and then runs
        // Search("I").
        SetFilter(WithoutLast(kept));
        Search(last);
    }
    if (txtValue)
        SetFocus(txtValue, true);
    ReapplyBounds();
}

void TPageMenuAddress::Search(const DString& keyIn)
{
    if (!app)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    if (lblResultCount)
        lblResultCount->label.Empty();
    DString key(keyIn);
    // The "_" key stands for a space. Keys are upper-cased, and "<" means back.
    if (key == "_")
        key = " ";
    key.A_Mayusculas();
    const bool back = key == "<";
    const DString filter = Filter();
    const DString next = back ? WithoutLast(filter) : DString(filter) << key;

    // The number step never calls the geocoder. Only a single digit is appended, up to
    // kNumberDigits, and an empty field (-1 from ReadNumber) stores house number 0.
    if (searchStep == StepNumber) {
        if (back)
            SetFilter(WithoutLast(filter));
        else if (key.Length() == 1 && key[0] >= '0' && key[0] <= '9' && filter.Length() < kNumberDigits)
            SetFilter(next);
        AllowKeys("*");
        EnableBack();
        EnableOk(true);
        const int number = D::ReadNumber(Filter());
        place.houseNumber = number < 0 ? 0 : number;
        return;
    }

    TGeoCode query;
    // The city step queries by city text alone; later steps carry the chosen city, city code and
    // district.
    if (searchStep == StepCity) {
        query.kind = TGeoCode::KindAddress;
        query.city = next;
    } else {
        query.city = place.city;
        query.cityCode = place.cityCode;
        query.district = place.district;
        if (searchStep == StepStreet) {
            query.street = next;
        } else {
            query.street = place.street;
            query.streetExtra = place.streetExtra;
            // After back empties the crossing filter, a single space is queried.
            query.crossStreet = next.IsEmpty() && back ? DString(" ") : next;
        }
    }
    VectorP<TGeoCode> found(10, 10, true);
    DString valid;
    // total counts all matches, while at most kMaxRows come back in found. valid is handed to
    // AllowKeys below as the keys that may follow.
    const int total = lib.Geocode_a_Coords(query, found, 0, kMaxRows, valid);

    if (total < 1) {
        // A typed key that finds nothing is refused; back keeps its shorter text.
        if (!back) {
            // In the street step a refused key also empties the list; the filter itself is left
            // unchanged.
            if (searchStep == StepStreet)
                ClearResults();
            return;
        }
        // Back is always accepted, so the shorter text is kept even with no matches.
        SetFilter(next);
        if (searchStep == StepCity) {
            if (next.IsEmpty()) {
                AllowKeys("*");
                EnableOk(false);
                EnableBack();
                ShowRecents();
            }
            lastCityFilter = Filter();
        } else if (searchStep == StepStreet) {
            ClearResults();
            if (next.IsEmpty()) {
                AllowKeys("*");
                EnableOk(true);
            }
            EnableBack();
            lastStreetFilter = Filter();
        } else {
            EnableBack();
        }
        return;
    }

    results.RemoveAll();
    // Extract moves each found place into results, keeping their order.
    while (found.Count())
        results.Add(found.Extract(0));
    if (lblResultCount && results.Count() > 0) {
        // For example, "(10/37)" means 10 rows shown out of 37 matches.
        lblResultCount->label << "(" << results.Count() << "/" << total << ")";
    }
    FillResultList();
    // Back on an empty filter leaves the filter as it was.
    const bool emptyBack = filter.IsEmpty() && back;
    if (!emptyBack) {
        DString f(next);
        f.A_Mayusculas();
        SetFilter(f);
    }
    // All keys are allowed after backing to empty, since no valid-key set applies then.
    if (!emptyBack && !(back && Filter().IsEmpty() && searchStep == StepCrossing))
        AllowKeys(valid.c_str());
    else
        AllowKeys("*");
    switch (searchStep) {
    case StepCity:
        EnableOk(HasSelectedRow());
        if (back && Filter().IsEmpty())
            ShowRecents();
        lastCityFilter = Filter();
        break;
    case StepStreet:
        // In the street step OK also works with the street cleared by back.
        EnableOk(HasSelectedRow() || (back && Filter().IsEmpty()));
        if (back && Filter().IsEmpty())
            AllowKeys("*");
        lastStreetFilter = Filter();
        break;
    default:
        EnableOk(true);
        break;
    }
    EnableBack();
}

void TPageMenuAddress::FillResultList()
{
    if (!ltbResult)
        return;
    ltbResult->RemoveAll();
    ltbResult->selectedIndex = -1;
    // Without an engine the rows get no images.
    TPDAUIEngineResources* store = engine ? &engine->resources : nullptr;
    for (int i = 0; i < results.Count(); ++i) {
        const TGeoCode& r = *results[i];
        TPDAUIEngineElementListBox::ListBoxItem row;
        if (searchStep == StepCity) {
            // City rows read "district (city, region)" or "city (region)", leaving out any empty
            // region.
            if (!r.district.IsEmpty()) {
                row.label = r.district;
                row.label << " (" << r.city;
                if (!r.region.IsEmpty())
                    row.label << ", " << r.region;
                row.label << ")";
            } else {
                row.label = r.city;
                if (!r.region.IsEmpty())
                    row.label << " (" << r.region << ")";
            }
            row.image = store ? store->GetImage("commonCity", false, false) : nullptr;
        } else {
            row.label = r.street;
            row.image = store ? store->GetImage("commonStreet", false, false) : nullptr;
        }
        // The id is the index into results, the same as the row's list position.
        row.id = i;
        ltbResult->items.Add(row);
    }
    ltbResult->EnsureItemVisible(0);
    // Except in the crossing step, the first row is preselected and copied into place, so OK can
    // take it at once.
    if (searchStep != StepCrossing && !results.IsEmpty()) {
        ltbResult->selectedIndex = 0;
        place = *results[0];
    }
    EnableOk(HasSelectedRow());
    ShowHint();
    ltbResult->ReapplyBounds();
}

void TPageMenuAddress::ShowRecents()
{
    if (!app || !app->Engine().config)
        return;
    TConfigRecent& recents = app->Engine().config->recentCities;
    recents.ReadRecents();
    results.RemoveAll();
    for (int i = 0; i < recents.Count(); ++i) {
        const DString entry = recents.Get(i);
        if (entry.IsEmpty())
            continue;
        // Every part keeps its place, empty ones too (a city without a region).
        std::vector<DString> parts;
        // Splitting keeps empty parts so each field stays at its position. For example,
        // "C\T\5\\D\" gives six parts: C, T, 5, "", D and "".
        for (int start = 0, k = 0; k <= entry.Length(); ++k)
            if (k == entry.Length() || entry[k] == '\\') {
                parts.push_back(entry.SubString(start, k - start));
                start = k + 1;
            }
        auto* r = new TGeoCode();
        if (parts.size() <= 1) {
            r->city = entry;
        } else {
            DString* fields[] = {&r->country, &r->city, nullptr, &r->region, &r->district, &r->extraText};
            for (int k = 0; k < (int)parts.size() && k < 6; ++k) {
                if (fields[k])
                    *fields[k] = parts[k];
                else
                    r->cityCode = D::ReadNumber(parts[k]) < 0 ? 0 : D::ReadNumber(parts[k]);
            }
        }
        results.Add(r);
    }
    const int step = searchStep;
    // FillResultList builds city rows only while the step is the city step, so the step is
    // switched for the call and then restored.
    searchStep = StepCity;  // recent places are city rows
    FillResultList();
    searchStep = step;
}

void TPageMenuAddress::RowChosen()
{
    if (!app || !ltbResult)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    const int index = ltbResult->selectedIndex;
    if (searchStep == StepNumber) {
        // Only rows beyond results are taken here. Their id is a number that goes into matchCount
        // and into the filter.
        if (ltbResult->IsValidIndex(index) && index >= results.Count()) {
            place.matchCount = ltbResult->items[index].id;
            DString text;
            text << ltbResult->items[index].id;
            SetFilter(text);
        }
        return;
    }
    if (index < 0 || index >= results.Count())
        return;
    const TGeoCode& row = *results[index];
    switch (searchStep) {
    case StepCity: {
        if (row.city == kEllipsis)
            return;
        // The chosen city is saved as a recent entry and becomes the default country's city. The
        // page then moves to the street step.
        place = row;
        if (!place.country.IsEmpty())
            lib.ReCalcula_Coord_Geocode(place);
        if (lib.config)
            lib.config->recentCities.Nuevo_Archivo(RecentEntry(place).c_str());
        searchStep = StepStreet;
        ClearResults();
        AllowKeys("*");
        DString country(place.country);
        lib.SetDefaultCountry(country);
        RefreshSearchType();
        break;
    }
    case StepStreet:
        if (row.city == kEllipsis || row.street == kEllipsis)
            return;
        place = row;
        ClearResults();
        AllowKeys("*");
        searchStep = StepNumber;
        if (kbdKeyboardBox)
            kbdKeyboardBox->ShowNumbersView();
        RefreshSearchType();
        // The numbers view is set again after RefreshSearchType, so it is the view left shown.
        if (kbdKeyboardBox)
            kbdKeyboardBox->ShowNumbersView();
        break;
    case StepCrossing: {
        if (row.city == kEllipsis || row.street == kEllipsis)
            return;
        place = row;
        // Choosing a crossing street finishes the page at once.
        Ok();
        return;
    }
    }
    if (txtValue)
        SetFocus(txtValue, true);
}

void TPageMenuAddress::Ok()
{
    // closing keeps a second OK from acting on a page that is already closing.
    if (!app || closing)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    // In the city and street steps a selected row moves on a step instead of finishing. In the
    // crossing step the selected row becomes the place.
    if (ltbResult && ltbResult->visible && !ltbResult->items.IsEmpty() && HasSelectedRow()) {
        if (searchStep != StepCrossing) {
            RowChosen();
            return;
        }
        const int index = ltbResult->selectedIndex;
        if (index < results.Count() && results[index]->city != kEllipsis && results[index]->street != kEllipsis)
            place = *results[index];
    }
    place.kind = TGeoCode::KindAddress;
    switch (purpose) {
    case PurposeGoTo:
        lib.Moving_Map_Goto_Geocode(place);
        // GoTo keeps the page open only when the config asks for it with a non-zero value.
        if (!lib.config || lib.config->gotoKeepsAddressPage.GetValor() == 0)
            Close(1);
        break;
    case PurposeSetHome:
        lib.SetHomePosition(place, true);
        Close(1);
        break;
    case PurposeAnswerLibrary:
        Answer(1);
        Close(1);
        break;
    case PurposeReturnPlace:
        Close(1);
        break;
    case PurposeSelectOnMap:
        // Outside the crossing step the coordinates are recalculated before the place is answered
        // and shown.
        if (searchStep != StepCrossing)
            lib.ReCalcula_Coord_Geocode(place);
        Answer(1);  // the place shown is the library's answer
        D::ShowOnMap(app, place);
        Close(1);
        break;
    default:
        break;
    }
}

void TPageMenuAddress::Cancel()
{
    // Each step goes back one level; only the city step closes the page.
    switch (searchStep) {
    case StepCity:
        ClearResults();
        AllowKeys("*");
        // Only a library request waits for an answer; a page opened by another
        // page (the location chooser) must not answer the library for it.
        if (purpose == PurposeAnswerLibrary || purpose == PurposeSelectOnMap)
            Answer(0);
        Close(0);
        return;
    case StepStreet:
        ClearResults();
        AllowKeys("*");
        searchStep = StepCity;
        ShowRecents();
        RefreshSearchType();
        break;
    case StepNumber:
        searchStep = StepStreet;
        RefreshSearchType();
        break;
    case StepCrossing:
        ClearResults();
        AllowKeys("*");
        searchStep = StepStreet;
        RefreshSearchType();
        break;
    }
    if (txtValue)
        SetFocus(txtValue, true);
}

void TPageMenuAddress::ChooseIntersection()
{
    if (!app)
        return;
    searchStep = StepCrossing;
    RefreshSearchType();
    // "*" asks for every street crossing the chosen one. Back is disabled afterwards because
    // nothing has been typed.
    place.crossStreet = "*";
    VectorP<TGeoCode> found(10, 10, true);
    DString valid;
    const int total = app->Engine().Geocode_a_Coords(place, found, 0, kMaxRows, valid);
    if (total > 0) {
        results.RemoveAll();
        while (found.Count())
            results.Add(found.Extract(0));
        if (lblResultCount)
            lblResultCount->label << "(" << results.Count() << "/" << total << ")";
        FillResultList();
        if (kbdKeyboardBox && kbdKeyboardBox->backKey)
            kbdKeyboardBox->backKey->enabled = 0;
    }
    if (txtValue)
        SetFocus(txtValue, true);
}

void TPageMenuAddress::CountryChosen(TPDAUIEngineCommand& command)
{
    auto* picker = dynamic_cast<TPageChooseCountry*>(command.target);
    // Only a picker that returned a result is taken.
    if (!app || !command.result || !picker)
        return;
    DString name(picker->chosenName);
    // If the library refuses the country, the page stays as it was.
    if (!app->Engine().SetDefaultCountry(name))
        return;
    // A new country restarts the search from an empty city step, forgetting the kept city filter.
    place.Reset();
    place.country = name;
    searchStep = StepCity;
    if (kbdKeyboardBox)
        kbdKeyboardBox->ShowLetterView();
    AllowKeys("*");
    ClearResults();
    place.city.Empty();
    place.street.Empty();
    place.houseNumber = 0;
    lastCityFilter.Empty();
    RefreshSearchType();
    Search(DString());
    if (ltbResult && ltbResult->items.IsEmpty())
        ShowRecents();
}

void TPageMenuAddress::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    int code = 0;
    if (n == "load") {
        if (kbdKeyboardBox) {
            // On load the left, right, back and space keys are disabled until a search enables
            // what applies.
            for (TPDAUIEngineElement* key : {(TPDAUIEngineElement*)kbdKeyboardBox->leftKey,
                                             (TPDAUIEngineElement*)kbdKeyboardBox->rightKey,
                                             (TPDAUIEngineElement*)kbdKeyboardBox->backKey,
                                             (TPDAUIEngineElement*)kbdKeyboardBox->spaceKey})
                if (key)
                    key->enabled = 0;
        }
    } else if (n == "cancel") {
        Cancel();
    } else if (n == "ok") {
        Ok();
    } else if (n == "refreshSearchType") {
        RefreshSearchType();
    } else if (n == "lumorEngine_datosModificados") {
        if (kbdKeyboardBox)
            kbdKeyboardBox->Rebuild();
    } else if (n == "chooseCountry") {
        if (engine) {
            TPageChooseCountry* picker = new TPageChooseCountry(app);
            picker->replyCommand = TPDAUIEngineCommand(nullptr, "chooseCountryEnd");
            engine->OpenPage(picker);
        }
    } else if (n == "chooseCountryEnd") {
        CountryChosen(command);
    } else if (n == "chooseIntersection") {
        ChooseIntersection();
    } else if (n == "resultListElementSelected") {
        RowChosen();
    } else if (n == "refreshEnabledKeys") {
        // The search for the last character is run again, so the allowed keys are recomputed for
        // the current filter.
        const DString filter = Filter();
        if (!filter.IsEmpty()) {
            SetFilter(WithoutLast(filter));
            Search(filter.SubString(filter.Length() - 1));
        } else {
            AllowKeys("*");
        }
    } else if (n == "space") {
        Search(" ");
        Repaint();
    } else if (n == "back") {
        Search("<");
        Repaint();
    } else if (n.StartsWith("key")) {
        // A malformed code ("key", "keyX") types nothing.
        if (TDialogPages::KeyCode(n, &code)) {
            const DString character = D::KeyCharacter(code);
            if (!character.IsEmpty())
                Search(character);
        }
        Repaint();
    } else {
        command.handled = 0;
    }
}

void TPageMenuAddress::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Enter in the city or street step chooses the selected row, or the first row when the focus
    // is not on the list.
    if (key == kVkReturn && (searchStep == StepCity || searchStep == StepStreet) && ltbResult &&
        !ltbResult->items.IsEmpty()) {
        if (focusedElement != ltbResult)
            ltbResult->selectedIndex = 0;
        RowChosen();
        if (handled)
            *handled = 1;
        return;
    }
    // In the number step Enter finishes with the typed house number.
    if (key == kVkReturn && searchStep == StepNumber) {
        Ok();
        if (handled)
            *handled = 1;
        return;
    }
    if (key == kVkBack && txtValue) {
        // Backspace edits the filter as the keyboard's back key does.
        Search("<");
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}

void TPageMenuAddress::OnKeyPress(int character, unsigned char* handled, unsigned char* consumed, int)
{
    // A hardware keyboard types as the on-screen one does: through the geocoder.
    if (character >= 32) {
        const DString c = D::KeyCharacter(character);
        if (!c.IsEmpty())
            Search(c);
        Repaint();
    }
    if (handled)
        *handled = 1;
    if (consumed)
        *consumed = 1;
}

void TPageMenuAddress::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    // Escape goes through the "cancel" command, so it steps back exactly as the Cancel button
    // does.
    if (key == kVkEscape) {
        TPDAUIEngineCommand cancel(this, "cancel");
        OnCommand(cancel);
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyUp(key, handled, heldTime);
}
