// The library's requests: the demo requests each raise their callback, answers
// complete a request once (late ones change nothing), slow processes open,
// refresh and close by themselves, login answers, track files, attachments,
// notes and the documents named at start-up.
#include "enginelib/nav/TLumorGPSEngineInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "enginelib/base/Tick.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TMonitorProcReloj.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TTextoEnriquecido.h"
#include "enginelib/nav/TTrackFile.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "nav_fixture.h"
#include "support/TestPaths.h"

namespace {
using Facade = TLumorGPSEngineInterface;
using enginelib::Recorder;

// A program that answers nothing by itself: modal boxes answer 6, the zoom
// request true; the text it was given is kept per callback.
struct Program {
    // Each callback appends one line here, in the order it is raised; Run clears it before every
    // command, so a case sees only what its own request raised.
    std::vector<std::string> got;
    // Holds the full path the photo or attachment callback was given, while got keeps only the
    // name with its extension, e.g. "old_mill.jpg" against libraryFolder +
    // "/attachments/old_mill.jpg".
    std::string lastFile;  // the file of the last picture or attachment
    // The monitor handed to the last slow-process callback; the Program does not own it, and it is
    // read only while that process is still open.
    TMonitorProc* monitor = nullptr;
    // Every mode the slow-process callback was called with, in call order, e.g. Open, Refresh,
    // Close for one process run to its end.
    std::vector<int> modes;
    // Only a Refresh call sets the callback's cancel flag, so Open and Close calls never cancel.
    bool cancelAt2 = false;  // the progress page's Cancel, at a refresh
    // The record the file-open callback was last given, kept so a test can check that a file
    // request was raised.
    TOpenFileNameLumor* fileRequest = nullptr;
};

// Every callback is registered with &p as its user data, so the pointer cast back here is always
// the Program passed to Register.
Program* P(void* u) { return static_cast<Program*>(u); }

// Hooks each callback of the facade to write into one Program; none of them answers a request
// except by its return value or an out parameter.
void Register(Facade& f, Program& p)
{
    // Records the monitor and mode of each call; the cancel flag is set only when cancelAt2 is on
    // and the call is a refresh.
    f.SetCallbackProcesosLentos(
        [](void* u, TMonitorProc& m, const DString&, const DString&, bool& cancel, EModoProcesosLentos mode, bool) {
            P(u)->monitor = &m;
            P(u)->modes.push_back(mode);
            if (mode == ModoProcesoRefresh && P(u)->cancelAt2)
                cancel = true;
        },
        nullptr, &p);
    // Returns 0 when bit 0x1000 of the flags is set and 6 otherwise; that return value is what
    // answers a modal box.
    f.SetCallbackMessageBox([](void* u, const DString& t, const DString&, int flags, int, TCallbackLumor*) {
        P(u)->got.push_back(std::string("box ") + t.c_str());
        return (flags & 0x1000) ? 0 : 6;
    }, &p);
    f.SetCallbackProperties([](void* u, TElementoGPS* e, int) {
        P(u)->got.push_back(std::string("properties ") + e->GetNombre().c_str());
        return 0;
    }, &p);
    // When a type list is given, its first two entries are read as ints and shown, e.g. "lists
    // Waypoints 144 types 2,-1" for request 9016; with no list only the name and flags are shown.
    f.SetCallbackListas([](void* u, TElementoGPS* e, int flags, const TTipoObjetoGPS* types, EFlagsContextMenuElemGPS,
                           const DString&) {
        const int* t = reinterpret_cast<const int*>(types);
        P(u)->got.push_back(std::string("lists ") + e->GetNombre().c_str() + " " + std::to_string(flags) +
                            (t ? " types " + std::to_string(t[0]) + "," + std::to_string(t[1]) : ""));
        return 0;
    }, &p);
    // Keeps the record so a test can see it, and tags the line " modal" only for a modal request,
    // as 9009 gives against 9008.
    f.SetCallbackFileOpen([](void* u, TOpenFileNameLumor& r) {
        P(u)->fileRequest = &r;
        P(u)->got.push_back(std::string("file ") + r.title.c_str() + (r.modal ? " modal" : ""));
        return 0;
    }, &p);
    // Only the third text argument is kept, e.g. "input Waypoint 1" for request 9005.
    f.SetCallbackInputText([](void* u, const DString&, const DString&, const DString& i, int, bool) {
        P(u)->got.push_back(std::string("input ") + i.c_str());
        return 0;
    }, &p);
    f.SetCallbackAskRadio([](void* u, const DString&, const DString&, Vector<DString>& o, int, bool) {
        P(u)->got.push_back("radio " + std::to_string(o.Count()));
        return 0;
    }, &p);
    // A space and the text are added only when the text is not empty, so 9010 gives "geocode 1"
    // with no trailing space.
    f.SetCallbackAskGeoCode([](void* u, const DString&, int flags, const DString& t) {
        P(u)->got.push_back("geocode " + std::to_string(flags) + (t.IsEmpty() ? "" : " ") + t.c_str());
        return 0;
    }, &p);
    f.SetCallbackQuit([](void* u) { P(u)->got.push_back("quit"); }, &p);
    f.SetCallbackDatosModif([](void* u, TElementoGPS*, bool now) {
        P(u)->got.push_back(now ? "modified now" : "modified");
    }, &p);
    f.SetCallbackUpdateGraph([](void* u) { P(u)->got.push_back("graph"); }, &p);
    f.SetCallbackClosePage([](void* u, int i) { P(u)->got.push_back("close " + std::to_string(i)); }, &p);
    f.SetCallbackActuChecks([](void* u) { P(u)->got.push_back("checks"); }, &p);
    f.SetCallbackObjetoSelecc([](void* u) { P(u)->got.push_back("selected"); }, &p);
    // Returning false from the photo and text callbacks; the recorded lines pair the file's name
    // and extension, the title and the number.
    f.SetCallbackFotoViews([](void* u, TStringNomFitx& file, const DString& t, int k) {
        P(u)->lastFile = file.c_str();
        P(u)->got.push_back(std::string("photo ") + file.nom_fitx_ext().c_str() + " " + t.c_str() + " " +
                            std::to_string(k));
        return false;
    }, &p);
    // Marks the line " rich" when the text starts with the rich-text marker, e.g. "text Summit 1
    // rich" for 9023 and plain "text Summit 0" for 9040.
    f.SetCallbackTextViews([](void* u, const DString& t, const DString& text, int k) {
        P(u)->got.push_back(std::string("text ") + t.c_str() + " " + std::to_string(k) +
                            (text.StartsWith("\\lumorrichtext;") ? " rich" : ""));
        return false;
    }, &p);
    f.SetCallbackSkinChanged([](void* u) { P(u)->got.push_back("skin"); }, &p);
    f.SetCallbackLanguageChanged([](void* u) { P(u)->got.push_back("language"); }, &p);
    f.SetCallBackCPU100mode([](void* u, bool on) { P(u)->got.push_back(on ? "cpu on" : "cpu off"); }, &p);
    // Sets the out value to true, which is the zoom request's only answer.
    f.SetCallBackZoomToItModal([](void* u, bool& out) {
        P(u)->got.push_back("zoom");
        out = true;
    }, &p);
    f.SetCallBackChangeUITheme([](void* u, const DString& t) { P(u)->got.push_back(std::string("theme ") + t.c_str()); },
                               &p);
    // A space and the argument are added only for a non-empty argument, so 9028 gives "command
    // 232" and the login request gives "command 545 " followed by kLoginDemo.
    f.SetCallBackEjecutaComanda([](void* u, TComandasLumorGPS id, const DString& a) {
        P(u)->got.push_back("command " + std::to_string(id) + (a.IsEmpty() ? "" : " ") + a.c_str());
    }, &p);
    // Like the photo callback, but n numbers the attachments in turn, e.g. 1, 2 and 3 for request
    // 9024.
    f.SetCallBackEqueueAttachment([](void* u, TElementoGPS*, TStringNomFitx& file, const DString& t, int n) {
        P(u)->lastFile = file.c_str();
        P(u)->got.push_back(std::string("attachment ") + file.nom_fitx_ext().c_str() + " " + t.c_str() + " " +
                            std::to_string(n));
    }, &p);
}

// Each test gets a clock it moves by hand, an in-memory library that has started, and callbacks
// that write into program.
class RequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine's tick source reads clock, which starts at 5000; a test moves time by adding
        // to it, e.g. 1500 per step in the slow-process test.
        SetTickSource([this] { return clock.load(); });
        navtest::InMemory(f);
        // If start-up fails, SetUp stops here and the test body does not run.
        ASSERT_TRUE(navtest::Start(f));
        Register(f, program);
        // Answers recorded during start-up are dropped, so each test's endAnswers lists only its
        // own answers.
        f.recorder.endAnswers.clear();
    }
    // The tick source captures this fixture; resetting it keeps later tests from reading a clock
    // that no longer exists.
    void TearDown() override { SetTickSource(nullptr); }
    // A linear search by name over the waypoints; gives nullptr when none matches, which the tests
    // check with ASSERT_TRUE.
    TBaliza* Waypoint(const char* name)
    {
        for (TBaliza* w : f.waypoints)
            if (w->GetNombre() == name)
                return w;
        return nullptr;
    }
    // Clears the previous lines and runs the command on the viewer's current element; the result
    // is the command's own, 1 where a request was raised and 0 where, e.g., no attachment exists.
    int Run(int number, const char* text = "")
    {
        program.got.clear();
        return f.visor->EjecutaComanda(f.visor->current, 0, text, number);
    }

    std::atomic<uint32_t> clock{5000};
    Facade f;
    Program program;
};

