/*
 * Maps tag strings to constructors of the display's user controls. kRows pairs each tag with a
 * class name, a maker and a flag saying whether creation is logged.
 * FuncCreateUserControlElementByNameCallBack takes the app as userData and scans that table, and
 * TOrbetaApp's MakeUserControl and CanMakeUserControl go through the same lookup.
 */
#include "app/TUserControlFactory.h"

#include <cstring>
#include <new>

#include "app/TOrbetaApp.h"
#include "display/usercontrols/TUserControlPolivalentDataItem.h"
#include "display/usercontrols/TUserControlCompass.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "display/usercontrols/TUserControlOrbetaAds.h"
#include "display/usercontrols/TUserControlBattery.h"
#include "display/usercontrols/TUserControlDistNextRadar.h"
#include "display/usercontrols/TUserControlFriendChat.h"
#include "display/usercontrols/TUserControlFriends.h"
#include "display/usercontrols/TUserControlMaxVelocity.h"
#include "display/usercontrols/TUserControlRadarBar.h"
#include "display/usercontrols/TUserControlSatellites.h"
#include "display/usercontrols/TUserControlVelocity.h"
#include "display/usercontrols/TUserControlLanes.h"
#include "display/usercontrols/TUserControlMapInfoCurrent.h"
#include "display/usercontrols/TUserControlMapInfoNext.h"
#include "display/usercontrols/TUserControlMapScale.h"
#include "display/usercontrols/TUserControlMapScaleOrStatus.h"
#include "display/usercontrols/TUserControlMapStatus.h"
#include "display/usercontrols/TUserControlSignpost.h"
#include "enginelib/base/LibraryLog.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElement.h"

namespace {

// Each maker allocates with new and returns a new control bound to app; the caller receives the
// pointer.
TPDAUIEngineElement* MakePolivalentDataItem(TOrbetaApp* app) { return new TUserControlPolivalentDataItem(app); }
TPDAUIEngineElement* MakeCompass(TOrbetaApp* app) { return new TUserControlCompass(app); }
TPDAUIEngineElement* MakeGraficas_2011B(TOrbetaApp* app) { return new TUserControlGraficas_2011B(app); }
TPDAUIEngineElement* MakeOrbetaAds(TOrbetaApp* app) { return new TUserControlOrbetaAds(app); }
// Battery, satellites, friends, speed, speed limit and speed cameras.
TPDAUIEngineElement* MakeBattery(TOrbetaApp* app) { return new TUserControlBattery(app); }
TPDAUIEngineElement* MakeSatellites(TOrbetaApp* app) { return new TUserControlSatellites(app); }
TPDAUIEngineElement* MakeFriends(TOrbetaApp* app) { return new TUserControlFriends(app); }
TPDAUIEngineElement* MakeFriendChat(TOrbetaApp* app) { return new TUserControlFriendChat(app); }
TPDAUIEngineElement* MakeVelocity(TOrbetaApp* app) { return new TUserControlVelocity(app); }
TPDAUIEngineElement* MakeVelocityBig(TOrbetaApp* app) { return new TUserControlVelocityBig(app); }
TPDAUIEngineElement* MakeMaxVelocity(TOrbetaApp* app) { return new TUserControlMaxVelocity(app); }
TPDAUIEngineElement* MakeDistNextRadar(TOrbetaApp* app) { return new TUserControlDistNextRadar(app); }
TPDAUIEngineElement* MakeRadarBar(TOrbetaApp* app) { return new TUserControlRadarBar(app); }
// Next manoeuvre, position, signpost, lanes, map scale and status.
TPDAUIEngineElement* MakeMapScale(TOrbetaApp* app) { return new TUserControlMapScale(app); }
TPDAUIEngineElement* MakeMapInfoNext(TOrbetaApp* app) { return new TUserControlMapInfoNext(app); }
TPDAUIEngineElement* MakeMapInfoCurrent(TOrbetaApp* app) { return new TUserControlMapInfoCurrent(app); }
TPDAUIEngineElement* MakeMapStatus(TOrbetaApp* app) { return new TUserControlMapStatus(app); }
TPDAUIEngineElement* MakeMapScaleOrStatus(TOrbetaApp* app) { return new TUserControlMapScaleOrStatus(app); }
TPDAUIEngineElement* MakeLanes(TOrbetaApp* app) { return new TUserControlLanes(app); }
TPDAUIEngineElement* MakeSignpost(TOrbetaApp* app) { return new TUserControlSignpost(app); }

// Every row's class belongs to the map and live-data display; each row gets its
// maker when its class is written.
const TUserControlFactoryRow kRows[] = {
    {"usercontrol/usercontrolMapScale", "TUserControlMapScale", &MakeMapScale, false},
    {"usercontrol/usercontrolMaxVelocity", "TUserControlMaxVelocity", &MakeMaxVelocity, false},
    {"usercontrol/usercontrolMapInfoNext", "TUserControlMapInfoNext", &MakeMapInfoNext, false},
    {"usercontrol/usercontrolCompass", "TUserControlCompass", MakeCompass, false},
    {"usercontrol/usercontrolFriends", "TUserControlFriends", &MakeFriends, false},
    {"usercontrol/usercontrolMapInfoCurrent", "TUserControlMapInfoCurrent", &MakeMapInfoCurrent, false},
    {"usercontrol/usercontrolPolivalentDataItem", "TUserControlPolivalentDataItem", MakePolivalentDataItem, false},
    {"usercontrol/usercontrolSatellites", "TUserControlSatellites", &MakeSatellites, false},
    {"usercontrol/usercontrolBattery", "TUserControlBattery", &MakeBattery, false},
    {"usercontrol/usercontrolGraficas_2011B", "TUserControlGraficas_2011B", MakeGraficas_2011B, true},
    {"usercontrol/usercontrolDistNextRadar", "TUserControlDistNextRadar", &MakeDistNextRadar, false},
    {"usercontrol/usercontrolFriendChat", "TUserControlFriendChat", &MakeFriendChat, false},
    {"usercontrol/usercontrolVelocity", "TUserControlVelocity", &MakeVelocity, false},
    {"usercontrol/usercontrolVelocityBig", "TUserControlVelocityBig", &MakeVelocityBig, false},
    {"usercontrol/usercontrolMapStatus", "TUserControlMapStatus", &MakeMapStatus, false},
    {"usercontrol/usercontrolMapScaleOrStatus", "TUserControlMapScaleOrStatus", &MakeMapScaleOrStatus, false},
    {"usercontrol/usercontrolLanes", "TUserControlLanes", &MakeLanes, false},
    {"usercontrol/usercontrolRadarBar", "TUserControlRadarBar", &MakeRadarBar, false},
    {"usercontrol/usercontrolSignpost", "TUserControlSignpost", &MakeSignpost, false},
    {"usercontrol/usercontrolOrbetaAds", "TUserControlOrbetaAds", &MakeOrbetaAds, false},
};

// Its length without the terminator, 12, is skipped when a creation is logged.
const char kPrefix[] = "usercontrol/";

// Without an app the line goes to LibraryLog; with one, registra picks RegistraGPS2 over the
// engine's plain Log.
void Log(TOrbetaApp* app, const DString& line, bool registra)
{
    if (!app)
        LibraryLog(line.c_str());
    else if (registra)
        app->engine.RegistraGPS2(line.c_str(), 1);
    else
        app->engine.Log(line.c_str(), false);
}

} // namespace

