// The library's requests through the program: every demo request 9001 to 9040
// run from the executor reaches the program's callback and is answered once
// (by its End call or the callback's result), the dialog pages answered by a
// press and pages that do not exist yet refusing it; a second answer is kept as late and changes nothing; the login
// answer travels back as command 9099; the maps load on the splash page while
// it only waits, repainted only when its status changes.
#include <algorithm>
#include <string>
#include <vector>

#include "app/TUserControlFactory.h"
#include "app/TOrbetaAppCallbacks.h"
#include "app/TOrbetaAppCommands.h"
#include "app_fixture.h"
#include "exec_test_app.h"
#include "enginelib/nav/TMonitorProc.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "pages/start/TPageSplash.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;
using enginelib::Recorder;

void Press(TestEngine& engine, void* name)
{
    TPDAUIEngineCommand c(nullptr, static_cast<const char*>(name));
    engine.GetTopPage()->OnCommand(c);
}

// What one request left in the library's records.
struct Left {
    std::vector<std::string> raised, answers;
};

class AppRequests : public ::testing::Test {
protected:
    AppRequests() : main(&app)
    {
        // Every control the dialog pages hold, as the program registers them.
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        // As the program's two start-up stages register them.
        app.engine.SetCallbackProcesosLentos(FuncProcesosLentosCallBack, FuncMessageBoxCallBack, &app);
        RegisterEngineCallbacks(app);
        // The text viewer holds the application's signpost control.
        app.ui->callbacks.userControlFactory = TUserControlFactory::FuncCreateUserControlElementByNameCallBack;
        app.ui->OpenPage(&main);
        app.engine.recorder.endAnswers.clear();
        app.engine.recorder.raised.clear();
    }
    ~AppRequests() override { app.ui->pages.RemoveAllEqual(&main); }

