// A user's walk through destination search on the program with the real
// executor: the menu, Find, an address, go, and the drive heads there; Home
// among the favourites; the itinerary reordered and driven; points of interest
// near a place and by name with their details. Every page is kept as a golden
// frame, and each place request of the library is answered once.
#include <cmath>

#include "app/exec_test_app.h"
#include "enginelib/nav/TDestinations.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TNavSimulation.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "pages/destinations/TPageMenuGotoByCourseAndDistance.h"
#include "pages/destinations/TPageMenuHistoric.h"
#include "pages/destinations/TPageMenuItinerary.h"
#include "pages/destinations/TPageMenuMyDestinations.h"
#include "pages/destinations/TPageMenuPOIDetail.h"
#include "pages/destinations/TPageMenuPOIS.h"
#include "pages/destinations/TPageMenuPOISByName.h"
#include "pages/menus/TPageArbolDeDatos.h"
#include "pages/menus/TPageMenu.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "pages/pickers/TPageChooseLocation.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementRadioButton.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/elements/TPDAUIEngineElementRepeater.h"

namespace {
using namespace exectest;

class DestinationWalk : public ::testing::Test {
protected:
    // Builds the fixture in this order: control tags are registered before any page is made, the
    // engine's place-request callback is set to read its user pointer (here &app) back as a
    // TOrbetaApp, the main page is opened, the simulation is set to time 40, and the demo
    // favourites and recent places are loaded. The recorder is cleared last, so anything recorded
    // during setup is dropped and Calls() counts only what a test body triggers.
    DestinationWalk() : main(&app)
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.engine.SetCallbackAskGeoCode(
            [](void* u, const DString& t, int flags, const DString& text) {
                return static_cast<TOrbetaApp*>(u)->AskGeoCode(t, flags, text);
            },
            &app);
        app.ui->OpenPage(&main);
        app.engine.simulation->SetTime(40);  // the demo car on Main Street, driving north
        TDestinations::DemoFavourites(app.engine.Destinations().favourites);
        TDestinations::DemoHistoric(app.engine.Destinations().historic);
        app.engine.recorder.calls.clear();
    }
    // main is destroyed before app because members are destroyed in reverse order of declaration,
    // so it is taken off app's page stack first and app's teardown never reaches it.
    ~DestinationWalk() override { app.ui->pages.RemoveAllEqual(&main); }

    // Returns null when the top page is of another class, so it serves both to fetch a page and to
    // check that a page has closed, as in the check that the address page is gone after "ok".
    template <class T>
    T* Top()
    {
        return dynamic_cast<T*>(app.ui->GetTopPage());
    }
    // Sends the command straight to the page's OnCommand with no tap or layout involved; the
    // target defaults to the page itself. The UI then advances by 50 so that whatever the command
    // scheduled gets to run.
    void Cmd(TPDAUIEngineElementPage* page, const char* name, TPDAUIEngineElement* target = nullptr)
    {
        TPDAUIEngineCommand c(target ? target : page, name);
        page->OnCommand(c);
        app.ui->Advance(50);
    }
    // Turns each character into a key command: a space becomes "space" and anything else becomes
    // "key" plus its byte value, so 'S' (83) gives "key83" and '1' (49) gives "key49". The cast to
    // unsigned char keeps bytes above 127 positive.
    void Type(TPDAUIEngineElementPage* page, const char* text)
    {
        for (const char* p = text; *p; ++p) {
            const std::string key = *p == ' ' ? std::string("space") : "key" + std::to_string((unsigned char)*p);
            Cmd(page, key.c_str());
        }
    }
    // A visible element of the top page showing that label.
    TPDAUIEngineElement* Labelled(TPDAUIEngineElement* e, const DString& label)
    {
        // A hidden element hides its whole subtree, and a null element gives null.
        if (!e || !e->visible)
            return nullptr;
        if (e->label == label)
            return e;
        // Only box elements are searched into, depth first in child order, so the first visible
        // match wins.
        if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e))
            for (int i = 0; i < box->children.Count(); ++i)
                if (TPDAUIEngineElement* found = Labelled(box->children[i], label))
                    return found;
        return nullptr;
    }
    void Tap(TPDAUIEngineElement* e)
    {
        // On a null element this ASSERT ends only this helper; the calling test carries on.
        ASSERT_NE(nullptr, e);
        const TRectIG r = e->GetScreenRect();
        // Taps the centre of the element's screen rectangle with integer halves: left 10 and right
        // 31 give x 20.
        app.ui->Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        app.ui->Advance(200);
    }
    void Frame(const char* name)
    {
        // Advances 100 before capturing, so the golden compares the page as it stands after
        // pending updates.
        app.ui->Advance(100);
        EXPECT_TRUE(golden::Matches(app.ui->Frame(), std::string("pages/destinations/") + name, 8, 400)) << name;
    }
    int Calls(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& c : app.engine.recorder.calls)
            n += c.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    double ToDestination(TDemoRoute::Point to) const
    {
        const TDemoRoute::Point at = app.engine.simulation->Car().position;
        // Straight-line distance in the demo route's coordinates; a smaller value means the car
        // has moved closer.
        return std::hypot(at.x - to.x, at.y - to.y);
    }

    // app must be declared before main, because main is built from &app in the initialiser list
    // and members are initialised in declaration order.
    ExecApp app;
    RecMain main;
};

