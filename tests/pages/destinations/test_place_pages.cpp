// The other ways to a destination: choose on the map, course and distance,
// recent places, the itinerary, the favourites, points of interest near a
// place and by name with their details, and the location chooser with the
// country and language pickers.
#include <cmath>

#include "destinations_fixture.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "display/gadgets/TGadgetVisor2D.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/destinations/TPageMenuGotoByCourseAndDistance.h"
#include "pages/destinations/TPageMenuHistoric.h"
#include "pages/destinations/TPageMenuItinerary.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "pages/destinations/TPageMenuPOIDetail.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementRadioButton.h"
#include "uiengine/elements/TPDAUIEngineElementRepeater.h"

namespace {
using namespace desttest;

// Fixture for every test here except the count-format one. Each test starts with a position, the
// demo favourites and the demo recent places. The helpers read the favourites list, make its saves
// fail, put text in a box as typing would, and read a row's title.
class PlacesTest : public DestTest {
protected:
    // A fix, the car on Main Street, and the demo's favourites and recent places.
    PlacesTest()
    {
        // Time 12 gives the page a position. The test without a position sets the time to 0 and
        // back to 12 before expecting the page to act.
        app.engine.simulation->SetTime(12);
        // The tests rely on the demo favourites' order and size: four entries, Home first, Office
        // second and Gym third. A move, a delete or a rename is checked by index against that
        // order.
        TDestinations::DemoFavourites(app.engine.Destinations().favourites);
        // Eight demo recent places are loaded. Their titles and descriptions are listed in
        // RecentPlacesShowEachEntryByWhatItHas.
        TDestinations::DemoHistoric(app.engine.Destinations().historic);
    }
    // This is the list the favourites, manager and itinerary pages edit. A save made from the
    // itinerary is reported as "SaveMyDestinations 0".
    TListaGeoCodes& Favourites() { return *app.engine.GetMyDestinations(0); }
    // The favourites saved into a folder that cannot be made: every save fails.
    void FailSaves()
    {
        // The old destinations object is deleted before its pointer is replaced, so the engine
        // never holds two. Under /dev/null, a device file, no folder can be created, so every
        // later save of these favourites fails.
        delete app.engine.destinations;
        app.engine.destinations = new TDestinations("/dev/null/orbeta");
        // The demo favourites are added after Load. The pages then start from the same entries as
        // in the other tests, and only saving differs.
        app.engine.destinations->Load();
        TDestinations::DemoFavourites(app.engine.destinations->favourites);
    }
    // The caret is moved to the end, as typing the text would leave it, so a page that reads the
    // caret sees it after the last character.
    void SetText(TPDAUIEngineElementTextBox* box, const char* text)
    {
        box->value = text;
        box->caretPosition = box->value.Length();
    }
    // Returns "" when the row is not a box or has no title label. A wrong row then fails an
    // equality check instead of dereferencing null.
    static std::string Title(TPDAUIEngineElement* row)
    {
        auto* box = dynamic_cast<TPDAUIEngineElementBox*>(row);
        TPDAUIEngineElement* t = box ? box->FindElement("lblElementTitle", false) : nullptr;
        return t ? t->label.c_str() : "";
    }
};

// ---- recent places ----

TEST_F(PlacesTest, RecentPlacesShowEachEntryByWhatItHas)
{
    // The expected descriptions use translated keys, so the table holds whatever language is
    // loaded.
    auto* page = Open(new TPageMenuHistoric(&app, 0));
    const DString home = TDestinationPages::Tr(&app, "{R109}");
    const DString centre = TDestinationPages::Tr(&app, "{H575}");
    const struct {
        const char* title;
        const char* description;  // "N " stands for a position as text
    } rows[] = {
        {"Grand Hotel", "Demoland, Springfield, Maple Avenue, 3"},
        {"Picnic spot", "N "},
        {"Elm Street, 12", "Demoland, Springfield"},
        {"Springvale", centre.c_str()},  // house number 0
        {"Testonia", ""},                // a country alone
        {"N ", ""},                      // a position alone
        {"Main Street, 14", "Demoland, Springfield"},  // "HOME" of another kind: by its address
        {home.c_str(), "Demoland, Springfield, Main Street, 1"},  // Home
    };
    // The rows keep the demo list's order, so row i is checked against table entry i.
    ASSERT_EQ(8, page->lstItems->items.Count());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::string title = page->lstItems->items[i].label.c_str();
        const std::string description = page->lstItems->items[i].description.c_str();
        // Each title is checked only as a prefix. A position row shows "N " followed by formatted
        // coordinates, and this test does not fix those digits.
        EXPECT_EQ(0u, title.find(rows[i].title)) << title;
        // For position descriptions only the leading "N " is compared. Every other description
        // must match in full, including the empty ones.
        if (std::string(rows[i].description) == "N ")
            EXPECT_EQ(0u, description.find("N ")) << description;
        else
            EXPECT_EQ(rows[i].description, description);
    }
    // The first row is selected when the page opens, so Ok is on without any tap.
    EXPECT_EQ(0, page->lstItems->selectedIndex);
    EXPECT_TRUE(page->btnOk->enabled);
    // Calls() is read once to drain what was recorded earlier. The first call after "ok" is then
    // the one for row 2, Elm Street, 12.
    page->lstItems->selectedIndex = 2;
    Calls();
    Cmd(page, "ok");
    EXPECT_FALSE(IsOpen(page));
    // The goto call names the street and number without a comma, then the city after one. Only the
    // first recorded call is compared.
    EXPECT_EQ((std::vector<std::string>{"Moving_Map_Goto_Geocode Elm Street 12, Springfield"}),
              std::vector<std::string>(1, Calls()[0]));
}

TEST_F(PlacesTest, NoRecentPlacesLeavesOkOffAndTheCountAtNought)
{
    // With no recent places, the page gets nothing to select.
    app.engine.GetListaBalizasHistorics()->RemoveAll();
    auto* page = Open(new TPageMenuHistoric(&app, 1));
    EXPECT_TRUE(page->lstItems->items.IsEmpty());
    EXPECT_FALSE(page->btnOk->enabled);
    // The empty historic page shows the same count text as the other empty lists, built here for a
    // count of 0.
    EXPECT_EQ(TDestinationPages::CountText(&app, 0, true), page->lblInfo->label);
    // "ok" with no row does nothing, and the page stays open.
    Cmd(page, "ok");
    EXPECT_TRUE(IsOpen(page));
}

// Each case gives a format and the text expected with the count 7. Only one %d or %i takes the
// number, and a width such as %5d is dropped. A second %d and any other conversion (%s, %n) are
// left as literal text. "%%" becomes "%". A lone "%" and an empty format come back unchanged.
TEST(DestinationPages, ACountTextIsNoTrustedFormat)
{
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%d items", "7 items"},       {"%5d items", "7 items"},     {"items: %i", "items: 7"},
        {"%s items", "%s items"},      {"%d of %d", "7 of %d"},      {"100%% %d", "100% 7"},
        {"no number", "no number"},    {"%n%d", "%n7"},              {"%", "%"},
        {"", ""},
    };
    // Each case is checked on its own, with the format printed on failure.
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, TDestinationPages::FormatCount(c.format, 7).c_str()) << c.format;
}

// ---- course and distance ----

