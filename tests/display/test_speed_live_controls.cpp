// The small live controls: battery, satellites, friends and the friends' chat,
// and the factory rows of every speed-family control.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/TUserControlFactory.h"
#include "display/speed_test_host.h"
#include "display/usercontrols/TUserControlBattery.h"
#include "display/usercontrols/TUserControlDistNextRadar.h"
#include "display/usercontrols/TUserControlFriendChat.h"
#include "display/usercontrols/TUserControlFriends.h"
#include "display/usercontrols/TUserControlMaxVelocity.h"
#include "display/usercontrols/TUserControlRadarBar.h"
#include "display/usercontrols/TUserControlSatellites.h"
#include "display/usercontrols/TUserControlVelocity.h"
#include "uiengine/controls/TPDAUIEngineElementImageList.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"

namespace {

using speedtest::Host;

// Checks the speed-family controls. The factory must map each exact usercontrol tag to its own
// class and nothing else, and each definition must load with the children its control looks up.
// The remaining tests check how the sign, battery, satellites, friends and chat controls react to
// forced values, paints, taps and raised commands. Host pages are built from XML snippets and
// given values with Force. Results are read from child properties, or counted from pixels after
// Paint. RecordingChat and MakeRecordingChat swap the chat class in through the factory callback,
// so that taps on its history can be seen.
TEST(SpeedControls, FactoryMakesEachControlForItsTagOnly)
{
    displaytest::DisplayApp app;
    struct Row {
        const char* tag;
        bool (*is)(TPDAUIEngineElement*);
    };
    // Each row pairs a tag with a check on the object's dynamic type. The plain velocity row also
    // rejects an object that casts to the big variant, so VelocityBig cannot pass for it.
    const Row rows[] = {
        {"usercontrol/usercontrolBattery", [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlBattery*>(e); }},
        {"usercontrol/usercontrolSatellites",
         [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlSatellites*>(e); }},
        {"usercontrol/usercontrolFriends", [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlFriends*>(e); }},
        {"usercontrol/usercontrolFriendChat",
         [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlFriendChat*>(e); }},
        {"usercontrol/usercontrolVelocity", [](TPDAUIEngineElement* e) {
             return dynamic_cast<TUserControlVelocity*>(e) && !dynamic_cast<TUserControlVelocityBig*>(e);
         }},
        {"usercontrol/usercontrolVelocityBig",
         [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlVelocityBig*>(e); }},
        {"usercontrol/usercontrolMaxVelocity",
         [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlMaxVelocity*>(e); }},
        {"usercontrol/usercontrolDistNextRadar",
         [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlDistNextRadar*>(e); }},
        {"usercontrol/usercontrolRadarBar", [](TPDAUIEngineElement* e) { return !!dynamic_cast<TUserControlRadarBar*>(e); }},
    };
    for (const Row& row : rows) {
        TPDAUIEngineElement* e = TUserControlFactory::FuncCreateUserControlElementByNameCallBack(&app, row.tag);
        ASSERT_NE(e, nullptr) << row.tag;
        EXPECT_TRUE(row.is(e)) << row.tag;
        // The tag names the definition file the control loads.
        EXPECT_STREQ(e->tag.c_str(), row.tag);
        // The element comes straight from the factory with no page to own it, so the test deletes
        // it.
        delete e;
    }
    // Matching is exact: a wrong case, an unknown name or a missing usercontrol/ prefix each give
    // null.
    for (const char* tag : {"usercontrol/usercontrolbattery", "usercontrol/usercontrolVelocityHuge", "usercontrolBattery"})
        EXPECT_EQ(TUserControlFactory::FuncCreateUserControlElementByNameCallBack(&app, tag), nullptr) << tag;
}

TEST(SpeedControls, EveryDefinitionLoadsWithTheChildrenItsControlLooksUp)
{
    Host host("<usercontrol type=\"usercontrolBattery\" id=\"b\"/>"
              "<usercontrol type=\"usercontrolSatellites\" id=\"s\"/>"
              "<usercontrol type=\"usercontrolFriends\" id=\"f\"/>"
              "<usercontrol type=\"usercontrolFriendChat\" id=\"c\"/>"
              "<usercontrol type=\"usercontrolVelocity\" id=\"v\"/>"
              "<usercontrol type=\"usercontrolVelocityBig\" id=\"vb\"/>"
              "<usercontrol type=\"usercontrolMaxVelocity\" id=\"m\"/>"
              "<usercontrol type=\"usercontrolDistNextRadar\" id=\"d\"/>"
              "<usercontrol type=\"usercontrolRadarBar\" id=\"r\"/>");
    // Loading all nine definitions must raise no message box and no terminate call.
    EXPECT_TRUE(host.app.ui->messageBoxes.empty());
    EXPECT_EQ(host.app.ui->terminateCalls, 0);
    auto* b = host.Find<TUserControlBattery>("b");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->imgBatteryAC && b->pgbLevelBattery);
    EXPECT_TRUE(host.Find<TUserControlSatellites>("s")->imlSatellite);
    EXPECT_TRUE(host.Find<TUserControlFriends>("f")->imlFriends);
    auto* c = host.Find<TUserControlFriendChat>("c");
    EXPECT_TRUE(c->rptRepeater && c->rpiRepeaterItem);
    EXPECT_TRUE(host.Find<TUserControlVelocity>("v")->lblValue);
    EXPECT_TRUE(host.Find<TUserControlVelocityBig>("vb")->lblValue);
    auto* m = host.Find<TUserControlMaxVelocity>("m");
    EXPECT_TRUE(m->lblMaxVelocityValue && m->lblMaxVelocityBigValue);
    auto* d = host.Find<TUserControlDistNextRadar>("d");
    EXPECT_TRUE(d->lblTitle && d->pgbProgressbar);
    // The radar bar is checked through its ready flag rather than a child pointer.
    EXPECT_TRUE(host.Find<TUserControlRadarBar>("r")->ready);
}

