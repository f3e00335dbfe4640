// The library's data: the roots the data pages open, children queries, check
// marks, the graveyard, the fields the properties page edits, the settings
// groups, the neighbours the properties page walks to, and the user's lists
// saved whole and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TConfigManager.h"
#include "enginelib/nav/TCoordTexto.h"
#include "enginelib/nav/TDataListFile.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementosArchivo.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "nav_fixture.h"
#include "support/LimitedChild.h"

namespace {

namespace fs = std::filesystem;

using testpaths::ReadAll;
using testpaths::Write;

// What the data tree asks: hidden ones too, empty folders too.
const TOpcionesHijos kTree(false, false, false, true, false, false, true, false);

// Returns "(none)" for a null element, so a missing neighbour or child can be compared as plain
// text in the tables below.
std::string Name(const TElementoGPS* e) { return e ? e->GetNombre().c_str() : "(none)"; }

// Joins the names with bare commas and no spaces. An empty vector gives "", which is how the tests
// spell "nothing listed".
std::string Names(const VectorP<TElementoGPS>& v)
{
    std::string out;
    // The comma goes in only before the second and later names, so three elements give "a,b,c"
    // with no trailing comma.
    for (int i = 0; i < v.Count(); ++i)
        out += (i ? "," : "") + Name(v[i]);
    return out;
}

// Lists one level only, with the data tree's options unless the caller passes others. Deeper
// levels appear only when the options ask for every level.
std::string Children(const TElementoGPS* e, const TOpcionesHijos& o = kTree)
{
    VectorP<TElementoGPS> v(10, 10, false);
    e->Hijos(v, o);
    return Names(v);
}

// The tree under e as the data tree would list it: name, [type] for types the
// pages test, "*" checked, "~" hidden, "/" a folder; children in braces.
std::string Shape(const TElementoGPS* e)
{
    // The marks are added in a fixed order: name, [type], *, ~, /. A checked track therefore reads
    // "Morning walk*", and a track root reads "Tracks[26]/".
    std::string out = Name(e);
    const int t = e->Tipo();
    // Only these four types get a number, so every other element is shown by its name and marks
    // alone. In the tables a waypoint shows as "Bridge[2]".
    if (t == TipoRaizTracks || t == TipoRaizMapas || t == TipoRaizFotos || t == TipoBaliza)
        out += "[" + std::to_string(t) + "]";
    if (e->EstaChequeado())
        out += "*";
    if (e->EstaOculto())
        out += "~";
    if (e->EsContenedor())
        out += "/";
    // Recurses with kTree, so hidden elements and empty folders still appear. Braces are written
    // only when there are children, so an empty folder ends at its "/".
    VectorP<TElementoGPS> v(10, 10, false);
    e->Hijos(v, kTree);
    if (v.Count()) {
        out += "{";
        for (int i = 0; i < v.Count(); ++i)
            out += (i ? " " : "") + Shape(v[i]);
        out += "}";
    }
    return out;
}

using navtest::Child;

// A started facade over a data folder (none: in memory).
struct Library {
    // An empty folder means the data is kept in memory. The callbacks are registered before Start,
    // so any notice given while starting already reaches this object. Each callback gets `this` as
    // its user pointer and casts it back, so a Library must stay where it was built.
    explicit Library(const std::string& folder = "")
    {
        navtest::InMemory(f, folder);
        // Counts each check-change notice; tests reset this counter before the step they measure.
        f.SetCallbackActuChecks([](void* u) { ++static_cast<Library*>(u)->checksTold; }, this);
        // Keeps the theme text the engine reports, so the UI theme row can confirm that the
        // callback fired.
        f.SetCallBackChangeUITheme(
            [](void* u, const DString& t) { static_cast<Library*>(u)->theme = t.c_str(); }, this);
        // Records only the text of each message box and answers 0 to every box. The failed-save
        // test reads these texts back.
        f.SetCallbackMessageBox(
            [](void* u, const DString& text, const DString&, int flags, int, TCallbackLumor*) {
                static_cast<Library*>(u)->boxes.push_back(text.c_str());
                return 0;
            },
            this);
        // A failed start is recorded, but construction goes on, so d is whatever GetDatos answers
        // afterwards.
        EXPECT_TRUE(navtest::Start(f));
        d = f.GetDatos();
    }
    // Walks a slash-separated path down from RaizMisDatos, taking one Child per segment, and stops
    // at null at the first missing name. For "Tracks/Morning walk" it takes "Tracks" (start 0,
    // slash 6), then "Morning walk" (start 7, slash 19). Start then becomes 20, which passes the
    // size and ends the loop.
    TElementoGPS* At(const char* path) const
    {
        TElementoGPS* e = d->RaizMisDatos();
        std::string p = path;
        for (size_t start = 0; e && start <= p.size();) {
            // When no slash is left, find returns npos; min turns that into the string's end, so
            // the last segment is still taken.
            const size_t slash = std::min(p.find('/', start), p.size());
            e = Child(e, p.substr(start, slash - start).c_str());
            start = slash + 1;
        }
        return e;
    }
    // The facade is held by value. d is only borrowed from it and lives as long as f does.
    TLumorGPSEngineInterface f;
    TDatos_LumorGPS* d = nullptr;
    int checksTold = 0;
    std::string theme;
    std::vector<std::string> boxes;
};

// ---- roots ----

TEST(DataRoots, EachRootHasItsShape)
{
    // Three files are put in the photos folder, but only a.jpg and b.PNG are expected under the
    // photos root. notes.txt is left out, an upper-case extension still counts, and the names come
    // sorted.
    testpaths::TempDir dir;
    fs::create_directories(dir / "photos");
    for (const char* name : {"b.PNG", "a.jpg", "notes.txt"})
        Write(dir / ("photos/" + std::string(name)), "x");
    Library lib(dir.path());
    // Each command is paired with the Shape text its root must produce.
    const struct {
        int command;
        const char* shape;
    } table[] = {
        {126, "My data/{Waypoints/{Bridge[2] Old mill[2] Summit[2]} Tracks[26]/{Morning walk* Harbour loop} "
              "Routes/{Trip to Springvale{Point 1 Point 2 Point 3}} Maps[67]/{demo.map* demo.poi*} Index~ "
              "Archive/{2019/{Walk}}}"},
        {405, "Loaded data/{Waypoints/{Bridge[2] Old mill[2] Summit[2]} Tracks[26]/{Morning walk* Harbour loop}}"},
        {247, "Loaded data/{Waypoints/{Bridge[2] Old mill[2] Summit[2]} Tracks[26]/{Morning walk* Harbour loop}}"},
        {702, "Maps[67]/{demo.map* demo.poi* Noms de lieux NMX.vmap}"},
        {802, "Tracks[26]/{Morning walk* Harbour loop}"},
        {2302, "Photos[72]/{a.jpg b.PNG}"},
    };
    // Every root must also be an element the viewer knows about, not only a value that reads
    // correctly.
    for (const auto& row : table) {
        SCOPED_TRACE(row.command);
        TElementoGPS* root = lib.f.GetRaizDatos(row.command);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(row.shape, Shape(root));
        EXPECT_TRUE(lib.f.visor->ExisteElemento(root));
    }
    // Command 126 returns the same root the viewer gives when asked without a command.
    EXPECT_EQ(lib.f.GetRaizDatos(126), lib.f.visor->GetRaizDatos());
    // A command with no root returns null rather than a default root.
    EXPECT_EQ(nullptr, lib.f.GetRaizDatos(999));
    // The track being recorded joins the tracks once it has points.
    lib.f.visor->EjecutaComanda(nullptr, 0, nullptr, 290);
    lib.f.visor->OnTiempoReal(0, 0);
    enginelib::Debug::Advance(60000);
    lib.f.visor->OnTiempoReal(0, 0);
    ASSERT_NE(nullptr, lib.f.recordedTrack);
    EXPECT_EQ("Tracks[26]/{Morning walk* Harbour loop Recorded track}", Shape(lib.f.GetRaizDatos(802)));
    EXPECT_TRUE(lib.f.visor->ExisteElemento(lib.f.recordedTrack));
}

TEST(DataRoots, PicturesTakenAwayLeaveThePhotosRootOnTheNextRead)
{
    testpaths::TempDir dir;
    fs::create_directories(dir / "photos");
    Write(dir / "photos/a.jpg", "x");
    Library lib(dir.path());
    // The pointer to a.jpg is taken before the folder changes, so it can be checked after the
    // photo root has been read again.
    TElementoGPS* photos = lib.f.GetRaizDatos(2302);
    TElementoGPS* a = Child(photos, "a.jpg");
    ASSERT_NE(nullptr, a);
    // Its icon is the picture itself.
    TDibIG* bitmap = nullptr;
    int index = 0;
    DString file;
    // For a photo, Icono leaves the bitmap null, sets a negative index and returns the picture's
    // own path as the file.
    a->Icono(bitmap, index, file);
    EXPECT_EQ(nullptr, bitmap);
    EXPECT_LT(index, 0);
    EXPECT_EQ(dir / "photos/a.jpg", file.c_str());
    fs::remove(dir / "photos/a.jpg");
    Write(dir / "photos/c.bmp", "x");
    // The root lists c.bmp only after OpenPhotoFolder; the earlier Children result is not reused.
    lib.f.visor->OpenPhotoFolder();
    EXPECT_EQ("c.bmp", Children(photos));
    // A page that still shows the old row holds a pointer that still reads.
    EXPECT_FALSE(lib.f.visor->ExisteElemento(a));
    // The old element is no longer known to the viewer, yet its name still reads.
    EXPECT_EQ("a.jpg", Name(a));
}

TEST(DataRoots, IconsComeAsBitmapCellOrFile)
{
    Library lib;
    // Each kind its own cell of the element strip; the files of "Maps" by what they hold.
    const struct {
        const char* path;
        bool bitmap;
        int index;
        const char* description;  // null: not checked here
    } table[] = {
        {"Waypoints", false, celdas::CarpetaAbierta, nullptr},
        {"Waypoints/Bridge", false, celdas::Baliza, nullptr},
        {"Tracks/Morning walk", false, celdas::Track, "3.2 km, 45 min"},
        {"Routes/Trip to Springvale", false, celdas::Ruta, nullptr},
        {"Maps/demo.map", true, 0, "Map file"},
        {"Maps/demo.poi", false, celdas::ArchivoPOI, "Points of interest"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.path);
        TElementoGPS* e = lib.At(row.path);
        ASSERT_NE(nullptr, e);
        // The index and file start at -5 and "x" so the test can see Icono overwrite both. For
        // every row here the file comes back empty.
        TDibIG* bitmap = nullptr;
        int index = -5;
        DString file("x");
        e->Icono(bitmap, index, file);
        EXPECT_EQ(row.bitmap, bitmap != nullptr);
        EXPECT_EQ(row.index, index);
        EXPECT_STREQ("", file.c_str());
        if (row.description) {
            DString text;
            e->Descripcion(text);
            EXPECT_STREQ(row.description, text.c_str());
        }
    }
    // The kind goes by the extension, case ignored.
    const struct {
        const char* name;
        TMapa::Clase kind;
    } kinds[] = {{"demo.map", TMapa::ClaseMapa}, {"a.POI", TMapa::ClasePOI}, {"Noms de lieux NMX.vmap", TMapa::ClaseNombres},
                 {"poi", TMapa::ClaseMapa},     {"x.vmap.map", TMapa::ClaseMapa}, {"", TMapa::ClaseMapa}};
    for (const auto& k : kinds)
        EXPECT_EQ(k.kind, TMapa::ClaseDe(k.name)) << k.name;
    // A map built directly by name, not found through the roots, still gets the place-names cell
    // and description.
    TMapa names("Noms de lieux NMX.vmap", false);
    TDibIG* bitmap = nullptr;
    int index = -5;
    DString file;
    names.Icono(bitmap, index, file);
    EXPECT_EQ(nullptr, bitmap);
    EXPECT_EQ(celdas::NombresLugares, index);
    DString text;
    names.Descripcion(text);
    EXPECT_STREQ("Place names", text.c_str());
}

// A route's list (command 870) shows its points with name, distance and altitude.
TEST(DataRoots, ARoutesListShowsItsPointsFields)
{
    Library lib;
    TElementoGPS* route = lib.At("Routes/Trip to Springvale");
    VectorP<TElementoGPS> points(10, 10, false);
    // A route lists its points as children with the default options, and the test expects three of
    // them.
    route->Hijos(points);
    ASSERT_EQ(3, points.Count());
    TCampos fields;
    // The list fields are read in the order CamposLista gives them and joined with ", ". For the
    // third point that gives its name, distance and altitude.
    points[2]->CamposLista(fields);
    std::string row;
    for (int i = 0; i < fields.Count(); ++i) {
        TValCampo v;
        EXPECT_TRUE(points[2]->LeeCampo(fields[i]->campo, v, false, false));
        row += (i ? ", " : "") + std::string(v.texto.c_str());
    }
    EXPECT_EQ("Point 3, 5.0 km, 20 m", row);
    // Kind 30: the route's first point, opened as a child element.
    EXPECT_EQ(EditorHijo2, route->TipoEditor(CampoPrimerPunto));
    // The field opens the first child point, and that point's padre leads back to the route.
    EXPECT_EQ(points[0], route->ElementoDeCampo(CampoPrimerPunto));
    EXPECT_EQ(route, points[0]->padre);
}

// ---- children queries ----

TEST(ChildrenQuery, OptionsPassThroughToEveryLevel)
{
    Library lib;
    // Bridge is changed: it is what "modified only" finds.
    DString error;
    TValCampo v;
    v.texto = "Stone bridge";
    // The rename runs before the table, so the "modified only" rows have exactly one changed
    // element to find.
    ASSERT_TRUE(lib.At("Waypoints/Bridge")->EscribeCampo(CampoNombre, v, error));
    // Each row lists the children of "My data". With every level asked, the listing is
    // depth-first, with each parent before its children, as the "every level" row shows.
    const struct {
        const char* name;
        TOpcionesHijos options;
        const char* children;
    } table[] = {
        {"as the tree asks", kTree, "Waypoints,Tracks,Routes,Maps,Index,Archive"},
        {"hidden left out", TOpcionesHijos(false, false, false, false), "Waypoints,Tracks,Routes,Maps,Archive"},
        {"folders only", TOpcionesHijos(false, true, true, false), "Waypoints,Tracks,Routes,Maps,Archive,2019"},
        {"every level", TOpcionesHijos(false, false, true, false),
         "Waypoints,Stone bridge,Old mill,Summit,Tracks,Morning walk,Harbour loop,Routes,Trip to Springvale,"
         "Point 1,Point 2,Point 3,Maps,demo.map,demo.poi,Archive,2019,Walk"},
        {"sorted", TOpcionesHijos(false, false, false, true, true), "Archive,Index,Maps,Routes,Tracks,Waypoints"},
        {"checked only, every level", TOpcionesHijos(true, false, true, true),
         "Tracks,Morning walk,Maps,demo.map,demo.poi"},
        {"modified only, every level", TOpcionesHijos(false, false, true, true, false, false, true, true),
         "Waypoints,Stone bridge"},
        {"at most 2", TOpcionesHijos(false, false, true, true, false, false, true, false, 2), "Waypoints,Stone bridge"},
        {"none", TOpcionesHijos(false, false, false, true, false, false, true, false, 0), ""},
    };
    // Under "checked only" and "modified only", the folders that hold a matching element are
    // listed too. That is why Tracks and Maps appear although they carry no check mark. "at most
    // 2" keeps the first two names in depth-first order, and a limit of 0 gives "".
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.children, Children(lib.d->RaizMisDatos(), row.options));
    }
    // Points of tracks only when asked for; a route's points always.
    TElementoGPS* walk = lib.At("Tracks/Morning walk");
    // With kTree a track lists no children; its points come only when the sixth option is true.
    EXPECT_EQ("", Children(walk));
    VectorP<TElementoGPS> points(10, 10, false);
    walk->Hijos(points, TOpcionesHijos(false, false, false, true, false, true));
    EXPECT_EQ((int)static_cast<TTrack*>(walk)->Puntos().size(), points.Count());
    // Empty folders left out on request.
    ASSERT_TRUE(lib.f.EliminaElemento(lib.At("Routes/Trip to Springvale")));
    EXPECT_EQ("Waypoints,Tracks,Maps,Index,Archive",
              Children(lib.d->RaizMisDatos(), TOpcionesHijos(false, false, false, true, false, false, false)));
}