TEST_F(PlacesTest, CourseAndDistanceChecksWhatIsTyped)
{
    // The pure check accepts bearings 0 to 359 and distances of at least 1. Each case sits one
    // step past an edge: 360, -1, a distance of 0, or a negative distance.
    const struct {
        int bearing, distance;
        bool ok;
    } cases[] = {{0, 1, true}, {359, 1, true}, {360, 1, false}, {-1, 1, false}, {0, 0, false}, {90, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, TPageMenuGotoByCourseAndDistance::Valid(c.bearing, c.distance)) << c.bearing << " " << c.distance;
    // The page opens with both boxes empty, so Ok starts off.
    auto* page = Open(new TPageMenuGotoByCourseAndDistance(&app, 0));
    EXPECT_FALSE(page->btnOk->enabled);
    const struct {
        const char* bearing, *distance;
        bool ok;
    } typed[] = {{"", "100", false}, {"360", "100", false}, {"0", "1", true}, {"90", "0", false},
                 {"99999999999999", "5", false}, {"-5", "100", false}, {"90", "-100", false}};
    for (const auto& t : typed) {
        SetText(page->txtBearing, t.bearing);
        SetText(page->txtDistance, t.distance);
        // "refresh" makes the page re-read both boxes and set Ok from them. Without it, Ok would
        // still reflect the previous pair.
        Cmd(page, "refresh");
        EXPECT_EQ(t.ok, page->btnOk->enabled != 0) << t.bearing << "/" << t.distance;
    }
    // The bearing box takes the current course, and the car's course is taken as north here.
    Cmd(page, "setCurrentBearing");
    EXPECT_EQ("0", std::string(page->txtBearing->value.c_str()));  // north along Main Street
}

TEST_F(PlacesTest, CourseAndDistanceWithoutAPositionStaysOpen)
{
    // At time 0 there is no position yet, so there is nothing to measure the course and distance
    // from.
    app.engine.simulation->SetTime(0);  // no fix yet
    auto* page = Open(new TPageMenuGotoByCourseAndDistance(&app, 0));
    SetText(page->txtBearing, "90");
    SetText(page->txtDistance, "500");
    Cmd(page, "refresh");
    // Earlier calls are drained so the check below sees only what "ok" caused.
    Calls();
    // The typed values are valid, but with no position "ok" neither goes anywhere nor closes.
    Cmd(page, "ok");
    EXPECT_TRUE(IsOpen(page));
    EXPECT_FALSE(Called("Moving_Map_Goto_Geocode"));
    // With a fix the same goes there and closes.
    app.engine.simulation->SetTime(12);
    // The page is not reopened. The same entries now give a goto and close it once a position
    // exists.
    Cmd(page, "ok");
    EXPECT_FALSE(IsOpen(page));
    EXPECT_TRUE(Called("Moving_Map_Goto_Geocode"));
}

TEST_F(PlacesTest, CourseAndDistanceFromTheEndOfTheRouteOnTheMap)
{
    // With the first route as the viewer's current object, a page opened with 1 measures from the
    // route's last point instead of the car.
    TRuta* route = app.engine.routes[0];
    app.engine.visor->current = route;
    auto* page = Open(new TPageMenuGotoByCourseAndDistance(&app, 1));
    SetText(page->txtBearing, "0");
    SetText(page->txtDistance, "1000");
    Cmd(page, "ok");
    ASSERT_FALSE(IsOpen(page));
    // The expected place comes from the route's last point in the demo plane, whose units are
    // metres. 1000 m at bearing 0 should add 1000 to y and leave x alone.
    const TDemoRoute::Point end = route->Puntos().back().at;
    // The page's result is converted back to the plane, so the check is in metres. The 1 m and 2 m
    // tolerances allow for rounding through latitude and longitude.
    const TDemoRoute::Point got =
        TDemoRoute::FromLatLon(page->place.coordinates.latitude, page->place.coordinates.longitude);
    EXPECT_NEAR(end.x, got.x, 1.0);
    EXPECT_NEAR(end.y + 1000, got.y, 2.0);
    // The route is removed from the viewer so later checks do not find it current.
    app.engine.visor->current = nullptr;
}

// ---- choose on the map ----

TEST_F(PlacesTest, ChooseOnTheMapCursorAndTap)
{
    // While open, the page puts the viewer into pointer mode 19. After the second cancel the mode
    // is back to 0.
    auto* page = Open(new TPageMenuChooseWithMap(&app, DString("Pick"), 0));
    EXPECT_STREQ("Pick", page->lblTitle->label.c_str());
    EXPECT_EQ(19, app.engine.visor->pointerMode);
    // A touch screen without a mouse: the map cursor comes on.
    EXPECT_TRUE(TPageMenuChooseWithMap::IsMapCursorActive(&app));
    EXPECT_FALSE(page->btnOk->enabled);
    // Nothing picked yet: Ok stays off.
    Cmd(page, "coordSelected");
    EXPECT_FALSE(page->btnOk->enabled);
    // A tap on the map picks the place under it.
    ui.Advance(100);
    // The tap lands on the map gadget itself, and "coordSelected" then finds a place under it.
    Tap(page->gadget);
    Cmd(page, "coordSelected");
    EXPECT_TRUE(page->btnOk->enabled);
    // Cancel first only switches the cursor off; the second closes.
    Cmd(page, "cancel");
    EXPECT_TRUE(IsOpen(page));
    EXPECT_FALSE(TPageMenuChooseWithMap::IsMapCursorActive(&app));
    Cmd(page, "cancel");
    EXPECT_FALSE(IsOpen(page));
    EXPECT_EQ(0, app.engine.visor->pointerMode);
}

// The zoom buttons pass how long they were held, as on the map page.
TEST_F(PlacesTest, ChooseOnTheMapZoomsByTheHeldTime)
{
    auto* page = Open(new TPageMenuChooseWithMap(&app, DString("Pick"), 0));
    // Both buttons are checked in one loop. The executed list is cleared each round, so a size of
    // 1 counts only this press.
    for (const char* name : {"zoomIn", "zoomOut"}) {
        app.executed.clear();
        TPDAUIEngineCommand zoom(page, name, 17, 4);  // a press at 17, 4
        zoom.elapsed = 350;
        // Each press produces exactly one executed command: 101 for zoomIn and 102 for zoomOut.
        // The held time of 350 ms travels in its number, not the press position.
        page->OnCommand(zoom);
        ASSERT_EQ(1u, app.executed.size()) << name;
        EXPECT_EQ(std::string(name) == "zoomIn" ? 101 : 102, app.executed[0].id);
        EXPECT_EQ(350, app.executed[0].number) << name;
    }
}

TEST_F(PlacesTest, ChooseOnTheMapForABearing)
{
    // With the bearing purpose the viewer goes into pointer mode 24, and Ok is on at once because
    // no place has to be picked.
    auto* page = Open(new TPageMenuChooseWithMap(&app, DString(), TPageMenuChooseWithMap::PurposeBearing));
    EXPECT_EQ(24, app.engine.visor->pointerMode);
    EXPECT_TRUE(page->btnOk->enabled);
    Cmd(page, "ok");
    EXPECT_FALSE(IsOpen(page));
    TValCampo course;
    // After "ok", the page's bearing must equal global field 47 read as an integer. The viewer's
    // pointer mode is back to 0.
    app.engine.Retorna_Val_Campo_Global(47, course, false, false);
    EXPECT_EQ(course.AsInteger(), page->bearing);
    EXPECT_EQ(0, app.engine.visor->pointerMode);
}

// ---- itinerary ----

TEST_F(PlacesTest, ItineraryMovesSavesAndRefills)
{
    // The itinerary has one row per favourite.
    auto* page = Open(new TPageMenuItinerary(&app));
    ASSERT_EQ(4, page->RowCount());
    // Home's row shows only its translated name. Other stops show their 1-based position, name and
    // city, as in "2 Office Springfield".
    EXPECT_EQ(TDestinationPages::Tr(&app, "{R109}").c_str(), Title(page->rptRepeater->children[0]));
    EXPECT_EQ("2 Office Springfield", Title(page->rptRepeater->children[1]));
    // Finds a control by id in row i, looking only in that row.
    auto row = [&](int i, const char* id) {
        return static_cast<TPDAUIEngineElementBox*>(page->rptRepeater->children[i])->FindElement(id, false);
    };
    // The first row's up button and the last row's down button are off.
    EXPECT_FALSE(row(0, "btnMoveUp")->enabled);
    EXPECT_TRUE(row(0, "btnMoveDown")->enabled);
    EXPECT_FALSE(row(3, "btnMoveDown")->enabled);
    // Moving the first up or the last down changes nothing.
    Calls();
    Cmd(page, "moveUp", 0, row(0, "btnMoveUp"));
    Cmd(page, "moveDown", 0, row(3, "btnMoveDown"));
    EXPECT_TRUE(Calls().empty());
    // A move swaps, saves and selects the moved stop.
    Cmd(page, "moveDown", 0, row(0, "btnMoveDown"));
    EXPECT_STREQ("Office", Favourites()[0]->name.c_str());
    EXPECT_EQ(1, page->SelectedIndex());
    EXPECT_TRUE(Called("SaveMyDestinations 0"));
    // The timer's refill keeps the selection.
    page->OnTimer(TPageMenuItinerary::kRefreshMs, 0);
    EXPECT_EQ(1, page->SelectedIndex());
    // Delete asks; no keeps the list, yes removes the stop asked about.
    Cmd(page, "delete");
    ASSERT_EQ(1u, app.boxes.size());
    EXPECT_EQ(4100, app.boxes[0].flags);
    EXPECT_EQ("deleteEnd", app.boxes[0].closeCommand);
    // The selection moves to 3 before the no. The second delete then asks about and removes the
    // last stop, leaving Office at 0 and Home at 1.
    page->rptRepeater->SetSelectedIndex(3);  // the refill moved on meanwhile
    Cmd(page, "deleteEnd", 0);
    EXPECT_EQ(4, Favourites().Count());
    Cmd(page, "delete");
    Cmd(page, "deleteEnd", 1);
    EXPECT_EQ(3, Favourites().Count());
    EXPECT_STREQ("Office", Favourites()[0]->name.c_str());
    // Home keeps index 1 after the last stop goes.
    EXPECT_EQ(TGeoCode::KindHome, Favourites()[1]->kind == TGeoCode::KindHome ? TGeoCode::KindHome : -1);
    Calls();
    // "go" refreshes itinerary 0 with "leaving" before moving the map to the itinerary.
    Cmd(page, "go");
    EXPECT_TRUE(Called("RefreshItinerary 0 leaving"));
    EXPECT_TRUE(Called("Moving_Map_Goto_Itinerary"));
}

TEST_F(PlacesTest, ItineraryRowsShowTheNumberAboveNoughtAndEachLegsText)
{
    auto* page = Open(new TPageMenuItinerary(&app));
    ASSERT_EQ(4, page->RowCount());
    // Reads a label of row 1, Office, by id. It gives "(none)" when the label is missing, so the
    // comparison fails with readable text.
    auto text = [&](const char* id) {
        auto* row = static_cast<TPDAUIEngineElementBox*>(page->rptRepeater->children[1]);
        TPDAUIEngineElement* e = row->FindElement(id, false);
        return e ? std::string(e->label.c_str()) : std::string("(none)");
    };
    const std::string straight = TDestinationPages::Tr(&app, "{H344}").c_str();
    const std::string noRoute = TDestinationPages::Tr(&app, "{H345}").c_str();
    // Converts demo-plane metres to a coordinate, so places can be set by x and y.
    auto at = [](double x, double y) {
        double lat = 0, lon = 0;
        TDemoRoute::ToLatLon({x, y}, lat, lon);
        return TPuntoCoord(lat, lon);
    };
    // The office, at Market Square; its leg from home by the roads, by a
    // straight line to a place off them, or none without a position.
    const struct {
        int number;
        TPuntoCoord position;
        std::string description, legText;
    } rows[] = {
        {0, at(-3000, 8000), "Market Square", straight + " 8.6 km"},
        {1, TPuntoCoord(), "Market Square, 1", noRoute},
        {-1, at(0, 650), "Market Square", "739 m, 1 min"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        TGeoCode& office = *Favourites()[1];
        office.houseNumber = r.number;
        office.coordinates = r.position;
        // The office is edited in place. The timer refill is what makes the row show the new
        // number and position.
        page->OnTimer(TPageMenuItinerary::kRefreshMs, 0);  // the rows made again
        EXPECT_EQ(r.description, text("lblElementDescription"));
        EXPECT_EQ(r.legText, text("lblElementDistance"));
    }
}

TEST_F(PlacesTest, AFailingSaveIsToldAndTheRowsStay)
{
    // Every save now fails, so the move below cannot be stored.
    FailSaves();
    auto* page = Open(new TPageMenuItinerary(&app));
    auto* row = static_cast<TPDAUIEngineElementBox*>(page->rptRepeater->children[0])->FindElement("btnMoveDown", false);
    const std::string before = Title(page->rptRepeater->children[0]);
    // The move triggers the failing save.
    Cmd(page, "moveDown", 0, row);
    ASSERT_EQ(1u, app.boxes.size());
    // The failure is reported in one box with flags 4096 and some text.
    EXPECT_EQ(4096, app.boxes[0].flags);
    EXPECT_FALSE(app.boxes[0].text.empty());
    // Only the shown rows are checked, not the favourites in memory.
    EXPECT_EQ(before, Title(page->rptRepeater->children[0]));  // not refilled
}

// ---- favourites ----

TEST_F(PlacesTest, FavouritesChooserFiltersAndTakesTheRowShown)
{
    // All four favourites are listed before any filter is typed.
    auto* page = Open(new TPageMenuMyDestinations(&app, 0));
    EXPECT_EQ(4, page->lstItems->items.Count());
    const struct {
        const char* filter;
        int rows;
        const char* first;
    } cases[] = {{"", 4, "Home"}, {"spr", 3, "Home"}, {"GYM", 1, "Gym"}, {"lake", 1, "Lake view"}, {"zz", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        SetText(page->txtFilter, c.filter);
        Cmd(page, "refresh");
        ASSERT_EQ(c.rows, page->lstItems->items.Count());
        if (c.rows) {
            // Home's row is compared with the translated Home text. Other rows are compared with
            // their name passed through the same translation.
            EXPECT_EQ(TDestinationPages::Tr(&app, std::string(c.first) == "Home" ? "{R109}" : c.first),
                      page->lstItems->items[0].label);
        }
    }
    // With only Gym shown, "ok" takes the row on screen. The index in the full list is not used,
    // and the chosen place is a favourite named Gym.
    SetText(page->txtFilter, "GYM");
    Cmd(page, "refresh");
    Calls();
    Cmd(page, "ok");
    EXPECT_FALSE(IsOpen(page));
    EXPECT_STREQ("Gym", page->place.name.c_str());
    EXPECT_EQ(TGeoCode::KindFavourite, page->place.kind);
    EXPECT_TRUE(Called("Moving_Map_Goto_Geocode"));
}

TEST_F(PlacesTest, AFavouriteWithoutANameIsNamedByWhatItHas)
{
    // The demo's "Lake view" is a picked place kept with a label and no name;
    // a second one has only its position.
    TGeoCode spot;
    // Only the kind and a position are set, so the entry has neither name nor label.
    spot.kind = TGeoCode::KindPicked;
    spot.coordinates = TPuntoCoord(0.51, 0.49);
    Favourites().Add(new TGeoCode(spot));
    // Both pages are stacked and each lists all five entries. Each row's id indexes the favourites
    // list, which links the row to its entry.
    auto* chooser = Open(new TPageMenuMyDestinations(&app, 0));
    auto* manager = Open(new TPageMenuMyDestinationsManager(&app, 0));
    for (TPDAUIEngineElementListBox* list : {chooser->lstItems, manager->lstItems}) {
        ASSERT_EQ(5, list->items.Count());
        for (int i = 0; i < list->items.Count(); ++i) {
            const auto& row = list->items[i];
            const TGeoCode& entry = *Favourites()[row.id];
            SCOPED_TRACE(row.id);
            // An entry with a label but no name shows the label as its title and its position,
            // starting "N ", as the description.
            if (entry.label == "Lake view") {
                EXPECT_STREQ("Lake view", row.label.c_str());
                EXPECT_EQ(0u, std::string(row.description.c_str()).find("N ")) << row.description.c_str();
            } else if (entry.name.IsEmpty() && entry.label.IsEmpty()) {
                // An entry with neither name nor label is titled by its position.
                EXPECT_EQ(0u, std::string(row.label.c_str()).find("N ")) << row.label.c_str();
            }
            // No favourite ever gets an empty title.
            EXPECT_FALSE(row.label.IsEmpty());
        }
    }
    // The itinerary names its stop the same way, after its number.
    auto* itinerary = Open(new TPageMenuItinerary(&app));
    ASSERT_EQ(5, itinerary->RowCount());
    int lake = -1;
    // Lake view's index is looked up instead of assumed, because the itinerary numbers rows by
    // index.
    for (int i = 0; i < Favourites().Count(); ++i)
        if (Favourites()[i]->label == "Lake view")
            lake = i;
    ASSERT_GE(lake, 0);
    // Itinerary titles are the 1-based number and the same fallback text: "5 N ..." for the
    // position-only stop at index 4.
    EXPECT_EQ(std::to_string(lake + 1) + " Lake view", Title(itinerary->rptRepeater->children[lake]));
    EXPECT_EQ(0u, Title(itinerary->rptRepeater->children[4]).find("5 N ")) << Title(itinerary->rptRepeater->children[4]);
}

TEST_F(PlacesTest, EmptyListsSayTheyAreEmptyAndCountNought)
{
    // The count text for nought is taken before the lists are emptied. Every page below must show
    // it.
    const DString none = TDestinationPages::CountText(&app, 0, true);
    TListaGeoCodes demo;
    // The demo entries are kept in demo so they can be put back after the empty checks.
    demo.CopyFrom(Favourites());
    Favourites().RemoveAll();
    app.engine.GetListaBalizasHistorics()->RemoveAll();
    auto notice = [](TPDAUIEngineElementPage* page) { return page->FindElement("lblEmpty", true); };
    auto* historic = Open(new TPageMenuHistoric(&app, 0));
    auto* chooser = Open(new TPageMenuMyDestinations(&app, 0));
    auto* manager = Open(new TPageMenuMyDestinationsManager(&app, 0));
    auto* itinerary = Open(new TPageMenuItinerary(&app));
    // The frame is taken with the itinerary on top and compared with the stored golden image.
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/itinerary_empty", 8, 40));
    const struct {
        TPDAUIEngineElementPage* page;
        TPDAUIEngineElementLabel* info;
    } pages[] = {{historic, historic->lblInfo}, {chooser, chooser->lblInfo}, {manager, manager->lblInfo},
                 {itinerary, itinerary->lblInfo}};
    // Each page has a visible "lblEmpty" notice saying the list is empty, and its info label shows
    // the nought count.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page->id.c_str());
        ASSERT_NE(nullptr, notice(p.page));
        EXPECT_TRUE(notice(p.page)->visible);
        EXPECT_STREQ("The list is empty", notice(p.page)->label.c_str());
        ASSERT_NE(nullptr, p.info);
        EXPECT_EQ(none, p.info->label);
    }
    // With places again, the lists show them and no notice.
    Favourites().CopyFrom(demo);
    // The historic page is left out because its list stays empty. Each other page must hide the
    // notice after a refresh.
    for (TPDAUIEngineElementPage* page : {(TPDAUIEngineElementPage*)chooser, (TPDAUIEngineElementPage*)manager,
                                          (TPDAUIEngineElementPage*)itinerary}) {
        Cmd(page, "refresh");
        EXPECT_FALSE(notice(page)->visible) << page->id.c_str();
    }
    // The itinerary's count follows the restored list of four.
    EXPECT_EQ(TDestinationPages::CountText(&app, 4, true), itinerary->lblInfo->label);
}

TEST_F(PlacesTest, FavouritesFilterShowsTheMatchingRowsAsANewListWould)
{
    // Converts demo-plane metres to a coordinate.
    auto at = [](double x, double y) {
        double lat = 0, lon = 0;
        TDemoRoute::ToLatLon({x, y}, lat, lon);
        return TPuntoCoord(lat, lon);
    };
    // Enough favourites for the list to scroll: the last ones start off-screen.
    for (int i = 1; i <= 36; ++i) {
        TGeoCode stop;
        stop.kind = TGeoCode::KindAddress;
        stop.name = (std::string(i < 10 ? "Stop 0" : "Stop ") + std::to_string(i)).c_str();
        stop.city = "Riverside";
        stop.street = "Oak Road";
        stop.houseNumber = i;
        stop.coordinates = at(0, 100.0 * i);
        Favourites().Add(new TGeoCode(stop));
    }
    TGeoCode cafe;
    cafe.kind = TGeoCode::KindAddress;
    // The name uses a single byte \xE9 for the accented letter, so the accent-free "cafe" filter
    // has to fold it. The café gets no position.
    cafe.name = "Caf\xE9 Sol";
    cafe.city = "Springfield";
    cafe.street = "Main Street";
    Favourites().Add(new TGeoCode(cafe));
    TGeoCode quarry;
    quarry.kind = TGeoCode::KindPicked;
    quarry.name = "Quarry Gate";
    quarry.label = "Old quarry";
    // The quarry is placed 2000 m west and 3000 m north in the demo plane.
    quarry.coordinates = at(-2000, 3000);
    Favourites().Add(new TGeoCode(quarry));
    TGeoCode picnic;  // a name and nothing to describe it
    picnic.kind = TGeoCode::KindPicked;
    picnic.name = "Picnic";
    // Picnic is inserted at the front with only a name, so its row has no description.
    Favourites().Insert(new TGeoCode(picnic), 0);
    const int all = Favourites().Count();

    auto* page = Open(new TPageMenuMyDestinationsManager(&app, 0));
    TPDAUIEngineElementListBox* list = page->lstItems;
    ASSERT_EQ(all, list->items.Count());
    // The rows are taller in total than the list, so the last ones, including the quarry's, are
    // off-screen.
    ASSERT_GT(list->items.Count() * list->GetRowPitch(), list->height);  // the quarry's row is off-screen
    // The unfiltered labels are recorded once, and every empty filter must give them back exactly.
    std::vector<std::string> everyone = Labels(list);
    std::vector<std::string> stops3;
    for (int i = 30; i <= 36; ++i)
        stops3.push_back("Stop " + std::to_string(i));
    std::vector<std::string> riverside;
    for (int i = 1; i <= 36; ++i)
        riverside.push_back(std::string(i < 10 ? "Stop 0" : "Stop ") + std::to_string(i));
    const struct {
        const char* filter;
        std::vector<std::string> rows;
    } cases[] = {
        {"", everyone},
        {"quarry", {"Quarry Gate"}},  // its row was off-screen
        {"QUARRY", {"Quarry Gate"}},
        {"qUaRrY", {"Quarry Gate"}},
        {"", everyone},               // more rows again than the list had
        {"old", {"Quarry Gate"}},     // its label
        {"riverside", riverside},     // the city
        {"stop 3", stops3},
        {"cafe", {"Caf\xE9 Sol"}},    // the accent ignored
        {"CAF\xC9", {"Caf\xE9 Sol"}},
        {"zz", {}},
        {"", everyone},
        {"picnic", {"Picnic"}},       // no description, in a row that had one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        SetText(page->txtFilter, c.filter);
        Cmd(page, "refresh");
        EXPECT_EQ(c.rows, Labels(list));
        const int rows = (int)c.rows.size();
        // After every filter the count label matches the rows shown. The empty notice is visible
        // only at zero, the selection is 0 or -1, and Go shows only when rows exist.
        EXPECT_STREQ(TDestinationPages::CountText(&app, rows, true).c_str(), page->lblInfo->label.c_str());
        EXPECT_EQ(rows == 0, page->FindElement("lblEmpty", true)->visible != 0);
        EXPECT_EQ(rows ? 0 : -1, list->selectedIndex);
        EXPECT_EQ(rows > 0, page->btnGo->visible != 0);
        // Each row as a new list would have it, whatever row it was before.
        for (int i = 0; i < list->items.Count(); ++i) {
            SCOPED_TRACE(i);
            const TPDAUIEngineElementListBox::ListBoxItem& row = list->items[i];
            TPDAUIEngineElementListBox::ListBoxItem fresh;
            ASSERT_GE(row.id, 0);
            TDestinationPages::FavouriteRow(&app, *Favourites()[row.id], row.id, fresh);
            EXPECT_STREQ(fresh.label.c_str(), row.label.c_str());
            EXPECT_STREQ(fresh.description.c_str(), row.description.c_str());
            EXPECT_EQ(fresh.image, row.image);
            EXPECT_TRUE(fresh.checked == row.checked && fresh.extra == row.extra && fresh.enabled == row.enabled &&
                        fresh.visible == row.visible && fresh.data == row.data && fresh.indent == row.indent &&
                        fresh.mark == row.mark && fresh.showImage == row.showImage &&
                        fresh.showCheckBox == row.showCheckBox && fresh.showDescription == row.showDescription &&
                        fresh.moreItems == row.moreItems && fresh.align == row.align);
        }
    }
    // A row shows its entry's address: the quarry's label, a stop's street.
    SetText(page->txtFilter, "stop 36");
    Cmd(page, "refresh");
    ASSERT_EQ(1, list->items.Count());
    EXPECT_STREQ("Riverside, Oak Road, 36", list->items[0].description.c_str());
    // The itinerary measures its legs itself, with the places as they are now.
    TGeoCode& last = *Favourites()[all - 1];
    last.coordinates = at(-2000, 3000 + 5000);
    auto* itinerary = Open(new TPageMenuItinerary(&app));
    auto* row = static_cast<TPDAUIEngineElementBox*>(itinerary->rptRepeater->children[all - 1]);
    TPDAUIEngineElement* leg = row->FindElement("lblElementDistance", false);
    ASSERT_NE(nullptr, leg);
    // The café just before the quarry has no position. The leg is expected from Stop 36 at (0,
    // 3600) to the quarry at (-2000, 8000), about 4.8 km in the plane.
    const TGeoCode& before = *Favourites()[all - 3];  // the stop before the café, which has no position
    DString expected = TDestinationPages::Tr(&app, "{H344}");
    // The expected text is the straight-line text, a space, and the great-circle length formatted
    // by Length.
    expected << " " << TDestinationPages::Length(GreatCircleMetres(before.coordinates, last.coordinates));
    EXPECT_STREQ(expected.c_str(), leg->label.c_str());
}

TEST_F(PlacesTest, FavouritesManagerAddFlowAndHome)
{
    auto* manager = Open(new TPageMenuMyDestinationsManager(&app, 0));
    // "add" first opens the location chooser.
    Cmd(manager, "add");
    auto* picker = TopAs<TPageChooseLocation>();
    ASSERT_NE(nullptr, picker);
    // A place picked: the naming page opens with a suggested name.
    picker->place.Reset();
    picker->place.label = "Picnic spot";
    picker->place.coordinates = TPuntoCoord(0.51, 0.52);
    // Closing the chooser with 1 hands over the picked place, and after the UI advances the naming
    // page is on top.
    picker->Close(1);
    ui.Advance(100);
    auto* naming = TopAs<TPageMenuMyDestinationsManagerNew>();
    ASSERT_NE(nullptr, naming);
    // A place with only a label suggests that label as the name and selects "other".
    EXPECT_STREQ("Picnic spot", naming->txtName->value.c_str());
    EXPECT_TRUE(naming->rdbIsOther->checked);
    EXPECT_TRUE(naming->btnOk->enabled);
    // Spaces and tabs alone do not count as a name, so Ok goes off.
    SetText(naming->txtName, "  \t ");
    Cmd(naming, "refreshButtons");
    EXPECT_FALSE(naming->btnOk->enabled);
    // Cancelling the name goes back to choosing a place.
    Cmd(naming, "cancel");
    ui.Advance(100);
    picker = TopAs<TPageChooseLocation>();
    ASSERT_NE(nullptr, picker);
    picker->place.Reset();
    picker->place.coordinates = TPuntoCoord(0.5, 0.5);
    picker->place.street = "Main Street";
    picker->place.city = "Springfield";
    picker->place.houseNumber = 3;
    picker->Close(1);
    ui.Advance(100);
    naming = TopAs<TPageMenuMyDestinationsManagerNew>();
    ASSERT_NE(nullptr, naming);
    // An address suggests street, number and city, in the same order as SuggestedName.
    EXPECT_STREQ("Main Street, 3, Springfield", naming->txtName->value.c_str());
    // Made Home: one Home entry, the new one, selected.
    naming->rdbIsHome->Select();
    EXPECT_FALSE(naming->boxName->visible);
    Cmd(naming, "ok");
    ui.Advance(100);
    EXPECT_EQ(manager, Top());
    // Exactly one favourite is Home after the save. The new one has house number 3, so the demo's
    // old Home no longer counts as one.
    int homes = 0;
    for (int i = 0; i < Favourites().Count(); ++i)
        homes += Favourites()[i]->kind == TGeoCode::KindHome ? 1 : 0;
    EXPECT_EQ(1, homes);
    ASSERT_NE(nullptr, Favourites().Home());
    EXPECT_EQ(3, Favourites().Home()->houseNumber);
    EXPECT_EQ(TDestinationPages::Tr(&app, "{R109}"), Favourites().Home()->name);
    // The manager is back on top with a valid selection and one row per favourite.
    ASSERT_TRUE(manager->lstItems->IsValidIndex(manager->lstItems->selectedIndex));
    EXPECT_EQ(Favourites().Count(), manager->lstItems->items.Count());
}

TEST_F(PlacesTest, FavouritesManagerDeletesAndRenames)
{
    auto* manager = Open(new TPageMenuMyDestinationsManager(&app, 0));
    const int rows = manager->lstItems->items.Count();
    // The last row is selected and deleted with yes.
    manager->lstItems->selectedIndex = rows - 1;
    Cmd(manager, "delete");
    Cmd(manager, "deleteEnd", 1);
    ASSERT_EQ(rows - 1, manager->lstItems->items.Count());
    // The selection moves to the new last row, so Go stays visible.
    EXPECT_EQ(rows - 2, manager->lstItems->selectedIndex);  // the new last row
    EXPECT_TRUE(manager->btnGo->visible);
    // Rename the selected (Gym) through the text input page.
    Cmd(manager, "rename");
    auto* input = TopAs<TPageInputBox>();
    ASSERT_NE(nullptr, input);
    input->txtValue->value = "Sports club";
    Cmd(input, "ok");
    ui.Advance(100);
    EXPECT_EQ(manager, Top());
    // The new name shows in the selected row and is stored in the favourite.
    EXPECT_STREQ("Sports club", manager->lstItems->items[manager->lstItems->selectedIndex].label.c_str());
    EXPECT_STREQ("Sports club", Favourites()[2]->name.c_str());
    // Go: guidance there, and the pages close down to the first.
    Calls();
    // Go starts guidance and closes the manager.
    Cmd(manager, "go");
    EXPECT_TRUE(Called("Moving_Map_Goto_Geocode"));
    EXPECT_FALSE(IsOpen(manager));
}

TEST_F(PlacesTest, NamingSuggestions)
{
    TGeoCode p;
    p.label = "Lake view";
    // A label alone gives the label. A city replaces it, a street goes before the city, and a
    // house number goes after the street: 12 gives "Oak Road, 12, Springfield".
    EXPECT_STREQ("Lake view", TPageMenuMyDestinationsManagerNew::SuggestedName(p).c_str());
    p.city = "Springfield";
    EXPECT_STREQ("Springfield", TPageMenuMyDestinationsManagerNew::SuggestedName(p).c_str());
    p.street = "Oak Road";
    EXPECT_STREQ("Oak Road, Springfield", TPageMenuMyDestinationsManagerNew::SuggestedName(p).c_str());
    p.houseNumber = 12;
    EXPECT_STREQ("Oak Road, 12, Springfield", TPageMenuMyDestinationsManagerNew::SuggestedName(p).c_str());
}

// ---- points of interest ----

TEST_F(PlacesTest, POIsOfACategoryListInTheOrderOfTheIds)
{
    // The id list "4619,4620" fixes the order of the groups. The category button shows a
    // translated text instead of a category name.
    auto* page = Open(new TPageMenuPOIS(&app, DString(), TPageMenuPOIS::PurposeCategoryList, DString(),
                                       DString("4619,4620")));
    EXPECT_EQ(TDestinationPages::Tr(&app, "{R217}"), page->btnCategory->label);
    ASSERT_GE(page->results.Count(), 5);
    // Parking (4619) first, nearest first, then the garages (4620).
    int firstGarage = -1;
    // Finds the first garage row. firstGarage > 0 means at least one parking row precedes it.
    for (int i = 0; i < page->results.Count(); ++i)
        if (std::string(page->results[i].label.c_str()).find("Garage") != std::string::npos && firstGarage < 0)
            firstGarage = i;
    ASSERT_GT(firstGarage, 0);
    // Every row from the first garage onwards is a garage and none before it is, so the two
    // categories never interleave.
    for (int i = 0; i < page->results.Count(); ++i)
        EXPECT_EQ(i >= firstGarage, std::string(page->results[i].label.c_str()).find("Garage") != std::string::npos);
    EXPECT_STREQ("Central Parking", page->results[0].label.c_str());
    // Row 0 is selected on opening, so Ok and Details are on.
    EXPECT_EQ(0, page->lstItems->selectedIndex);
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_TRUE(page->btnDetails->enabled);
    Calls();
    // "ok" takes row 0, a POI, and starts a goto named after it.
    Cmd(page, "ok");
    EXPECT_FALSE(IsOpen(page));
    EXPECT_EQ(TGeoCode::KindPOI, page->place.kind);
    EXPECT_TRUE(Called("Moving_Map_Goto_Geocode Central Parking"));
}

TEST_F(PlacesTest, POIsPickingFlowAndItsCancel)
{
    // Without ids, the page first asks for a reference place. Cancelling that chooser closes the
    // page as well.
    auto* page = Open(new TPageMenuPOIS(&app, DString("Near"), 0, DString(), DString()));
    auto* picker = TopAs<TPageChooseLocation>();
    ASSERT_NE(nullptr, picker);
    Cmd(picker, "cancel");
    ui.Advance(100);
    EXPECT_EQ(bottom, Top());  // the page went with the picker

    // A reference, then the category tree cancelled: the page goes too.
    page = Open(new TPageMenuPOIS(&app, DString("Near"), 0, DString(), DString()));
    picker = TopAs<TPageChooseLocation>();
    ASSERT_NE(nullptr, picker);
    ASSERT_TRUE(picker->lstItems->IsValidIndex(0));
    // Row 0 of the chooser is the current position, and "ok" moves on to the category tree.
    picker->lstItems->selectedIndex = 0;  // the current position
    Cmd(picker, "ok");
    ui.Advance(100);
    auto* tree = TopAs<TPageArbolDeDatos>();
    ASSERT_NE(nullptr, tree);
    // The tree answers the page with "changeCategoryEnd". It has an Ok button and no root row.
    EXPECT_STREQ("changeCategoryEnd", tree->replyCommand.name.c_str());
    EXPECT_TRUE(tree->okButton);
    EXPECT_FALSE(tree->rootRow);
    Answers();
    // Cancelling the tree closes the page without sending any answer.
    ASSERT_TRUE(ChooseInTree(nullptr));
    EXPECT_EQ(bottom, Top());
    EXPECT_TRUE(Answers().empty());  // the library asked for no list

    page = Open(new TPageMenuPOIS(&app, DString("Near"), 0, DString(), DString()));
    picker = TopAs<TPageChooseLocation>();
    ASSERT_NE(nullptr, picker);
    picker->place.Reset();
    picker->place.kind = TGeoCode::KindAddress;
    picker->place.city = "Springvale";
    // The reference is 700 m north and 4900 m east of (0.5, 0.5). Metres are divided by 111320 per
    // degree of latitude, and by 111320 times the cosine of 0.5 degrees for longitude.
    picker->place.coordinates = TPuntoCoord(0.5 + 700 / 111320.0, 0.5 + 4900 / (111320.0 * std::cos(0.5 * 3.14159265358979 / 180)));
    picker->Close(1);
    ui.Advance(100);
    // The reference button shows the picked place's city.
    EXPECT_STREQ("Springvale", page->btnReference->label.c_str());
    // The reference, then the category: a folder searches every category in it,
    // nearest first.
    ASSERT_TRUE(ChooseInTree("Food"));
    ASSERT_EQ(page, Top());
    EXPECT_TRUE(Answers().empty());
    EXPECT_STREQ("Food", page->btnCategory->label.c_str());
    ASSERT_FALSE(page->results.IsEmpty());
    EXPECT_STREQ("Quay Cafe", page->results[0].label.c_str());
    // A place without a position shows only its detail.
    bool sawUnplaced = false;
    // A result whose distance is -1 has no position, and its row shows only its detail as the
    // description.
    for (int i = 0; i < page->results.Count(); ++i)
        if (page->results[i].distance == -1) {
            EXPECT_EQ(page->results[i].detail, page->lstItems->items[i].description);
            sawUnplaced = true;
        }
    EXPECT_TRUE(sawUnplaced);
    // A row named "..." cannot be chosen.
    for (int i = 0; i < page->results.Count(); ++i)
        if (page->results[i].label == "...")
            page->lstItems->selectedIndex = i;
    Cmd(page, "ok");
    EXPECT_TRUE(IsOpen(page));
}

TEST_F(PlacesTest, POIDetailRows)
{
    const struct {
        const char* source;
        int number;
        const char* text;
    } streets[] = {{"testville-FRANCE-rules.map", 5, "5 First Street"},
                   {"demo.map", 0, "First Street 0"},
                   {"demo.map", -1, "First Street"},
                   {"France", -1, "First Street"}};
    // A number of -1 is left out and 0 is still shown. With a number, the source name decides its
    // side: "5 First Street" for the first source, "First Street 0" for demo.map.
    for (const auto& s : streets) {
        TGeoCode a;
        a.sourceName = s.source;
        a.street = "First Street";
        a.houseNumber = s.number;
        EXPECT_STREQ(s.text, TPageMenuPOIDetail::StreetText(a).c_str()) << s.source << s.number;
    }
    TGeoCode poi;
    poi.label = "Summit Inn";
    poi.sourceName = "demo.poi";
    poi.distance = 2500;
    // The empty geocode and false mean no reference. The detail text is not set on poi, so the
    // page supplies it.
    auto* page = Open(new TPageMenuPOIDetail(&app, poi, TGeoCode(), false));
    auto* rows = static_cast<TPDAUIEngineElementBox*>(page->boxResult);
    ASSERT_GE(rows->children.Count(), 3);
    auto value = [&](int i) {
        return static_cast<TPDAUIEngineElementBox*>(rows->children[i])->FindElement("lblResultTemplateValue", false);
    };
    // The first row is the label.
    EXPECT_STREQ("Summit Inn", value(0)->label.c_str());
    // The detail is over 25 characters: its row is twice as high.
    bool doubled = false;
    // Only the long detail row gets a minimum height. Every other row keeps 0.
    for (int i = 0; i < rows->children.Count(); ++i)
        if (value(i)->label == "Mountain inn with panoramic terrace")
            doubled = value(i)->minimumHeight > 0;
        else
            EXPECT_EQ(0, value(i)->minimumHeight) << value(i)->label.c_str();
    EXPECT_TRUE(doubled);
    // The last row is the distance, 2500 m shown as "2.5 km".
    EXPECT_STREQ("2.5 km", value(rows->children.Count() - 1)->label.c_str());
    // 25 characters exactly are not long.
    page->AddRow(DString("x"), DString("1234567890123456789012345"));
    EXPECT_EQ(0, value(rows->children.Count() - 1)->minimumHeight);
    page->AddRow(DString("x"), DString("12345678901234567890123456"));
    EXPECT_GT(value(rows->children.Count() - 1)->minimumHeight, 0);

    // Around a reference (the car on Main Street): a point the search there
    // finds shows as found (the garage in Springfield); one it does not find
    // keeps its own position (by the harbour), and so its own address, not the
    // reference's.
    TGeoCode here;
    // The reference is the current position's geocode on Main Street.
    ASSERT_TRUE(app.engine.GetGeocode(here, 0));
    double lat = 0, lon = 0;
    // Both points get the same harbour position and distance, so their label alone decides whether
    // the search around the reference finds them.
    TDemoRoute::ToLatLon({4700, 620}, lat, lon);  // by the harbour in Springvale
    const struct {
        const char* label;
        const char* city;
    } nearRows[] = {{"Market Garage", "Springfield"}, {"Harbour Kiosk", "Springvale"}};
    for (const auto& r : nearRows) {
        SCOPED_TRACE(r.label);
        TGeoCode point;
        point.label = r.label;
        point.sourceName = "demo.poi";
        point.categoryId = 4620;
        point.coordinates = TPuntoCoord(lat, lon);
        point.distance = 4700;
        auto* near = Open(new TPageMenuPOIDetail(&app, point, here, true));
        auto* box = static_cast<TPDAUIEngineElementBox*>(near->boxResult);
        std::vector<std::string> values;
        for (int i = 0; i < box->children.Count(); ++i)
            values.push_back(static_cast<TPDAUIEngineElementBox*>(box->children[i])
                                 ->FindElement("lblResultTemplateValue", false)
                                 ->label.c_str());
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(r.label, values[0]);
        // Market Garage shows as found, in Springfield. Harbour Kiosk keeps its own position and
        // so shows Springvale. Neither shows the reference's street.
        EXPECT_NE(values.end(), std::find(values.begin(), values.end(), r.city)) << ::testing::PrintToString(values);
        for (const std::string& v : values)
            EXPECT_EQ(std::string::npos, v.find("Main Street")) << v;
        // Each detail page is closed before the next is opened.
        ClearAbove();
    }
}

TEST_F(PlacesTest, POIsByNameSharedAndUniqueNames)
{
    // Cancelling the category choice made on opening closes the page.
    auto* page = Open(new TPageMenuPOISByName(&app, DString("By name"), 0, DString("demo.poi")));
    auto* tree = TopAs<TPageArbolDeDatos>();
    ASSERT_NE(nullptr, tree);
    EXPECT_STREQ("changeCategoryEnd", tree->replyCommand.name.c_str());
    EXPECT_TRUE(tree->okButton);
    EXPECT_FALSE(tree->rootRow);
    EXPECT_STREQ("By name", tree->title.c_str());
    ASSERT_TRUE(ChooseInTree(nullptr));
    // Closed and let go by the engine: only the stack tells.
    EXPECT_FALSE(ui.IsOnStack(page));
    EXPECT_EQ(bottom, Top());

    page = Open(new TPageMenuPOISByName(&app, DString("By name"), 0, DString("demo.poi")));
    // categoryChosen stays false until the tree answers.
    EXPECT_FALSE(page->categoryChosen);
    Answers();
    ASSERT_TRUE(ChooseInTree("Parking"));
    ASSERT_EQ(page, Top());
    EXPECT_TRUE(page->categoryChosen);
    EXPECT_TRUE(Answers().empty());  // the library asked for no list
    EXPECT_STREQ("Parking", page->btnCategory->label.c_str());
    // CENTRAL narrows the list to one name shared by three places. The description ends with
    // "(3)", so Details is off and Ok is on.
    Type(page, "CENTRAL");
    ASSERT_EQ(1, page->lstItems->items.Count());
    EXPECT_STREQ("Central Parking", page->lstItems->items[0].label.c_str());
    const std::string description = page->lstItems->items[0].description.c_str();
    EXPECT_EQ("(3)", description.substr(description.size() - 3));
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_FALSE(page->btnDetails->enabled);
    // Shared by 3: "ok" lists them; cancelling there leaves the name page as it was.
    Cmd(page, "ok");
    auto* details = TopAs<TPageMenuPOISByNameDetails>();
    ASSERT_NE(nullptr, details);
    EXPECT_EQ(3, details->lstItems->items.Count());
    Cmd(details, "cancel");
    ui.Advance(100);
    EXPECT_EQ(page, Top());
    EXPECT_TRUE(IsOpen(page));
    // Cancelling the list returns to the name page with its one row unchanged.
    EXPECT_EQ(1, page->lstItems->items.Count());
    // A name nobody has enables every key.
    Type(page, "ZZ");
    // A prefix nobody has sets the keyboard to allow every key.
    EXPECT_STREQ("*", page->kbbKeyboardBox->allowedCharacters.c_str());
    // Nine backs erase "CENTRALZZ", seven letters plus two, and empty the name again.
    for (int i = 0; i < 9; ++i)
        Cmd(page, "back");
    // Cancelling a later category change keeps the page open and its category.
    Cmd(page, "changeCategory");
    // A cancelled change keeps Parking as the category.
    ASSERT_TRUE(ChooseInTree(nullptr));
    EXPECT_EQ(page, Top());
    EXPECT_TRUE(IsOpen(page));
    EXPECT_STREQ("Parking", page->btnCategory->label.c_str());
    // Hotels: the names searched are the new category's.
    Cmd(page, "changeCategory");
    ASSERT_TRUE(ChooseInTree("Hotel"));
    EXPECT_STREQ("Hotel", page->btnCategory->label.c_str());
    // The search now runs over hotel names.
    Type(page, "GRAND");
    ASSERT_EQ(1, page->lstItems->items.Count());
    // A name of one place shows no count.
    const std::string unique = page->lstItems->items[0].description.c_str();
    // A name held by one place shows no count and no closing bracket, and Details is on.
    EXPECT_EQ(std::string::npos, unique.find("(1)")) << unique;
    EXPECT_TRUE(unique.empty() || unique.back() != ')') << unique;
    EXPECT_TRUE(page->btnDetails->enabled);
    Calls();
    // "ok" on a unique name closes the page and goes to it.
    Cmd(page, "ok");
    EXPECT_FALSE(IsOpen(page));
    EXPECT_TRUE(Called("Moving_Map_Goto_Geocode Grand Hotel"));
}

TEST_F(PlacesTest, POIsByNameKeepTheCountryTheLibraryKept)
{
    auto* page = Open(new TPageMenuPOISByName(&app, DString("By name"), 0, DString("demo.poi")));
    ASSERT_TRUE(ChooseInTree("Parking"));
    ASSERT_EQ(page, Top());
    ASSERT_NE(nullptr, page->btnCountry);
    // The country button starts on Demoland.
    EXPECT_STREQ("Demoland", page->btnCountry->label.c_str());
    // A country the library refuses changes nothing; one it takes is shown.
    const struct {
        const char* chosen;
        const char* shown;
    } rows[] = {{"Atlantis", "Demoland"}, {"Testonia", "Testonia"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.chosen);
        Cmd(page, "changeCountry");
        auto* picker = TopAs<TPageChooseCountry>();
        ASSERT_NE(nullptr, picker);
        // The picker is closed with a name set directly, and the page applies it only if the
        // engine takes the country.
        picker->chosenName = r.chosen;
        picker->Close(1);
        ui.Advance(100);
        EXPECT_EQ(page, Top());
        EXPECT_STREQ(r.shown, page->btnCountry->label.c_str());
        Vector<DString> names;
        int current = -1;
        // The engine's current country must match what the button shows.
        app.engine.GetCountryList(names, current);
        ASSERT_GE(current, 0);
        EXPECT_STREQ(r.shown, names[current].c_str());
    }
    // Demoland is put back so the engine is not left on Testonia.
    DString home("Demoland");
    app.engine.SetDefaultCountry(home);
}

TEST_F(PlacesTest, ThePlaceNamesPageIsNamedSoAndListsNamesBeforeAnythingIsTyped)
{
    // The title argument is empty, yet the page shows "Place names". The list is filled before
    // anything is typed.
    auto* page = Open(new TPageMenuPOISPlaceNames(&app, DString(), 0, DString("Noms de lieux NMX.vmap")));
    EXPECT_STREQ("Place names", page->lblTitle->label.c_str());
    const int rows = page->lstItems->items.Count();
    EXPECT_GT(rows, 0);
    // The footer shows the row count in the form chosen by false, while the other lists use true.
    EXPECT_EQ(TDestinationPages::CountText(&app, rows, false), page->lblFooter->label);
    EXPECT_EQ(page->txtName, page->focusedElement);
    EXPECT_TRUE(page->btnOk->enabled);  // the first name is selected
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/place_names", 8, 40));
    // Typing narrows the names as before.
    Type(page, "SPRING");
    // "searchElements" applies what was typed, narrowing the list to the two names starting
    // SPRING.
    Cmd(page, "searchElements");
    EXPECT_EQ((std::vector<std::string>{"Springfield", "Springvale"}), Labels(page->lstItems));
}

TEST_F(PlacesTest, POIsByNameToShowOnTheMapStaysOpen)
{
    // Purpose 3 shows the place on the map, so "ok" does not close the page.
    auto* page = Open(new TPageMenuPOISByName(&app, DString(), 3, DString("demo.poi")));
    ASSERT_TRUE(ChooseInTree("Hotel"));
    ASSERT_EQ(page, Top());
    Type(page, "GRAND");
    // Ran() and Answers() are drained so the checks below count only what "ok" and "cancel" cause.
    Ran();
    Answers();
    Cmd(page, "ok");
    EXPECT_TRUE(IsOpen(page));
    // "ok" runs command 157 once and puts a geocode in the viewer.
    EXPECT_EQ(std::vector<int>{157}, Ran());
    ASSERT_NE(nullptr, dynamic_cast<TGeoCode*>(app.engine.visor->current));
    Cmd(page, "cancel");
    EXPECT_FALSE(IsOpen(page));
    // The library's request is answered only after the closed page goes on the next advance.
    ui.Advance(100);  // gone: the library's request is answered with the place shown
    EXPECT_EQ(1u, Answers().size());
    // The viewer kept its own copy of the place the page showed.
    auto* shown = dynamic_cast<TGeoCode*>(app.engine.visor->current);
    ASSERT_NE(nullptr, shown);
    EXPECT_STREQ("Grand Hotel", shown->label.c_str());
}

// ---- the location chooser and the pickers ----

TEST_F(PlacesTest, LocationChooserRowsByMapAndList)
{
    const struct {
        bool routable;
        int shortList;
        std::vector<int> values;
    } cases[] = {
        {true, 0, {0, 1, 2, 3, 5, 4, 6, 7, 8}},
        {false, 0, {0, 1, 3, 5, 4, 6, 8}},
        {true, 1, {2, 3, 5, 4, 6, 7, 8}},
        {false, 1, {3, 5, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.size());
        app.engine.noRoutableMap = !c.routable;
        auto* page = Open(new TPageChooseLocation(&app, DString(), 0, c.shortList));
        std::vector<int> values;
        for (int i = 0; i < page->lstItems->items.Count(); ++i)
            values.push_back(page->lstItems->items[i].id);
        EXPECT_EQ(c.values, values);
        // No row is selected on opening, so Ok is off.
        EXPECT_FALSE(page->btnOk->enabled);
        ClearAbove();
    }
    // The routable map is restored for later tests.
    app.engine.noRoutableMap = false;
}

TEST_F(PlacesTest, LocationChooserWaysOpenTheirPagesAndFinish)
{
    // Each way opens its page right above the chooser, with its step as the
    // close command (the by-name search opens its category tree on top of it).
    const char* const ways[][2] = {
        {"selectAddress", "selectAddressEnd"},
        {"selectChooseByMap", "selectChooseByMapEnd"},
        {"selectByBearingAndDistance", "selectByBearingAndDistanceEnd"},
        {"selectPOI", "selectPOIEnd"},
        {"selectFavorite", "selectFavoriteEnd"},
        {"selectCoordinates", "selectCoordinatesEnd"},
        {"selectWaypoint", "selectWaypointEnd"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w[0]);
        auto* page = Open(new TPageChooseLocation(&app, DString(), 0, 0));
        // The chooser's stack index is recorded so the step page can be found right above it.
        const int at = ui.GetPageCount() - 1;
        Cmd(page, w[0]);
        ASSERT_GT(ui.GetPageCount(), at + 1);
        EXPECT_STREQ(w[1], ui.pages[at + 1]->replyCommand.name.c_str());
        // Only the coordinates' editor works on a new waypoint.
        EXPECT_EQ(std::string(w[0]) == "selectCoordinates", page->newWaypoint != nullptr);
        ClearAbove();
    }
    // A waypoint chosen in the data tree is the place.
    {
        auto* page = Open(new TPageChooseLocation(&app, DString(), 0, 0));
        // With keepAfterClose set, the closed chooser stays allocated and is deleted by the test.
        page->keepAfterClose = 1;
        Cmd(page, "selectWaypoint");
        auto* tree = TopAs<TPageArbolDeDatos>();
        ASSERT_NE(nullptr, tree);
        // The waypoint tree uses the view that takes only checked elements.
        EXPECT_EQ(TPageArbolDeDatos::ViewChooseChecked, tree->view);
        // A cancelled tree leaves the chooser open on its list.
        ASSERT_TRUE(ChooseInTree(nullptr));
        EXPECT_EQ(page, Top());
        EXPECT_TRUE(IsOpen(page));
        Cmd(page, "selectWaypoint");
        tree = TopAs<TPageArbolDeDatos>();
        ASSERT_NE(nullptr, tree);
        // Finds a tree row by its element's name and returns null when none matches.
        auto rowNamed = [&](const char* name) -> TElementoGPS* {
            for (int i = 0; i < tree->lstItems->items.Count(); ++i)
                if (TPageArbolDeDatos::ElementOf(tree->lstItems->items[i])->GetNombre() == name)
                    return TPageArbolDeDatos::ElementOf(tree->lstItems->items[i]);
            return nullptr;
        };
        ASSERT_NE(nullptr, rowNamed("Waypoints"));
        // Summit appears only after the Waypoints folder is expanded.
        tree->ExpandElement(rowNamed("Waypoints"));
        TElementoGPS* summit = rowNamed("Summit");
        ASSERT_NE(nullptr, summit);
        // This view takes a checked element only.
        const unsigned before = summit->flag;
        summit->flag &= ~TElementoGPS::kFlagChecked;
        // An unchecked Summit is refused, and the tree stays on top.
        ASSERT_TRUE(ChooseInTree("Summit"));
        EXPECT_EQ(tree, Top());
        summit->flag |= TElementoGPS::kFlagChecked;
        Answers();
        ASSERT_TRUE(ChooseInTree("Summit"));
        // The checked Summit closes both pages and becomes the chooser's waypoint place with a
        // position.
        summit->flag = before;
        EXPECT_EQ(bottom, Top());
        EXPECT_FALSE(IsOpen(page));
        EXPECT_TRUE(Answers().empty());  // the library asked for no list
        EXPECT_EQ(TGeoCode::KindWaypoint, page->place.kind);
        EXPECT_STREQ("Summit", page->place.name.c_str());
        EXPECT_NE(nullptr, page->place.waypoint);
        EXPECT_TRUE(page->place.coordinates.Rellenado());
        delete page;
    }
    // Coordinates entered on the new waypoint's properties are the place; a
    // cancelled editor only drops the waypoint.
    for (int result : {0, 1}) {
        SCOPED_TRACE(result);
        auto* page = Open(new TPageChooseLocation(&app, DString(), 0, 0));
        page->keepAfterClose = 1;
        Cmd(page, "selectCoordinates");
        ASSERT_NE(page, Top());
        ASSERT_NE(nullptr, page->newWaypoint);
        Answers();
        Top()->Close(result);
        ui.Advance(100);
        // The new waypoint is dropped either way, and no answer is sent.
        EXPECT_EQ(nullptr, page->newWaypoint);
        EXPECT_TRUE(Answers().empty());
        EXPECT_EQ(result == 0, IsOpen(page));
        if (result) {
            // An accepted editor makes a coordinates place and closes the chooser.
            EXPECT_EQ(TGeoCode::KindCoordinates, page->place.kind);
            EXPECT_TRUE(page->place.coordinates.Rellenado());
            EXPECT_EQ(bottom, Top());
            delete page;
        } else {
            EXPECT_EQ(page, Top());
            ClearAbove();
        }
    }
    // A step page that closes with a place finishes the chooser; in answer
    // mode 1 the library is answered once.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto* page = Open(new TPageChooseLocation(&app, DString(), mode, 0));
        page->keepAfterClose = 1;  // read after it closed
        Cmd(page, "selectFavorite");
        auto* favourites = TopAs<TPageMenuMyDestinations>();
        ASSERT_NE(nullptr, favourites);
        Answers();
        // "ok" takes the favourites' first row, Home, which closes both pages.
        Cmd(favourites, "ok");
        ui.Advance(100);
        EXPECT_EQ(bottom, Top());
        EXPECT_FALSE(IsOpen(page));
        EXPECT_STREQ(TDestinationPages::Tr(&app, "{R109}").c_str(), page->place.name.c_str());
        // Only mode 1 answers, and only once, when the place is taken.
        EXPECT_EQ(mode == 1 ? 1u : 0u, Answers().size());
        delete page;
        // Deleting the chooser sends nothing more.
        EXPECT_TRUE(Answers().empty());  // going answers nothing more
    }
    // An address whose position cannot be found leaves the chooser open.
    auto* page = Open(new TPageChooseLocation(&app, DString(), 1, 0));
    Cmd(page, "selectAddress");
    auto* address = TopAs<TPageMenuAddress>();
    ASSERT_NE(nullptr, address);
    address->place.Reset();
    // The address has a city and street that cannot be located.
    address->place.city = "Atlantis";
    address->place.street = "Nowhere";
    address->Close(1);
    ui.Advance(100);
    // The chooser stays on top because no position was found.
    EXPECT_EQ(page, Top());
    EXPECT_TRUE(IsOpen(page));
    Answers();
    // Cancel in answer mode 1 answers the library with no place.
    Cmd(page, "cancel");
    // In mode 1, cancel answers with no place.
    EXPECT_EQ((std::vector<std::string>{"EndAskGeoCode 0: unsolicited"}), Answers());
}

TEST_F(PlacesTest, CountryAndLanguagePickers)
{
    auto* country = Open(new TPageChooseCountry(&app));
    // Two countries are listed, with row 0 initial and marked.
    ASSERT_EQ(2, country->lstItems->items.Count());
    EXPECT_EQ(0, country->initialIndex);
    EXPECT_TRUE(country->lstItems->items[0].mark);
    // Reselecting the initial row keeps Ok off, and "ok" does nothing.
    Cmd(country, "listBoxElementSelectedIndexChanged");
    EXPECT_FALSE(country->btnOk->enabled);  // the initial row
    Cmd(country, "ok");
    EXPECT_TRUE(IsOpen(country));
    // Row 1 turns Ok on and takes the mark from row 0.
    country->lstItems->selectedIndex = 1;
    Cmd(country, "listBoxElementSelectedIndexChanged");
    EXPECT_TRUE(country->btnOk->enabled);
    EXPECT_TRUE(country->lstItems->items[1].mark);
    EXPECT_FALSE(country->lstItems->items[0].mark);
    Cmd(country, "ok");
    // "ok" records the chosen country's name.
    EXPECT_STREQ("Testonia", country->chosenName.c_str());
    ClearAbove();

    auto* language = Open(new TPageChooseLanguage(&app));
    // There is one row per engine language, and the one in use is selected.
    ASSERT_EQ(app.engine.GetIdioma_Count(), language->lstItems->items.Count());
    const int current = language->lstItems->selectedIndex;
    ASSERT_GE(current, 0);
    // Ok is on for the current language too, and cancel is visible.
    EXPECT_TRUE(language->btnOk->enabled);  // also for the language in use
    EXPECT_TRUE(language->btnCancel->visible);
    Cmd(language, "ok");
    EXPECT_FALSE(IsOpen(language));
    // The stored language id equals the selected row's index, so in this list a row's index is its
    // language id.
    EXPECT_EQ(current, app.engine.config->languageId.GetValor());
}

} // namespace
