// The first start-up stage, the engine start-up with its build check, and what
// the library's and the UI engine's callbacks do.
#include <algorithm>

#include "app/TOrbetaAppCallbacks.h"
#include "pages/datafields/TPageSatellites.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/dialogs/TPageBlocker.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/start/TPageMain.h"
#include "pages/start/TPageSplash.h"
#include "app_fixture.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace apptest {
namespace {

// Empty fixture; each test below builds its own TestApp so no state carries from one case to the
// next.
class StartupTest : public AppTest {};

// Keeps, in recorded order, every call whose name starts with either spelling "SetCallback" or
// "SetCallBack" (rfind at position 0 is a prefix test). Both spellings are needed because the
// registration list mixes them, and keeping the order lets tests compare whole sequences.
std::vector<std::string> Registrations(const TLumorGPSEngineInterface& e)
{
    std::vector<std::string> out;
    for (const std::string& c : e.recorder.calls)
        if (c.rfind("SetCallback", 0) == 0 || c.rfind("SetCallBack", 0) == 0)
            out.push_back(c);
    return out;
}

// Exact whole-line match against the library's log, not a prefix match.
bool Logged(const TLumorGPSEngineInterface& e, const std::string& line)
{
    return std::find(e.recorder.log.begin(), e.recorder.log.end(), line) != e.recorder.log.end();
}

TEST_F(StartupTest, FirstStageLoadsDefaultSkinAndKeyMapAndOpensSplash)
{
    TestApp app(ProgramFolder(), 800, 480);
    // Start runs only the first stage; the engine is not started here.
    ASSERT_TRUE(app.Start());
    // No skin configured: the default one.
    ASSERT_EQ(1u, app.ui->skinLoads.size());
    EXPECT_EQ("default", app.ui->skinLoads[0].skin);
    EXPECT_STREQ("default", app.ui->skinSettings.skinName.c_str());
    // No key map of the user's: the one beside the program.
    EXPECT_GT(app.ui->keysManager.definitions.Count(), 1);
    EXPECT_STREQ("wav", app.ui->skinSettings.soundExtension.c_str());
    ASSERT_NE(nullptr, app.mainPage);
    ASSERT_NE(nullptr, app.splashPage);
    // The splash page is on top even though the main page already exists.
    EXPECT_EQ((TPDAUIEngineElementPage*)app.splashPage, app.ui->GetTopPage());
    EXPECT_STREQ("2.6.1", app.version.c_str());
    // Keys wait for the library.
    EXPECT_EQ(0, app.ui->keysEnabled);
}

TEST_F(StartupTest, UserKeyMapWinsOverTheDefault)
{
    fs::create_directories(AppData());
    // The user file holds a single definition, while the default map has more than one. A count of
    // exactly 1 therefore shows the user map replaces the default rather than adding to it.
    std::ofstream(AppData() + "/ObKeys.cxml")
        << "<keysDefinitions><keyDefinition key=\"65\" when=\"press\" command=\"LumorEngCommand:12\"/>"
           "</keysDefinitions>";
    TestApp app(ProgramFolder(), 800, 480);
    ASSERT_TRUE(app.Start());
    ASSERT_EQ(1, app.ui->keysManager.definitions.Count());
    EXPECT_EQ(65, app.ui->keysManager.definitions[0].key);
}

TEST_F(StartupTest, ConfiguredSkinNameIsUsedAndFailureEndsTheFirstStage)
{
    TestApp app(ProgramFolder(), 800, 480);
    // The stages are run by hand instead of through Start so the configured skin name can be set
    // after Inicializa0 and before Init reads it.
    app.engine.Inicializa0();
    app.engine.config->skinName = "night";
    app.ui->failSkin = true;
    app.engine.Inicializa2_hWnd(nullptr, nullptr, nullptr);
    // A failed skin load makes Init return false after showing one message box.
    EXPECT_FALSE(app.Init());
    ASSERT_EQ(1u, app.ui->skinLoads.size());
    EXPECT_EQ("night", app.ui->skinLoads[0].skin);
    ASSERT_EQ(1u, app.ui->messageBoxes.size());
    EXPECT_EQ("Invalid Skin, unable to open 'x' program will close.", app.ui->messageBoxes[0].text);
    // No pages are created once the skin fails.
    EXPECT_EQ(nullptr, app.mainPage);
    EXPECT_EQ(nullptr, app.splashPage);
}

TEST_F(StartupTest, CallbackBlockIsFilledBeforeTheSkinLoads)
{
    TestApp app(ProgramFolder(), 800, 480);
    ASSERT_TRUE(app.Start());
    const TPDAUIEngineCallbacks& c = app.ui->callbacks;
    EXPECT_EQ(&app, c.userData);
    // All nineteen pointers of the block must be set by the end of the first stage.
    const void* pointers[] = {(void*)c.translate,     (void*)c.playSound,     (void*)c.setSoundVolume,
                              (void*)c.getSoundVolume, (void*)c.getSoundMute,  (void*)c.setSoundMute,
                              (void*)c.skinChanged,   (void*)c.wakeUp,        (void*)c.quitCleanup,
                              (void*)c.textInput,     (void*)c.comboBoxInput, (void*)c.contextMenu,
                              (void*)c.setBrightness, (void*)c.getBrightness, (void*)c.userControlFactory,
                              (void*)c.uiCommand,     (void*)c.inputBlocked,  (void*)c.windowGeometry,
                              (void*)c.orientation};
    for (const void* p : pointers)
        EXPECT_NE(nullptr, p);
    // Only the slow-process pair is given to the library before the engine starts.
    EXPECT_EQ(std::vector<std::string>{"SetCallbackProcesosLentos"}, Registrations(app.engine));
    // Calling through the block with its own userData reaches the app, and the hooks counter rises
    // by exactly one.
    c.quitCleanup(c.userData);
    EXPECT_EQ(1, app.hooks);
}

TEST_F(StartupTest, EngineStartRegistersCallbacksInOrderAndEnablesKeys)
{
    TestApp app(ProgramFolder(), 800, 480);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.InitEngine());
    // Twenty-eight names in this exact order, starting with the slow-process pair from the first
    // stage. Vector equality also rules out any registration being repeated.
    const std::vector<std::string> expected = {
        "SetCallbackProcesosLentos",  "SetCallbackMessageBox",  "SetCallbackProperties",
        "SetCallbackListas",          "SetCallbackFileOpen",    "SetCallbackInputText",
        "SetCallbackAskRadio",        "SetCallbackAskGeoCode",  "SetCallbackActuScreen",
        "SetCallbackInvalidate",      "SetCallbackQuit",        "SetCallbackDatosModif",
        "SetCallbackUpdateGraph",     "SetCallbackClosePage",   "SetCallbackActuChecks",
        "SetCallbackObjetoSelecc",    "SetCallbackFotoViews",   "SetCallbackTextViews",
        "SetCallbackSkinChanged",     "SetCallbackLanguageChanged", "SetCallbackGetUIEngineMemoryUsed",
        "SetCallBackCPU100mode",      "SetCallBackZoomToItModal", "SetCallBackWakeUp",
        "SetCallBackChangeUITheme",   "SetCallBackEjecutaComanda", "SetCallBackEqueueAttachment",
        "SetCallBack_IsAppVisible"};
    EXPECT_EQ(expected, Registrations(app.engine));
    EXPECT_TRUE(app.ui->messageBoxes.empty());
    EXPECT_EQ(1, app.ui->keysEnabled);
    // A clean start leaves the USB signal counter at zero.
    EXPECT_EQ(0, app.usbSignalled.load());
    EXPECT_NE(0u, app.engine.powerOffMessage);
    // The skin's application name is taken from the library's language string with index 1.
    EXPECT_STREQ(app.engine.Get_Idioma_GPS(1).c_str(), app.ui->skinSettings.applicationName.c_str());
}

