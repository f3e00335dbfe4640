// Tracks on the map: any track of the data, the user's own or opened from a
// file, is drawn while checked (and only then). Tracks opened from files are
// listed with the tracks in every root that shows them, never written to the
// tracks' list; a file that does not read whole opens nothing and says so,
// naming the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "enginelib/base/Tick.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/Debug.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "nav_fixture.h"
#include "support/GoldenImage.h"

namespace {
using enginelib::Debug;
using Point = TDemoRoute::Point;

std::vector<uint8_t> Pixels(const TDibIG& d)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < d.AbsHeight(); ++y)
        out.insert(out.end(), d.Row(y), d.Row(y) + (size_t)d.Width() * d.BytesPerPixel());
    return out;
}

// A GPX track through map points (metres).
std::string Gpx(const char* name, const std::vector<Point>& points)
{
    std::string text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><name>";
    text += name;
    text += "</name><trkseg>\n";
    for (const Point& p : points) {
        double lat, lon;
        TDemoRoute::ToLatLon(p, lat, lon);
        char line[128];
        std::snprintf(line, sizeof line, "<trkpt lat=\"%.10f\" lon=\"%.10f\"><ele>20</ele></trkpt>\n", lat, lon);
        text += line;
    }
    return text + "</trkseg></trk></gpx>\n";
}

std::string Name(const TElementoGPS* e) { return e ? e->GetNombre().c_str() : "(none)"; }

// The children of a root as the data tree lists them, "*" after the checked.
std::string Listed(const TElementoGPS* root)
{
    std::string out;
    VectorP<TElementoGPS> v(10, 10, false);
    root->Hijos(v, TOpcionesHijos(false, false, false, true, false, false, true, false));
    for (int i = 0; i < v.Count(); ++i)
        out += (i ? "," : "") + Name(v[i]) + (v[i]->EstaChequeado() ? "*" : "");
    return out;
}

using navtest::Child;

class OpenedTracks : public ::testing::Test {
protected:
    void SetUp() override
    {
        navtest::InMemory(f);
        f.SetCallbackMessageBox(
            [](void* u, const DString& text, const DString& caption, int, int, TCallbackLumor*) {
                static_cast<OpenedTracks*>(u)->boxes.push_back(std::string(caption.c_str()) + ": " + text.c_str());
                return 0;
            },
            this);
        f.SetCallbackActuChecks([](void* u) { ++static_cast<OpenedTracks*>(u)->checksTold; }, this);
        ASSERT_TRUE(navtest::Start(f));
        v = f.visor;
        v->fontFile = testpaths::SourceDir() + "/skins/default/DejaVuSans.ttf";
        dc.SetSize(kW, kH);
        ASSERT_TRUE(Debug::JumpTo("A.M2", -100));
        car = f.simulation->Car().position;
    }
    void TearDown() override { SetTickSource(nullptr); }
    std::vector<uint8_t> Paint()
    {
        dc.GetBackBuffer().Fill(TColorIG(0, 0, 0));
        v->RepintateI(dc, TRectIG(0, 0, kW, kH), false);
        return Pixels(dc.GetBackBuffer());
    }
    // The view the viewer paints with: north up, following the car.
    TMapView View() const
    {
        TMapView view;
        view.rect = TRectIG(0, 0, kW, kH);
        view.anchorX = kW / 2.0, view.anchorY = kH * 0.7;
        view.centre = car;
        view.metresPerPixel = v->MetresPerPixel();
        return view;
    }
    // The pixel at a map point, as 0xRRGGBB.
    unsigned PixelAt(const std::vector<uint8_t>& pixels, const Point& at) const
    {
        double x, y;
        View().ToScreen(at.x, at.y, x, y);
        const size_t i = ((size_t)std::lround(y) * kW + (size_t)std::lround(x)) * 4;
        return (unsigned)pixels[i + 2] << 16 | (unsigned)pixels[i + 1] << 8 | pixels[i];
    }
    std::string WriteTrack(const char* file, const char* name, const std::vector<Point>& points)
    {
        const std::string path = dir / file;
        testpaths::Write(path, Gpx(name, points));
        return path;
    }
    // Pixels that the second picture has and the first has not, of a colour
    // (each channel within 24).
    static int NewPixelsOf(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, unsigned rgb)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < after.size(); i += 4) {
            if (before[i] == after[i] && before[i + 1] == after[i + 1] && before[i + 2] == after[i + 2])
                continue;
            const int got[3] = {after[i + 2], after[i + 1], after[i]};
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(got[c] - (int)(rgb >> (16 - 8 * c) & 0xFF)) <= 24;
            n += near;
        }
        return n;
    }
    // An L across the map near the car, off its roads' middles.
    std::vector<Point> Walk() const
    {
        return {{car.x - 240, car.y + 200}, {car.x + 60, car.y + 200}, {car.x + 60, car.y - 90}};
    }
    static constexpr int kW = 400, kH = 240;
    testpaths::TempDir dir;
    TLumorGPSEngineInterface f;
    TVisor_LumorGPSPocket* v = nullptr;
    IDCdir dc;
    Point car{0, 0};
    std::vector<std::string> boxes;
    int checksTold = 0;
};

