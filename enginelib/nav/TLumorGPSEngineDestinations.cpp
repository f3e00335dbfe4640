// The facade's favourites, recent places and itinerary.
#include <cstdio>
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TDemoRouting.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TNavSimulation.h"

namespace {

DString NeedsPosition() { return LibText("error.itinerary", "Itinerary needs a position"); }
DString NoSuchList() { return LibText("error.nolist", "There is no such list of places"); }

// The vehicle's position, once the receiver has a fix.
bool VehiclePosition(const TLumorGPSEngineInterface& engine, TPuntoCoord& at)
{
    // Without a simulation, or with a GPS status below 4, there is no position.
    if (!engine.simulation || engine.simulation->GpsStatus() < 4)
        return false;
    double lat, lon;
    // The car's position is kept in the demo route's frame and is turned back into latitude and
    // longitude.
    TDemoRoute::ToLatLon(engine.simulation->Car().position, lat, lon);
    at = TPuntoCoord(lat, lon);
    return true;
}

void MeasureLegs(const TLumorGPSEngineInterface& engine, TDestinations& places)
{
    TPuntoCoord start;
    const bool hasStart = VehiclePosition(engine, start);
    // With no fix, the legs are measured without a start. The callback counts a point as on the
    // road network only when it geocodes to a named street.
    places.MeasureLegs(hasStart ? &start : nullptr, [&engine](const TPuntoCoord& p) {
        TGeoCode found;
        return engine.Coords_a_Geocode(p, found) && !found.street.IsEmpty();
    });
}

} // namespace

TDestinations& TLumorGPSEngineInterface::Destinations()
{
    // The lists are made and loaded on first use. Each load problem is noted with the settings'
    // problems instead of failing the call.
    if (!destinations) {
        destinations = new TDestinations(dataFolder);
        for (const std::string& problem : destinations->Load())
            NoteSettingsProblem(problem);
        // The newest recent place becomes the last geocoded place, unless one is already set.
        if (!lastGeocoded && !destinations->historic.IsEmpty())
            lastGeocoded = new TGeoCode(*destinations->historic[0]);
    }
    return *destinations;
}

// A save that has no caller to answer is told with the settings' problems, once
// for as long as it keeps failing the same way.
static void NoteFailedSave(TLumorGPSEngineInterface& engine, const std::string& error, const std::string& notice,
                           const char* what)
{
    const std::string text = error + "; " + what + " are kept until the program ends";
    // The notice is searched for this exact message. A repeat of the same error adds nothing,
    // while a different error is noted again.
    if (notice.find(text) == std::string::npos)
        engine.NoteSettingsProblem(text);
}

void TLumorGPSEngineInterface::SetHomePosition(const TGeoCode& place, bool)
{
    recorder.Call("SetHomePosition");
    TDestinations& places = Destinations();
    // The place is copied because Anyade_Home takes a non-const reference.
    TGeoCode home(place);
    places.favourites.Anyade_Home(home);
    std::string error;
    if (!places.SaveFavourites(error))
        NoteFailedSave(*this, error, settingsNotice_, "the favourites");
}

bool TLumorGPSEngineInterface::GetHomeGeocode(TGeoCode& place) const
{
    // The favourites are read by whoever asks first, a const caller too.
    const TGeoCode* home = const_cast<TLumorGPSEngineInterface*>(this)->Destinations().favourites.Home();
    if (!home)
        return false;
    place = *home;
    return true;
}

TListaGeoCodes* TLumorGPSEngineInterface::GetMyDestinations(ETypeFavorites type)
{
    // Only list type 0 exists here; any other type gets null.
    if (type != 0)
        return nullptr;
    TDestinations& places = Destinations();
    // The legs are measured again on every call, so their distances follow the car.
    MeasureLegs(*this, places);
    return &places.favourites;
}

void TLumorGPSEngineInterface::SaveMyDestinations(ETypeFavorites type, DString& error)
{
    recorder.Call("SaveMyDestinations " + std::to_string(type));
    error.Empty();
    if (type != 0) {
        error = NoSuchList();
        return;
    }
    std::string failure;
    // The save's failure text goes to the caller; nothing is added to the settings' problems here.
    if (!Destinations().SaveFavourites(failure))
        error = failure.c_str();
}

