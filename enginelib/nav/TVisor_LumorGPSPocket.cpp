/*
 * Drives a map viewer on top of the engine. RepintateI builds a view and a scene from the
 * simulated car, route, cameras, home and checked tracks, hands them to a lazily created
 * TMapPainter, and keeps the view in lastView_. The pointer handlers convert screen points through
 * that last view to pan, pick places or objects, detect long presses and step the zoom level.
 * EjecutaComanda and EstadoComanda act on and report numbered commands over the same fields and
 * the engine's configuration. Inputs are written to the engine's recorder as text lines, and a
 * timer pulse extends the recorded track.
 */
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "enginelib/base/Path.h"
#include "enginelib/base/Tick.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TMapPainter.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TConfigManager.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackRutaBase.h"

// The process environment, handed on to programs started by LanzaPrograma.
extern char** environ;

// Values rise with the index, and zoomLevel indexes this table. Every handler that changes
// zoomLevel keeps it within 0 to kZoomLevels - 1, and a lower level is the closer view.
const double TVisor_LumorGPS_Comun::kZoomTable[kZoomLevels] = {0.25, 0.5, 1,  2,  3,   5,   8,
                                                                12,   20,  35, 60, 100, 150, 200};

namespace {
// A press held for 800 ms within 15 pixels of where it began counts as a long press. Once the
// pointer leaves a 4-pixel box around the press point, the gesture becomes a drag.
const int kLongPressMs = 800;
const int kLongPressSlop = 15;
const int kDragSlop = 4;
} // namespace

// The viewer owns both the painter and the selected-place copy.
TVisor_LumorGPS_Comun::~TVisor_LumorGPS_Comun()
{
    delete painter_;
    delete selectedPlace_;
}

// Without a simulation the car sits at the origin with heading 0.
TDemoRoute::Point TVisor_LumorGPS_Comun::VehiclePosition(double& heading) const
{
    if (!engine_->simulation) {
        heading = 0;
        return {0, 0};
    }
    const TDemoRoute::State car = engine_->simulation->Car();
    heading = car.heading;
    return car.position;
}

