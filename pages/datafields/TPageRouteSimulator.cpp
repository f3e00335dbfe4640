/*
 * Lets the user pick a start and an end place for a simulated drive, each through a combo of
 * sources. Choosing a source either sets the place at once or opens a picker page through
 * ChoosePlace. The current position clears the place, and home is fetched from the engine. A
 * picker's reply is named after the picker and the side, such as pageMenuPOISFromEnd, and
 * OnCommand routes it to PickerEnd, which stores the result. RefreshButtons then syncs both
 * combos, the place labels and the ok button from from and to, and ok passes both places to the
 * engine's Simulate.
 */
#include "pages/datafields/TPageRouteSimulator.h"

#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

// The ids are matched against a place's kind in RefreshButtons. Ids 3 and 9 share text and image;
// FillCombo tells 9 apart by appending a second translated text.
const TPageRouteSimulator::Source TPageRouteSimulator::kSources[9] = {
    {0, "{J41}", "commonCurrentPosition", true}, {1, "{E274}", "commonAddress", false},
    {2, "{R114}", "commonMap", true},            {3, "{R115}", "commonPOI", false},
    {9, "{R115}", "commonPOI", false},           {4, "{R110}", "commonHistoric", false},
    {5, "{R109}", "commonHome", false},          {8, "{R141}", "commonMyDestination", true},
    {7, "{D2}", "commonWaypoint", true},
};

namespace {
// Each picker's reply names it.
const char* PickerName(int source)
{
    // Ids 0 and 5 have no picker, so they return null and Chosen handles them directly. OnCommand
    // uses the same names to recognise replies.
    switch (source) {
    case 1:
        return "pageMenuAddress";
    case 2:
        return "pageMenuChooseWithMap";
    case 3:
        return "pageMenuPOIS";
    case 9:
        return "pageMenuPOISByName";
    case 4:
        return "pageMenuHistoric";
    case 8:
        return "pageMenuMyDestinations";
    case 7:
        return "pageArbolDeDatos";
    default:
        return nullptr;
    }
}
} // namespace

