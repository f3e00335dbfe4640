// The application object on the window system: one instance at a time, the UI
// engine made from the settings, and "/compileskins" on a small skin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TElementoGPS.h"
#include "pages/datafields/TPageShowInMap.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/OtherProcessWindow.h"
#include "support/TestPaths.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace appwince {
namespace {

namespace fs = std::filesystem;

class App : public TOrbetaAppWinCE {
public:
    App(const std::string& folder, const char* line)
    {
        programFolder = folder.c_str();
        commandLine = line;
        engine.dataFolder.clear();
        engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
        engine.config = new TConfig("");
    }
    bool Called(const std::string& what) const
    {
        const auto& c = engine.recorder.calls;
        return std::find(c.begin(), c.end(), what) != c.end();
    }
};

// A program folder whose default skin is a copy of the fixture skin; a headless
// backend and single-instance locks of this test alone.
class AppWinCETest : public ::testing::Test {
protected:
    AppWinCETest()
    {
        const fs::path skin = fs::path(dir.path()) / "program/symbols/skins/default";
        fs::create_directories(skin);
        fs::copy(testpaths::Fixture("skins/fixture"), skin, fs::copy_options::recursive);
        fs::create_directories(dir / "locks");
        WinSetLockFolder(dir / "locks");
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        auto made = std::make_unique<THeadlessBackend>(800, 480);
        backend = made.get();
        backend->SetTimeLimit(2000);
        WinUseBackend(std::move(made));
        TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
    }
    ~AppWinCETest() override
    {
        WinUseBackend(nullptr);
        TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
        unsetenv("XDG_DATA_HOME");
    }
    std::string Program() const { return dir / "program"; }
    // A program folder whose skins are the source tree's, with the default key map.
    fs::path DefaultSkinProgram(const char* name) const
    {
        const fs::path program = fs::path(dir.path()) / name;
        fs::create_directories(program / "symbols");
        fs::create_directory_symlink(testpaths::SourceDir() + "/skins", program / "symbols/skins");
        fs::copy_file(testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
        return program;
    }

    testpaths::TempDir dir;
    THeadlessBackend* backend = nullptr;
};

TEST_F(AppWinCETest, SecondInstanceRaisesTheFirstAndLeavesTheLibraryAlone)
{
    App first(Program(), "/compileskins");
    first.Init();  // compiles and keeps its window
    ASSERT_NE(nullptr, first.window);
    const int raised = backend->RaiseCount();

    App second(Program(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Init());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(raised + 1, backend->RaiseCount());
    EXPECT_FALSE(second.Called("Inicializa0"));
    EXPECT_EQ(nullptr, second.uiEngine);
    EXPECT_EQ(App::kExitOtherInstance, second.exitCode);
    EXPECT_NE(std::string::npos, said.find("another Orbeta is running")) << said;
}

// The single-instance rule is the display's: another run's window stops this
// one only on the same display, and says so; a headless run shows nothing to
// anyone and always starts.
TEST_F(AppWinCETest, AnotherRunStopsThisOneOnlyOnTheSameDisplay)
{
    struct Case {
        const char* other;  // the display of the other run's window ("": headless)
        const char* own;
        bool starts;
    } cases[] = {
        {"x11-:0", "x11-:0", false},
        {"x11-:0", "x11-:1", true},
        {"x11-:0", "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("other on '") + c.other + "', this on '" + c.own + "'");
        OtherProcessWindow other(dir / "locks", c.other, u"ZODIDEDORIRIDADO");
        ASSERT_TRUE(other.Started());
        auto made = std::make_unique<TDisplayedHeadless>(c.own);
        THeadlessBackend* shown = made.get();
        shown->SetTimeLimit(2000);
        WinUseBackend(std::move(made));
        WinSetLockFolder(dir / "locks");

        testing::internal::CaptureStderr();
        int exitCode = -1;
        {
            App app(Program(), "");
            EXPECT_EQ(c.starts, app.Init());
            exitCode = app.exitCode;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.starts) {
            EXPECT_EQ(0, exitCode);
            EXPECT_GT(shown->FrameCount(), 0u);
            EXPECT_EQ(std::string::npos, said.find("another Orbeta")) << said;
            other.End();
        } else {
            EXPECT_EQ(App::kExitOtherInstance, exitCode);
            EXPECT_EQ(0u, shown->FrameCount());
            EXPECT_NE(std::string::npos, said.find("another Orbeta is running on this display")) << said;
            EXPECT_TRUE(other.EndWhenRaised());
        }
    }
}

TEST_F(AppWinCETest, CompileSkinsWritesEveryPageAtScaleOneAndTheSkinLoadsCompiled)
{
    App app(Program(), "x /compileskins y");
    app.engine.config->uiScale = 2.0f;
    EXPECT_FALSE(app.Init());  // the program ends after compiling
    ASSERT_NE(nullptr, app.uiEngine);
    EXPECT_EQ(1.0f, app.uiEngine->skinSettings.uiScale);
    EXPECT_EQ(1, app.uiEngine->skinCompiling);
    EXPECT_EQ(0, app.exitCode) << app.compileReport;
    EXPECT_EQ(nullptr, app.mainPage);
    EXPECT_EQ(nullptr, app.splashPage);

    const fs::path compiled = fs::path(Program()) / "symbols/skins/default.cskin";
    int pages = 0;
    for (const auto& e : fs::directory_iterator(fs::path(Program()) / "symbols/skins/default")) {
        const std::string name = e.path().filename().string();
        const bool page = name.rfind("page", 0) == 0 && e.path().extension() == ".xml";
        if (page) {
            ++pages;
            EXPECT_TRUE(fs::exists(compiled / (e.path().stem().string() + ".cpage"))) << name;
            EXPECT_FALSE(fs::exists(compiled / name)) << name;
        } else {
            EXPECT_TRUE(fs::exists(compiled / name)) << name;
        }
    }
    EXPECT_GT(pages, 3);
    EXPECT_NE(std::string::npos, app.compileReport.find(std::to_string(pages) + " compiled pages")) << app.compileReport;

    // The compiled skin loads by its name, and its page builds from the compiled form.
    DString skin("default.cskin"), error;
    app.uiEngine->skinCompiling = 0;
    ASSERT_TRUE(app.uiEngine->LoadSkin(skin, "", "", "", error)) << error.c_str();
    EXPECT_EQ(1, app.uiEngine->skinSettings.compiledSkin);
    TPDAUIEngineElementPage page(app.uiEngine);
    page.LoadPage(app.uiEngine, nullptr, nullptr, "pageFixture");
    EXPECT_GT(page.children.Count(), 0);
}

TEST_F(AppWinCETest, CompileFailureNamesTheFileAndWritesNoSkin)
{
    std::ofstream(fs::path(Program()) / "symbols/skins/default/pageBroken.xml") << "";
    App app(Program(), "/compileskins");
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(1, app.exitCode);
    EXPECT_NE(std::string::npos, app.compileReport.find("pageBroken.xml")) << app.compileReport;
    EXPECT_FALSE(fs::exists(fs::path(Program()) / "symbols/skins/default.cskin"));
}

// A compile that fails leaves the compiled skin made before as it was, and
// nothing of its own beside it.
TEST_F(AppWinCETest, CompileFailureKeepsTheCompiledSkinThereBefore)
{
    const fs::path skins = fs::path(Program()) / "symbols/skins";
    {
        App first(Program(), "/compileskins");
        first.Init();
        ASSERT_EQ(0, first.exitCode) << first.compileReport;
    }
    std::map<std::string, std::uintmax_t> before;
    for (const auto& e : fs::directory_iterator(skins / "default.cskin"))
        before[e.path().filename().string()] = e.file_size();
    ASSERT_FALSE(before.empty());
    std::ofstream(skins / "default/pageBroken.xml") << "";
    App app(Program(), "/compileskins");
    EXPECT_FALSE(app.Init());
    EXPECT_EQ(1, app.exitCode);
    EXPECT_NE(std::string::npos, app.compileReport.find("pageBroken.xml")) << app.compileReport;
    std::map<std::string, std::uintmax_t> after;
    for (const auto& e : fs::directory_iterator(skins / "default.cskin"))
        after[e.path().filename().string()] = e.file_size();
    EXPECT_EQ(before, after);
    EXPECT_FALSE(fs::exists(skins / ".default.cskin.new"));
}

TEST_F(AppWinCETest, EngineIsMadeFromTheSettingsAndWritesItsSizeBack)
{
    App app(Program(), "/inchversion");
    app.engine.config->uiScale = 1.0f;
    app.engine.config->fixedWidth = 640;
    app.engine.config->fixedHeight = 400;
    EXPECT_TRUE(app.Init());  // the splash page's loop ends with the backend's time limit
    ASSERT_NE(nullptr, app.uiEngine);
    EXPECT_EQ(0, app.uiEngine->skinCompiling);
    EXPECT_EQ(1, app.uiEngine->flagMemberA);
    EXPECT_EQ(640, (int)app.engine.config->screenWidth);
    EXPECT_EQ(400, (int)app.engine.config->screenHeight);
    EXPECT_TRUE(app.Called("Inicializa2_hWnd"));
    EXPECT_EQ(1, app.uiEngine->modalLoopAvailable);
}

// The window's place and size, stored as it moved in the last run, come back at
// the next start; a stored place off the screen is brought back onto it.
TEST_F(AppWinCETest, TheWindowComesBackWhereTheLastRunLeftIt)
{
    struct Case {
        const char* stored;
        RECT rect;
    } cases[] = {
        {"2,120,60,480,320", {120, 60, 600, 380}},
        {"2,-900,70000,480,320", {0, 160, 480, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        backend->SetTimeLimit(backend->Now() + 2000);  // the splash page's loop ends there
        App app(Program(), "");
        app.engine.config->screenMode = 2;
        app.engine.config->windowGeometry = c.stored;
        EXPECT_TRUE(app.Init());
        const RECT& r = backend->WindowRect();
        EXPECT_EQ((std::vector<LONG>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}),
                  (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
        EXPECT_EQ(480, (int)app.engine.config->screenWidth);
        EXPECT_EQ(320, (int)app.engine.config->screenHeight);
    }
}

// The message boxes that speak of the settings file.
int SettingsBoxes(THeadlessBackend& backend)
{
    int n = 0;
    for (const auto& box : backend.MessageBoxes())
        n += box.text.find("enginelib.cfg") != std::string::npos;
    return n;
}

// What the settings file holds that cannot be used is told once, in one message
// box naming the file and the line, at start; the other settings are kept, and
// the save at shut-down drops what was refused. A fixed window side beyond the
// bound is refused the same way, so the window keeps its own size.
TEST_F(AppWinCETest, SettingsThatCannotBeUsedAreToldOnceAndNotWrittenBack)
{
    const fs::path data = fs::path(dir.path()) / "appdata";
    const fs::path file = data / "enginelib.cfg";
    struct Case {
        const char* line;       // the window setting in the file
        int width, height;      // the host's fixed sizes
        const char* refused;    // what the message says of it; empty: nothing
    } cases[] = {
        {"fixedWidth=0", 0, 0, ""},
        {"fixedWidth=640", 640, 0, ""},
        {"fixedWidth=4096", 4096, 0, ""},
        {"fixedWidth=4097", 0, 0, "fixedWidth 4097 is outside 0 to 4096"},
        {"fixedWidth=-1", 0, 0, "fixedWidth -1 is outside 0 to 4096"},
        {"fixedWidth=2147483647", 0, 0, "fixedWidth 2147483647 is outside 0 to 4096"},
        {"fixedHeight=100000", 0, 0, "fixedHeight 100000 is outside 0 to 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fs::create_directories(data);
        std::ofstream(file) << c.line << "\nvolume=12\nbacklight=oops\n";
        auto made = std::make_unique<THeadlessBackend>(800, 480);
        THeadlessBackend* b = made.get();
        b->SetTimeLimit(300);
        WinUseBackend(std::move(made));
        {
            App app(Program(), "");
            app.engine.dataFolder = data.string();
            app.Init();
            ASSERT_NE(nullptr, app.uiEngine);
            EXPECT_EQ(c.width, app.uiEngine->fixedScreenWidth);
            EXPECT_EQ(c.height, app.uiEngine->fixedScreenHeight);
            EXPECT_EQ(c.width ? c.width : 800, app.uiEngine->ScreenWidth());
            EXPECT_EQ(12, (int)app.engine.config->volume);
            ASSERT_EQ(1, SettingsBoxes(*b));
            std::string told;
            for (const auto& box : b->MessageBoxes())
                if (box.text.find("enginelib.cfg") != std::string::npos)
                    told = box.text;
            EXPECT_NE(std::string::npos, told.find(file.string() + ": line 3: \"oops\" is not a int for backlight"))
                << told;
            if (*c.refused)
                EXPECT_NE(std::string::npos, told.find(file.string() + ": " + c.refused)) << told;
            else
                EXPECT_EQ(std::string::npos, told.find("fixed")) << told;
        }
        // Told once: the shut-down had nothing more to say.
        EXPECT_EQ(1, SettingsBoxes(*b));
        std::ifstream in(file);
        const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, saved.find("volume=12\n")) << saved;
        EXPECT_EQ(std::string::npos, saved.find("backlight")) << saved;
        EXPECT_NE(std::string::npos, saved.find("screenWidth=" + std::to_string(c.width ? c.width : 800) + "\n"))
            << saved;
        if (c.width)
            EXPECT_NE(std::string::npos, saved.find(std::string(c.line) + "\n")) << saved;
        else
            EXPECT_EQ(std::string::npos, saved.find("fixed")) << saved;
    }
}

// The real start-up on the default skin: the splash page's timer starts the
// library, the main page follows, and the run ends when the window goes.
TEST_F(AppWinCETest, StartUpRunsSplashEngineAndMainPageAndEndsWithTheWindow)
{
    const fs::path program = DefaultSkinProgram("real");
    backend->SetTimeLimit(3000);

    App app(program.string(), "");
    ASSERT_TRUE(app.Init());
    // The splash page ran the second stage and closed.
    EXPECT_TRUE(app.Called("Inicializa2"));
    EXPECT_TRUE(app.Called("SetCallBack_IsAppVisible"));
    EXPECT_EQ(0, app.uiEngine->quit);
    EXPECT_TRUE(app.usbThread.joinable());
    const size_t splashFrames = backend->FrameCount();
    EXPECT_GT(splashFrames, 0u);

    EXPECT_FALSE(app.Run());
    EXPECT_EQ(nullptr, app.splashPage);
    EXPECT_EQ(1, app.uiEngine->quit);  // the window was destroyed at the time limit
    EXPECT_GT(backend->FrameCount(), splashFrames);
    app.StopUsbWatcher();
    EXPECT_FALSE(app.usbThread.joinable());
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

// The program's engine knows which pages show the same subject: a show-in-map
// page opened again with replaceSame for its object closes the older one with 1.
TEST_F(AppWinCETest, AMapPageOpenedAgainForItsObjectTakesThePlaceOfTheOlder)
{
    const fs::path program = DefaultSkinProgram("replace");
    App app(program.string(), "");
    ASSERT_TRUE(app.Init());
    TPDAUIEngine* ui = app.uiEngine;
    TElementoGPS one("one"), other("other");
    auto* older = new TPageShowInMap(&app, &one);
    auto* elsewhere = new TPageShowInMap(&app, &other);
    auto* newer = new TPageShowInMap(&app, &one);
    ui->OpenPage(older);
    ui->OpenPage(elsewhere, nullptr, true);
    EXPECT_FALSE(older->closing);
    ui->OpenPage(newer, nullptr, true);
    EXPECT_TRUE(older->closing);
    EXPECT_EQ(1, older->result);
    EXPECT_FALSE(elsewhere->closing);
    for (TPDAUIEngineElementPage* p : {newer, elsewhere})
        ui->ClosePage(p, true);
    ui->CloseFinishedPages();
    EXPECT_LT(ui->pages.IndexOf(older), 0);
}

// Quitting through the library's quit command ends the main page's loop well
// before the backend's time limit, and the shut-down joins the USB watcher.
TEST_F(AppWinCETest, QuitCommandEndsTheRun)
{
    const fs::path program = DefaultSkinProgram("quit");
    backend->SetTimeLimit(600000);

    const uint32_t start = backend->Now();
    auto app = std::make_unique<App>(program.string(), "");
    ASSERT_TRUE(app->Init());
    app->PostEngineCommand(675, nullptr);
    EXPECT_FALSE(app->Run());
    EXPECT_EQ(1, app->uiEngine->quit);
    EXPECT_TRUE(app->Called("may quit 3"));
    EXPECT_LT(backend->Now() - start, 60000u);  // not the time limit
    app.reset();                            // shut-down: Close, pages, engine, USB thread
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

// The main page drawn from the compiled default skin is the one drawn from its XML.
TEST_F(AppWinCETest, CompiledDefaultSkinShowsTheSameMainPage)
{
    const fs::path program = fs::path(dir.path()) / "copy";
    fs::create_directories(program / "symbols");
    fs::copy(testpaths::SourceDir() + "/skins", program / "symbols/skins", fs::copy_options::recursive);
    fs::copy_file(testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
    {
        App compiler(program.string(), "/compileskins");
        EXPECT_FALSE(compiler.Init());
        ASSERT_EQ(0, compiler.exitCode) << compiler.compileReport;
    }
    auto run = [&](const char* skin, THeadlessBackend::Frame& last, bool& compiledSkin) {
        auto made = std::make_unique<THeadlessBackend>(800, 480);
        THeadlessBackend* b = made.get();
        b->SetTimeLimit(1500);
        WinUseBackend(std::move(made));
        App app(program.string(), "");
        app.engine.config->skinName = skin;
        ASSERT_TRUE(app.Init());
        app.Run();
        compiledSkin = app.uiEngine->skinSettings.compiledSkin != 0;
        ASSERT_NE(nullptr, b->LastFrame());
        last = *b->LastFrame();
    };
    THeadlessBackend::Frame fromXml, fromCompiled;
    bool compiledA = true, compiledB = false;
    run("default", fromXml, compiledA);
    run("default.cskin", fromCompiled, compiledB);
    EXPECT_FALSE(compiledA);
    EXPECT_TRUE(compiledB);
    ASSERT_EQ(fromXml.width, fromCompiled.width);
    ASSERT_EQ(fromXml.height, fromCompiled.height);
    int differing = 0;
    for (size_t i = 0; i < fromXml.pixels.size() && i < fromCompiled.pixels.size(); ++i)
        differing += fromXml.pixels[i] != fromCompiled.pixels[i];
    EXPECT_EQ(0, differing);
    // And the frame shows something: the page's background is no flat fill.
    ASSERT_FALSE(fromXml.pixels.empty());
    EXPECT_NE(fromXml.pixels.front(), fromXml.pixels.back());
}

} // namespace
} // namespace appwince
