/*
 * Lists the ways of choosing a place. RunWay opens the sub-page for the chosen way, tagged with a
 * reply step name, and when that page closes the step name comes back as a command whose result
 * says whether a choice was made. A chosen place is stored in place, and Finish closes with 1,
 * first answering the library's pending geocode request when answerMode is 1. The answered flag
 * keeps EndAskGeoCode to a single call, whether it comes from Finish, from "cancel" or, as a
 * refusal, from the destructor. newWaypoint is owned by this page from the moment the coordinates
 * editor opens until its reply is handled.
 */
#include "pages/pickers/TPageChooseLocation.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/destinations/TPageMenuGotoByCourseAndDistance.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
const int kWaypointKind = 2;
const int kEditedObjectQuery = 705;
const int kCoordinatesMode = 5;
const int kLoadedDataCommand = 405;
const int kChooseView = 2;
} // namespace

// shortList 1 hides the first two rows (the current-position and library-place ways).
TPageChooseLocation::TPageChooseLocation(TOrbetaAppServices* a, const DString& t, int mode, int shortL)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), answerMode(mode), shortList(shortL)
{
}

TPageChooseLocation::~TPageChooseLocation()
{
    // The waypoint is freed first; answering the request does not depend on it.
    DropWaypoint();
    // Reached only if neither Finish nor "cancel" answered, for example when the page is closed by
    // something else.
    if (answerMode == 1 && !answered && app)
        app->Engine().EndAskGeoCode(0);
}

void TPageChooseLocation::DropWaypoint()
{
    // Nulling the pointer makes a second call, or the destructor, a no-op.
    delete newWaypoint;
    newWaypoint = nullptr;
}

void TPageChooseLocation::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageChooseLocation");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    if (!lstItems || !app)
        return;
    // When the map cannot be routed, the Address and POI rows are left out.
    const bool routable = app->Engine().Carga_Mapa_Vectorial_Routing(3, nullptr);
    struct Row {
        const char* text;
        int way;
        bool shown;
    };
    // Hidden rows are skipped, so a row's position differs from its way; the way is kept as the
    // row id. For example, with shortList 1 and no routing, row 0 is the Map way (id 3).
    const Row rows[] = {
        {"{J41}", WayCurrentPosition, shortList != 1}, {"{R143}", WayLibraryPlace, shortList != 1},
        {"{E274}", WayAddress, routable},              {"{R114}", WayMap, true},
        {"{D2}", WayWaypoint, true},                   {"{H180}", WayCoordinates, true},
        {"{E62}", WayBearing, true},                   {"POI", WayPOI, routable},
        {"{R141}", WayFavourite, true},
    };
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    for (const Row& r : rows)
        if (r.shown)
            lstItems->items.Add(ListBoxItemFromText(D::Tr(app, r.text), nullptr, r.way));
    // Ok stays disabled until the first "selectedIndexChanged".
    if (btnOk)
        btnOk->enabled = 0;
    // An empty title keeps the label text from the layout.
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
}

