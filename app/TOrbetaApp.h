#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "enginelib/base/DString.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TLumorGPSTypes.h"
#include "display/TOrbetaAppServices.h"

struct HWND__;
struct HINSTANCE__;

class TPDAUIEngine;
class TPDAUIEngineCommand;
class TPDAUIEngineElement;
class TPDAUIEngineElementPage;
class TPageMain;
class TPageSplash;

// The application object: binds the navigation library's facade to the UI engine,
// runs the start-up stages, the main page's loop and the shut-down. Every page and
// user control keeps a plain pointer to it, as the services they call.
class TOrbetaApp : public TOrbetaAppServices {
public:
    TOrbetaApp();
    // Shut-down: closes the library, deletes the splash page, the main page and
    // the UI engine, in that order.
    ~TOrbetaApp() override;
    TOrbetaApp(const TOrbetaApp&) = delete;
    TOrbetaApp& operator=(const TOrbetaApp&) = delete;

    // ---- start-up stages and the run (TOrbetaApp.cpp, TOrbetaAppStartup.cpp) ----
    // First stage, common part; false ends the program without Run.
    virtual bool Init();
    // Second stage, run from the splash page's timer.
    bool InitEngine() override;
    // The main page's loop; answers false once it has closed.
    virtual bool Run();

    // ---- dialog requests (TOrbetaAppDialogs.cpp) ----
    virtual int ShowProgress(TMonitorProc& monitor, const DString& message, const DString& variableMessage,
                             bool& cancel, int mode, int flag);
    // A box opened without waiting (0x1000) answers the library through
    // EndMessageBox only when the library asked for it (libraryAsks set for
    // that one call); a page's own box answers the page alone.
    int ShowMessageBox(const DString& message, const DString& title, int flags, int seconds,
                       TCallbackLumor* callback, const char* closeCommand, const char* yesCommand,
                       const char* yesArgument, const char* cancelCommand, const char* cancelArgument) override;
    bool libraryAsks = false;
    virtual int ShowProperties(TElementoGPS* element, int mode, TPDAUIEngineCommand* reply);
    virtual int ShowLists(TElementoGPS* element, int flags, const TTipoObjetoGPS* types,
                          int contextMenuFlags, const DString& title);
    virtual int ShowFileOpen(TOpenFileNameLumor& request);
    int InputGeoCode(const DString& title, const DString& message, const DString& initial, int mode,
                     TPDAUIEngineCommand* reply, int flag) override;
    virtual int InputTextForObject(const DString& title, const DString& message, TPDAUIEngineElement* textBox,
                                   int mode, int flag);
    virtual int InputText(const DString& title, const DString& message, const DString& initial, int mode,
                          int flag);
    virtual int AskRadio(const DString& title, const DString& message, Vector<DString>& options,
                         int defaultIndex, int flag);
    virtual int InputComboBox(int value, TPDAUIEngineElement* comboBox);
    virtual int ShowContextMenu(TPDAUIEngineElement* menu);
    virtual int FotoViews(TStringNomFitx& file, const DString& title, int kind);
    int TextViews(const DString& text, const DString& title, int kind) override;
    virtual int QueueAttachment(TElementoGPS* element, TStringNomFitx& file, const DString& text, int n);

    // ---- menus from command trees (TOrbetaAppMenus.cpp) ----
    TPDAUIEngineElement* FillCommandButtons(TPDAUIEngineElement* container, TPDAUIEngineElement* templ,
                                            TVectorComandas* tree, int depth, const char* commandName, int a,
                                            int b, int c, bool atFront) override;
    void RefreshMenuItems(TPDAUIEngineElement* menu, bool& changed) override;

    virtual int AskGeoCode(const DString& title, int flags, const DString& text);

    // ---- commands (TOrbetaAppCommands.cpp) ----
    // extra is a second argument: a text, or a decimal number for the ids that
    // take one. Null and -1 stand for what a caller does not use.
    bool ExecuteCommand(int id, TPDAUIEngineCommand* reply, int number, const char* text, const char* extra,
                        int value, TPDAUIEngineElementPage* parent, const char* text3) override;
    // The blocker commands with the notice's unlocked text, kept for the
    // executor's blocker rows while the command runs.
    bool ExecuteBlockerCommand(int id, const char* text, const char* locked, const char* unlocked,
                               const char* fourth) override;
    DString blockerUnlockedText;

