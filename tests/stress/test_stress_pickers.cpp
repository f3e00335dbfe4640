// Random input against the properties editor and the file and folder
// choosers: the demo's waypoints, tracks and settings groups, the library's
// file requests and the folder tree open at random over a page, while taps,
// drags, keys, commands and timer passes hit whatever is on top. Every library
// request keeps its one answer.
#include "app/exec_test_app.h"
#include "stress/AppRandomInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include "enginelib/base/Path.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "pages/pickers/TPageFolderOpen.h"
#include "support/TestPaths.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;

TEST(StressPickers, RandomInputOverThePropertiesEditorAndTheChoosers)
{
    // The tags are registered before the app exists.
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    testpaths::TempDir dir;
    // Parents come before children, since mkdir makes one level at a time. Return values are
    // ignored.
    for (const char* d : {"a", "a/b", "a/b/c", "maps", "data"})
        ::mkdir((dir / d).c_str(), 0755);
    for (const char* f : {"a/one.gpx", "a/b/two.kml", "maps/city.vmap", "data/track.gpx", "notes.txt"})
        testpaths::Write(dir / f, "x");
    ::symlink(".", (dir / "a/loop").c_str());
    // The device root is kept and pointed at the temporary tree while the app runs.
    const std::string savedRoot = Path::DeviceRoot();
    Path::SetDeviceRoot(dir.path());
    {
        ExecApp app;
        ASSERT_TRUE(app.skinLoaded);
        app.engine.SetCallbackProperties(
            [](void* u, TElementoGPS* e, int mode) { return static_cast<TOrbetaApp*>(u)->ShowProperties(e, mode, nullptr); },
            &app);
        app.engine.SetCallbackFileOpen(
            [](void* u, TOpenFileNameLumor& r) { return static_cast<TOrbetaApp*>(u)->ShowFileOpen(r); }, &app);
        RecMain main(&app);
        app.ui->cancelStarvedModals = true;
        app.ui->modalIdleLimitMs = 2000;
        app.ui->OpenPage(&main);

        stresstest::AppRandomInput input(*app.ui, 20261233);
        auto next = [&](int below) { return input.Next(below); };
        const int keys[] = {13, 27, 37, 38, 39, 40, 8, 9, 'A', '5'};
        const char* commands[] = {"ok", "cancel", "ok2", "zoomto", "showElementNext", "showElementPrevious",
                                  "showElementParent", "openFolderParent", "listBoxElementSelected",
                                  "listBoxElementSelectedChanged", "fileTypeChanged", "folderNameChanged",
                                  "showContextMenuAsButtons", "lumorEngine_datosModificados",
                                  "okEndAndClosePageUntilFirst", "showFileOpenEnd", "menuItemClickedEnd"};
        // Roots to open: the top, a nested folder, a path through the loop, a folder that was
        // never made, an empty text and two folders joined by ';'.
        const char* folders[] = {"\\", "\\a\\b\\", "\\a\\loop\\loop\\", "\\gone\\", "", "\\maps\\;\\data\\"};
        // Filters of one pair or two, an empty one, a name with no pattern and one made only of
        // separators.
        const char* filters[] = {"All|*.*", "Tracks|*.gpx;*.kml|All|*.*", "", "Odd|", "|||"};
        int opened = 0;
        for (int i = 0; i < 4000; ++i) {
            const int x = next(800), y = next(480);
            switch (next(12)) {
            case 0:
                if (app.ui->GetPageCount() < 5) {
                    ++opened;
                    TDatos_LumorGPS* datos = app.engine.GetDatos();
                    // Five outcomes: 0 and 1 edit properties, 2 sends a command, 3 sends a file
                    // request and 4 opens the folder tree.
                    switch (next(5)) {
                    case 0:
                    case 1: {
                        TCarpetaGPS* folder = next(2) ? datos->CarpetaBalizas() : datos->CarpetaTracks();
                        // Skipped when the folder is null or has no children; this also keeps next
                        // from being called with zero. opened has already been counted either way.
                        if (folder && folder->NumHijos() > 0)
                            app.engine.InvokeProperties(folder->Hijo(next(folder->NumHijos())), next(6));
                        break;
                    }
                    case 2: {
                        const int ids[] = {501, 561, 1013, 187, 562, 596};
                        app.ExecuteCommand(ids[next(6)], nullptr, -1, next(2) ? "General" : "GPS", nullptr, -1,
                                           nullptr, nullptr);
                        break;
                    }
                    case 3: {
                        TOpenFileNameLumor r;
                        // The mode is 0 or 3 and the type index runs from -1 to 2.
                        r.mode = next(2) ? 0 : 3;
                        r.folders = folders[next(6)];
                        r.filter = filters[next(5)];
                        r.typeIndex = next(4) - 1;
                        r.restrictToFolders = next(2);
                        r.path = next(2) ? "\\x\\track.gpx" : "";
                        app.engine.InvokeFileOpen(r);
                        break;
                    }
                    default:
                        app.ui->OpenPage(new TPageFolderOpen(&app, folders[next(6)]));
                        break;
                    }
                }
                break;
            case 1:
            case 2:
                input.PressOrRelease(x, y);
                break;
            case 3:
                app.ui->Move(x, y);
                break;
            case 4:
                input.Key(keys);
                break;
            case 5:
                input.Command(commands);
                break;
            case 6:
                app.ui->Frame();
                break;
            case 7:
                app.ui->CloseLastPage();  // as the library's close-page callback does
                break;
            default:
                input.Wait();
                break;
            }
            ASSERT_GE(app.ui->GetPageCount(), 1);
            ASSERT_EQ(&main, app.ui->GetPage(0));
        }
        input.LetGo();
        // Input is unlocked before the final closes.
        app.ui->inputBlocked = 0;
        app.ui->ClosePagesUntilFirst();
        app.ui->Advance(2000);
        // Two rounds of closing to main, each followed by a 2000 ms timer pass.
        app.ui->ClosePagesUntilFirst();
        app.ui->Advance(2000);
        EXPECT_GT(opened, 100);
        EXPECT_EQ(1, app.ui->GetPageCount());
        // No library request may be left without its answer.
        EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
        int late = 0;
        // Each late answer is reported on its own, and the count must still be zero.
        for (const std::string& a : app.engine.recorder.endAnswers)
            if (a.find("late") != std::string::npos) {
                ++late;
                ADD_FAILURE() << a;
            }
        EXPECT_EQ(0, late);
        // main leaves the list before it and then app are destroyed.
        app.ui->pages.RemoveAllEqual(&main);
    }
    // Restored after the scope ends, so the app is gone first.
    Path::SetDeviceRoot(savedRoot);
}

} // namespace
