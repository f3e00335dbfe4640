/*
 * Holds the program's GPS data tree: the My data, Loaded data, Maps and Photos roots, three list
 * folders kept in text files under folder_/data, and the tracks opened or being recorded. Elements
 * it adds are entered in known_ through Registra or Conoce and get datos_ pointing here, and
 * Existe answers from that set. Elimina moves a removed element into graveyard_ instead of freeing
 * it. Carga must run first: it builds the folders, reads each list through CargaLista, fills any
 * list that has no file with demo contents and marks everything as saved. Saving always rewrites a
 * whole list file.
 */
#include "enginelib/nav/TDatos_LumorGPS.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unordered_set>

#include "enginelib/base/ReadWhole.h"
#include "enginelib/base/SaveWhole.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TConfigManager.h"
#include "enginelib/nav/TDataListFile.h"
#include "enginelib/nav/TDemoMap.h"
#include "enginelib/nav/TElementosArchivo.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TRecordText.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

using namespace recordtext;

// File names inside folder_/data; ListFile and CarpetaDeLista map between these names, element
// kinds and the three list folders. A data list larger than 64 << 20 bytes (64 MiB) is refused
// when read.
const char* const TDatos_LumorGPS::kWaypointsFile = "waypoints.txt";
const char* const TDatos_LumorGPS::kTracksFile = "tracks.txt";
const char* const TDatos_LumorGPS::kRoutesFile = "routes.txt";

namespace {

// A list of 20,000 tracks of points is tens of megabytes; far more is not ours.
const long long kMaximumFileSize = 64 << 20;

// The Tracks folder shows, after the user's own, the tracks opened from files
// and then the track being recorded; it holds neither.
class TCarpetaTracks : public TCarpetaGPS {
public:
    // Holds references to the owner's abiertos_ and grabado_, so it always shows their current
    // state; those must outlive this folder.
    TCarpetaTracks(const std::vector<TTrack*>& opened, TTrack* const& recorded)
        : TCarpetaGPS("Tracks", TipoRaizTracks), opened_(opened), recorded_(recorded)
    {
        claveNombre = "data.tracks";
    }
    void HijosDirectos(std::vector<TElementoGPS*>& out, bool withPoints) const override
    {
        // Own children come first, then opened tracks, then the recording; NumHijos counts the
        // same three groups so indices agree.
        TCarpetaGPS::HijosDirectos(out, withPoints);
        out.insert(out.end(), opened_.begin(), opened_.end());
        if (Recorded())
            out.push_back(recorded_);
    }
    int NumHijos() const override { return TCarpetaGPS::NumHijos() + (int)opened_.size() + (Recorded() ? 1 : 0); }

private:
    // A recording that has no points yet is not shown.
    bool Recorded() const { return recorded_ && !recorded_->Puntos().empty(); }
    const std::vector<TTrack*>& opened_;
    TTrack* const& recorded_;
};

// Points along a leg of the demo drive, from s0 to s1, over a time.
void Along(TTrackRutaBase& t, int leg, double s0, double s1, long long start, long long seconds)
{
    // Steps 50 along the leg and clamps the last step to s1, so the end is always included; e.g.
    // s0 0, s1 120 gives 0, 50, 100 and 120. Distance is measured from s0, and time is spread
    // evenly over seconds, or is 0 when seconds is 0.
    const TDemoRoute& route = TDemoRoute::Get();
    std::vector<TPuntoTrack> points;
    for (double s = s0;; s += 50) {
        const double at = std::min(s, s1);
        const long long time = seconds ? start + (long long)std::llround((at - s0) / (s1 - s0) * (double)seconds) : 0;
        points.push_back({route.PositionAt(leg, at), at - s0, route.AltitudeAt(leg, at), time});
        if (at >= s1)
            break;
    }
    t.AsignaPuntos(std::move(points));
}

// The first folder of a list kind: which file the element is kept in.
const char* ListFile(const TElementoGPS* e)
{
    // Folders, maps, photos and any other kind give null, meaning no list file holds them.
    if (dynamic_cast<const TBaliza*>(e))
        return TDatos_LumorGPS::kWaypointsFile;
    if (dynamic_cast<const TRuta*>(e))
        return TDatos_LumorGPS::kRoutesFile;
    if (dynamic_cast<const TTrack*>(e))
        return TDatos_LumorGPS::kTracksFile;
    return nullptr;
}

} // namespace