// ---- check marks ----

TEST(CheckMarks, CheckAndUncheckSetTheFlagBitAndTellTheMap)
{
    Library lib;
    // For each element the row says whether it takes a check mark, whether it starts checked, and
    // whether checking it reaches the map's callback.
    const struct {
        const char* path;
        bool checkable, checkedBefore, tellsMap;
    } table[] = {
        {"Tracks/Morning walk", true, true, true},
        {"Tracks/Harbour loop", true, false, true},
        {"Maps/demo.map", true, true, false},
        {"Waypoints/Bridge", false, false, false},
        {"Waypoints", false, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.path);
        TElementoGPS* e = lib.At(row.path);
        ASSERT_NE(nullptr, e);
        // The expanded bit is set first, so the test can prove that checking and unchecking touch
        // only the checked bit.
        e->flag |= TElementoGPS::kFlagExpanded;
        lib.checksTold = 0;
        EXPECT_EQ(row.checkable, e->EsChequeable());
        EXPECT_EQ(row.checkedBefore, e->EstaChequeado());
        // Chequea answers true for a checkable element even when it was already checked, as on the
        // Morning walk row.
        EXPECT_EQ(row.checkable, e->Chequea());
        EXPECT_EQ(row.checkable, e->EstaChequeado());
        EXPECT_EQ(row.checkable, (e->flag & TElementoGPS::kFlagChecked) != 0);
        // An uncheck taken answers true: the other rows stay as they are.
        EXPECT_EQ(row.checkable, e->DesChequea());
        EXPECT_FALSE(e->EstaChequeado());
        EXPECT_EQ(0, e->flag & TElementoGPS::kFlagChecked);
        EXPECT_NE(0, e->flag & TElementoGPS::kFlagExpanded);
        // A track reports once for the check and once for the uncheck. demo.map can be checked but
        // reports nothing, and non-checkable rows report nothing either.
        EXPECT_EQ(row.tellsMap ? 2 : 0, lib.checksTold);
    }
    // The visible field of a track is its check mark.
    TElementoGPS* loop = lib.At("Tracks/Harbour loop");
    TValCampo v;
    v.valor = 1;
    DString error;
    // Writing 1 to the visible field checks the track, and reading the field back gives 1.
    EXPECT_TRUE(loop->EscribeCampo(CampoVisible, v, error));
    EXPECT_TRUE(loop->EstaChequeado());
    EXPECT_TRUE(loop->LeeCampo(CampoVisible, v, false, false));
    EXPECT_EQ(1, v.valor);
}

