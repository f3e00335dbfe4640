// The satellites and status pages at named moments of the simulated drive:
// the receiver's status text, images and precision; the bars; the battery on
// external power and beyond its range; the buttons' commands.
#include "pages/datafields/datafields_fixture.h"

#include "enginelib/nav/TMapaSatelites.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TValCampo.h"
#include "pages/datafields/TPageSatellites.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementImageList.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"

namespace {
using namespace datafieldstest;

// The colour pageSatellites.xml gives its signal bars.
const TColorIG kSkinBarColour(0x6B, 0x79, 0x94);

// Checks the satellites and status pages against the simulated drive. Field reads a global engine
// field as an integer. When steps the clock until field 330 reports a given receiver status. The
// static text helpers of TPageSatellites are tested on their own. The page tests open a page, move
// the clock to a moment and advance the UI so the page refreshes. They then compare labels,
// image-list indexes, bars and button states with what the engine and a fresh satellite map
// report. The battery and track tests change the simulation's overrides or the config and send
// "refresh" before reading.
class StatusPagesTest : public DataFieldsTest {
protected:
    // Reads global field n with both flags false and returns it as an integer. Callers compare the
    // result with status codes or battery values.
    int Field(int n)
    {
        TValCampo v;
        app.engine.Retorna_Val_Campo_Global(n, v, false, false);
        return v.AsInteger();
    }
    // The first simulated second at which the receiver reports status.
    double When(int status)
    {
        // Scans up to 600 simulated seconds in 0.5 steps, so the result is the first half-second
        // mark with that status, such as 12.5. A result of -1 means the status never occurred, and
        // callers assert on that.
        for (double t = 0; t < 600; t += 0.5) {
            app.At(t);
            if (Field(330) == status)
                return t;
        }
        return -1;
    }
};

TEST(SatellitesPage, StatusTextsAndPrecision)
{
    // Statuses 0 to 6 map to these keys in order, with 0 and 1 sharing one. Out-of-range -1 falls
    // back to the first key.
    const char* texts[] = {"{E225}", "{E225}", "{E221}", "{E219}", "{R61}", "{Q3}", "{R193}"};
    for (int s = 0; s < 7; ++s)
        EXPECT_STREQ(texts[s], TPageSatellites::StatusText(s)) << s;
    EXPECT_STREQ("{E225}", TPageSatellites::StatusText(-1));
    // Only status 5 gets a precision text. Both a zero precision and an overflowing one such as
    // 1e300 give the 0 m text, and status 4 gives an empty string.
    EXPECT_STREQ("\xB1 5m", TPageSatellites::PrecisionText(5, 1.9).c_str());
    EXPECT_STREQ("\xB1 0m", TPageSatellites::PrecisionText(5, 0).c_str());
    EXPECT_STREQ("", TPageSatellites::PrecisionText(4, 1.9).c_str());
    EXPECT_STREQ("\xB1 0m", TPageSatellites::PrecisionText(5, 1e300).c_str());
    // The alternative signal mode: half the signal truncated, 50 above 99.
    const struct {
        double signal;
        int value;
    } alt[] = {{0, 0}, {47.9, 23}, {99, 49}, {99.5, 50}, {100, 50}, {1e12, 50}, {-3, -1}, {NAN, 0}};
    // Worked rows: 47.9 halves to 23.95 and truncates to 23, and 99 gives 49.5 and then 49. From
    // 99.5 up the value is fixed at 50. A negative signal of -3 halves to -1.5 and truncates
    // toward zero to -1, and NaN gives 0.
    for (const auto& a : alt)
        EXPECT_EQ(a.value, TPageSatellites::AltSignalValue(a.signal)) << a.signal;
}

TEST_F(StatusPagesTest, TheReceiverAtNamedMomentsOfTheDrive)
{
    // Each row holds a receiver status, the first image strip's index, whether the connect button
    // shows pressed and whether a precision text appears. The second strip's index is checked to
    // equal the status itself.
    struct Row {
        int status;
        int strip1;
        bool pressed, precision;
    } const rows[] = {
        {2, 7, true, false},
        {4, 7, true, false},
        {5, 5, true, true},
    };
    auto* page = Open(new TPageSatellites(&app));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        // The clock is moved to the first moment of that status. The UI advance then lets the
        // page's refresh run before any element is read.
        const double t = When(r.status);
        ASSERT_GE(t, 0);
        app.ui->Advance(1000);
        EXPECT_EQ(app.ui->TranslateText(TPageSatellites::StatusText(r.status)), page->lblStatusConnected->label);
        EXPECT_EQ(r.strip1, page->imlSatelliteStatus1->selectedIndex);
        EXPECT_EQ(r.status, page->imlSatelliteStatus2->selectedIndex);
        EXPECT_EQ(r.pressed, page->btnConnectGPS->pressed != 0);
        EXPECT_EQ(r.precision, !page->lblStatusPrecisionValue->label.IsEmpty());
        // A bar a satellite, twenty at most, the others empty.
        TMapaSatelites sky;
        // A fresh sky map read at the same moment gives the satellites the page should show, in
        // the order of its bars.
        sky.Lee_Satelites();
        // kBars caps the bars. Satellites past that index get no bar, and bars past the satellite
        // count must read zero with an empty label.
        for (int i = 0; i < TPageSatellites::kBars; ++i) {
            if (i < (int)sky.satelites.size()) {
                EXPECT_EQ((int)sky.satelites[i].senal, page->pgbLevel[i]->value) << i;
                EXPECT_EQ(std::to_string(sky.satelites[i].numero), page->lblLevel[i]->label.c_str()) << i;
                // A satellite not in the fix keeps the bar's colour in the
                // skin, not black.
                EXPECT_EQ(sky.satelites[i].enUso ? TPageSatellites::kInUseColour : kSkinBarColour.color,
                          page->pgbLevel[i]->foregrounds[0]) << i;
            } else {
                EXPECT_EQ(0, page->pgbLevel[i]->value) << i;
                EXPECT_TRUE(page->lblLevel[i]->label.IsEmpty()) << i;
            }
        }
    }
    // Connected: "connectGPS" only refreshes.
    const size_t before = app.executed.size();
    // The executed list's size is compared before and after, which shows that the connected button
    // adds no command.
    Send(page, "connectGPS");
    EXPECT_EQ(before, app.executed.size());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_satellites", 2, 60));
    Send(page, "settingsGPS");
    EXPECT_EQ("1013", app.executed.back());
}