TDatos_LumorGPS::TDatos_LumorGPS(TLumorGPSEngineInterface& engine) : engine_(engine) {}

TDatos_LumorGPS::~TDatos_LumorGPS()
{
    // Elements held elsewhere outlive this: they must not call back.
    for (const TElementoGPS* e : known_)
        const_cast<TElementoGPS*>(e)->datos_ = nullptr;
    known_.clear();
    // Managers were registered too, so they are released only after every datos_ in known_ has
    // been cleared.
    managers_.clear();
    for (auto& e : graveyard_)
        e->datos_ = nullptr;
    graveyard_.clear();
    fotos_.reset();
    cargados_.reset();
    misDatos_.reset();
    mapas_.reset();
}

// ---- building ----

TCarpetaGPS* TDatos_LumorGPS::NuevaCarpeta(TCarpetaGPS* parent, const char* name, int type, bool owning)
{
    // Goes through Adopta, so the new folder is registered unless its parent is a view.
    auto* f = new TCarpetaGPS(name, type, owning);
    Adopta(parent, f);
    return f;
}

void TDatos_LumorGPS::Adopta(TCarpetaGPS* folder, TElementoGPS* element)
{
    // Always added to the folder, but registered only when the folder is not a view; a view's
    // children stay registered under their real parent.
    folder->Anyade(element);
    if (!folder->EsVista())
        Registra(element);
}

void TDatos_LumorGPS::Registra(TElementoGPS* e)
{
    // Recurses only into children whose padre is e, so elements shown through a view are not
    // registered again under it.
    e->datos_ = this;
    known_.insert(e);
    std::vector<TElementoGPS*> children;
    e->HijosDirectos(children, false);
    for (TElementoGPS* c : children)
        if (c->padre == e)
            Registra(c);
}

void TDatos_LumorGPS::Desregistra(TElementoGPS* e)
{
    std::vector<TElementoGPS*> children;
    e->HijosDirectos(children, false);
    // The points of a track or route that were asked for go with it.
    if (auto* t = dynamic_cast<TTrackRutaBase*>(e)) {
        // For a track or route, the point elements already made on request replace the child list,
        // so those are unregistered too.
        children.clear();
        for (int i = 0; i < t->PuntosCreados(); ++i)
            children.push_back(t->PuntoCreado(i));
    }
    for (TElementoGPS* c : children)
        if (c->padre == e)
            Desregistra(c);
    known_.erase(e);
    e->datos_ = nullptr;
    // enterrado_ makes Conoce refuse the element later, and clearing the checked flag keeps it
    // from being counted as shown.
    e->enterrado_ = true;
    e->flag &= (unsigned char)~TElementoGPS::kFlagChecked;
}

void TDatos_LumorGPS::Conoce(TElementoGPS* e)
{
    // Registers only this element, not its children, and refuses one that has been buried.
    if (e && !e->enterrado_) {
        e->datos_ = this;
        known_.insert(e);
    }
}

// Takes the element out of known_ without touching its datos_.
void TDatos_LumorGPS::Olvida(const TElementoGPS* e) { known_.erase(e); }

bool TDatos_LumorGPS::Existe(const TElementoGPS* e) const { return e && known_.count(e) != 0; }

