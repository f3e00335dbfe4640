// The file of the itinerary being guided: see PlacesFileFuzz.h.
#include "PlacesFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return placesfuzz::Run(data, size, TDestinations::kItineraryFile);
}