TEST_F(DestinationWalk, FindAnAddressAndDriveThere)
{
    // The golden frames depend on the skin, so nothing is checked without it.
    ASSERT_TRUE(app.skinLoaded);
    // The menu, then Find, then Address.
    app.ExecuteCommand(12, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    auto* menu = Top<TPageMenu>();
    ASSERT_NE(nullptr, menu);
    // Menu entries are found by the label the engine gives the command, so the taps follow
    // whatever the current language shows.
    Tap(Labelled(menu, app.engine.NomComanda(3006)));
    Tap(Labelled(Top<TPageMenu>(), app.engine.NomComanda(272)));
    auto* address = Top<TPageMenuAddress>();
    ASSERT_NE(nullptr, address);
    // Each typed character is its own key command; the frame after the prefix shows the matching
    // cities.
    Type(address, "SPRINGF");
    Frame("address_city");
    Cmd(address, "resultListElementSelected");
    Type(address, "MAIN S");
    Frame("address_street");
    Cmd(address, "resultListElementSelected");
    Type(address, "10");
    Frame("address_number");
    // The test takes (0, 0) as where Main Street 10 lies, and measures the distance before any
    // route exists.
    const double before = ToDestination({0, 0});
    Cmd(address, "ok");
    app.ui->Advance(300);
    // Exactly one geocode jump and one route for the full address: going there must not repeat
    // either call.
    EXPECT_EQ(1, Calls("Moving_Map_Goto_Geocode Main Street 10, Springfield"));
    EXPECT_EQ(1, Calls("Route Main Street 10, Springfield"));
    EXPECT_EQ(nullptr, Top<TPageMenuAddress>());
    // The drive turns round and heads there, and arrives.
    ASSERT_TRUE(app.engine.simulation->Guided());
    // After 20 simulation units the distance has to have shrunk, which shows the car turned toward
    // the destination rather than driving on north.
    app.engine.simulation->Advance(20);
    EXPECT_LT(ToDestination({0, 0}), before);
    app.engine.simulation->Advance(600);
    EXPECT_LT(ToDestination({0, 0}), 15.0);
    EXPECT_TRUE(app.engine.simulation->Car().stopped);
    // Closes back to the main page, so the fixture's destructor finds only main to remove.
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(300);
}

TEST_F(DestinationWalk, HomeItineraryAndPointsOfInterest)
{
    ASSERT_TRUE(app.skinLoaded);
    // Time 12 puts the car where the place saved as Home below lies on Main Street.
    app.engine.simulation->SetTime(12);
    // Favourites: add the place here as Home.
    app.ExecuteCommand(2519, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    auto* manager = Top<TPageMenuMyDestinationsManager>();
    ASSERT_NE(nullptr, manager);
    Frame("favourites_manager");
    Cmd(manager, "add");
    auto* picker = Top<TPageChooseLocation>();
    ASSERT_NE(nullptr, picker);
    Frame("location_chooser");
    // The selection is set directly rather than tapped; "ok" then uses this index.
    picker->lstItems->selectedIndex = 0;  // the current position
    Cmd(picker, "ok");
    app.ui->Advance(200);
    auto* naming = Top<TPageMenuMyDestinationsManagerNew>();
    ASSERT_NE(nullptr, naming);
    Frame("favourite_name");
    naming->rdbIsHome->Select();
    Cmd(naming, "ok");
    app.ui->Advance(200);
    // After "ok" the naming page has closed, and the same manager object is back on top.
    ASSERT_EQ(manager, Top<TPageMenuMyDestinationsManager>());
    // Kept as a reference because the itinerary below reorders this same list, which is read back
    // through favourites[0].
    TListaGeoCodes& favourites = *app.engine.GetMyDestinations(0);
    ASSERT_NE(nullptr, favourites.Home());
    EXPECT_STREQ("Main Street", favourites.Home()->street.c_str());
    Cmd(manager, "cancel");
    app.ui->Advance(200);

    // The favourites chooser.
    app.ExecuteCommand(274, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    ASSERT_NE(nullptr, Top<TPageMenuMyDestinations>());
    Frame("favourites");
    Cmd(Top<TPageMenuMyDestinations>(), "cancel");
    app.ui->Advance(200);

    // The itinerary: the second stop moved first, then driven.
    app.ExecuteCommand(2465, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    auto* itinerary = Top<TPageMenuItinerary>();
    ASSERT_NE(nullptr, itinerary);
    Frame("itinerary");
    // Row 1 of the repeater is the second stop; the cast assumes each row is a box holding its own
    // buttons.
    auto* second = static_cast<TPDAUIEngineElementBox*>(itinerary->rptRepeater->children[1]);
    // Moving the second stop up swaps it into first place in the favourites list itself, and the
    // page's selection follows it to index 0.
    Tap(second->FindElement("btnMoveUp", false));
    EXPECT_STREQ("Office", favourites[0]->name.c_str());
    EXPECT_EQ(0, itinerary->SelectedIndex());
    // Cleared so that only the calls made by "go" are counted.
    app.engine.recorder.calls.clear();
    Cmd(itinerary, "go");
    app.ui->Advance(300);
    EXPECT_EQ(1, Calls("Moving_Map_Goto_Itinerary"));
    EXPECT_EQ(1, Calls("Route "));
    // "go" closes every page above main.
    EXPECT_EQ(1, app.ui->GetPageCount());
    ASSERT_TRUE(app.engine.simulation->Guided());
    // The first stop is the office: the car heads there first.
    const double before = ToDestination({0, 650});
    app.engine.simulation->Advance(30);
    EXPECT_LT(ToDestination({0, 650}), before);

    // Points of interest near the car: parking, from the menu's Find. Both
    // kinds in one list, nearest first.
    app.ExecuteCommand(12, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    ASSERT_NE(nullptr, Top<TPageMenu>());
    Tap(Labelled(Top<TPageMenu>(), app.engine.NomComanda(3006)));
    // "{B9}" is a translation id; the page shows its translated text as the label.
    Tap(Labelled(Top<TPageMenu>(), app.ui->TranslateText("{B9}")));  // More
    Tap(Labelled(Top<TPageMenu>(), app.engine.NomComanda(2463)));
    auto* near = Top<TPageMenuPOIS>();
    ASSERT_NE(nullptr, near);
    // The six results near the car mix both kinds; each distance is non-negative, and each is at
    // most the next one (equal distances are allowed).
    ASSERT_EQ(6, near->results.Count());
    int garages = 0;
    for (int i = 0; i < near->results.Count(); ++i) {
        SCOPED_TRACE(i);
        // The bool from the comparison adds 0 or 1 to the count.
        garages += std::string(near->results[i].label.c_str()).find("Garage") != std::string::npos;
        EXPECT_GE(near->results[i].distance, 0);
        if (i)
            EXPECT_LE(near->results[i - 1].distance, near->results[i].distance);
    }
    EXPECT_EQ(2, garages);
    Frame("pois_near");
    Cmd(near, "showDetails");
    ASSERT_NE(nullptr, Top<TPageMenuPOIDetail>());
    Frame("poi_detail");
    Cmd(Top<TPageMenuPOIDetail>(), "cancel");
    app.ui->Advance(200);
    // Cleared after looking at the details, so the single geocode counted comes from "ok" alone.
    app.engine.recorder.calls.clear();
    Cmd(near, "ok");
    app.ui->Advance(200);
    EXPECT_EQ(1, Calls("Moving_Map_Goto_Geocode"));

    // A point of interest by name: its category first, then the name, to its
    // details.
    app.ExecuteCommand(2528, nullptr, -1, "demo.poi", nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    auto* categories = Top<TPageArbolDeDatos>();
    ASSERT_NE(nullptr, categories);
    Frame("pois_by_name_category");
    // Keeps the last row labelled "Parking"; -1 remains when there is none, and the assert stops
    // the test.
    int parking = -1;
    for (int i = 0; i < categories->lstItems->items.Count(); ++i)
        if (categories->lstItems->items[i].label == "Parking")
            parking = i;
    ASSERT_GE(parking, 0);
    categories->lstItems->selectedIndex = parking;
    Cmd(categories, "ok");
    app.ui->Advance(200);
    auto* byName = Top<TPageMenuPOISByName>();
    ASSERT_NE(nullptr, byName);
    // The by-name page shows the category chosen on the tree.
    EXPECT_STREQ("Parking", byName->btnCategory->label.c_str());
    Type(byName, "CENTRAL");
    Frame("pois_by_name");
    Cmd(byName, "ok");
    auto* shared = Top<TPageMenuPOISByNameDetails>();
    ASSERT_NE(nullptr, shared);
    Frame("pois_by_name_details");
    Cmd(shared, "showDetails");
    ASSERT_NE(nullptr, Top<TPageMenuPOIDetail>());
    Cmd(Top<TPageMenuPOIDetail>(), "cancel");
    app.ui->Advance(200);
    app.engine.recorder.calls.clear();
    Cmd(shared, "ok");
    app.ui->Advance(200);
    EXPECT_EQ(1, Calls("Moving_Map_Goto_Geocode Central Parking"));
    // Choosing the place closes every page above main.
    EXPECT_EQ(1, app.ui->GetPageCount());
}

TEST_F(DestinationWalk, TheOtherPagesAndTheLibrarysRequests)
{
    ASSERT_TRUE(app.skinLoaded);
    app.engine.simulation->SetTime(12);
    // Each entry gives a command, its text argument and a golden name; each page is opened over
    // main, captured, and closed back before the next one.
    const struct {
        int command;
        const char* text;
        const char* frame;
    } pages[] = {
        {273, nullptr, "recent_places"},
        {275, nullptr, "choose_on_map"},
        {2470, nullptr, "course_and_distance"},
        {199, nullptr, "language"},
        {2528, "Noms de lieux NMX.vmap", "place_names"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.frame);
        app.ExecuteCommand(p.command, nullptr, -1, p.text, nullptr, -1, nullptr, nullptr);
        app.ui->Advance(200);
        // More than one page shows that the command opened something over main.
        ASSERT_GT(app.ui->GetPageCount(), 1);
        Frame(p.frame);
        app.ui->ClosePagesUntilFirst();
        app.ui->Advance(300);
    }
    // The country picker, from the address page.
    app.ExecuteCommand(272, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
    app.ui->Advance(200);
    Cmd(Top<TPageMenuAddress>(), "chooseCountry");
    ASSERT_NE(nullptr, Top<TPageChooseCountry>());
    Frame("country");
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(300);

    // The library asks for a place (address, answer it): one answer, with the place.
    app.engine.recorder.endAnswers.clear();
    // This simulates the library asking for a place; with these flags the address page opens, as
    // the next check shows.
    app.engine.InvokeAskGeoCode("Where to?", 0x1, "");
    auto* address = Top<TPageMenuAddress>();
    ASSERT_NE(nullptr, address);
    // Each "ok" commits one level of the address: the city, then the street, then the number.
    Type(address, "SPRINGV");
    Cmd(address, "ok");           // the city
    Type(address, "HARB");
    Cmd(address, "ok");           // the street
    Type(address, "61");
    Cmd(address, "ok");
    app.ui->Advance(300);
    ASSERT_EQ(1u, app.engine.recorder.endAnswers.size());
    // The recorded answer names the place that was entered.
    EXPECT_EQ("EndAskGeoCode 1 place: answer", app.engine.recorder.endAnswers[0]);
    // Closed from outside, a request page still answers once.
    app.engine.InvokeAskGeoCode("Where to?", 0x4, "");
    ASSERT_NE(nullptr, Top<TPageChooseLocation>());
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(300);
    ASSERT_EQ(2u, app.engine.recorder.endAnswers.size());
    EXPECT_EQ("EndAskGeoCode 0: answer", app.engine.recorder.endAnswers[1]);
    // Every request the recorder saw during the test must have been answered exactly once.
    for (const auto& r : app.engine.recorder.requests)
        EXPECT_TRUE(app.engine.recorder.ExpectOneAnswer(r.id));
}

} // namespace