// ---- the graveyard ----

TEST(Graveyard, ADeletedElementStaysReadableButAnswersFalse)
{
    Library lib;
    TElementoGPS* walk = lib.At("Tracks/Morning walk");
    TElementoGPS* bridge = lib.At("Waypoints/Bridge");
    VectorP<TElementoGPS> points(10, 10, false);
    // The sixth option is needed to get the track's points; the first point is kept so the test
    // can see it vanish along with its track.
    walk->Hijos(points, TOpcionesHijos(false, false, false, true, false, true));
    TElementoGPS* point = points[0];
    // The track is made the current object, so the test can see that deleting it clears the
    // viewer's current pointer.
    lib.f.visor->SetObjetoSeleccionado(walk, -1);
    ASSERT_TRUE(walk->EstaChequeado());
    ASSERT_TRUE(lib.f.visor->ExisteElemento(point));
    // The facade's waypoint count is taken now; only the waypoint's deletion should lower it.
    const size_t waypoints = lib.f.waypoints.size();

    for (TElementoGPS* e : {walk, bridge}) {
        SCOPED_TRACE(Name(e));
        // After deletion the element is buried but still addressable. Every later call on it
        // answers false or null instead of acting.
        EXPECT_TRUE(lib.f.EliminaElemento(e));
        EXPECT_TRUE(e->Enterrado());
        EXPECT_FALSE(lib.f.visor->ExisteElemento(e));
        EXPECT_FALSE(e->EsChequeable());
        EXPECT_FALSE(e->EstaChequeado());
        EXPECT_FALSE(e->Chequea());
        EXPECT_FALSE(e->EstaChequeado());
        // Deleting it again, or walking from it, finds nothing.
        EXPECT_FALSE(lib.f.EliminaElemento(e));
        EXPECT_EQ(nullptr, lib.f.ElementoGPS_Siguiente_Elem(e, 1));
        TValCampo v;
        v.texto = "again";
        DString error;
        // A write to a buried element is refused with the same fixed text that this loop checks
        // for both elements.
        EXPECT_FALSE(lib.f.Modifica_Campo_Global3(e, CampoNombre, v, error));
        EXPECT_STREQ("This object no longer exists", error.c_str());
    }
    EXPECT_FALSE(lib.f.visor->ExisteElemento(point));
    EXPECT_EQ(nullptr, lib.f.visor->current);
    EXPECT_EQ("Harbour loop", Children(lib.f.GetRaizDatos(802)));
    EXPECT_EQ("Old mill,Summit", Children(lib.At("Waypoints")));
    // Only the bridge is a waypoint, so the facade's waypoint list shrinks by exactly one.
    EXPECT_EQ(waypoints - 1, lib.f.waypoints.size());
    EXPECT_EQ(2, lib.d->Enterrados());  // the track's points go with it
    // Roots, the lists' folders, views, points and the settings groups are not the user's to delete.
    DString error;
    // The list ends with nullptr, which Name prints as "(none)". Each of these deletions must be
    // refused.
    for (TElementoGPS* e : {lib.d->RaizMisDatos(), lib.f.GetRaizDatos(702), points[1], lib.At("Waypoints"),
                            lib.At("Tracks"), lib.At("Routes"), lib.At("Maps"),
                            (TElementoGPS*)lib.f.visor->GetConfigManager(error, 562, "audio"), (TElementoGPS*)nullptr})
        EXPECT_FALSE(lib.f.EliminaElemento(e)) << Name(e);
    // A map leaves the maps and the view of them in "My data".
    EXPECT_TRUE(lib.f.EliminaElemento(lib.At("Maps/demo.map")));
    EXPECT_EQ("demo.poi", Children(lib.At("Maps")));
    EXPECT_EQ("demo.poi,Noms de lieux NMX.vmap", Children(lib.f.GetRaizDatos(702)));
    // The viewer's delete command on the current object.
    TElementoGPS* summit = lib.At("Waypoints/Summit");
    // The viewer's delete command answers 1 when it deletes. Repeating it on the now-buried
    // element answers 0.
    EXPECT_EQ(1, lib.f.visor->EjecutaComanda(summit, 0, nullptr, TVisor_LumorGPS_Comun::kComandoElimina));
    EXPECT_FALSE(lib.f.visor->ExisteElemento(summit));
    EXPECT_EQ(0, lib.f.visor->EjecutaComanda(summit, 0, nullptr, TVisor_LumorGPS_Comun::kComandoElimina));
}