    // ---- skin theme and display (TOrbetaAppTheme.cpp) ----
    bool ApplySkinTheme() override;
    virtual int ChangeUITheme(const DString& theme);
    virtual int ActuScreen();
    // Platform work at quit; nothing on this platform.
    virtual void PlatformHook() = 0;
    DString& GetSplashImagePath(DString& path) override;

    // ---- other operations ----
    // Commands as text, run later on the UI thread ("LumorEngCommand:<id>[,<text>]").
    void PostEngineCommand(int id, const char* text);
    void BroadcastDataModified(TElementoGPS* element) override;
    // The library's keyboard views (UTF-16) as the engine keeps them; a
    // character the code page lacks becomes '?'.
    static DString KeyboardViews(const wchar_t* views);
    bool ChoosePlace(int source, const DString& title, const TPDAUIEngineCommand& reply) override;
    TPDAUIEngineElementPage* NewDataTreePage(TElementoGPS* root, int view, const DString& title) override;
    TElementoGPS* DataTreeChoice(TPDAUIEngineElementPage* closed) override;
    TPDAUIEngineElementPage* NewPropertiesPage(TElementoGPS* object, int mode) override;
    // Whether a page opened with replaceSame takes older's place: both a
    // properties page or both a show-in-map page, opened for the same object.
    static bool PagesShowSameSubject(TPDAUIEngineElementPage* older, TPDAUIEngineElementPage* newer);
    void LoadGraphData();
    // Display settings stored in the library, applied after InitEngine.
    void ApplyDisplaySettings() override;
    // Power, USB and updater (TOrbetaAppPower.cpp).
    void PowerWatch();
    void PeriodicScreenUpdate() override;
    static unsigned long UsbThreadProc(void* app);
    // Shows what the library noted about its settings file, once, through the
    // UI engine's message box (nothing when there is nothing to tell).
    void TellSettingsNotice();
    bool RunUpdaterIfPresent(const DString& commandLine);
    bool CheckUsbStartMode(const DString& commandLine);
    void LaunchUsbProgramOnExit();

    // ---- the services' accessors ----
    TLumorGPSEngineInterface& Engine() override { return engine; }
    TPDAUIEngine* UIEngine() override { return uiEngine; }
    const DString& CommandLine() const override { return commandLine; }
    const DString& Version() const override { return version; }
    const DString& ProgramFolder() const override { return programFolder; }
    const DString& AutoOpenText() const override { return autoOpenText; }
    TPDAUIEngineElement* MakeUserControl(const char* tag) override;
    bool CanMakeUserControl(const char* tag) override;
    TSpeedAlertPage* NewSpeedAlertPage() override;
    TPDAUIEngineElementPage* NewTextViewerPage(const DString& title, const DString& text, bool signpost) override;

    // ---- fields ----
    DString commandLine;
    TLumorGPSEngineInterface engine;
    TPDAUIEngine* uiEngine = nullptr;   // owned
    TPageMain* mainPage = nullptr;      // owned
    TPageSplash* splashPage = nullptr;  // owned; deleted by Run
    DString version;
    DString skinOverride;
    DString uiTheme;
    DString autoOpenText;
    unsigned char closeFlag = 1;
    // Written by the USB watcher thread, read by the power watch.
    std::atomic<unsigned char> usbSignalled{1};
    unsigned char fastScreenRefresh = 0;
    unsigned char powerFlags[4] = {0, 0, 0, 0};  // on external power, low battery warned,
                                                 // battery empty shown, autonomy warned
    int lastLowBatteryWarning = 0;
    HINSTANCE__* instance = nullptr;
    HWND__* window = nullptr;

    // ---- what the operations above keep between calls ----
    // The program's folder: "symbols" (skins, sounds, the splash picture) lies in it.
    DString programFolder;
    // The USB watcher (TOrbetaAppPower.cpp): joined at shut-down.
    std::thread usbThread;
    void* usbEvent = nullptr;
    void* usbSemaphore = nullptr;
    void* usbCancelEvent = nullptr;
    // Creates the watcher's handles and, when all three exist, starts it.
    void StartUsbWatcher();
    // Ends the watcher and closes its handles; safe to call twice.
    void StopUsbWatcher();
    int lastPowerCheck = 0;            // UI-engine ms of the last power check
    int lastScreenUpdate = 0;          // UI-engine ms of the last day/night check
    bool lowBatteryWarningGiven = false;  // lastLowBatteryWarning holds a real time
    int savedOrientation = -1;         // the orientation before ApplyDisplaySettings; -1 none
};
