// The address search page: the key-by-key search with the keyboard limited to
// what may follow, the recent cities, the steps city / street / number /
// crossing, and what "ok" and "cancel" do by purpose.
#include "destinations_fixture.h"
#include "enginelib/nav/TConfig.h"
#include "pages/destinations/TPageMenuAddress.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace desttest;

// Drives the address search page through the fixture's commands. Typed keys arrive as "keyNN"
// commands and "back" removes the last character. "resultListElementSelected", or "ok" with a row,
// moves from city to street to number, and "cancel" steps back or closes. Tests read the filter,
// the count label, the keyboard's allowed characters and the result list to check the search at
// each step. The recent cities in the engine config are shared state: tests clear or fill them
// before opening, because the empty-filter list is built from them. The purpose given at
// construction decides what the final "ok" and "cancel" do.
class AddressTest : public DestTest {
protected:
    // Stores the opened page in the fixture's field so the helpers below read it. Each call
    // replaces the previous pointer.
    TPageMenuAddress* OpenAddress(int purpose, const char* title = "")
    {
        page = Open(new TPageMenuAddress(&app, DString(title), purpose));
        return page;
    }
    std::string Filter() { return page->Filter().c_str(); }
    // Holds the keys that may follow the current filter. With an empty filter over recent cities
    // it is "*".
    std::string Allowed() { return page->kbdKeyboardBox->allowedCharacters.c_str(); }
    // The label reads like "(10/12)": the rows listed, then a larger total. It is empty before any
    // search and after a refused key.
    std::string Count() { return page->lblResultCount->label.c_str(); }
    // City, then street, typed and chosen.
    void ToNumberStep(const char* city = "SPRINGFIELD", const char* street = "MAIN S")
    {
        // Each choice takes the list's first row, which a search leaves selected.
        Type(page, city);
        Cmd(page, "resultListElementSelected");
        ASSERT_EQ(TPageMenuAddress::StepStreet, page->searchStep);
        Type(page, street);
        Cmd(page, "resultListElementSelected");
        ASSERT_EQ(TPageMenuAddress::StepNumber, page->searchStep);
    }
    TPageMenuAddress* page = nullptr;
};

TEST_F(AddressTest, EachKeySearchesAndLimitsTheKeyboard)
{
    OpenAddress(0);
    // Nothing typed and no recent city: an empty list, Ok off.
    EXPECT_TRUE(page->ltbResult->items.IsEmpty());
    EXPECT_FALSE(page->btnOk->enabled);
    EXPECT_EQ("", Count());
    // Each row is the key typed, then the expected filter, count label, allowed keys, first row
    // and row count. A key outside the allowed set, such as X after S, is refused: the filter and
    // rows stay, but the count label is cleared.
    const struct {
        const char* key;  // typed, "<" for back
        const char* filter, *count, *allowed, *first;
        int rows;
    } steps[] = {
        {"S", "S", "(10/12)", "AEHPTU", "Salem", 10},
        {"X", "S", "", "AEHPTU", "Salem", 10},  // refused: the filter stays, the count goes
        {"P", "SP", "(3/3)", "R", "Old Town (Springfield, North)", 3},
        {"R", "SPR", "(3/3)", "I", "Old Town (Springfield, North)", 3},
        {"<", "SP", "(3/3)", "R", "Old Town (Springfield, North)", 3},
        {"<", "S", "(10/12)", "AEHPTU", "Salem", 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string("after ") + s.key);
        // '<' stands for back. Each back drops one letter and restores the earlier count, keys and
        // rows, so SPR back to SP gives (3/3) and R.
        if (std::string(s.key) == "<")
            Cmd(page, "back");
        else
            Key(page, s.key[0]);
        EXPECT_EQ(s.filter, Filter());
        EXPECT_EQ(s.count, Count());
        EXPECT_EQ(s.allowed, Allowed());
        ASSERT_EQ(s.rows, page->ltbResult->items.Count());
        EXPECT_STREQ(s.first, page->ltbResult->items[0].label.c_str());
        // A search always leaves its first row selected, which is why Ok stays enabled throughout.
        EXPECT_EQ(0, page->ltbResult->selectedIndex);
        EXPECT_TRUE(page->btnOk->enabled);
    }
    // "_" searches with a space: "SANTA" then "_" finds Santa Lena.
    Cmd(page, "back");
    Type(page, "SANTA");
    // The '_' key appends a space to the filter, so "SANTA " matches only the city whose name has
    // a following word.
    Key(page, '_');
    EXPECT_EQ("SANTA ", Filter());
    ASSERT_EQ(1, page->ltbResult->items.Count());
    EXPECT_STREQ("Santa Lena", page->ltbResult->items[0].label.c_str());
}