void TPageChooseLocation::Detach()
{
    lblTitle = nullptr;
    lstItems = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageChooseLocation::Open(TPDAUIEngineElementPage* page, const char* step)
{
    // The opened page carries the step name back as its reply, which OnCommand matches below.
    page->replyCommand = TPDAUIEngineCommand(nullptr, step);
    // Without an engine nothing else holds the new page, so it is deleted here.
    if (engine)
        engine->OpenPage(page);
    else
        delete page;
}

void TPageChooseLocation::Finish()
{
    // Stops a second Close once the page is already closing.
    if (closing)
        return;
    // The pending request is answered once, before the page closes.
    if (answerMode == 1 && app && !answered) {
        answered = true;
        app->Engine().EndAskGeoCode(1, place);
    }
    Close(1);
}

void TPageChooseLocation::RunWay(int way)
{
    // app is not null here, because OnCommand returns before RunWay when app is null.
    TLumorGPSEngineInterface& lib = app->Engine();
    switch (way) {
    case WayCurrentPosition:
    case WayLibraryPlace: {
        TGeoCode found;
        // Both ways ask the library directly and differ only in the selector passed; on failure
        // nothing happens and the list stays open.
        if (lib.GetGeocode(found, way == WayCurrentPosition ? 0 : 6)) {
            place = found;
            Finish();
        }
        break;
    }
    case WayAddress:
        Open(new TPageMenuAddress(app, D::Tr(app, "{R144}"), TPageMenuAddress::PurposeReturnPlace),
             "selectAddressEnd");
        break;
    case WayMap:
        Open(new TPageMenuChooseWithMap(app, D::Tr(app, "{R144}"), TPageMenuChooseWithMap::PurposeReturnPlace),
             "selectChooseByMapEnd");
        break;
    case WayCoordinates: {
        DropWaypoint();
        // Any earlier waypoint was dropped just above, so only one is owned at a time.
        newWaypoint = TDatos_LumorGPS::CreaElementoGPS(kWaypointKind, nullptr);
        auto* waypoint = dynamic_cast<TBaliza*>(newWaypoint);
        TGeoCode here;
        // The new waypoint starts at the current position only when the library gives filled
        // coordinates.
        if (waypoint && lib.GetGeocode(here, 0) && here.coordinates.Rellenado())
            waypoint->SetPosicion(here.coordinates);
        TPDAUIEngineElementPage* editor =
            newWaypoint ? app->NewPropertiesPage(newWaypoint->Consulta(kEditedObjectQuery), kCoordinatesMode) : nullptr;
        // Without an editor the waypoint would never be handed back, so it is dropped here.
        if (!editor) {
            lib.Log("TPageChooseLocation: no properties page to enter coordinates", false);
            DropWaypoint();
            break;
        }
        Open(editor, "selectCoordinatesEnd");
        break;
    }
    case WayWaypoint: {
        TPDAUIEngineElementPage* tree =
            app->NewDataTreePage(lib.GetRaizDatos(kLoadedDataCommand), kChooseView, lib.NomComanda(kLoadedDataCommand));
        if (!tree) {
            lib.Log("TPageChooseLocation: no data tree to choose a waypoint in", false);
            break;
        }
        Open(tree, "selectWaypointEnd");
        break;
    }
    case WayBearing:
        Open(new TPageMenuGotoByCourseAndDistance(app, 1), "selectByBearingAndDistanceEnd");
        break;
    case WayPOI: {
        DString t = D::Tr(app, "{E223}");
        t << " / " << D::Tr(app, "{Y10}");
        Open(new TPageMenuPOISByName(app, t, 2, DString()), "selectPOIEnd");
        break;
    }
    case WayFavourite:
        Open(new TPageMenuMyDestinations(app, 1), "selectFavoriteEnd");
        break;
    default:
        break;
    }
}

void TPageChooseLocation::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // kWays and kWayOf are parallel, seven entries each, matching the loop bound below; these
    // commands open a way directly, without the list.
    static const char* const kWays[] = {"selectAddress", "selectChooseByMap", "selectCoordinates", "selectWaypoint",
                                        "selectByBearingAndDistance", "selectPOI", "selectFavorite"};
    static const int kWayOf[] = {WayAddress, WayMap, WayCoordinates, WayWaypoint, WayBearing, WayPOI, WayFavourite};
    // Without app every command is left unhandled, because each path needs the library.
    if (!app) {
        command.handled = 0;
        return;
    }
    for (int i = 0; i < 7; ++i)
        if (n == kWays[i]) {
            RunWay(kWayOf[i]);
            return;
        }
    TLumorGPSEngineInterface& lib = app->Engine();
    // A step page that closed without a choice leaves the list as it was.
    const bool chosen = command.result != 0;
    // "load" is recognised but needs no work; it must not fall through to the unhandled branch.
    if (n == "load") {
    } else if (n == "selectedIndexChanged") {
        // Any index change enables Ok; whether the index is valid is checked only when "ok"
        // arrives.
        if (btnOk)
            btnOk->enabled = 1;
        Invalidate();
    } else if (n == "ok") {
        if (closing || !lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
            return;
        // The row id is a Way value, not the row's position.
        RunWay(lstItems->items[lstItems->selectedIndex].id);
    } else if (n == "selectAddressEnd") {
        // command.target is the page that just closed; a target of another type is ignored.
        auto* page = dynamic_cast<TPageMenuAddress*>(command.target);
        if (!chosen || !page)
            return;
        TGeoCode candidate(page->place);
        // A failed position keeps the old place and the list open.
        if (lib.ReCalcula_Coord_Geocode(candidate)) {
            place = candidate;
            Finish();
        }
    } else if (n == "selectChooseByMapEnd") {
        auto* page = dynamic_cast<TPageMenuChooseWithMap*>(command.target);
        if (chosen && page) {
            place = page->place;
            Finish();
        }
    } else if (n == "selectCoordinatesEnd") {
        // The waypoint is dropped on both branches, so none outlives its editor.
        auto* waypoint = dynamic_cast<TBaliza*>(newWaypoint);
        if (chosen && waypoint) {
            place.Reset();
            place.name = waypoint->GetSubString(0);
            waypoint->GetPosicion(place.coordinates);
            place.kind = TGeoCode::KindCoordinates;
            DropWaypoint();
            Finish();
        } else {
            DropWaypoint();
        }
    } else if (n == "selectWaypointEnd") {
        // The tree page's choice is stored in place.waypoint; this page does not delete it.
        auto* waypoint = dynamic_cast<TBaliza*>(app->DataTreeChoice(dynamic_cast<TPDAUIEngineElementPage*>(command.target)));
        if (chosen && waypoint) {
            place.Reset();
            place.name = waypoint->GetSubString(0);
            waypoint->GetPosicion(place.coordinates);
            place.kind = TGeoCode::KindWaypoint;
            place.waypoint = waypoint;
            Finish();
        }
    } else if (n == "selectByBearingAndDistanceEnd") {
        auto* page = dynamic_cast<TPageMenuGotoByCourseAndDistance*>(command.target);
        if (chosen && page) {
            place = page->place;
            Finish();
        }
    } else if (n == "selectPOIEnd") {
        auto* page = dynamic_cast<TPageMenuPOISByName*>(command.target);
        if (chosen && page) {
            place = page->place;
            Finish();
        }
    } else if (n == "selectFavoriteEnd") {
        auto* page = dynamic_cast<TPageMenuMyDestinations*>(command.target);
        if (chosen && page) {
            place = page->place;
            Finish();
        }
    } else if (n == "okEnd") {
        // Finishes with whatever place already holds.
        Finish();
    } else if (n == "cancel") {
        if (closing)
            return;
        // Refusing here sets answered, so the destructor does not answer a second time.
        if (answerMode == 1 && !answered) {
            answered = true;
            lib.EndAskGeoCode(0);
        }
        Close(0);
    } else {
        command.handled = 0;
    }
}