// ---- fields ----

// Every element of every root and every settings group, with its fields.
std::vector<TElementoGPS*> AllElements(Library& lib)
{
    // Collects every element depth-first, with parents before children. The walk is a
    // std::function because a lambda cannot call itself by name.
    std::vector<TElementoGPS*> all;
    std::function<void(TElementoGPS*)> walk = [&](TElementoGPS* e) {
        all.push_back(e);
        VectorP<TElementoGPS> v(10, 10, false);
        e->Hijos(v, kTree);
        for (int i = 0; i < v.Count(); ++i)
            walk(v[i]);
    };
    // Three data roots are walked first, then each settings group. Groups 501 and 1013 are asked
    // for with no text.
    for (int root : {126, 702, 2302})
        walk(lib.f.GetRaizDatos(root));
    const struct {
        int id;
        const char* text;
    } groups[] = {{187, "brightness"}, {562, "audio"}, {596, "autonomy"}, {501, nullptr}, {561, "catfilters"},
                  {1013, nullptr}};
    for (const auto& g : groups) {
        DString error;
        TElementoGPS* m = lib.f.visor->GetConfigManager(error, g.id, g.text);
        EXPECT_NE(nullptr, m) << g.id;
        // A missing group is reported through EXPECT_NE and skipped, so the walk never starts from
        // null.
        if (m)
            walk(m);
    }
    return all;
}

TEST(Fields, EveryEditorKindOccursAmongTheDemoElements)
{
    Library lib;
    // emplace keeps the first element where each kind was met, so a failure message can point at a
    // real field.
    std::map<std::string, std::string> seen;  // kind -> where
    for (TElementoGPS* e : AllElements(lib)) {
        TCampos fields;
        e->GetCampos(fields);
        for (int i = 0; i < fields.Count(); ++i) {
            const int f = fields[i]->campo;
            const std::string where = Name(e) + ": " + Nombre_Campo(f, 0).c_str();
            // Every field has a name of its own.
            EXPECT_FALSE(CDString(Nombre_Campo(f, 0).c_str()).StartsWith("Field ")) << where;
            int set = 0;
            TstringConfig* setting = nullptr;
            const int kind = e->TipoEditor(f);
            const bool chooser = e->SelectorCampos(f, set, setting);
            std::string key = std::to_string(kind);
            // The chooser suffix is added only for selector and dialog kinds, so those kinds count
            // separately with and without a chooser.
            if (kind == EditorSelector || kind == EditorDialogo)
                key += chooser ? " with chooser" : " without chooser";
            seen.emplace(key, where);
            if (e->PintaValores(f))
                seen.emplace("paints itself", where);
            // Options must be non-empty for fields that offer them. Icon fields, kind-Opciones4
            // fields and fields that paint their own values are left out of this check.
            if (e->TieneOpciones(f) && kind != EditorIconos && kind != EditorOpciones4 && !e->PintaValores(f)) {
                Vector<TValCampo> options;
                e->OpcionesCampo(f, options);
                EXPECT_GT(options.Count(), 0) << where;
                seen.emplace("options", where);
            }
            if (kind == EditorIconos)
                EXPECT_EQ(19, Magnitud_Campo(f)) << where;
            if (chooser)
                EXPECT_EQ(3, set);
        }
    }
    // Each entry is a TipoEditor value written as a number, some with the chooser suffix, plus the
    // two extra labels. Each must have been met at least once among the demo elements.
    for (const char* kind :
         {"0", "18 with chooser", "25 without chooser", "19", "22", "26", "27", "28", "29", "30", "32", "33", "34",
          "36", "40", "42", "47", "49", "100", "101", "104", "105", "106", "107", "options", "paints itself"})
        EXPECT_TRUE(seen.count(kind)) << "editor kind " << kind;
}