// Whether context menus may show is the library's answer, whatever the map's
// own context-menu setting says.
TEST_F(StartupTest, ContextMenusFollowTheLibrarysAnswer)
{
    const struct {
        bool libraryAllows, mapSetting;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.libraryAllows) + " " + std::to_string(c.mapSetting));
        TestApp app(ProgramFolder(), 800, 480);
        ASSERT_TRUE(app.Start());
        // Both values are set after the first stage and before InitEngine, so they are read during
        // the engine start.
        app.engine.contextMenusAllowed = c.libraryAllows;
        app.engine.config->mapContextMenu = c.mapSetting;
        ASSERT_TRUE(app.InitEngine());
        // flagMemberB follows libraryAllows only, in every case.
        EXPECT_EQ(c.libraryAllows ? 1 : 0, app.ui->flagMemberB);
    }
}

TEST_F(StartupTest, BuildCheckTextsAndLogLine)
{
    struct Case {
        const char* name;
        void (*change)(TLumorGPSEngineInterface&);
        const char* box;
        const char* log;  // null: no size line
    } cases[] = {
        {"version", [](TLumorGPSEngineInterface& e) { e.build.version = "_Version__2.6.0"; },
         "Error: Incorrect dll-exe versions", nullptr},
        {"visor and mask",
         [](TLumorGPSEngineInterface& e) {
             // Two mismatches give one log line. The entries follow each other without a
             // separator, each naming the field and then giving the changed value before the other
             // side's value.
             e.build.sizeofVisor = 1;
             e.build.maskDefineC = 5;
         },
         "Error: sizeof error dll", "Error sizeof dll visor: 1:4664mask 1:282 2: 5"},
        {"every size",
         [](TLumorGPSEngineInterface& e) {
             // The comma operator sets all five sizes in one statement. The expected log line
             // lists them in the order datos, visor, engineinterface, temps utc, config.
             e.build.sizeofDatos = 1, e.build.sizeofVisor = 2, e.build.sizeofEngineInterface = 3,
             e.build.sizeofTempsUTC = 4, e.build.sizeofConfig = 5;
         },
         "Error: sizeof error dll",
         "Error sizeof dll datos: 1:2496visor: 2:4664engineinterface: 3:80temps utc: 4:28config: 5:20248"},
        {"size and version", [](TLumorGPSEngineInterface& e) { e.build.sizeofConfig = 7, e.build.version = "x"; },
         "Error: sizeof error dll", "Error sizeof dll config: 7:20248"},
        {"first stage", [](TLumorGPSEngineInterface& e) { e.failures.inicializa1 = "No maps found"; },
         "Error: No maps found", nullptr},
        {"second stage", [](TLumorGPSEngineInterface& e) { e.failures.inicializa2 = "GPS port busy"; },
         "GPS port busy", nullptr},
    };
    // Together the cases show that a size mismatch wins over a version mismatch: the box reads the
    // sizeof error and only the config size is logged. A first-stage failure text is prefixed with
    // "Error: ", while a second-stage text is shown as given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app(ProgramFolder(), 800, 480);
        ASSERT_TRUE(app.Start());
        c.change(app.engine);
        EXPECT_FALSE(app.InitEngine());
        ASSERT_EQ(1u, app.ui->messageBoxes.size());
        EXPECT_EQ(c.box, app.ui->messageBoxes[0].text);
        bool sizeLine = false;
        for (const std::string& l : app.engine.recorder.log)
            sizeLine |= l.rfind("Error sizeof dll", 0) == 0;
        EXPECT_EQ(c.log != nullptr, sizeLine);
        if (c.log) {
            EXPECT_TRUE(Logged(app.engine, c.log));
        }
        // A failed start gives the library no callbacks and starts no watcher.
        EXPECT_EQ(1u, Registrations(app.engine).size());
        EXPECT_FALSE(app.usbThread.joinable());
        EXPECT_EQ(0, app.ui->keysEnabled);
    }
}

