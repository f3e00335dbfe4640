/*
 * Builds the main page from its skin page, fills each iframe it finds with the map page or the
 * data tree page, and drives the start-up chain through commands it sends to itself. The chain
 * goes load, showPageAdvice, showPageAdviceEnd, showPageRadars, showPageRadarsEnd,
 * showPageInitialSteps, showPageInitialStepsEnd. A link that opens a page returns at once, and the
 * chain resumes when that page replies with the matching End command. mapPage, dataTreePage_ and
 * their frames are non-owning pointers, checked through LiveMapPage and LiveDataTreePage before
 * use and cleared on load and detach.
 */
#include "pages/start/TPageMain.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/datafields/TPageRadars.h"
#include "pages/dialogs/TPageAdvice.h"
#include "pages/start/TPageInitialSteps.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementIFrame.h"

namespace {
// Caps loggedCommands_: once 64 distinct names are in the set, no further unhandled name is
// logged, so the set stops growing.
const size_t kMostLoggedCommands = 64;

// Whether the reply comes from the advice page closed with "cancel".
bool AdviceCancelled(const TPDAUIEngineCommand& command)
{
    // For any sender that is not an advice page, including this page's own SendSelf, the cast
    // gives null and the reply does not count as a cancel.
    const auto* advice = dynamic_cast<const TPageAdvice*>(command.target);
    return advice && advice->resultText == "cancel";
}
} // namespace

TPageMain::TPageMain(TOrbetaAppServices* app) : TPDAUIEngineElementPage(app ? app->UIEngine() : nullptr), app(app) {}

void TPageMain::Log(const DString& line)
{
    if (app)
        app->Engine().Log(line.c_str(), false);
}

// Layout runs before the iframes are collected so their widths and heights are final when
// OpenInnerPage picks each page's orientation; the old pointers are forgotten first because the
// tree they pointed into was replaced.
void TPageMain::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                       TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMain");
    Layout();
    iframes.RemoveAll();
    mapPage = nullptr;
    mapFrame_ = nullptr;
    dataTreePage_ = nullptr;
    dataTreeFrame_ = nullptr;
    VectorP<TPDAUIEngineElement> all(20, 20, false);
    CollectDescendants(all, false);
    for (int i = 0; i < all.Count(); ++i)
        if (auto* frame = dynamic_cast<TPDAUIEngineElementIFrame*>(all[i])) {
            iframes.Add(frame);
            OpenInnerPage(frame);
        }
}

// Only the inner page names "pageMap" and "pageArbolDeDatos" get a page; any other iframe stays
// empty. The orientation follows the frame's shape: a 480x272 frame gives forceLandscape, and a
// 300x300 frame gives forcePortrait because its width is not greater.
void TPageMain::OpenInnerPage(TPDAUIEngineElementIFrame* frame)
{
    if (!app || !engine)
        return;
    TPDAUIEngineElementPage* page = nullptr;
    if (frame->innerPageName == "pageMap") {
        auto* map = new TPageMap(app);
        mapPage = map;
        mapFrame_ = frame;
        page = map;
    } else if (frame->innerPageName == "pageArbolDeDatos") {
        TVisor_LumorGPSPocket* visor = app->Engine().visor;
        auto* tree = new TPageArbolDeDatos(app, visor ? visor->GetRaizDatos() : nullptr,
                                           TPageArbolDeDatos::ViewBrowse, nullptr, false, DString(), true);
        // Beside the map the tree has no row of buttons (nothing to cancel),
        // and the library asked for none.
        tree->buttonsShown = false;
        tree->answersLibrary = false;
        dataTreePage_ = tree;
        dataTreeFrame_ = frame;
        page = tree;
    }
    if (!page)
        return;
    if (frame->width > frame->height)
        page->forceLandscape = 1;
    else
        page->forcePortrait = 1;
    // Once OpenPage has run, the two Live calls below drop whichever pointer its frame does not
    // hold.
    engine->OpenPage(page, frame);
    // A page that failed to load (its skin page broken) may have gone already.
    LiveMapPage();
    LiveDataTreePage();
}

