/*
 * Connects the navigation library's and the UI engine's C-style callbacks to TOrbetaApp. Each
 * function gets back the opaque user pointer that RegisterEngineCallbacks or FillUIEngineCallbacks
 * stored, casts it to the application and forwards the call to its members or to the UI engine.
 * Requests that should not run inside the library's call are posted as named UI commands, and
 * TOrbetaAppCommands::FuncUICommandCallBack turns them back into calls later. Sound volume and
 * mute live in file-wide atomics, so a level that was set can be read back without asking the
 * device; brightness goes straight to the platform.
 */
#include "app/TOrbetaAppCallbacks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/TOrbetaAppCommands.h"
#include "app/TUserControlFactory.h"
#include "pages/datafields/TPageSatellites.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/dialogs/TPageBlocker.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/properties/TPageProperties.h"
#include "pages/start/TPageMain.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "wincore/WinApi.h"

namespace {

// The cast is not checked. Every callback here depends on the user pointer being the TOrbetaApp
// given at registration.
TOrbetaApp& App(void* user) { return *static_cast<TOrbetaApp*>(user); }
TPDAUIEngine* Ui(void* user) { return App(user).uiEngine; }

// Until the first AppSetSoundVolume this stays -1, and AppGetSoundVolume reads the wave device
// instead of the cache.
std::atomic<int> g_volume{-1};  // -1: not set yet, read from the platform
std::atomic<bool> g_mute{false};

// The command is queued, not run. It comes back through FuncUICommandCallBack with data as its
// integer payload. Without a UI engine nothing is posted.
void PostNamed(TOrbetaApp& app, const char* name, intptr_t data = 0)
{
    if (app.uiEngine)
        app.uiEngine->PostCommand(TPDAUIEngineCommand(nullptr, name, data));
}

// ---- the library's callbacks ----

int FuncPropertiesCallBack(void* app, TElementoGPS* element, int mode)
{
    // The reply is null, so the library gets only the return value and no page receives a reply
    // command.
    return App(app).ShowProperties(element, mode, nullptr);
}

int FuncListasCallBack(void* app, TElementoGPS* element, int flags, const TTipoObjetoGPS* types,
                       EFlagsContextMenuElemGPS menuFlags, const DString& title)
{
    // The library's context-menu flags reach ShowLists as a plain int.
    return App(app).ShowLists(element, flags, types, menuFlags, title);
}

int FuncFileOpenCallBack(void* app, TOpenFileNameLumor& request) { return App(app).ShowFileOpen(request); }

int FuncInputTextCallBack(void* app, const DString& title, const DString& message, const DString& initial, int mode,
                          bool flag)
{
    // The library's bool becomes the 0/1 flag that the dialog members take.
    return App(app).InputText(title, message, initial, mode, flag ? 1 : 0);
}

int FuncAskRadioCallBack(void* app, const DString& title, const DString& message, Vector<DString>& options,
                         int defaultIndex, bool flag)
{
    return App(app).AskRadio(title, message, options, defaultIndex, flag ? 1 : 0);
}

int FuncAskGeoCodeCallBack(void* app, const DString& title, int flags, const DString& text)
{
    return App(app).AskGeoCode(title, flags, text);
}

void FuncActuScreenCallBack(void* app) { App(app).ActuScreen(); }

// Only pages that show live library data repaint on the library's request.
void FuncInvalidateCallBack(void* app, bool all)
{
    // The library may call before the UI engine exists; then the request is dropped.
    TPDAUIEngine* ui = Ui(app);
    if (!ui)
        return;
    TPDAUIEngineElementPage* top = ui->GetTopPage();
    // Each class is checked against the top page only. When any other page is on top, such as a
    // menu or a message box, the library's redraw request is ignored.
    if (dynamic_cast<TPageMain*>(top) || dynamic_cast<TPageSatellites*>(top) || dynamic_cast<TPageBlocker*>(top) ||
        dynamic_cast<TPageMenuChooseWithMap*>(top) || dynamic_cast<TPageShowInMap*>(top) ||
        dynamic_cast<TPageArbolDeDatos*>(top))
        ui->Invalidate(all ? 1 : 0);
}

void FuncQuitCallBack(void* app)
{
    // Quitting is only requested here; the UI engine decides when its loop ends.
    if (TPDAUIEngine* ui = Ui(app))
        ui->RequestQuit();
}

void FuncDatosModifCallBack(void* app, TElementoGPS* element, bool now)
{
    if (!Ui(app))
        return;
    // With now set, every page is told inside this call. Otherwise the element pointer travels as
    // the posted command's data and is cast back when that command runs, so the pages see it
    // later.
    if (now)
        App(app).BroadcastDataModified(element);
    else
        PostNamed(App(app), "lumorEngine_datosModificados", (intptr_t)element);
}

void FuncGraphUpdateCallBack(void* app)
{
    // Posted, so the graph pages reload after the library's call rather than during it.
    if (Ui(app))
        PostNamed(App(app), "lumorEngine_loadGraphData");
}

void FuncClosePageCallBack(void* app, int index)
{
    TPDAUIEngine* ui = Ui(app);
    if (!ui)
        return;
    // With -1, everything down to the first page closes. Otherwise only the top page closes, and
    // only when the index is inside the stack as the library counts it. Example: with 3 pages,
    // index 1 gives 2 < 3 and posts closeLastPage; index 2 posts nothing.
    if (index == -1)
        PostNamed(App(app), "lumorEngine_closePagesUntilFirst");
    else if (index >= 0 && index + 1 < ui->GetPageCount())  // the library counts from the page above the first
        PostNamed(App(app), "lumorEngine_closeLastPage");
}

void FuncActuChecksCallBack(void* app)
{
    // Main pages redraw their map and properties pages re-read every row. Other pages are skipped.
    TPDAUIEngine* ui = Ui(app);
    if (!ui)
        return;
    // The buttons follow the new command states now, not at the map's next tick.
    // By index, the count read again each turn: a refresh may close pages.
    for (int i = 0; i < ui->GetPageCount(); ++i)
        if (auto* main = dynamic_cast<TPageMain*>(ui->GetPage(i)))
            main->RefreshMap();
        else if (auto* properties = dynamic_cast<TPageProperties*>(ui->GetPage(i)))
            properties->RefreshAllRows();
}

void FuncObjetoSeleccCallBack(void* app)
{
    TPDAUIEngine* ui = Ui(app);
    if (!ui)
        return;
    // A page may close others while it handles the command: recount every turn.
    for (int i = 0; i < ui->GetPageCount(); ++i) {
        // A new command object is built for each page, so every page gets the same unchanged
        // command name.
        TPDAUIEngineCommand command(nullptr, "lumorEngine_cambiadoObjetoSeleccionado");
        ui->GetPage(i)->OnCommand(command);
    }
}

bool FuncFotoViewsCallBack(void* app, TStringNomFitx& file, const DString& title, int kind)
{
    // The viewer's int result becomes the library's bool: any non-zero value counts as shown.
    return App(app).FotoViews(file, title, kind) != 0;
}

bool FuncTextViewsCallBack(void* app, const DString& title, const DString& text, int kind)
{
    return App(app).TextViews(text, title, kind) != 0;
}

void FuncSkinChangedCallBackLib(void* app) { App(app).ApplySkinTheme(); }

int FuncGetUIEngineMemoryUsedCallBack(void* app)
{
    TPDAUIEngine* ui = Ui(app);
    // Reports 0 when there is no UI engine to measure.
    return ui ? ui->GetMemoryUsed() : 0;
}

void FuncCPU100modeCallBack(void* app, bool on)
{
    if (TPDAUIEngine* ui = Ui(app))
        ui->SetCPU100Mode(on ? 1 : 0);
}

void FuncZoomToItModalCallBack(void* app, bool& out)
{
    // Runs command 157, which shows the current object in a modal map page. out is the negation of
    // the executor's result, so out is true when the map page answered false or the command did
    // not run at all.
    out = !App(app).ExecuteCommand(157, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
}

bool FuncWakeUpCallBackLib(void* app) { return AppWakeUpClick(App(app)); }

void FuncChangeUIThemeCallBack(void* app, const DString& theme) { App(app).ChangeUITheme(theme); }

void FuncEjecutaComandaCallBack(void* app, TComandasLumorGPS id, const DString& argument)
{
    // Posted as a prefixed command string, so the library's command runs later through the
    // executor and not inside this callback.
    App(app).PostEngineCommand(id, argument.c_str());
}

void FuncEqueueAttachmentCallBack(void* app, TElementoGPS* element, TStringNomFitx& file, const DString& text,
                                  int index)
{
    App(app).QueueAttachment(element, file, text, index);
}

bool FuncIsAppVisibleCallBack(void* app)
{
    TPDAUIEngine* ui = Ui(app);
    // False until a UI engine exists.
    return ui && ui->IsAppVisible();
}

// ---- the UI engine's callbacks (named as the block's types, so kept apart) ----
namespace ui {

int FuncSustituyeIdIdiomaCallBack(void* app, DString* text, int)
{
    // Replaces language ids in the text in place. It answers 1 even when text is null.
    if (text)
        App(app).engine.Sustituye_Id_Idioma(*text);
    return 1;
}

void FuncPlaySoundCallBack(void*, const char* path, int flag)
{
    // Mute silences every sound played through this callback, whatever the stored volume is.
    if (!path || g_mute)
        return;
    // PlaySoundW takes UTF-16, so the UTF-8 path is converted first. flag is passed unchanged as
    // PlaySound's flags.
    const std::u16string wide = WinFromUtf8(path);
    PlaySoundW(wide.c_str(), nullptr, (DWORD)flag);
}

void FuncSetSoundVolumeCallBack(void*, int value, int) { AppSetSoundVolume(value); }
int FuncGetSoundVolumeCallBack(void*, int, int) { return AppGetSoundVolume(); }
int FuncGetSoundMuteCallBack(void*) { return AppGetSoundMute() ? 1 : 0; }
void FuncSetSoundMuteCallBack(void*, int on, int) { AppSetSoundMute(on != 0); }
void FuncSkinChangedCallBack(void* app, int, int) { App(app).ApplySkinTheme(); }
int FuncWakeUpCallBack(void* app, intptr_t) { return AppWakeUpClick(App(app)) ? 1 : 0; }
void FuncPlatformHookCallBack(void* app) { App(app).PlatformHook(); }

// Pages that carry their own keyboard edit their text boxes themselves.
int FuncInputBoxCallBack(void* app, TPDAUIEngineElement* element)
{
    TPDAUIEngine* ui = Ui(app);
    TPDAUIEngineElementPage* top = ui ? ui->GetTopPage() : nullptr;
    // Compared case-insensitively. These pages get no text-input dialog on top of their own
    // keyboard.
    const bool ownKeyboard = top && (top->pageName.Strcmpi("pageInputBox") == 0 ||
                                     top->pageName.Strcmpi("pageCoordinatesInputBox") == 0 ||
                                     top->pageName.Strcmpi("pageMenuPOISByName") == 0);
    if (!ownKeyboard) {
        auto* box = dynamic_cast<TPDAUIEngineElementTextBox*>(element);
        // Empty title and message. Mode 1 asks for digits only, when the element is a text box
        // that accepts only numbers; any other element gets mode 0.
        App(app).InputTextForObject(DString(), DString(), element, box && box->onlyAcceptKeyCharNumbers ? 1 : 0, 0);
    }
    // Answers 1 whether or not a dialog was opened.
    return 1;
}

int FuncInputComboBoxCallBack(void* app, TPDAUIEngineElement* comboBox, intptr_t)
{
    App(app).InputComboBox(0, comboBox);
    return 1;
}

int FuncShowContextMenuCallBack(void* app, TPDAUIEngineElement* menu, int, int)
{
    App(app).ShowContextMenu(menu);
    return 1;
}

void FuncSetBrightnessCallBack(void*, int value, int) { AppSetBrightness(value); }
int FuncGetBrightnessCallBack(void*, int, int) { return AppGetBrightness(); }


void FuncShowBlockerCallBack(void* app, int, int)
{
    // Command 548 opens a locked blocker page only while input is blocked and no blocker is
    // already on top.
    App(app).ExecuteCommand(548, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
}

void FuncSaveWindowGeometryCallBack(void* app, int screenMode, int x, int y, int width, int height)
{
    TConfig* cfg = App(app).engine.config;
    if (!cfg)
        return;
    char text[80];
    // Five comma-separated decimals, e.g. mode 1 at 0,0 sized 800x480 gives "1,0,0,800,480". Five
    // ints need at most 59 characters, so 80 always fits.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", screenMode, x, y, width, height);
    cfg->windowGeometry = text;
}

void FuncOrientationChangedCallBack(void* app, int angle, int)
{
    TConfig* cfg = App(app).engine.config;
    // The angle is stored only when both rotation settings are on.
    if (!cfg || !cfg->rotationSaveEnabled || !cfg->rotationFollowDevice)
        return;
    // 90 gives 1, 180 gives 2, 270 gives 4, and any other angle, 0 included, gives 0.
    cfg->rotation = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 4 : 0;
}

} // namespace ui

} // namespace

void FuncProcesosLentosCallBack(void* app, TMonitorProc& monitor, const DString& message,
                                const DString& variableMessage, bool& cancel, EModoProcesosLentos mode, bool flag)
{
    // The library's enum mode and bool flag become the ints ShowProgress takes.
    App(app).ShowProgress(monitor, message, variableMessage, cancel, (int)mode, flag ? 1 : 0);
}

int FuncMessageBoxCallBack(void* app, const DString& text, const DString& caption, int flags, int seconds,
                           TCallbackLumor* callback)
{
    TOrbetaApp& a = App(app);
    // libraryAsks is true only for this one call. A box opened without waiting then answers the
    // library through EndMessageBox, and boxes opened by pages do not.
    a.libraryAsks = true;
    // The close command is empty and the yes and cancel commands are null, so the box's answer is
    // only the return value or the library's callback.
    const int answer = a.ShowMessageBox(text, caption, flags, seconds, callback, "", nullptr, nullptr, nullptr, nullptr);
    a.libraryAsks = false;
    return answer;
}

void FuncLanguageChangedCallBack(void* app)
{
    TOrbetaApp& a = App(app);
    if (!a.uiEngine)
        return;
    // The language id is copied from the configuration, and the text direction follows the
    // library's current language.
    if (a.engine.config)
        a.uiEngine->skinSettings.languageId = a.engine.config->languageId;
    a.uiEngine->skinSettings.rightToLeft = a.engine.GetIdioma_IsRightToLeft() ? 1 : 0;
}

void RegisterEngineCallbacks(TOrbetaApp& app)
{
    TLumorGPSEngineInterface& e = app.engine;
    void* u = &app;
    // Every library callback gets &app as its user pointer, so the application object has to
    // outlive the library's use of these callbacks.
    e.SetCallbackMessageBox(FuncMessageBoxCallBack, u);
    e.SetCallbackProperties(FuncPropertiesCallBack, u);
    e.SetCallbackListas(FuncListasCallBack, u);
    e.SetCallbackFileOpen(FuncFileOpenCallBack, u);
    e.SetCallbackInputText(FuncInputTextCallBack, u);
    e.SetCallbackAskRadio(FuncAskRadioCallBack, u);
    e.SetCallbackAskGeoCode(FuncAskGeoCodeCallBack, u);
    e.SetCallbackActuScreen(FuncActuScreenCallBack, u);
    e.SetCallbackInvalidate(FuncInvalidateCallBack, u);
    e.SetCallbackQuit(FuncQuitCallBack, u);
    e.SetCallbackDatosModif(FuncDatosModifCallBack, u);
    e.SetCallbackUpdateGraph(FuncGraphUpdateCallBack, u);
    e.SetCallbackClosePage(FuncClosePageCallBack, u);
    e.SetCallbackActuChecks(FuncActuChecksCallBack, u);
    e.SetCallbackObjetoSelecc(FuncObjetoSeleccCallBack, u);
    e.SetCallbackFotoViews(FuncFotoViewsCallBack, u);
    e.SetCallbackTextViews(FuncTextViewsCallBack, u);
    e.SetCallbackSkinChanged(FuncSkinChangedCallBackLib, u);
    e.SetCallbackLanguageChanged(FuncLanguageChangedCallBack, u);
    e.SetCallbackGetUIEngineMemoryUsed(FuncGetUIEngineMemoryUsedCallBack, u);
    e.SetCallBackCPU100mode(FuncCPU100modeCallBack, u);
    e.SetCallBackZoomToItModal(FuncZoomToItModalCallBack, u);
    e.SetCallBackWakeUp(FuncWakeUpCallBackLib, u);
    e.SetCallBackChangeUITheme(FuncChangeUIThemeCallBack, u);
    e.SetCallBackEjecutaComanda(FuncEjecutaComandaCallBack, u);
    e.SetCallBackEqueueAttachment(FuncEqueueAttachmentCallBack, u);
    e.SetCallBack_IsAppVisible(FuncIsAppVisibleCallBack, u);
}

void FillUIEngineCallbacks(TOrbetaApp& app)
{
    if (!app.uiEngine)
        return;
    TPDAUIEngineCallbacks& c = app.uiEngine->callbacks;
    // The user data given back to every callback below; without it the App() casts would fail.
    c.userData = &app;
    c.translate = ui::FuncSustituyeIdIdiomaCallBack;
    c.playSound = ui::FuncPlaySoundCallBack;
    c.setSoundVolume = ui::FuncSetSoundVolumeCallBack;
    c.getSoundVolume = ui::FuncGetSoundVolumeCallBack;
    c.getSoundMute = ui::FuncGetSoundMuteCallBack;
    c.setSoundMute = ui::FuncSetSoundMuteCallBack;
    c.skinChanged = ui::FuncSkinChangedCallBack;
    c.wakeUp = ui::FuncWakeUpCallBack;
    c.quitCleanup = ui::FuncPlatformHookCallBack;
    c.textInput = ui::FuncInputBoxCallBack;
    c.comboBoxInput = ui::FuncInputComboBoxCallBack;
    c.contextMenu = ui::FuncShowContextMenuCallBack;
    c.setBrightness = ui::FuncSetBrightnessCallBack;
    c.getBrightness = ui::FuncGetBrightnessCallBack;
    // Two entries come from other classes: the user-control factory and the UI-command callback
    // that parses prefixed command strings.
    c.userControlFactory = TUserControlFactory::FuncCreateUserControlElementByNameCallBack;
    c.uiCommand = TOrbetaAppCommands::FuncUICommandCallBack;
    c.inputBlocked = ui::FuncShowBlockerCallBack;
    c.windowGeometry = ui::FuncSaveWindowGeometryCallBack;
    c.orientation = ui::FuncOrientationChangedCallBack;
}

bool AppWakeUpClick(TOrbetaApp& app) { return app.engine.WakeUpClick(); }

void AppSetSoundVolume(int percent)
{
    // Clamped first, so 150 stores 100 and -5 stores 0.
    percent = std::clamp(percent, 0, 100);
    g_volume = percent;
    // Maps 0..100 onto 0..0xFFFF. For example 50 gives 50*65535/100 = 32767. Mute writes 0 to the
    // device but keeps the percentage in g_volume.
    const DWORD level = g_mute ? 0 : (DWORD)(percent * 0xFFFF / 100);
    // The same level goes in both 16-bit halves, the left and right channels of waveOutSetVolume.
    waveOutSetVolume(nullptr, level | (level << 16));
}

int AppGetSoundVolume()
{
    // A set value is returned unchanged, so 50 reads back as 50 and not as the device's rounded
    // level.
    if (g_volume >= 0)
        return g_volume;
    DWORD level = 0;
    waveOutGetVolume(nullptr, &level);
    // Only the low word (left channel) is read. For example 32767 gives 3276700/65535 = 49.
    return (int)((level & 0xFFFF) * 100 / 0xFFFF);
}

bool AppGetSoundMute() { return g_mute; }

void AppSetSoundMute(bool on)
{
    // Unmuting re-applies the cached percentage. Before any volume has been set, only the flag
    // changes.
    g_mute = on;
    if (g_volume >= 0)
        AppSetSoundVolume(g_volume);
}

// Clamped to 0..100 before the platform call, as the volume is.
void AppSetBrightness(int percent) { WinSetBrightness(std::clamp(percent, 0, 100)); }

int AppGetBrightness() { return WinGetBrightness(); }