TEST_F(RequestsTest, EachDemoRequestRaisesItsCallback)
{
    // The login request shows up as command 545 carrying the demo login text, so the expected line
    // is built from that constant.
    const std::string login = std::string("command 545 ") + Facade::kLoginDemo;
    struct Case {
        int number;
        std::vector<std::string> got;
    };
    const Case cases[] = {
        {9001, {"box A message for you."}},
        {9002, {"box Replace the existing file?"}},
        {9003, {"box Save the changes before leaving?"}},
        {9004, {"box This message closes by itself."}},
        {9005, {"input Waypoint 1"}},
        {9006, {"radio 3"}},
        {9007, {"radio 6"}},
        {9008, {"file Open a file"}},
        {9009, {"file Open a file modal"}},
        {9010, {"geocode 1"}},
        {9011, {"geocode 2"}},
        {9012, {"geocode 4"}},
        {9013, {"geocode 8"}},
        {9014, {"geocode 24 Noms de lieux NMX.vmap"}},
        {9015, {"lists Waypoints 128"}},
        {9016, {"lists Waypoints 144 types 2,-1"}},
        {9017, {"lists Waypoints 0"}},
        {9018, {"properties Bridge"}},
        {9019, {"cpu on", "cpu off"}},
        {9020, {"cpu on"}},
        {9021, {"photo demo_small.png Small picture 1"}},
        {9022, {"photo demo_large.jpg Large picture 1"}},
        {9023, {"text Summit 1 rich"}},
        {9024,
         {"attachment demo_small.png Small picture 1", "attachment demo_large.jpg Large picture 2",
          "attachment summit.txt Summit 3"}},
        {9025, {"close -1"}},
        {9026, {"close 0"}},
        {9027, {"theme outdoor"}},
        {9028, {"command 232"}},
        {9029, {"zoom"}},
        {9030, {"quit"}},
        {9031, {"modified now"}},
        {9032, {"modified"}},
        {9033, {"graph"}},
        {9034, {"checks"}},
        {9035, {"selected"}},
        {9036, {"skin"}},
        {9037, {"language", "modified"}},
        {9038, {login}},
        {9039, {"text Summit 4 rich"}},
        {9040, {"text Summit 0"}},
    };
    // Each case must raise exactly the listed lines, in order, and nothing else.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(1, Run(c.number));
        EXPECT_EQ(c.got, program.got);
    }
    // Every number of the range is in the table, and nothing around it is a request.
    EXPECT_EQ(40u, sizeof cases / sizeof cases[0]);
    // Cleared so that any callback raised by the two calls below would show up in the check after
    // them.
    program.got.clear();
    // 9000 and 9041 lie just outside 9001 to 9040, so they must be refused without raising
    // anything.
    EXPECT_FALSE(f.EjecutaComandaPeticion(9000, ""));
    EXPECT_FALSE(f.EjecutaComandaPeticion(9041, ""));
    EXPECT_TRUE(program.got.empty());
}