    // Runs a command as a menu would, then lets posted commands run.
    Left Run(int number, const char* press = nullptr, int pressAfter = 300, int settleMs = 200)
    {
        Recorder& r = app.engine.recorder;
        const size_t raised = r.raised.size(), answers = r.endAnswers.size();
        if (press)
            app.ui->ScriptCall(app.ui->Now() + pressAfter, &Press, const_cast<char*>(press));
        app.ExecuteCommand(number, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
        app.ui->Advance(settleMs);
        return {std::vector<std::string>(r.raised.begin() + raised, r.raised.end()),
                std::vector<std::string>(r.endAnswers.begin() + answers, r.endAnswers.end())};
    }

    ExecApp app;
    RecMain main;
};

TEST_F(AppRequests, EveryDemoRequestIsAnsweredOnce)
{
    struct Case {
        int number;
        const char* press;  // a button of the box the request opens, or null
        int settleMs;
        std::vector<std::string> raised, answers;
    };
    const std::string login = std::string("EjecutaComanda 545 ") + TLumorGPSEngineInterface::kLoginDemo;
    const Case cases[] = {
        {9001, "yes", 200, {"MessageBox 0 0 -> 6"}, {}},
        {9002, "no", 200, {"MessageBox 4 0 -> 7"}, {}},
        {9003, nullptr, 200, {"MessageBox 4099 0 -> 0"}, {}},  // answered below, by its page
        {9005, "cancel", 500, {"InputText 0 -> 0"}, {"EndInputText 0 Waypoint 1: answer"}},
        {9006, "cancel", 500, {"AskRadio 3 -> 0"}, {"EndAskRadio 0 0: answer"}},
        {9007, "cancel", 500, {"AskRadio 6 -> 0"}, {"EndAskRadio 0 0: answer"}},
        {9008, "cancel", 500, {"FileOpen modeless -> 0"}, {"EndFileOpen 0  0: answer"}},
        {9009, nullptr, 200, {"FileOpen modal -> 0"}, {"FileOpen record 0  0: answer"}},
        {9010, "cancel", 500, {"AskGeoCode 1 -> 0"}, {"EndAskGeoCode 0: answer"}},
        {9011, "cancel", 500, {"AskGeoCode 2 -> 0"}, {"EndAskGeoCode 0: answer"}},
        {9012, "cancel", 500, {"AskGeoCode 4 -> 0"}, {"EndAskGeoCode 0: answer"}},
        {9013, "cancel", 500, {"AskGeoCode 8 -> 0"}, {"EndAskGeoCode 0: answer"}},
        {9014, "cancel", 500, {"AskGeoCode 24 -> 0"}, {"EndAskGeoCode 0: answer"}},
        // The tree of checked elements shows its first row's commands: that row is the selected object.
        {9015, "cancel", 500, {"ObjetoSelecc", "Listas 128 -> 0"}, {"EndLists 0: answer"}},
        {9016, "cancel", 500, {"Listas 144 types -> 0"}, {"EndLists 0: answer"}},
        {9017, "cancel", 500, {"Listas 0 -> 0"}, {"EndLists 0: answer"}},
        {9018, "ok", 500, {"ObjetoSelecc", "Properties 0 -> 0"}, {"EndProperties 1: answer"}},
        {9019, nullptr, 200, {"CPU100mode 1", "ProcesosLentos 0", "CPU100mode 0"},
         {"ProcesosLentos returned early: answer"}},
        {9020, nullptr, 200, {"CPU100mode 1", "ProcesosLentos 1"}, {}},  // closed below
        {9021, nullptr, 200, {"FotoViews demo_small.png 1 -> 0"}, {}},
        {9022, "cancel", 500, {"FotoViews demo_large.jpg 1 -> 0"}, {}},  // the image viewer
        {9023, "cancel", 500, {"TextViews 1 -> 0"}, {}},  // the text viewer
        {9024, "cancel", 500,
         {"EqueueAttachment demo_small.png 1", "EqueueAttachment demo_large.jpg 2", "EqueueAttachment summit.txt 3"},
         {}},
        {9025, nullptr, 200, {"ClosePage -1"}, {}},
        {9026, nullptr, 200, {"ClosePage 0"}, {}},
        {9027, nullptr, 200, {"ChangeUITheme outdoor"}, {}},
        {9028, "cancel", 500, {"EjecutaComanda 232"}, {}},  // the satellites page
        {9029, "cancel", 500, {"ZoomToItModal -> 1"}, {}},  // the map on the object, left
        {9031, nullptr, 200, {"DatosModif now"}, {}},
        {9032, nullptr, 200, {"DatosModif posted"}, {}},
        {9033, nullptr, 200, {"UpdateGraph"}, {}},
        {9034, nullptr, 200, {"ActuChecks"}, {}},
        {9035, nullptr, 200, {"ObjetoSelecc"}, {}},
        {9036, nullptr, 200, {"SkinChanged"}, {}},
        {9037, nullptr, 200, {"LanguageChanged", "DatosModif posted"}, {}},
        {9038, "cancel", 500, {login}, {}},  // a login refused answers nothing
        {9039, "cancel", 500, {"TextViews 4 -> 0"}, {}},  // waits for its viewer
        {9040, nullptr, 200, {"TextViews 0 -> 0"}, {}},
        {9004, nullptr, 6000, {"MessageBox 4096 5 -> 0"}, {"EndMessageBox 2: answer"}},  // its countdown ends it
        {9030, nullptr, 200, {"Quit"}, {}},
    };
    int quits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Left left = Run(c.number, c.press, 300, c.settleMs);
        EXPECT_EQ(c.raised, left.raised);
        EXPECT_EQ(c.answers, left.answers);
        if (c.number == 9003) {
            // The box is open over the main page; its Cancel answers the library once.
            ASSERT_NE(nullptr, app.TopBox());
            Press(*app.ui, const_cast<char*>("cancel"));
            app.ui->Advance(200);
            EXPECT_EQ("EndMessageBox 2: answer", app.engine.recorder.endAnswers.back());
            EXPECT_TRUE(app.Called("box record answered 2"));
        }
        if (c.number == 9020) {
            // The work ends by itself; the next heartbeat closes it.
            app.ui->Advance(3000);
            app.engine.OnTimerBeat();
            app.ui->Advance(200);
            EXPECT_EQ("ProcesosLentos closed done: answer", app.engine.recorder.endAnswers.back());
            EXPECT_EQ("CPU100mode 0", app.engine.recorder.raised.back());
        }
        quits += app.ui->quit ? 1 : 0;
        EXPECT_EQ(1, app.ui->GetPageCount());  // every page a request opened is gone
    }
    EXPECT_EQ(1, quits);