TEST(Fields, ReadsWritesAndRefusals)
{
    Library lib;
    TElementoGPS* bridge = lib.At("Waypoints/Bridge");
    TElementoGPS* walk = lib.At("Tracks/Morning walk");
    DString error;
    TElementoGPS* audio = lib.f.visor->GetConfigManager(error, 562, "audio");
    TElementoGPS* general = lib.f.visor->GetConfigManager(error, 501, nullptr);
    TElementoGPS* autonomy = lib.f.visor->GetConfigManager(error, 596, "autonomy");
    TElementoGPS* filters = lib.f.visor->GetConfigManager(error, 561, "catfilters");
    // The rows run in order and share state. "shown again" undoes "a category hidden", the
    // threshold rows depend on the row before them, and bridge keeps its new name after the first
    // row.
    TConfig& c = *lib.f.config;
    const struct {
        const char* name;
        TElementoGPS* e;
        int field;
        double number;
        const char* text;
        const char* refusal;  // null: taken
        std::function<bool()> after;
    } table[] = {
        {"a waypoint's name", bridge, CampoNombre, 0, " Stone bridge ", nullptr,
         [&] { return Name(bridge) == "Stone bridge"; }},
        {"an empty name", bridge, CampoNombre, 0, "  ", "A waypoint needs a name", nullptr},
        {"a position", bridge, CampoPosicion, 0, "N 0.5 E 0.5", nullptr, [&] {
             TPuntoCoord p;
             static_cast<TBaliza*>(bridge)->GetPosicion(p);
             return std::fabs(p.latitude - 0.5) < 1e-9 && std::fabs(p.longitude - 0.5) < 1e-9;
         }},
        {"a position that is not one", bridge, CampoPosicion, 0, "north", "Not a position", nullptr},
        {"a symbol", bridge, CampoIcono, 2, "symbols\\star", nullptr, [&] {
             TValCampo v;
             bridge->LeeCampo(CampoIcono, v, false, false);
             return v.valor == 2;
         }},
        {"a symbol not offered", bridge, CampoIcono, 9, "symbols\\nothing", "Not a symbol of waypoints", nullptr},
        {"the altitude", bridge, CampoAltitud, 3, "3", "This value cannot be changed", nullptr},
        {"a colour", walk, CampoColor, 3, "Orange", nullptr, [&] { return static_cast<TTrack*>(walk)->color == 3; }},
        {"a line style by its text", walk, CampoEstiloLinea, -1, "Dotted", nullptr,
         [&] { return static_cast<TTrack*>(walk)->estilo == 2; }},
        {"the volume", audio, CampoVolumen, 30, "", nullptr, [&] { return c.volume == 30; }},
        {"the volume at its top", audio, CampoVolumen, 100, "", nullptr, [&] { return c.volume == 100; }},
        {"the volume past it", audio, CampoVolumen, 101, "", "A value from 0 to 100", nullptr},
        {"mute", audio, CampoSilencio, 1, "", nullptr, [&] { return (bool)c.mute; }},
        {"units", general, CampoUnidades, 1, "Imperial", nullptr, [&] { return c.unitSettings == 1; }},
        {"units not offered", general, CampoUnidades, 7, "", "Not one of the options", nullptr},
        {"the UI theme", general, CampoTemaUI, 0, "dark", nullptr,
         [&] { return lib.theme == "dark" && std::string(c.uiTheme.c_str()) == "dark"; }},
        {"Home", general, CampoCasa, 0, "N 0.5 E 0.25", nullptr, [&] {
             TGeoCode home;
             return lib.f.GetHomeGeocode(home) && std::fabs(home.coordinates.longitude - 0.25) < 1e-9;
         }},
        {"the device number", general, CampoDeviceID, 0, "x", "This value cannot be changed", nullptr},
        {"a typed threshold", autonomy, CampoAutonomia, 0, " 45 ", nullptr,
         [&] { return c.autonomyThreshold == 45; }},
        {"a threshold that is not a number", autonomy, CampoAutonomia, 0, "soon", "Not a number", nullptr},
        {"the threshold emptied: no warning", autonomy, CampoAutonomia, 0, " ", nullptr,
         [&] { return c.autonomyThreshold == -1; }},
        {"a threshold again", autonomy, CampoAutonomia, 0, "30", nullptr, [&] { return c.autonomyThreshold == 30; }},
        {"no warning by its word", autonomy, CampoAutonomia, 0, "OFF", nullptr,
         [&] { return c.autonomyThreshold == -1; }},
        {"no warning by a number below 0", autonomy, CampoAutonomia, 0, "-1", nullptr,
         [&] { return c.autonomyThreshold == -1; }},
        {"a category hidden", filters, CampoCategoriaPOI + 1, 0, "", nullptr,
         [&] { return std::string(c.hiddenPoiCategories.c_str()) == "4619"; }},
        {"shown again", filters, CampoCategoriaPOI + 1, 1, "", nullptr,
         [&] { return std::string(c.hiddenPoiCategories.c_str()).empty(); }},
    };
    // Both the number and the text are set on every row. Which one a field reads depends on the
    // field: the volume reads the number, a name reads the text.
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TValCampo v;
        v.valor = row.number;
        v.texto = row.text;
        DString refusal;
        const bool taken = lib.f.Modifica_Campo_Global3(row.e, row.field, v, refusal);
        // A write is taken exactly when no refusal is expected, and a taken write leaves the error
        // text empty.
        EXPECT_EQ(row.refusal == nullptr, taken);
        EXPECT_STREQ(row.refusal ? row.refusal : "", refusal.c_str());
        if (row.after)
            EXPECT_TRUE(row.after());
    }
    // The skin and screenshot folders, set or not.
    const struct {
        const char* skin;
        const char* folders;
        const char* skinShown;
        const char* shotsShown;
    } folderRows[] = {
        {"", "", "default", "Not set"},
        {"night", "/data/shots;/data/other", "night", "/data/shots"},
    };
    // An empty skin reads "default" and no folders read "Not set". Folders are split at ';' and
    // only the first is shown, so "/data/shots;/data/other" gives "/data/shots".
    for (const auto& r : folderRows) {
        c.skinName = r.skin;
        c.folders = r.folders;
        TValCampo f;
        ASSERT_TRUE(general->LeeCampo(CampoCarpetaSkin, f, false, false));
        EXPECT_STREQ(r.skinShown, f.texto.c_str());
        ASSERT_TRUE(general->LeeCampo(CampoCarpetaCapturas, f, false, false));
        EXPECT_STREQ(r.shotsShown, f.texto.c_str());
    }
    // No warning reads as a word, a threshold as its number.
    TValCampo v;
    // -1 reads as "Off" with valor -1, while 0 and 45 read as their digits. The write side
    // accepted "OFF" in upper case, but the read side gives "Off".
    for (int threshold : {-1, 0, 45}) {
        c.autonomyThreshold = threshold;
        ASSERT_TRUE(autonomy->LeeCampo(CampoAutonomia, v, false, false));
        EXPECT_STREQ(threshold < 0 ? "Off" : std::to_string(threshold).c_str(), v.texto.c_str());
        EXPECT_EQ(threshold, (int)v.valor);
    }
    // The map's own fields are not written this way.
    EXPECT_FALSE(lib.f.Modifica_Campo_Global3(nullptr, 21, v, error));
    EXPECT_STREQ("Field 21 cannot be changed", error.c_str());
    // The audio group is named so for the volume track bar; the line style gives its option bytes.
    EXPECT_STREQ("Audio", audio->nombre.c_str());
    uint32_t options = 0;
    // The low byte of the options is the line style, which is 2 after the "Dotted" row above.
    EXPECT_TRUE(walk->LeeCampoOpciones(CampoEstiloLinea, v, options));
    EXPECT_EQ(2u, options & 0xFF);
    // Kind 104 followed by a readable 105, and a route's 105 that cannot be read.
    EXPECT_TRUE(walk->LeeCampo(CampoDuracion, v, false, false));
    EXPECT_STREQ("45 min", v.texto.c_str());
    // The track's duration reads, but the same field on a route answers false.
    EXPECT_FALSE(lib.At("Routes/Trip to Springvale")->LeeCampo(CampoDuracion, v, false, false));
    // A field's command.
    DString argument;
    // ComandoCampo gives the command a field runs, or -1 for a plain value field such as the name.
    EXPECT_EQ(758, bridge->ComandoCampo(CampoNavegarA, argument));
    EXPECT_EQ(546, general->ComandoCampo(CampoTeclas, argument));
    EXPECT_EQ(-1, bridge->ComandoCampo(CampoNombre, argument));
}

TEST(Fields, FileFieldsGiveTheirFileRequests)
{
    // "/data" is only used as text here. The file requests build their folders from it without
    // touching the disk.
    Library lib("/data");
    const struct {
        int field;
        const char* folders;
        int mode;
    } table[] = {{CampoFoto, "/data/photos", 0}, {CampoArchivoTrack, "/data/data", 0}, {CampoExportar, "/data/data", 3}};
    for (const auto& row : table) {
        TOpenFileNameLumor request;
        lib.f.GetOpenDataCampo(row.field, request);
        EXPECT_STREQ(row.folders, request.folders.c_str());
        EXPECT_EQ(row.mode, request.mode);
        // The request's title is the field's own name, and its filter holds at least one '|'.
        EXPECT_STREQ(Nombre_Campo(row.field, 0).c_str(), request.title.c_str());
        EXPECT_TRUE(request.filter.Contains("|"));
    }
}

