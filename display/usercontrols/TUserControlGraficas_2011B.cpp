/*
 * Shows a track's altitude profile through a TGraficas_2011B that the control either owns or
 * shares. At load it fills in the background colour, finds the zoom buttons, makes two fonts and
 * hands them to the graph, then picks a track. Each paint picks the track again, places the
 * slider, draws the graph at the UI scale, and in views 1 and 2 draws the children on top. Pointer
 * events map to screen coordinates through the rectangle saved at the last paint, so the graph can
 * pan, zoom, select a span or show a hint.
 */
#include "display/usercontrols/TUserControlGraficas_2011B.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TFontIG.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TUnidades.h"
#include "enginelib/nav/TValCampo.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
const int kFieldSlider = 309;
const int kFieldTrack = 355;
const int kFieldRoute = 356;
// Centred both ways.
const int kTextCentred = 5;
const int kButtonPrimary = 0, kButtonSecondary = 1, kButtonMiddle = 15;
const double kZoomStep = 5.0;

// The track or route a field carries, null when it carries something else.
TTrackRutaBase* AsTrack(void* object)
{
    // The object is taken as a TElementoGPS and downcast, so a field holding anything other than a
    // track or route yields null.
    return object ? dynamic_cast<TTrackRutaBase*>(static_cast<TElementoGPS*>(object)) : nullptr;
}
} // namespace

TUserControlGraficas_2011B::TUserControlGraficas_2011B(TOrbetaAppServices* app, TTrackRutaBase* source, int viewMode,
                                                       int titleLabelId, TGraficas_2011B* shared)
    : app(app),
      graph(shared),
      titleLabelId(titleLabelId),
      sharedGraph(shared != nullptr),
      track(source),
      viewMode(viewMode),
      hasSource(source != nullptr)
{
    tag = "usercontrol/usercontrolGraficas_2011B";
    // Without a shared graph the control makes its own; only that one is deleted by the
    // destructor.
    if (!shared) {
        if (app)
            app->Engine().RegistraGPS2("TUserControlGraficas_2011B::TUserControlGraficas_2011B(....) !graficaToUse",
                                     true);
        graph = new TGraficas_2011B();
        graph->setViewMode(viewMode);
    }
    font.size = 18;
    font.bold = true;
    isFocusable = 1;
}

TUserControlGraficas_2011B::~TUserControlGraficas_2011B()
{
    // A shared graph outlives the control; in view 1 its zoom is reset before the control lets go
    // of it.
    if (!sharedGraph)
        delete graph;
    else if (graph && viewMode == 1)
        graph->resetZoom();
    graph = nullptr;
}

void TUserControlGraficas_2011B::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    TColorIG chart = TColoresIG::F_White;
    // The skin's "chart.background" from either theme, the first found winning, becomes the
    // normal-state background; otherwise only background_ takes white.
    if (engine && (engine->skinSettings.theme1.GetStockColor("chart.background", chart) ||
                   engine->skinSettings.theme2.GetStockColor("chart.background", chart))) {
        backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
        backgrounds.Edit(StateNormal).colour = chart;
        backgrounds.Edit(StateNormal).alpha = 255;
    }
    background_ = chart;
    btnGraficasZoomIn = FindElement("btnGraficasZoomIn", true);
    btnGraficasZoomOut = FindElement("btnGraficasZoomOut", true);
    btnGraficasZoomReset = FindElement("btnGraficasZoomReset", true);

    const char* family = engine && !engine->skinSettings.fontName.IsEmpty() ? engine->skinSettings.fontName.c_str()
                                                                            : "DejaVuSans";
    valueFont_.reset(new TFontIG());
    axisFont_.reset(new TFontIG());
    valueFont_->Create(family, 12, false, 1, 1.0f, false);
    axisFont_->Create(family, 14, true, 1, 1.0f, false);
    // SetUpGraph needs the fonts just made; a shared graph is reconfigured too, but only an own
    // graph receives the source track here.
    SetUpGraph();
    if (track && !sharedGraph)
        graph->addVuelo(track, false);
    // The reset button starts hidden and ShowReset reveals it after a zoom or pan; view 0 takes no
    // input, so its zoom buttons are hidden.
    if (btnGraficasZoomReset)
        btnGraficasZoomReset->visible = 0;
    if (viewMode == 0)
        for (TPDAUIEngineElement* b : {btnGraficasZoomIn, btnGraficasZoomOut})
            if (b)
                b->visible = 0;
    LoadTrackData();
}