TEST_F(RequestsTest, RequestsAreAnsweredOnceAndLateAnswersChangeNothing)
{
    // Modal: the box's result answers; the record written back answers the file request.
    Run(9002);
    // The box is answered by the callback's result and the file request by its record being
    // written back, which logs "FileOpen record 0  0: answer" with an empty name between two
    // spaces.
    Run(9009);
    ASSERT_NE(nullptr, program.fileRequest);
    EXPECT_EQ(2u, f.recorder.requests.size());
    EXPECT_TRUE(f.recorder.Unanswered().empty());
    EXPECT_EQ((std::vector<std::string>{"FileOpen record 0  0: answer"}), f.recorder.endAnswers);

    // Modeless: End answers; a second End is late and changes nothing.
    Run(9005);
    // Input text, radio and the save box are answered only by End calls, so all three stay open
    // until then.
    Run(9006);
    Run(9003);
    EXPECT_EQ(3u, f.recorder.Unanswered().size());
    f.EndInputText(1, "Old bridge");
    // The same request answered a second time is logged as late and leaves the first answer in
    // place.
    f.EndInputText(1, "Other");
    f.EndAskRadio(1, 2);
    // The box takes 7 as its answer; the 6 that follows is late, as the check on the record's code
    // below confirms.
    f.EndMessageBox(7);
    f.EndMessageBox(6);
    EXPECT_TRUE(f.recorder.Unanswered().empty());
    const std::vector<std::string> expected = {
        "FileOpen record 0  0: answer", "EndInputText 1 Old bridge: answer", "EndInputText 1 Other: late",
        "EndAskRadio 1 2: answer",      "EndMessageBox 7: answer",           "EndMessageBox 6: late",
    };
    // The answers are logged in the order they came, late ones included.
    EXPECT_EQ(expected, f.recorder.endAnswers);
    // The demo box's record holds the first answer.
    for (const Recorder::Request& r : f.recorder.requests)
        if (r.origin == 9003)
            EXPECT_EQ(7, r.code);
}

