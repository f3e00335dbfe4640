// Random input against the data-field pages: the data pages, the layout
// editor, the field and template choosers, the speed-camera, route simulator,
// satellites, status, show-in-map and where-am-I pages open at random over
// the main page, on layouts good and broken, while taps, drags, keys, their
// own commands, timer passes and the drive's time hit whatever is on top.
// Under the sanitizer build a page that keeps a pointer past a rebuild or a
// close shows here.
#include "display/display_test_app.h"
#include "stress/AppRandomInput.h"

#include "enginelib/nav/TGeoCode.h"
#include "pages/datafields/TPagePolivalentData.h"
#include "pages/datafields/TPagePolivalentDataSelector.h"
#include "pages/datafields/TPagePolivalentDataSelectorField.h"
#include "pages/datafields/TPageRadars.h"
#include "pages/datafields/TPageShowInMap.h"

namespace {
using namespace exectest;

TEST(StressDataFields, RandomInputOverEveryDataFieldPage)
{
    // The skin must have loaded; ASSERT_TRUE ends the test here otherwise, before any page is
    // opened.
    displaytest::DisplayApp app;
    ASSERT_TRUE(app.skinLoaded);
    RecMain main(&app);
    app.ui->OpenPage(&main);
    // A fixed place that the show-in-map page gets half the time, the other half it gets a null
    // pointer.
    TGeoCode place;
    place.coordinates = TPuntoCoord(0.5, 0.5);

    // A fixed seed, so every run draws the same numbers and a failure shows again on rerun.
    stresstest::AppRandomInput input(*app.ui, 20261212);
    // This shares input's stream, so draws made here and inside input's own helpers come from one
    // sequence. The argument must be above zero, since Next takes the remainder by it.
    auto next = [&](int below) { return input.Next(below); };
    // Stored layouts, good and broken: one is empty, one holds only separators, and others have
    // empty or non-numeric entries or numbers past the 32-bit range.
    const char* layouts[] = {
        "Map:21,300,86;Trip_1:21,47,98,41,306,86,351,330;Nav_2:318,314,300,306,352,364,351",
        "Map:21;A_B_3:21,,x,-1;21,47;;Z_9:373,379,66,339",
        "",
        ";;;;;;;;;;;;",
        "Map:1;T_4:0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0",
        "M:21;P1_1:21;P2_2:41;P3_3:47;P4_4:86;P5_1:98;P6_2:300;P7_3:306;P8_4:330;P9_1:351;P10_2:352;P11_3:363",
        "Map_-5:2147483648,-2147483649;x_99999999999:5:6:7",
    };
    const int keys[] = {13, 27, 37, 38, 39, 40, 9, 32};
    const char* commands[] = {
        "next", "previous", "changeView", "refreshButtons", "showContextMenu", "menuItemClicked",
        "menuItemClickedEnd", "zoomIn", "zoomOut", "lumorEngine_loadGraphData", "lumorEngine_datosModificados",
        "panelChanged", "groupChecked", "fieldChecked", "fieldUnchecked", "moveUp", "moveDown", "addPage",
        "removePage", "showHideall", "listboxSelectedIndexChanged", "fromChanged", "toChanged", "fromChange",
        "refresh", "connectGPS", "showStatusPage", "trackRecord", "trackPause", "trackStop", "ok", "cancel",
        "gotoMap", "load", "showContextMenuEnd", "pageArbolDeDatosFromEnd", "pageMenuChooseWithMapToEnd"};
    // Worked out from the array, so names can be added without changing the draw below.
    const int commandCount = sizeof commands / sizeof *commands;
    int opened = 0;
    for (int i = 0; i < 4000; ++i) {
        // Drawn on every step, whatever case follows, so each step uses the stream the same way
        // before the case draw.
        const int x = next(800), y = next(480);
        // Thirteen outcomes: 0 opens a page, 1 and 2 press or release, 3 to 10 each have one, and
        // 11 and 12 both wait, so waits come twice as often.
        switch (next(13)) {
        case 0:
            // A cap of five pages in all, main included. opened counts each attempt, whether or
            // not a page results.
            if (app.ui->GetPageCount() < 5) {
                ++opened;
                switch (next(11)) {
                case 0:
                    app.ExecuteCommand(193, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                    break;
                case 1:
                    // The text argument runs from -2 to 11, so it includes negative values.
                    app.ExecuteCommand(230, nullptr, -1, nullptr, std::to_string(next(14) - 2).c_str(), 0, nullptr,
                                       nullptr);
                    break;
                case 2:
                    // A text from -100 to 3899 and a number from -1 to 398.
                    app.ExecuteCommand(2464, nullptr, -1, nullptr, std::to_string(next(4000) - 100).c_str(),
                                       next(400) - 1, nullptr, nullptr);
                    break;
                case 3:
                    // The argument runs from -1 to 5.
                    app.ui->OpenPage(new TPagePolivalentDataSelectorTemplate(&app, next(7) - 1));
                    break;
                case 4:
                    app.ui->OpenPage(new TPageRadars(&app));
                    break;
                case 5:
                    app.ExecuteCommand(807, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                    break;
                case 6:
                    app.ExecuteCommand(232, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                    break;
                case 7:
                    app.ExecuteCommand(600, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                    break;
                case 8:
                    app.ui->OpenPage(new TPageShowInMap(&app, next(2) ? &place : nullptr));
                    break;
                case 9:
                    app.ExecuteCommand(188, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
                    break;
                default:
                    // Half the time a list with a non-numeric, an empty and a negative entry, the
                    // other half a null pointer.
                    app.ui->OpenPage(new TPagePolivalentDataSelector(&app, next(2) ? "21,47,x,,-3" : nullptr,
                                                                     &app.engine.config->dataFieldChooser));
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
        case 6: {
            // A command from the top page itself, or from one of its elements.
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            VectorP<TPDAUIEngineElement> all(10, 10, false);
            top->CollectDescendants(all, true);
            // The Count check keeps next from being called with zero. When there are elements, two
            // draws in three pick one of them as the source, otherwise the top page is the source.
            TPDAUIEngineElement* source = all.Count() && next(3) ? all[next(all.Count())] : top;
            // The command carries this step's x and y.
            TPDAUIEngineCommand c(source, commands[next(commandCount)], x, y);
            c.result = (unsigned char)next(2);
            top->OnCommand(c);
            break;
        }
        case 7:
            app.ui->Frame();
            break;
        case 8:
            // The asserts below require that the main page stays, even when it is the only page
            // open.
            app.ui->CloseLastPage();
            break;
        case 9:
            // This changes the stored layout under whatever page is open. The page index runs from
            // -5 to 14.
            app.engine.config->PolivalentDataLayoutPrimary = layouts[next(7)];
            app.engine.config->PolivalentDataCurrentPage = next(20) - 5;
            break;
        case 10:
            // The argument runs from 0 to 1799.
            app.At(next(1800));
            break;
        default:
            // A timer pass of 10 to 609 ms.
            input.Wait(600);
            break;
        }
        // Checked after every step: the stack never empties and main stays at the bottom. The
        // ASSERTs end the test at the first step that breaks this.
        ASSERT_GE(app.ui->GetPageCount(), 1);
        ASSERT_EQ(&main, app.ui->GetPage(0));
    }
    // A press left down is released at (400, 240) before the pages close.
    input.LetGo();
    app.ui->ClosePagesUntilFirst();
    // A 2000 ms timer pass after the close, before the page count is checked.
    app.ui->Advance(2000);
    // Case 0 comes about 4000 / 13 ≈ 308 times. The limit of 100 still holds when many of those
    // draws find the cap reached.
    EXPECT_GT(opened, 100);
    EXPECT_EQ(1, app.ui->GetPageCount());
    // main is a local declared after app, so it is destroyed first. Removing it from the list
    // leaves no pointer to it there.
    app.ui->pages.RemoveAllEqual(&main);
}

} // namespace
