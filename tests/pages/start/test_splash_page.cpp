// The splash page: its timer drives the application's second start-up stage on
// the headless engine's virtual clock; the start-up picture and its size.
#include <unistd.h>

#include <fstream>

#include "pages/start/TPageSplash.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TDibIGformat.h"
#include "enginelib/nav/TValCampo.h"
#include "app/pages_test_app.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace pagestest;

// SplashTest builds splash pages on the harness application, gives tests control of the battery
// field and counts the recorded auto-open calls so each test can tell whether the second start-up
// stage ran.
class SplashTest : public PagesHarness {
protected:
    TPageSplash* NewSplash()
    {
        // Each page is pushed on kept so the fixture still holds it after ShowPageModal returns,
        // and a test can read startupState and the element pointers of a page that has already
        // closed.
        auto* splash = new TPageSplash(&app);
        kept.push_back(splash);
        return splash;
    }
    // The library's battery field: below zero on external power.
    void Battery(double value)
    {
        // Each call replaces the forced value, so a loop of cases can change the battery reading
        // before each new page.
        TValCampo v;
        v.valor = value;
        app.engine.fields.forced[98] = v;
    }
    // Counts the recorded calls that begin with "auto open 1 ". rfind from position 0 can only
    // match at the start, so it is a prefix test, and a text matching later in a call is not
    // counted.
    int AutoOpenCalls()
    {
        int n = 0;
        for (const std::string& call : app.engine.recorder.calls)
            n += call.rfind("auto open 1 ", 0) == 0;
        return n;
    }
};

TEST_F(SplashTest, FirstTickRunsInitEngineTheSecondClosesWithOne)
{
    LoadSkin();
    app.commandLine = "/skin default";
    app.autoOpenText = "\\Storage\\a.gpx";
    TPageSplash* splash = NewSplash();
    const int opened = engine.Now();
    int startedAt = -1;
    std::string version;
    // The time and the version label are read while InitEngine runs, because once the page has
    // closed its element pointers are null.
    app.duringInitEngine = [&] {
        startedAt = engine.Now();
        ASSERT_TRUE(splash->lblVersion && splash->lblStatus && splash->boxImage);
        version = splash->lblVersion->label.c_str();
    };

    EXPECT_EQ(1, engine.ShowPageModal(splash));
    EXPECT_EQ(1, app.initEngineCalls);
    // InitEngine must come from a timer tick on the virtual clock, not from opening the page: at
    // least one 100 ms interval after opening, and before 250 ms.
    EXPECT_GE(startedAt - opened, 100);  // the 100 ms page timer
    EXPECT_LT(startedAt - opened, 250);
    EXPECT_EQ(TPageSplash::StateDone, splash->startupState);
    EXPECT_FALSE(engine.quit);
    // The auto-open call carries the command line, the 800x480 screen size and autoOpenText, each
    // in its own brackets.
    EXPECT_TRUE(Called("auto open 1 [/skin default] 800x480 [\\Storage\\a.gpx]"));
    EXPECT_EQ("v. " + std::string(app.version.c_str()), version);
    // Closed and detached: nothing points into the tree that went.
    EXPECT_EQ(nullptr, splash->lblVersion);
    EXPECT_EQ(nullptr, splash->boxImage);
    EXPECT_EQ(100, splash->timerInterval);

    // A tick after StateDone must neither run InitEngine again nor open again, so both counts stay
    // at 1.
    splash->OnTimer(100, engine.Now());  // a late tick does nothing more
    EXPECT_EQ(1, app.initEngineCalls);
    EXPECT_EQ(1, AutoOpenCalls());
    EXPECT_EQ(TPageSplash::StateDone, splash->startupState);
}

TEST_F(SplashTest, AFailedStartClosesWithZero)
{
    LoadSkin();
    // With InitEngine failing, the modal loop returns 0, the state stays at StateInitEngine and no
    // auto open is recorded.
    app.initEngineResult = false;
    TPageSplash* splash = NewSplash();
    EXPECT_EQ(0, engine.ShowPageModal(splash));
    EXPECT_EQ(1, app.initEngineCalls);
    EXPECT_EQ(TPageSplash::StateInitEngine, splash->startupState);
    EXPECT_FALSE(engine.quit);  // the application decides what follows
    EXPECT_EQ(0, AutoOpenCalls());
}