TEST_F(RequestsTest, ATrackChosenForCommand554OpensOnce)
{
    const std::string walk = testpaths::Fixture("tracks/walk.gpx");
    EXPECT_EQ(1, Run(554));
    EXPECT_EQ((std::vector<std::string>{"file Open track"}), program.got);
    // The request asks for .trk and .gpx files before the catch-all filter.
    EXPECT_STREQ("Tracks|*.trk;*.gpx|All files|*.*", f.visor->fileRequest.filter.c_str());
    f.EndFileOpen(1, walk.c_str(), 0);
    // A second answer to the same request is late: the track count stays at 1.
    f.EndFileOpen(1, walk.c_str(), 0);  // late: not opened again
    ASSERT_EQ(1u, f.TracksAbiertos().size());
    EXPECT_STREQ("River walk", f.TracksAbiertos()[0]->GetNombre().c_str());
    EXPECT_EQ(4u, f.TracksAbiertos()[0]->Puntos().size());
    EXPECT_NE(f.recorder.log.end(),
              std::find(f.recorder.log.begin(), f.recorder.log.end(), "track opened: River walk, 4 points"));
    // The current file name is the track's file name with its extension, not its full path.
    DString name;
    ASSERT_TRUE(f.CurrentFileName(name));
    EXPECT_STREQ("walk.gpx", name.c_str());

    // A cancelled request opens nothing, nor does a later answer to it.
    Run(554);
    // An answer of 0 closes the request without opening anything, so the next answer with a file
    // is late.
    f.EndFileOpen(0, "", 0);
    f.EndFileOpen(1, walk.c_str(), 0);
    // A file chosen for another request is not a track to open.
    Run(9008);
    // This answer is taken for the 9008 request, but no track opens from it: the count stays at 1.
    f.EndFileOpen(1, walk.c_str(), 0);
    EXPECT_EQ(1u, f.TracksAbiertos().size());
    // Five answers in order: the opened track, its late repeat, the cancel, the answer after the
    // cancel, and the one to the 9008 request.
    const std::vector<std::string> answers = {
        "EndFileOpen 1 " + walk + " 0: answer", "EndFileOpen 1 " + walk + " 0: late", "EndFileOpen 0  0: answer",
        "EndFileOpen 1 " + walk + " 0: late",   "EndFileOpen 1 " + walk + " 0: answer",
    };
    EXPECT_EQ(answers, f.recorder.endAnswers);
}

