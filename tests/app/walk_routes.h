#pragma once
// Every page of the program and every command and library request, each with
// the route that opens it on the running program and how it is closed. The walk
// of the real program (test_walk.cpp), the executor table (test_walk_table.cpp),
// the window walk under Xvfb and the walk's benchmark all read this table.
//
// A row marked Pending is not walked yet: the tests print it and skip it.
//
// A route that takes more than one step (the place asked first, then the page)
// lists its further steps: once the route has opened its first page, each step
// waits for its page on top and taps there; the row's page is the one on top
// after the last step.
#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace walk {

enum class Route {
    Button,   // a button of the default skin on the map page, by its id; "a/b": a is
              // tapped first while b is not shown (b on the toolbar's other card)
    Hold,     // a long press in the middle of an element of the map page, by its id;
              // "id@x,y": at x and y per cent of its width and height
    MenuCell, // menu cells from the map's menu button: command numbers, "/" between levels
    Command,  // an executor command number, posted as the library posts it
    Request,  // a demo library request 9001-9040 (raised by the library, answered once)
    Drive,    // nothing: the demo drive opens the page itself, once within a loop
};

enum class Close {
    Button,  // a button of the opened page, by its id ("btnCancel")
    Command, // a command name sent to the opened page ("cancel")
    Itself,  // the page goes by itself (a countdown, a finished process)
    None,    // no page opens: the library or the page beneath is reached
};

enum Flags : unsigned {
    Pending = 1,  // not walked yet: listed, not checked
    NoWalk = 2,   // changes what the whole run relies on (ends it, turns the screen): table test only
    NeedsMap = 4, // needs the live map page or what was chosen on it (the long press
                  // selects a track), which only the walk of the program has
    Rebuilds = 8, // the page beneath builds itself again when the page closes accepted
                  // (the menu after its command ran): on a touch screen nothing has the focus then
};

struct Row {
    Route route;
    int id;               // the command the route ends in
    const char* arg;      // Button: the button; MenuCell: the path; Command/Request: its text or null
    const char* page;     // the top page's class once open; "" when none opens
    Close close;
    const char* closeArg; // Close::Button / Close::Command
    unsigned flags;
    // Further steps after the route's first page, "Page:element" each, spaces
    // between: with the page of that class on top, its element is tapped
    // ("lstItems#2": row 2 of that list).
    const char* steps = nullptr;
};

// One further step of a row.
struct Step {
    std::string page;     // the top page's class
    std::string element;  // the element tapped
    int row = -1;         // the list's row tapped, or -1
};

inline std::vector<Step> StepsOf(const Row& row)
{
    std::vector<Step> steps;
    std::istringstream in(row.steps ? row.steps : "");
    for (std::string word; in >> word;) {
        Step step;
        const size_t colon = word.find(':');
        step.page = word.substr(0, colon);
        step.element = colon == std::string::npos ? std::string() : word.substr(colon + 1);
        const size_t hash = step.element.find('#');
        if (hash != std::string::npos) {
            step.row = std::atoi(step.element.c_str() + hash + 1);
            step.element.resize(hash);
        }
        steps.push_back(step);
    }
    return steps;
}

