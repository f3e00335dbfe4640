// The properties editor on the program itself (default skin, headless
// window): a demo waypoint's properties opened as the map's object command
// opens them, its name typed and saved, Ok; a demo track's, its check box
// tapped, Ok. With ORBETA_WALK_FRAMES naming a folder, the frame each step
// shows is written there to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/properties/TPageProperties.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "walk_backend.h"
#include "wincore/WinApi.h"

namespace {

namespace fs = std::filesystem;
using walktest::App;
using walktest::WalkBackend;

// Each walk step pairs a name, a condition that is polled, and an action run once the condition
// holds. An action that returns an element has it tapped, as the track step marks. Returning
// nullptr means the action did its work itself.
TEST(PropertiesWalk, AWaypointAndATrackEditedAndSavedInTheProgram)
{
    // WalkRun puts the walk backend in force and keeps only a raw pointer to it, so walk is valid
    // only while run lives.
    walktest::WalkRun run;
    WalkBackend* walk = run.walk;
    {
        // The app lives in an inner block so that it is destroyed before run's destructor removes
        // the backend and the process end hook.
        App app(run.program.string());
        // ui stays null until Init has built the engine, which is why the lambdas capture it by
        // reference and check it before use.
        TPDAUIEngine* ui = nullptr;
        TElementoGPS* waypoint = nullptr;
        TElementoGPS* track = nullptr;
        bool trackVisible = false;
        // Yields null while any other page, or none, is on top, so conditions can poll it at any
        // time.
        auto properties = [&]() { return ui ? dynamic_cast<TPageProperties*>(ui->GetTopPage()) : nullptr; };
        // The map's object command on an object, as its context menu runs it.
        auto open = [&](TElementoGPS* object) {
            // The posted command carries an empty argument, so the object has to reach it as the
            // map's selection first.
            app.engine.visor->SetObjetoSeleccionado(object, -1);
            app.PostEngineCommand(151, "");
        };
        // Finds the first bound element of the open properties page with that template name. A
        // negative kind accepts any kind. It dereferences properties(), so it is called only where
        // a condition has already seen the page open.
        auto widget = [&](const char* templ, int kind) -> TPDAUIEngineElement* {
            for (const TPageProperties::Bound& b : properties()->bound)
                if (std::string(b.templ) == templ && (kind < 0 || b.kind == kind))
                    return b.element;
            return nullptr;
        };
        walk->steps = {
            {"map", [&] { return ui && ui->GetPageCount() == 1 && app.mainPage && walk->Now() > 4000; },
             [&]() -> TPDAUIEngineElement* {
                 // The first child of the demo data's waypoint folder; the walk needs the demo
                 // data to hold at least one.
                 waypoint = app.engine.GetDatos()->CarpetaBalizas()->Hijo(0);
                 open(waypoint);
                 return nullptr;
             }},
            {"waypoint", [&] { return properties() && properties()->current == waypoint; },
             [&]() -> TPDAUIEngineElement* {
                 // The name box is looked up by both template and kind EditorTexto. Setting its
                 // value and then raising its own onCommand is what makes the page write the name,
                 // which the next condition sees through GetNombre.
                 auto* name = dynamic_cast<TPDAUIEngineElementTextBox*>(widget("txtTemplate", EditorTexto));
                 name->value = "Summit camp";
                 name->RaiseCommand(name->onCommand.c_str(), 0, 0, false);
                 return nullptr;
             }},
            {"waypoint_saved", [&] { return properties() && waypoint->GetNombre() == "Summit camp"; },
             [&]() -> TPDAUIEngineElement* { return properties()->btnOk; }},
            {"map_again", [&] { return ui->GetPageCount() == 1; },
             [&]() -> TPDAUIEngineElement* {
                 // Ok has brought the map back as the only page, so the first track is opened the
                 // same way as the waypoint.
                 track = app.engine.GetDatos()->CarpetaTracks()->Hijo(0);
                 open(track);
                 return nullptr;
             }},
            {"track", [&] { return properties() && properties()->current == track; },
             [&]() -> TPDAUIEngineElement* {
                 auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(widget("chkTemplate", -1));
                 // The state the box should end in, the opposite of its current one, is stored
                 // before the tap so track_saved can wait for it.
                 trackVisible = !check->checked;
                 return check;  // tapped
             }},
            {"track_saved",
             [&] {
                 // Null-checked because this condition can be polled while the properties page is
                 // not on top.
                 auto* check = properties() ? dynamic_cast<TPDAUIEngineElementCheckBox*>(widget("chkTemplate", -1))
                                            : nullptr;
                 return check && check->checked == trackVisible;
             },
             [&]() -> TPDAUIEngineElement* { return properties()->btnOk; }},
            {"map_at_last", [&] { return ui->GetPageCount() == 1; },
             [&]() -> TPDAUIEngineElement* { return nullptr; }},
        };
        // The steps are set before Init and Run, and ui is taken from the app only once Init has
        // made it.
        ASSERT_TRUE(app.Init());
        ui = app.uiEngine;
        EXPECT_FALSE(app.Run());
        // Equal sizes mean every step's condition was met within the 30000 time limit set in
        // WalkRun. Otherwise the message shows where the walk stopped and at what time.
        EXPECT_EQ(walk->steps.size(), walk->seen.size()) << walk->Stopped() << " at " << walk->Now();
        // Guards against a walk that stopped before the first action set waypoint.
        EXPECT_STREQ("Summit camp", waypoint ? waypoint->GetNombre().c_str() : "");
        // A message box shown anywhere in the walk, such as a load error, fails the test.
        EXPECT_TRUE(walk->MessageBoxes().empty());
    }
}

} // namespace