    // What reached the program: the pages that are missing were named, the
    // posted commands ran.
    for (const char* page : {"FotoViews: TPageMap"})
        EXPECT_TRUE(app.Logged(std::string(page) + " is not available")) << page;
    const auto ran = [&](const std::string& command) {
        return std::find(app.executed.begin(), app.executed.end(), command) != app.executed.end();
    };
    EXPECT_TRUE(ran("232"));
    EXPECT_TRUE(ran("157"));
    EXPECT_TRUE(ran(std::string("545 ") + TLumorGPSEngineInterface::kLoginDemo));
    EXPECT_GE(app.themeApplied, 2);  // the skin request and the theme change
    for (const char* command :
         {"lumorEngine_datosModificados", "lumorEngine_cambiadoObjetoSeleccionado"})
        EXPECT_NE(main.got.end(), std::find(main.got.begin(), main.got.end(), command)) << command;

    // Each request was answered exactly once; the refused login is left open.
    const Recorder& r = app.engine.recorder;
    for (const Recorder::Request& request : r.requests)
        if (request.kind != Recorder::ReqLogin)
            EXPECT_TRUE(r.ExpectOneAnswer(request.id)) << request.origin;
    ASSERT_EQ(1u, r.Unanswered().size());
    EXPECT_EQ(9038, r.requests[r.Unanswered()[0] - 1].origin);
}

TEST_F(AppRequests, ASecondAnswerIsKeptAndIgnored)
{
    Run(554, "cancel", 300, 500);
    EXPECT_EQ((std::vector<std::string>{"EndFileOpen 0  0: answer"}), app.engine.recorder.endAnswers);
    // A page answering again, with a file this time: kept as late, nothing opened.
    const std::string walk = testpaths::Fixture("tracks/walk.gpx");
    app.engine.EndFileOpen(1, walk.c_str(), 0);
    EXPECT_EQ("EndFileOpen 1 " + walk + " 0: late", app.engine.recorder.endAnswers.back());
    EXPECT_TRUE(app.Logged("EndFileOpen 1 " + walk + " 0: late"));
    EXPECT_TRUE(app.engine.TracksAbiertos().empty());
    // An answer with no request at all.
    app.engine.EndAskRadio(1, 3);
    EXPECT_EQ("EndAskRadio 1 3: unsolicited", app.engine.recorder.endAnswers.back());
}

// A page's own box opened without waiting (the favourites' delete question, a
// notice) answers that page only: the library's box request still open beneath
// keeps waiting for its own box, which answers it once. (A page's Yes given to
// the library would have answered the library's question for the user.)
TEST_F(AppRequests, APageOwnBoxLeavesTheLibraryRequestToItsOwnBox)
{
    const struct {
        int flags;
        const char* press;
    } cases[] = {
        {0x1004, "yes"},   // a yes/no question replying to the page
        {0x1004, "no"},
        {0x1001, "yes"},
        {0x1000, "cancel"},  // a notice
    };
    const Recorder& r = app.engine.recorder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + c.press);
        Run(9003);
        TPageMessageBox* library = app.TopBox();
        ASSERT_NE(nullptr, library);
        const size_t answers = r.endAnswers.size();
        ASSERT_EQ(0, app.ShowMessageBox("Delete?", "Favourites", c.flags, 0, nullptr, "deleteEnd", nullptr, nullptr,
                                        nullptr, nullptr));
        ASSERT_NE(library, app.TopBox());
        Press(*app.ui, const_cast<char*>(c.press));
        app.ui->Advance(200);
        EXPECT_EQ(library, app.TopBox());
        EXPECT_EQ(answers, r.endAnswers.size()) << r.endAnswers.back();
        ASSERT_EQ(1u, r.Unanswered().size());
        // The library's own box answers it, once.
        Press(*app.ui, const_cast<char*>("cancel"));
        app.ui->Advance(200);
        EXPECT_EQ("EndMessageBox 2: answer", r.endAnswers.back());
        EXPECT_TRUE(r.Unanswered().empty());
        EXPECT_TRUE(r.ExpectOneAnswer(r.requests.back().id));
        EXPECT_EQ(1, app.ui->GetPageCount());
    }
}