void TUserControlGraficas_2011B::Detach()
{
    // The box deletes its children.
    btnGraficasZoomIn = btnGraficasZoomOut = btnGraficasZoomReset = nullptr;
    TPDAUIEngineElementUserControl::Detach();
}

void TUserControlGraficas_2011B::SetUpGraph()
{
    if (!graph)
        return;
    graph->setFont(valueFont_.get(), axisFont_.get());
    // View 1 always draws on white; the other views use the skin's chart colour.
    graph->setBGColor(viewMode == 1 ? TColorIG(TColoresIG::F_White) : TColorIG(background_));
    graph->setViewMode(viewMode);
}

bool TUserControlGraficas_2011B::LoadTrackData(long long& sliderTime, double& sliderValue)
{
    sliderTime = 0;
    sliderValue = -1.0;
    if (!app)
        return false;
    TLumorGPSEngineInterface& lib = app->Engine();
    bool found = false;
    TTrackRutaBase* current = lib.CurrentNavigationTrack();
    if (current && lib.simulation)
        sliderTime = lib.simulation->LocalTime();
    TValCampo v;
    // The fields are all read before the early return below, so the slider value is answered even
    // while painting or with a fixed source.
    TTrackRutaBase* recorded = lib.Retorna_Val_Campo_Global(kFieldTrack, v, false, false) ? AsTrack(v.objeto) : nullptr;
    v = TValCampo();
    if (lib.Retorna_Val_Campo_Global(kFieldSlider, v, true, false)) {
        sliderValue = v.valor;
        found = true;
    }
    v = TValCampo();
    TTrackRutaBase* route = lib.Retorna_Val_Campo_Global(kFieldRoute, v, false, false) ? AsTrack(v.objeto) : nullptr;

    // While painting, with a source of its own or without a graph, the shown track is left as it
    // is.
    if ((engine && engine->painting) || hasSource || !graph)
        return found;
    TTrackRutaBase* chosen = nullptr;
    // Only the first present of current, recorded (355) and route (356) is considered, and it
    // replaces the shown track only when it differs. For example, with no current track and a
    // recorded track already shown, nothing changes even if a route exists. The same route being
    // shown only refreshes its data.
    if (current) {
        if (current != track)
            chosen = current;
    } else if (recorded) {
        if (recorded != track)
            chosen = recorded;
    } else if (route) {
        if (route != track)
            chosen = route;
        else
            graph->updateTrackData();
    }
    if (chosen) {
        track = chosen;
        graph->setActualTrack(chosen);
        SetUpGraph();
    }
    return found;
}

void TUserControlGraficas_2011B::LoadTrackData()
{
    long long time = 0;
    double value = 0;
    LoadTrackData(time, value);
}

bool TUserControlGraficas_2011B::IsAvailable()
{
    LoadTrackData();
    return track != nullptr;
}