TPageArbolDeDatos* TPageMain::LiveDataTreePage()
{
    // Pointer and frame are cleared together, so once a page is gone every later call returns null
    // without comparing again.
    if (dataTreePage_ && (!dataTreeFrame_ || dataTreeFrame_->innerPage != dataTreePage_)) {
        dataTreePage_ = nullptr;
        dataTreeFrame_ = nullptr;
    }
    return dataTreePage_;
}

TPageMap* TPageMain::LiveMapPage()
{
    if (mapPage && (!mapFrame_ || mapFrame_->innerPage != mapPage)) {
        mapPage = nullptr;
        mapFrame_ = nullptr;
    }
    return mapPage;
}

void TPageMain::Reload()
{
    // engine and parent are read before Detach so OnLoad can rebuild in the same place; with no
    // "load" command sent, the start-up chain in OnCommand does not run again.
    TPDAUIEngine* e = engine;
    TPDAUIEngineElement* host = parent;
    Detach();
    OnLoad(e, nullptr, host, nullptr, nullptr);
    parent = host;
    ReapplyBounds();
    reloadRequested = 0;
    Invalidate();
}

void TPageMain::Detach()
{
    // The pointers into the tree are cleared before the base class lets the tree go.
    iframes.RemoveAll();
    mapPage = nullptr;
    mapFrame_ = nullptr;
    dataTreePage_ = nullptr;
    dataTreeFrame_ = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// With no live map page, the page reports no animation and 0 for OpenGL.
bool TPageMain::IsAnimating() { return LiveMapPage() ? mapPage->IsAnimating() : false; }

int TPageMain::RequiresOpenGL() { return LiveMapPage() ? mapPage->RequiresOpenGL() : 0; }

void TPageMain::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // A key the map page leaves goes up its parents back to this page: it
    // stops here instead of going round again.
    if (forwarding_ || !LiveMapPage())
        return;
    forwarding_ = true;
    mapPage->OnKeyDown(key, handled, consumed);
    forwarding_ = false;
}

void TPageMain::OnMouseWheel(int x, int y, int delta)
{
    if (forwarding_)
        return;
    forwarding_ = true;
    // With no map page the wheel goes to the base box handling; the flag guards re-entry on both
    // paths.
    if (LiveMapPage())
        mapPage->OnMouseWheel(x, y, delta);
    else
        TPDAUIEngineElementBox::OnMouseWheel(x, y, delta);
    forwarding_ = false;
}

void TPageMain::RefreshMap()
{
    if (LiveMapPage())
        mapPage->UpdateControls();
    Invalidate();
}

void TPageMain::LayoutIFrames()
{
    if (!engine || engine->GetPageCount() != 1)
        return;  // a page lies over this one
    // At most one inner page changes per call: the first whose forced orientation no longer
    // matches its frame is reloaded, and the loop stops. For example, a frame turned from 480x272
    // to 272x480 gets forcePortrait 1 and forceLandscape 0.
    for (int i = 0; i < iframes.Count(); ++i) {
        TPDAUIEngineElementIFrame* frame = iframes[i];
        TPDAUIEngineElementPage* inner = frame->innerPage;
        if (!inner)
            continue;
        const bool wide = frame->width > frame->height;
        if (wide && !inner->forceLandscape) {
            inner->forceLandscape = 1;
            inner->forcePortrait = 0;
        } else if (!wide && !inner->forcePortrait) {
            inner->forcePortrait = 1;
            inner->forceLandscape = 0;
        } else {
            continue;
        }
        inner->Reload();
        // As TPageMain::Reload does for itself, the parent is set back after the inner page's
        // reload.
        inner->parent = frame;
        return;
    }
}

void TPageMain::SendSelf(const char* name)
{
    TPDAUIEngineCommand command(this, name);
    OnCommand(command);
}