std::vector<std::string> TDatos_LumorGPS::Carga(const std::string& folder)
{
    // folder_ may be empty; then every list counts as missing and gets demo data, and LeeFotos
    // skips the disk.
    folder_ = folder;
    misDatos_.reset(ConClaveNombre(new TCarpetaGPS("My data"), "data.mydata"));
    Registra(misDatos_.get());
    balizas_ = ConClaveNombre(NuevaCarpeta(misDatos_.get(), "Waypoints", TipoCarpeta), "data.waypoints");
    // The Tracks folder is a TCarpetaTracks, so opened and recorded tracks show after the saved
    // ones.
    tracks_ = new TCarpetaTracks(abiertos_, grabado_);
    Adopta(misDatos_.get(), tracks_);
    rutas_ = ConClaveNombre(NuevaCarpeta(misDatos_.get(), "Routes", TipoCarpeta), "data.routes");

    mapas_.reset(ConClaveNombre(new TCarpetaGPS("Maps", TipoRaizMapas), "data.maps"));
    Registra(mapas_.get());
    // The second argument is true for every name but the last.
    for (const char* name : {"demo.map", "demo.poi", "Noms de lieux NMX.vmap"})
        Adopta(mapas_.get(), new TMapa(name, std::string(name) != "Noms de lieux NMX.vmap"));
    // A non-owning folder under My data that shows the first two maps of mapas_; Anyade is used
    // directly, so those maps stay registered under mapas_.
    TCarpetaGPS* maps = ConClaveNombre(NuevaCarpeta(misDatos_.get(), "Maps", TipoRaizMapas, false), "data.maps");
    maps->Anyade(mapas_->Hijo(0));
    maps->Anyade(mapas_->Hijo(1));

    auto* hidden = new TElementoGPS("Index");
    // Hidden, so Siguiente and SiguientesInfo pass over it.
    hidden->oculto = true;
    Adopta(misDatos_.get(), hidden);
    TCarpetaGPS* archive = ConClaveNombre(NuevaCarpeta(misDatos_.get(), "Archive", TipoCarpeta), "data.archive");
    TCarpetaGPS* year = NuevaCarpeta(archive, "2019", TipoCarpeta);
    auto* walk = new TTrack("Walk");
    Along(*walk, 1, 2000, 3000, 1557900000, 900);
    Adopta(year, walk);

    cargados_.reset(ConClaveNombre(new TCarpetaGPS("Loaded data", TipoCarpeta, false), "data.loaded"));
    // Loaded data is non-owning and uses Conoce, not Registra: the folders it shows are registered
    // under My data.
    Conoce(cargados_.get());
    cargados_->Anyade(balizas_);
    cargados_->Anyade(tracks_);

    fotos_.reset(ConClaveNombre(new TCarpetaGPS("Photos", TipoRaizFotos), "data.photos"));
    Registra(fotos_.get());

    std::vector<std::string> problems;
    // CargaLista sets each flag first thing, so all three are defined after the loop.
    bool missing[3];
    const char* files[3] = {kWaypointsFile, kTracksFile, kRoutesFile};
    TCarpetaGPS* folders[3] = {balizas_, tracks_, rutas_};
    for (int i = 0; i < 3; ++i) {
        // Each list that did not read whole adds one text to problems; a clean or missing list
        // adds none.
        const std::string problem = CargaLista(files[i], folders[i], missing[i]);
        if (!problem.empty())
            problems.push_back(problem);
    }
    // A list never saved starts from the demo's.
    if (missing[0]) {
        for (const TDemoMap::Place& p : TDemoMap::Get().Waypoints()) {
            auto* w = new TBaliza(p.name, p.at, std::string(p.name) != "Bridge");
            w->altitud = std::string(p.name) == "Summit" ? 240 : 12;
            if (std::string(p.name) == "Old mill") {
                w->foto = "old_mill.jpg";
                w->comentario = "Water mill, 1820";
            }
            Adopta(balizas_, w);
        }
    }
    if (missing[1]) {
        auto* morning = new TTrack("Morning walk");
        Along(*morning, 0, 0, 3200, 1714811400, 2700);
        morning->flag |= TElementoGPS::kFlagChecked;
        morning->id = 1;
        Adopta(tracks_, morning);
        auto* harbour = new TTrack("Harbour loop");
        Along(*harbour, 1, 0, 5000, 1714818600, 4200);
        harbour->color = 1;
        harbour->id = 2;
        Adopta(tracks_, harbour);
    }
    if (missing[2]) {
        auto* trip = new TRuta("Trip to Springvale");
        const TDemoMap::City* springvale = TDemoMap::Get().FindCity("Springvale");
        // Falls back to a fixed end point when the city is not found.
        const TDemoRoute::Point end = springvale ? springvale->centre : TDemoRoute::Point{4800, 700};
        const TDemoRoute::Point points[3] = {{0, 0}, {2400, 300}, end};
        std::vector<TPuntoTrack> ps;
        double along = 0;
        for (int i = 0; i < 3; ++i) {
            if (i)
                along += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
            // Altitudes are 10, 15 and 20, and every time is 0.
            ps.push_back({points[i], along, 10.0 + 5 * i, 0});
        }
        trip->AsignaPuntos(std::move(ps));
        Adopta(rutas_, trip);
    }
    // What was read or built is as saved.
    std::function<void(TElementoGPS*)> saved = [&](TElementoGPS* e) {
        // Marks each element saved, demo contents included, so none counts as modified until
        // changed.
        e->Guardado();
        std::vector<TElementoGPS*> children;
        e->HijosDirectos(children, false);
        for (TElementoGPS* c : children)
            saved(c);
    };
    saved(misDatos_.get());
    // Rebuilt here and again whenever balizas_ changes (NuevaBaliza, Elimina).
    ActualizaBalizas();
    LeeFotos();
    return problems;
}

