/*
 * Checks that the loaded library matches this program's build, then brings the engine up for the
 * UI. CheckLibraryBuild compares five structure sizes, a define mask and a version string before
 * calling Inicializa1. InitEngine then applies the library's language settings, runs Inicializa2,
 * registers callbacks and native messages, and starts the USB watcher.
 */
#include <string>

#include "app/TOrbetaApp.h"
#include "app/TOrbetaAppCallbacks.h"
#include "pages/start/TPageMain.h"
#include "enginelib/nav/TConfig.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "wincore/WinApi.h"

namespace {

// Compared exactly with the library's version string; a null report counts as empty and fails.
const char kProgramVersion[] = "_Version__2.6.1";

// The library must have been built with the structures this program was built
// with; a mismatch is logged value by value.
bool CheckLibraryBuild(TLumorGPSEngineInterface& e, DString& errorText)
{
    const struct {
        const char* label;
        int reported;
        int expected;
    } sizes[] = {{"datos: ", e.GetSizeofDatos(), 2496},
                 {"visor: ", e.GetSizeofVisor(), 4664},
                 {"engineinterface: ", e.GetSizeofEngineInterface(), 80},
                 {"temps utc: ", e.GetSizeofTempsUTC(), 28},
                 {"config: ", e.GetSizeofConfig(), 20248}};
    const int mask = e.CalcMaskDefineC();
    bool same = mask == 282;
    for (const auto& s : sizes)
        same = same && s.reported == s.expected;
    // The version string and Inicializa1 are consulted only once all five sizes and mask 282
    // match.
    if (same) {
        const char* reported = e.GetVersionAppDll();
        if (std::string(reported ? reported : "") != kProgramVersion) {
            errorText = "Incorrect dll-exe versions";
            return false;
        }
        return e.Inicializa1(errorText);
    }
    std::string line = "Error sizeof dll ";
    // Mismatched entries run together with no separator, as in "Error sizeof dll config:
    // 20000:20248visor: 4600:4664".
    for (const auto& s : sizes)
        if (s.reported != s.expected)
            line += std::string(s.label) + std::to_string(s.reported) + ":" + std::to_string(s.expected);
    if (mask != 282)
        line += "mask 1:" + std::to_string(282) + " 2: " + std::to_string(mask);
    e.Log(line.c_str(), true);
    errorText = "sizeof error dll";
    return false;
}

} // namespace

bool TOrbetaApp::InitEngine()
{
    if (!uiEngine)
        return false;
    TPDAUIEngine& ui = *uiEngine;
    DString error;
    if (!CheckLibraryBuild(engine, error)) {
        DString text("Error: ");
        text << error;
        ui.MessageBox(text.c_str(), ui.skinSettings.applicationName.c_str());
        return false;
    }
    // The language settings are applied only after the build check, so that first error box shows
    // the skin's own application name; later boxes use the library's text 1.
    ui.skinSettings.rightToLeft = engine.GetIdioma_IsRightToLeft() ? 1 : 0;
    ui.skinSettings.applicationName = engine.Get_Idioma_GPS(1);

    error.Empty();
    if (!engine.Inicializa2(error)) {
        ui.MessageBox(error.c_str(), ui.skinSettings.applicationName.c_str());
        return false;
    }
    RegisterEngineCallbacks(*this);
    engine.ReadTrees();
    TellSettingsNotice();

    // Message 537 reaches mainPage as WM_SD_CHANGED. The registered power-button message reaches
    // it as WM_CLOSE and is also handed to the engine.
    ui.RegisterNativeMessage(537, "WM_SD_CHANGED", mainPage);
    const UINT powerButton = RegisterWindowMessageW(u"WM_PWBCLICKED");
    ui.RegisterNativeMessage((int)powerButton, "WM_CLOSE", mainPage);
    engine.RegisterPowerOff(powerButton);

    // Cleared before the watcher starts, so PowerWatch acts only on signals raised after this
    // point.
    usbSignalled = 0;
    StartUsbWatcher();

    // The library's views replace the default ones, as every data-modified
    // broadcast does again.
    const wchar_t* keyboards = engine.GetCountryKeyboard();
    // A null or empty list keeps the current layouts.
    if (keyboards && *keyboards)
        ui.keyboardLayouts = KeyboardViews(keyboards);
    ui.flagMemberB = engine.CanShowContextMenu() ? 1 : 0;  // can show context menus
    ui.integerMemberB = 1;  // connected to the library
    ui.keysEnabled = 1;
    return true;
}