// A speed-limit sign in a slot wider or taller than itself stays round: its
// label is the largest square in the middle of the slot.
TEST(SpeedControls, TheSpeedSignKeepsItsProportionsInAnySlot)
{
    // The host page stretches the slot across its width.
    struct Slot {
        int width, height;
    } const slots[] = {{240, 80}, {240, 200}};
    // One slot is much wider than tall and the other only a little wider; the sign must come out
    // square in both.
    for (const Slot& s : slots) {
        const std::string w = std::to_string(s.width), h = std::to_string(s.height);
        const std::string xml = "<box layout=\"Horizontal\" minimumWidth=\"" + w + "\" maximumWidth=\"" + w +
                                "\" minimumHeight=\"" + h + "\" maximumHeight=\"" + h +
                                "\"><usercontrol type=\"usercontrolMaxVelocity\" id=\"m\" flex=\"1\"/></box>";
        Host host(xml);
        auto* m = host.Find<TUserControlMaxVelocity>("m");
        ASSERT_TRUE(m && m->lblMaxVelocityValue);
        host.Force(99, 50);
        host.Paint();
        const TRectIG sign = m->lblMaxVelocityValue->GetScreenRect();
        const TRectIG slot = m->GetScreenRect();
        ASSERT_NE(slot.Width(), slot.Height()) << s.width << "x" << s.height;
        EXPECT_EQ(sign.Width(), sign.Height()) << s.width << "x" << s.height;
        // The sign may lose up to 8 pixels to padding, so in a 240 by 80 slot it must be at least
        // 72 square.
        EXPECT_GE(sign.Width(), std::min(slot.Width(), slot.Height()) - 8) << s.width << "x" << s.height;
        // In the middle: as much room on either side, give or take a pixel.
        EXPECT_LE(std::abs((sign.left - slot.left) - (slot.right - sign.right)), 1) << s.width << "x" << s.height;
        EXPECT_LE(std::abs((sign.top - slot.top) - (slot.bottom - sign.bottom)), 1) << s.width << "x" << s.height;
    }
}