TEST_F(SplashTest, ATickAfterAFailedStartWhileThePageIsStillUpQuits)
{
    LoadSkin();
    app.initEngineResult = false;
    auto* splash = new TPageSplash(&app);  // the engine's
    // The page is opened without a modal loop, so after the failed start it stays on the stack
    // with closing set. Advancing 10 ms at a time, for at most 50 steps (500 ms), waits for the
    // first tick.
    engine.OpenPage(splash);
    for (int i = 0; i < 50 && !app.initEngineCalls; ++i)
        engine.Advance(10);
    ASSERT_EQ(1, app.initEngineCalls);
    ASSERT_TRUE(engine.IsOnStack(splash));
    EXPECT_TRUE(splash->closing);
    // A further tick while the failed page is still on the stack moves it to StateQuit and sets
    // engine.quit, and it does not call InitEngine a second time.
    splash->OnTimer(100, engine.Now());
    EXPECT_EQ(TPageSplash::StateQuit, splash->startupState);
    EXPECT_TRUE(engine.quit);
    EXPECT_EQ(1, app.initEngineCalls);
}

TEST_F(SplashTest, TicksWhileInitEngineRunsAreNoFailedStart)
{
    LoadSkin();
    TPageSplash* splash = NewSplash();
    // InitEngine shows a modal page for a second: its loop runs the timer pass,
    // which ticks the splash page too.
    app.duringInitEngine = [&] {
        // The dialog's 1000 ms timer and its nested modal loop tick the splash page while
        // InitEngine has not returned. The test checks that these reentrant ticks are not taken
        // for a failed start: the result is 1, there is no quit and there is one auto open.
        auto* dialog = new RecordingPage(&engine, "pageInitialSteps");
        dialog->timerInterval = 1000;
        // Close(1) is scheduled 1000 ms ahead on the virtual clock to end the nested
        // ShowPageModal. The dialog is deleted right after, because this lambda made it and no
        // list holds it.
        engine.ScriptCall(engine.Now() + 1000, [](TestEngine&, void* page) {
            static_cast<TPDAUIEngineElementPage*>(page)->Close(1);
        }, dialog);
        engine.ShowPageModal(dialog);
        delete dialog;
    };
    EXPECT_EQ(1, engine.ShowPageModal(splash));
    EXPECT_EQ(1, app.initEngineCalls);
    EXPECT_FALSE(engine.quit);
    EXPECT_EQ(1, AutoOpenCalls());
}

TEST_F(SplashTest, ExternalPowerWithoutPBSkipsDisplaySettingsAndAutoOpen)
{
    struct Case {
        const char* commandLine;
        double battery;
        bool opens;
    };
    // A battery below zero means external power, and then the page opens nothing unless PB stands
    // as a switch of its own. "/PB" and "x.gpx PB" count. A PB inside a path does not, nor does
    // lower case or a split "P B". With 80 the page opens whatever the command line.
    const Case cases[] = {
        {"", 80, true},
        {"", -1, false},
        {"/PB", -1, true},
        {"\\Storage\\UPBACKUP\\x.gpx", -1, false},  // inside a path it is no switch
        {"x.gpx PB", -1, true},
        {"/pb", -1, false},  // case counts
        {"/P B", -1, false},
    };
    LoadSkin();
    for (const Case& c : cases) {
        app.commandLine = c.commandLine;
        Battery(c.battery);
        // The count is taken before each page, so only the calls made by this case's page are
        // compared.
        const int before = AutoOpenCalls();
        TPageSplash* splash = NewSplash();
        EXPECT_EQ(1, engine.ShowPageModal(splash)) << c.commandLine;
        EXPECT_EQ(c.opens ? 1 : 0, AutoOpenCalls() - before) << c.commandLine << " " << c.battery;
        EXPECT_EQ(TPageSplash::StateDone, splash->startupState);
    }
}