const TUserControlFactoryRow* TUserControlFactory::Rows(int& count)
{
    // The element count of kRows, 20 for the table as written.
    count = (int)(sizeof(kRows) / sizeof(kRows[0]));
    return kRows;
}

TPDAUIEngineElement* TUserControlFactory::FuncCreateUserControlElementByNameCallBack(void* userData, const char* tag)
{
    if (!tag)
        return nullptr;
    auto* app = static_cast<TOrbetaApp*>(userData);
    // A linear scan with exact, case-sensitive matching. The first equal tag wins, and an unknown
    // tag returns null without logging.
    for (const TUserControlFactoryRow& row : kRows) {
        if (std::strcmp(row.tag, tag) != 0)
            continue;
        // Only the Graficas_2011B row logs. The tag is written minus its 12-character prefix, so
        // "usercontrol/usercontrolGraficas_2011B" logs as "usercontrolGraficas_2011B". This offset
        // relies on every row's tag beginning with kPrefix.
        if (row.logCreation) {
            DString line("FuncCreateUserControlElementByNameCallBack ");
            line << (row.tag + sizeof(kPrefix) - 1);
            Log(app, line, true);
        }
        // A row without a maker logs its tag and class and yields null, which the caller sees the
        // same as an unknown tag.
        if (!row.make) {
            DString line("user control ");
            line << tag << " (" << row.className << ") is not available";
            Log(app, line, false);
            return nullptr;
        }
        // Only allocation failure is turned into null; any other exception from a constructor
        // passes to the caller.
        try {
            return row.make(app);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return nullptr;
}

TPDAUIEngineElement* TOrbetaApp::MakeUserControl(const char* tag)
{
    // The same lookup with this app as userData, whether or not the UI engine uses this factory.
    return TUserControlFactory::FuncCreateUserControlElementByNameCallBack(this, tag);
}

bool TOrbetaApp::CanMakeUserControl(const char* tag)
{
    // Reports false for every tag while the UI engine's factory callback is any other function.
    // Otherwise it reports true exactly when the tag's row has a maker.
    if (!tag || !uiEngine || uiEngine->callbacks.userControlFactory != &TUserControlFactory::FuncCreateUserControlElementByNameCallBack)
        return false;
    for (const TUserControlFactoryRow& row : kRows)
        if (std::strcmp(row.tag, tag) == 0)
            return row.make != nullptr;
    return false;
}