inline const Row kRows[] = {
    // Buttons of the map page.
    {Route::Button, 2, "btnNavigationMenu", "TPageMenu", Close::Button, "btnMap", 0},
    {Route::Button, 562, "btnChangeViewButtons/btnVolume", "TPageProperties", Close::Button, "btnCancel", 0},
    {Route::Button, 232, "btnChangeViewButtons/btnSatellites", "TPageSatellites", Close::Button, "btnCancel", 0},
    {Route::Button, 600, "btnChangeViewButtons/btnStatus", "TPageStatus", Close::Button, "btnMap", 0},
    {Route::Hold, 0, "boxGadgetVisor2D", "TPageContextMenu", Close::Button, "btnCancel", 0},
    // The long press on the car (the map follows it at 70% of its height)
    // selects the route it drives; its context menu's "Altitude graph" runs 755.
    {Route::Hold, 755, "boxGadgetVisor2D@50,70", "TPageTrackGraph", Close::Button, "btnCancel", NeedsMap,
     "TPageContextMenu:lstItems#1"},
    // The executor's rows for the object selected on the map: the route the long press just selected.
    {Route::Command, 755, nullptr, "TPageTrackGraph", Close::Button, "btnCancel", NeedsMap},
    {Route::Command, 865, nullptr, "TPageTrackGraph", Close::Button, "btnCancel", NeedsMap},

    // Cells of the menu.
    {Route::MenuCell, 3006, "3006", "TPageMenu", Close::Button, "btnMap", 0},
    {Route::MenuCell, 147, "3007/147", "TPageMenuSkinManager", Close::Button, "btnCancel", 0},
    {Route::MenuCell, 247, "3020/247", "TPageListas", Close::Command, "cancel", 0},
    {Route::MenuCell, 272, "3006/272", "TPageMenuAddress", Close::Command, "cancel", 0},
    {Route::MenuCell, 199, "3007/199", "TPageChooseLanguage", Close::Command, "cancel", 0},
    {Route::MenuCell, 546, "3007/546", "TPageKeysSelector", Close::Command, "cancel", 0},
    {Route::MenuCell, 508, "3007/508", "TPageToolbarButtonsSelector", Close::Command, "cancel", 0},
    {Route::MenuCell, 1504, "1504", "TPageHelpAbout", Close::Command, "cancel", Rebuilds},  // closes with 1
    {Route::MenuCell, 577, "577", "TPageUIEngineStatus", Close::Command, "cancel", 0},
    {Route::MenuCell, 506, "506", "TPageMessageBox", Close::Button, "btnNo", 0},

    // The executor's rows.
    {Route::Command, 11, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 12, nullptr, "TPageMenu", Close::Button, "btnMap", 0},
    {Route::Command, 3001, nullptr, "TPageMenu", Close::Button, "btnCancel", 0},  // a sub-menu: no map button
    {Route::Command, 3007, nullptr, "TPageMenu", Close::Button, "btnCancel", 0},
    {Route::Command, 115, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 123, nullptr, "TPageShowInMap", Close::Command, "cancel", 0},
    {Route::Command, 157, nullptr, "TPageShowInMap", Close::Command, "cancel", 0},
    {Route::Command, 126, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Command, 128, nullptr, "", Close::None, nullptr, NoWalk},
    {Route::Command, 129, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 276, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 136, nullptr, "", Close::None, nullptr, NoWalk},
    {Route::Command, 147, nullptr, "TPageMenuSkinManager", Close::Button, "btnCancel", 0},
    {Route::Command, 151, nullptr, "TPageProperties", Close::Command, "cancel", NeedsMap},
    {Route::Command, 354, nullptr, "TPageProperties", Close::Command, "cancel", NeedsMap},
    {Route::Command, 451, nullptr, "TPageProperties", Close::Command, "cancel", NeedsMap},
    {Route::Command, 751, nullptr, "TPageProperties", Close::Command, "cancel", NeedsMap},
    {Route::Command, 851, nullptr, "TPageProperties", Close::Command, "cancel", NeedsMap},
    {Route::Command, 172, nullptr, "", Close::None, nullptr, NoWalk},  // the window's close: quits
    {Route::Command, 205, nullptr, "TPageMessageBox", Close::Itself, nullptr, NeedsMap},
    // The waypoint just marked is deleted again: nothing is left to save.
    {Route::Command, 756, nullptr, "", Close::None, nullptr, NeedsMap},
    {Route::Command, 240, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 169, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 183, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},
    {Route::Command, 184, nullptr, "", Close::None, nullptr, NoWalk},
    {Route::Command, 185, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},  // no Home yet: asks to set one
    {Route::Command, 187, nullptr, "TPageProperties", Close::Command, "cancel", 0},
    {Route::Command, 188, nullptr, "TPageWhereIAm", Close::Command, "cancel", 0},
    {Route::Command, 193, nullptr, "TPagePolivalentData", Close::Command, "cancel", 0},
    {Route::Command, 194, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 197, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 198, nullptr, "TPageMessageBox", Close::Button, "btnYes", 0},
    {Route::Command, 199, nullptr, "TPageChooseLanguage", Close::Command, "cancel", 0},
    {Route::Command, 230, nullptr, "TPagePolivalentDataSelector", Close::Command, "cancel", 0},
    {Route::Command, 232, nullptr, "TPageSatellites", Close::Command, "cancel", 0},
    {Route::Command, 247, nullptr, "TPageListas", Close::Command, "cancel", 0},  // a list without its cancel button
    {Route::Command, 271, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},  // no home yet: set one?
    {Route::Command, 272, nullptr, "TPageMenuAddress", Close::Command, "cancel", 0},
    {Route::Command, 273, nullptr, "TPageMenuHistoric", Close::Command, "cancel", 0},
    {Route::Command, 274, nullptr, "TPageMenuMyDestinations", Close::Command, "cancel", 0},
    {Route::Command, 275, nullptr, "TPageMenuChooseWithMap", Close::Command, "cancel", 0},
    {Route::Command, 278, nullptr, "TPageMenuAddress", Close::Command, "cancel", 0},
    {Route::Command, 279, nullptr, "TPageMenuChooseWithMap", Close::Command, "cancel", 0},
    {Route::Command, 312, nullptr, "", Close::None, nullptr, 0},
    // The place first: the position here becomes Home and the manager closes.
    {Route::Command, 367, nullptr, "", Close::None, nullptr, 0, "TPageChooseLocation:lstItems#0"},
    // Home, the first favourite, is deleted again: a walk after this one (or
    // its second pass) finds no Home, as this one did.
    {Route::Command, 2519, nullptr, "TPageMenuMyDestinationsManager", Close::Command, "cancel", 0,
     "TPageMenuMyDestinationsManager:lstItems#0 TPageMenuMyDestinationsManager:btnDelete TPageMessageBox:btnYes"},
    {Route::Command, 405, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Command, 702, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Command, 802, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Command, 2302, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Command, 501, nullptr, "TPageProperties", Close::Command, "cancel", 0},
    {Route::Command, 561, "catfilters", "TPageProperties", Close::Command, "cancel", 0},
    {Route::Command, 1013, nullptr, "TPageProperties", Close::Command, "cancel", 0},
    {Route::Command, 502, nullptr, "", Close::None, nullptr, 0},  // nothing changed: nothing to ask
    {Route::Command, 503, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 506, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},
    {Route::Command, 508, nullptr, "TPageToolbarButtonsSelector", Close::Command, "cancel", 0},
    {Route::Command, 545, nullptr, "TPageLoginPasswordInputBox", Close::Button, "btnCancel", 0},
    {Route::Command, 546, nullptr, "TPageKeysSelector", Close::Command, "cancel", 0},
    {Route::Command, 547, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 548, nullptr, "", Close::None, nullptr, 0},
    // The lock: input locked, the notice while locked, unlocked; then the screen.
    // (547, which picks one of these while locked, is not run from a posted
    // command while input is locked: the map page runs it itself.)
    {Route::Command, 551, nullptr, "TPageBlocker", Close::Itself, nullptr, 0},
    {Route::Command, 548, nullptr, "TPageBlocker", Close::Itself, nullptr, 0},
    {Route::Command, 551, nullptr, "TPageBlocker", Close::Itself, nullptr, 0},
    {Route::Command, 549, nullptr, "TPageBlocker", Close::Itself, nullptr, 0},
    {Route::Command, 549, nullptr, "TPageBlocker", Close::Itself, nullptr, 0},
    {Route::Command, 550, nullptr, "TPageMessageBox", Close::Itself, nullptr, NoWalk},  // writes a screenshot
    {Route::Command, 562, nullptr, "TPageProperties", Close::Command, "cancel", 0},
    {Route::Command, 564, nullptr, "", Close::None, nullptr, NoWalk},
    {Route::Command, 577, nullptr, "TPageUIEngineStatus", Close::Command, "cancel", 0},
    {Route::Command, 595, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},
    {Route::Command, 596, nullptr, "TPageProperties", Close::Command, "cancel", 0},
    {Route::Command, 600, nullptr, "TPageStatus", Close::Command, "cancel", 0},
    {Route::Command, 612, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},
    {Route::Command, 671, nullptr, "TPageBatteryLow", Close::Button, "btnOk", 0},
    {Route::Command, 673, nullptr, "TPageMessageBox", Close::Button, "btnYes", NoWalk},  // ends the program
    {Route::Command, 675, nullptr, "", Close::None, nullptr, NoWalk},
    {Route::Command, 680, nullptr, "TPageMessageBox", Close::Button, "btnYes", 0},
    {Route::Command, 672, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 674, nullptr, "TPageMessageBox", Close::Itself, nullptr, NoWalk},  // its close quits
    {Route::Command, 807, nullptr, "TPageRouteSimulator", Close::Command, "cancel", 0},
    {Route::Command, 870, nullptr, "TPageListas", Close::Button, "btnCancel", 0},
    {Route::Command, 1101, nullptr, "TPageMenuMyDestinationsManagerNew", Close::Command, "cancel", 0},
    {Route::Command, 1504, nullptr, "TPageHelpAbout", Close::Command, "cancel", 0},
    {Route::Command, 2434, nullptr, "TPageVolume", Close::Itself, nullptr, 0},  // the keys' page: no buttons
    {Route::Command, 2435, nullptr, "TPageVolume", Close::Itself, nullptr, 0},
    {Route::Command, 2463, "4619,4620", "TPageMenuPOIS", Close::Command, "cancel", 0},
    {Route::Command, 2464, nullptr, "TPagePolivalentDataSelectorField", Close::Command, "cancel", 0},
    {Route::Command, 2465, nullptr, "TPageMenuItinerary", Close::Command, "cancel", 0},
    {Route::Command, 2470, nullptr, "TPageMenuGotoByCourseAndDistance", Close::Command, "cancel", 0},
    {Route::Command, 2486, nullptr, "", Close::None, nullptr, 0},
    // The reference first (the position here), then the category.
    {Route::Command, 2508, "demo.poi", "TPageMenuPOIS", Close::Command, "cancel", 0,
     "TPageChooseLocation:lstItems#0 TPageArbolDeDatos:lstItems#0 TPageArbolDeDatos:btnOk"},
    {Route::Command, 2522, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 2540, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 2541, nullptr, "", Close::None, nullptr, 0},
    {Route::Command, 2528, "demo.poi", "TPageMenuPOISByName", Close::Command, "cancel", 0,  // the category first
     "TPageArbolDeDatos:lstItems#0 TPageArbolDeDatos:btnOk"},
    {Route::Command, 2528, "Noms de lieux NMX.vmap", "TPageMenuPOISPlaceNames", Close::Command, "cancel", 0},
    {Route::Command, 2611, nullptr, "", Close::None, nullptr, 0},

    // The library's requests.
    {Route::Request, 9001, nullptr, "TPageMessageBox", Close::Button, "btnYes", 0},
    {Route::Request, 9002, nullptr, "TPageMessageBox", Close::Button, "btnNo", 0},
    {Route::Request, 9003, nullptr, "TPageMessageBox", Close::Button, "btnCancel", 0},
    {Route::Request, 9004, nullptr, "TPageMessageBox", Close::Itself, nullptr, 0},
    {Route::Request, 9005, nullptr, "TPageInputBox", Close::Button, "btnCancel", 0},
    {Route::Request, 9006, nullptr, "TPageInputOptionsBox", Close::Button, "btnCancel", 0},
    {Route::Request, 9007, nullptr, "TPageInputOptionsBox", Close::Button, "btnCancel", 0},
    {Route::Request, 9008, nullptr, "TPageFileOpen", Close::Command, "cancel", 0},
    {Route::Request, 9009, nullptr, "TPageFileOpen", Close::Command, "cancel", 0},  // waits in its own loop
    {Route::Request, 9010, nullptr, "TPageMenuAddress", Close::Command, "cancel", 0},
    {Route::Request, 9011, nullptr, "TPageChooseLocation", Close::Command, "cancel", 0},  // the place to search around first
    {Route::Request, 9012, nullptr, "TPageChooseLocation", Close::Command, "cancel", 0},
    {Route::Request, 9013, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},  // the category first
    {Route::Request, 9014, nullptr, "TPageMenuPOISPlaceNames", Close::Command, "cancel", 0},
    {Route::Request, 9015, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Request, 9016, nullptr, "TPageArbolDeDatos", Close::Command, "cancel", 0},
    {Route::Request, 9017, nullptr, "TPageListas", Close::Button, "btnCancel", 0},
    {Route::Request, 9018, nullptr, "TPageProperties", Close::Button, "btnOk", 0},  // cancel goes up to the folder
    {Route::Request, 9019, nullptr, "TPageLoading", Close::Itself, nullptr, 0},  // the work ends early
    {Route::Request, 9020, nullptr, "TPageLoading", Close::Itself, nullptr, 0},
    {Route::Request, 9021, nullptr, "", Close::None, nullptr, NeedsMap},  // the map page's photo view
    {Route::Request, 9022, nullptr, "TPageImageViewer", Close::Command, "cancel", 0},
    {Route::Request, 9023, nullptr, "TPageTextViewer", Close::Command, "cancel", 0},
    {Route::Request, 9024, nullptr, "TPageAttachmentViewer", Close::Command, "cancel", 0},
    {Route::Request, 9025, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9026, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9027, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9028, nullptr, "TPageSatellites", Close::Command, "cancel", 0},
    {Route::Request, 9029, nullptr, "TPageShowInMap", Close::Command, "cancel", 0},
    {Route::Request, 9030, nullptr, "", Close::None, nullptr, NoWalk},  // quits
    {Route::Request, 9031, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9032, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9033, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9034, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9035, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9036, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9037, nullptr, "", Close::None, nullptr, 0},
    {Route::Request, 9038, nullptr, "TPageLoginPasswordInputBox", Close::Button, "btnCancel", 0},
    {Route::Request, 9039, nullptr, "TPageTextViewer", Close::Command, "cancel", 0},  // waits in its own loop
    {Route::Request, 9040, nullptr, "", Close::None, nullptr, 0},

    // What the drive opens by itself: the over-speed alert of the speed-limit sign.
    {Route::Drive, 0, nullptr, "TPageSpeedAlert", Close::Button, "btnCancel", 0},
};

