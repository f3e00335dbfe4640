#pragma once

// The cells of the library's element icon strip "toolbar_lumor_ob2" (32 x 32
// each): what an element's icon query answers as its index.
namespace celdas {
enum : int {
    Elemento = 0,        // an element of no kind of its own
    Baliza = 1,          // a waypoint
    Track = 2,
    Ruta = 3,
    PuntoRuta = 4,       // a point of a route or track
    Mapa = 5,            // a map file
    ArchivoPOI = 6,      // a file of points of interest
    NombresLugares = 7,  // a file of place names
    Ajustes = 8,         // a settings group
    CarpetaAbierta = 9,  // an expanded folder (and any folder's own answer)
    CategoriaPOI = 10,
    Capa = 11,           // a layer of a map's points of interest
    CarpetaCerrada = 31, // a collapsed folder
    Total = 64
};
}
