// The data-field pages on the program itself (default skin, headless window):
// the map page's second tool bar opens the satellites page (GPS) and the
// status page (Status) and each goes back to the map; a field of the map's
// strip is taken off in the layout editor, the program ends, and at the next
// start the strip is still without it. With ORBETA_WALK_FRAMES naming a
// folder, the frame each step shows is written there to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TConfig.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/datafields/TPageSatellites.h"
#include "pages/map/TPageMap.h"
#include "pages/start/TPageMain.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "platform/wince/WalkBackend.h"
#include "support/TestPaths.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"
#include "wincore/WinApi.h"

namespace {

namespace fs = std::filesystem;

// Test program pointed at the fixture's folders: skins and keys come from the program folder, user
// data and the TConfig from the data folder, and the engine library from the source tree.
class App : public TOrbetaAppWinCE {
public:
    App(const std::string& folder, const std::string& data)
    {
        programFolder = folder.c_str();
        engine.dataFolder = data;
        engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
        engine.config = new TConfig(data);
    }
    // Null until the main page exists, so step conditions check it before touching the map.
    TPageMap* Map() { return mainPage ? mainPage->LiveMapPage() : nullptr; }
    // The fields of the map's strip as built.
    std::vector<int> Strip()
    {
        // The second value of each DataFields entry, in iteration order; the tests compare these
        // lists element by element, so order matters. An empty list means no map page.
        std::vector<int> fields;
        TPageMap* map = Map();
        if (!map)
            return fields;
        for (const auto& f : map->DataFields())
            fields.push_back(f.second);
        return fields;
    }
};

class DataFieldWalk : public ::testing::Test {
protected:
    // Builds a program folder whose symbols/skins links to the source skins and which holds a copy
    // of the default keys file. Locks and XDG_DATA_HOME go inside the temporary folder. The
    // process end hook is swapped for one that ignores its code, and the destructor takes it out
    // again.
    DataFieldWalk()
    {
        program = fs::path(dir.path()) / "program";
        data = fs::path(dir.path()) / "data";
        fs::create_directories(program / "symbols");
        fs::create_directory_symlink(testpaths::SourceDir() + "/skins", program / "symbols/skins");
        fs::copy_file(testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
        fs::create_directories(dir / "locks");
        WinSetLockFolder(dir / "locks");
        setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
        TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
    }
    // Undoes the constructor's global settings so the next test starts from none of them.
    ~DataFieldWalk() override
    {
        WinUseBackend(nullptr);
        TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
        unsetenv("XDG_DATA_HOME");
    }
    // A fresh window whose steps the test sets.
    WalkBackend* NewWindow(const char* frames)
    {
        // WinUseBackend takes ownership, so the returned pointer is usable only until another
        // backend is installed.
        auto made = std::make_unique<WalkBackend>();
        WalkBackend* walk = made.get();
        // Each test writes its frames to its own subfolder, so two runs do not mix their pictures.
        if (const char* folder = getenv("ORBETA_WALK_FRAMES")) {
            walk->folder = std::string(folder) + "/" + frames;
            fs::create_directories(walk->folder);
        }
        walk->SetTimeLimit(30000);
        WinUseBackend(std::move(made));
        return walk;
    }

    testpaths::TempDir dir;
    fs::path program, data;
};

TEST_F(DataFieldWalk, TheGpsAndStatusButtonsOpenTheirPagesAndGoBack)
{
    WalkBackend* walk = NewWindow("gps_status");
    App app(program.string(), data.string());
    TPDAUIEngine* ui = nullptr;
    auto top = [&] { return ui ? ui->GetTopPage() : nullptr; };
    auto button = [&](const char* id) { return app.Map()->FindElement(id, false); };
    // Each step is a name, a condition and an action returning the element to press, or null to
    // press nothing. The first waits past 4000 on the walk's clock with only the map page open, so
    // start-up has settled before anything is pressed.
    walk->steps = {
        {"map", [&] { return ui && ui->GetPageCount() == 1 && app.Map() && walk->Now() > 4000; },
         [&]() -> TPDAUIEngineElement* { return app.Map()->btnChangeViewButtons; }},
        {"second_toolbar", [&] { return app.Map()->sliderBoxButtons->layoutCardIndex == 1 && button("btnSatellites")->IsShown(); },
         [&] { return button("btnSatellites"); }},
        {"satellites", [&] { return dynamic_cast<TPageSatellites*>(top()) != nullptr; },
         [&]() -> TPDAUIEngineElement* { return static_cast<TPageSatellites*>(top())->btnCancel; }},
        {"map_again", [&] { return ui->GetPageCount() == 1 && button("btnStatus")->IsShown(); },
         [&] { return button("btnStatus"); }},
        {"status", [&] { return dynamic_cast<TPageStatus*>(top()) != nullptr; },
         [&]() -> TPDAUIEngineElement* { return static_cast<TPageStatus*>(top())->btnMap; }},
        {"map_at_last", [&] { return ui->GetPageCount() == 1; }, [&]() -> TPDAUIEngineElement* { return nullptr; }},
    };
    // ui stays null until Init returns, and the lambdas capture it by reference, so the map step's
    // condition is false before then.
    ASSERT_TRUE(app.Init());
    ui = app.uiEngine;
    EXPECT_FALSE(app.Run());
    // A short walk means a condition never came true; the message gives where and when it stopped.
    EXPECT_EQ(walk->steps.size(), walk->seen.size()) << walk->Stopped() << " at " << walk->Now();
    // No line the engine logged during the walk may report something as not available.
    for (const std::string& line : app.engine.recorder.log)
        EXPECT_EQ(std::string::npos, line.find("is not available")) << line;
}

TEST_F(DataFieldWalk, AStripFieldTakenOffInTheEditorStaysOffAfterARestart)
{
    std::vector<int> before, after, again;
    std::string layoutBefore;
    {
        WalkBackend* walk = NewWindow("editor_first_run");
        App app(program.string(), data.string());
        TPDAUIEngine* ui = nullptr;
        auto editor = [&] { return ui ? dynamic_cast<TPagePolivalentDataSelector*>(ui->GetTopPage()) : nullptr; };
        // Before switching the field off, the map step records the strip and the stored layout
        // string, then issues command 230 with "0" to open the editor.
        walk->steps = {
            // The map strip's page is the layout's page 0: the editor opens on it
            // as the data pages' menu opens it on theirs.
            {"map", [&] { return ui && ui->GetPageCount() == 1 && app.Map() && walk->Now() > 4000; },
             [&]() -> TPDAUIEngineElement* {
                 before = app.Strip();
                 layoutBefore = app.engine.config->PolivalentDataLayoutPrimary.c_str();
                 app.ExecuteCommand(230, nullptr, -1, nullptr, "0", 0, nullptr, nullptr);
                 return nullptr;
             }},
            {"editor", [&] { return editor() && !editor()->rows.empty(); },
             [&]() -> TPDAUIEngineElement* { return editor()->rows.front().check; }},
            {"field_off", [&] { return editor() && editor()->modified; },
             [&]() -> TPDAUIEngineElement* { return editor()->btnOk; }},
            {"map_saved", [&] { return ui->GetPageCount() == 1 && app.Strip() != before; },
             [&]() -> TPDAUIEngineElement* {
                 after = app.Strip();
                 // Issues command 675 and presses nothing.
                 app.ExecuteCommand(675, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                 return nullptr;
             }},
        };
        ASSERT_TRUE(app.Init());
        ui = app.uiEngine;
        EXPECT_FALSE(app.Run());
        EXPECT_EQ(walk->steps.size(), walk->seen.size()) << walk->Stopped() << " at " << walk->Now();
    }
    ASSERT_FALSE(before.empty());
    // Unchecking the editor's first row drops the strip's first field: a strip of {3, 7, 9} must
    // become {7, 9}.
    EXPECT_EQ(std::vector<int>(before.begin() + 1, before.end()), after);
    // Written whole into the user's data folder, nothing left beside it.
    std::ifstream in(data / TConfig::FileName());
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, saved.find("PolivalentDataLayoutPrimary=")) << saved;
    // No name containing ".tmp" may be left in the data folder.
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(std::string::npos, e.path().filename().string().find(".tmp")) << e.path();
    {
        // A fresh window and App on the same folders, so this run reads only what the first run
        // left on disk.
        WalkBackend* walk = NewWindow("editor_second_run");
        App app(program.string(), data.string());
        TPDAUIEngine* ui = nullptr;
        walk->steps = {
            {"map_after_restart", [&] { return ui && ui->GetPageCount() == 1 && app.Map() && walk->Now() > 4000; },
             [&]() -> TPDAUIEngineElement* {
                 again = app.Strip();
                 app.ExecuteCommand(675, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                 return nullptr;
             }},
        };
        ASSERT_TRUE(app.Init());
        ui = app.uiEngine;
        EXPECT_FALSE(app.Run());
        EXPECT_EQ(walk->steps.size(), walk->seen.size());
        // The stored layout must still differ from the one read before the edit.
        EXPECT_NE(layoutBefore, app.engine.config->PolivalentDataLayoutPrimary.c_str());
    }
    // The restarted strip must match the edited one field for field.
    EXPECT_EQ(after, again);
}

} // namespace