TEST_F(RequestsTest, AttachmentsOfAnElement)
{
    TBaliza* mill = Waypoint("Old mill");
    TBaliza* summit = Waypoint("Summit");
    TBaliza* bridge = Waypoint("Bridge");
    ASSERT_TRUE(mill && summit && bridge);
    // The command works on the viewer's current element, so each part sets current before running
    // 150.
    f.visor->current = mill;
    EXPECT_EQ(1, Run(150, "-2"));
    EXPECT_EQ((std::vector<std::string>{"photo old_mill.jpg Old mill 1"}), program.got);
    EXPECT_EQ(f.libraryFolder + "/attachments/old_mill.jpg", program.lastFile);

    f.visor->current = summit;
    Run(150);
    // With two attachments, each one is raised as an attachment numbered in turn rather than as a
    // photo.
    EXPECT_EQ((std::vector<std::string>{"attachment summit.jpg Summit 1", "attachment summit.txt Summit 2"}), program.got);

    // Nothing attached: nothing raised, the command fails; a picture taken for
    // it is attached from then on.
    f.visor->current = bridge;
    // With nothing attached, command 150 returns 0 and raises no callback.
    EXPECT_EQ(0, Run(150));
    EXPECT_TRUE(program.got.empty());
    // The picked picture is attached to the current element, so the next 150 shows it as its one
    // photo.
    f.visor->EndImagePicker("/photos/bridge.jpg");
    Run(150);
    EXPECT_EQ((std::vector<std::string>{"photo bridge.jpg Bridge 1"}), program.got);
    f.visor->current = nullptr;
    // With no current element, the picked picture is attached to nothing, and the bridge still has
    // its one attachment.
    f.visor->EndImagePicker("/photos/lost.jpg");  // no object: kept nowhere
    EXPECT_EQ(1u, f.Adjuntos(bridge).size());
}

TEST_F(RequestsTest, SlowProcessOpensRefreshesAndClosesByItself)
{
    // Request 9020 opens a modeless process at once with its first text; the process stays open
    // between timer beats.
    Run(9020);
    ASSERT_EQ((std::vector<int>{ModoProcesoOpen}), program.modes);
    ASSERT_NE(nullptr, f.ProcesoLentoAbierto());
    EXPECT_STREQ("Reading the data", program.monitor->Texto_Proceso(true).c_str());
    // After 1500 ticks a beat refreshes the page, and the progress reads 50 with the second text.
    clock += 1500;
    f.OnTimerBeat();
    EXPECT_EQ((std::vector<int>{ModoProcesoOpen, ModoProcesoRefresh}), program.modes);
    EXPECT_DOUBLE_EQ(50, program.monitor->Progreso());
    EXPECT_STREQ("Sorting the points", program.monitor->Texto_Proceso(true).c_str());
    // The request stays open while its process runs.
    EXPECT_EQ(1u, f.recorder.Unanswered().size());
    clock += 1500;
    // Another 1500 ticks and the process closes and is answered "done"; the second beat finds
    // nothing open and adds no mode.
    f.OnTimerBeat();
    f.OnTimerBeat();  // nothing left open
    EXPECT_EQ((std::vector<int>{ModoProcesoOpen, ModoProcesoRefresh, ModoProcesoClose}), program.modes);
    EXPECT_EQ(nullptr, f.ProcesoLentoAbierto());
    EXPECT_EQ((std::vector<std::string>{"ProcesosLentos closed done: answer"}), f.recorder.endAnswers);
    EXPECT_EQ("cpu off", program.got.back());
    EXPECT_TRUE(f.recorder.Unanswered().empty());

    // Cancel through the callback's flag ends the work at the next beat.
    program.modes.clear();
    program.cancelAt2 = true;
    // With cancelAt2 set, the first beat's refresh sets cancel, and the next beat closes the
    // process as cancelled, with no time added to the clock.
    Run(9020);
    f.OnTimerBeat();
    f.OnTimerBeat();
    EXPECT_EQ((std::vector<int>{ModoProcesoOpen, ModoProcesoRefresh, ModoProcesoClose}), program.modes);
    EXPECT_EQ("ProcesosLentos closed cancelled: answer", f.recorder.endAnswers.back());

    // A second process closes the one still open.
    program.modes.clear();
    program.cancelAt2 = false;
    Run(9020);
    // Opening a second process first closes the one still open, so only the new request stays
    // unanswered.
    Run(9020);
    EXPECT_EQ((std::vector<int>{ModoProcesoOpen, ModoProcesoClose, ModoProcesoOpen}), program.modes);
    EXPECT_EQ(1u, f.recorder.Unanswered().size());
}

