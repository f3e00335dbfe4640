// Random input against the destination pages and the pickers: each opens at
// random (by its command, or by a library request) over whatever is open, while
// taps, drags, keys, typed keys, page commands and timer passes hit the top page.
// Every library request must be answered exactly once, and nothing may outlive
// its page.
#include "app/exec_test_app.h"
#include "stress/AppRandomInput.h"

#include "enginelib/nav/TNavSimulation.h"
#include "pages/destinations/TPageMenuPOIDetail.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;

TEST(StressDestinations, RandomInputOverEveryDestinationPage)
{
    // The control tags are registered before the app is constructed.
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    ExecApp app;
    ASSERT_TRUE(app.skinLoaded);
    // The library's place request goes through this plain function; u is the &app passed as user
    // data.
    app.engine.SetCallbackAskGeoCode(
        [](void* u, const DString& t, int flags, const DString& text) {
            return static_cast<TOrbetaApp*>(u)->AskGeoCode(t, flags, text);
        },
        &app);
    RecMain main(&app);
    app.ui->cancelStarvedModals = true;
    app.ui->modalIdleLimitMs = 2000;
    app.ui->OpenPage(&main);
    app.engine.simulation->SetTime(12);

    stresstest::AppRandomInput input(*app.ui, 20261212);
    auto next = [&](int below) { return input.Next(below); };
    // Fifteen ids, one for each value of which below 15.
    const int openers[] = {272, 278, 273, 274, 275, 279, 367, 2519, 2465, 2470, 2463, 2508, 2528, 199, 1101};
    const char* texts[] = {"", "4619,4620", "demo.poi", "Noms de lieux NMX.vmap", "4613"};
    const int flags[] = {0x1, 0x2, 0x12, 0x4, 0x10, 0x8, 0x18};
    const int keys[] = {13, 27, 37, 39, 8, 32, 'S', 'P', '1', 9, 38, 40};
    const char* commands[] = {"key83", "key80", "key82", "key49", "key95", "key", "back", "space", "ok", "cancel",
                              "resultListElementSelected", "chooseIntersection", "refreshSearchType",
                              "refreshEnabledKeys", "listboxSelectedIndexChanged", "listBoxElementSelectedIndexChanged",
                              "listBoxElementSelected", "selectedIndexChanged", "showDetails", "moveUp", "moveDown",
                              "delete", "deleteEnd", "zoom", "go", "add", "rename", "refresh", "refreshButtons",
                              "coordSelected", "zoomIn", "setCurrentBearing", "setBearingByMap", "radioButtonChanged",
                              "searchElements", "changeReference", "changeCategory", "chooseCountry", "okEnd",
                              "selectAddress", "selectPOI", "selectFavorite", "selectCoordinates", "edit"};
    int opened = 0;
    for (int i = 0; i < 6000; ++i) {
        const int x = next(800), y = next(480);
        // Twelve outcomes: 0 opens a page, 1 and 2 press or release, and 9 to 11 all wait, so a
        // quarter of the steps are timer passes.
        switch (next(12)) {
        case 0:
            // Up to six pages here, main included.
            if (app.ui->GetPageCount() < 6) {
                ++opened;
                // 0 to 14 open a page by command id, 15 sends a place request, 16 opens a POI
                // detail and 17 opens the country chooser.
                const int which = next(18);
                if (which < 15) {
                    app.ExecuteCommand(openers[which], nullptr, -1, texts[next(5)], nullptr, -1, nullptr, nullptr);
                } else if (which == 15) {
                    // A request the recorder must later see answered exactly once, whatever page
                    // is on top when it arrives.
                    app.engine.InvokeAskGeoCode("Where?", flags[next(7)], texts[next(5)]);
                } else if (which == 16) {
                    TGeoCode poi;
                    poi.label = next(2) ? "Central Parking" : "Summit Inn";
                    // The distance runs from -1 to 2998.
                    poi.distance = next(3000) - 1;
                    app.ui->OpenPage(new TPageMenuPOIDetail(&app, poi, TGeoCode(), next(2)));
                } else {
                    app.ui->OpenPage(new TPageChooseCountry(&app));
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
        case 6:
            // Each command gets a result of 0 or 1 at random.
            input.Command(commands);
            break;
        case 7:
            app.ui->Frame();
            break;
        case 8:
            // The asserts below require that this never removes main.
            app.ui->CloseLastPage();
            break;
        default:
            input.Wait();
            break;
        }
        ASSERT_GE(app.ui->GetPageCount(), 1);
        ASSERT_EQ(&main, app.ui->GetPage(0));
    }
    input.LetGo();
    // Three rounds, each a close down to main followed by a 2000 ms timer pass, before anything is
    // checked.
    for (int round = 0; round < 3; ++round) {
        app.ui->ClosePagesUntilFirst();
        app.ui->Advance(2000);
    }
    // Case 0 comes about 6000 / 12 = 500 times, many of them capped by the six-page limit.
    EXPECT_GT(opened, 100);
    EXPECT_EQ(1, app.ui->GetPageCount());
    // Every place request got its one answer.
    EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
    // Any recorded answer that contains "late" fails the test and is printed with the failure.
    for (const std::string& a : app.engine.recorder.endAnswers)
        EXPECT_EQ(std::string::npos, a.find("late")) << a;
    // main is a local destroyed before app, so it is taken out of the list first.
    app.ui->pages.RemoveAllEqual(&main);
}

} // namespace
