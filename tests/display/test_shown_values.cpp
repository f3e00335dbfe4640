// What the live controls tell they show: whenever a change of the library's
// data changes what a control paints, the value it tells changes too, so a
// picture kept for a value never shows what is no longer so.
#include <functional>
#include <string>
#include <vector>

#include "display/speed_test_host.h"
#include "display/usercontrols/TUserControlBattery.h"
#include "display/usercontrols/TUserControlCompass.h"
#include "display/usercontrols/TUserControlLanes.h"
#include "display/usercontrols/TUserControlMapScaleOrStatus.h"
#include "display/usercontrols/TUserControlMaxVelocity.h"
#include "display/usercontrols/TUserControlSatellites.h"
#include "display/usercontrols/TUserControlVelocity.h"
#include "uiengine/core/TPDAUIEngineKeptUnder.h"

namespace {

using speedtest::Host;

// Places seven live controls on one host page and applies a sequence of forced data changes. After
// each change it lets slides settle, collects every control's told value through
// TPDAUIEngineKeptUnder::ValueOf, paints, and reads each control's pixels. Any control whose
// pixels changed must also tell a different value, so a picture kept for a value is never reused
// for a different look. A control that tells no value gets a placeholder built from a running
// counter, which never repeats, so it always counts as changed. Every change must repaint some
// control, except the one marked as sliding into view.
TEST(ShownValues, APaintThatDiffersComesWithAValueThatDiffers)
{
    Host host("<box layout=\"Horizontal\" minimumHeight=\"70\">"
              " <usercontrol type=\"usercontrolVelocity\" id=\"v\" minimumWidth=\"120\"/>"
              " <label id=\"lblUnits\" label=\"?\" minimumWidth=\"60\"/>"
              " <usercontrol type=\"usercontrolMaxVelocity\" id=\"m\" minimumWidth=\"70\"/>"
              " <usercontrol type=\"usercontrolSatellites\" id=\"s\"/>"
              " <usercontrol type=\"usercontrolBattery\" id=\"b\"/>"
              "</box>"
              "<usercontrol type=\"usercontrolCompass\" id=\"c\" minimumHeight=\"130\"/>"
              "<usercontrol type=\"usercontrolLanes\" id=\"l\" minimumHeight=\"40\"/>"
              "<usercontrol type=\"usercontrolMapScaleOrStatus\" id=\"ss\" minimumHeight=\"40\"/>",
              [](displaytest::DisplayApp& app) {
                  app.engine.config->speedAlertMode = 1;
                  app.engine.config->showLanes = true;
              });
    const std::vector<TPDAUIEngineElement*> controls = {
        host.Find<TUserControlVelocity>("v"), host.Find<TUserControlMaxVelocity>("m"),
        host.Find<TUserControlSatellites>("s"), host.Find<TUserControlBattery>("b"),
        host.Find<TUserControlCompass>("c"),  host.Find<TUserControlLanes>("l"),
        host.Find<TUserControlMapScaleOrStatus>("ss")};
    // Every Find must have matched both its id and its type.
    for (TPDAUIEngineElement* e : controls)
        ASSERT_TRUE(e);
    // The changes apply in order on top of one another. For example, "the sign's limit above it"
    // puts 90 against the speed of 75 set earlier.
    const struct Change {
        const char* what;
        std::function<void()> apply;
        bool showsAtOnce = true;  // else it begins to slide into view
    } changes[] = {
        {"a speed", [&] { host.Force(21, 60, nullptr, false, UnidadKmh); }},
        {"another speed", [&] { host.Force(21, 75, nullptr, false, UnidadKmh); }},
        {"the speed flagged", [&] { host.Force(21, 75, nullptr, true, UnidadKmh); }},
        {"the speed in other units", [&] { host.Force(21, 75, nullptr, false, UnidadMph); }},
        {"a limit under it", [&] { host.Force(352, 50); }},
        {"the sign's limit", [&] { host.Force(99, 70); }},
        {"the sign's limit above it", [&] { host.Force(99, 90); }},
        {"satellites found", [&] { host.Force(330, 3); }},
        {"satellites lost", [&] { host.Force(330, 1); }},
        {"a battery level", [&] { host.Force(98, 40); }},
        {"on mains", [&] { host.Force(98, -40); }},
        {"a course", [&] { host.Force(47, 90); }},
        {"another course", [&] { host.Force(47, 200); }},
        {"a bearing", [&] { host.Force(313, 45); }},
        {"lanes ahead", [&] { host.Force(300, 200); host.Force(364, 0, "#a1a1a2B"); }},
        {"other lanes", [&] { host.Force(364, 0, "#a1B"); }},
        {"lanes too far", [&] { host.Force(300, 5000); }},
        {"a status", [&] { host.Force(2206, 0, "Loading"); }, false},
        {"another status", [&] { host.Force(2206, 0, "Routing"); }},
        {"its progress", [&] { host.Force(2206, 40, "Routing"); }},
        {"more progress", [&] { host.Force(2206, 60, "Routing"); }},
        {"no status", [&] { host.Force(2206, 0, ""); }},
    };
    // As the engine asks: the value of the control and what it holds before
    // it paints (one not told
    // is painted anew).
    int told = 0;
    // The placeholder joins the running count and the control's position in the list, so it can
    // never equal an earlier one.
    const auto look = [&](std::vector<std::string>& values, std::vector<std::vector<uint32_t>>& pixels) {
        // Whatever slides comes to rest first.
        host.app.ui->Advance(1000);
        values.clear();
        for (TPDAUIEngineElement* e : controls) {
            std::string v;
            if (TPDAUIEngineKeptUnder::ValueOf(e, v))
                ++told;
            else
                v = "(not told) " + std::to_string(told++) + " " + std::to_string(values.size());
            values.push_back(v);
        }
        host.Paint();
        pixels.clear();
        for (TPDAUIEngineElement* e : controls)
            pixels.push_back(host.Pixels(e));
    };
    std::vector<std::string> values, before;
    std::vector<std::vector<uint32_t>> pixels, beforePixels;
    look(values, pixels);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // The last look's values and pixels are kept to compare with the new ones.
        before = values;
        beforePixels = pixels;
        c.apply();
        look(values, pixels);
        bool anyRepainted = false;
        for (size_t i = 0; i < controls.size(); ++i) {
            if (pixels[i] != beforePixels[i]) {
                anyRepainted = true;
                EXPECT_NE(values[i], before[i]) << controls[i]->tag.c_str() << " paints anew with the same value";
            }
        }
        // A change must show in at least one control, and the one marked not at once must show in
        // none during this look.
        EXPECT_EQ(c.showsAtOnce, anyRepainted) << "the change shows nowhere";
    }
}

} // namespace