// Runs both start stages in the constructor. started records the result, so each test asserts it
// before doing anything else.
class StartedTest : public AppTest {
protected:
    StartedTest() : app(ProgramFolder(), 800, 480)
    {
        started = app.Start() && app.InitEngine();
    }
    // Drains the UI engine's command queue and returns the names in pop order. Tests also call it
    // only to throw away commands queued earlier.
    std::vector<std::string> Posted()
    {
        std::vector<std::string> names;
        TPDAUIEngineCommand c;
        while (app.ui->PopCommand(c))
            names.push_back(c.name.c_str());
        return names;
    }
    // Plain pages pushed over the splash page until n are open.
    void OpenPages(int n)
    {
        // Adds plain pages until the stack holds n. If it already holds n or more, nothing is
        // opened.
        while (app.ui->GetPageCount() < n) {
            auto* p = new TPDAUIEngineElementPage(app.ui);
            app.ui->OpenPage(p);
        }
    }
    TestApp app;
    bool started = false;
};

TEST_F(StartedTest, ClosePageRequestPostsOnlyWhenThatPageIsOpen)
{
    ASSERT_TRUE(started);
    // The library's index 0 is the page above the first of the stack.
    OpenPages(2);
    // Discards whatever the start-up left queued.
    Posted();
    // With two pages, library index 1 would be a third page, which is not there, so nothing is
    // posted.
    app.engine.InvokeClosePage(1);
    EXPECT_TRUE(Posted().empty());
    // Index 0 maps to stack page 1, the top page. Only a request for the top page posts
    // closeLastPage.
    app.engine.InvokeClosePage(0);
    EXPECT_EQ(std::vector<std::string>{"lumorEngine_closeLastPage"}, Posted());
    OpenPages(3);
    // With three pages, index 2 is past the top and index 1 is the top page.
    app.engine.InvokeClosePage(2);
    EXPECT_TRUE(Posted().empty());
    app.engine.InvokeClosePage(1);
    EXPECT_EQ(std::vector<std::string>{"lumorEngine_closeLastPage"}, Posted());
    // -1 asks to close everything above the first page.
    app.engine.InvokeClosePage(-1);
    EXPECT_EQ(std::vector<std::string>{"lumorEngine_closePagesUntilFirst"}, Posted());
    // Any other negative index is ignored.
    app.engine.InvokeClosePage(-7);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(StartedTest, DataAndGraphRequestsArePostedAndRepaintsOnlyForLivePages)
{
    ASSERT_TRUE(started);
    Posted();
    // Both requests are posted as commands in call order rather than handled at once.
    app.engine.InvokeDatosModif(nullptr, false);
    app.engine.InvokeUpdateGraph();
    EXPECT_EQ((std::vector<std::string>{"lumorEngine_datosModificados", "lumorEngine_loadGraphData"}), Posted());

    // The splash page shows nothing of the library's.
    const int before = app.ui->invalidations;
    // With the splash page on top, an invalidate request repaints nothing.
    app.engine.InvokeInvalidate(true);
    EXPECT_EQ(before, app.ui->invalidations);
    app.ui->OpenPage(app.mainPage);
    const int withMain = app.ui->invalidations;
    app.engine.InvokeInvalidate(true);
    EXPECT_GT(app.ui->invalidations, withMain);

    // The other pages that show the library's live data repaint on top, and a
    // page that does not, does not.
    struct Case {
        const char* name;
        TPDAUIEngineElementPage* page;
        bool repaints;
    };
    // Each page is opened over the main page in turn. All but the plain page show the library's
    // live data.
    const Case cases[] = {
        {"satellites", new TPageSatellites(&app), true},
        {"blocker", new TPageBlocker(&app, TPageBlocker::ModeLockScreen, "", "", "", ""), true},
        {"choose with map", new TPageMenuChooseWithMap(&app, DString("Choose"), 0), true},
        {"show in map", new TPageShowInMap(&app, nullptr), true},
        {"data tree", new TPageArbolDeDatos(&app, nullptr, TPageArbolDeDatos::ViewBrowse, nullptr, false, DString(), true),
         true},
        {"plain page", new TPDAUIEngineElementPage(app.ui), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.ui->OpenPage(c.page);
        ASSERT_EQ(c.page, app.ui->GetTopPage());
        const int opened = app.ui->invalidations;
        app.engine.InvokeInvalidate(false);
        EXPECT_EQ(c.repaints, app.ui->invalidations > opened);
        // Closing, then removing finished pages, puts the main page back on top before the next
        // case.
        app.ui->ClosePage(c.page, true);
        app.ui->CloseFinishedPages();
    }

    // The quit request sets the UI engine's quit flag once.
    app.engine.InvokeQuit();
    EXPECT_EQ(1, app.ui->quit);
}

TEST_F(StartupTest, LibraryCallbacksBeforeTheUIEngineDoNothing)
{
    TestApp app(ProgramFolder(), 800, 480);
    TPDAUIEngine* ui = app.uiEngine;
    // With no UI engine, every registered library callback must return without acting.
    app.uiEngine = nullptr;
    RegisterEngineCallbacks(app);
    app.engine.InvokeDatosModif(nullptr, false);
    app.engine.InvokeDatosModif(nullptr, true);
    app.engine.InvokeUpdateGraph();
    app.engine.InvokeClosePage(-1);
    app.engine.InvokeInvalidate(true);
    app.engine.InvokeQuit();
    app.engine.InvokeActuChecks();
    app.engine.InvokeObjetoSelecc();
    // The memory query answers 0 when there is no engine to measure.
    EXPECT_EQ(0, app.engine.InvokeGetUIEngineMemoryUsed());
    // The engine is restored before its queue and quit flag are read.
    app.uiEngine = ui;
    TPDAUIEngineCommand c;
    EXPECT_FALSE(app.ui->PopCommand(c));
    EXPECT_EQ(0, app.ui->quit);
}

TEST_F(StartedTest, OrientationAndWindowGeometryAreStoredInTheSettings)
{
    ASSERT_TRUE(started);
    const TPDAUIEngineCallbacks& c = app.ui->callbacks;
    const struct {
        int angle, rotation;
    } angles[] = {{90, 1}, {180, 2}, {270, 4}, {0, 0}, {45, 0}, {-90, 0}};
    for (const auto& a : angles) {
        // Resetting to 9 before each call makes every write visible, including writes of 0.
        app.engine.config->rotation = 9;
        c.orientation(c.userData, a.angle, 0);
        EXPECT_EQ(a.rotation, (int)app.engine.config->rotation) << a.angle;
    }
    // When rotation does not follow the device, the orientation callback leaves the stored value
    // alone.
    app.engine.config->rotationFollowDevice = false;
    app.engine.config->rotation = 9;
    c.orientation(c.userData, 90, 0);
    EXPECT_EQ(9, (int)app.engine.config->rotation);

    // The five integers are stored comma-joined, with negative values kept as given.
    c.windowGeometry(c.userData, 2, -10, 20, 800, 480);
    EXPECT_STREQ("2,-10,20,800,480", app.engine.config->windowGeometry.c_str());
}

TEST_F(StartedTest, InputBoxRequestIsLeftToPagesWithTheirOwnKeyboard)
{
    ASSERT_TRUE(started);
    const TPDAUIEngineCallbacks& c = app.ui->callbacks;
    // Adds nothing to the base page; it only lets a page carry any name.
    struct Recording : TPDAUIEngineElementPage {
        using TPDAUIEngineElementPage::TPDAUIEngineElementPage;
    };
    const struct {
        const char* page;
        bool asks;
    } cases[] = {{"pageInputBox", false}, {"pageCoordinatesInputBox", false}, {"pageMenuPOISByName", false},
                 {"pageMain", true}, {"pageInputBoxes", true}};
    for (const auto& k : cases) {
        auto* page = new Recording(app.ui);
        page->pageName = k.page;
        app.ui->OpenPage(page);
        app.commands.clear();
        int before = app.inputTextRequests;
        // The callback returns 1 whether or not it forwards the request.
        EXPECT_EQ(1, c.textInput(c.userData, nullptr)) << k.page;
        EXPECT_EQ(k.asks, app.inputTextRequests > before) << k.page;
        app.ui->ClosePage(page, true);
    }
}

TEST_F(StartedTest, UICommandRunsNumberedCommandsAndKeepsToTheBlockerWhileBlocked)
{
    ASSERT_TRUE(started);
    const TPDAUIEngineCallbacks& c = app.ui->callbacks;
    uint8_t handled = 9;
    // The number after the prefix becomes the id, and the text after the first comma becomes the
    // command text, so "12,a,b,c" gives id 12 and "a,b,c".
    c.uiCommand(c.userData, "LumorEngCommand:12,a,b,c", "", 0, &handled, 0);
    ASSERT_EQ(1u, app.commands.size());
    EXPECT_EQ(12, app.commands[0].id);
    EXPECT_EQ("a,b,c", app.commands[0].text);
    EXPECT_EQ(1, handled);

    // A prefix followed by something that is not a number still runs a command, with id 0.
    c.uiCommand(c.userData, "LumorEngCommand:x", "", 0, &handled, 0);
    EXPECT_EQ(0, app.commands.back().id);

    handled = 1;
    // A name without the prefix sets handled to 0.
    c.uiCommand(c.userData, "somethingElse", "", 0, &handled, 0);
    EXPECT_EQ(0, handled);

    app.ui->inputBlocked = 1;
    app.commands.clear();
    // While input is blocked, only 548, 549, 551, 577 and 3221 pass, in the order given; 12, 550
    // and 675 are dropped.
    for (int id : {12, 548, 549, 550, 551, 577, 3221, 675}) {
        const std::string name = "LumorEngCommand:" + std::to_string(id);
        c.uiCommand(c.userData, name.c_str(), "", 0, &handled, 0);
    }
    EXPECT_EQ((std::vector<int>{548, 549, 551, 577, 3221}), app.Ids());
}

TEST_F(StartedTest, ZoomToItAnswersWhetherTheCommandFailed)
{
    ASSERT_TRUE(started);
    // The callback returns the opposite of the command's answer, and every call runs command 157.
    app.commandAnswer = false;
    EXPECT_TRUE(app.engine.InvokeZoomToItModal());
    app.commandAnswer = true;
    EXPECT_FALSE(app.engine.InvokeZoomToItModal());
    EXPECT_EQ((std::vector<int>{157, 157}), app.Ids());
}

} // namespace
} // namespace apptest