void TUserControlGraficas_2011B::Paint(IDC* dc, int x, int y)
{
    const int ox = x + left, oy = y + top;
    const TRectIG r(ox, oy, ox + width, oy + height);
    // Absolute maps pointer positions with this rectangle, so input uses where the control was
    // last painted.
    graphRect = r;
    if (titleLabelId && page && engine) {
        if (TPDAUIEngineElement* title = page->FindByNumericId(titleLabelId)) {
            DString text = engine->TranslateText("{R229}");
            // Rebuilt at every paint: the translated title followed by the two unit names in
            // parentheses.
            text << " (" << TUnidades::Nombre_Mag(1) << "/" << TUnidades::Nombre_Mag(2) << ")";
            title->label = text;
        }
    }
    // Repeated at each paint so view 0 keeps all three buttons hidden, whatever ShowReset did.
    if (viewMode == 0)
        for (TPDAUIEngineElement* b : {btnGraficasZoomIn, btnGraficasZoomOut, btnGraficasZoomReset})
            if (b)
                b->visible = 0;
    PaintStyle(dc, r, GetState());

    long long sliderTime = 0;
    double sliderValue = -1.0;
    const bool found = LoadTrackData(sliderTime, sliderValue);

    const long long b = borders[StateNormal].width;
    // The content area is the painted rectangle less the normal-state border and the padding on
    // each side.
    TRectIG content((int)(r.left + b + padding.left), (int)(r.top + b + padding.top),
                    (int)(r.right - b - padding.right), (int)(r.bottom - b - padding.bottom));
    if (!dc || content.right <= content.left || content.bottom <= content.top)
        return;
    // With no track or graph the content is filled with the background colour and a translated
    // message is centred in it.
    if (!track || !graph) {
        dc->SetBrush(background_);
        dc->SetPen(background_);
        dc->Rectangle(content);
        if (engine) {
            const DString text = engine->TranslateText("{H865}");
            engine->DrawText(dc, font, TColorIG(foregrounds[StateNormal]), nullptr, text, content, kTextCentred);
        }
        return;
    }
    // The graph draws at the UI scale, and the DC's previous scale is restored afterwards for
    // later elements.
    const float savedScale = dc->GetScale();
    dc->SetScale(GetUIScale());
    // Field 309's value places the slider when present, otherwise the local time does; the last
    // argument passes which one was used.
    graph->setDeslizador(track, found ? sliderValue : (double)sliderTime, !found);
    graph->setViewMode(viewMode);
    const bool again = graph->Pinta(*dc, content);
    dc->SetScale(savedScale);
    // A true answer from Pinta asks for another paint, which Invalidate schedules.
    if (again)
        Invalidate();
    if (viewMode == 1 || viewMode == 2) {
        // Children are painted after the graph so the buttons sit on top, within a TBoxScaleScope
        // for this control.
        TBoxScaleScope scope(this);
        for (int i = 0; i < children.Count(); ++i)
            if (children[i]->visible)
                children[i]->Paint(dc, ox, oy);
    }
}

void TUserControlGraficas_2011B::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "zoomIn")
        ZoomIn();
    else if (command.name == "zoomOut")
        ZoomOut();
    else if (command.name == "zoomReset")
        ZoomReset();
    else
        TPDAUIEngineElementUserControl::OnCommand(command);
}

void TUserControlGraficas_2011B::ShowReset(bool show)
{
    if (btnGraficasZoomReset)
        btnGraficasZoomReset->visible = show ? 1 : 0;
    ReapplyBounds();
    Invalidate();
}

void TUserControlGraficas_2011B::ZoomIn()
{
    // Before the first paint the graph has no size to zoom by.
    const int w = graph ? graph->getWidth() : 0, h = graph ? graph->getHeight() : 0;
    if (w <= 0 || h <= 0)
        return;
    // Zooming by 5 across and 5*h/w down keeps the aspect; for a 400x200 graph that is -5 and
    // -2.5, negative meaning in.
    graph->setZoom(-kZoomStep, -kZoomStep * h / w, false, -1, -1);
    ShowReset(true);
}

void TUserControlGraficas_2011B::ZoomOut()
{
    const int w = graph ? graph->getWidth() : 0, h = graph ? graph->getHeight() : 0;
    if (w <= 0 || h <= 0)
        return;
    graph->setZoom(kZoomStep, kZoomStep * h / w, false, -1, -1);
    ShowReset(true);
}

