/*
 * A page showing one track or route on the graph user control. OnLoad builds the graph into
 * boxContainer and titles the page with a translated text followed by two unit names. Commands are
 * passed to TViewerPages::OnPlainCommand.
 */
#include "pages/map/TPageTrackGraph.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "enginelib/nav/TUnidades.h"
#include "pages/viewers/TViewerPages.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// The view number handed to the graph control.
const int kInteractiveView = 2;
}

TPageTrackGraph::TPageTrackGraph(TOrbetaAppServices* app, TTrackRutaBase* source)
    : TPDAUIEngineElementPage(app ? app->UIEngine() : nullptr), app(app), source(source)
{
}

void TPageTrackGraph::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageTrackGraph");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    boxContainer = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxContainer", true));
    if (boxContainer) {
        // Without boxContainer no graph is made and graph stays null.
        graph = new TUserControlGraficas_2011B(app, source, kInteractiveView, 0, nullptr);
        graph->flex = 1;
        boxContainer->AddChild(graph, nullptr, nullptr);
        // Bounds are applied again so the box lays out its new child.
        boxContainer->ReapplyBounds();
    }
    if (lblTitle && engine) {
        DString title = engine->TranslateText("{I41}");
        // For example, units "m" and "km" make the title the translated text followed by "
        // (m/km)".
        title << " (" << TUnidades::Nombre_Mag(1) << "/" << TUnidades::Nombre_Mag(2) << ")";
        lblTitle->label = title;
    }
}

void TPageTrackGraph::Detach()
{
    // The page deletes its tree.
    lblTitle = nullptr;
    boxContainer = nullptr;
    // Nulled like the other pointers, since the graph is a child of boxContainer.
    graph = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageTrackGraph::OnCommand(TPDAUIEngineCommand& command) { TViewerPages::OnPlainCommand(*this, command); }