TEST_F(RequestsTest, ModalSlowProcessIsAnsweredWhenItsCallbackReturns)
{
    // A modal process gets a single Modal call; because the callback returns without running the
    // work, the request is answered "returned early".
    Run(9019);
    EXPECT_EQ((std::vector<int>{ModoProcesoModal}), program.modes);
    // The program showed no page: the callback came back before the work was done.
    EXPECT_EQ((std::vector<std::string>{"ProcesosLentos returned early: answer"}), f.recorder.endAnswers);
    EXPECT_TRUE(f.recorder.Unanswered().empty());
}

// The splash page waits for the monitor without calling anything: it must end by itself.
TEST(RequestsMonitor, FinishesWithoutAnyCall)
{
    std::atomic<uint32_t> frozen{1000};
    // The frozen clock is a local captured by reference, so it must be unhooked below before this
    // test ends.
    SetTickSource([&] { return frozen.load(); });  // the program's clock stands still
    // A monitor with one text and a duration of 200; the loop below shows it runs on its own
    // clock, since the program's tick source never moves.
    TMonitorProcReloj monitor({"Loading map"}, 200);
    EXPECT_FALSE(monitor.Terminado());
    const uint32_t start = TMonitorProcReloj::RealClock();
    // The wait is bounded at 5000 units of the real clock, so a monitor that never ends fails the
    // test instead of hanging it.
    while (!monitor.Terminado() && TMonitorProcReloj::RealClock() - start < 5000)
        ;
    SetTickSource(nullptr);
    EXPECT_TRUE(monitor.Terminado());
    EXPECT_DOUBLE_EQ(100, monitor.Progreso());

    // A cancelled monitor is done at once; one of no duration is done from the start.
    TMonitorProcReloj cancelled({}, 60000);
    // Cancelling makes the monitor done at once, although its duration is 60000.
    cancelled.Cancela();
    EXPECT_TRUE(cancelled.Terminado());
    // With a duration of 0 the monitor is done at once, and its text is already the last one, "b".
    EXPECT_TRUE(TMonitorProcReloj({"a", "b"}, 0).Terminado());
    EXPECT_STREQ("b", TMonitorProcReloj({"a", "b"}, 0).Texto_Proceso(true).c_str());
}

