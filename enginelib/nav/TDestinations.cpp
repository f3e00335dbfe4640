/*
 * Holds the user's favourites, recent places and itinerary in memory and moves each list to and
 * from its own file in the data folder. Load reads all three through LoadFile, which keeps what
 * parsed, reports the rest and sets missing so Load can seed the demo favourites and recent places
 * on a first run; the itinerary gets no demo data. The save methods write each list whole through
 * SaveList. MeasureLegs and StartItinerary treat the favourites as an ordered list of stops, and
 * currentStop indexes the itinerary for CurrentStop.
 */
#include "enginelib/nav/TDestinations.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "enginelib/base/ReadWhole.h"
#include "enginelib/base/SaveWhole.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TPlacesFile.h"
#include "enginelib/nav/TRecordText.h"

using namespace recordtext;

const char* const TDestinations::kFavouritesFile = "favourites.txt";
const char* const TDestinations::kHistoricFile = "historic.txt";
const char* const TDestinations::kItineraryFile = "itinerary.txt";

namespace {

// Thousands of places are a few hundred kilobytes; anything far larger is not ours.
const long long kMaximumFileSize = 8 << 20;

// x and y are local demo metres, turned into latitude and longitude through TDemoRoute's fixed
// origin.
TGeoCode Place(int kind, const char* name, const char* label, double x, double y)
{
    TGeoCode g;
    g.kind = kind;
    g.name = name;
    g.label = label;
    double lat, lon;
    TDemoRoute::ToLatLon(TDemoRoute::Point{x, y}, lat, lon);
    g.coordinates = TPuntoCoord(lat, lon);
    return g;
}

// Fills one fixed demo address; only street, number and district vary between places.
void Address(TGeoCode& g, const char* street, int number, const char* district = "Old Town")
{
    g.country = "Demoland";
    g.city = "Springfield";
    g.cityCode = 101;
    g.region = "North";
    g.district = district;
    g.extraText = "DL-1001";
    g.street = street;
    g.houseNumber = number;
}

// The list receives a heap copy, so g may be a local.
void Append(TListaGeoCodes& list, const TGeoCode& g) { list.Add(new TGeoCode(g)); }

} // namespace

std::string TDestinations::LoadFile(const char* name, TListaGeoCodes& list, int maximum, int* current, bool& missing)
{
    // Without a folder nothing is read and missing stays false, so Load leaves the lists as they
    // are instead of seeding demo places.
    missing = false;
    if (folder_.empty())
        return "";
    const std::string path = FilePath(name);
    std::string bytes, problem;
    const ReadWholeResult r = ReadFileWhole(path, kMaximumFileSize, "a file of places", bytes, problem);
    // A missing file leaves list untouched and reports nothing.
    if (r == ReadWholeResult::Missing) {
        missing = true;
        return "";
    }
    // Places are parsed only from a whole read; a failed read keeps the reader's own problem text.
    if (r == ReadWholeResult::Ok)
        problem = ReadPlaces(bytes, list, maximum, current);
    if (problem.empty())
        return "";
    // Example: three places parsed before a bad line give "<path> did not read whole (...): the 3
    // places read are kept", followed by what KeepDamaged adds.
    std::string text = path + " did not read whole (" + problem + "): ";
    text += list.IsEmpty()       ? "nothing in it could be read"
            : list.Count() == 1 ? "the one place read is kept"
                                : "the " + std::to_string(list.Count()) + " places read are kept";
    return text + KeepDamaged(path, name, bytes, r == ReadWholeResult::Ok);
}

std::vector<std::string> TDestinations::Load()
{
    std::vector<std::string> problems;
    bool missing = false;
    auto note = [&](const std::string& problem) {
        if (!problem.empty())
            problems.push_back(problem);
    };
    // Each LoadFile resets missing, so each check below sees only the file just read.
    note(LoadFile(kFavouritesFile, favourites, -1, nullptr, missing));
    if (missing)
        DemoFavourites(favourites);
    // Recent places are read with kHistoricMaximum as the maximum; only the itinerary reads a
    // current stop.
    note(LoadFile(kHistoricFile, historic, kHistoricMaximum, nullptr, missing));
    if (missing)
        DemoHistoric(historic);
    note(LoadFile(kItineraryFile, itinerary, -1, &currentStop, missing));
    return problems;
}

bool TDestinations::SaveList(const char* name, const TListaGeoCodes& list, int current, std::string& error) const
{
    if (folder_.empty())
        return true;
    // The folder is created before writing, so a first save works in a new data folder.
    TFitxUtils::Crea_Carpeta(folder_.c_str());
    return SaveFileWhole(FilePath(name), WritePlaces(list, current), error);
}