TEST(SplashPicture, FitsThePageKeepingItsShape)
{
    struct Case {
        int w, h, pageW, pageH;
        bool fits;
        int fitW, fitH;
    };
    // Worked cases. 400x300 on a landscape 800x480 page: full height 480, width 400*480/300 = 640.
    // 1000x300: full height would give 1600 > 800, so full width 800 and height 300*800/1000 =
    // 240. 300x900 on a portrait 480x800 page: full width would give 1440 > 800, so full height
    // 800 and width 300*800/900 = 266.7, which truncates to 266. A negative height fits like its
    // positive one.
    const Case cases[] = {
        {400, 300, 800, 480, true, 640, 480},    // landscape page: full height
        {1000, 300, 800, 480, true, 800, 240},   // too wide: full width
        {400, -300, 800, 480, true, 640, 480},   // bottom-up picture
        {400, 300, 480, 800, true, 480, 360},    // portrait page: full width
        {300, 900, 480, 800, true, 266, 800},    // too tall: full height
        {400, 400, 480, 480, true, 480, 480},    // square page counts as portrait
        {0, 300, 800, 480, false, 0, 0},         // no area: no division
        {400, 0, 800, 480, false, 0, 0},
        {400, 300, 0, 480, false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(c.fits, TPageSplash::FitPicture(c.w, c.h, c.pageW, c.pageH, w, h))
            << c.w << "x" << c.h << " in " << c.pageW << "x" << c.pageH;
        // On a false result the outputs are not checked; only their return is.
        if (c.fits) {
            EXPECT_EQ(c.fitW, w) << c.w << "x" << c.h << " in " << c.pageW << "x" << c.pageH;
            EXPECT_EQ(c.fitH, h) << c.w << "x" << c.h << " in " << c.pageW << "x" << c.pageH;
        }
    }
}

// SplashPictureTest writes real picture files into a temporary folder and opens a splash page on
// each, so the background the page picks can be read back.
class SplashPictureTest : public SplashTest {
protected:
    // A picture file of that size in the temporary folder.
    std::string Picture(int w, int h)
    {
        TDibIG dib;
        EXPECT_TRUE(dib.Crea(w, h, 24));
        // The size goes into the file name, so each picture gets its own file in the folder.
        const std::string path = dir / ("splash" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        EXPECT_TRUE(TDibIGformat::Guarda(dib, path.c_str()));
        return path;
    }
    int KindAfterLoad(const std::string& path)
    {
        app.splashPath = path;
        TPageSplash* splash = NewSplash();
        engine.OpenPage(splash);
        // 50 ms stays under the 100 ms page timer. The page is up with its picture, but the first
        // tick, which runs InitEngine, has not yet come.
        engine.Advance(50);
        // The page is kept in splash_ so the calling test can check other fields of the same box
        // after reading its kind.
        splash_ = splash;
        return splash->boxImage->backgrounds[TPDAUIEngineElement::StateNormal].kind;
    }
    testpaths::TempDir dir;
    TPageSplash* splash_ = nullptr;
};

TEST_F(SplashPictureTest, SmallPictureIsCentredAtScaleOneLargeOneStretched)
{
    LoadSkin();
    // 400x300 on the 800x480 page at scale 1 is centred in both states, and the box gets the
    // FitPicture size of 640x480.
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindCentredScaled, KindAfterLoad(Picture(400, 300)));
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindCentredScaled,
              splash_->boxImage->backgrounds[TPDAUIEngineElement::StatePressed].kind);
    ASSERT_TRUE(splash_->boxImage->backgrounds[0].image);
    // Sized to the page with the picture's shape.
    EXPECT_EQ(640, splash_->boxImage->minimumWidth);
    EXPECT_EQ(480, splash_->boxImage->maximumHeight);
    EXPECT_EQ(640, splash_->boxImage->width);
    // Each load opens a new page, so the stack is cleared between loads.
    ClearStack();

    // 900 is wider than the 800 page, and 480 is as tall as it. Both are stretched.
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindImage, KindAfterLoad(Picture(900, 300)));
    ClearStack();
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindImage, KindAfterLoad(Picture(400, 480)));
    ClearStack();

    engine.skinSettings.uiScale = 2.0f;  // always stretched above 1.5
    // Even a 40x30 picture is stretched at scale 2. The scale is put back after the check.
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindImage, KindAfterLoad(Picture(40, 30)));
    engine.skinSettings.uiScale = 1.0f;
}

TEST_F(SplashPictureTest, NoPictureLeavesTheBoxEmpty)
{
    LoadSkin();
    // A missing file and an empty path both leave the box with no background.
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindNone, KindAfterLoad(dir / "missing.png"));
    ClearStack();
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindNone, KindAfterLoad(""));
}

TEST_F(SplashPictureTest, ASkinsOwnBackgroundIsKept)
{
    // A skin of its own over the default skin, giving boxImage a colour.
    ASSERT_EQ(0, symlink((testpaths::SourceDir() + "/skins/default").c_str(), (dir / "default").c_str()));
    // The default skin is linked into the temporary folder so that "own" can name it as its
    // defaultSkinName. "own" defines only pageSplash, with a colour on boxImage.
    ASSERT_EQ(0, mkdir((dir / "own").c_str(), 0755));
    std::ofstream(dir / "own/skin.xml") << "<skin version=\"440\"><defaultSkinName value=\"default\"/></skin>\n";
    std::ofstream(dir / "own/pageSplash.xml")
        << "<page id=\"pageSplash\"><box id=\"boxImage\" background=\"#102030\"/>"
           "<label id=\"lblVersion\"/><label id=\"lblStatus\"/></page>\n";
    engine.skinsFolder = dir.path().c_str();
    LoadSkin("own");
    // The skin's colour wins over the picture. No image is set, and minimumWidth stays 0 because
    // the box is not sized to the picture.
    EXPECT_EQ(TPDAUIEngineStyleBackground::KindColor, KindAfterLoad(Picture(400, 300)));
    EXPECT_EQ(nullptr, splash_->boxImage->backgrounds[0].image);
    EXPECT_EQ(0, splash_->boxImage->minimumWidth);
}

} // namespace
