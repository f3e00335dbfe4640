#pragma once
#include "enginelib/nav/TGeoCode.h"

// Reads a position typed or pasted as text: latitude then longitude, each in
// decimal degrees or degrees, minutes and seconds, with N/S/E/W before or after
// or a sign ("N 0.50123\xB0 E 0.50456\xB0", "0.5, -0.25", "N 0\xBA 30' 4.4\" E 0\xBA 30'").
// False (out unchanged) for anything else or a position off the globe.
bool LeeCoordenadas(const char* text, TPuntoCoord& out);
