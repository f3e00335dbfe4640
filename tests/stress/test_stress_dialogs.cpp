// Random input against the dialog pages: text input, option question,
// coordinates, progress, login, save-modified-data and the notices open at random over a page, in
// any order and depth, while taps, drags, keys and timer passes hit whatever is
// on top. Under the sanitizer build a page that keeps a pointer past a close,
// or answers the library twice, shows here.
#include "app/exec_test_app.h"
#include "stress/AppRandomInput.h"

#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TMonitorProc.h"
#include "enginelib/nav/TNavSimulation.h"
#include "pages/dialogs/TPageAdvice.h"
#include "pages/dialogs/TPageBatteryLow.h"
#include "pages/dialogs/TPageBlocker.h"
#include "pages/dialogs/TPageCoordinatesInputBox.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageInputSaveFiles.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;

TEST(StressDialogs, RandomInputOverEveryDialogPage)
{
    // The tags are registered before the app is constructed.
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    ExecApp app;
    ASSERT_TRUE(app.skinLoaded);
    // Text and option requests from the library are forwarded to the app; &app is the user data.
    app.engine.SetCallbackInputText(
        [](void* u, const DString& t, const DString& m, const DString& i, int mode, bool flag) {
            return static_cast<TOrbetaApp*>(u)->InputText(t, m, i, mode, flag);
        },
        &app);
    app.engine.SetCallbackAskRadio(
        [](void* u, const DString& t, const DString& m, Vector<DString>& o, int d, bool flag) {
            return static_cast<TOrbetaApp*>(u)->AskRadio(t, m, o, d, flag);
        },
        &app);
    RecMain main(&app);
    app.ui->OpenPage(&main);
    // A progress monitor at 40 percent with a text. ShowProgress takes it and the cancel flag each
    // time.
    TMonitorProc monitor;
    monitor.percent = 40;
    monitor.SetTexto_Proceso("Working");
    bool cancel = false;

    // A seed of its own, so this run's stream differs from the other files'.
    stresstest::AppRandomInput input(*app.ui, 20261213);
    auto next = [&](int below) { return input.Next(below); };
    // Inputs include an empty text and one with a control byte.
    const char* texts[] = {"40\xBA 25' 30.5'' N", "3.5\xBA W", "-3.7038", "", "x\x01y", "40\xBA 61.5' S"};
    const int keys[] = {13, 27, 37, 39, 8, 32, 'A', '5', 9, 0x2E};
    const char* commands[] = {"key49", "key55", "back", "left", "right", "space", "ok", "cancel", "copy", "paste",
                              "refreshkeys", "refreshButtons", "directionChanged", "optionSelected", "key45",
                              "yes", "no", "optionChecked"};
    int opened = 0;
    for (int i = 0; i < 5000; ++i) {
        const int x = next(800), y = next(480);
        // Twelve outcomes; 8 to 11 all wait.
        switch (next(12)) {
        case 0:
            if (app.ui->GetPageCount() < 5) {
                ++opened;
                // Eleven outcomes; 10 falls to the plain input box.
                switch (next(11)) {
                case 0:
                    // The message is empty half the time, the mode runs from 0 to 2 and the flag
                    // is random.
                    app.engine.InvokeInputText("Name", next(2) ? "Message" : "", texts[next(6)], next(3), next(2));
                    break;
                case 1: {
                    Vector<DString> options;
                    // The count runs from o down to 0 inclusive, so 1 to 8 options. The default
                    // index runs from -2 to 7, so it can fall outside the list.
                    for (int o = next(8); o >= 0; --o)
                        options.Add(DString("Option"));
                    app.engine.InvokeAskRadio("Route", "Which?", options, next(10) - 2, false);
                    break;
                }
                case 2: {
                    DString title("Latitude"), text(texts[next(6)]);
                    app.ui->OpenPage(new TPageCoordinatesInputBox(&app, title, text));
                    break;
                }
                case 3:
                    // Opens and closes are drawn independently, so a close can come with no
                    // progress open and an open can repeat.
                    app.ShowProgress(monitor, "Loading", "", cancel, next(2) ? ModoProcesoOpen : ModoProcesoClose,
                                     next(2));
                    break;
                case 4:
                    // The parameter text is either a full service string or a bare one.
                    app.ExecuteCommand(545, nullptr, -1, next(2) ? "/service=Nimbox /command=9099 " : "/service=X",
                                       nullptr, 0, nullptr, nullptr);
                    break;
                case 5:
                    app.ui->OpenPage(new TPageAdvice(&app));
                    break;
                case 6:
                    // The override runs from 0 to 14 and is set before the battery page is built.
                    app.engine.simulation->batteryOverride = next(15);
                    app.ui->OpenPage(new TPageBatteryLow(&app));
                    break;
                case 7:
                    // The first argument runs from 0 to 5.
                    app.ui->OpenPage(new TPageBlocker(&app, next(6), "", "", "", ""));
                    break;
                case 8:
                    // Changed data to offer, now and then; any mode, known or not.
                    if (next(2))
                        app.engine.GetDatos()->NuevaBaliza(
                            "Camp", TDemoRoute::Point{(double)next(100), (double)next(100)});
                    // The mode runs from -1 to 3, and the title is "Save" or null.
                    app.ui->OpenPage(new TPageInputSaveFiles(&app, next(5) - 1, next(2) ? "Save" : nullptr, nullptr));
                    break;
                case 9:
                    app.ExecuteCommand(next(2) ? 502 : 503, nullptr, -1, next(2) ? "saveAndQuit" : "", nullptr, 0,
                                       nullptr, nullptr);
                    break;
                default:
                    // The mode is 0, 65, 130 or 195, and the last flag is set one time in four.
                    app.ui->OpenPage(new TPageInputBox(&app, "", "", texts[next(6)], nullptr, next(4) * 0x41, false,
                                                       next(4) == 0));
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
            // false leaves each command's result as it starts.
            input.Command(commands, false);
            break;
        case 6:
            app.ui->Frame();
            break;
        case 7:
            app.ui->inputBlocked = 0;  // the blockers leave input locked
            app.ui->CloseLastPage();   // as the library's close-page callback does
            break;
        default:
            input.Wait();
            break;
        }
        app.ui->quit = 0;  // the save page's quit ends nothing here
        ASSERT_GE(app.ui->GetPageCount(), 1);
        ASSERT_EQ(&main, app.ui->GetPage(0));
    }
    input.LetGo();
    // Input is unlocked and the progress closed explicitly, since the run may end with either
    // still set.
    app.ui->inputBlocked = 0;
    app.ShowProgress(monitor, "", "", cancel, ModoProcesoClose, 0);
    app.ui->ClosePagesUntilFirst();
    // Two rounds of closing to main, each followed by a 2000 ms timer pass.
    app.ui->Advance(2000);
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(2000);
    // Case 0 comes about 5000 / 12 ≈ 417 times.
    EXPECT_GT(opened, 100);
    EXPECT_EQ(1, app.ui->GetPageCount());
    // Every text and option request got its one answer.
    EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
    // An answer that contains "late" fails the test and is printed.
    for (const std::string& a : app.engine.recorder.endAnswers)
        EXPECT_EQ(std::string::npos, a.find("late")) << a;
    // main is destroyed before app, so it leaves the list first.
    app.ui->pages.RemoveAllEqual(&main);
}

} // namespace