TEST_F(AppRequests, LoginAnswerComesBackAsCommand9099)
{
    Run(9038);
    // What the login page sends on Ok: a password holding the end mark.
    const std::string answer = "/pwd=pa!@ss /fitx=demo.trk!@ /providerId=7!@";
    app.PostEngineCommand(9099, answer.c_str());
    app.ui->Advance(200);
    EXPECT_EQ("pa!@ss", app.engine.ultimoLogin.password);
    EXPECT_EQ("demo.trk", app.engine.ultimoLogin.file);
    EXPECT_EQ("7", app.engine.ultimoLogin.provider);
    EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
    EXPECT_EQ("Login 9099 1 demo.trk: answer", app.engine.recorder.endAnswers.back());
}

TEST_F(AppRequests, TrackChosenForCommand554IsOpened)
{
    // A file page that picks the walk.
    app.engine.SetCallbackFileOpen(
        [](void* u, TOpenFileNameLumor& r) {
            static_cast<TOrbetaApp*>(u)->engine.EndFileOpen(1, testpaths::Fixture("tracks/walk.gpx").c_str(),
                                                            r.typeIndex);
            return 0;
        },
        &app);
    Run(554);
    ASSERT_EQ(1u, app.engine.TracksAbiertos().size());
    EXPECT_EQ(4u, app.engine.TracksAbiertos()[0]->Puntos().size());
    EXPECT_TRUE(app.Logged("track opened: River walk, 4 points"));
    const std::vector<std::string> raised = {"DatosModif posted", "FileOpen modeless -> 0"};
    EXPECT_EQ(raised, app.engine.recorder.raised);
}

class SplashLoading : public apptest::AppTest {
protected:
    // The pixels of a rectangle of the double buffer.
    static std::vector<uint32_t> Pixels(TestEngine& ui, const TRectIG& r)
    {
        std::vector<uint32_t> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(ui.PixelAt(x, y));
        return pixels;
    }
};

// The status label's text at every repaint.
struct StatusAtPaints {
    TPDAUIEngineElement* status = nullptr;
    std::vector<std::string> labels;
    static void Note(TestEngine&, void* self)
    {
        auto* s = static_cast<StatusAtPaints*>(self);
        s->labels.push_back(s->status->label.c_str());
    }
};