std::string TDatos_LumorGPS::CargaLista(const char* name, TCarpetaGPS* folder, bool& missing)
{
    // Stays true until the file is found; an empty folder_ counts as missing so the demo contents
    // fill in.
    missing = true;
    if (folder_.empty())
        return "";
    const std::string path = folder_ + "/data/" + name;
    std::string bytes, problem;
    // For a result other than Ok or Missing, problem comes from ReadFileWhole and elements stays
    // empty.
    const ReadWholeResult r = ReadFileWhole(path, kMaximumFileSize, "a data list", bytes, problem);
    if (r == ReadWholeResult::Missing)
        return "";
    missing = false;
    std::vector<std::unique_ptr<TElementoGPS>> elements;
    if (r == ReadWholeResult::Ok)
        problem = ReadDataList(bytes, elements);
    // A list holds its own kind only: waypoints in the waypoints' list...
    int foreign = 0;
    for (auto& e : elements) {
        // Elements of the wrong kind are counted and left in elements, which frees them on return.
        if (ListFile(e.get()) != std::string(name)) {
            ++foreign;
            continue;
        }
        Adopta(folder, e.release());
    }
    if (foreign)
        problem += std::string(problem.empty() ? "" : ", ") + Lines(foreign, "element") + " of another list";
    if (problem.empty())
        return "";
    const int kept = folder->NumHijos();
    std::string text = path + " did not read whole (" + problem + "): ";
    // kept is the folder's child count after adoption.
    text += kept == 0   ? "nothing in it could be read"
            : kept == 1 ? "the one element read is kept"
                        : "the " + std::to_string(kept) + " elements read are kept";
    return text + KeepDamaged(path, name, bytes, r == ReadWholeResult::Ok);
}

void TDatos_LumorGPS::ActualizaBalizas()
{
    std::vector<TElementoGPS*> children;
    balizas_->HijosDirectos(children, false);
    // engine_.waypoints holds raw pointers to the folder's direct waypoints, so it must be rebuilt
    // after any change there.
    engine_.waypoints.clear();
    for (TElementoGPS* c : children)
        if (auto* w = dynamic_cast<TBaliza*>(c))
            engine_.waypoints.push_back(w);
}

void TDatos_LumorGPS::LeeFotos()
{
    if (!fotos_)
        return;
    // Photos gone from the folder go to the graveyard: a page may still show them.
    while (fotos_->NumHijos() > 0)
        Elimina(fotos_->Hijo(0));
    if (folder_.empty())
        return;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload, a missing photos folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/photos", ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file(ec) && (Dstrcmpi(ext.c_str(), ".jpg") == 0 || Dstrcmpi(ext.c_str(), ".jpeg") == 0 ||
                                          Dstrcmpi(ext.c_str(), ".png") == 0 || Dstrcmpi(ext.c_str(), ".bmp") == 0))
            names.push_back(entry.path().filename().string());
    }
    // Sorting without regard to case gives the same order whatever order the directory listing
    // returns.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Dstrcmpi(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& n : names)
        Adopta(fotos_.get(), new TFoto(n.c_str(), (folder_ + "/photos/" + n).c_str()));
}

// ---- roots ----

TElementoGPS* TDatos_LumorGPS::RaizMisDatos() const { return misDatos_.get(); }
// Each root is owned by its unique_ptr and is null before Carga.
TElementoGPS* TDatos_LumorGPS::RaizCargados() const { return cargados_.get(); }
TElementoGPS* TDatos_LumorGPS::RaizMapas() const { return mapas_.get(); }
TElementoGPS* TDatos_LumorGPS::RaizFotos() const { return fotos_.get(); }