// ---- settings groups ----

TEST(SettingsGroups, EachCommandHasItsGroupKeptForTheRun)
{
    Library lib;
    // A row with no name must be refused. An id with unknown text, and an id with no group, both
    // give null. The last row shows that the text can pick a group under another id: 187 with
    // "audio" gives Audio.
    const struct {
        int id;
        const char* text;
        const char* name;
    } table[] = {{187, "brightness", "Brightness"}, {562, "audio", "Audio"},    {596, "autonomy", "Autonomy"},
                 {501, nullptr, "General"},         {561, "catfilters", "POI categories"},
                 {1013, nullptr, "GPS"},            {561, "nothing", nullptr}, {4242, nullptr, nullptr},
                 {187, "audio", "Audio"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.id);
        DString error;
        TElementoGPS* m = lib.f.visor->GetConfigManager(error, row.id, row.text);
        if (!row.name) {
            EXPECT_EQ(nullptr, m);
            EXPECT_STREQ("No settings for this command", error.c_str());
            continue;
        }
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(row.name, Name(m));
        EXPECT_EQ(TipoConfigManager, m->Tipo());
        EXPECT_NE(nullptr, dynamic_cast<TConfigManager*>(m));
        // Asking again returns the same pointer, so each group is made once and kept for the run.
        EXPECT_EQ(m, lib.f.visor->GetConfigManager(error, row.id, row.text));
        EXPECT_TRUE(lib.f.visor->ExisteElemento(m));
    }
    DString error;
    TElementoGPS* general = lib.f.visor->GetConfigManager(error, 501, nullptr);
    EXPECT_NE(nullptr, dynamic_cast<TContenedorManager*>(general));
    // The display group is reached as an element of the general group, has general as its padre,
    // and can go up to it.
    TElementoGPS* display = general->ElementoDeCampo(CampoGrupoMapa);
    ASSERT_NE(nullptr, display);
    EXPECT_EQ(general, display->padre);
    EXPECT_TRUE(display->PuedeSubir());
    EXPECT_TRUE(lib.f.visor->ExisteElemento(display));
    // The data-field chooser edits the list setting, fields of the map's set.
    int set = 0;
    TstringConfig* setting = nullptr;
    // The chooser edits the config's dataFieldChooser string and uses field set 3, as in the
    // editor-kind test.
    EXPECT_TRUE(general->SelectorCampos(CampoListaCampos, set, setting));
    EXPECT_EQ(&lib.f.config->dataFieldChooser, setting);
    DString available;
    EXPECT_TRUE(general->CamposDisponibles(available));
    // The available list is a comma-separated set of field numbers, starting with field 21.
    EXPECT_TRUE(CDString(available.c_str()).StartsWith("21,"));
}

// ---- neighbours ----