// The splash page only sleeps while the maps load, repainted once to show the
// status: the library's monitor ends by itself, with no call from the program
// and no tick of its clock.
TEST_F(SplashLoading, MapsLoadWhileTheSplashWaits)
{
    apptest::TestApp app(ProgramFolder(), 800, 480);
    app.engine.showsMapLoading = true;
    app.engine.mapLoadingDelayMs = 300;
    ASSERT_TRUE(app.Start());
    ASSERT_EQ(1, app.ui->GetPageCount());
    TPDAUIEngineElement* status = app.splashPage->FindElement("lblStatus", false);
    ASSERT_NE(nullptr, status);
    app.ui->Frame();
    StatusAtPaints paints{status, {}};
    app.ui->onPaint = &StatusAtPaints::Note;
    app.ui->onPaintData = &paints;
    const int before = app.ui->Now();
    ASSERT_TRUE(app.InitEngine());
    app.ui->onPaint = nullptr;
    EXPECT_EQ(before, app.ui->Now());
    EXPECT_EQ((std::vector<std::string>{"ProcesosLentos returned done: answer"}), app.engine.recorder.endAnswers);
    EXPECT_EQ("ProcesosLentos 0", app.engine.recorder.raised.front());
    EXPECT_STREQ("Loading map", status->label.c_str());
    // Painted once, with the status: the text is on the screen.
    EXPECT_EQ((std::vector<std::string>{"Loading map"}), paints.labels);
    const TRectIG where = status->GetScreenRect();
    ASSERT_GT(where.right - where.left, 0);
    ASSERT_GT(where.bottom - where.top, 0);
    const std::vector<uint32_t> shown = Pixels(*app.ui, where);
    status->label = "";
    app.ui->Frame();
    EXPECT_NE(shown, Pixels(*app.ui, where));
}

// As the program starts: the loading is shown but nothing delays it, so the
// splash finds it done at its first check and neither waits nor repaints.
TEST_F(SplashLoading, UndelayedLoadingIsDoneAtTheFirstCheck)
{
    class App : public apptest::TestApp {
    public:
        using TestApp::TestApp;
        int ShowProgress(TMonitorProc& monitor, const DString& message, const DString& variableMessage, bool& cancel,
                         int mode, int flag) override
        {
            doneAtFirstCheck.push_back(monitor.Terminado());
            const int paints = ui->paints;
            const int answer = TestApp::ShowProgress(monitor, message, variableMessage, cancel, mode, flag);
            paintsWhileShown += ui->paints - paints;
            return answer;
        }
        std::vector<bool> doneAtFirstCheck;
        int paintsWhileShown = 0;
    };
    App app(ProgramFolder(), 800, 480);
    app.engine.showsMapLoading = true;
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.InitEngine());
    EXPECT_EQ("ProcesosLentos 0", app.engine.recorder.raised.front());
    EXPECT_EQ((std::vector<std::string>{"ProcesosLentos returned done: answer"}), app.engine.recorder.endAnswers);
    EXPECT_EQ(std::vector<bool>{true}, app.doneAtFirstCheck);
    EXPECT_EQ(0, app.paintsWhileShown);
}

// A monitor that is done at its doneAt-th check.
class CountedMonitor : public TMonitorProc {
public:
    explicit CountedMonitor(int doneAt) : doneAt(doneAt) {}
    bool Terminado() const override { return ++checks >= doneAt; }
    int doneAt;
    mutable int checks = 0;
};

// The splash repaints when its status changes, once, not at every check.
TEST_F(SplashLoading, TheSplashRepaintsOnlyWhenWhatItShowsChanged)
{
    const struct {
        const char* shownBefore;
        int doneAt;
        int paints;
    } rows[] = {
        {"", 1, 0},             // done at the first check: no wait, nothing painted yet
        {"", 2, 1},             // one wait: the new status is painted before it
        {"", 5, 1},             // more waits change nothing more
        {"Loading map", 5, 0},  // the status was already on the screen
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.shownBefore) + " done at check " + std::to_string(r.doneAt));
        apptest::TestApp app(ProgramFolder(), 800, 480);
        ASSERT_TRUE(app.Start());
        TPDAUIEngineElement* status = app.splashPage->FindElement("lblStatus", false);
        ASSERT_NE(nullptr, status);
        status->label = r.shownBefore;
        app.ui->Frame();
        const int paints = app.ui->paints;
        CountedMonitor monitor(r.doneAt);
        bool cancel = false;
        EXPECT_EQ(0, app.ShowProgress(monitor, "Loading map", "", cancel, 0, 0));
        EXPECT_EQ(r.doneAt, monitor.checks);
        EXPECT_EQ(r.paints, app.ui->paints - paints);
        EXPECT_STREQ("Loading map", status->label.c_str());
    }
}

} // namespace