void TVisor_LumorGPS_Comun::RepintateI(IDC& dc, TRectIG rect, bool fast)
{
    TDibIG* target = dc.GetTargetForDirectDrawing();
    // Nothing is drawn without a direct-drawing target, or with an empty or inverted rectangle.
    if (!target || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // Never outside the context's clip; the map stays where the whole
    // rectangle puts it.
    const TRectIG clip = dc.GetClipRect();
    const bool clipped = dc.HasClip();  // an empty clip too: then nothing shows
    // The painter is made on the first paint, so MapDrawings reports 0 until then.
    if (!painter_)
        painter_ = new TMapPainter(fontFile);
    double heading;
    const TDemoRoute::Point car = VehiclePosition(heading);
    TMapView view;
    view.rect = rect;
    // A zero mobileB_ means SetPixelPosMobile set no anchor. The car's point then sits centred
    // across and 70% down, e.g. (240, 560) in a 480×800 rectangle at the origin.
    const bool defaultAnchor = mobileB_.x == 0 && mobileB_.y == 0;
    view.anchorX = defaultAnchor ? (rect.left + rect.right) / 2.0 : mobileB_.x;
    view.anchorY = defaultAnchor ? rect.top + (rect.bottom - rect.top) * 0.7 : mobileB_.y;
    view.metresPerPixel = MetresPerPixel();
    view.scale = dc.GetScale();
    view.rotation = northUp ? 0 : heading;
    view.squash = mode3D == 1 ? 0.6 : mode3D == 2 ? 0.45 : 1;
    // The horizon sits above the anchor by 1.4 times the squashed anchor height. With anchorY 560,
    // top 0 and mode 1 this gives 560 − 560 × 0.6 × 1.4 = 89.6.
    if (mode3D)
        view.horizon = view.anchorY - (view.anchorY - rect.top) * view.squash * 1.4;
    const bool following = autoCentre && !centringPaused;
    view.centre = following ? car : panCentre_;
    // While following, the pan centre tracks the car, so a drag that stops following starts from
    // where the car was last drawn.
    if (following)
        panCentre_ = car;

    TMapPainter::Scene scene;
    scene.night = engine_->config && engine_->config->nightColours;
    scene.fast = fast;
    std::vector<TDemoRoute::Point> route;
    if (engine_->simulation && engine_->simulation->navigation == TNavSimulation::Demo) {
        const TDemoRoute::Leg& leg = engine_->simulation->Route().leg(engine_->simulation->Car().leg);
        // Only Demo navigation shows a route, with the leg's last point as destination. The leg is
        // copied into a local vector whose data the scene points at, and it lives until Paint has
        // returned.
        route = leg.points;
        scene.route = route.data();
        scene.routePoints = (int)route.size();
        scene.destination = leg.points.back();
        scene.hasDestination = true;
    }
    for (const TDemoRoute::Camera& c : TDemoRoute::Get().cameras())
        scene.cameras.push_back(TDemoRoute::Get().PositionAt(c.leg, c.s));  // fixed on the roads
    TGeoCode home;
    // Home shows only when the engine returns a geocode whose coordinates are filled.
    if (engine_->GetHomeGeocode(home) && home.coordinates.Rellenado()) {
        scene.home = TDemoRoute::FromLatLon(home.coordinates.latitude, home.coordinates.longitude);
        scene.hasHome = true;
    }
    scene.track = engine_->recordedTrack;
    // The data's tracks show while they are checked, whatever brought them (the
    // user's own or opened from files), in their colour and width.
    std::vector<const TTrack*> shown;
    if (engine_->datos)
        shown = engine_->datos->TracksMostrados();
    else
        for (const TTrack* t : engine_->TracksAbiertos())
            shown.push_back(t);
    for (const TTrack* t : shown)
        if (t->EstaChequeado()) {
            // An out-of-range colour index falls back to colour 0. Widths are clamped to 1..4, so
            // grosor 7 draws at 4 and 0 at 1.
            const int colour = t->color >= 0 && t->color < TTrackRutaBase::kNumColores ? t->color : 0;
            scene.tracks.push_back({t, TTrackRutaBase::kColores[colour].rgb, (double)std::max(1, std::min(t->grosor, 4))});
        }
    scene.vehicle = car;
    scene.vehicleHeading = heading;
    scene.crosshair = cursorMode;
    scene.crosshairX = cursor.x;
    scene.crosshairY = cursor.y;
    // painted_ turns true only after a successful paint and then stays true; DatosEscala waits for
    // it. lastView_ is kept either way, for the pointer handlers.
    if (painter_->Paint(*target, view, scene, clipped ? &clip : nullptr))
        painted_ = true;
    lastView_ = view;
}

unsigned long TVisor_LumorGPS_Comun::MapDrawings() const { return painter_ ? painter_->Drawings() : 0; }

// A place is copied into selectedPlace_, owned here, so the selection outlives the caller's
// object; passing the held copy again keeps it. Other objects are stored as given. Every call
// notifies the engine, including a null that clears the selection.
void TVisor_LumorGPS_Comun::SetObjetoSeleccionado(TElementoGPS* object, int)
{
    if (auto* place = dynamic_cast<TGeoCode*>(object)) {
        if (place != selectedPlace_) {
            auto* copy = new TGeoCode(*place);
            delete selectedPlace_;
            selectedPlace_ = copy;
        }
        object = selectedPlace_;
    }
    current = object;
    engine_->InvokeObjetoSelecc();
}

// The hit reach is 20 pixels times the view scale, so 40 at scale 2. Waypoints are tried first and
// the first in reach wins. Otherwise any point of the active route selects the route itself, and a
// miss selects null.
void TVisor_LumorGPS_Comun::SetFocus_Objeto_Coords(TPointIG point)
{
    const double kReach = 20 * lastView_.scale;
    auto near = [&](const TDemoRoute::Point& p) {
        double x, y;
        lastView_.ToScreen(p.x, p.y, x, y);
        return std::hypot(x - point.x, y - point.y) <= kReach;
    };
    TElementoGPS* hit = nullptr;
    for (TBaliza* w : engine_->waypoints)
        if (!hit && near(w->at))
            hit = w;
    if (!hit) {
        TRuta* route = engine_->ActiveRoute();
        if (route)
            for (size_t i = 0; !hit && i < route->Puntos().size(); ++i)
                if (near(route->Puntos()[i].at))
                    hit = route;
    }
    cursor = point;
    SetObjetoSeleccionado(hit, -1);
}

void TVisor_LumorGPS_Comun::Get_Context_Menu_List(int flags, TElementoGPS* object, TVectorComandas& commands)
{
    engine_->GetContextMenuMapa(commands, flags, object);
}

bool TVisor_LumorGPS_Comun::DatosEscala(TPointIG& topLeft, TPointIG& bottomRight, DString& text,
                                       double& value) const
{
    // No scale is given until a paint has succeeded.
    if (!painted_)
        return false;
    static const double kSteps[] = {10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
    const int width = bottomRight.x - topLeft.x;
    double chosen = 0;
    // The largest step whose bar fits the width wins. At 5 metres per pixel and 100 pixels, 500 m
    // spans exactly 100 while 1000 m would need 200, so the bar is 500 m.
    for (double metres : kSteps)
        if (metres / MetresPerPixel() <= width)
            chosen = metres;
    if (chosen <= 0)
        return false;
    const int length = (int)std::lround(chosen / MetresPerPixel());
    // The rectangle comes back as the bar itself: its length runs from topLeft.x, and both y
    // values lie on the bottom edge.
    bottomRight.x = topLeft.x + length;
    topLeft.y = bottomRight.y;
    value = chosen;
    // Steps of 1000 m and up show in whole kilometres, e.g. 5000 as "5 km".
    text = chosen >= 1000 ? (std::to_string((int)(chosen / 1000)) + " km").c_str()
                          : (std::to_string((int)chosen) + " m").c_str();
    return true;
}

void TVisor_LumorGPS_Comun::SetPixelPosMobile(TPointIG a, TPointIG b)
{
    mobileA_ = a;
    // b becomes the map anchor in RepintateI, and a zero b restores the default anchor.
    mobileB_ = b;
    Record("SetPixelPosMobile " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y));
}

void TVisor_LumorGPS_Comun::MouseDown(TPointIG p, int button, int v1, int v2)
{
    Record("MouseDown " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(button) + " " + std::to_string(v1) + " " +
           std::to_string(v2));
    // Each press starts a fresh gesture: the press point and tick are the reference for later drag
    // and long-press tests.
    cursor = p;
    pressAt_ = p;
    pressTick_ = GetTickCountAdv();
    dragging_ = false;
    longPress = false;
}

void TVisor_LumorGPS_Comun::MouseMove(TPointIG p, int button, int v1, int v2)
{
    // Moves without a button pressed are ignored.
    if (button <= 0)
        return;
    const int dx = p.x - pressAt_.x, dy = p.y - pressAt_.y;
    if (!dragging_ && std::abs(dx) <= kLongPressSlop && std::abs(dy) <= kLongPressSlop &&
        TickElapsed(GetTickCountAdv(), pressTick_) >= (uint32_t)kLongPressMs)
        longPress = true;
    // Inside the 4-pixel box nothing pans yet, so a shaky tap does not move the map.
    if (!dragging_ && std::abs(dx) <= kDragSlop && std::abs(dy) <= kDragSlop)
        return;
    if (!dragging_) {
        dragging_ = true;
        autoCentre = false;  // the user moves the map: stop following the car
    }
    // The map point under the pointer stays under it.
    double mx0, my0, mx1, my1;
    // Both points go through the view as last drawn, whose centre is updated on every move, so
    // successive moves chain. If the new point maps 12 m further along x than the old one, the
    // centre moves back 12 m.
    lastView_.ToMap(cursor.x, cursor.y, mx0, my0);
    lastView_.ToMap(p.x, p.y, mx1, my1);
    panCentre_.x -= mx1 - mx0;
    panCentre_.y -= my1 - my0;
    lastView_.centre = panCentre_;
    cursor = p;
}

bool TVisor_LumorGPS_Comun::GetSelectedPos(TGeoCode& place) const
{
    // Set only by a tap in picking mode 19 or 24. The stored map point is turned into latitude and
    // longitude and geocoded by the engine, and this fails if the geocoding does.
    if (!hasSelectedPos_)
        return false;
    double lat, lon;
    TDemoRoute::ToLatLon(selectedPos_, lat, lon);
    if (!engine_->Coords_a_Geocode(TPuntoCoord(lat, lon), place))
        return false;
    place.kind = TGeoCode::KindPicked;
    return true;
}

void TVisor_LumorGPS_Comun::MouseUp(TPointIG p, int button)
{
    Record("MouseUp " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(button));
    // A tap (not a drag) in a picking mode picks.
    if (!dragging_ && (pointerMode == 19 || pointerMode == 24)) {
        double mx, my;
        lastView_.ToMap(p.x, p.y, mx, my);
        selectedPos_ = {mx, my};
        hasSelectedPos_ = true;
        // A place picked is also the library's own place from now on.
        TGeoCode picked;
        // Only mode 19 hands the place to the engine; mode 24 just stores the point.
        if (pointerMode == 19 && GetSelectedPos(picked))
            engine_->KeepLibraryPlace(picked);
    } else if (!dragging_ && pointerMode == 20) {
        // In mode 20 a tap selects the waypoint or route under it.
        SetFocus_Objeto_Coords(p);
    }
    // A press that never moved gets no MouseMove, so the long press is also checked at release
    // against the same time and distance limits.
    if (!dragging_ && TickElapsed(GetTickCountAdv(), pressTick_) >= (uint32_t)kLongPressMs &&
        std::abs(p.x - pressAt_.x) <= kLongPressSlop && std::abs(p.y - pressAt_.y) <= kLongPressSlop)
        longPress = true;
    dragging_ = false;
    cursor = p;
}

void TVisor_LumorGPS_Comun::MouseDblClick(TPointIG p)
{
    Record("MouseDblClick " + std::to_string(p.x) + " " + std::to_string(p.y));
    // One step in, about the point.
    double mx, my;
    // The map point is taken before the zoom changes. It becomes the pan centre only when not
    // following the car, because following would replace it on the next paint.
    lastView_.ToMap(p.x, p.y, mx, my);
    if (zoomLevel > 0)
        --zoomLevel;
    if (!autoCentre) {
        panCentre_ = {mx, my};
    }
}

void TVisor_LumorGPS_Comun::ZoomWheel(int delta, TPointIG p)
{
    Record("ZoomWheel " + std::to_string(delta) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
    // Wheel deltas count in units of 120, and a positive delta zooms in. 240 gives 2 steps, e.g.
    // level 5 to 3, while a delta under 120 changes nothing; the result is clamped to the table.
    const int steps = delta / 120;
    zoomLevel = std::max(0, std::min(kZoomLevels - 1, zoomLevel - steps));
}

// On each pulse the graph gets the active route, the track grows while recording is 1, and the
// view is invalidated. Paused recording (2) neither samples nor updates graphs.
bool TVisor_LumorGPS_Comun::OnTiempoReal(uintptr_t, intptr_t)
{
    const double now = engine_->simulation ? engine_->simulation->Now() : 0;
    if (engine_->graph)
        engine_->graph->SetFirstObject(engine_->ActiveRoute());
    // The recorded track takes a point every 10 m driven since the last message.
    if (recording == 1 && engine_->simulation) {
        // The recorded track is created on the first pulse that records, and it is registered with
        // the data when there is any.
        if (!engine_->recordedTrack) {
            engine_->recordedTrack = new TTrack(LibText("data.recorded", "Recorded track").c_str());
            if (engine_->datos)
                engine_->datos->TrackGrabado(engine_->recordedTrack);
        }
        const TNavSimulation& sim = *engine_->simulation;
        // A last pulse that is unset, or later than now, restarts sampling at now alone.
        const double from = lastPulse_ >= 0 && lastPulse_ <= now ? lastPulse_ : now;
        // Sampled finely enough for 10 m at motorway speed.
        for (double t = from; t <= now + 1e-9; t += 0.1) {
            // From 12.0 to 12.5 this samples six points, 12.0 to 12.5, with the 1e-9 tolerance
            // letting the last step reach now despite rounding. Each point is stamped with local
            // time less the whole seconds back from now.
            const TDemoRoute::State car = sim.CarAt(t);
            engine_->recordedTrack->Anyade(car.position, sim.OdometerAt(t), car.altitude,
                                           engine_->simulation->LocalTime() - (long long)(now - t));
        }
    }
    // Every 10 s of recording the graphs take the new points.
    if (recording == 1 && (lastPulse_ < 0 || std::floor(now / 10) != std::floor(lastPulse_ / 10)))
        engine_->InvokeUpdateGraph();
    // The graph test compares the 10-second blocks of the last pulse and now. Going from 19.8 to
    // 20.3 crosses from block 1 to block 2 and updates; the first pulse, with lastPulse_ negative,
    // always does.
    lastPulse_ = now;
    engine_->InvokeInvalidate(false);
    return true;
}

void TVisor_LumorGPS_Comun::Record(const std::string& what) { engine_->recorder.Call(what); }

// Null or empty text toggles night colours, "0" turns them off and any other text turns them on.
// Nothing happens without a configuration.
void TVisor_LumorGPS_Comun::SetNight(const char* text)
{
    TConfig* c = engine_->config;
    if (!c)
        return;
    const std::string t = text ? text : "";
    c->nightColours = t.empty() ? !c->nightColours : t != "0";
}

int TVisor_LumorGPS_Comun::EjecutaComanda(TElementoGPS* object, int, const char* text, TComandasLumorGPS number)
{
    const std::string t = text ? text : "";
    Record("command " + std::to_string(number) + (t.empty() ? "" : " " + t));
    TConfig* c = engine_->config;
    // A numeric text gives the zoom step, and anything else or below 1 gives 1: "3" zooms three
    // levels, "abc" one.
    const int step = t.empty() ? 1 : std::max(1, std::atoi(t.c_str()));
    switch (number) {
    case 101:
        zoomLevel = std::max(0, zoomLevel - step);
        return 1;
    case 102:
        zoomLevel = std::min(kZoomLevels - 1, zoomLevel + step);
        return 1;
    case 105:
        northUp = true;
        return 1;
    case 142:
        northUp = false;
        return 1;
    case 129:
        // Run as a command, the day/night switch also reloads the skin's colours.
        SetNight(text);
        engine_->InvokeDatosModif(nullptr, false);
        engine_->InvokeSkinChanged();
        return 1;
    case 130:
        cursorMode = !cursorMode;
        return 1;
    case 201:
        if (engine_->simulation)
            engine_->simulation->ConnectReceiver();
        return 1;
    case 235:
        if (engine_->simulation)
            engine_->simulation->navigation = TNavSimulation::FreeDriving;
        return 1;
    case 202:
    case 290:
        recording = 1;
        return 1;
    case 291:
    case 708:
        recording = 0;
        return 1;
    case 292:
        // Pause sets recording to 2, which the pulse does not sample, and leaves a stopped
        // recording at 0.
        recording = recording ? 2 : 0;
        return 1;
    case 269:
        // Cycles 0, 1 and 2: flat and the two squash levels RepintateI uses.
        mode3D = (mode3D + 1) % 3;
        return 1;
    case 276:
        if (c) {
            c->onRoad = !c->onRoad;
            engine_->InvokeDatosModif(nullptr, false);
        }
        return 1;
    case 554:
        engine_->PideArchivoTrack(fileRequest);
        return 1;
    case 150:
        return engine_->MuestraAdjuntos(object) ? 1 : 0;
    case 566:
        if (c)
            c->menuListMode = c->menuListMode ? 0 : 1;
        return 1;
    case 595:
        if (c) {
            c->ResetAll();
            engine_->InvokeDatosModif(nullptr, false);
        }
        return 1;
    case 2506:
    case 2507:
    case 2510:
    case 2511:
        routingProfile = number;
        if (c)
            c->routeThemes = number == 2506 || number == 2511 ? "road|roadAlt" : "outdoor|outdoorAlt";
        return 1;
    case 2512:
        autoCentre = !autoCentre;
        return 1;
    case 9050:
    case 9051:
        if (c)
            c->cameraWarnDistance = number == 9050 ? 500 : 1000;
        return 1;
    case 9052:
        if (c)
            c->cameraWarnSound = !c->cameraWarnSound;
        return 1;
    case kComandoElimina:
        return engine_->EliminaElemento(object) ? 1 : 0;
    case 205:
        if (t.empty() && engine_->datos && engine_->datos->CarpetaBalizas()) {
            // A waypoint where the car is, "Mark n" with the first n no waypoint
            // has; it becomes the current object, whose name the program shows.
            std::vector<TElementoGPS*> waypoints;
            engine_->datos->CarpetaBalizas()->HijosDirectos(waypoints, false);
            DString name;
            // With k waypoints, at most k names can be taken, so a free name turns up by n = k +
            // 1. With "Mark 1" and "Mark 3" present, the new one is "Mark 2"; names compare
            // without case.
            for (size_t n = 1; n <= waypoints.size() + 1; ++n) {
                name = LibTextWith("data.mark", "Mark %s", std::to_string(n));
                bool taken = false;
                for (const TElementoGPS* w : waypoints)
                    taken = taken || w->GetNombre().Strcmpi(name.c_str()) == 0;
                if (!taken)
                    break;
            }
            double heading;
            TBaliza* mark = engine_->datos->NuevaBaliza(name.c_str(), VehiclePosition(heading));
            SetObjetoSeleccionado(mark, 0);
            engine_->InvokeDatosModif(nullptr, false);
        }
        return 1;
    case 3221:
        // Toggles the input blocker through the program's executor.
        engine_->InvokeEjecutaComanda(551, "");
        return 1;
    default:
        if ((number >= 9001 && number <= 9040) || number == 9099)
            return engine_->EjecutaComandaPeticion(number, text) ? 1 : 0;
        if (number >= 510 && number < 520) {
            // Recent file n opens again; a file gone since says so.
            const int n = number - 510;
            // Numbers 510 to 519 pick recent file 0 to 9. An index past the list's end, or no
            // configuration, returns 0.
            if (!c || n >= c->recentFiles.Count())
                return 0;
            return engine_->AbreDocumento(c->recentFiles.Get(n).c_str()) ? 1 : 0;
        }
        // Any other number reports handled.
        return 1;
    }
}

int TVisor_LumorGPS_Comun::EjecutaComandaTexto(const char* text, TComandasLumorGPS number)
{
    Record("text command " + std::to_string(number) + " " + (text ? text : ""));
    // Only the day/night command acts on the text; other numbers are just recorded.
    if (number == 129)
        SetNight(text);
    return 1;
}

void TVisor_LumorGPS_Comun::EstadoComanda(TComandasLumorGPS number, int& kind, bool& checked, bool& visible,
                                          bool& enabled, const char* param)
{
    // The defaults describe a plain, visible, enabled, unchecked item. kind 1 marks a check item
    // whose state is in checked.
    kind = 0;
    checked = false;
    visible = true;
    enabled = true;
    const TConfig* c = engine_->config;
    switch (number) {
    case 10:  // a separator is no item a menu shows
        visible = false;
        break;
    case 101:
        enabled = zoomLevel > 0;
        break;
    case 102:
        enabled = zoomLevel < kZoomLevels - 1;
        break;
    case 105:
        kind = 1, checked = northUp;
        break;
    case 142:
        kind = 1, checked = !northUp;
        break;
    case 129:
        kind = 1, checked = c && c->nightColours;
        break;
    case 130:
        kind = 1, checked = cursorMode;
        break;
    case 202:
        kind = 1, checked = recording != 0;
        break;
    case 290:
    case 291:
    case 292:
        // 290, 291 and 292 are checked when recording is 1, 0 and 2 respectively.
        kind = 1, checked = recording == (number == 290 ? 1 : number == 291 ? 0 : 2);
        break;
    case 708:
        // Stop shows only while recording or paused.
        visible = recording != 0;
        break;
    case 269:
        kind = 1, checked = mode3D != 0;
        break;
    case 276:
        kind = 1, checked = c && c->onRoad;
        break;
    case 566:
        kind = 1, checked = c && c->menuListMode == 1;
        break;
    case 2506:
    case 2507:
    case 2510:
    case 2511:
        kind = 1, checked = routingProfile == number;
        break;
    case 2512:
        kind = 1, checked = autoCentre;
        break;
    case 9050:
    case 9051:
        kind = 1, checked = c && c->cameraWarnDistance == (number == 9050 ? 500 : 1000);
        break;
    case 9052:
        kind = 1, checked = c && c->cameraWarnSound;
        break;
    default:
        break;
    }
}

bool TVisor_LumorGPS_Comun::PuedeSalir(int, int reason)
{
    Record("may quit " + std::to_string(reason));
    // Whether quitting goes ahead rests only on quitAllowed.
    return quitAllowed;
}

bool TVisor_LumorGPS_Comun::LanzaPrograma(const char* path, const char* args)
{
    const std::string p = path ? path : "", a = args ? args : "";
    Record("start " + p + (a.empty() ? "" : " " + a));
    // Without the ENGINELIB_ALLOW_SPAWN variable, nothing is started and the call reports success.
    if (!std::getenv("ENGINELIB_ALLOW_SPAWN"))
        return true;
    const std::string native = Path::Resolve(p);
    struct stat st;
    // Only an existing regular file the process may execute is started.
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(native.c_str(), X_OK) != 0)
        return false;
    std::vector<char*> argv = {const_cast<char*>(native.c_str())};
    if (!a.empty())
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // Success means only that posix_spawn started the child; its pid is not kept.
    return posix_spawn(&pid, native.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

int TVisor_LumorGPS_Comun::Operacion2486(int four, int zero)
{
    Record("operation 2486 " + std::to_string(four) + " " + std::to_string(zero));
    return 0;
}

bool TVisor_LumorGPS_Comun::PreCommandLog(int id, const char* text)
{
    // Logs the command and lets it go ahead.
    engine_->Log(("command " + std::to_string(id) + " " + (text ? text : "")).c_str(), false);
    return true;
}


TElementoGPS* TVisor_LumorGPS_Comun::GetConfigManager(DString& errorText, int id, const char* text)
{
    // errorText is cleared first, so a success leaves it empty unless the data sets it.
    errorText = "";
    if (!engine_->datos) {
        errorText = LibText("error.nosettings", "No settings for this command");
        return nullptr;
    }
    return engine_->datos->GetConfigManager(errorText, id, text);
}

bool TVisor_LumorGPS_Comun::ExisteElemento(const TElementoGPS* element) const
{
    // False when no data is loaded.
    return engine_->datos && engine_->datos->Existe(element);
}

TElementoGPS* TVisor_LumorGPS_Comun::GetRaizDatos() const
{
    return engine_->datos ? engine_->datos->RaizMisDatos() : nullptr;
}

void TVisor_LumorGPS_Comun::OpenPhotoFolder()
{
    Record("open photo folder");
    // Photos are read only when data is loaded.
    if (engine_->datos)
        engine_->datos->LeeFotos();
}


void TVisor_LumorGPS_Comun::WaitForRemoteDataDownloaded() { Record("wait for remote data"); }