TElementoGPS* TDatos_LumorGPS::Raiz(int command) const
{
    // Maps command ids to roots: two ids share Loaded data, 802 gives the Tracks folder, and any
    // other id gives null.
    switch (command) {
    case 126:
        return RaizMisDatos();
    case 247:
    case 405:
        return RaizCargados();
    case 702:
        return RaizMapas();
    case 802:
        return tracks_;
    case 2302:
        return RaizFotos();
    default:
        return nullptr;
    }
}

// ---- deleting ----

bool TDatos_LumorGPS::Elimina(TElementoGPS* e)
{
    // The lists' folders and the views of other folders stay: the data needs them.
    auto* folder = dynamic_cast<TCarpetaGPS*>(e);
    // Refuses elements not in known_, the three list folders and view folders.
    if (!Existe(e) || e == balizas_ || e == tracks_ || e == rutas_ || (folder && folder->EsVista()))
        return false;
    auto* parent = dynamic_cast<TCarpetaGPS*>(e->padre);
    // The parent must be an owning folder that really held e.
    if (!parent || parent->EsVista() || !parent->Quita(e))
        return false;
    // Views that showed it show it no more.
    for (TCarpetaGPS* view : {cargados_.get()})
        view->Quita(e);
    // Only the view folders directly under My data are cleared here.
    if (misDatos_)
        for (int i = 0; i < misDatos_->NumHijos(); ++i)
            if (auto* f = dynamic_cast<TCarpetaGPS*>(misDatos_->Hijo(i)); f && f->EsVista())
                f->Quita(e);
    Desregistra(e);
    e->padre = parent;  // for the path of a page that still shows it
    // graveyard_ now owns e and keeps it alive until this object goes.
    graveyard_.emplace_back(e);
    if (engine_.visor && engine_.visor->current == e)
        engine_.visor->current = nullptr;
    if (parent == balizas_)
        ActualizaBalizas();
    // The list it was in no longer holds it.
    if (const char* file = ListFile(e)) {
        std::string error;
        // The file is rewritten at once, but only when the parent is the list folder itself; a
        // failure is logged and the deletion still stands.
        if (parent == CarpetaDeLista(file) && !GuardaLista(file, parent, error))
            engine_.Log(error.c_str(), true);
    }
    return true;
}

// ---- new elements ----

TElementoGPS* TDatos_LumorGPS::CreaElementoGPS(int type, TElementoGPS* parent)
{
    // The new element gets padre but is neither added nor registered, so the caller must place it;
    // any other type gives null.
    TElementoGPS* e = nullptr;
    if (type == TipoBaliza)
        e = new TBaliza(LibText("data.newwaypoint", "Waypoint").c_str(), {0, 0});
    else if (type == TipoTrack)
        e = new TTrack(LibText("data.newtrack", "Track").c_str());
    else if (type == TipoRuta)
        e = new TRuta(LibText("data.newroute", "Route").c_str());
    else if (type == TipoCarpeta)
        e = new TCarpetaGPS(LibText("data.newfolder", "Folder").c_str());
    if (e)
        e->padre = parent;
    return e;
}

// Marked modified so GetElemParaGuardar will offer it for saving.
TBaliza* TDatos_LumorGPS::NuevaBaliza(const char* name, const TDemoRoute::Point& at)
{
    auto* w = new TBaliza(name, at);
    Adopta(balizas_, w);
    w->Modificado();
    ActualizaBalizas();
    return w;
}

void TDatos_LumorGPS::TrackGrabado(TTrack* track)
{
    // The recording is not a child of tracks_: it gets tracks_ as padre and enters known_ through
    // Conoce, and TCarpetaTracks shows it once it has points. Null stops showing it.
    grabado_ = track;
    if (track) {
        track->padre = tracks_;
        Conoce(track);
    }
}

void TDatos_LumorGPS::TrackAbierto(TTrack* track)
{
    // Null and tracks already open are ignored.
    if (!track || std::find(abiertos_.begin(), abiertos_.end(), track) != abiertos_.end())
        return;
    abiertos_.push_back(track);
    track->padre = tracks_;
    Conoce(track);
}