TEST(SpeedControls, BatteryShowsTheBarOrTheExternalPowerImage)
{
    Host host("<usercontrol type=\"usercontrolBattery\" id=\"b\"/>");
    auto* b = host.Find<TUserControlBattery>("b");
    ASSERT_TRUE(b && b->imgBatteryAC && b->pgbLevelBattery);
    EXPECT_FALSE(b->imgBatteryAC->visible) << "hidden from the load on";
    struct Case {
        double level;
        bool ac;
        int bar;
    };
    // A negative level shows the mains image, and the bar keeps the magnitude, so -35 gives 35.
    // -0.5 also shows the image and its bar is 0. A level of 0 shows the bar at 0.
    const Case cases[] = {{0, false, 0}, {-35, true, 35}, {87, false, 87}, {-0.5, true, 0}, {100, false, 100}};
    for (const Case& c : cases) {
        host.Force(98, c.level);
        host.Paint();
        EXPECT_EQ(b->imgBatteryAC->visible != 0, c.ac) << c.level;
        EXPECT_EQ(b->pgbLevelBattery->visible != 0, !c.ac) << c.level;
        EXPECT_EQ(b->pgbLevelBattery->value, c.bar) << c.level;
        // The shown child gets room when visibility changes.
        TPDAUIEngineElement* shown = c.ac ? b->imgBatteryAC : (TPDAUIEngineElement*)b->pgbLevelBattery;
        EXPECT_GT(shown->width, 0) << c.level;
    }
}

TEST(SpeedControls, BatteryDrawsNothingWhileTheDisplaySettingHidesIt)
{
    Host shown("<usercontrol type=\"usercontrolBattery\" id=\"b\" minimumHeight=\"40\"/>");
    shown.Force(98, 60);
    shown.Paint();
    auto* b = shown.Find<TUserControlBattery>("b");
    const std::vector<uint32_t> drawn = shown.Pixels(b);
    // Hiding the control by hand gives the picture of an undrawn control to compare against.
    b->visible = 0;
    shown.Paint();
    const std::vector<uint32_t> empty = shown.Pixels(b);
    ASSERT_NE(drawn, empty) << "the bar draws something";

    Host hidden("<usercontrol type=\"usercontrolBattery\" id=\"b\" minimumHeight=\"40\"/>",
                [](displaytest::DisplayApp& app) { app.engine.config->batteryDisplayHidden = true; });
    hidden.Force(98, 60);
    hidden.Paint();
    EXPECT_EQ(hidden.Pixels(hidden.Find<TUserControlBattery>("b")), empty);
}

TEST(SpeedControls, SatellitesShowTheStatusAsFrameAndNeverANegativeOne)
{
    Host host("<usercontrol type=\"usercontrolSatellites\" id=\"s\"/>");
    auto* s = host.Find<TUserControlSatellites>("s");
    ASSERT_TRUE(s && s->imlSatellite);
    // Pairs of forced count and expected frame: negative counts, including very large ones, show
    // frame 0, and other counts show their own frame.
    const int cases[][2] = {{-1, 0}, {0, 0}, {4, 4}, {6, 6}, {-2147483647, 0}};
    for (const auto& c : cases) {
        host.Force(330, c[0]);
        host.Paint();
        EXPECT_EQ(s->imlSatellite->selectedIndex, c[1]) << c[0];
    }
}

