// The command executor's table, its library route with reply routing and the
// theme re-apply, and the command-string side: parser, input-blocked filter,
// named UI commands, posting.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "enginelib/base/TFitxUtils.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TNavSimulation.h"
#include "pages/dialogs/TPageBatteryLow.h"
#include "pages/dialogs/TPageBlocker.h"
#include "pages/dialogs/TPageInputSaveFiles.h"
#include "pages/map/TPageVolume.h"
#include "pages/datafields/TPagePolivalentData.h"
#include "pages/datafields/TPageRouteSimulator.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuItinerary.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/menus/TPageMenu.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "pages/properties/TPageProperties.h"
#include "pages/menus/TPageMenuSkinManager.h"
#include "exec_test_app.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/RegisterControls.h"

namespace {
using namespace exectest;

// The page a row opened on top, taken off the stack (the test's to delete, at
// the end of the test program's run: a leak check sees it freed).
template <class T>
std::unique_ptr<T> TakeTop(ExecApp& a)
{
    // dynamic_cast gives null when the top page is of another class; the EXPECT records the
    // failure, the page stays on the stack and an empty pointer is returned.
    T* page = dynamic_cast<T*>(a.ui->GetTopPage());
    EXPECT_NE(nullptr, page);
    // The page is removed from the stack before ownership passes to the unique_ptr, so it is
    // deleted when the caller's pointer goes out of scope.
    if (page)
        a.ui->pages.RemoveAllEqual(page);
    return std::unique_ptr<T>(page);
}

// The pages of menus and lists hold lists, image boxes and slider boxes.
void AllControls(ExecApp&) { RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag); }

// The page of that class on top, taken off the stack and deleted.
template <class Page>
void DropTop(ExecApp& a)
{
    auto* page = dynamic_cast<Page*>(a.ui->GetTopPage());
    // A failed ASSERT here returns from this helper alone, and the page of the wrong class stays
    // on the stack.
    ASSERT_NE(nullptr, page);
    a.ui->pages.RemoveAllEqual(page);
    delete page;
}

// The data tree a data command opened: the library's root for the command,
// titled with the command's name, without the root's own row.
void CheckTreeOf(ExecApp& a, int id)
{
    std::unique_ptr<TPageArbolDeDatos> tree = TakeTop<TPageArbolDeDatos>(a);
    ASSERT_TRUE(tree);
    EXPECT_EQ(a.engine.GetRaizDatos(id), tree->root);
    ASSERT_NE(nullptr, tree->root);
    EXPECT_FALSE(tree->rootRow);
    EXPECT_STREQ(a.engine.NomComanda(id).c_str(), tree->lblTitle->label.c_str());
    if (tree->lstItems->items.Count() > 0) {
        EXPECT_NE(tree->root, tree->lstItems->items[0].data);
    }
}

// One row of the table, filled positionally. answer is what ExecuteCommand must return, extra is
// passed as its fifth argument, and before runs after the main page is open and before the
// command. Rows may stop at call, because before and check default to empty.
struct Row {
    const char* name;
    int id;
    const char* text;
    const char* extra;
    bool answer;
    int boxType;           // the box opened on top, -1 for none
    const char* boxText;   // its message, translated as the box shows it (null: not checked)
    const char* notAvailable;  // the page class the log names as not available
    const char* call;      // a library call the command makes
    std::function<void(ExecApp&)> before = {};
    std::function<void(ExecApp&)> check = {};
};

// A text as the box shows it: a translation id, a library text ("gps.2",
// "movingmap.105", "menu.357") or plain text.
DString Shown(ExecApp& app, const char* text)
{
    // Picks the source by prefix and reads the number after it with atoi: "gps.2" gives
    // Get_Idioma_GPS(2), "movingmap.105" gives Get_Idioma_Movingmap(105), and "menu.357" gives
    // Get_Idioma_Menu(357). Anything else, such as "{E283}" or plain text, goes through
    // TranslateText.
    const std::string t = text;
    const auto number = [&](size_t prefix) { return std::atoi(t.c_str() + prefix); };
    if (t.compare(0, 4, "gps.") == 0)
        return app.engine.Get_Idioma_GPS(number(4));
    if (t.compare(0, 10, "movingmap.") == 0)
        return app.engine.Get_Idioma_Movingmap(number(10));
    if (t.compare(0, 5, "menu.") == 0)
        return app.engine.Get_Idioma_Menu(number(5));
    return app.ui->TranslateText(text);
}

