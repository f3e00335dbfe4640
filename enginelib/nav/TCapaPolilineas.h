#pragma once
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TElementoGPS.h"

// A layer of a map's points of interest; a name search within it names its id.
class TCapaPolilineas : public TElementoGPS {
public:
    TCapaPolilineas(const char* name, int layer) : TElementoGPS(name), layerId(layer) {}
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override
    {
        bitmap = nullptr;
        index = celdas::Capa;
        file = "";
    }
    int layerId;
};