TEST(Neighbours, TheFolderEndsHaveNoNeighbour)
{
    Library lib;
    // Direction -1 gives the previous sibling and 1 the next. Direction 0, a folder's ends and a
    // lone child all give none. Hidden Index is passed over, so Maps leads straight to Archive.
    const struct {
        const char* path;
        int direction;
        const char* neighbour;
    } table[] = {
        {"Waypoints/Bridge", -1, "(none)"}, {"Waypoints/Bridge", 1, "Old mill"},   {"Waypoints/Old mill", -1, "Bridge"},
        {"Waypoints/Summit", 1, "(none)"},  {"Waypoints/Summit", -1, "Old mill"}, {"Routes", 1, "Maps"},
        // The hidden element is passed over.
        {"Maps", 1, "Archive"},             {"Archive", -1, "Maps"},              {"Archive", 1, "(none)"},
        {"Waypoints", -1, "(none)"},        {"Archive/2019", 1, "(none)"},         {"Waypoints/Bridge", 0, "(none)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.path) + " " + std::to_string(row.direction));
        EXPECT_EQ(row.neighbour, Name(lib.f.ElementoGPS_Siguiente_Elem(lib.At(row.path), row.direction)));
    }
    EXPECT_EQ(nullptr, lib.f.ElementoGPS_Siguiente_Elem(nullptr, 1));
    // The root has no siblings to walk to.
    EXPECT_EQ(nullptr, lib.f.ElementoGPS_Siguiente_Elem(lib.d->RaizMisDatos(), 1));

    const struct {
        const char* path;
        bool shown, previous, next;
        const char* text;
    } info[] = {{"Waypoints/Bridge", true, false, true, "1/3"},
                {"Waypoints/Old mill", true, true, true, "2/3"},
                {"Waypoints/Summit", true, true, false, "3/3"},
                {"Archive", true, true, false, "5/5"},
                {"Archive/2019", false, false, false, ""}};
    for (const auto& row : info) {
        SCOPED_TRACE(row.path);
        // previous, next and the text start as true, true and "x", so false and empty results are
        // seen to be written. A lone child like 2019 is not shown at all.
        DString text("x");
        bool previous = true, next = true;
        EXPECT_EQ(row.shown, lib.f.ElementoGPS_Siguientes_Info(lib.At(row.path), text, previous, next));
        EXPECT_EQ(row.previous, previous);
        EXPECT_EQ(row.next, next);
        EXPECT_STREQ(row.text, text.c_str());
    }
    // A route's points walk among themselves.
    VectorP<TElementoGPS> points(10, 10, false);
    lib.At("Routes/Trip to Springvale")->Hijos(points);
    // A route's points are neighbours of each other, and the last point has no next.
    EXPECT_EQ(points[1], lib.f.ElementoGPS_Siguiente_Elem(points[0], 1));
    EXPECT_EQ(nullptr, lib.f.ElementoGPS_Siguiente_Elem(points[2], 1));
}

// ---- saving ----

TEST(SaveLists, ListsTheChangedElementsAndSavesThemWhole)
{
    testpaths::TempDir dir;
    {
        Library lib(dir.path());
        VectorP<TElementoGPS> changed(10, 10, false);
        lib.d->GetElemParaGuardar(changed);
        EXPECT_EQ("", Names(changed));
        DString error;
        TValCampo v;
        // The new name holds '|' and a backslash, which the list file uses as separator and
        // escape, so saving must escape them and reading must restore them.
        v.texto = "Stone | bridge\\";
        lib.f.Modifica_Campo_Global3(lib.At("Waypoints/Bridge"), CampoNombre, v, error);
        TBaliza* added = lib.d->NuevaBaliza("Picnic", {120, 40});
        lib.f.visor->EjecutaComanda(nullptr, 0, nullptr, 290);
        lib.f.visor->OnTiempoReal(0, 0);
        enginelib::Debug::Advance(60000);
        lib.f.visor->OnTiempoReal(0, 0);
        lib.d->GetElemParaGuardar(changed);
        // The changed list comes in order: the renamed waypoint, the added one, then the recorded
        // track.
        EXPECT_EQ("Stone | bridge\\,Picnic,Recorded track", Names(changed));
        EXPECT_TRUE(added->EstaModificado());
        // The page saves what stayed checked: the recorded track only.
        changed.Remove(0);
        changed.Remove(0);
        EXPECT_TRUE(lib.d->Guarda_Elementos(changed, false));
        VectorP<TElementoGPS> still(10, 10, false);
        lib.d->GetElemParaGuardar(still);
        EXPECT_EQ("Stone | bridge\\,Picnic", Names(still));
        // Saving only the track writes tracks.txt alone. The waypoints stay listed as changed and
        // their file is not yet written.
        EXPECT_TRUE(fs::exists(dir / "data/tracks.txt"));
        EXPECT_FALSE(fs::exists(dir / "data/waypoints.txt"));
        EXPECT_TRUE(lib.d->Guarda_Elementos(still, false));
        VectorP<TElementoGPS> none(10, 10, false);
        lib.d->GetElemParaGuardar(none);
        EXPECT_EQ("", Names(none));
        // More points make the recorded track changed again.
        enginelib::Debug::Advance(60000);
        lib.f.visor->OnTiempoReal(0, 0);
        lib.d->GetElemParaGuardar(none);
        EXPECT_EQ("Recorded track", Names(none));
    }
    // Read back: what was saved, nothing left over beside the lists.
    Library again(dir.path());
    // A clean read gives no settings notice.
    EXPECT_EQ("", again.f.TakeSettingsNotice());
    EXPECT_EQ("Stone | bridge\\,Old mill,Summit,Picnic", Children(again.At("Waypoints")));
    EXPECT_EQ("Morning walk,Harbour loop,Recorded track", Children(again.At("Tracks")));
    EXPECT_TRUE(again.At("Tracks/Morning walk")->EstaChequeado());
    EXPECT_GT(static_cast<TTrack*>(again.At("Tracks/Recorded track"))->Puntos().size(), 10u);
    EXPECT_EQ(4u, again.f.waypoints.size());
    // Only the .txt lists remain in the data folder, with no temporary or damaged files left
    // behind.
    for (const auto& e : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(".txt", e.path().extension()) << e.path();
}

TEST(SaveLists, ADeletionRewritesItsList)
{
    testpaths::TempDir dir;
    {
        Library lib(dir.path());
        // No save is called here, yet the next library reads the list without Old mill.
        ASSERT_TRUE(lib.f.EliminaElemento(lib.At("Waypoints/Old mill")));
    }
    Library again(dir.path());
    EXPECT_EQ("Bridge,Summit", Children(again.At("Waypoints")));
}

TEST(SaveLists, ADamagedListKeepsWhatReadAndIsNamedWithTheSettings)
{
    testpaths::TempDir dir;
    // tracks.txt is created as a folder, which gives the "is a folder" case.
    fs::create_directories(dir / "data/tracks.txt");
    const std::string good = "orbeta data 1\nwaypoint name=A|x=1|y=2\n";
    // Two good lines come first, then a damaged one, then C with no end line. A and C are kept,
    // and the report names one damaged line and a cut-short file.
    Write(dir / "data/waypoints.txt", good + "waypoint x=oops\nwaypoint name=C\n");
    Write(dir / "data/routes.txt", "orbeta data 1\nwaypoint name=Lost\nend 1\n");
    // Told with the settings, before the program shows its first page.
    TLumorGPSEngineInterface f;
    navtest::InMemory(f, dir.path());
    // Only Inicializa0 runs, with no Start, yet the notice is already available and the data
    // folders are filled.
    f.Inicializa0();
    const std::string notice = f.TakeSettingsNotice();
    const std::string told[] = {
        dir / "data/waypoints.txt" +
            " did not read whole (1 damaged line, cut short): the 2 elements read are kept; the file as it was is in "
            "waypoints.txt.damaged",
        dir / "data/tracks.txt" + " did not read whole (is a folder, not a file): nothing in it could be read",
        // An element of another list stays out of this one.
        dir / "data/routes.txt" +
            " did not read whole (1 element of another list): nothing in it could be read; the file as it was is in "
            "routes.txt.damaged",
    };
    // One line per list, joined with "\n", in the order waypoints, tracks, routes.
    EXPECT_EQ(told[0] + "\n" + told[1] + "\n" + told[2], notice);
    TDatos_LumorGPS* d = f.GetDatos();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("A,C", Children(d->CarpetaBalizas()));
    EXPECT_EQ("", Children(d->CarpetaTracks()));
    EXPECT_EQ("", Children(d->CarpetaRutas()));
    EXPECT_EQ(2u, f.waypoints.size());
    // The .damaged copy holds the file's text byte for byte as it was before the read.
    EXPECT_EQ(good + "waypoint x=oops\nwaypoint name=C\n", ReadAll(dir / "data/waypoints.txt.damaged"));
}

// A full disk: the save-error text, the old list as it was, the changes kept.
TEST(SaveLists, AFailedSaveGivesItsTextAndKeepsTheOldList)
{
    testpaths::TempDir dir;
    Library lib(dir.path());
    VectorP<TElementoGPS> list(10, 10, false);
    TValCampo v;
    v.texto = "Before";
    DString error;
    // One save is done first, so waypoints.txt exists and its text can be compared after the
    // failed save.
    lib.f.Modifica_Campo_Global3(lib.At("Waypoints/Bridge"), CampoNombre, v, error);
    lib.d->GetElemParaGuardar(list);
    ASSERT_TRUE(lib.d->Guarda_Elementos(list, false));
    const std::string before = ReadAll(dir / "data/waypoints.txt");
    // The lambda reports by number instead of with EXPECT: 1 means the save succeeded, 2 means the
    // box text was wrong, 3 means the change was lost, and 0 means all held. The limit of 16 is
    // passed to RunWithFileSizeLimit.
    const int answer = testpaths::RunWithFileSizeLimit(16, [&] {
        TValCampo after;
        after.texto = "After";
        DString e;
        lib.f.Modifica_Campo_Global3(lib.At("Waypoints/Before"), CampoNombre, after, e);
        VectorP<TElementoGPS> changed(10, 10, false);
        lib.d->GetElemParaGuardar(changed);
        if (lib.d->Guarda_Elementos(changed, false))
            return 1;
        const std::string expected = dir / "data/waypoints.txt" +
                                     ": cannot be saved (File too large); the changes are kept until the program ends";
        // Exactly one message box must appear, with the file path, the system's reason and the
        // promise to keep the changes.
        if (lib.boxes.size() != 1 || lib.boxes[0] != expected)
            return 2;
        VectorP<TElementoGPS> still(10, 10, false);
        lib.d->GetElemParaGuardar(still);
        return Names(still) == "After" ? 0 : 3;
    });
    EXPECT_EQ(0, answer);
    // The file on disk is unchanged, and no ".new" file is left in the folder.
    EXPECT_EQ(before, ReadAll(dir / "data/waypoints.txt"));
    for (const auto& e : fs::directory_iterator(dir / "data"))
        EXPECT_NE(".new", e.path().extension()) << e.path();
}

// ---- the file form ----

TEST(DataListFile, WritesAndReadsBackEveryField)
{
    // The name holds '|', a backslash, a newline and a byte above 127, so every escape the list
    // form uses is exercised.
    TBaliza w("Odd | name\\\n\xE9", {12.5, -3.25});
    w.altitud = 101.75;
    w.simbolo = TBaliza::kSimbolos[3];
    w.comentario = "c";
    w.foto = "p.jpg";
    w.hasAttachments = true;
    TTrack t("T");
    // The test checks only the second point's distance and time after reading back.
    t.AsignaPuntos({{{0, 0}, 0, 5, 1714811400}, {{10, 0.5}, 10.0125, -2, 1714811410}});
    t.flag = TElementoGPS::kFlagChecked;
    t.color = 4, t.estilo = 1, t.grosor = 4, t.flechas = true, t.categoria = "Hike", t.exportar = "e.gpx", t.id = 7;
    // A route with an empty name is written and read back as a route.
    TRuta r("");
    const std::string text = WriteDataList({&w, &t, &r});
    std::vector<std::unique_ptr<TElementoGPS>> back;
    // An empty problem text means the list read whole.
    EXPECT_EQ("", ReadDataList(text, back));
    ASSERT_EQ(3u, back.size());
    auto* w2 = dynamic_cast<TBaliza*>(back[0].get());
    auto* t2 = dynamic_cast<TTrack*>(back[1].get());
    ASSERT_TRUE(w2 && t2 && dynamic_cast<TRuta*>(back[2].get()));
    EXPECT_EQ(w.nombre, w2->nombre);
    EXPECT_TRUE(w.at.x == w2->at.x && w.at.y == w2->at.y && w.altitud == w2->altitud);
    EXPECT_TRUE(w.simbolo == w2->simbolo && w.comentario == w2->comentario && w.foto == w2->foto);
    EXPECT_TRUE(w2->hasAttachments);
    EXPECT_TRUE(t2->EstaChequeado());
    EXPECT_TRUE(t2->color == 4 && t2->estilo == 1 && t2->grosor == 4 && t2->flechas && t2->id == 7);
    EXPECT_TRUE(t2->categoria == "Hike" && t2->exportar == "e.gpx");
    ASSERT_EQ(2u, t2->Puntos().size());
    EXPECT_EQ(10.0125, t2->Puntos()[1].distance);
    EXPECT_EQ(1714811410, t2->Puntos()[1].time);
    // Writing the elements read back gives the same text again, so the form survives a round trip
    // unchanged.
    EXPECT_EQ(text, WriteDataList({back[0].get(), back[1].get(), back[2].get()}));
}

TEST(DataListFile, DamageIsToldAndWhatReadIsKept)
{
    // Each row pairs a text with the problem reported and the number of elements kept.
    const std::string head = "orbeta data 1\n";
    const struct {
        const char* name;
        std::string text;
        const char* problem;
        int elements;
    } table[] = {
        {"whole", head + "route name=R|points=1\np 0|0|0|0|0\nend 1\n", "", 1},
        {"empty", "", "empty", 0},
        {"another form", "orbeta data 2\nwaypoint name=A\nend 1\n",
         "written in a form this program does not read (2)", 0},
        {"no form line", "waypoint name=A\nend 1\n", "1 damaged line, 1 element expected, 0 found", 0},
        {"cut short", head + "waypoint name=A\nend 1", "cut short", 1},
        {"no end", head + "waypoint name=A\n", "cut short", 1},
        {"count off", head + "waypoint name=A\nend 2\n", "2 elements expected, 1 found", 1},
        {"points missing", head + "track name=T|points=3\np 0|0|0|0|0\nend 1\n", "2 points missing", 1},
        {"a point beyond the count", head + "track name=T|points=1\np 0|0|0|0|0\np 1|0|1|0|0\nend 1\n",
         "1 damaged line", 1},
        {"a damaged point", head + "track name=T|points=2\np 0|0|0|0|0\np 1|x|1|0|0\nend 1\n",
         "1 damaged line, 1 point missing", 1},
        {"a point with no element", head + "p 0|0|0|0|0\nend 0\n", "1 damaged line", 0},
        {"a position off any map", head + "waypoint name=A|x=1e12\nend 1\n", "1 damaged line", 0},
        {"an unknown field", head + "waypoint name=A|colour=1\nend 1\n", "1 damaged line", 0},
        {"an unknown symbol", head + "waypoint name=A|symbol=x\nend 1\n", "1 damaged line", 0},
        {"a colour out of range", head + "track name=T|colour=5\nend 1\n", "1 damaged line", 0},
        {"an absurd point count", head + "track name=T|points=999999999\nend 1\n", "1 damaged line", 0},
        {"a line after the end", head + "waypoint name=A\nend 1\nwaypoint name=B\n", "1 damaged line", 1},
        {"an element at its defaults", head + "waypoint \nroute\nend 2\n", "", 2},
        {"an unknown element", head + "folder name=F\nend 1\n", "1 damaged line", 0},
        {"a bad escape", head + "waypoint name=A\\q\nend 1\n", "1 damaged line", 0},
    };
    // Damage inside an element's line drops that element. A line after "end" is reported, but the
    // elements before it are kept. A missing final newline or a missing end line both read as "cut
    // short".
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<TElementoGPS>> back;
        EXPECT_EQ(row.problem, ReadDataList(row.text, back));
        EXPECT_EQ((size_t)row.elements, back.size());
    }
}

TEST(Coordinates, TypedPositionsRead)
{
    // Each row says whether the text reads as a position and, if so, the expected latitude and
    // longitude.
    const struct {
        const char* text;
        bool read;
        double lat, lon;
    } table[] = {
        {"N 0.50123\xB0 E 0.50456\xB0", true, 0.50123, 0.50456},
        {"0.5, -0.25", true, 0.5, -0.25},
        {"S 1\xBA 30' 36\" W 2\xBA 15'", true, -1.51, -2.25},
        {"1.5 S 2 W", true, -1.5, -2},
        {"N 90 E 180", true, 90, 180},
        {"N 90.0001 E 0", false, 0, 0},
        {"0 181", false, 0, 0},
        {"N -1 E 1", false, 0, 0},
        {"N 1 S 1", false, 0, 0},
        {"1 60' 0", false, 0, 0},
        {"1", false, 0, 0},
        {"1 2 x", false, 0, 0},
        {"", false, 0, 0},
    };
    // "S 1 30' 36\"" is 1 + 30/60 + 36/3600 = 1.51, negated for south. "W 2 15'" is -2.25. The
    // letter may come after the number, as in "1.5 S". 90 and 180 are accepted, a value past them
    // is refused, and 60 minutes is refused.
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        TPuntoCoord p;
        EXPECT_EQ(row.read, LeeCoordenadas(row.text, p));
        if (row.read) {
            EXPECT_NEAR(row.lat, p.latitude, 1e-9);
            EXPECT_NEAR(row.lon, p.longitude, 1e-9);
        }
    }
}

TEST(NewElements, MadeUnattachedForTheCallerToDelete)
{
    Library lib;
    // Type 2 makes a waypoint, the same type number shown as [2] in the shapes. The new element is
    // attached to nothing, so the viewer does not know it and the test deletes it itself.
    TElementoGPS* w = TDatos_LumorGPS::CreaElementoGPS(2, nullptr);
    ASSERT_NE(nullptr, dynamic_cast<TBaliza*>(w));
    EXPECT_EQ(w, w->Consulta(705));
    EXPECT_STREQ(w->GetNombre().c_str(), static_cast<TBaliza*>(w)->GetSubString(0).c_str());
    EXPECT_FALSE(lib.f.visor->ExisteElemento(w));
    delete w;
    // An unknown type number makes no element.
    EXPECT_EQ(nullptr, TDatos_LumorGPS::CreaElementoGPS(999, nullptr));
}

} // namespace