TEST(ExecTable, EachRowOpensAsksOrRunsWhatItShould)
{
    // Every row reaches the engine's config through this lambda; the rows capture it by reference
    // with [&].
    auto config = [](ExecApp& a) -> TConfig& { return *a.engine.config; };
    const Row rows[] = {
        {"menu at the main page", 12, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) {
             auto* menu = dynamic_cast<TPageMenu*>(a.ui->GetTopPage());
             ASSERT_NE(nullptr, menu);
             // Opened by the plain menu command, the menu has no start command (-1); the settings
             // row below opens it with its own id, 3007.
             EXPECT_EQ(-1, menu->startCommand);
             DropTop<TPageMenu>(a);
         }},
        {"settings menu at the main page", 3007, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) {
             auto* menu = dynamic_cast<TPageMenu*>(a.ui->GetTopPage());
             ASSERT_NE(nullptr, menu);
             EXPECT_EQ(3007, menu->startCommand);
             DropTop<TPageMenu>(a);
         }},
        {"change view", 115, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr},
        // Shown modally: its OK is pressed while it runs; the answer is its result.
        {"zoom to object", 157, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             AllControls(a);
             // The callback is scheduled 300 after now and fires while ExecuteCommand is still
             // running the page modally. It sends "ok" to whatever page is on top at that moment,
             // and the single remaining page shows the modal page closed.
             a.ui->ScriptCall(a.ui->Now() + 300, [](TestEngine& e, void*) {
                 TPDAUIEngineCommand ok(nullptr, "ok");
                 e.GetTopPage()->OnCommand(ok);
             }, nullptr);
         },
         [](ExecApp& a) { EXPECT_EQ(1, a.ui->GetPageCount()); }},
        {"loaded data", 405, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) { CheckTreeOf(a, 405); }},
        {"maps", 702, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) { CheckTreeOf(a, 702); }},
        {"tracks", 802, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) { CheckTreeOf(a, 802); }},
        {"photos", 2302, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) { CheckTreeOf(a, 2302); }},
        {"data tree", 126, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) {
             // The general data tree differs from the per-command trees above: it browses the
             // viewer's root, lists the root's own row first, shows a scanning note and is titled
             // "Data".
             std::unique_ptr<TPageArbolDeDatos> tree = TakeTop<TPageArbolDeDatos>(a);
             ASSERT_TRUE(tree);
             EXPECT_EQ(a.engine.visor->GetRaizDatos(), tree->root);
             EXPECT_EQ(TPageArbolDeDatos::ViewBrowse, tree->view);
             EXPECT_TRUE(tree->rootRow);
             EXPECT_TRUE(tree->scanningNote);
             // The root's own row first, then its children.
             ASSERT_GT(tree->lstItems->items.Count(), 1);
             EXPECT_EQ(tree->root, tree->lstItems->items[0].data);
             EXPECT_STREQ("Data", tree->lblTitle->label.c_str());
         }},
        {"save the changed data", 503, nullptr, nullptr, false, -1, nullptr, nullptr, "command 2613", AllControls,
         [](ExecApp& a) {
             std::unique_ptr<TPageInputSaveFiles> save = TakeTop<TPageInputSaveFiles>(a);
             ASSERT_TRUE(save);
             EXPECT_EQ(TPageInputSaveFiles::ModeSaveThenCommand, save->mode);
             // The save page opened by 503 saves and then runs command 2613.
             EXPECT_EQ(1, save->closing);  // nothing to save: as if answered No
         }},
        {"save and close", 502, "saveAndClose", nullptr, false, -1, nullptr, nullptr, "command 2613", AllControls,
         [](ExecApp& a) {
             // With the same id 502, the text argument picks the mode: "saveAndClose" saves and
             // then runs 2613, no text only saves, and "saveAndQuit" saves and then quits.
             std::unique_ptr<TPageInputSaveFiles> save = TakeTop<TPageInputSaveFiles>(a);
             ASSERT_TRUE(save);
             EXPECT_EQ(TPageInputSaveFiles::ModeSaveThenCommand, save->mode);
         }},
        {"save only", 502, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) {
             std::unique_ptr<TPageInputSaveFiles> save = TakeTop<TPageInputSaveFiles>(a);
             ASSERT_TRUE(save);
             EXPECT_EQ(TPageInputSaveFiles::ModeSave, save->mode);
             EXPECT_FALSE(a.Called("command 2613"));
             EXPECT_EQ(0, a.ui->quit);
         }},
        {"save and quit", 502, "saveAndQuit", nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) {
             std::unique_ptr<TPageInputSaveFiles> save = TakeTop<TPageInputSaveFiles>(a);
             ASSERT_TRUE(save);
             EXPECT_EQ(TPageInputSaveFiles::ModeSaveThenQuit, save->mode);
             EXPECT_EQ(1, a.ui->quit);  // nothing to save: the program quits without a question
         }},
        {"screen mode toggle", 128, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, nullptr,
         [&](ExecApp& a) {
             // From the starting config the toggle asks the screen for mode 3 and stores 3; the
             // next row starts from 3 and comes back to 1.
             EXPECT_EQ(std::vector<int>{3}, a.ui->screenModes);
             EXPECT_EQ(3, (int)config(a).screenMode);
         }},
        {"screen mode toggle back", 128, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [&](ExecApp& a) { config(a).screenMode = 3; },
         [&](ExecApp& a) { EXPECT_EQ(1, (int)config(a).screenMode); }},
        {"day and night", 129, nullptr, nullptr, true, TPageMessageBox::TypeWait, "{E283}", nullptr,
         "ClearRasterCache", nullptr,
         [](ExecApp& a) {
             EXPECT_TRUE(a.Called("command 129"));
             EXPECT_TRUE(a.TopBox()->closing);
             EXPECT_EQ(1, a.TopBox()->result);
             EXPECT_EQ(std::vector<int>{0}, a.ui->orientations);
         }},
        {"on-road toggle", 276, nullptr, nullptr, true, TPageMessageBox::TypeWait, "{E283}", nullptr, "command 276",
         nullptr, [&](ExecApp& a) { EXPECT_FALSE((bool)config(a).onRoad); }},
        {"full screen soft", 136, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             // The main page (page 0) receives exactly one command, "showFullScreenSoft".
             EXPECT_EQ(std::vector<std::string>{"showFullScreenSoft"}, static_cast<RecMain*>(a.ui->GetPage(0))->got);
         }},
        {"skin manager", 147, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) { DropTop<TPageMenuSkinManager>(a); }},
        {"properties without an object", 151, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr},
        {"properties of the object", 451, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             AllControls(a);
             // static keeps the object alive after the lambda returns, because its address stays
             // in visor->current.
             static TElementoGPS object("object");
             a.engine.visor->current = &object;
         },
         [](ExecApp& a) {
             auto* page = dynamic_cast<TPageProperties*>(a.ui->GetTopPage());
             ASSERT_NE(nullptr, page);
             // For the current object the properties page opens in mode 0.
             EXPECT_EQ(0, page->mode);
             DropTop<TPageProperties>(a);
         }},
        {"theme", 169, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr, nullptr,
         [](ExecApp& a) { EXPECT_EQ(1, a.themeApplied); }},
        {"calibration asks", 183, nullptr, nullptr, false, TPageMessageBox::TypeYesNo, "{H296}", nullptr, nullptr,
         nullptr,
         [](ExecApp& a) {
             // Without "force" the command only asks. Its Yes runs the same command again with
             // "force", and nothing is calibrated before then.
             EXPECT_STREQ("LumorEngCommand:183", a.TopBox()->yesCommand.c_str());
             EXPECT_STREQ("force", a.TopBox()->yesArgument.c_str());
             EXPECT_EQ(0, a.ui->calibrations);
         }},
        {"calibration forced", 183, "force", nullptr, true, -1, nullptr, nullptr, "WakeUpClick",
         [&](ExecApp& a) { config(a).touchCalibrationGuard = 7; },
         [&](ExecApp& a) {
             EXPECT_EQ(1, a.ui->calibrations);
             EXPECT_EQ(7, (int)config(a).touchCalibrationGuard);
         }},
        {"calibration unavailable", 183, "force", nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) { a.ui->canCalibrate = 0; }, [](ExecApp& a) { EXPECT_EQ(0, a.ui->calibrations); }},
        {"rotate", 184, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, nullptr,
         [&](ExecApp& a) {
             // The screen is asked for orientation -1 and the config's rotation becomes 1. In the
             // next row the screen refuses the rotation, and the stored rotation stays at 2.
             EXPECT_EQ(std::vector<int>{-1}, a.ui->orientations);
             EXPECT_EQ(1, (int)config(a).rotation);
         }},
        {"rotate refused by the screen", 184, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [&](ExecApp& a) {
             a.ui->rotates = false;
             config(a).rotation = 2;
         },
         [&](ExecApp& a) { EXPECT_EQ(2, (int)config(a).rotation); }},
        {"home without a home place", 185, nullptr, nullptr, false, TPageMessageBox::TypeYesNo, "movingmap.202",
         nullptr, nullptr, nullptr, [](ExecApp& a) { EXPECT_EQ(367, a.TopBox()->commandNumber); }},
        {"go home without a home place", 271, nullptr, nullptr, false, TPageMessageBox::TypeYesNo, "movingmap.202",
         nullptr, nullptr},
        // Without a settings element the system box shows the library's reason
        // under the UI engine's title, and its answer is the command's.
        {"brightness without settings", 187, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             a.ui->skinSettings.applicationName = "Navigator";
             a.engine.noSettingsGroups = true;
         },
         [](ExecApp& a) {
             // Exactly one system box is recorded, with the library's text and the application
             // name as its caption.
             ASSERT_EQ(1u, a.ui->messageBoxes.size());
             EXPECT_EQ("No settings for this command", a.ui->messageBoxes[0].text);
             EXPECT_EQ("Navigator", a.ui->messageBoxes[0].caption);
         }},
        {"audio without settings", 562, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) { a.engine.noSettingsGroups = true; },
         [](ExecApp& a) { EXPECT_EQ(1u, a.ui->messageBoxes.size()); }},
        {"autonomy without settings, the box not shown", 596, nullptr, nullptr, false, -1, nullptr, nullptr,
         nullptr,
         [](ExecApp& a) {
             // Even when the system box reports it was not answered, it is still recorded once,
             // and the command answers false.
             a.ui->messageBoxAnswer = false;
             a.engine.noSettingsGroups = true;
         },
         [](ExecApp& a) { EXPECT_EQ(1u, a.ui->messageBoxes.size()); }},
        {"data pages", 193, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr, AllControls,
         [](ExecApp& a) { DropTop<TPagePolivalentData>(a); }},
        {"screen scale", 194, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [&](ExecApp& a) { config(a).uiScale = 1.5f; },
         [](ExecApp& a) { EXPECT_EQ(std::vector<float>{1.5f}, a.ui->scales); }},
        {"setting copied again", 197, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [&](ExecApp& a) { config(a).appSettingA = 42; }, [](ExecApp& a) { EXPECT_EQ(42, a.ui->appSettingA); }},
        // The skin's alarm text (its line break at the end dropped), then the position.
        {"roadbook alarm", 198, nullptr, nullptr, false, TPageMessageBox::TypeInformation, nullptr, nullptr, nullptr,
         nullptr,
         [](ExecApp& a) {
             // The grid reference grouped, as the data field shows it.
             EXPECT_TRUE(a.TopBox()->message.StartsWith(
                 "Roadbook alarm: in an emergency, give this position to the rescue services.\nCoordinates:\n31N AA "))
                 << a.TopBox()->message.c_str();
             // The English message is titled "Orbeta".
             EXPECT_STREQ("Orbeta", a.TopBox()->title.c_str());
         }},
        {"roadbook alarm in German", 198, nullptr, nullptr, false, TPageMessageBox::TypeInformation, nullptr, nullptr,
         nullptr, [](ExecApp& a) { a.engine.CambiaIdioma(1); },
         [](ExecApp& a) {
             EXPECT_TRUE(a.TopBox()->message.StartsWith("Roadbook-Alarm: Geben Sie im Notfall"))
                 << a.TopBox()->message.c_str();
             EXPECT_TRUE(a.TopBox()->message.Contains(".\nKoordinaten:\n31N AA ")) << a.TopBox()->message.c_str();
         }},
        // A language whose skin has no alarm text of its own shows the English one.
        {"roadbook alarm in a language without its text", 198, nullptr, nullptr, false,
         TPageMessageBox::TypeInformation, nullptr, nullptr, nullptr, [](ExecApp& a) { a.engine.CambiaIdioma(2); },
         [](ExecApp& a) {
             EXPECT_TRUE(a.TopBox()->message.StartsWith("Roadbook alarm: in an emergency"))
                 << a.TopBox()->message.c_str();
         }},
        {"mark makes a waypoint where the car is and names it", 205, nullptr, nullptr, true,
         TPageMessageBox::TypeInformation, "Waypoint created: Mark 1", nullptr, nullptr, nullptr,
         [](ExecApp& a) { EXPECT_EQ(1, a.TopBox()->secondsAtStart); }},
        {"mark takes the first number no waypoint has", 205, nullptr, nullptr, true, TPageMessageBox::TypeInformation,
         "Waypoint created: Mark 2", nullptr, nullptr,
         [](ExecApp& a) { a.engine.datos->NuevaBaliza("mark 1", TDemoRoute::Point{}); }},
        {"address search", 272, nullptr, nullptr, false, -1, nullptr, nullptr, "Carga_Mapa_Vectorial_Routing 3",
         nullptr, [](ExecApp& a) { DropTop<TPageMenuAddress>(a); }},
        {"address search without a map", 278, nullptr, nullptr, false, TPageMessageBox::TypeWarning, "movingmap.105",
         nullptr, nullptr, [](ExecApp& a) { a.engine.noRoutableMap = true; }},
        {"routing map action", 312, nullptr, nullptr, true, -1, nullptr, nullptr, "command 312"},
        {"routing map action without a map", 312, nullptr, nullptr, false, TPageMessageBox::TypeInformation,
         "movingmap.105", nullptr, nullptr, [](ExecApp& a) { a.engine.noRoutableMap = true; }},
        {"settings element missing", 561, "nothing", nullptr, false, TPageMessageBox::TypeInformation,
         "No settings for this command", nullptr, nullptr,
         [](ExecApp& a) { a.ui->skinSettings.applicationName = "Navigator"; },
         [](ExecApp& a) { EXPECT_STREQ("Navigator", a.TopBox()->title.c_str()); }},
        {"quit question", 506, nullptr, nullptr, false, TPageMessageBox::TypeQuit, "gps.2", nullptr, nullptr},
        {"quit question while input is blocked", 506, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) { a.ui->inputBlocked = 1; }},
        {"quit question while the screen is blocked", 506, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) { TOrbetaAppServices::ScreenBlocked(*a.ui) = 1; }},
        {"blocker toggle with the screen blocked", 547, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
             a.ui->inputBlocked = 1;
             TOrbetaAppServices::ScreenBlocked(*a.ui) = 1;
         },
         [](ExecApp& a) {
             // With the screen blocked, the blocker opens in unlock-screen mode and input is
             // unblocked at once.
             auto page = TakeTop<TPageBlocker>(a);
             ASSERT_NE(nullptr, page);
             EXPECT_EQ(TPageBlocker::ModeUnlockScreen, page->mode);
             EXPECT_EQ(0, a.ui->inputBlocked);
         }},
        {"blocker toggle with input blocked", 547, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
             a.ui->inputBlocked = 1;
         },
         [](ExecApp& a) {
             auto page = TakeTop<TPageBlocker>(a);
             ASSERT_NE(nullptr, page);
             // With only input blocked, the blocker opens in plain unlock mode.
             EXPECT_EQ(TPageBlocker::ModeUnlock, page->mode);
         }},
        {"blocker toggle unblocked", 547, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, nullptr,
         [](ExecApp& a) { EXPECT_EQ(std::vector<std::string>{"547"}, a.executed); }},
        {"screen mode 4", 564, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr, nullptr,
         [](ExecApp& a) { EXPECT_EQ(std::vector<int>{4}, a.ui->screenModes); }},
        {"reset asks", 595, nullptr, nullptr, false, TPageMessageBox::TypeYesNo, "gps.243", nullptr, nullptr,
         nullptr,
         [](ExecApp& a) {
             EXPECT_STREQ("LumorEngCommand:595", a.TopBox()->yesCommand.c_str());
             EXPECT_STREQ(a.engine.Get_Idioma_GPS(1).c_str(), a.TopBox()->title.c_str());
         }},
        {"reset forced", 595, "force", nullptr, false, TPageMessageBox::TypeInformation, "gps.317", nullptr,
         "command 595", nullptr,
         [](ExecApp& a) {
             // Forced, 595 runs in the library, an information box with gps text 317 opens, and
             // the main page receives the data-changed broadcast.
             EXPECT_EQ(std::vector<std::string>{"lumorEngine_datosModificados"},
                       static_cast<RecMain*>(a.ui->GetPage(0))->got);
         }},
        {"toolbar reset forced", 612, "force", nullptr, false, TPageMessageBox::TypeInformation, "gps.317", nullptr,
         nullptr, nullptr, [](ExecApp& a) { EXPECT_FALSE(a.Called("command 612")); }},
        {"low battery", 671, nullptr, nullptr, false, -1, nullptr, nullptr, "WakeUpClick",
         [](ExecApp&) { RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag); },
         [](ExecApp& a) {
             // Low battery plays the message-box sound and opens the battery page, and WakeUpClick
             // is called.
             EXPECT_EQ(std::vector<std::string>{"soundMessageBox"}, a.ui->sounds);
             EXPECT_NE(nullptr, TakeTop<TPageBatteryLow>(a));
         }},
        {"power removed", 672, nullptr, nullptr, false, TPageMessageBox::TypeInformation, "gps.260", nullptr,
         "WakeUpClick", [&](ExecApp& a) { config(a).powerAlarm = true; },
         [](ExecApp& a) {
             // With the power alarm on, the box counts down 1800 seconds; cancelling it runs 675,
             // the quit command of the row further down.
             EXPECT_EQ(1800, a.TopBox()->secondsAtStart);
             EXPECT_STREQ("LumorEngCommand:675", a.TopBox()->cancelCommand.c_str());
         }},
        {"power removed without the alarm", 672, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr},
        {"power removed on fixed power", 672, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [&](ExecApp& a) { config(a).powerAlarm = true, config(a).fixedPower = true; }},
        {"autonomy low", 673, nullptr, nullptr, false, TPageMessageBox::TypeInformation, "gps.268", nullptr, nullptr,
         nullptr,
         [](ExecApp& a) {
             // The autonomy box counts down 10 seconds, and its reply runs 675.
             EXPECT_EQ(10, a.TopBox()->secondsAtStart);
             EXPECT_STREQ("LumorEngCommand:675", a.TopBox()->replyCommand.name.c_str());
         }},
        {"battery empty", 674, nullptr, nullptr, false, TPageMessageBox::TypeInformation, "gps.270", nullptr, nullptr},
        {"battery empty on fixed power", 674, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [&](ExecApp& a) { config(a).fixedPower = true; }},
        {"quit", 675, nullptr, nullptr, false, -1, nullptr, nullptr, "may quit 3", nullptr,
         [](ExecApp& a) { EXPECT_EQ(1, a.ui->quit); }},
        {"quit refused by the library", 675, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr,
         [](ExecApp& a) { a.engine.visor->quitAllowed = false; }, [](ExecApp& a) { EXPECT_EQ(0, a.ui->quit); }},
        {"charger unplugged", 680, nullptr, nullptr, false, TPageMessageBox::TypeInformation, "menu.357", nullptr,
         nullptr, nullptr, [](ExecApp& a) { EXPECT_STREQ("AC unplugged", a.TopBox()->title.c_str()); }},
        {"track graph without a track", 755, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr},
        {"route simulator", 807, nullptr, nullptr, true, -1, nullptr, nullptr, "Carga_Mapa_Vectorial_Routing 1",
         AllControls, [](ExecApp& a) { DropTop<TPageRouteSimulator>(a); }},
        {"route simulator without a map", 807, nullptr, nullptr, true, TPageMessageBox::TypeWarning, "movingmap.105",
         nullptr, nullptr, [](ExecApp& a) { a.engine.noRoutableMap = true; }},
        {"itinerary", 2465, nullptr, nullptr, false, -1, nullptr, nullptr, "PrepareItinerary", nullptr,
         [](ExecApp& a) { DropTop<TPageMenuItinerary>(a); }},
        {"viewer operation", 2486, nullptr, nullptr, false, -1, nullptr, nullptr, "operation 2486 4 0"},
        {"nothing", 2540, nullptr, nullptr, false, -1, nullptr, nullptr, nullptr},
        {"POIs by name", 2528, "demo.poi", nullptr, false, -1, nullptr, nullptr,
         "Carga_Mapa_Vectorial_Routing 4 demo.poi", nullptr,
         [](ExecApp& a) {
             // The category is chosen first, on the data tree over the page.
             DropTop<TPageArbolDeDatos>(a);
             DropTop<TPageMenuPOISByName>(a);
         }},
        {"place names", 2528, "Noms de lieux NMX.vmap", nullptr, false, -1, nullptr, nullptr, nullptr, nullptr,
         [](ExecApp& a) { DropTop<TPageMenuPOISPlaceNames>(a); }},
        {"POIs of a map file without a routing map", 2508, "x.vmap", nullptr, false,
         TPageMessageBox::TypeInformation, "movingmap.105", nullptr, nullptr,
         [](ExecApp& a) { a.engine.noRoutableMap = true; }},
        {"POIs of a map file with a routing map held", 2508, "x.vmap", nullptr, false, -1, nullptr, nullptr, nullptr,
         nullptr,
         [](ExecApp& a) {
             // The reference place is asked first, over the page.
             DropTop<TPageChooseLocation>(a);
             DropTop<TPageMenuPOIS>(a);
         }},
        {"storage removed", 2611, nullptr, "32772", false, -1, nullptr, nullptr, "SD_Changed 1"},
        {"storage inserted", 2611, nullptr, "32768", false, -1, nullptr, nullptr, "SD_Changed 0"},
        {"volume", 2434, nullptr, nullptr, true, -1, nullptr, nullptr, nullptr, nullptr,
         [](ExecApp& a) {
             auto* volume = dynamic_cast<TPageVolume*>(a.ui->GetTopPage());
             ASSERT_NE(nullptr, volume);
             // The volume keys open the volume page in key mode.
             EXPECT_TRUE(volume->keyMode);
             a.ui->pages.RemoveAllEqual(volume);
             delete volume;
         }},
        {"library command", 101, nullptr, nullptr, true, -1, nullptr, nullptr, "command 101"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh app and main page, so no config, page or log carries over from one
        // row to the next.
        ExecApp app;
        ASSERT_TRUE(app.started && app.skinLoaded);
        RecMain main(&app);
        app.ui->OpenPage(&main);
        if (r.before)
            r.before(app);
        // The sixth argument is 0 for every row.
        const bool answer = app.ExecuteCommand(r.id, nullptr, -1, r.text, r.extra, 0, nullptr, nullptr);
        EXPECT_EQ(r.answer, answer);
        TPageMessageBox* box = app.TopBox();
        // A negative boxType means no box may be on top; otherwise the box's type, its shown text
        // and its modal flag are compared.
        if (r.boxType < 0) {
            EXPECT_EQ(nullptr, box);
        } else if (box) {
            EXPECT_EQ(r.boxType, box->type);
            if (r.boxText) {
                // The expected text is resolved in the row's own app, after its before hook, so a
                // language it changed applies.
                const DString expected = Shown(app, r.boxText);
                EXPECT_STREQ(expected.c_str(), box->message.c_str());
            }
            // Boxes the executor opens never answer a library request.
            EXPECT_EQ(1, box->modalFlag);
        } else {
            ADD_FAILURE() << "no box on top";
        }
        // Unless a row names a page class, nothing may be logged as not available.
        if (r.notAvailable)
            EXPECT_TRUE(app.Logged(r.notAvailable)) << r.notAvailable;
        else
            EXPECT_FALSE(app.Logged("is not available"));
        if (r.call) {
            EXPECT_TRUE(app.Called(r.call)) << r.call;
        }
        if (r.check)
            r.check(app);
        // main is a local declared after app and is destroyed before it, so it is taken off the
        // stack first.
        app.ui->pages.RemoveAllEqual(&main);
    }
}

