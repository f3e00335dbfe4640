// The map page's commands: its buttons, menus, keys and the window messages the
// main page passes on.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageMapParts.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {

// The decimal number after the first skip characters (0 when there is none);
// out of the int range counts as none.
int NumberAfter(const DString& text, int skip)
{
    // Text no longer than skip has nothing after it, so this returns 0 before reading past the
    // end.
    if (text.Length() <= skip)
        return 0;
    const char* p = text.c_str() + skip;
    long long v = 0;
    bool any = false;
    // Digits are read until the first non-digit; "12ab" after the skip gives 12, and "ab" gives 0.
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        any = true;
        // Stopping as soon as v passes INT_MAX keeps v at most INT_MAX before each multiply, so v
        // * 10 + 9 cannot overflow a long long.
        if (v > INT_MAX)
            return 0;
    }
    return any ? (int)v : 0;
}

} // namespace

// The same name is posted by ReloadSoon and matched by OnCommand, so the posted command reaches
// the branch that calls Reload.
const char* const TPageMap::kReloadCommand = "reloadMapPage";

void TPageMap::ReloadSoon()
{
    // Not now: the element that raised the command is still on the way back
    // out of its handler, and a reload deletes it.
    PostCommand(kReloadCommand, 0, 0, 0);
}

void TPageMap::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Marked handled up front; only the unbound case and the final else clear it again.
    command.handled = 1;
    // Both stay null without app, so every branch that uses c or visor checks for null first.
    TConfig* c = app ? app->Engine().config : nullptr;
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    // Unbound, the page has nothing to act on: the skin broke and the program is
    // ending.
    if (!bound) {
        command.handled = 0;
        return;
    }

    if (n == "load") {
        UpdateControls();
    } else if (n == "showFullScreenSoft") {
        // Flips between 0 and 1; the config keeps the same state as a bool, and the layout is
        // rebuilt for the new size.
        fullScreenFlag = fullScreenFlag ? 0 : 1;
        if (c)
            c->fullScreen = fullScreenFlag != 0;
        UpdateControls();
        Relayout();
    } else if (n == "repaint") {
        // Cleared before invalidating, so the next paint is not handled as a held-zoom paint.
        TPageMapParts::MapRepaintFlag(*engine) = 0;
        Invalidate();
    } else if (n == "zoomIn" || n == "zoomOut") {
        TPDAUIEngineElement* source = command.target;
        // Set to 1 only when another element raised the command and is still pressed, so commands
        // the page sends itself, or from a released button, leave it 0.
        TPageMapParts::MapRepaintFlag(*engine) = source && source != this && source->pressed ? 1 : 0;
        // zoomIn runs 101 and zoomOut 102; the controls are refreshed only when the command
        // reports success.
        if (app && app->ExecuteCommand(n == "zoomIn" ? 101 : 102, nullptr, command.elapsed, nullptr, nullptr, -1,
                                       nullptr, nullptr)) {
            UpdateControls();
            Invalidate();
        }
    } else if (n == "change3Dmode") {
        if (Run(269)) {
            UpdateControls();
            // UpdateControls runs first so that the visible mode button shows the new mode; the
            // notice is picked from it, and none is shown when no mode button is visible.
            if (btn3D->visible || btn3DPlus->visible)
                Notice("{R156}");
            else if (btn2D->visible)
                Notice("{G134}");
            Invalidate();
        }
    } else if (n == "changeNightDay") {
        if (Run(129))
            ReloadSoon();
    } else if (n == "changePanningRotating") {
        // When 105 is checked the command goes on as changeRotating, otherwise as changePanning,
        // so this one button switches between the two.
        SendSelf(CommandChecked(105) ? "changeRotating" : "changePanning");
    } else if (n == "changePanning") {
        if (Run(105)) {
            Notice("{H170}");
            UpdateControls();
            Invalidate();
        }
    } else if (n == "changeRotating") {
        if (Run(142)) {
            Notice("{H169}");
            UpdateControls();
            Invalidate();
        }
    } else if (n == "changeAutoCenter") {
        if (Run(2512)) {
            // Which way it went: the same word both ways left that unsaid.
            Notice(CommandChecked(2512) ? "{R154}" : "{R155}");
            UpdateControls();
            Invalidate();
        }
    } else if (n == "changeMovingMapArrows") {
        ChangeMovingMapArrows();
    } else if (n == "hideMainFotoView") {
        // The box is hidden and emptied before the relayout, so its old children take no space.
        boxMainFotoView->visible = 0;
        boxMainFotoView->RemoveAllChildren();
        Relayout();
    } else if (n == "changeView" || n == "chageViewButtons") {
        (n == "changeView" ? sliderBox : sliderBoxButtons)->ShowNext();
        UpdateControls();
        SaveSliderState();
        Relayout();
    } else if (n == "refresh") {
        // Once the UI engine is quitting, the page closes instead of reloading its tool bar.
        if (engine && engine->quit) {
            Close(1);
        } else {
            SendSelf("loadToolbarButtons");
            UpdateControls();
            Invalidate();
        }
    } else if (n == "goHome") {
        if (Run(271)) {
            Notice("{R109}");
            UpdateControls();
            Invalidate();
        }
    } else if (n == "showPolivalentDatePage") {
        Run(193);
    } else if (n == "viewTMCEvents" || n == "viewRDSTuner") {
        // accepted; nothing to show
    } else if (n == "stopNavigation") {
        if (Run(235)) {
            Notice("{R38}");
            UpdateControls();
            Invalidate();
        }
    } else if (n == "muteOnOff") {
        // Without engine neither branch runs, yet UpdateControls and Relayout still do; btnMute's
        // pressed state follows the new mute setting.
        if (engine && engine->GetSoundMute()) {
            engine->SetSoundMute(0);
            btnMute->pressed = 0;
            Notice("{G157}");
        } else if (engine) {
            engine->SetSoundMute(1);
            btnMute->pressed = 1;
            Notice("{G156}");
        }
        UpdateControls();
        Relayout();
    } else if (n == "changeOnRoadOffRoad") {
        if (Run(276)) {
            // The notice reads onRoad after command 276 has run, so it names the new state; the
            // reload is then posted, not run here.
            Notice(c && c->onRoad ? "{G166}" : "{G167}");
            ReloadSoon();
        }
    } else if (n == kReloadCommand) {
        // Arrives from the post made by ReloadSoon, after the element that raised the change has
        // left its handler.
        Reload();
    } else if (n == "loadToolbarButtons") {
        LoadToolbarButtons();
    } else if (n == "loadPolivalentDataFields") {
        LoadPolivalentDataFields();
    } else if (n == "lumorEngine_loadGraphData") {
        TPageMapParts::LoadGraphData(*this);
    } else if (n == "nextManuobreAction") {
        // Without a config the action is -1, so nothing happens, and so does any value other than
        // 0, 1 or 2.
        const int action = c ? c->nextManoeuvreAction.GetValor() : -1;
        if (action == 0) {
            SendSelf("showMenu");
        } else if (action == 1) {
            Run(193);
        } else if (action == 2) {
            // OpenMapToolbar fails when the page has no engine or the tree is null; the failure is
            // only logged.
            if (!TPageMapParts::OpenMapToolbar(*this, MainToolbarTree()) && app)
                app->Engine().Log("TPageMap: TPageMapToolbar is not available", false);
        }
    } else if (n == "showMenu") {
        ShowMenu();
    } else if (n == "showPageVolume") {
        // Each page is run with the name of a reply command; the End replies of the three pages
        // below come back as a refresh.
        RunWithReply(562, "refresh");
    } else if (n == "showSatellitesPage") {
        RunWithReply(232, "showSatellitesPageEnd");
    } else if (n == "showStatusPage") {
        // Without a config the status page always opens; with one, only while statusPageDisabled
        // is not set.
        if (!c || !c->statusPageDisabled)
            RunWithReply(600, "showStatusPageEnd");
    } else if (n == "showEventsTMCPage") {
        RunWithReply(2522, "showEventsTMCEnd");
    } else if (n == "showSatellitesPageEnd" || n == "showStatusPageEnd" || n == "showEventsTMCEnd") {
        SendSelf("refresh");
    } else if (n == "showGadgetVisor2DContextMenu" || n == "showContextMenu") {
        ShowMapContextMenu();
    } else if (n == "showGadgetPolivalentDataFieldContextMenu") {
        ShowDataFieldContextMenu(command);
    } else if (n == "showGadgetVisor2DContextMenuEnd" || n == "showGadgetPolivalentDataFieldContextMenuEnd") {
        // Both context menus end here, and the moving-map centering pause is lifted.
        if (visor)
            visor->PauseMovingMapCentering(false);
    } else if (n == "menuItemClicked") {
        MenuItemClicked(command);
    } else if (n == "menuItemClickedEnd") {
        MenuItemClickedEnd(command);
    } else if (n == "trackStop") {
        if (Run(708)) {
            UpdateControls();
            Invalidate();
        }
    } else if (n == "trackActivate") {
        if (Run(202)) {
            UpdateControls();
            Invalidate();
        }
    } else if (n == "lumorEngine_datosModificados") {
        SendSelf("loadPolivalentDataFields");
        SendSelf("loadToolbarButtons");
        UpdateControls();
        Invalidate();
    } else if (n.StartsWith("showFileOpen")) {
        Run(554);
    } else if (n.StartsWith("openRecentFile")) {
        // The recent list holds nine files: a stray larger number opens nothing.
        const int index = NumberAfter(n, 14);
        // The number follows the 14 characters of "openRecentFile": "openRecentFile3" runs 513, a
        // bare "openRecentFile" gives 0 and runs 510, and "openRecentFile12" runs nothing.
        if (index >= 0 && index < 9 && Run(510 + index)) {
            UpdateControls();
            Invalidate();
        }
    } else if (n.StartsWith("bluetooth")) {
        // accepted; no Bluetooth here
    } else if (n == "cancel") {
        // While 130 is checked, cancel runs 130 on the visor's current object; otherwise it
        // toggles auto-center.
        if (CommandChecked(130) && visor)
            visor->EjecutaComanda(visor->current, 0, "", 130);
        else
            SendSelf("changeAutoCenter");
    } else if (n == "WM_POSTIEMPOREAL") {
        // value1 goes through unsigned before widening, so a negative value becomes a positive
        // word rather than carrying its sign into the upper bits.
        if (visor && visor->OnTiempoReal((uintptr_t)(unsigned)command.value1, (intptr_t)command.value2))
            UpdateControls();
    } else if (n == "WM_ACTU_FRAME_GRAFICAS" || n == "WM_ACTU_PINTA_POLIVALENTE") {
        // accepted; the controls repaint on their own timers
    } else if (n == "WM_CANCEL_MOVINGMAP_DEMO") {
        // The moving map is cancelled only while ControlFlota_EsActivo reports true.
        if (app && app->Engine().ControlFlota_EsActivo()) {
            app->Engine().CancelMovingMap();
            UpdateControls();
        }
    } else if (n == "WM_LUMORGPS_API") {
        if (app)
            app->Engine().Ejec_LumorGPS_API((uintptr_t)(unsigned)command.value1, (intptr_t)command.value2);
    } else if (n == "WM_ITV_RELOADMENU") {
        if (app) {
            app->Engine().ReloadMenus();
            // The tool bar's items pointed into the trees just read again.
            SendSelf("loadToolbarButtons");
        }
    } else if (n == "WM_CLOSE") {
        WindowClose(command);
    } else if (n == "WM_CLOSE_FORCE" || n == "WM_SD_CHANGED") {
        if (app) {
            DString first;
            // value1 is passed as decimal text in the fifth argument; WM_CLOSE_FORCE runs 675 and
            // WM_SD_CHANGED runs 2611.
            first << command.value1;
            app->ExecuteCommand(n == "WM_CLOSE_FORCE" ? 675 : 2611, nullptr, 0, nullptr, first.c_str(),
                                command.value2, nullptr, nullptr);
        }
    } else {
        // Unknown names are left unhandled for the caller.
        command.handled = 0;
    }
}

// Chooses the tool bar's command tree: trees[4] on road, trees[6] off road with rtngMode 3, and
// trees[5] otherwise, including when there is no config.
TVectorComandas* TPageMap::ToolbarTreeOf(TLumorGPSEngineInterface& nav)
{
    TConfig* c = nav.config;
    // onRoad is read on first use, so the choice below never rests on a value not yet read.
    if (c && !c->onRoad.IsRead())
        c->onRoad.ReadVal2();
    if (c && c->onRoad)
        return nav.trees[4];
    if (c && c->rtngMode == 3)
        return nav.trees[6];
    return nav.trees[5];
}

// Null without app; OpenMapToolbar then returns false.
TVectorComandas* TPageMap::MainToolbarTree()
{
    return app ? ToolbarTreeOf(app->Engine()) : nullptr;
}