TEST_F(OpenedTracks, AnOpenedTrackIsDrawnWhileCheckedAndListedWithTheTracks)
{
    const std::vector<uint8_t> without = Paint();
    const std::string path = WriteTrack("walk.gpx", "Canal walk", Walk());
    ASSERT_TRUE(f.AbreDocumento(path));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(1u, f.TracksAbiertos().size());
    TTrack* track = f.TracksAbiertos()[0];

    // Drawn in its colour: the middles of its legs, and nothing far from it.
    const std::vector<uint8_t> with = Paint();
    EXPECT_TRUE(golden::Matches(dc.GetBackBuffer(), "nav/map_opened_track", 8, 40));
    const unsigned red = TTrackRutaBase::kColores[track->color].rgb;
    EXPECT_EQ(0, track->color);
    const std::vector<Point> walk = Walk();
    for (size_t i = 0; i + 1 < walk.size(); ++i) {
        const Point middle{(walk[i].x + walk[i + 1].x) / 2, (walk[i].y + walk[i + 1].y) / 2};
        EXPECT_NE(PixelAt(without, middle), PixelAt(with, middle)) << i;
        const unsigned got = PixelAt(with, middle);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR((int)(red >> shift & 0xFF), (int)(got >> shift & 0xFF), 24) << i << " " << std::hex << got;
    }
    const Point far{car.x + 200, car.y - 200};  // 67 px from the nearest leg
    EXPECT_EQ(PixelAt(without, far), PixelAt(with, far));

    // Listed by its name, checked, wherever the tracks are.
    TDatos_LumorGPS& d = *f.GetDatos();
    EXPECT_EQ("Morning walk*,Harbour loop,Canal walk*", Listed(f.GetRaizDatos(802)));
    EXPECT_EQ(track, Child(Child(f.GetRaizDatos(126), "Tracks"), "Canal walk"));
    EXPECT_EQ(track, Child(Child(f.GetRaizDatos(405), "Tracks"), "Canal walk"));
    EXPECT_EQ(d.CarpetaTracks(), track->padre);
    EXPECT_TRUE(v->ExisteElemento(track));
    EXPECT_TRUE(track->EsChequeable());
    TDibIG* bitmap = nullptr;
    int icon = 0;
    DString file;
    track->Icono(bitmap, icon, file);
    EXPECT_EQ(celdas::Track, icon);  // as the other tracks
    DString description;
    track->Descripcion(description);
    EXPECT_STREQ("590 m", description.c_str());

    // Unchecked: the map is the map without it, pixel for pixel; checked again it is back.
    const int told = checksTold;
    EXPECT_TRUE(track->DesChequea());
    EXPECT_EQ(told + 1, checksTold);
    EXPECT_EQ("Morning walk*,Harbour loop,Canal walk", Listed(f.GetRaizDatos(802)));
    EXPECT_TRUE(without == Paint());
    EXPECT_TRUE(track->Chequea());
    EXPECT_TRUE(with == Paint());
}

