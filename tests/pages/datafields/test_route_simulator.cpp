// The route simulator: the sources offered, the places of the last
// simulation, home, the labels, the pickers' answers and the simulation
// itself between two places set on the page. The pickers are the
// destinations' pages: here their answers are given as they would give them.
#include "pages/datafields/datafields_fixture.h"

#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TGeoCode.h"
#include "pages/datafields/TPageRouteSimulator.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {
using namespace datafieldstest;
using Simulator = TPageRouteSimulator;

class SimulatorTest : public DataFieldsTest {
protected:
    Simulator* OpenSimulator()
    {
        EXPECT_TRUE(app.ExecuteCommand(807, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr));
        return Top<Simulator>();
    }
    static std::vector<int> Ids(TPDAUIEngineElementComboBox* combo)
    {
        std::vector<int> ids;
        for (int i = 0; i < combo->listBox->items.Count(); ++i)
            ids.push_back(combo->listBox->items[i].id);
        return ids;
    }
    // The user picks a source in a combo's list.
    static void Pick(Simulator* page, bool from, int id)
    {
        TPDAUIEngineElementComboBox* combo = from ? page->cbbFrom : page->cbbTo;
        for (int i = 0; i < combo->listBox->items.Count(); ++i)
            if (combo->listBox->items[i].id == id)
                combo->listBox->selectedIndex = i;
        Send(page, from ? "fromChanged" : "toChanged", combo);
    }
    static TGeoCode Place(const char* label, double lat, double lon)
    {
        TGeoCode p;
        p.kind = TGeoCode::KindAddress;
        p.label = label;
        p.street = "Main Street";
        p.houseNumber = 10;
        p.city = "Springfield";
        p.coordinates = TPuntoCoord(lat, lon);
        return p;
    }
};

TEST_F(SimulatorTest, TheSourcesFollowTheRoutingMapFlag)
{
    Config().routingMapFlag = 0;
    Simulator* page = OpenSimulator();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((std::vector<int>{0, 2, 8, 7}), Ids(page->cbbFrom));
    EXPECT_EQ((std::vector<int>{0, 2, 8, 7}), Ids(page->cbbTo));
    Send(page, "cancel");
    app.ui->Advance(50);
    Config().routingMapFlag = 1;
    page = OpenSimulator();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 9, 4, 5, 8, 7}), Ids(page->cbbFrom));
    EXPECT_FALSE(page->btnOk->enabled);
    EXPECT_EQ(0, page->lblFrom->visible);
}

TEST_F(SimulatorTest, PlacesSetOnThePageAreSimulatedAndComeBackNextTime)
{
    Simulator* page = OpenSimulator();
    page->from = Place("Start", 0.50, 0.50);
    page->to = Place("Goal", 0.51, 0.52);
    Send(page, "refreshButtons");
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_STREQ("Start\nMain Street, 10\nSpringfield", page->lblFrom->label.c_str());
    EXPECT_EQ(1, page->lblTo->visible);
    Send(page, "ok");
    EXPECT_TRUE(app.Called("Simulate Start -> Goal"));
    // The page stays.
    EXPECT_EQ(page, Top<Simulator>());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "datafields/page_route_simulator", 2, 40));
    Send(page, "cancel");
    app.ui->Advance(50);
    page = OpenSimulator();
    EXPECT_STREQ("Goal", page->to.label.c_str());
    EXPECT_STREQ("Start", page->from.label.c_str());
    EXPECT_EQ(1, page->cbbFrom->GetSelectedIndex());  // the address row
}

TEST_F(SimulatorTest, BothSidesOnTheCurrentPositionKeepOkDisabled)
{
    Simulator* page = OpenSimulator();
    Pick(page, true, 0);
    Pick(page, false, 0);
    EXPECT_FALSE(page->btnOk->enabled);
    EXPECT_EQ(0, page->lblFrom->visible);
}

