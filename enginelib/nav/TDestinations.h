#pragma once
#include <functional>
#include <string>
#include <vector>

#include "enginelib/nav/TListaGeoCodes.h"

// The user's places as the library keeps them, each list in a file of its own in
// the application-data folder:
//   "favourites.txt"  the favourites (type 0), which are also the itinerary's stops;
//   "historic.txt"    the recent places, newest first;
//   "itinerary.txt"   the itinerary being guided and its current stop.
// Every save writes a whole file aside and renames it over the old one, so a
// program stopped at any moment leaves the old file or the new. A file that does
// not read whole keeps what did read, a copy of it as it was goes beside it
// ("favourites.txt.damaged") and a problem names it. A data folder without a
// favourites or recent-places file (a first run) starts from the demo places.
// With no folder everything stays in memory and the lists start empty.
class TDestinations {
public:
    static const int kHistoricMaximum = 20;
    static const char* const kFavouritesFile;
    static const char* const kHistoricFile;
    static const char* const kItineraryFile;

    explicit TDestinations(const std::string& folder) : folder_(folder) {}

    // Reads the three files; one line for each file that did not read whole.
    std::vector<std::string> Load();

    // Each writes its list whole; false with error naming the file and the reason.
    bool SaveFavourites(std::string& error) const;
    bool SaveHistoric(std::string& error) const;
    bool SaveItinerary(std::string& error) const;

    // Measures every favourite's leg from the one before it, the first from start
    // (null: no position); onRoad tells whether a position is on the road network.
    void MeasureLegs(const TPuntoCoord* start, const std::function<bool(const TPuntoCoord&)>& onRoad);

    // The favourites with a position become the itinerary being guided, from its
    // first stop; false (nothing changes) when none has a position.
    bool StartItinerary();
    // The stop being guided to, or null.
    const TGeoCode* CurrentStop() const;

    // The demo region's places: favourites (Home, office, gym, a view) and recent
    // places of every shape the recent-places page tells apart.
    static void DemoFavourites(TListaGeoCodes& list);
    static void DemoHistoric(TListaGeoCodes& list);

    std::string FilePath(const char* name) const { return folder_ + "/" + name; }

    TListaGeoCodes favourites;
    TListaGeoCodes historic;
    TListaGeoCodes itinerary;
    int currentStop = 0;

private:
    // Reads one file into list; a problem line, or an empty text. missing: the file
    // is not there (list untouched).
    std::string LoadFile(const char* name, TListaGeoCodes& list, int maximum, int* current, bool& missing);
    bool SaveList(const char* name, const TListaGeoCodes& list, int current, std::string& error) const;

    std::string folder_;
};