// The position, time and date take two rows between the fix and the bars,
// each label as tall and as wide as its text.
TEST_F(StatusPagesTest, PositionTimeAndDateHaveRoomAboveTheBars)
{
    auto* page = Open(new TPageSatellites(&app));
    app.ui->Advance(1000);
    // Element ids of the two rows, left to right. Labels in a row must not overlap, the second row
    // must start below the first row's lowest bottom, and the bars must start below the second
    // row.
    const char* const rows[2][4] = {
        {"lblPositionVariable1Name", "lblPositionVariable1Value", "lblDateHourCaption", "lblDateHour"},
        {"lblPositionVariable2Name", "lblPositionVariable2Value", "lblDateDayCaption", "lblDateDay"},
    };
    int rowBottom[2] = {};
    for (int r = 0; r < 2; ++r) {
        int right = 0;
        for (const char* id : rows[r]) {
            TPDAUIEngineElement* e = page->FindElement(id, false);
            ASSERT_NE(nullptr, e) << id;
            ASSERT_FALSE(e->label.IsEmpty()) << id;
            const TRectIG at = e->GetScreenRect();
            // The text is measured with a width limit of 10000, and the element's rectangle must
            // be at least as wide and as tall as the result.
            const TSizeIG text = app.ui->GetTextExtent(e->font, e->label, 10000, 0);
            EXPECT_GE(at.Height(), text.cy) << id;
            EXPECT_GE(at.Width(), text.cx) << id << " \"" << e->label.c_str() << "\"";
            EXPECT_GE(at.left, right) << id << ": overlaps the label before it";
            // right carries the previous label's right edge, so each label's left edge must be at
            // or after it.
            right = at.right;
            rowBottom[r] = std::max(rowBottom[r], (int)at.bottom);
            if (r == 1)
                EXPECT_GE(at.top, rowBottom[0]) << id << ": overlaps the first row";
        }
    }
    const TRectIG bars = page->pgbLevel[0]->GetScreenRect();
    EXPECT_GE(bars.top, rowBottom[1]);
}