TEST(ExecTable, CancelGoesToTheTopPage)
{
    ExecApp app;
    RecPage top(app.ui);
    app.ui->OpenPage(&top);
    // 11 sends "cancel" to the page on top and answers true.
    EXPECT_TRUE(app.ExecuteCommand(11, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{"cancel"}, top.Names());
    app.Forget();
    // After app.Forget() the same command still answers true.
    EXPECT_TRUE(app.ExecuteCommand(11, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
}

TEST(ExecTable, MenuRouteAboveTheMainPageAsksTheTopPageForItsContextMenu)
{
    ExecApp app;
    RecMain main(&app);
    RecPage top(app.ui);
    app.ui->OpenPage(&main);
    app.ui->OpenPage(&top);
    // With a page above main, 3001 asks that top page for its context menu, never main, and opens
    // no menu of its own.
    EXPECT_TRUE(app.ExecuteCommand(3001, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(1, top.contextMenus);
    EXPECT_EQ(0, main.contextMenus);
    EXPECT_FALSE(app.Logged("TPageMenu is not available"));
    // 1101 opens the naming page for the place here, which the menu route then asks;
    // the demo car is on Main Street with its fix, whatever the test's own time.
    ASSERT_NE(nullptr, app.engine.simulation);
    app.engine.simulation->SetTime(40);
    // The naming page opens over top, and top's context-menu count stays at 1.
    EXPECT_TRUE(app.ExecuteCommand(1101, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(1, top.contextMenus);
    DropTop<TPageMenuMyDestinationsManagerNew>(app);
    app.Forget();
}

TEST(ExecTable, MenuRouteConfirmsAShowInMapPageOnTop)
{
    ExecApp app;
    RecMain main(&app);
    app.ui->OpenPage(&main);
    auto* shown = new TPageShowInMap(&app, nullptr);
    app.ui->OpenPage(shown);
    ASSERT_EQ(shown, app.ui->GetTopPage());
    // With a show-in-map page on top, the menu command closes that page with result 1 instead of
    // opening the menu, and main is not asked for a context menu.
    EXPECT_TRUE(app.ExecuteCommand(12, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(shown->closing);
    EXPECT_EQ(1, shown->result);
    EXPECT_EQ(0, main.contextMenus);
    // Once finished pages are closed, main is on top again.
    app.ui->CloseFinishedPages();
    EXPECT_EQ(&main, app.ui->GetTopPage());
    app.ui->pages.RemoveAllEqual(&main);
}

// The pages the menu key and the volume keys open carry the caller's reply.
TEST(ExecTable, PagesOpenedForAnIdCarryTheReply)
{
    struct Case {
        int id;
        int pages;  // open before: 1 the main page alone
    };
    // The case is copied into c. In each case a page opens above main, and its close command is
    // the caller's reply, with the same name and target.
    for (const Case c : {Case{12, 1}, Case{2434, 1}}) {
        SCOPED_TRACE(c.id);
        ExecApp app;
        RecMain main(&app);
        app.ui->OpenPage(&main);
        TPDAUIEngineCommand reply(&main, "askedEnd");
        app.ExecuteCommand(c.id, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
        TPDAUIEngineElementPage* opened = app.ui->GetTopPage();
        ASSERT_NE(&main, opened);
        EXPECT_STREQ("askedEnd", opened->replyCommand.name.c_str());
        EXPECT_EQ(&main, opened->replyCommand.target);
        app.ui->pages.RemoveAllEqual(opened);
        // The opened page belongs to the test once it is off the stack.
        delete opened;
        app.ui->pages.RemoveAllEqual(&main);
    }
}

TEST(ExecTable, SecondQuitQuestionOpensNothing)
{
    ExecApp app;
    RecMain main(&app);
    app.ui->OpenPage(&main);
    app.ExecuteCommand(506, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    app.ExecuteCommand(506, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    // The second 506 finds the question already open, so the stack still holds main and a single
    // box.
    EXPECT_EQ(2, app.ui->GetPageCount());
    app.ui->pages.RemoveAllEqual(&main);
}

// A box opened for a command carries the caller's reply record and answers it
// when it closes; the wait box, which the executor closes itself, answers once.
TEST(ExecTable, BoxesCarryTheCallersReply)
{
    struct Case {
        const char* name;
        int id;
        const char* text;
        const char* closeName;  // the box's close-command name
        std::function<void(ExecApp&)> before;
    };
    const Case cases[] = {
        {"quit question", 506, nullptr, "menuItemClickedEnd", nullptr},
        {"no map", 278, nullptr, "menuItemClickedEnd", [](ExecApp& a) { a.engine.noRoutableMap = true; }},
        {"no settings", 561, "nothing", "menuItemClickedEnd", nullptr},
        {"no home place", 185, nullptr, "menuItemClickedEnd", nullptr},
        {"calibration asks", 183, nullptr, "menuItemClickedEnd", nullptr},
        {"autonomy low", 673, nullptr, "LumorEngCommand:675", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecApp app;
        RecPage page(app.ui);
        // The page takes the "menuItemClickedEnd" reply name.
        page.takes = {"menuItemClickedEnd"};
        app.ui->OpenPage(&page);
        if (c.before)
            c.before(app);
        TItemComanda item(c.id, "item");
        // The menu item's address travels as the reply's data, and the box must keep it unchanged.
        TPDAUIEngineCommand reply(&page, "menuItemClickedEnd", reinterpret_cast<intptr_t>(&item));
        app.ExecuteCommand(c.id, &reply, -1, c.text, nullptr, 0, nullptr, nullptr);
        TPageMessageBox* box = app.TopBox();
        ASSERT_NE(nullptr, box);
        // The box's close command copies the caller's name, target and data; the autonomy box
        // instead carries its own "LumorEngCommand:675" close command.
        EXPECT_STREQ(c.closeName, box->replyCommand.name.c_str());
        EXPECT_EQ(&page, box->replyCommand.target);
        EXPECT_EQ(reinterpret_cast<intptr_t>(&item), box->replyCommand.data);
        EXPECT_TRUE(page.got.empty());  // nothing before the answer
        app.Forget();
    }

    ExecApp app;
    RecPage page(app.ui);
    app.ui->OpenPage(&page);
    TPDAUIEngineCommand reply(&page, "dayNightEnd");
    // The executor closes the wait box itself; after one advance the page receives "dayNightEnd"
    // exactly once.
    app.ExecuteCommand(129, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>{"dayNightEnd"}, page.Names());
    app.Forget();
}

// The quit question answers its caller: Yes quits (the library agreeing), No
// comes back refused and the program goes on.
TEST(ExecTable, QuitQuestionYesQuitsAndNoGoesOn)
{
    for (const char* button : {"btnYes", "btnNo"}) {
        SCOPED_TRACE(button);
        const bool yes = std::string(button) == "btnYes";
        ExecApp app;
        RecPage page(app.ui);
        app.ui->OpenPage(&page);
        TItemComanda quit(506, "Quit");
        TPDAUIEngineCommand reply(&page, "menuItemClickedEnd", reinterpret_cast<intptr_t>(&quit));
        app.ExecuteCommand(506, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
        TPageMessageBox* box = app.TopBox();
        ASSERT_NE(nullptr, box);
        // The advance lays the box out, so the tap lands on the button's real rectangle.
        app.ui->Advance(100);
        const TRectIG r = box->FindElement(button, false)->GetScreenRect();
        app.ui->Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        app.ui->Advance(100);
        // Yes asks the library whether it may quit and then quits. No asks nothing, and the reply
        // comes back with result 0 and the item's address as data.
        EXPECT_EQ(yes ? 1 : 0, app.ui->quit);
        EXPECT_EQ(yes, app.Called("may quit 3"));
        if (!yes) {
            ASSERT_EQ(std::vector<std::string>{"menuItemClickedEnd"}, page.Names());
            EXPECT_EQ(0, page.got[0].result);
            EXPECT_EQ(reinterpret_cast<intptr_t>(&quit), page.got[0].data);
        }
        app.Forget();
    }
}

TEST(ExecTable, DataFieldRemovalRewritesTheLayoutInUseAndBroadcasts)
{
    ExecApp app;
    TConfig& c = *app.engine.config;
    RecPage page(app.ui);
    app.ui->OpenPage(&page);
    c.PolivalentDataLayoutPrimary = "Map:21,5,86;Trip:5";
    c.PolivalentDataLayoutAlternate = "5,6;7";
    TPDAUIEngineCommand reply(&page, "removeFieldEnd");
    // The sixth argument, 5, is the field to remove, and only the layout in use changes:
    // "Map:21,5,86;Trip:5" becomes "Map:21,86;Trip:86". The Trip group held only 5, so it gets 86
    // instead of becoming empty.
    EXPECT_TRUE(app.ExecuteCommand(240, &reply, -1, nullptr, nullptr, 5, nullptr, nullptr));
    EXPECT_STREQ("Map:21,86;Trip:86", c.PolivalentDataLayoutPrimary.c_str());
    EXPECT_STREQ("5,6;7", c.PolivalentDataLayoutAlternate.c_str());
    // The page is told of the changed data first, then receives its reply with result 1.
    EXPECT_EQ((std::vector<std::string>{"lumorEngine_datosModificados", "removeFieldEnd"}), page.Names());
    EXPECT_EQ(1, page.got.back().result);

    // With the alternate layout in use, only that one loses the field: "5,6;7" becomes "6;7".
    c.PolivalentDataLayoutUseAlternate = true;
    app.ExecuteCommand(240, nullptr, -1, nullptr, nullptr, 5, nullptr, nullptr);
    EXPECT_STREQ("6;7", c.PolivalentDataLayoutAlternate.c_str());
    app.Forget();
}

TEST(ExecTable, ScreenshotTakesTheFirstFreeNameAndTellsTheLibraryWhenAsked)
{
    testpaths::TempDir dir;
    ExecApp app;
    RecMain main(&app);
    app.ui->OpenPage(&main);
    // The folders are separated by ';', and the shot goes into the first one.
    app.engine.config->folders = (dir.path() + ";/elsewhere").c_str();
    app.engine.config->screenshotNotify = true;
    // screenshot-1.png already exists, so the first free name is screenshot-2.png.
    std::FILE* f = std::fopen((dir / "screenshot-1.png").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    EXPECT_TRUE(app.ExecuteCommand(550, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_TRUE(TFitxUtils::Verifica_Existencia_Archivo((dir / "screenshot-2.png").c_str()));
    // Because notification is on, the library receives 205 with the saved file's full path.
    EXPECT_TRUE(app.Called("command 205 " + (dir / "screenshot-2.png")));
    ASSERT_NE(nullptr, app.TopBox());
    EXPECT_STREQ("Screenshot saved", app.TopBox()->message.c_str());
    EXPECT_EQ(1, app.TopBox()->secondsAtStart);
    app.ui->pages.RemoveAllEqual(&main);
}

TEST(ExecTable, ScreenshotIntoAFolderThatCannotTakeItShowsNothing)
{
    ExecApp app;
    app.engine.config->folders = "/nonexistent-folder/for/orbeta";
    // When the file cannot be written, the command answers false and opens no box.
    EXPECT_FALSE(app.ExecuteCommand(550, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(nullptr, app.TopBox());
}

TEST(ExecTable, NoHomeQuestionCarriesTheReplyAndYesRuns367)
{
    ExecApp app;
    AllControls(app);  // the favourites pages hold lists
    RecPage page(app.ui);
    app.ui->OpenPage(&page);
    TPDAUIEngineCommand reply(&page, "goHomeEnd");
    app.ExecuteCommand(185, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
    TPageMessageBox* box = app.TopBox();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("goHomeEnd", box->replyCommand.name.c_str());
    TPDAUIEngineCommand yes(nullptr, "yes");
    // Yes on the no-home box runs 367.
    box->OnCommand(yes);
    EXPECT_EQ("367", app.executed.back());
    // 367 opened the favourites manager, which asks for the Home place at once;
    // giving up there closes both, and the box then answers its caller.
    app.ui->Advance(100);
    ASSERT_NE(nullptr, dynamic_cast<TPageChooseLocation*>(app.ui->GetTopPage()));
    TPDAUIEngineCommand cancel(nullptr, "cancel");
    app.ui->GetTopPage()->OnCommand(cancel);
    app.ui->Advance(300);
    // Cancelling the location chooser closes it and the manager under it, and the box then answers
    // "goHomeEnd" with result 1, leaving only the test's page.
    EXPECT_EQ(1, app.ui->GetPageCount());
    ASSERT_FALSE(page.got.empty());
    EXPECT_EQ("goHomeEnd", page.got.back().name);
    EXPECT_EQ(1, page.got.back().result);
    app.Forget();
}

// ---- the library route ----

TEST(ExecLibraryRoute, RepliesReachTheirSource)
{
    struct Case {
        const char* name;
        int sourceIndex;     // page index of the source, -1 for an element of no page
        const char* aboveReply;  // close-command name of the page above the source
        const char* receiver;    // which page's OnCommand takes the reply at once ("" none)
        bool deferred;           // the reply waits in the page above as its close-command
    };
    const Case cases[] = {
        {"source on top", 1, nullptr, "top", false},
        {"source below a page with its own close-command", 0, "topEnd", "top", false},
        {"source below a page without a close-command", 0, nullptr, "", true},
        {"no page as source", -1, nullptr, "top", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecApp app;
        RecPage bottom(app.ui, "pageBottom"), top(app.ui, "pageTop");
        top.keepAfterClose = 1;  // the test owns it
        app.ui->OpenPage(&bottom);
        app.ui->OpenPage(&top);
        if (c.aboveReply)
            top.replyCommand.name = c.aboveReply;
        // Index 0 is the bottom page, 1 the top page, and -1 gives a reply aimed at no page.
        RecPage* source = c.sourceIndex == 0 ? &bottom : c.sourceIndex == 1 ? &top : nullptr;
        TPDAUIEngineCommand reply(source, "zoomInEnd");
        EXPECT_TRUE(app.ExecuteCommand(101, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr));
        // An immediate reply carries result 1 in the reply record; a deferred one leaves it at 0.
        EXPECT_EQ(c.deferred ? 0 : 1, reply.result);
        EXPECT_TRUE(bottom.got.empty());
        // The top page takes the reply at once in every case except a source below a page that has
        // no close command of its own.
        if (std::string(c.receiver) == "top") {
            ASSERT_EQ(1u, top.got.size());
            EXPECT_EQ("zoomInEnd", top.got[0].name);
            EXPECT_EQ(1, top.got[0].result);
        } else {
            EXPECT_TRUE(top.got.empty());
        }
        // In that case the reply becomes the top page's close command, aimed at the top page. It
        // reaches the bottom page only when the top page closes, still naming the top page as its
        // target.
        if (c.deferred) {
            EXPECT_STREQ("zoomInEnd", top.replyCommand.name.c_str());
            EXPECT_EQ(&top, top.replyCommand.target);
            top.Close(1);
            app.ui->Advance(100);
            ASSERT_EQ(1u, bottom.got.size());
            EXPECT_EQ("zoomInEnd", bottom.got[0].name);
            EXPECT_EQ(&top, bottom.got[0].target);
        }
        app.Forget();
    }
}

TEST(ExecLibraryRoute, RefusedCommandRepliesZero)
{
    ExecApp app;
    RecPage page(app.ui);
    app.ui->OpenPage(&page);
    TPDAUIEngineCommand reply(&page, "recentEnd");
    // Set to 1 beforehand, so the 0 that arrives shows the executor wrote the refusal into it.
    reply.result = 1;
    // A recent-file entry past the list is refused by the library.
    EXPECT_FALSE(app.ExecuteCommand(519, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(1u, page.got.size());
    EXPECT_EQ(0, page.got[0].result);
    app.Forget();
}

TEST(ExecLibraryRoute, ProfileChangingTheThemePairReappliesTheTheme)
{
    struct Case {
        const char* name;
        int id;
        int rtngMode;
        int alternative;
        int themesApplied;
        bool ranOnRoadToggle;
    };
    // The theme is applied again whenever the profile changes the theme pair: car to pedestrian,
    // or to bicycle, but not car to car. With the alternative theme, 276 also runs, except in
    // routing mode 3.
    const Case cases[] = {
        {"car to pedestrian", 2507, 0, 0, 1, false},
        {"car stays car", 2506, 0, 0, 0, false},
        {"pedestrian with the alternative theme", 2507, 0, 1, 1, true},
        {"routing mode 3 skips the on-road toggle", 2507, 3, 1, 1, false},
        {"bicycle", 2510, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecApp app;
        app.engine.config->rtngMode = c.rtngMode;
        app.engine.config->alternativeTheme = c.alternative;
        EXPECT_TRUE(app.ExecuteCommand(c.id, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(c.themesApplied, app.themeApplied);
        EXPECT_EQ(c.ranOnRoadToggle, app.Called("command 276"));
        app.Forget();
    }
}

// ---- command strings ----

TEST(ExecCommandString, Parse)
{
    struct Case {
        const char* text;
        bool isCommand;
        int id;
        const char* argument;
    };
    const Case cases[] = {
        {"LumorEngCommand:272", true, 272, ""},
        {"LumorEngCommand:272,", true, 272, ""},
        {"LumorEngCommand:2528,Lyon,Paris", true, 2528, "Lyon,Paris"},
        {"LumorEngCommand:183,force", true, 183, "force"},
        {"LumorEngCommand:", true, 0, ""},
        {"LumorEngCommand:,x", true, 0, "x"},
        {"LumorEngCommand:abc,x", true, 0, "x"},
        {"LumorEngCommand:12abc", true, 0, ""},
        {"LumorEngCommand:-5", true, -5, ""},
        {"LumorEngCommand:99999999999", true, 0, ""},
        {"LumorEngCommand:2147483647", true, 2147483647, ""},
        {"LumorEngCommand:-2147483648", true, -2147483648LL, ""},
        {"LumorEngCommand:,,,", true, 0, ",,"},
        {"LumorEngComman", false, 0, ""},
        {"lumorengcommand:12", false, 0, ""},
        {"", false, 0, ""},
        {"ProcessCapturedImage:/tmp/a.jpg", false, 0, ""},
    };
    for (const Case& c : cases) {
        // The id and the argument start with other values, so each match shows both are
        // overwritten, even with 0 or an empty string.
        int id = 77;
        DString argument("unchanged");
        // The prefix must match exactly, case included. The id is the text up to the first comma
        // and becomes 0 unless it is all digits (a leading '-' allowed) and fits an int: "12abc"
        // and "99999999999" both give 0. The argument is everything after the first comma, so
        // ",,," leaves ",,".
        EXPECT_EQ(c.isCommand, TOrbetaAppCommands::ParseCommandString(c.text, &id, &argument)) << c.text;
        if (!c.isCommand)
            continue;
        EXPECT_EQ(c.id, id) << c.text;
        EXPECT_STREQ(c.argument, argument.c_str()) << c.text;
    }
    EXPECT_FALSE(TOrbetaAppCommands::ParseCommandString(nullptr, nullptr, nullptr));
}

TEST(ExecCommandString, CallbackRunsCommandsAndFiltersWhileInputIsBlocked)
{
    struct Case {
        const char* text;
        bool blocked;
        const char* executed;  // null: nothing runs
    };
    const Case cases[] = {
        {"LumorEngCommand:272", false, "272"},
        {"LumorEngCommand:2528,a,b", false, "2528 a,b"},
        {"LumorEngCommand:272", true, nullptr},
        {"LumorEngCommand:548", true, "548"},
        {"LumorEngCommand:549", true, "549"},
        {"LumorEngCommand:551", true, "551"},
        {"LumorEngCommand:577", true, "577"},
        {"LumorEngCommand:3221", true, "3221"},
        {"LumorEngCommand:675", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExecApp app;
        app.ui->inputBlocked = c.blocked ? 1 : 0;
        uint8_t handled = 7;
        // handled starts at 7 so a filtered command can be seen to leave it as it was.
        TOrbetaAppCommands::FuncUICommandCallBack(&app, c.text, "", 0, &handled, 0);
        // A command that runs is recorded as its id followed by its argument, e.g. "2528 a,b", and
        // sets handled to 1. While input is blocked, only 548, 549, 551, 577 and 3221 among these
        // cases run.
        if (c.executed) {
            ASSERT_EQ(1u, app.executed.size());
            EXPECT_EQ(c.executed, app.executed[0]);
            EXPECT_EQ(1, handled);
        } else {
            EXPECT_TRUE(app.executed.empty());
            EXPECT_EQ(7, handled);  // left as it was
        }
        app.Forget();
    }
}

TEST(ExecCommandString, NamedUICommands)
{
    ExecApp app;
    RecMain main(&app);
    RecPage graph(app.ui, "pagetrackgraph"), other(app.ui, "pageother");
    app.ui->OpenPage(&main);
    app.ui->OpenPage(&graph);
    app.ui->OpenPage(&other);

    uint8_t handled = 1;
    TElementoGPS element("folder");
    // The data-changed broadcast reaches every page: main records the name, the top page receives
    // the element's address as data, and the broadcast flag is back at 0 afterwards.
    TOrbetaAppCommands::FuncUICommandCallBack(&app, "lumorEngine_datosModificados", "", 0, &handled,
                                              reinterpret_cast<intptr_t>(&element));
    EXPECT_EQ(std::vector<std::string>{"lumorEngine_datosModificados"}, main.got);
    ASSERT_EQ(1u, other.got.size());
    EXPECT_EQ(reinterpret_cast<intptr_t>(&element), other.got[0].data);
    EXPECT_EQ(0, TOrbetaAppServices::BroadcastInProgress(*app.ui));
    EXPECT_FALSE(app.ui->keyboardLayouts.IsEmpty());
    // The views as the engine keeps them, the same at start-up and here.
    struct View {
        const wchar_t* views;
        const char* kept;
    };
    const View views[] = {
        {L"QWERTY|123", "QWERTY|123"},
        {L"\u00BFA", "\xBF" "A"},
        {L"\u4E2DX", "?X"},  // no such character in the code page
        {nullptr, ""},
    };
    // Wide text is narrowed to single bytes: U+00BF keeps its byte 0xBF, U+4E2D has no byte and
    // becomes '?', and null gives an empty string.
    for (const View& v : views)
        EXPECT_STREQ(v.kept, TOrbetaApp::KeyboardViews(v.views).c_str()) << v.kept;

    // The graph reload reaches only the page named "pagetrackgraph".
    TOrbetaAppCommands::FuncUICommandCallBack(&app, "lumorEngine_loadGraphData", "", 0, &handled, 0);
    EXPECT_EQ("lumorEngine_loadGraphData", graph.got.back().name);
    EXPECT_EQ(1u, other.got.size());  // not a graph page

    // Everything after the colon is the path, comma included.
    TOrbetaAppCommands::FuncUICommandCallBack(&app, "ProcessCapturedImage:/photos/a,b.jpg", "", 0, &handled, 0);
    EXPECT_TRUE(app.Called("image picked /photos/a,b.jpg"));
    EXPECT_EQ(1, handled);

    // An unknown name sets handled to 0.
    TOrbetaAppCommands::FuncUICommandCallBack(&app, "somethingElse", "", 0, &handled, 0);
    EXPECT_EQ(0, handled);

    // The first call closes only the top page; the second closes every page except the first.
    TOrbetaAppCommands::FuncUICommandCallBack(&app, "lumorEngine_closeLastPage", "", 0, &handled, 0);
    EXPECT_EQ(1, other.closing);
    EXPECT_EQ(0, graph.closing);
    TOrbetaAppCommands::FuncUICommandCallBack(&app, "lumorEngine_closePagesUntilFirst", "", 0, &handled, 0);
    EXPECT_EQ(1, graph.closing);
    EXPECT_EQ(0, main.closing);
    app.Forget();
}

TEST(ExecCommandString, PostedCommandsRunOnTheNextDrain)
{
    ExecApp app;
    RecMain main(&app);
    app.ui->OpenPage(&main);
    // Each post queues "LumorEngCommand:" with the id, plus ",argument" only when the argument is
    // not empty.
    app.PostEngineCommand(272, "");
    app.PostEngineCommand(2528, "a,b");
    TPDAUIEngineCommand first, second;
    ASSERT_TRUE(app.ui->PopCommand(first));
    ASSERT_TRUE(app.ui->PopCommand(second));
    EXPECT_STREQ("LumorEngCommand:272", first.name.c_str());
    EXPECT_STREQ("LumorEngCommand:2528,a,b", second.name.c_str());

    // With a null argument, the drain runs 2540 and nothing else.
    app.PostEngineCommand(2540, nullptr);
    app.ui->DispatchPostedCommands();
    EXPECT_EQ(std::vector<std::string>{"2540"}, app.executed);
    app.Forget();
}

TEST(ExecCommandString, DataFieldRemoval)
{
    struct Case {
        const char* layout;
        int field;
        const char* expected;
        bool removed;
    };
    const Case cases[] = {
        {"7;5;8", 5, "7;86;8", true},
        {"5,6;7", 5, "6;7", true},
        {"15,6;7", 5, "15,6;7", false},
        {"-1,1,5", 1, "-1,5", true},
        {"18;51", 8, "18;51", false},
        {"7;5", 5, "7;86", true},
        {"5;7", 5, "86;7", true},
        {"Hdr:5", 5, "Hdr:86", true},
        {"Map:21,5,5,86;Trip_1:5,47", 5, "Map:21,86;Trip_1:47", true},
        {"", 5, "", false},
        {";;", 5, ";;", false},
        {"a:b:5", 5, "a:b:5", false},
        {"-1,-1", -1, "86", true},
    };
    for (const Case& c : cases) {
        DString layout(c.layout);
        // Groups are separated by ';', each may start with a "name:" header, and fields are
        // separated by ','. Every exact match is removed, while 15 or 51 stay for 5 and 8. A group
        // left empty becomes "86", as "-1,-1" does. A group with two colons, an empty layout or
        // empty groups stay as they are, and the result says whether anything was removed.
        EXPECT_EQ(c.removed, TOrbetaAppCommands::RemoveDataField(layout, c.field)) << c.layout;
        EXPECT_STREQ(c.expected, layout.c_str()) << c.layout;
    }
}

TEST(ExecCommandString, TranslatedFormatsTakeOneStringOnly)
{
    struct Case {
        const char* format;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"Waypoint created: %s", "Mark 1", "Waypoint created: Mark 1"},
        {"%s and %s", "a", "a and %s"},
        {"%n%d %s", "x", "%n%d x"},
        {"no conversion", "x", "no conversion"},
        {"100%", "x", "100%"},
        {"%s", nullptr, ""},
    };
    // Only the first %s takes the argument. A second %s, %n, %d and a trailing lone % stay as
    // literal text, and a null argument gives an empty string.
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, TOrbetaAppCommands::FormatOneString(c.format, c.argument).c_str()) << c.format;
}

} // namespace