void TPageMain::PassToMapPage(TPDAUIEngineCommand& command)
{
    if (LiveMapPage()) {
        mapPage->OnCommand(command);
        return;
    }
    // handled is set to 0 so the caller sees the command as not taken; insert's second value is
    // true only for a name not yet logged.
    command.handled = 0;
    const std::string name(command.name.c_str());
    if (loggedCommands_.size() < kMostLoggedCommands && loggedCommands_.insert(name).second) {
        DString line("TPageMain: no map page for the command ");
        line << command.name;
        Log(line);
    }
}

void TPageMain::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& name = command.name;
    // Without app both pointers are null, and every branch that uses them checks them first.
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    TConfig* config = app ? app->Engine().config : nullptr;

    if (name == "load") {
        if (LiveMapPage())
            mapPage->UpdateControls();
        Invalidate();
        // SendSelf runs the chain synchronously up to the first page it opens, so Carga_AutoOpen2
        // runs only after that call returns.
        SendSelf("showPageAdvice");
        if (visor)
            visor->Carga_AutoOpen2();
    } else if (name == "showPageAdvice") {
        if (config && config->showAdvice.GetValor() && engine && app) {
            auto* advice = new TPageAdvice(app);
            advice->replyCommand.name = "showPageAdviceEnd";
            engine->OpenPage(advice);
            return;
        }
        SendSelf("showPageAdviceEnd");
    } else if (name == "showPageAdviceEnd") {
        // The self-sent End command has this page as target, so only a reply from another page can
        // stop start-up. If PuedeSalir(1, 0) refuses, the command returns and the chain goes no
        // further.
        if (command.target && command.target != this && AdviceCancelled(command)) {
            if (!visor || !visor->PuedeSalir(1, 0))
                return;
            if (app)
                app->Engine().RegistraGPS2("----> SHUTDOWN TPageMain::OnCommand showPageAdviceEnd", 1);
            if (engine)
                engine->RequestQuit();
            Close(1);
            return;
        }
        SendSelf("showPageRadars");
    } else if (name == "showPageRadars") {
        // The speed-camera warner comes first when the user keeps it on.
        if (config && config->speedCameraPage && engine && app) {
            auto* radars = new TPageRadars(app);
            radars->replyCommand.name = "showPageRadarsEnd";
            engine->OpenPage(radars);
            return;
        }
        SendSelf("showPageRadarsEnd");
    } else if (name == "showPageRadarsEnd") {
        SendSelf("showPageInitialSteps");
    } else if (name == "showPageInitialSteps") {
        DString steps;
        if (config)
            steps = config->initialSteps.GetValor();
        // An empty setting skips the page and ends the chain at once.
        if (steps.IsEmpty() || !engine || !app) {
            SendSelf("showPageInitialStepsEnd");
            return;
        }
        auto* page = new TPageInitialSteps(app, steps);
        // The reply names the new page as target, so this page gets showPageInitialStepsEnd when
        // the steps page closes.
        page->replyCommand = TPDAUIEngineCommand(page, "showPageInitialStepsEnd");
        engine->OpenPage(page);
    } else if (name == "showPageInitialStepsEnd") {
        // the start-up chain ends here
    } else if (name == "splitterMoved" || name == "pageSizeChanged") {
        LayoutIFrames();
    } else if (name == "repaint") {
        Invalidate();
    } else if (name == "refresh") {
        // Once the engine is quitting, a refresh closes this page instead of reaching the map.
        if (engine && engine->quit)
            Close(1);
        else
            PassToMapPage(command);
    } else if (name == "lumorEngine_datosModificados") {
        // The tree beside the map is built again too.
        if (LiveDataTreePage()) {
            // The copy is retargeted at the tree, so the original keeps its own target when it
            // goes on to the map page.
            TPDAUIEngineCommand copy(command);
            copy.target = dataTreePage_;
            dataTreePage_->OnCommand(copy);
        }
        PassToMapPage(command);
    } else if (name == "lumorEngine_loadGraphData") {
        // Without a live map page this command is dropped silently: handled stays as it is and
        // nothing is logged.
        if (LiveMapPage())
            mapPage->OnCommand(command);
    } else {
        PassToMapPage(command);
    }
}