TEST(SpeedControls, FriendsShowTheCountAndABadgeOnlyForUnreadWithTwoOrMore)
{
    Host host("<usercontrol type=\"usercontrolFriends\" id=\"f\" minimumWidth=\"64\" minimumHeight=\"64\"/>");
    auto* f = host.Find<TUserControlFriends>("f");
    ASSERT_TRUE(f && f->imlFriends);
    struct Case {
        int count, unread;
        bool list;
        bool badge;
    };
    const Case cases[] = {
        {0, 3, false, false},  // nothing
        {1, 3, true, false},   // one friend: the unread count is not read
        {2, 0, true, false},
        {2, 3, true, true},
        {3, 12, true, true},
        {2, -4, true, false},
    };
    for (const Case& c : cases) {
        host.Force(391, c.count);
        host.Force(394, c.unread);
        host.Paint();
        const TRectIG r = f->GetScreenRect();
        EXPECT_EQ(f->imlFriends->visible != 0, c.list) << c.count << "/" << c.unread;
        if (c.list) {
            // The frame shown in the list equals the friend count.
            EXPECT_EQ(f->imlFriends->selectedIndex, c.count);
        }
        // Red must appear in the top-right quarter exactly when a badge is expected, and never in
        // the lower half.
        const TRectIG topRight(r.left + f->width / 2, r.top, r.right, r.top + f->height / 2);
        const TRectIG rest(r.left, r.top + f->height / 2, r.right, r.bottom);
        const int red = host.Count(topRight, [](TColorIG p) { return speedtest::IsRed(p); });
        EXPECT_EQ(red > 0, c.badge) << c.count << "/" << c.unread;
        EXPECT_EQ(host.Count(rest, [](TColorIG p) { return speedtest::IsRed(p); }), 0) << "badge stays in its quarter";
    }
}

TEST(SpeedControls, FriendsTapOpensTheFriendsList)
{
    Host host("<usercontrol type=\"usercontrolFriends\" id=\"f\" minimumWidth=\"64\" minimumHeight=\"64\"/>");
    auto* f = host.Find<TUserControlFriends>("f");
    host.Force(391, 2);
    host.app.executed.clear();
    // A press is enough. executed was cleared first, so the check sees only the one command this
    // press ran.
    f->OnMouseDown(5, 5, 0, 0, 0);
    EXPECT_EQ(host.app.executed, std::vector<std::string>{"3203"});
}

TEST(SpeedControls, FriendChatSwallowsOnlyItsOwnCommand)
{
    Host host("<usercontrol type=\"usercontrolFriendChat\" id=\"c\"/>");
    auto* c = host.Find<TUserControlFriendChat>("c");
    ASSERT_TRUE(c);
    // Commands reach the control from its children.
    c->rptRepeater->RaiseCommand("loquesea2", 0, 0, false);
    c->rptRepeater->RaiseCommand("loquesea", 0, 0, false);
    c->rpiRepeaterItem->RaiseCommand("chatOpen", 0, 0, false);
    // Only loquesea and chatOpen reach the page; loquesea2, though it begins with loquesea, goes
    // no further.
    EXPECT_EQ(host.page->got, (std::vector<std::string>{"loquesea", "chatOpen"}));
}

// The chat as the application makes it, noting the entries pressed.
class RecordingChat : public TUserControlFriendChat {
public:
    using TUserControlFriendChat::TUserControlFriendChat;
    // Notes the index before the base handling runs, so the order matches the taps.
    void ItemPressed(int index, int contentY, int screenY) override
    {
        pressed.push_back(index);
        TUserControlFriendChat::ItemPressed(index, contentY, screenY);
    }
    std::vector<int> pressed;
};

// Factory callback that gives a RecordingChat for the chat tag and passes every other tag on to
// the usual factory; user is cast to the app pointer.
TPDAUIEngineElement* MakeRecordingChat(void* user, const char* tag)
{
    if (std::string(tag) == "usercontrol/usercontrolFriendChat")
        return new RecordingChat(static_cast<TOrbetaApp*>(user));
    return TUserControlFactory::FuncCreateUserControlElementByNameCallBack(user, tag);
}

TEST(SpeedControls, FriendChatHearsTapsOnItsHistory)
{
    Host host("<usercontrol type=\"usercontrolFriendChat\" id=\"c\" flex=\"1\"/>",
              [](displaytest::DisplayApp& app) { app.ui->callbacks.userControlFactory = &MakeRecordingChat; });
    auto* c = host.Find<RecordingChat>("c");
    ASSERT_TRUE(c && c->rpiRepeaterItem);
    host.Paint();
    const TRectIG r = c->rpiRepeaterItem->GetScreenRect();
    // A tap at the centre of the first item must report index 0, exactly once.
    host.app.ui->Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(std::vector<int>{0}, c->pressed);
}

} // namespace
