#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSTypes.h"
#include "enginelib/nav/TMonitorProc.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TTrackRutaBase.h"

// What the library keeps of its requests between calls: the open slow process,
// the records it lends the program while a request is open, the tracks opened
// from files. Owned by the facade.
class TPeticiones {
public:
    // The slow process shown with modes 1 to 3, its request and its message.
    std::unique_ptr<TMonitorProc> proceso;
    int procesoId = 0;
    DString procesoMensaje;
    bool procesoCancel = false;  // the flag the callback may set
    // Modal processes done, kept: a page may still read a monitor after it returned.
    std::vector<std::unique_ptr<TMonitorProc>> terminados;

    // The demo's modeless box record: the program may answer into it later.
    TCallbackLumor cajaDemo;
    // The demo's file request (9008, 9009).
    TOpenFileNameLumor archivoDemo;
    // The folder the demo's lists show when the library has no data (its waypoints otherwise).
    TElementoGPS carpetaDemo{"Waypoints"};

    // Files attached during the run (a picture taken for an element).
    std::vector<std::pair<const TElementoGPS*, std::string>> adjuntos;

    // Tracks opened from files; pages may hold them, so they stay for the run.
    std::vector<std::unique_ptr<TTrack>> tracks;
};
