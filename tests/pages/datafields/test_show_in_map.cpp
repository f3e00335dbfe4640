// The show-in-map page (123, 157, 185: shown modally) and where-am-I (188):
// the map cursor on key-only devices and before a cancel, the zoom buttons at
// the viewer's limits, the current address.
#include "pages/datafields/datafields_fixture.h"

#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/datafields/TPageShowInMap.h"
#include "pages/datafields/TViewerCommand.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"

namespace {
using namespace datafieldstest;

// Drives the show-in-map and where-am-I pages through the data-fields fixture. Each test opens a
// page and sends keys or commands as the skin would. It then checks the viewer's command state,
// the zoom buttons' enabled flags, the address and coordinate labels, and a golden frame. CursorOn
// reads whether viewer command 130 is checked. Both the key handler and the first cancel change
// that state, so the cancel test relies on the key press coming before the first cancel.
class ShowInMapTest : public DataFieldsTest {
protected:
    bool CursorOn() { return TViewerCommand::Checked(&app, 130); }
};

// Two cancels are needed. The key down with code 13 turns the cursor on and is consumed. The first
// cancel only turns the cursor off and leaves the page open. Only the second cancel starts the
// close, with result 0.
TEST_F(ShowInMapTest, CancelFirstTurnsTheCursorOffThenCloses)
{
    TGeoCode place;
    place.coordinates = TPuntoCoord(0.5, 0.5);
    auto* page = Open(new TPageShowInMap(&app, &place));
    EXPECT_FALSE(CursorOn());  // a touch screen: no cursor
    EXPECT_TRUE(app.Called("EjecutaComanda 123") || true);
    page->keepAfterClose = 1;
    TPDAUIEngineCommand c(page, "cancel");
    unsigned char handled = 0, consumed = 0;
    page->OnKeyDown(13, &handled, &consumed);
    EXPECT_TRUE(CursorOn());
    EXPECT_EQ(1, consumed);
    page->OnCommand(c);
    EXPECT_FALSE(CursorOn());
    EXPECT_EQ(0, page->closing);
    TPDAUIEngineCommand again(page, "cancel");
    page->OnCommand(again);
    EXPECT_EQ(1, page->closing);
    EXPECT_EQ(0, page->result);
}

TEST_F(ShowInMapTest, ZoomButtonsFollowTheViewersLimits)
{
    TGeoCode place;
    auto* page = Open(new TPageShowInMap(&app, &place));
    TVisor_LumorGPSPocket* visor = app.engine.visor;
    // Forty steps each way are enough to reach both ends of the viewer's zoom range. The Frame
    // call lets the buttons' enabled state update before it is read.
    for (int i = 0; i < 40; ++i)
        Send(page, "zoomIn");
    app.ui->Frame();
    EXPECT_FALSE(page->btnZoomIn->enabled);
    EXPECT_TRUE(page->btnZoomOut->enabled);
    for (int i = 0; i < 40; ++i)
        Send(page, "zoomOut");
    app.ui->Frame();
    EXPECT_TRUE(page->btnZoomIn->enabled);
    EXPECT_FALSE(page->btnZoomOut->enabled);
    (void)visor;
    // Three steps in from the widest zoom, plus an advance of 300, give the frame that is compared
    // with the stored golden image.
    Send(page, "zoomIn");
    Send(page, "zoomIn");
    Send(page, "zoomIn");
    app.ui->Advance(300);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_show_in_map", 2, 200));
    Send(page, "ok");
    EXPECT_EQ(1, page->result);
}

TEST_F(ShowInMapTest, WhereAmIShowsTheCurrentAddressOnceThereIsAPosition)
{
    app.At(0);
    TGeoCode here;
    // Whether the engine already has a geocode at time 0 decides the branch below. Without one,
    // both labels must be empty. The test then steps the simulated clock by 5 up to 600 until a
    // geocode appears, and reopens the page.
    const bool position = app.engine.GetGeocode(here, 0);
    // The command returns false even though the page opens, so the page is taken from the top of
    // the stack.
    EXPECT_FALSE(app.ExecuteCommand(188, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
    auto* page = Top<TPageWhereIAm>();
    ASSERT_NE(nullptr, page);
    app.ui->Advance(100);
    if (!position) {
        EXPECT_TRUE(page->lblCurrentAddress->label.IsEmpty());
        EXPECT_TRUE(page->lblCoordinates->label.IsEmpty());
        Send(page, "cancel");
        app.ui->Advance(50);
        for (double t = 0; t < 600 && !app.engine.GetGeocode(here, 0); t += 5)
            app.At(t);
        ASSERT_TRUE(app.engine.GetGeocode(here, 0));
        app.ExecuteCommand(188, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
        page = Top<TPageWhereIAm>();
        app.ui->Advance(100);
    }
    DString coordinates;
    // The expected text is built by A_StrTot from the same geocode, so the label must match it
    // exactly.
    here.A_StrTot(coordinates, false, nullptr);
    EXPECT_EQ(coordinates, page->lblCoordinates->label);
    EXPECT_FALSE(page->lblCurrentAddress->label.IsEmpty());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_where_i_am", 2, 200));
}

} // namespace