TPageRouteSimulator::TPageRouteSimulator(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

void TPageRouteSimulator::Detach()
{
    lblTitle = lblFrom = lblTo = nullptr;
    cbbFrom = cbbTo = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageRouteSimulator::FillCombo(TPDAUIEngineElementComboBox* combo)
{
    if (!combo || !engine || !app)
        return;
    // With the routing-map flag off, only ids 0, 2, 8 and 7 are listed, in that order.
    TConfig* c = app->Engine().config;
    const bool routing = c && c->routingMapFlag == 1;
    for (const Source& s : kSources) {
        if (!s.always && !routing)
            continue;
        TPDAUIEngineElementListBox::ListBoxItem item;
        item.label = engine->TranslateText(s.text);
        if (s.id == 9)
            item.label << ", " << engine->TranslateText("{Y10}");
        item.image = resources.GetImage(s.image, false, false);
        item.showImage = item.image != nullptr;
        item.id = s.id;
        combo->listBox->items.Add(item);
    }
    // Id 0 is always listed first, so both combos start on it.
    combo->SetSelectedIndex(0);
}

void TPageRouteSimulator::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageRouteSimulator");
    lblTitle = FindElement("lblTitle", true);
    cbbFrom = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cbbFrom", true));
    cbbTo = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cbbTo", true));
    lblFrom = FindElement("lblFrom", true);
    lblTo = FindElement("lblTo", true);
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    FillCombo(cbbFrom);
    FillCombo(cbbTo);
    // The labels stay hidden and ok stays disabled until RefreshButtons sets them from the places.
    if (lblFrom)
        lblFrom->visible = 0;
    if (lblTo)
        lblTo->visible = 0;
    if (btnOk)
        btnOk->enabled = 0;
    if (focusToFirstVisibleElementOnLoad && btnCancel)
        SetFocus(btnCancel, false);
}

DString TPageRouteSimulator::PlaceText(const TGeoCode& place, const DString& homeText)
{
    DString text;
    // Favourites and waypoints lead with their name, home with the given translated text, and any
    // other kind with its label.
    if (place.kind == TGeoCode::KindFavourite || place.kind == TGeoCode::KindWaypoint)
        text = place.name;
    else if (place.kind == TGeoCode::KindHome)
        text = homeText;
    else
        text = place.label;
    // Appends a part only when it is non-empty, and its separator only when text already holds
    // something. For example, label Cafe, street Main St, no crossing, number 12 and city Lyon
    // give Cafe, newline, Main St, 12, newline, Lyon.
    auto add = [&text](const char* separator, const DString& part) {
        if (part.IsEmpty())
            return;
        if (!text.IsEmpty())
            text << separator;
        text << part;
    };
    add("\n", place.street);
    add(" / ", place.crossStreet);
    // A house number of 0 is left out.
    if (place.houseNumber != 0) {
        DString number;
        number << place.houseNumber;
        add(", ", number);
    }
    add("\n", place.city);
    add("\n", place.country);
    return text;
}

void TPageRouteSimulator::RefreshButtons()
{
    const TGeoCode* places[] = {&from, &to};
    TPDAUIEngineElementComboBox* combos[] = {cbbFrom, cbbTo};
    TPDAUIEngineElement* labels[] = {lblFrom, lblTo};
    const DString home = engine ? engine->TranslateText("{R109}") : DString();
    for (int side = 0; side < 2; ++side) {
        // Selects the item whose id equals the place's kind; if several match, the last one wins.
        // When none matches, the selection is left as it was. After a failed or cancelled pick,
        // this moves the combo back to the stored place's source when that source is listed.
        if (TPDAUIEngineElementComboBox* combo = combos[side])
            for (int i = 0; i < combo->listBox->items.Count(); ++i)
                if (combo->listBox->items[i].id == places[side]->kind)
                    combo->SetSelectedIndex(i);
        if (!labels[side])
            continue;
        // Kind 0, the current-position source, gets no label.
        if (places[side]->kind == 0) {
            labels[side]->visible = 0;
        } else {
            labels[side]->label = PlaceText(*places[side], home);
            labels[side]->visible = 1;
        }
    }
    // ok needs at least one side that is not kind 0.
    if (btnOk)
        btnOk->enabled = from.kind != 0 || to.kind != 0 ? 1 : 0;
    Layout();
    Invalidate();
}

void TPageRouteSimulator::Chosen(TPDAUIEngineCommand& command, bool fromSide)
{
    TPDAUIEngineElementComboBox* combo = fromSide ? cbbFrom : cbbTo;
    const int index = combo ? combo->listBox->selectedIndex : -1;
    // A choice in the combo's own list comes from the combo; a choice page's
    // reply carries its result.
    const bool chosen = command.result || (combo && command.target == combo);
    // Also returns when the selection is out of range or the app or engine is missing.
    if (!chosen || !combo || !combo->listBox->IsValidIndex(index) || !app || !engine)
        return;
    TGeoCode& place = fromSide ? from : to;
    const int id = combo->listBox->items[index].id;
    // Id 0 clears the place back to kind 0.
    if (id == 0) {
        place.Reset();
        place.kind = 0;
        RefreshButtons();
    } else if (id == 5) {
        TGeoCode home;
        // On failure the place is left unchanged and the message is shown. RefreshButtons then
        // moves the combo back to the stored place's source.
        if (app->Engine().GetGeocode(home, 5)) {
            place = home;
            place.kind = TGeoCode::KindHome;
            RefreshButtons();
        } else {
            app->ShowMessageBox(engine->TranslateText("{R120}"), DString(), 0x1000, 0, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr);
            RefreshButtons();
        }
    } else if (const char* picker = PickerName(id)) {
        DString title("{R144}");
        engine->TranslateLanguageIds(title);
        // For example, the pageMenuHistoric picker on the to side gets the reply
        // pageMenuHistoricToEnd.
        const std::string reply = std::string(picker) + (fromSide ? "FromEnd" : "ToEnd");
        app->ChoosePlace(id, title, TPDAUIEngineCommand(this, reply.c_str()));
    }
}

void TPageRouteSimulator::PickerEnd(TPDAUIEngineCommand& command, bool fromSide, bool waypoint)
{
    TGeoCode& place = fromSide ? from : to;
    // Without a result or data the place is kept, and RefreshButtons still resyncs the combo to
    // it.
    if (command.result && command.data) {
        if (!waypoint) {
            place = *reinterpret_cast<TGeoCode*>(command.data);
        } else if (auto* mark = dynamic_cast<TBaliza*>(*reinterpret_cast<TElementoGPS**>(command.data))) {
            place.Reset();
            place.name = mark->GetSubString(0);
            mark->GetPosicion(place.coordinates);
            place.kind = TGeoCode::KindWaypoint;
            place.waypoint = mark;
        }
    }
    RefreshButtons();
}

void TPageRouteSimulator::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        TGeoCode a, b;
        // Starts from the last simulated pair when the engine has one, else from kind 0 on both
        // sides.
        if (app && app->Engine().GetLastSimulateGeocodes(a, b)) {
            from = a;
            to = b;
        } else {
            from.kind = 0;
            to.kind = 0;
        }
        RefreshButtons();
    } else if (n == "refreshButtons") {
        RefreshButtons();
    } else if (n == "fromChange" || n == "toChange") {
        if (TPDAUIEngineElementComboBox* combo = n == "fromChange" ? cbbFrom : cbbTo)
            combo->ShowList();
    } else if (n == "fromChanged" || n == "toChanged") {
        Chosen(command, n == "fromChanged");
    } else if (n.EndsWith("FromEnd") || n.EndsWith("ToEnd")) {
        const bool fromSide = n.EndsWith("FromEnd");
        bool known = false;
        for (const Source& s : kSources)
            if (const char* picker = PickerName(s.id))
                known = known || n == (std::string(picker) + (fromSide ? "FromEnd" : "ToEnd")).c_str();
        if (!known) {
            command.handled = 0;
            return;
        }
        // Only the pageArbolDeDatos reply carries a waypoint.
        PickerEnd(command, fromSide, n.StartsWith("pageArbolDeDatos"));
    } else if (n == "ok") {
        // Both places are passed as they are, including a side of kind 0.
        if (app)
            app->Engine().Simulate(from, to);
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
