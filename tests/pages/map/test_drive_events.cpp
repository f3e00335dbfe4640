// The whole map page, inside the main page, at named moments of the simulated
// drive: what a driver sees before a turn with its signpost and lanes, while
// over the speed limit (with the speed alert over the map), in the tunnel and on
// the motorway.
#include "pages/start/TPageMain.h"
#include "display/display_test_app.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageSpeedAlert.h"
#include "display/usercontrols/TUserControlLanes.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"
#include "enginelib/nav/TDemoRoute.h"
#include "support/GoldenImage.h"

namespace {

class DriveEventsTest : public ::testing::Test {
protected:
    DriveEventsTest()
    {
        app.engine.config->sliderState = "0|0";
        main = new TPageMain(&app);
        app.mainPage = main;
        app.ui->OpenPage(main);
        app.ui->Advance(100);
    }
    ~DriveEventsTest() override
    {
        app.Forget();
        app.ui->pages.RemoveAllEqual(main);
        delete main;
        app.mainPage = nullptr;
    }
    // The drive at time t, after one tick of the map page's timer; the library
    // asks for a repaint whenever its data move.
    void ShowAt(double t)
    {
        app.At(t);
        app.ui->Invalidate(1);
        app.ui->Advance(2100);
    }
    TPageSpeedAlert* Alert() const { return dynamic_cast<TPageSpeedAlert*>(app.ui->GetTopPage()); }

    displaytest::DisplayApp app;
    TPageMain* main = nullptr;
};

TEST_F(DriveEventsTest, BeforeTheSlipRoadWithSignpostAndLanes)
{
    ASSERT_NE(nullptr, main->mapPage);
    ShowAt(TDemoRoute::Get().EventTime("A.M3") - 12);
    EXPECT_EQ(nullptr, Alert());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "display/drive_before_slip_road", 8, 200));
}

// With the data fields slid away the lanes still show under the signpost's
// banner, the sign's words and shields on it.
TEST_F(DriveEventsTest, TheLanesShowAlsoWhileTheDataFieldsAreSlidAway)
{
    TPageMap* map = main->mapPage;
    ASSERT_NE(nullptr, map);
    int hidden = -1;
    for (int i = 0; i < map->sliderBox->children.Count(); ++i)
        if (map->sliderBox->children[i]->id == "boxHidePolivalentDataTemplateContainer")
            hidden = i;
    ASSERT_GE(hidden, 0);
    map->sliderBox->layoutCardIndex = hidden;
    // The page takes the slide at one tick and shows it at the next.
    ShowAt(TDemoRoute::Get().EventTime("A.M3") - 14);
    ShowAt(TDemoRoute::Get().EventTime("A.M3") - 12);
    EXPECT_EQ(0, map->dataFieldContainerFlag);
    auto* lanes = dynamic_cast<TUserControlLanes*>(map->FindElement("usercontrolLanes", false));
    ASSERT_NE(nullptr, lanes);
    EXPECT_TRUE(lanes->IsEffectivelyVisible());
    EXPECT_TRUE(lanes->shown);
    EXPECT_GE(lanes->height, 36);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "display/drive_lanes_without_fields", 8, 200));
}

TEST_F(DriveEventsTest, OverTheLimitTheSpeedAlertLiesOverTheMap)
{
    ASSERT_NE(nullptr, main->mapPage);
    app.engine.config->speedAlertMode = 4;  // the alert page, not only the sign's look
    // Oak Road is driven at 58 where 50 is allowed.
    ShowAt(TDemoRoute::Get().TimeAt(0, 1450));
    ASSERT_NE(nullptr, Alert());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "display/drive_over_speed", 8, 200));
    // Back under the limit the alert goes by itself.
    ShowAt(TDemoRoute::Get().TimeAt(0, 1750));
    app.ui->Advance(600);
    EXPECT_EQ(nullptr, Alert());
}

TEST_F(DriveEventsTest, InTheTunnel)
{
    ASSERT_NE(nullptr, main->mapPage);
    ShowAt(TDemoRoute::Get().EventTime("A.tunnel.in") + 5);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "display/drive_tunnel", 8, 200));
}

TEST_F(DriveEventsTest, OnTheMotorwayBeforeTheExit)
{
    ASSERT_NE(nullptr, main->mapPage);
    ShowAt(TDemoRoute::Get().EventTime("A.M5") - 20);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "display/drive_motorway", 8, 200));
}

} // namespace

namespace {

// Pixels of the map's own land colour in a screen rectangle: what of the map
// shows through there.
int MapShowingThrough(const TDibIG& frame, const TRectIG& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const TColorIG c = frame.GetPixel(x, y);
            n += std::abs(c.R() - 0xEF) < 6 && std::abs(c.G() - 0xEB) < 6 && std::abs(c.B() - 0xDE) < 6;
        }
    return n;
}

TEST_F(DriveEventsTest, TheScaleAndTheCameraBarStandOnPlatesOfTheirOwn)
{
    ASSERT_NE(nullptr, main->mapPage);
    // Oak Road with a camera ahead: the bar, the camera and its distance show.
    ShowAt(TDemoRoute::Get().TimeAt(0, 1100));
    ASSERT_EQ(nullptr, Alert());
    TPDAUIEngineElement* scale = main->mapPage->FindElement("usercontrolMapScale", false);
    TPDAUIEngineElement* bar = main->mapPage->FindElement("usercontrolRadarBar", false);
    ASSERT_NE(nullptr, scale);
    ASSERT_NE(nullptr, bar);
    const TDibIG& frame = app.ui->Frame();
    // The scale's distance text and its bar: on the control's plate.
    EXPECT_EQ(0, MapShowingThrough(frame, scale->GetScreenRect()));
    // The camera's distance box stands right of the bar; bar, camera and box
    // share the plate the bar is drawn on.
    const TRectIG r = bar->GetScreenRect();
    const int contentLeft = r.left + bar->padding.left;
    // (Its rounded corners left out.)
    const TRectIG plate(contentLeft + 2, r.top + bar->padding.top + 2, contentLeft + 56,
                        r.bottom - bar->padding.bottom - 2);
    EXPECT_GT(MapShowingThrough(frame, TRectIG(0, 0, 580, 420)), 1000);  // the map is there
    EXPECT_EQ(0, MapShowingThrough(frame, plate));
}

} // namespace