// A page the demo drive opens by itself over whatever is shown.
inline bool DrivePage(const std::string& page) { return page == "TPageSpeedAlert"; }

// The class of an object as its source names it.
template <class T>
std::string ClassName(const T& object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(object).name();
    std::free(name);
    return text;
}

// Whether a log line names the page of a pending row ("pageInputSaveFiles"
// for TPageInputSaveFiles).
inline bool NamesPendingPage(const std::string& line)
{
    std::string lower;
    for (char c : line)
        lower += (char)std::tolower((unsigned char)c);
    for (const Row& row : kRows) {
        if (!(row.flags & Pending) || !*row.page)
            continue;
        std::string name;
        for (const char* c = row.page + 1; *c; ++c)
            name += (char)std::tolower((unsigned char)*c);
        if (lower.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// How a row is named in messages: "command 232 -> TPageSatellites".
inline std::string Describe(const Row& row)
{
    static const char* routes[] = {"button", "hold", "menu", "command", "request", "drive"};
    std::string text = routes[(int)row.route];
    text += ' ';
    const bool named = row.route == Route::Button || row.route == Route::Hold || row.route == Route::MenuCell;
    text += named ? row.arg : std::to_string(row.id);
    if ((row.route == Route::Command || row.route == Route::Request) && row.arg)
        text += std::string(" ") + row.arg;
    text += " -> ";
    text += *row.page ? row.page : "(no page)";
    return text;
}

} // namespace walk