TEST_F(AddressTest, AnEmptyResultListSaysWhatToDo)
{
    // Cleared so that the empty filter lists no recent cities and the hint shows on opening.
    app.engine.config->recentCities.Clear();
    OpenAddress(0);
    TPDAUIEngineElement* hint = page->FindElement("lblEmpty", true);
    ASSERT_NE(nullptr, hint);
    EXPECT_STREQ("Type the first letters", hint->label.c_str());
    EXPECT_TRUE(golden::Matches(ui.Frame(), "pages/address_hint", 8, 40));
    // Shown while the list has nothing, in every step but the house number's.
    const struct {
        const char* typed;  // "<" for back, "=" chooses the selected row
        int step;
        bool shown;
    } steps[] = {
        {"", TPageMenuAddress::StepCity, true},          {"S", TPageMenuAddress::StepCity, false},
        {"<", TPageMenuAddress::StepCity, true},         {"SPRINGFIELD", TPageMenuAddress::StepCity, false},
        {"=", TPageMenuAddress::StepStreet, true},       {"MAIN S", TPageMenuAddress::StepStreet, false},
        {"=", TPageMenuAddress::StepNumber, false},
    };
    // Each row is an action, then the expected step and hint visibility. In the number step the
    // hint stays hidden even though the list is empty, as checked after the loop.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        if (std::string(s.typed) == "<")
            Cmd(page, "back");
        else if (std::string(s.typed) == "=")
            Cmd(page, "resultListElementSelected");
        else
            Type(page, s.typed);
        EXPECT_EQ(s.step, page->searchStep);
        EXPECT_EQ(s.shown, hint->visible != 0);
    }
    EXPECT_TRUE(page->ltbResult->items.IsEmpty());  // the number step lists nothing, and says nothing
}

TEST_F(AddressTest, MalformedKeyCommandsTypeNothing)
{
    OpenAddress(0);
    // Key commands with no code, a non-digit, code 0, a negative number or an overflowing number
    // must all leave the filter empty.
    for (const char* bad : {"key", "keyX", "key0", "key-5", "key99999999999"})
        Cmd(page, bad);
    EXPECT_EQ("", Filter());
    Cmd(page, "key83");  // 'S'
    EXPECT_EQ("S", Filter());
}