std::vector<const TTrack*> TDatos_LumorGPS::TracksMostrados() const
{
    std::vector<const TTrack*> out;
    std::unordered_set<const TTrack*> seen;
    // Into folders only: a route's points are elements made when asked for.
    std::function<void(const TElementoGPS*, int)> walk = [&](const TElementoGPS* folder, int depth) {
        std::vector<TElementoGPS*> children;
        folder->HijosDirectos(children, false);
        for (const TElementoGPS* child : children) {
            const TTrack* track = dynamic_cast<const TTrack*>(child);
            // A track a view folder shares is still drawn once.
            if (track && track->EstaChequeado() && track != grabado_ && seen.insert(track).second)
                out.push_back(track);
            else if (!track && child->EsContenedor() && depth < 32)
                walk(child, depth + 1);
        }
    };
    walk(misDatos_.get(), 0);
    return out;
}

// ---- neighbours ----

namespace {

// The element's place among its parent's children, and them.
int Place(const TElementoGPS* current, std::vector<TElementoGPS*>& siblings)
{
    // Gives -1 when there is no parent or when current is not among the parent's children listed
    // with points.
    if (!current || !current->padre)
        return -1;
    current->padre->HijosDirectos(siblings, true);
    auto it = std::find(siblings.begin(), siblings.end(), current);
    return it == siblings.end() ? -1 : (int)(it - siblings.begin());
}

} // namespace

// Only the sign of direction counts; the walk moves one place at a time.
TElementoGPS* TDatos_LumorGPS::Siguiente(TElementoGPS* current, int direction) const
{
    if (!Existe(current) || direction == 0)
        return nullptr;
    std::vector<TElementoGPS*> siblings;
    const int at = Place(current, siblings);
    if (at < 0)
        return nullptr;
    // Hidden neighbours are passed over; the folder's ends are the ends.
    for (long long i = at + (direction > 0 ? 1 : -1); i >= 0 && i < (long long)siblings.size();
         i += direction > 0 ? 1 : -1)
        if (!siblings[(size_t)i]->EstaOculto())
            return siblings[(size_t)i];
    return nullptr;
}

bool TDatos_LumorGPS::SiguientesInfo(TElementoGPS* current, DString& text, bool& previous, bool& next) const
{
    text = "";
    previous = next = false;
    if (!Existe(current))
        return false;
    std::vector<TElementoGPS*> siblings;
    const int at = Place(current, siblings);
    if (at < 0)
        return false;
    // position is 1-based among the shown siblings: with [A, hidden, B] and current B, text is
    // "2/2". Fewer than two shown gives false and an empty text.
    int shown = 0, position = 0;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (!siblings[i]->EstaOculto()) {
            ++shown;
            if ((int)i == at)
                position = shown;
        }
    if (shown < 2)
        return false;
    previous = Siguiente(current, -1) != nullptr;
    next = Siguiente(current, +1) != nullptr;
    text = (std::to_string(position) + "/" + std::to_string(shown)).c_str();
    return true;
}

// ---- saving ----

void TDatos_LumorGPS::GetElemParaGuardar(VectorP<TElementoGPS>& out) const
{
    // Looks only at the direct children of the three list folders and takes those that are
    // saveable and modified.
    for (TCarpetaGPS* f : {balizas_, tracks_, rutas_}) {
        if (!f)
            continue;
        std::vector<TElementoGPS*> children;
        f->HijosDirectos(children, false);
        for (TElementoGPS* c : children)
            if (c->EsGuardable() && c->EstaModificado())
                out.Add(c);
    }
}

bool TDatos_LumorGPS::GuardaLista(const char* name, TCarpetaGPS* folder, std::string& error)
{
    // The whole folder is written, not just the changed elements.
    std::vector<TElementoGPS*> children;
    folder->HijosDirectos(children, false);
    // Tracks opened from files stay in their files.
    children.erase(std::remove_if(children.begin(), children.end(), [](TElementoGPS* c) { return !c->EsGuardable(); }),
                   children.end());
    if (folder_.empty()) {
        // With no folder_, nothing is written but the elements still count as saved.
        for (TElementoGPS* c : children)
            c->Guardado();
        return true;
    }
    const std::string dir = folder_ + "/data";
    // Folder creation results are not checked; SaveFileWhole reports any failure.
    TFitxUtils::Crea_Carpeta(folder_.c_str());
    TFitxUtils::Crea_Carpeta(dir.c_str());
    const std::vector<const TElementoGPS*> list(children.begin(), children.end());
    // On failure no element is marked saved, so all stay modified.
    if (!SaveFileWhole(dir + "/" + name, WriteDataList(list), error))
        return false;
    for (TElementoGPS* c : children)
        c->Guardado();
    return true;
}