TEST_F(OpenedTracks, ACheckedTrackIsDrawnWhateverItsSource)
{
    std::vector<Point> canal;
    for (double s = 600; s <= 1400; s += 50)
        canal.push_back(TDemoRoute::Get().PositionAt(1, s));
    ASSERT_TRUE(f.AbreDocumento(WriteTrack("canal.gpx", "Canal walk", canal)));
    TElementoGPS* mine = f.GetRaizDatos(126);
    TElementoGPS* tracks = Child(mine, "Tracks");
    const struct {
        const char* source;
        TElementoGPS* track;
        int leg;  // the car stands on the track, here on the drive
        double s;
    } rows[] = {
        {"the user's own, checked at the start", Child(tracks, "Morning walk"), 0, 1600},
        {"the user's own, unchecked at the start", Child(tracks, "Harbour loop"), 1, 2500},
        {"the user's own, in a folder", Child(Child(Child(mine, "Archive"), "2019"), "Walk"), 1, 2500},
        {"opened from a file", Child(tracks, "Canal walk"), 1, 1000},
    };
    for (const auto& r : rows) {
        ASSERT_NE(nullptr, dynamic_cast<TTrack*>(r.track)) << r.source;
        r.track->DesChequea();
    }
    // Each alone: checked in the data tree, it is on the map in its colour;
    // unchecked, the map is the map without it, pixel for pixel.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.source);
        f.simulation->SetTime(TDemoRoute::Get().TimeAt(r.leg, r.s));
        const std::vector<uint8_t> without = Paint();
        ASSERT_TRUE(r.track->Chequea());
        const unsigned rgb = TTrackRutaBase::kColores[static_cast<TTrack*>(r.track)->color].rgb;
        EXPECT_GT(NewPixelsOf(without, Paint(), rgb), 150);
        ASSERT_TRUE(r.track->DesChequea());
        EXPECT_TRUE(without == Paint());
    }
}

TEST_F(OpenedTracks, EachTrackInItsOwnColourAndWidthChangesDraw)
{
    const std::vector<uint8_t> without = Paint();
    ASSERT_TRUE(f.AbreDocumento(WriteTrack("a.gpx", "A", Walk())));
    // No name in the file: the file's name.
    std::vector<Point> other = Walk();
    for (Point& p : other)
        p.y -= 60;
    ASSERT_TRUE(f.AbreDocumento(WriteTrack("second walk.gpx", "", other)));
    ASSERT_EQ(2u, f.TracksAbiertos().size());
    TTrack* a = f.TracksAbiertos()[0];
    TTrack* b = f.TracksAbiertos()[1];
    EXPECT_EQ("second walk.gpx", Name(b));
    EXPECT_NE(a->color, b->color);
    EXPECT_EQ("Morning walk*,Harbour loop,A*,second walk.gpx*", Listed(f.GetRaizDatos(802)));

    const std::vector<uint8_t> both = Paint();
    const Point middle{(other[0].x + other[1].x) / 2, other[0].y};
    const unsigned blue = TTrackRutaBase::kColores[b->color].rgb;
    for (int shift : {16, 8, 0})
        EXPECT_NEAR((int)(blue >> shift & 0xFF), (int)(PixelAt(both, middle) >> shift & 0xFF), 24);

    // What the map shows of them changes: drawn again; nothing changed: copied.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"colour", [&] { a->color = 3; }},
        {"width", [&] { a->grosor = 4; }},
        {"points", [&] { b->AnyadePunto({{car.x - 240, car.y - 120}, 0, 0, 0}); }},
        {"hidden", [&] { b->DesChequea(); }},
    };
    std::vector<uint8_t> before = both;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        const unsigned long drawn = v->MapDrawings();
        const std::vector<uint8_t> now = Paint();
        EXPECT_EQ(drawn + 1, v->MapDrawings());
        EXPECT_FALSE(before == now);
        EXPECT_TRUE(now == Paint());
        EXPECT_EQ(drawn + 1, v->MapDrawings());
        before = now;
    }
    a->DesChequea();
    EXPECT_TRUE(without == Paint());
}

