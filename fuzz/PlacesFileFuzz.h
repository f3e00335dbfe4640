#pragma once
// Any bytes as one of the library's files of places, read as the program reads it
// at start: what reads is kept (no more than the list's maximum), a file that does
// not read whole is told in one problem that names it, and what was kept saves
// and reads back whole, place for place and field for field.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TPlacesFile.h"
#include "tests/support/TestPaths.h"

namespace placesfuzz {

inline bool SameFields(const TGeoCode& a, const TGeoCode& b)
{
    const DString TGeoCode::*texts[] = {&TGeoCode::country, &TGeoCode::city,        &TGeoCode::extraText,
                                        &TGeoCode::district, &TGeoCode::street,     &TGeoCode::region,
                                        &TGeoCode::streetExtra, &TGeoCode::crossStreet, &TGeoCode::label,
                                        &TGeoCode::detail,  &TGeoCode::sourceName,  &TGeoCode::heading,
                                        &TGeoCode::name};
    for (auto t : texts)
        if (a.*t != b.*t)
            return false;
    return a.kind == b.kind && a.cityCode == b.cityCode && a.houseNumber == b.houseNumber &&
           a.numberLow == b.numberLow && a.numberHigh == b.numberHigh && a.categoryId == b.categoryId &&
           a.coordinates == b.coordinates;
}

inline TListaGeoCodes& ListOf(TDestinations& places, const std::string& file)
{
    return file == TDestinations::kFavouritesFile ? places.favourites
           : file == TDestinations::kHistoricFile ? places.historic
                                                  : places.itinerary;
}

inline int Run(const uint8_t* data, size_t size, const char* file)
{
    static const testpaths::TempDir folder;
    const std::string path = folder / file;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    TDestinations places(folder.path());
    const std::vector<std::string> problems = places.Load();
    if (problems.size() > 1 || (problems.size() == 1 && problems[0].compare(0, path.size() + 1, path + " ") != 0))
        __builtin_trap();
    const TListaGeoCodes& kept = ListOf(places, file);
    if (&kept == &places.historic && kept.Count() > TDestinations::kHistoricMaximum)
        __builtin_trap();
    if (places.currentStop < 0 || (places.currentStop > 0 && places.currentStop >= places.itinerary.Count()))
        __builtin_trap();

    std::string error;
    const bool saved = &kept == &places.favourites ? places.SaveFavourites(error)
                       : &kept == &places.historic  ? places.SaveHistoric(error)
                                                    : places.SaveItinerary(error);
    if (!saved)
        __builtin_trap();
    TDestinations again(folder.path());
    if (!again.Load().empty())
        __builtin_trap();
    const TListaGeoCodes& back = ListOf(again, file);
    if (back.Count() != kept.Count() || again.currentStop != places.currentStop)
        __builtin_trap();
    for (int i = 0; i < kept.Count(); ++i)
        if (!SameFields(*kept[i], *back[i]))
            __builtin_trap();

    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder.path(), ec))
        std::filesystem::remove_all(e.path(), ec);
    return 0;
}

} // namespace placesfuzz