TCarpetaGPS* TDatos_LumorGPS::CarpetaDeLista(const char* name) const
{
    const std::string n = name ? name : "";
    return n == kWaypointsFile ? balizas_ : n == kTracksFile ? tracks_ : n == kRoutesFile ? rutas_ : nullptr;
}

bool TDatos_LumorGPS::GuardaLista(const char* name, std::string& error)
{
    TCarpetaGPS* folder = CarpetaDeLista(name);
    if (!folder) {
        // Any name other than the three list files is refused with this text.
        error = std::string(name ? name : "") + ": not a data list";
        return false;
    }
    return GuardaLista(name, folder, error);
}

bool TDatos_LumorGPS::Guarda_Elementos(VectorP<TElementoGPS>& elements, bool, std::string& error)
{
    error.clear();
    bool ok = true;
    const char* files[3] = {kWaypointsFile, kTracksFile, kRoutesFile};
    TCarpetaGPS* folders[3] = {balizas_, tracks_, rutas_};
    for (int i = 0; i < 3; ++i) {
        bool wanted = false;
        // A list is rewritten when any given element that is still known sits directly in its
        // folder; the ask flag is not used here and errors are joined with newlines.
        for (int n = 0; n < elements.Count() && !wanted; ++n)
            wanted = Existe(elements[n]) && elements[n]->padre == folders[i];
        std::string e;
        if (wanted && !GuardaLista(files[i], folders[i], e)) {
            ok = false;
            error += (error.empty() ? "" : "\n") + e;
        }
    }
    return ok;
}

bool TDatos_LumorGPS::Guarda_Elementos(VectorP<TElementoGPS>& elements, bool ask)
{
    std::string error;
    if (Guarda_Elementos(elements, ask, error))
        return true;
    // The user hears why: what is not saved stays marked for the next try.
    const DString text = LibTextWith("error.notsaved", "%s; the changes are kept until the program ends", error);
    engine_.Log(text.c_str(), true);
    // Called only after a failed save, so the user sees the same text that was logged.
    engine_.InvokeMessageBox(text, engine_.Get_Idioma_GPS(1), 0x1000, 0, nullptr);
    return false;
}

// ---- settings groups ----

TConfigManager* TDatos_LumorGPS::GetConfigManager(DString& error, int id, const char* text)
{
    const std::string t = text ? text : "";
    const char* role = nullptr;
    // noSettingsGroups turns off every group; otherwise the id, and for some ids the text, picks a
    // role.
    if (engine_.noSettingsGroups)
        role = nullptr;
    else if ((id == 187 || id == 562 || id == 596) && (t == "brightness" || t == "audio" || t == "autonomy"))
        role = text;
    else if (id == 501)
        role = "General";
    else if (id == 561 && t == "catfilters")
        role = "catfilters";
    else if (id == 1013)
        role = "GPS";
    if (!role) {
        error = LibText("error.nosettings", "No settings for this command");
        return nullptr;
    }
    // Managers are cached per role, so each role's manager is made once, registered and owned by
    // managers_.
    for (auto& m : managers_)
        if (m.first == role)
            return m.second.get();
    TConfigManager* m = TConfigManager::Crea(role, engine_);
    if (!m) {
        error = LibText("error.nosettings", "No settings for this command");
        return nullptr;
    }
    Registra(m);
    managers_.emplace_back(role, std::unique_ptr<TConfigManager>(m));
    return m;
}

// ---- told by the elements ----

void TDatos_LumorGPS::NotaModificado(TElementoGPS*) {}

// Changes to checks are passed straight to the engine; NotaModificado does nothing.
void TDatos_LumorGPS::ChequeosCambiados(TElementoGPS*) { engine_.InvokeActuChecks(); }
