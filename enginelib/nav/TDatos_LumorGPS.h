#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TDemoRoute.h"

class TBaliza;
class TCarpetaGPS;
class TConfigManager;
class TElementoGPS;
class TLumorGPSEngineInterface;
class TRuta;
class TTrack;
class TTrackRutaBase;

// The library's data: the roots the data pages browse, the elements under them,
// the settings groups, and which elements still live.
//
//   "My data"   Waypoints (the user's, saved in "data/waypoints.txt")
//               Tracks (type 26; "data/tracks.txt"; with the tracks opened from
//                 files and the track being recorded, which it does not hold)
//               Routes ("data/routes.txt")
//               Maps (type 67), a hidden element, Archive/2019/Walk
//   loaded data Waypoints and Tracks (the list the library offers, 405 and 247)
//   maps        type 67: every map the library knows (702)
//   photos      type 72: the pictures in the data folder's "photos" (2302)
//
// An element deleted leaves the data at once but stays in memory, in the
// graveyard, until the data model goes: a page may still hold it, and asking
// whether it lives (Existe) answers false. Saving writes a folder's whole list
// aside and renames it into place; a list that does not read whole keeps what
// did, is named in a problem and is left beside as <name>.damaged. With no data
// folder nothing is read or written and the demo data is shown.
class TDatos_LumorGPS {
public:
    static const char* const kWaypointsFile;
    static const char* const kTracksFile;
    static const char* const kRoutesFile;

    explicit TDatos_LumorGPS(TLumorGPSEngineInterface& engine);
    ~TDatos_LumorGPS();
    TDatos_LumorGPS(const TDatos_LumorGPS&) = delete;
    TDatos_LumorGPS& operator=(const TDatos_LumorGPS&) = delete;

    // Builds the roots: the demo data, or the user's lists from folder/data where
    // they exist. Answers one line per list that did not read whole.
    std::vector<std::string> Carga(const std::string& folder);

    // ---- roots ----
    TElementoGPS* RaizMisDatos() const;
    TElementoGPS* RaizCargados() const;
    TElementoGPS* RaizMapas() const;
    TElementoGPS* RaizFotos() const;
    TCarpetaGPS* CarpetaBalizas() const { return balizas_; }
    TCarpetaGPS* CarpetaTracks() const { return tracks_; }
    TCarpetaGPS* CarpetaRutas() const { return rutas_; }
    // The root a data command opens: 126 "My data", 405 and 247 the loaded data,
    // 702 the maps, 802 the tracks, 2302 the photos; null for any other.
    TElementoGPS* Raiz(int command) const;
    // Reads the photos folder again into the photos root (2302).
    void LeeFotos();

    // ---- which elements live ----
    // Whether the element is one the library holds and has not deleted.
    bool Existe(const TElementoGPS* element) const;
    // Holds an element made elsewhere (the drive's routes, the recorded track).
    void Conoce(TElementoGPS* element);
    void Olvida(const TElementoGPS* element);
    // Takes an element (and what it holds) out of the data into the graveyard;
    // false when it is not a deletable element of the data.
    bool Elimina(TElementoGPS* element);
    int Enterrados() const { return (int)graveyard_.size(); }

    // ---- new elements ----
    // A new element of a type (2, a waypoint) that belongs to no folder; the
    // caller deletes it. Null for types that cannot be made.
    static TElementoGPS* CreaElementoGPS(int type, TElementoGPS* parent);
    // A waypoint added to the Waypoints folder (to be saved).
    TBaliza* NuevaBaliza(const char* name, const TDemoRoute::Point& at);
    // The track being recorded joins the tracks (made by the map viewer).
    void TrackGrabado(TTrack* track);
    // A track opened from a file joins the tracks after the user's own (held by
    // the facade for the run; never written to the tracks' list).
    void TrackAbierto(TTrack* track);
    // The tracks the map shows: every checked one of "My data" (the user's own,
    // those in folders, those opened from files), in the tree's order. The
    // track being recorded is not among them: the map draws it as the recording.
    std::vector<const TTrack*> TracksMostrados() const;

    // ---- neighbours (the properties page's previous and next) ----
    TElementoGPS* Siguiente(TElementoGPS* current, int direction) const;
    // Whether the element has neighbours to walk to; text "2/5" its place among them.
    bool SiguientesInfo(TElementoGPS* current, DString& text, bool& previous, bool& next) const;

    // ---- saving ----
    // Elements that save themselves when changed: none in the demo.
    void Guarda_Elementos_autoguardar() {}
    // The elements changed since they were saved: the recorded track while it has
    // points, waypoints, tracks and routes created or edited.
    void GetElemParaGuardar(VectorP<TElementoGPS>& out) const;
    // Writes the lists the elements belong to (whole), and marks those saved. A
    // list that could not be written keeps its elements marked as changed; error
    // names the file and the reason. Null elements and others are skipped.
    bool Guarda_Elementos(VectorP<TElementoGPS>& elements, bool, std::string& error);
    bool Guarda_Elementos(VectorP<TElementoGPS>& elements, bool ask);
    // The folder a list file holds (kWaypointsFile...), null for other names.
    TCarpetaGPS* CarpetaDeLista(const char* name) const;
    // Writes one list whole (kWaypointsFile, kTracksFile or kRoutesFile) as it is now.
    bool GuardaLista(const char* name, std::string& error);

    // ---- settings groups ----
    // The group a settings command opens (187, 562, 596 by role; 501, 561, 1013),
    // kept for the run; null with error for any other.
    TConfigManager* GetConfigManager(DString& error, int id, const char* text);

    // ---- told by the elements ----
    void NotaModificado(TElementoGPS* element);
    void ChequeosCambiados(TElementoGPS* element);

    std::string Folder() const { return folder_; }

private:
    TCarpetaGPS* NuevaCarpeta(TCarpetaGPS* parent, const char* name, int type, bool owning = true);
    void Adopta(TCarpetaGPS* folder, TElementoGPS* element);
    void Registra(TElementoGPS* element);
    void Desregistra(TElementoGPS* element);
    void Demo();
    std::string CargaLista(const char* name, TCarpetaGPS* folder, bool& missing);
    bool GuardaLista(const char* name, TCarpetaGPS* folder, std::string& error);
    void ActualizaBalizas();

    TLumorGPSEngineInterface& engine_;
    std::string folder_;
    std::unique_ptr<TCarpetaGPS> misDatos_, cargados_, mapas_, fotos_;
    TCarpetaGPS* balizas_ = nullptr;
    TCarpetaGPS* tracks_ = nullptr;
    TCarpetaGPS* rutas_ = nullptr;
    TTrack* grabado_ = nullptr;  // not owned: the map viewer's
    std::vector<TTrack*> abiertos_;  // not owned: the facade's
    std::unordered_set<const TElementoGPS*> known_;
    std::vector<std::unique_ptr<TElementoGPS>> graveyard_;
    std::vector<std::pair<std::string, std::unique_ptr<TConfigManager>>> managers_;
};