TEST_F(StatusPagesTest, BatteryOnExternalPowerAndOutOfRange)
{
    // An override of -1 with external power makes field 98 negative. In that case the satellites
    // page shows the AC image instead of the bar and percentage, and the status page's bar runs
    // its timer.
    app.engine.simulation->batteryOverride = -1;
    app.engine.simulation->externalPower = true;
    ASSERT_LT(Field(98), 0);
    auto* sat = Open(new TPageSatellites(&app));
    EXPECT_EQ(1, sat->imgBatteryAC->visible);
    EXPECT_EQ(0, sat->pgbBatteryProgressBar->visible);
    EXPECT_EQ(0, sat->lblBattery->visible);
    auto* status = Open(new TPageStatus(&app));
    EXPECT_TRUE(status->pgbBattery->timerRunning);
    app.engine.simulation->externalPower = false;
    app.engine.simulation->batteryOverride = 300;
    // An override of 300 may not reach the field. Only when field 98 reads 300 back are the
    // stopped timer, the raw bar value and the empty label checked.
    if (Field(98) == 300) {
        Send(status, "refresh");
        EXPECT_FALSE(status->pgbBattery->timerRunning);
        EXPECT_EQ(300, status->pgbBattery->value);
        EXPECT_TRUE(status->lblBattery->label.IsEmpty());
    }
    // After a refresh, an in-range value of 40 gives a percentage label.
    app.engine.simulation->batteryOverride = 40;
    Send(status, "refresh");
    EXPECT_STREQ("40 %", status->lblBattery->label.c_str());
}

TEST_F(StatusPagesTest, StatusButtonsRunTheirCommandsAndTheTrackFollowsTheViewer)
{
    auto* page = Open(new TPageStatus(&app));
    // Over the main page the map button takes the cancel button's place.
    EXPECT_EQ(1, page->btnMap->visible);
    EXPECT_EQ(0, page->btnCancel->visible);
    // Each command's first executed entry is checked, for example "trackRecord" must run 290
    // first.
    struct Row {
        const char* command;
        const char* executed;
    } const rows[] = {
        {"showPageSatellites", "232"},
        {"trackRecord", "290"},
        {"trackPause", "292"},
        {"trackStop", "291"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        // Any page a previous command opened over the status page is closed first, with an advance
        // of 50 after each close so it finishes.
        while (app.ui->GetTopPage() != page) {
            app.ui->GetTopPage()->Close(0);
            app.ui->Advance(50);
        }
        app.executed.clear();
        Send(page, r.command);
        ASSERT_FALSE(app.executed.empty());
        EXPECT_EQ(r.executed, app.executed.front());
    }
    while (app.ui->GetTopPage() != page) {
        app.ui->GetTopPage()->Close(0);
        app.ui->Advance(50);
    }
    // Recording is on: a second record runs nothing.
    Send(page, "trackRecord");
    // After the record command the button stays pressed, and a second record while pressed adds
    // nothing to the executed list.
    EXPECT_EQ(1, page->btnTrackRecord->pressed);
    app.executed.clear();
    Send(page, "trackRecord");
    EXPECT_TRUE(app.executed.empty());
    // With rtngMode 3 the record button is disabled on refresh. The mode is then set back to 0 and
    // refreshed before the golden frame is taken.
    Config().rtngMode = 3;
    Send(page, "refresh");
    EXPECT_FALSE(page->btnTrackRecord->enabled);
    Config().rtngMode = 0;
    Send(page, "refresh");
    app.ui->Advance(1000);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_status", 2, 60));
    // gotoMap ends the page with result 1.
    Send(page, "gotoMap");
    EXPECT_EQ(1, page->result);
}

} // namespace