TEST_F(SimulatorTest, HomeWithoutAHomePlaceLeavesTheSideAndSaysSo)
{
    TGeoCode home;
    ASSERT_FALSE(app.engine.GetGeocode(home, 5));
    Simulator* page = OpenSimulator();
    Pick(page, false, 5);
    EXPECT_EQ(0, page->to.kind);
    EXPECT_EQ(0, page->cbbTo->GetSelectedIndex());
    ASSERT_NE(nullptr, app.TopBox());
    EXPECT_EQ(app.ui->TranslateText("{R120}"), app.TopBox()->message);
    app.TopBox()->Close(0);
    app.ui->Advance(50);
    // With a home place it is taken, labelled as home.
    TGeoCode place = Place("Home", 0.5, 0.5);
    app.engine.SetHomePosition(place, false);
    Pick(page, false, 5);
    EXPECT_EQ(TGeoCode::KindHome, page->to.kind);
    EXPECT_TRUE(page->lblTo->label.StartsWith(app.ui->TranslateText("{R109}").c_str())) << page->lblTo->label.c_str();
}

// A picker's answer: the place it hands back, or for the data tree a waypoint
// (named first on the label); anything else changes nothing.
TEST_F(SimulatorTest, PickersAnswersSetTheSide)
{
    Simulator* page = OpenSimulator();
    // The address page opens over the simulator; closed without a place, the side stays.
    Pick(page, true, 1);
    auto* address = Top<TPageMenuAddress>();
    ASSERT_NE(nullptr, address);
    EXPECT_EQ(TPageMenuAddress::PurposeReturnPlace, address->purpose);
    app.ui->ClosePage(address, true);
    EXPECT_EQ(page, Top<Simulator>());
    EXPECT_EQ(0, page->from.kind);
    // The two POI pickers search the routing map's points of interest.
    // (It asks its reference place first, over itself.)
    auto opened = [&](auto* none) {
        decltype(none) found = nullptr;
        for (int i = 0; i < app.ui->GetPageCount(); ++i)
            if (auto* p = dynamic_cast<decltype(none)>(app.ui->GetPage(i)))
                found = p;
        return found;
    };
    auto searchesTheRoutingMap = [&](int picker, auto* none) {
        SCOPED_TRACE(picker);
        Pick(page, true, picker);
        auto* picked = opened(none);
        ASSERT_NE(nullptr, picked);
        EXPECT_STREQ("/routingmap", picked->sourceName.c_str());
        while (app.ui->GetTopPage() != page)
            app.ui->ClosePage(app.ui->GetTopPage(), true);
    };
    searchesTheRoutingMap(3, (TPageMenuPOIS*)nullptr);
    searchesTheRoutingMap(9, (TPageMenuPOISByName*)nullptr);
    TGeoCode picked = Place("Picked", 0.5, 0.5);
    picked.kind = TGeoCode::KindPicked;
    TPDAUIEngineCommand reply(nullptr, "pageMenuChooseWithMapFromEnd", (intptr_t)&picked);
    reply.result = 1;
    page->OnCommand(reply);
    EXPECT_EQ(TGeoCode::KindPicked, page->from.kind);
    // The data tree hands back where its chosen element is.
    TBaliza mark("Mark 1", TDemoRoute::Point{100, 200}, false);
    TElementoGPS* chosen = &mark;
    TPDAUIEngineCommand tree(nullptr, "pageArbolDeDatosToEnd", (intptr_t)&chosen);
    tree.result = 1;
    page->OnCommand(tree);
    EXPECT_EQ(TGeoCode::KindWaypoint, page->to.kind);
    EXPECT_EQ(&mark, page->to.waypoint);
    EXPECT_STREQ("Mark 1", page->lblTo->label.c_str());
    // No element, or no result: unchanged.
    TElementoGPS* folder = nullptr;
    TPDAUIEngineCommand other(nullptr, "pageArbolDeDatosToEnd", (intptr_t)&folder);
    other.result = 1;
    page->OnCommand(other);
    EXPECT_EQ(&mark, page->to.waypoint);
    TPDAUIEngineCommand refused(nullptr, "pageMenuHistoricFromEnd", (intptr_t)&picked);
    page->OnCommand(refused);
    EXPECT_EQ(TGeoCode::KindPicked, page->from.kind);
    TPDAUIEngineCommand stray(nullptr, "somethingFromEnd");
    page->OnCommand(stray);
    EXPECT_EQ(0, stray.handled);
}

} // namespace