TEST_F(AddressTest, BackToEmptyListsTheRecentCitiesInBothForms)
{
    // An entry is either a plain name or backslash-separated parts. The label puts the fifth part
    // first, with the city and the fourth part in parentheses. For example, the second entry gives
    // "Old Town (Springfield, North)".
    TConfigRecent& recents = app.engine.config->recentCities;
    recents.Clear();
    recents.Nuevo_Archivo("SPRINGVALE");
    recents.Nuevo_Archivo("Demoland\\Springfield\\101\\North\\Old Town\\");
    OpenAddress(0);
    // On opening: the recent cities, newest first.
    EXPECT_EQ((std::vector<std::string>{"Old Town (Springfield, North)", "SPRINGVALE"}), Labels(page->ltbResult));
    // The parsed parts are kept on the result: the third part becomes the city code and the first
    // becomes the country.
    EXPECT_EQ(101, page->results[0]->cityCode);
    EXPECT_STREQ("Demoland", page->results[0]->country.c_str());
    // Empty parts keep the others in their places.
    struct Row {
        const char* entry;
        const char* label;
        const char* region;
        const char* extra;
    };
    // With the fifth part empty the city leads the label. With the fourth part empty the
    // parentheses hold only the city. An empty first part followed by a city gives the bare city,
    // with empty region and extra text.
    const Row rows[] = {
        {"Demoland\\Springfield\\101\\\\Old Town\\DL-1001", "Old Town (Springfield)", "", "DL-1001"},
        {"Demoland\\Springfield\\101\\North\\\\DL-1001", "Springfield (North)", "North", "DL-1001"},
        {"\\Springfield", "Springfield", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        recents.Clear();
        recents.Nuevo_Archivo(r.entry);
        // Back on an empty filter rebuilds the list from the recent cities, so each row's single
        // entry is listed alone.
        Cmd(page, "back");
        ASSERT_EQ(1u, page->results.Count());
        EXPECT_EQ((std::vector<std::string>{r.label}), Labels(page->ltbResult));
        EXPECT_STREQ(r.region, page->results[0]->region.c_str());
        EXPECT_STREQ(r.extra, page->results[0]->extraText.c_str());
    }
    recents.Clear();
    recents.Nuevo_Archivo("SPRINGVALE");
    recents.Nuevo_Archivo("Demoland\\Springfield\\101\\North\\Old Town\\");
    Cmd(page, "back");
    Key(page, 'S');
    // Typing S replaces the recents with 10 search rows. Backing to empty brings the recents back,
    // and the keyboard then allows any key.
    EXPECT_EQ(10, page->ltbResult->items.Count());
    Cmd(page, "back");
    EXPECT_EQ("", Filter());
    EXPECT_EQ((std::vector<std::string>{"Old Town (Springfield, North)", "SPRINGVALE"}), Labels(page->ltbResult));
    EXPECT_EQ("*", Allowed());
    EXPECT_TRUE(page->btnOk->enabled);  // a recent city is selected
}

TEST_F(AddressTest, ChoosingCityStreetNumberAndCrossing)
{
    app.engine.config->recentCities.Clear();
    OpenAddress(0);
    Type(page, "SPRINGF");
    EXPECT_EQ((std::vector<std::string>{"Old Town (Springfield, North)", "Riverside (Springfield, North)"}),
              Labels(page->ltbResult));
    // "ok" with a row chooses the city and does not close.
    Cmd(page, "ok");
    EXPECT_TRUE(IsOpen(page));
    EXPECT_EQ(TPageMenuAddress::StepStreet, page->searchStep);
    // Choosing a city sets the subtitle to the city and the fifth part. It also writes the city to
    // the recent cities in full form, with the extra part filled in.
    EXPECT_STREQ("Springfield > Old Town", page->lblSubTitle->label.c_str());
    EXPECT_EQ("Demoland\\Springfield\\101\\North\\Old Town\\DL-1001", std::string(app.engine.config->recentCities.Get(0).c_str()));
    // The street step starts on every street of the city.
    Type(page, "MA");
    // In the street step, the search runs over the chosen city's streets.
    EXPECT_EQ("(4/4)", Count());
    EXPECT_EQ("IPR", Allowed());
    Cmd(page, "back");
    Cmd(page, "back");
    // Backspacing the street to empty keeps the geocoder's rows and Ok.
    EXPECT_EQ("", Filter());
    EXPECT_FALSE(page->ltbResult->items.IsEmpty());
    EXPECT_TRUE(page->btnOk->enabled);
    Type(page, "MAIN");
    Cmd(page, "resultListElementSelected");
    ASSERT_EQ(TPageMenuAddress::StepNumber, page->searchStep);
    // The number step shows the street's range of house numbers and offers the crossing box.
    EXPECT_STREQ("[1..150]", page->lblValueDomain->label.c_str());
    EXPECT_TRUE(page->lblValueDomain->visible);
    EXPECT_TRUE(page->boxChooseIntersection->visible);
    // Letters are ignored; "12" then back gives 1; more than six digits are refused.
    Type(page, "A12");
    Cmd(page, "back");
    // A is ignored and 12 becomes 1 after back, so the place's number follows the filter.
    EXPECT_EQ(1, page->place.houseNumber);
    // After the 1, only 23456 of these digits are kept, giving 123456.
    Type(page, "23456789");
    EXPECT_EQ("123456", Filter());
    EXPECT_EQ(123456, page->place.houseNumber);
    // The crossing step: cancel goes back to the street step, not the number.
    Cmd(page, "chooseIntersection");
    ASSERT_EQ(TPageMenuAddress::StepCrossing, page->searchStep);
    ASSERT_EQ(10, page->ltbResult->items.Count());
    EXPECT_STREQ("Elm Street", page->ltbResult->items[0].label.c_str());
    EXPECT_EQ("(10/13)", Count());
    // Unlike the earlier steps, no crossing row is preselected.
    EXPECT_EQ(-1, page->ltbResult->selectedIndex);
    Cmd(page, "cancel");
    EXPECT_EQ(TPageMenuAddress::StepStreet, page->searchStep);
    EXPECT_TRUE(IsOpen(page));
    // The street typed there comes back.
    EXPECT_EQ("MAIN", Filter());
    // A second cancel returns to the city step, with the city filter restored as it was typed.
    Cmd(page, "cancel");
    EXPECT_EQ(TPageMenuAddress::StepCity, page->searchStep);
    EXPECT_EQ("SPRINGF", Filter());
}

TEST_F(AddressTest, OkActsByPurpose)
{
    // Each case holds the purpose, the keep-page setting, an expected library call, whether the
    // page closes, whether an answer is recorded and whether 157 runs. Purpose 0 with setting 1
    // makes the same call but stays open.
    struct Case {
        int purpose;
        int keepsPage;  // the routing setting that keeps the page after going
        const char* call;  // a library call it makes, or ""
        bool closes;
        bool answers;
        bool shows;  // command 157 runs
    } cases[] = {
        {0, 0, "Moving_Map_Goto_Geocode Main Street 10, Springfield", true, false, false},
        {0, 1, "Moving_Map_Goto_Geocode Main Street 10, Springfield", false, false, false},
        {1, 0, "SetHomePosition", true, false, false},
        {2, 0, "", true, true, false},
        {3, 0, "", true, false, false},
        {5, 0, "", true, true, true},
    };
    for (const Case& c : cases) {
        // The trace packs both values, so purpose 0 with setting 1 shows as 1 and purpose 5 shows
        // as 50.
        SCOPED_TRACE(c.purpose * 10 + c.keepsPage);
        app.engine.config->gotoKeepsAddressPage = c.keepsPage;
        OpenAddress(c.purpose);
        ToNumberStep();
        Type(page, "10");
        // The calls, answers and executed list are emptied first, so only what ok causes is
        // checked.
        Calls();
        Answers();
        app.executed.clear();
        Cmd(page, "ok");
        const std::vector<std::string> calls = Calls();
        if (*c.call)
            EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), c.call));
        EXPECT_EQ(c.closes, !IsOpen(page));
        EXPECT_EQ(TGeoCode::KindAddress, page->place.kind);
        EXPECT_EQ(10, page->place.houseNumber);
        EXPECT_STREQ("Main Street", page->place.street.c_str());
        const std::vector<std::string> answers = Answers();
        EXPECT_EQ(c.answers ? 1u : 0u, answers.size());
        // A recorded answer must begin with this text.
        if (c.answers)
            EXPECT_EQ(0u, answers[0].find("EndAskGeoCode 1 place"));
        EXPECT_EQ(c.shows, Ran() == std::vector<int>{157});
        // Each case ends by advancing and deleting every page above the bottom one, so the next
        // purpose opens over the same stack.
        ui.Advance(100);
        ClearAbove();
    }
    // Restores the setting so later tests see 0.
    app.engine.config->gotoKeepsAddressPage = 0;
}

