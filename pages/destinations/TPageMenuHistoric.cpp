#include "pages/destinations/TPageMenuHistoric.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;

// Country, then city, ", " between them when both are there.
DString CountryCity(const TGeoCode& e)
{
    DString text(e.country);
    if (!text.IsEmpty() && !e.city.IsEmpty())
        text << ", ";
    text << e.city;
    return text;
}
} // namespace

TPageMenuHistoric::TPageMenuHistoric(TOrbetaAppServices* a, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(p)
{
}

void TPageMenuHistoric::EntryTexts(TOrbetaAppServices* app, const TGeoCode& e, DString& title, DString& description)
{
    title.Empty();
    description.Empty();
    DString name(e.name);
    if ((name == "HOME" || name == D::Tr(app, "R109")) && e.kind != TGeoCode::KindHome)
        name.Empty();
    if (!name.IsEmpty()) {
        title = name;
        description = CountryCity(e);
        if (!e.street.IsEmpty()) {
            if (!description.IsEmpty())
                description << ", ";
            description << e.street;
            if (e.houseNumber >= 0)
                description << ", " << e.houseNumber;
        }
    } else if (!e.label.IsEmpty()) {
        title = e.label;
        if (e.coordinates.Rellenado())
            e.coordinates.Coord_a_String(description, false, -1);
    } else if (!e.street.IsEmpty()) {
        title = e.street;
        if (e.houseNumber >= 0)
            title << ", " << e.houseNumber;
        description = CountryCity(e);
    } else if (!e.city.IsEmpty()) {
        title = e.city;
        if (e.houseNumber >= 0)
            description << e.houseNumber;
        if (description == "0")
            description = D::Tr(app, "{H575}");
    } else if (!e.country.IsEmpty()) {
        title = e.country;
        if (e.houseNumber >= 0)
            description << e.houseNumber;
    } else if (e.coordinates.Rellenado()) {
        e.coordinates.Coord_a_String(title, false, -1);
    }
    if (e.kind == TGeoCode::KindHome)
        title = D::Tr(app, "{R109}");
}

void TPageMenuHistoric::FillList()
{
    if (!lstItems || !app)
        return;
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    recentList = app->Engine().GetListaBalizasHistorics();
    TDibIG* image = engine ? engine->resources.GetImage("commonHistoric", false, false) : nullptr;
    for (int i = 0; recentList && i < recentList->Count(); ++i) {
        TPDAUIEngineElementListBox::ListBoxItem row;
        EntryTexts(app, *(*recentList)[i], row.label, row.description);
        row.image = image;
        row.id = i;
        lstItems->items.Add(row);
    }
    if (!lstItems->items.IsEmpty()) {
        lstItems->selectedIndex = 0;
        SetFocus(lstItems, true);
    }
    if (lblInfo)
        lblInfo->label = D::CountText(app, lstItems->items.Count(), true);
}

void TPageMenuHistoric::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                               TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuHistoric");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblInfo = D::Find<TPDAUIEngineElementLabel>(this, "lblInfo");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    FillList();
    const bool rows = lstItems && !lstItems->items.IsEmpty();
    if (focusToFirstVisibleElementOnLoad) {
        if (rows) {
            lstItems->selectedIndex = 0;
            SetFocus(lstItems, true);
        } else if (btnCancel) {
            SetFocus(btnCancel, true);
        }
    }
    if (btnOk)
        btnOk->enabled = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
}

void TPageMenuHistoric::Detach()
{
    lblTitle = lblInfo = nullptr;
    lstItems = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuHistoric::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "listBoxElementSelected") {
        if (btnOk)
            btnOk->enabled = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
        Invalidate();
    } else if (n == "ok") {
        if (!app || closing || !lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
            return;
        recentList = app->Engine().GetListaBalizasHistorics();
        const int index = lstItems->selectedIndex;
        if (!recentList || index >= recentList->Count())
            return;
        place = *(*recentList)[index];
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