void TUserControlGraficas_2011B::ZoomReset()
{
    if (graph)
        graph->resetZoom();
    ShowReset(false);
}

TPointIG TUserControlGraficas_2011B::Absolute(int x, int y) const
{
    return TPointIG(x + graphRect.left, y + graphRect.top);
}

void TUserControlGraficas_2011B::OnMouseDown(int x, int y, int kind, int a, int b)
{
    // In view 0 or without a graph, the event goes to the base class unchanged.
    if (viewMode == 0 || !graph) {
        TPDAUIEngineElementUserControl::OnMouseDown(x, y, kind, a, b);
        return;
    }
    const TPointIG p = Absolute(x, y);
    if (kind == kButtonPrimary) {
        const TGraficas_2011B::PuntoGrafica point = graph->findPuntoCoords(p.x, p.y, true);
        graph->activaHint(p, point.Found());
    } else if (kind == kButtonMiddle) {
        graph->setSelIniPos(p.x);
        graph->setSelFinPos(p.x);
        graph->setPintaSelect(true);
    }
    // The press position and button are kept for OnMouseMove's deltas and OnMouseUp's tap test.
    moving = false;
    lastX = p.x;
    lastY = p.y;
    pressedButton = kind;
    Invalidate();
}

void TUserControlGraficas_2011B::OnMouseMove(int x, int y, int flags, unsigned char* handled, int a, int b)
{
    if (viewMode == 0 || !graph) {
        TPDAUIEngineElementUserControl::OnMouseMove(x, y, flags, handled, a, b);
        return;
    }
    const TPointIG p = Absolute(x, y);
    if (hovering) {
        graph->setPintaBolita(true);
        graph->setActualCoords(p.x, p.y);
        graph->resaltaWP(true);
    }
    // Each move applies the delta since the last event and then updates lastX/lastY; for example,
    // a press at 100 then a move to 110 pans by 10.
    if (pressedButton == kButtonPrimary) {
        graph->setMove(p.x - lastX, p.y - lastY);
        lastX = p.x;
        lastY = p.y;
        ShowReset(true);
    } else if (pressedButton == kButtonSecondary) {
        // On a secondary drag, moving right gives a negative (inward) x zoom and moving down a
        // positive y zoom.
        graph->setZoom(lastX - p.x, p.y - lastY, false, -1, -1);
        lastX = p.x;
        lastY = p.y;
        ShowReset(true);
    } else if (pressedButton == kButtonMiddle) {
        graph->setSelFinPos(p.x);
    }
    if (handled)
        *handled = 1;
    moving = true;
    ReapplyBounds();
    Invalidate();
}

void TUserControlGraficas_2011B::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    if (viewMode == 0 || !graph) {
        TPDAUIEngineElementUserControl::OnMouseUp(x, y, kind, handled);
        return;
    }
    const TPointIG p = Absolute(x, y);
    graph->setPintaBolita(false);
    if (handled)
        *handled = 1;
    if (kind == kButtonMiddle) {
        graph->setPintaSelect(false);
        if (p.x == lastX && p.y == lastY) {
            // A tap selects nothing: back to the whole profile.
            ZoomReset();
        } else {
            // The span from the press x to the release x becomes the new zoom.
            graph->setSelFinPos(p.x);
            graph->zoomToSelection();
            ShowReset(true);
        }
    }
    // No button is held from here, so later moves only update the hover point.
    pressedButton = -1;
    Invalidate();
}

void TUserControlGraficas_2011B::OnHoverEnter(int x, int y, int flags) { hovering = true; }

void TUserControlGraficas_2011B::OnHoverLeave(int x, int y, int flags)
{
    hovering = false;
    // Leaving clears the hover point the graph drew while hovering.
    if (graph)
        graph->mouseLeave();
    Invalidate();
}
