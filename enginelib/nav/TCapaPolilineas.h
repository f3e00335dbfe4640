#pragma once
#include "enginelib/nav/TElementoGPS.h"

// A layer of a map's points of interest; a name search within it names its id.
class TCapaPolilineas : public TElementoGPS {
public:
    TCapaPolilineas(const char* name, int layer) : TElementoGPS(name), layerId(layer) {}
    int layerId;
};