TEST_F(AddressTest, CancelAtTheCityStepAnswersOnlyALibraryRequest)
{
    // Only purposes 2 and 5 answer a cancel, and only once. After the advance the page is gone,
    // and a second Answers call must be empty.
    for (int purpose : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(purpose);
        OpenAddress(purpose);
        Answers();
        Cmd(page, "cancel");
        EXPECT_FALSE(IsOpen(page));
        const std::vector<std::string> answers = Answers();
        const bool library = purpose == 2 || purpose == 5;
        EXPECT_EQ(library ? 1u : 0u, answers.size());
        ui.Advance(100);
        // Gone: nothing more is answered.
        EXPECT_TRUE(Answers().empty());
        ClearAbove();
    }
}

TEST_F(AddressTest, AnotherCountryRestartsTheSearch)
{
    OpenAddress(0);
    EXPECT_STREQ("Demoland", page->btnChooseCountry->label.c_str());
    Type(page, "SPR");
    // Opens a country picker over the page. Selecting another row and sending its change command
    // enables Ok.
    Cmd(page, "chooseCountry");
    auto* picker = TopAs<TPageChooseCountry>();
    ASSERT_NE(nullptr, picker);
    EXPECT_FALSE(picker->btnOk->enabled);  // the country in use
    picker->lstItems->selectedIndex = 1;
    Cmd(picker, "listBoxElementSelectedIndexChanged");
    EXPECT_TRUE(picker->btnOk->enabled);
    Cmd(picker, "ok");
    ui.Advance(100);
    // After the picker closes, the page is on top again with the new country in place and on the
    // button, and the typed SPR is dropped.
    EXPECT_EQ(page, Top());
    EXPECT_STREQ("Testonia", page->place.country.c_str());
    EXPECT_STREQ("Testonia", page->btnChooseCountry->label.c_str());
    EXPECT_EQ("", Filter());
    Key(page, 'T');
    EXPECT_EQ((std::vector<std::string>{"Testville"}), Labels(page->ltbResult));
    // Sets the engine's default country back to Demoland for the tests that follow.
    DString home("Demoland");
    app.engine.SetDefaultCountry(home);
}

} // namespace