TEST_F(RequestsTest, LoginAnswerIsReadOnceWithAnyPassword)
{
    // The login request stays unanswered until the program's answer arrives through command 9099.
    Run(9038);
    EXPECT_EQ(1u, f.recorder.Unanswered().size());  // until the program answers
    // The fields are read from the end: the provider follows the last " /providerId=" and ends in
    // "!@", the file follows the last " /fitx=" before it, and the password is all that is left
    // after "/pwd=", which is why it is "se!@cr /fitx=et".
    EXPECT_EQ(1, Run(9099, "/pwd=se!@cr /fitx=et /fitx=demo.trk!@ /providerId=7!@"));
    EXPECT_EQ("se!@cr /fitx=et", f.ultimoLogin.password);
    EXPECT_EQ("demo.trk", f.ultimoLogin.file);
    EXPECT_EQ("7", f.ultimoLogin.provider);
    EXPECT_TRUE(f.recorder.Unanswered().empty());
    // A second answer is logged as late and the first password stands.
    Run(9099, "/pwd=other /fitx=demo.trk!@ /providerId=7!@");  // late: the first stands
    EXPECT_EQ("se!@cr /fitx=et", f.ultimoLogin.password);
    EXPECT_EQ("Login 9099 1 demo.trk: late", f.recorder.endAnswers.back());
    // The password is never written to the log.
    for (const std::string& line : f.recorder.log)
        EXPECT_EQ(std::string::npos, line.find("se!@cr"));

    struct Case {
        const char* text;
        bool reads;
        const char *password, *file, *provider;
    };
    // A missing end mark on the file or provider, a missing provider, or text not starting with
    // "/pwd=" fails the read and leaves all three fields empty; an empty password or file is still
    // read.
    const Case cases[] = {
        {"/pwd=abc /fitx=f.trk!@ /providerId=7!@", true, "abc", "f.trk", "7"},
        {"/pwd= /fitx=f.trk!@ /providerId=7!@", true, "", "f.trk", "7"},
        {"/pwd=a /providerId=1!@ /fitx=f!@ /providerId=7!@", true, "a /providerId=1!@", "f", "7"},
        {"/pwd=!@!@ /fitx=!@ /providerId=!@", true, "!@!@", "", ""},
        {"/pwd=abc /fitx=f.trk /providerId=7!@", false, "", "", ""},  // the file has no end mark
        {"/pwd=abc /fitx=f.trk!@", false, "", "", ""},
        {"/pwd=abc /fitx=f.trk!@ /providerId=7", false, "", "", ""},
        {"pwd=abc /fitx=f.trk!@ /providerId=7!@", false, "", "", ""},
        {"/pwd=", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Facade::TRespuestaLogin a;
        EXPECT_EQ(c.reads, Facade::LeeRespuestaLogin(c.text, a));
        EXPECT_EQ(c.password, a.password);
        EXPECT_EQ(c.file, a.file);
        EXPECT_EQ(c.provider, a.provider);
    }
}

TEST(TrackFile, ReadsTrackAndRoutePointsAndKeepsWhatReadOfABrokenFile)
{
    // Distances add up from the first point: 0, then 111.32 at the second point and 333.95 at the
    // fourth; a point with no time reads as 0.
    const TTrackFile::Result walk = TTrackFile::Lee(testpaths::Fixture("tracks/walk.gpx"));
    EXPECT_EQ("", walk.problem);
    ASSERT_EQ(4u, walk.points.size());
    EXPECT_NEAR(0, walk.points[0].distance, 1e-9);
    EXPECT_NEAR(111.32, walk.points[1].distance, 0.01);
    EXPECT_NEAR(333.95, walk.points[3].distance, 0.05);
    EXPECT_DOUBLE_EQ(12.5, walk.points[1].altitude);
    EXPECT_EQ(1714818600 + 60, walk.points[1].time);
    EXPECT_EQ(0, walk.points[3].time);

    struct Case {
        const char* text;
        size_t points;
        int skipped;
        const char* problem;  // a part of it; empty: none
        const char* name;
    };
    // Latitude 91, unreadable, missing, nan and overflowing values are left out and counted, while
    // longitude -180 is kept and 180.5 is not; the message's wording follows the count.
    const Case cases[] = {
        {"<gpx><rte><name>Loop</name><rtept lat='1' lon='2'/><rtept lat='1.1' lon='2'/></rte></gpx>", 2, 0, "",
         "Loop"},
        {"<gpx><trk><trkseg><trkpt lat='91' lon='0'/><trkpt lat='x' lon='0'/><trkpt lon='0'/>"
         "<trkpt lat='1' lon='-180'/><trkpt lat='nan' lon='1'/><trkpt lat='1e999' lon='1'/></trkseg></trk></gpx>",
         1, 5, "5 points have no valid position and were left out", ""},
        {"<gpx><trk><trkseg><trkpt lat='0' lon='0'/><trkpt lat='0' lon='180.5'/></trkseg></trk></gpx>", 1, 1,
         "1 point has no valid position and was left out", ""},
        // Cut in the middle of a point: the points before it are kept.
        {"<gpx><trk><trkseg><trkpt lat='1' lon='1'/><trkpt lat='2' lon='2'/><trkpt lat=", 2, 1,
         "test.gpx: not a whole GPX file (Error parsing element attribute at byte 76)", ""},
        {"<kml><trkpt lat='1' lon='1'/></kml>", 0, 0, "test.gpx: not a GPX file", ""},
        {"", 0, 0, "test.gpx: not a whole GPX file", ""},
        {"<gpx><trk><trkseg><trkpt lat='1' lon='1'><time>2024-13-01T00:00:00Z</time><ele>x</ele></trkpt>"
         "</trkseg></trk></gpx>",
         1, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The name passed in is the one the problem messages start with, as in "test.gpx: not a
        // GPX file".
        const TTrackFile::Result r = TTrackFile::LeeTexto(c.text, std::strlen(c.text), "test.gpx");
        EXPECT_EQ(c.points, r.points.size());
        EXPECT_EQ(c.skipped, r.skipped);
        EXPECT_EQ(c.name, r.name);
        // Only a part of the problem text is matched, so the byte offset in the parser's message
        // is checked only as far as the case gives it.
        if (*c.problem)
            EXPECT_NE(std::string::npos, r.problem.find(c.problem)) << r.problem;
        else
            EXPECT_EQ("", r.problem);
        // No kept point may carry a non-finite position or altitude, even where a bad elevation
        // was read.
        for (const TPuntoTrack& p : r.points)
            EXPECT_TRUE(std::isfinite(p.at.x) && std::isfinite(p.at.y) && std::isfinite(p.altitude));
    }
    // A file that is not there, named.
    const TTrackFile::Result missing = TTrackFile::Lee("/nonexistent/track.gpx");
    EXPECT_EQ("/nonexistent/track.gpx: no such file", missing.problem);
}

TEST(RichTextNote, HeadingsBoldLinesBrokenBackslashesKept)
{
    struct Case {
        std::string in, out;
    };
    // The marker always comes first; a line starting "# " becomes bold, lines are joined by a
    // break with CRLF taken as one and a trailing newline dropped, a backslash is doubled, and a
    // NUL byte becomes a space.
    const Case cases[] = {
        {"", "\\lumorrichtext;"},
        {"plain", "\\lumorrichtext;plain"},
        {"# Title\r\nbody\n", "\\lumorrichtext;\\b;Title\\-b;\\n;body"},
        {"#no space\n# \n#", "\\lumorrichtext;#no space\\n;\\b;\\-b;\\n;#"},
        {"a\\b;c", "\\lumorrichtext;a\\\\b;c"},
        {"\n\n", "\\lumorrichtext;\\n;"},
        {std::string("a\0b", 3), "\\lumorrichtext;a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, TTextoEnriquecido::Convierte(c.in.data(), c.in.size()).c_str());
    }
    // The output is given a value first so the test shows that a failed read clears it.
    DString out("old");
    std::string problem;
    EXPECT_FALSE(TTextoEnriquecido::ConvierteArchivo("/nonexistent/note.txt", out, problem));
    EXPECT_EQ("/nonexistent/note.txt: no such file", problem);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(RequestsTest, DocumentsNamedAtStartUpAreOpened)
{
    struct Case {
        const char* line;
        std::vector<std::string> documents;
    };
    // Switches are skipped, quoted names keep their spaces, extensions are matched in any case,
    // other extensions such as .exe are dropped, an unterminated quote runs to the end, and a bare
    // ".gpx" is no name.
    const Case cases[] = {
        {"", {}},
        {"/PB /MS", {}},
        {"/UP walk.gpx \"My Tracks/long walk.GPX\" notes.txt x.exe", {"walk.gpx", "My Tracks/long walk.GPX", "notes.txt"}},
        {"  a.jpg\tb.png  c.jpeg d.bmp e.trk ", {"a.jpg", "b.png", "c.jpeg", "d.bmp", "e.trk"}},
        {"\"unterminated quote.gpx", {"unterminated quote.gpx"}},
        {".gpx", {}},  // a name without an extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.documents, TVisor_LumorGPSPocket::DocumentosDeLinea(c.line)) << c.line;

    const std::string walk = testpaths::Fixture("tracks/walk.gpx");
    // The missing file is logged as a problem and the rest still opens: one track, and the current
    // file is walk.gpx.
    f.visor->Carga_AutoOpen1(("/PB " + walk).c_str(), 800, 480, "/nonexistent/broken.gpx");
    EXPECT_EQ(1u, f.TracksAbiertos().size());
    EXPECT_NE(f.recorder.log.end(), std::find(f.recorder.log.begin(), f.recorder.log.end(),
                                              "/nonexistent/broken.gpx: no such file"));
    DString name;
    ASSERT_TRUE(f.CurrentFileName(name));
    EXPECT_STREQ("walk.gpx", name.c_str());  // the last document that opened
}

} // namespace