// Favourites and recent places save with current -1; only the itinerary stores currentStop.
bool TDestinations::SaveFavourites(std::string& error) const { return SaveList(kFavouritesFile, favourites, -1, error); }
bool TDestinations::SaveHistoric(std::string& error) const { return SaveList(kHistoricFile, historic, -1, error); }
bool TDestinations::SaveItinerary(std::string& error) const
{
    return SaveList(kItineraryFile, itinerary, currentStop, error);
}

void TDestinations::MeasureLegs(const TPuntoCoord* start, const std::function<bool(const TPuntoCoord&)>& onRoad)
{
    // from stays unset without a usable start; then the first positioned favourite becomes the
    // start.
    TPuntoCoord from;
    bool fromOnRoad = false;
    if (start && start->Rellenado()) {
        from = *start;
        fromOnRoad = onRoad(from);
    }
    for (int i = 0; i < favourites.Count(); ++i) {
        TGeoCode& stop = *favourites[i];
        // Example, no start and favourites A, B without a position, then C: A gets LegNoRoute and
        // becomes the start, B gets LegNoRoute without moving it, and C gets the great-circle
        // distance from A.
        if (!stop.coordinates.Rellenado() || !from.Rellenado()) {
            // Without a place to start from, the first stop with a position is the start.
            stop.legStatus = TListaGeoCodes::LegNoRoute;
            stop.distance = -1;
            if (stop.coordinates.Rellenado())
                from = stop.coordinates, fromOnRoad = onRoad(from);
            continue;
        }
        const bool stopOnRoad = onRoad(stop.coordinates);
        stop.distance = GreatCircleMetres(from, stop.coordinates);
        // The distance is always the straight great-circle one; the status only tells whether both
        // ends lie on the road network.
        stop.legStatus = fromOnRoad && stopOnRoad ? TListaGeoCodes::LegEstimated : TListaGeoCodes::LegStraightLine;
        from = stop.coordinates, fromOnRoad = stopOnRoad;
    }
}

bool TDestinations::StartItinerary()
{
    // Stops are gathered aside so the itinerary and currentStop change only when at least one
    // favourite has a position.
    TListaGeoCodes stops;
    for (int i = 0; i < favourites.Count(); ++i)
        if (favourites[i]->coordinates.Rellenado())
            Append(stops, *favourites[i]);
    if (stops.IsEmpty())
        return false;
    itinerary.CopyFrom(stops);
    currentStop = 0;
    return true;
}

const TGeoCode* TDestinations::CurrentStop() const
{
    // Null for any index outside the itinerary, such as -1 or one past the last stop.
    return currentStop >= 0 && currentStop < itinerary.Count() ? itinerary[currentStop] : nullptr;
}

void TDestinations::DemoFavourites(TListaGeoCodes& list)
{
    list.RemoveAll();
    // Coordinates are local demo metres; this Home is the same place as the last recent place
    // below.
    TGeoCode home = Place(TGeoCode::KindHome, "Home", "", 0, -90);
    Address(home, "Main Street", 1);
    Append(list, home);
    TGeoCode office = Place(TGeoCode::KindAddress, "Office", "", 0, 650);
    Address(office, "Market Square", 0);
    Append(list, office);
    TGeoCode gym = Place(TGeoCode::KindAddress, "Gym", "", 511, 600);
    Address(gym, "Oak Road", 12, "Riverside");
    Append(list, gym);
    // Off the streets: only a straight line leads there.
    Append(list, Place(TGeoCode::KindPicked, "", "Lake view", -3000, 8000));
}

void TDestinations::DemoHistoric(TListaGeoCodes& list)
{
    list.RemoveAll();
    TGeoCode hotel = Place(TGeoCode::KindPOI, "Grand Hotel", "", -20, 300);
    Address(hotel, "Maple Avenue", 3);
    Append(list, hotel);
    Append(list, Place(TGeoCode::KindPicked, "", "Picnic spot", 2700, 1500));
    TGeoCode elm = Place(TGeoCode::KindAddress, "", "", -188, 0);
    Address(elm, "Elm Street", 12);
    Append(list, elm);
    TGeoCode town = Place(TGeoCode::KindAddress, "", "", 4900, 700);
    town.country = "Demoland";
    town.city = "Springvale";
    town.cityCode = 102;
    town.region = "South";
    town.houseNumber = 0;
    Append(list, town);
    // Built without Place, so it has only a country and its coordinates stay as constructed.
    TGeoCode country;
    country.kind = TGeoCode::KindAddress;
    country.country = "Testonia";
    country.houseNumber = -1;
    Append(list, country);
    TGeoCode point = Place(TGeoCode::KindCoordinates, "", "", 1800, -400);
    point.houseNumber = -1;
    Append(list, point);
    TGeoCode named = Place(TGeoCode::KindAddress, "HOME", "", 0, 40);
    Address(named, "Main Street", 14);
    Append(list, named);
    TGeoCode home = Place(TGeoCode::KindHome, "Home", "", 0, -90);
    Address(home, "Main Street", 1);
    Append(list, home);
}