void TLumorGPSEngineInterface::RefreshItinerary(ETypeFavorites type, DString& error, bool leaving)
{
    recorder.Call(std::string("RefreshItinerary ") + std::to_string(type) + (leaving ? " leaving" : ""));
    error.Empty();
    // The lookup also measures the legs again before the save below.
    TListaGeoCodes* stops = GetMyDestinations(type);
    if (!stops) {
        error = NoSuchList();
        return;
    }
    // The page's own edits (a stop added) are saved here too.
    std::string failure;
    if (!Destinations().SaveFavourites(failure)) {
        error = failure.c_str();
        return;
    }
    if (!leaving)
        return;
    TPuntoCoord start;
    bool anyPosition = false;
    // The loop stops at the first stop that has a position.
    for (int i = 0; i < stops->Count() && !anyPosition; ++i)
        anyPosition = (*stops)[i]->coordinates.Rellenado();
    // The start is the car when it has a fix, otherwise the first stop if it has a position.
    // Leaving needs both a start and a stop with a position; with no fix and no positioned stop,
    // the error is set.
    const bool hasStart = VehiclePosition(*this, start) || (stops->Count() > 0 && (*stops)[0]->coordinates.Rellenado());
    if (!hasStart || !anyPosition)
        error = NeedsPosition();
}

void TLumorGPSEngineInterface::Moving_Map_Goto_Geocode(const TGeoCode& place)
{
    DString text;
    place.A_StrCurt(text);
    recorder.Call(std::string("Moving_Map_Goto_Geocode ") + text.c_str());
    // Copied first: place may be an entry of the recent places, which the
    // list below replaces. An address is driven to at its house number, not
    // where its row put it.
    TGeoCode target(place);
    if (target.kind == TGeoCode::KindAddress && !target.street.IsEmpty())
        ReCalcula_Coord_Geocode(target);
    TDestinations& places = Destinations();
    if (!lastGeocoded)
        lastGeocoded = new TGeoCode();
    *lastGeocoded = place;
    KeepLibraryPlace(place);  // the place being driven to is the library's own
    // PushFront drops an equal older entry, so a place driven to again moves to the front. The
    // recent places and lastGeocoded keep the place as given; only the guided target carries the
    // recomputed coordinates.
    places.historic.PushFront(place, TDestinations::kHistoricMaximum);
    std::string error;
    if (!places.SaveHistoric(error))
        NoteFailedSave(*this, error, settingsNotice_, "the recent places");
    // One place to go to ends the itinerary being guided.
    if (!places.itinerary.IsEmpty()) {
        places.itinerary.RemoveAll();
        places.currentStop = 0;
        if (!places.SaveItinerary(error))
            NoteFailedSave(*this, error, settingsNotice_, "the itinerary's stops");
    }
    // The route goes from the car to this one target. A target without a position leaves fewer
    // than two points, and no guidance starts.
    GuideThrough({target.coordinates}, text.c_str());
}

bool TLumorGPSEngineInterface::GuideThrough(const std::vector<TPuntoCoord>& stops, const std::string& destination)
{
    if (!simulation)
        return false;
    // The car's current position is always the first point; stops without a position are skipped.
    std::vector<TDemoRoute::Point> points = {simulation->Car().position};
    for (const TPuntoCoord& c : stops)
        if (c.Rellenado())
            points.push_back(TDemoRoute::FromLatLon(c.latitude, c.longitude));
    TDemoRouting::Path path;
    // When there is nothing to route to, or routing fails, false comes back before the simulation
    // is touched, so any guidance under way stays as it was.
    if (points.size() < 2 || !TDemoRouting::Get().RouteVia(points, path))
        return false;
    simulation->Guide(TDemoRouting::Drive(path, destination));
    simulation->navigation = TNavSimulation::Demo;
    // The guided route is kept in guidedRoutes and made known to the data, if there is any.
    TRuta* route = TRuta::DeLaEtapa(simulation->Route(), 0, destination.c_str());
    guidedRoutes.push_back(route);
    if (datos)
        datos->Conoce(route);
    char length[32];
    // The length is logged in whole metres; for example, 1234.6 becomes '1235'.
    std::snprintf(length, sizeof length, "%.0f", path.length);
    recorder.Call("Route " + destination + " " + length + " m");
    return true;
}

void TLumorGPSEngineInterface::Moving_Map_Goto_Itinerary()
{
    TDestinations& places = Destinations();
    const bool started = places.StartItinerary();
    // The log gets the number of stops, or 0 when the itinerary did not start.
    recorder.Call("Moving_Map_Goto_Itinerary " + std::to_string(started ? places.itinerary.Count() : 0));
    std::string error;
    if (started && !places.SaveItinerary(error))
        NoteFailedSave(*this, error, settingsNotice_, "the itinerary's stops");
    if (started) {
        std::vector<TPuntoCoord> stops;
        DString last;
        for (int i = 0; i < places.itinerary.Count(); ++i) {
            stops.push_back(places.itinerary[i]->coordinates);
            // A_StrCurt overwrites last on each pass, so the destination named is the last stop's.
            places.itinerary[i]->A_StrCurt(last);
        }
        GuideThrough(stops, last.c_str());
    }
}

TListaGeoCodes* TLumorGPSEngineInterface::GetListaBalizasHistorics() { return &Destinations().historic; }