TEST_F(OpenedTracks, AFileThatDoesNotReadWholeOpensNothingAndSaysWhichFile)
{
    const std::vector<uint8_t> without = Paint();
    const std::string whole = Gpx("Canal walk", Walk());
    const struct {
        const char* file;
        std::string text;  // "-": no file at all
        const char* says;  // after the file's path
    } cases[] = {
        {"cut.gpx", whole.substr(0, whole.size() / 2), ": not a whole GPX file ("},
        {"cut at the end.gpx", whole.substr(0, whole.size() - 2), ": not a whole GPX file ("},
        {"empty.gpx", "", ": not a whole GPX file ("},
        {"other.gpx", "<kml><trkpt lat='1' lon='1'/></kml>", ": not a GPX file; no track opened"},
        {"no points.gpx", "<gpx><trk><name>x</name></trk></gpx>", ": no track points in it; no track opened"},
        {"bad points.gpx", "<gpx><trk><trkseg><trkpt lat='91' lon='0'/></trkseg></trk></gpx>",
         ": no track points in it; no track opened"},
        {"missing.gpx", "-", ": no such file; no track opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir / c.file;
        if (c.text != "-")
            testpaths::Write(path, c.text);
        boxes.clear();
        EXPECT_FALSE(f.AbreDocumento(path));
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(0u, boxes[0].find("Orbeta: " + path + c.says)) << boxes[0];
        EXPECT_NE(std::string::npos, boxes[0].find("; no track opened")) << boxes[0];
        EXPECT_TRUE(f.TracksAbiertos().empty());
        EXPECT_EQ("Morning walk*,Harbour loop", Listed(f.GetRaizDatos(802)));
        EXPECT_TRUE(without == Paint());
    }
    // A file with some points out of range still opens, with the others.
    const std::string some = dir / "some.gpx";
    double lat, lon;
    TDemoRoute::ToLatLon(car, lat, lon);
    char text[256];
    std::snprintf(text, sizeof text,
                  "<gpx><trk><trkseg><trkpt lat='%.10f' lon='%.10f'/><trkpt lat='95' lon='0'/>"
                  "<trkpt lat='%.10f' lon='%.10f'/></trkseg></trk></gpx>",
                  lat, lon, lat + 0.001, lon);
    testpaths::Write(some, text);
    boxes.clear();
    EXPECT_TRUE(f.AbreDocumento(some));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(1u, f.TracksAbiertos().size());
    EXPECT_EQ(2u, f.TracksAbiertos()[0]->Puntos().size());
}

TEST_F(OpenedTracks, RecentFilesOpenAgainAndAnOpenFileIsNotOpenedTwice)
{
    const std::string walk = WriteTrack("walk.gpx", "Canal walk", Walk());
    const std::string gone = dir / "gone.gpx";
    testpaths::Write(gone, Gpx("Gone", Walk()));
    ASSERT_TRUE(f.AbreDocumento(gone));
    ASSERT_TRUE(f.AbreDocumento(walk));
    TConfigRecent& recent = f.config->recentFiles;
    EXPECT_STREQ(walk.c_str(), recent.Get(0).c_str());
    EXPECT_STREQ(gone.c_str(), recent.Get(1).c_str());
    // Hidden, then opened again from the recent files: shown, not a second copy.
    TTrack* track = f.TracksAbiertos()[1];
    track->DesChequea();
    EXPECT_EQ(1, v->EjecutaComanda(nullptr, 0, "", 510));
    EXPECT_EQ(2u, f.TracksAbiertos().size());
    EXPECT_TRUE(track->EstaChequeado());
    EXPECT_EQ("Morning walk*,Harbour loop,Gone*,Canal walk*", Listed(f.GetRaizDatos(802)));

    // The list's last entry opens; past its end nothing. A recent file gone
    // since: told, nothing opened.
    ASSERT_EQ(2, recent.Count());
    const struct {
        int command;
        bool opened;
    } rows[] = {{511, true}, {512, false}, {519, false}};
    for (const auto& r : rows)
        EXPECT_EQ(r.opened ? 1 : 0, v->EjecutaComanda(nullptr, 0, "", r.command)) << r.command;
    EXPECT_TRUE(boxes.empty());
    recent.Nuevo_Archivo((dir / "moved.gpx").c_str());
    EXPECT_EQ(0, v->EjecutaComanda(nullptr, 0, "", 510));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Orbeta: " + (dir / "moved.gpx") + ": no such file; no track opened", boxes[0]);
    EXPECT_EQ(2u, f.TracksAbiertos().size());
}

TEST(OpenedTracksSaved, AnOpenedTrackStaysInItsFileNotInTheTracksList)
{
    testpaths::TempDir dir;
    const std::string path = dir / "river.gpx";
    testpaths::Write(path, Gpx("River", {{0, 0}, {100, 0}, {100, 100}}));
    {
        TLumorGPSEngineInterface f;
        navtest::InMemory(f, dir.path());
        ASSERT_TRUE(navtest::Start(f));
        ASSERT_TRUE(f.AbreDocumento(path));
        TDatos_LumorGPS& d = *f.GetDatos();
        VectorP<TElementoGPS> changed(10, 10, false);
        d.GetElemParaGuardar(changed);
        EXPECT_EQ(0, changed.Count());
        // Its colour changed: still not the list's to save.
        TTrack* river = f.TracksAbiertos()[0];
        river->color = 2;
        river->Modificado();
        d.GetElemParaGuardar(changed);
        EXPECT_EQ(0, changed.Count());
        // The list saved for a track of its own leaves the opened one out.
        TElementoGPS* morning = Child(d.CarpetaTracks(), "Morning walk");
        ASSERT_NE(nullptr, morning);
        changed.Add(morning);
        std::string error;
        ASSERT_TRUE(d.Guarda_Elementos(changed, false, error)) << error;
        // It cannot be deleted from the data: it is the file's.
        EXPECT_FALSE(d.Elimina(river));
        EXPECT_TRUE(d.Existe(river));
    }
    const std::string list = testpaths::ReadAll(dir / "data/tracks.txt");
    EXPECT_NE(std::string::npos, list.find("Morning walk"));
    EXPECT_EQ(std::string::npos, list.find("River"));
    TLumorGPSEngineInterface again;
    navtest::InMemory(again, dir.path());
    ASSERT_TRUE(navtest::Start(again));
    EXPECT_EQ("Morning walk*,Harbour loop", Listed(again.GetRaizDatos(802)));
}

// A track opened before the data was built joins the tracks when it is.
TEST(OpenedTracksEarly, ATrackOpenedBeforeTheDataJoinsIt)
{
    testpaths::TempDir dir;
    const std::string path = dir / "early.gpx";
    testpaths::Write(path, Gpx("Early", {{0, 0}, {100, 0}}));
    TLumorGPSEngineInterface f;
    navtest::InMemory(f);
    ASSERT_TRUE(f.AbreDocumento(path));
    EXPECT_EQ(nullptr, f.GetDatos());
    ASSERT_TRUE(navtest::Start(f));
    TTrack* early = f.TracksAbiertos()[0];
    EXPECT_EQ(early, Child(f.GetRaizDatos(802), "Early"));
    EXPECT_TRUE(f.visor->ExisteElemento(early));
}

} // namespace
