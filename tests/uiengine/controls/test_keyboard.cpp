// The on-screen keyboard: the grid of each view, allowed characters, capitals,
// commands reaching the page, repeat timing, rebuilds from a key's own
// command, and a page where keys edit a text box.
#include "label_button_fixture.h"

#include "enginelib/draw/TDibIG.h"
#include "support/GoldenImage.h"
#include "uiengine/controls/RegisterTextBoxAndKeyboard.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"

namespace {
using namespace controls;
using Keyboard = TPDAUIEngineElementKeyboardBox;
using Button = TPDAUIEngineElementButton;

// Text of a code page.
DString In(const char* text, int codepage) { return DString(text, (int)std::strlen(text), codepage); }

// Fixture for the keyboard tests. Make places a keyboard in an 800 x 280 area, and Keys and Labels
// read back the keys of whichever view was built last.
class KeyboardTest : public ControlTest {
protected:
    // Builds one keyboard box from XML and runs Layout, so keys have sizes before a test reads
    // them. Extra attributes are spliced in just before "/>", so they must be whole name="value"
    // pairs.
    Keyboard* Make(const std::string& attributes = "")
    {
        Keyboard* k = Add<Keyboard>("<keyboardbox left=\"0\" top=\"200\" width=\"800\" height=\"280\" " + attributes +
                                    "/>");
        Layout();
        return k;
    }
    // The character keys of the current view, in order.
    static std::vector<Button*> Keys(Keyboard* k)
    {
        std::vector<Button*> out;
        // Grid views put buttons straight into keysBox. Row views put row boxes there, each
        // holding buttons, and their buttons are collected one level down. Any other child is
        // skipped.
        for (int i = 0; i < k->keysBox->children.Count(); ++i) {
            TPDAUIEngineElement* c = k->keysBox->children[i];
            if (auto* b = dynamic_cast<Button*>(c))
                out.push_back(b);
            else if (auto* row = dynamic_cast<TPDAUIEngineElementBox*>(c))
                for (int j = 0; j < row->children.Count(); ++j)
                    if (auto* rb = dynamic_cast<Button*>(row->children[j]))
                        out.push_back(rb);
        }
        return out;
    }
    // Labels are joined with nothing between them, so row breaks vanish: the QWERTY rows read back
    // as "QWERTYUIOPASDFGHJKLZXCVBNM".
    static std::string Labels(Keyboard* k)
    {
        std::string s;
        for (Button* b : Keys(k))
            s += b->label.c_str();
        return s;
    }
};

// The view's first character is its marker and is not a key. Letter views ('@') show the capital
// key; digit ('#') and symbol ('!') views hide it.
TEST_F(KeyboardTest, EachViewBuildsItsGrid)
{
    engine.skinSettings.keyboardType = 7;  // every view kept
    // rowBoxes of 0 marks a grid view, and rowColumns is then left at zero and not checked. Grid
    // sizes hold every key: 26 letters fill 10 x 3 = 30 cells in landscape or 7 x 4 = 28 in
    // portrait. 12 digit keys fill 3 x 4, and 18 keys grow to 4 x 5 = 20 cells.
    struct Case {
        const char* view;
        bool landscape;
        int columns, rows;
        const char* labels;
        bool capitalShown;
        int rowBoxes, rowColumns;
    } cases[] = {
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 10, 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 0},
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, 7, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 0},
        {"@QWERTYUIOP ASDFGHJKL ZXCVBNM", true, 1, 3, "QWERTYUIOPASDFGHJKLZXCVBNM", true, 3, 10},
        {"@AZERTYUIOP QSDFGHJKLM WXCVBN", true, 1, 3, "AZERTYUIOPQSDFGHJKLMWXCVBN", true, 3, 10},
        // German: its rows as written, as wide as the longest.
        {"@QWERTZUIOP\xDC ASDFGHJKL\xD6\xC4 YXCVBNM", true, 1, 3,
         "QWERTZUIOP\xDC" "ASDFGHJKL\xD6\xC4" "YXCVBNM", true, 3, 11},
        {"#7894561230-+", true, 3, 4, "7894561230-+", false, 0},
        {"!0123456789-.,;=?", true, 9, 4, "0123456789-.,;=?", false, 0},
        {"!0123456789-.,;=?", false, 8, 4, "0123456789-.,;=?", false, 0},
        {"#123456789012345678", true, 4, 5, "123456789012345678", false, 0},  // grows to hold every key
    };
    // Each case removes the previous keyboard and sets the orientation before the new one is made
    // and built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        page.RemoveAllChildren();
        engine.skinSettings.landscape = c.landscape;
        Keyboard* k = Make();
        k->SetViews(c.view);
        // SetViews only replaces the view texts; BuildView(0) is what makes the keys of the first
        // one.
        k->BuildView(0);
        EXPECT_EQ(c.columns, k->keysBox->layoutColumns);
        EXPECT_EQ(c.rows, k->keysBox->layoutRows);
        EXPECT_EQ(c.labels, Labels(k));
        EXPECT_EQ(c.capitalShown, k->capitalKey->visible != 0);
        // Row views use one column of row boxes, for example 3 rows for QWERTY. The first row's
        // column count is its width: 10 for "QWERTYUIOP", and 11 for the German case, whose two
        // longest rows have 11 characters each.
        if (c.rowBoxes) {
            // Asserted rather than expected so that children[0] below is only read when the rows
            // exist.
            ASSERT_EQ(c.rowBoxes, k->keysBox->children.Count());
            auto* first = dynamic_cast<TPDAUIEngineElementBox*>(k->keysBox->children[0]);
            ASSERT_NE(nullptr, first);
            EXPECT_EQ(c.rowColumns, first->layoutColumns);
        }
    }
}

// The keyboard takes its views from the engine's layouts text (the library's
// country keyboard) and keeps the letter layouts of the engine's keyboard type.
TEST_F(KeyboardTest, EngineLayoutsFilteredByTheKeyboardType)
{
    // Each view is compared by its first four bytes, the marker and three characters, which is
    // enough to tell the layouts apart.
    struct Case {
        int type;
        std::vector<std::string> views;
    } cases[] = {
        {7, {"@ABC", "@QWE", "@AZE", "#789", "!012"}},  // an unknown type keeps every view
        {0, {"@ABC", "#789", "!012"}},
        {1, {"@QWE", "#789", "!012"}},
        {2, {"@AZE", "#789", "!012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        engine.skinSettings.keyboardType = c.type;
        page.RemoveAllChildren();
        Keyboard* k = Make();
        std::vector<std::string> got;
        for (int i = 0; i < k->views.Count(); ++i)
            got.push_back(std::string(k->views[i]->c_str(), 4));
        EXPECT_EQ(c.views, got);
    }
    // The German QWERTZ is a QWERTY layout: kept for QWERTY, built in rows.
    engine.skinSettings.keyboardType = 1;
    engine.keyboardLayouts = "@QWERTZUIOP ASDFGHJKL YXCVBNM|@ABCDEF|@AZERTY|#0123456789";
    page.RemoveAllChildren();
    Keyboard* k = Make();
    ASSERT_EQ(2, k->views.Count());
    EXPECT_STREQ("@QWERTZUIOP ASDFGHJKL YXCVBNM", k->views[0]->c_str());
    EXPECT_STREQ("#7894561230-+", k->views[1]->c_str());
    EXPECT_EQ("QWERTZUIOPASDFGHJKLYXCVBNM", Labels(k));
    // A row view is one column holding three row boxes.
    EXPECT_EQ(1, k->keysBox->layoutColumns);
    EXPECT_EQ(3, k->keysBox->children.Count());
    engine.skinSettings.keyboardType = 2;
    page.RemoveAllChildren();
    k = Make();
    ASSERT_EQ(2, k->views.Count());
    EXPECT_STREQ("@AZERTY", k->views[0]->c_str());
}

// Keyboard type 1 over the default layouts: the change-view key names the view
// that comes next.
TEST_F(KeyboardTest, ChangeViewLabelsWithTheDefaultLayouts)
{
    // With type 1 the defaults give letters, digits and symbols. The change key names the view
    // after the current one and wraps, so the symbols view shows "qwe".
    engine.skinSettings.keyboardType = 1;
    Keyboard* k = Make();
    ASSERT_EQ(3, k->views.Count());
    const char* labels[] = {"123 ", "!#@", "qwe"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        k->BuildView(i);
        EXPECT_STREQ(labels[i], k->changeViewKey->label.c_str());
        EXPECT_TRUE(k->changeViewKey->visible);
    }
    // With only one view there is nothing to change to, so the key is hidden.
    k->SetViews("@ABC");
    k->BuildView(0);
    EXPECT_FALSE(k->changeViewKey->visible);
}

// Keys are characters of the layout text's code page, not its bytes.
TEST_F(KeyboardTest, KeysAreCharactersOfTheLayoutsCodePage)
{
    // codes come from each key's command. UTF-8 pairs and single Western bytes give the same codes
    // (228, 246, 252), so a command carries the character's number and not its bytes. The Cyrillic
    // codes are above 255.
    struct Case {
        const char* name;
        DString layouts;
        std::vector<std::string> labels;  // with capitals off
        std::vector<int> codes;
        std::string changeLabel;          // naming the next view
    } cases[] = {
        {"UTF-8 letters", In("@\xC3\x84\xC3\x96\xC3\x9C|#12", CodePage::Utf8),
         {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC"}, {228, 246, 252}, "123 "},
        {"Western letters", In("@\xC4\xD6\xDC|#12", CodePage::Western),
         {"\xE4", "\xF6", "\xFC"}, {228, 246, 252}, "123 "},
        {"Cyrillic letters", In("@\xC0\xC1\xC2\xC3|@\xC4\xC5", CodePage::Cyrillic),
         {"\xE0", "\xE1", "\xE2", "\xE3"}, {0x430, 0x431, 0x432, 0x433}, "\xE4\xE5"},
    };
    engine.skinSettings.keyboardType = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.keyboardLayouts = c.layouts;
        page.RemoveAllChildren();
        // No Layout is run here; BuildView alone is enough to make the keys and their labels.
        Keyboard* k = AddXml<Keyboard>(&page, "<keyboardbox width=\"800\" height=\"280\" "
                                              "showCapitalLettersAsDefault=\"false\"/>");
        k->BuildView(0);
        std::vector<std::string> labels;
        std::vector<int> codes;
        for (Button* b : Keys(k)) {
            labels.push_back(b->label.c_str());
            // Skips the three-character "key" prefix, so "key228" gives 228.
            codes.push_back(std::atoi(b->onCommand.c_str() + 3));
        }
        EXPECT_EQ(c.labels, labels);
        EXPECT_EQ(c.codes, codes);
        EXPECT_EQ(c.changeLabel, k->changeViewKey->label.c_str());
    }
}

TEST_F(KeyboardTest, SplitsViewsInTheTextsCodePage)
{
    // In Shift-JIS the second byte of this katakana is the '|' byte.
    Keyboard k;
    // The text is 7 bytes in code page 932. Splitting must step over the whole two-byte character,
    // so view 0 keeps all 4 bytes before the real bar. The keyboard is not on a page; SetViews
    // needs neither page nor layout.
    k.SetViews(CDString("@\x83\x7C" "A|#1", 7, 932));
    ASSERT_EQ(2, k.views.Count());
    EXPECT_EQ(4, k.views[0]->Length());
    EXPECT_STREQ("#1", k.views[1]->c_str());
    // A second SetViews replaces the earlier views instead of adding to them. The plain digit text
    // is rearranged here too.
    k.SetViews("@AB|#0123456789");
    ASSERT_EQ(2, k.views.Count());
    EXPECT_STREQ("#7894561230-+", k.views[1]->c_str());
}

// The square 240 x 240 screens of one model get a keyboard 80 pixels high.
TEST_F(KeyboardTest, ShortKeyboardOnTheSquareScreenOfMoravelSkins)
{
    // Only exactly 240 x 240 with either skin name of the first two cases forces 80 for both
    // bounds. A pixel more or less in either dimension, or another skin, keeps the XML's 120 and
    // 200.
    struct Case {
        int width, height;
        const char* skin;
        int minimum, maximum;
    } cases[] = {
        {240, 240, "moravel", 80, 80},
        {240, 240, "skin_moravel_blue", 80, 80},
        {240, 240, "default", 120, 200},
        {240, 241, "moravel", 120, 200},
        {241, 240, "moravel", 120, 200},
        {239, 240, "moravel", 120, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        engine.skinSettings.screenWidth = c.width;
        engine.skinSettings.screenHeight = c.height;
        engine.skinSettings.skinName = c.skin;
        page.RemoveAllChildren();
        Keyboard* k = AddXml<Keyboard>(&page, "<keyboardbox minimumHeight=\"120\" maximumHeight=\"200\"/>");
        EXPECT_EQ(c.minimum, k->minimumHeight);
        EXPECT_EQ(c.maximum, k->maximumHeight);
        // GetMinimumHeight reports the same forced or given minimum.
        EXPECT_EQ(c.minimum, k->GetMinimumHeight(240));
    }
    // The skin name is set back so later tests start from the default skin.
    engine.skinSettings.skinName = "default";
}

// Layout texts the library gives, damaged or odd, build keyboards without
// running past their cells.
TEST_F(KeyboardTest, OddLayoutTextsBuildSafely)
{
    const std::string many(Keyboard::kMaxKeysPerView + 40, 'K');
    struct Case {
        const char* name;
        DString layouts;
        int views;
        int keys;  // of the first view
    } cases[] = {
        {"empty", DString(""), 0, 0},
        {"only bars", DString("|||"), 0, 0},
        {"marker only", DString("@"), 1, 0},
        {"gaps only", DString("@     "), 1, 0},
        {"rows of gaps", DString("@QWERTY    A    B"), 1, 8},
        {"broken UTF-8", In("@\xC3|\xFF\xFE|#\xE2\x82", CodePage::Utf8), 3, 1},
        {"unknown marker", DString("$abc"), 1, 3},
        {"too many keys", DString(("@" + many).c_str()), 1, Keyboard::kMaxKeysPerView},
    };
    // In these cases the views counted are empty or keep their order. A string of bars gives no
    // view at all, while a marker with no keys still counts as a view. A run of spaces separates
    // rows without making keys: "QWERTY", "A" and "B" give 8. An unknown marker is still dropped
    // as a marker, leaving three keys.
    engine.skinSettings.keyboardType = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.keyboardLayouts = c.layouts;
        page.RemoveAllChildren();
        Keyboard* k = Make();
        EXPECT_EQ(c.views, k->views.Count());
        k->BuildView(0);
        EXPECT_EQ(c.keys, (int)Keys(k).size());
        // One more turn than there are views, so the change key wraps back to the start. Pressing
        // capital each time rebuilds with the other case.
        for (int v = 0; v < k->views.Count() + 1; ++v) {
            TPDAUIEngineCommand change(k->changeViewKey, "changeview");
            k->OnCommand(change);
            TPDAUIEngineCommand capital(k->capitalKey, "capital");
            k->OnCommand(capital);
            // Row views use one column of row boxes, so the cell bound applies only to grids.
            if (k->keysBox->layoutColumns != 1) {  // a grid: every key and gap has a cell
                EXPECT_LE(k->keysBox->children.Count(), k->keysBox->layoutColumns * k->keysBox->layoutRows);
            }
        }
        // The layout and a rendered frame run over the last view built, in case sizes from these
        // texts misbehave.
        Layout();
        engine.Frame();
    }
}

TEST_F(KeyboardTest, AllowedCharactersDisableOtherKeys)
{
    Keyboard* k = Make();
    k->SetViews("#7894561230-+");
    k->BuildView(0);
    // Space is not among "1", "2" and "3", so it is disabled too. "*" lets every key through.
    k->SetAllowedCharacters("123");
    for (Button* b : Keys(k)) {
        const std::string l = b->label.c_str();
        EXPECT_EQ(l == "1" || l == "2" || l == "3", b->enabled != 0) << l;
    }
    EXPECT_FALSE(k->spaceKey->enabled);
    k->SetAllowedCharacters("*");
    for (Button* b : Keys(k))
        EXPECT_TRUE(b->enabled);
    EXPECT_TRUE(k->spaceKey->enabled);
    // A lower-case key is allowed by its upper-case form.
    k->SetViews("@ABC");
    k->capitalKey->pressed = 0;
    k->BuildView(0);
    k->SetAllowedCharacters("B");
    std::vector<Button*> keys = Keys(k);
    ASSERT_EQ(3u, keys.size());
    EXPECT_STREQ("b", keys[1]->label.c_str());
    EXPECT_TRUE(keys[1]->enabled);
    EXPECT_FALSE(keys[0]->enabled);
}

TEST_F(KeyboardTest, FocusLeavesAKeyThatBecomesDisabled)
{
    // The view "#12345" is built and focus is put on its third key, "3". When "3" stays enabled
    // the focus stays. When it is disabled, focus moves to an enabled key ("1" when 1 and 5
    // remain), and with nothing allowed no key keeps it.
    struct Case {
        const char* allowed;
        const char* focusedAfter;  // label of the focused key; empty: no key
    } cases[] = {{"15", "1"}, {"5", "5"}, {"3", "3"}, {"*", "3"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        page.RemoveAllChildren();
        Keyboard* k = Make();
        k->SetViews("#12345");
        k->BuildView(0);
        page.SetFocus(Keys(k)[2], true);
        ASSERT_EQ(Keys(k)[2], page.focusedElement);
        k->SetAllowedCharacters(c.allowed);
        std::string focused;
        for (Button* b : Keys(k))
            if (b == page.focusedElement)
                focused = b->label.c_str();
        EXPECT_EQ(c.focusedAfter, focused);
    }
}

TEST_F(KeyboardTest, KeyPressReachesThePageAsKeyAndCode)
{
    Keyboard* k = Make();
    k->SetViews("@ABC");
    k->BuildView(0);
    std::vector<Button*> keys = Keys(k);
    ASSERT_EQ(3u, keys.size());
    // Capitals start on, so the first key sends "key65". After capitals go off the third key is
    // "c", which sends "key99".
    keys[0]->Click();
    keys[0]->ReleaseClick();
    k->capitalKey->Click();
    k->capitalKey->ReleaseClick();  // capitals off: labels and codes follow
    // Read again after the capital toggle instead of reusing the earlier pointers.
    keys = Keys(k);
    keys[2]->Click();
    keys[2]->ReleaseClick();
    k->spaceKey->Click();
    k->spaceKey->ReleaseClick();
    std::vector<std::string> names;
    // Releases raise "unkey", which is filtered out so only the press commands are compared.
    for (const std::string& n : page.Names())
        if (n != "unkey")
            names.push_back(n);
    EXPECT_EQ((std::vector<std::string>{"key65", "key99", "space"}), names);
}

TEST_F(KeyboardTest, ChangeViewCyclesAndLabelsTheNextView)
{
    Keyboard* k = Make();
    // With three views the labels cycle "123 " (digits next), "!#@" (symbols next) and "abc" (the
    // first letters of "@ABCD", in small letters).
    k->SetViews("@ABCD|#7894561230-+|!0123");
    k->BuildView(0);
    EXPECT_STREQ("123 ", k->changeViewKey->label.c_str());
    const char* expected[] = {"!#@", "abc", "123 "};
    for (const char* label : expected) {
        TPDAUIEngineCommand c(k->changeViewKey, "changeview");
        k->OnCommand(c);
        EXPECT_STREQ(label, k->changeViewKey->label.c_str());
    }
    // Three presses over three views wrap back to view 0.
    EXPECT_EQ(0, k->currentView);
    EXPECT_TRUE(page.raised.empty());  // consumed
}

TEST_F(KeyboardTest, RepeatTimingOnAHeldKey)
{
    Keyboard* k = Make();
    Button* key = Keys(k).front();
    // The key is marked held so that its own command counts as a repeat.
    key->pressed = 1;
    key->timerInterval = 10;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        TPDAUIEngineCommand c(key, key->onCommand.c_str());
        k->OnCommand(c);
        seen.push_back(key->timerInterval);
    }
    // The first command sets the long delay of 500 and later ones the repeat interval of 50.
    // "unkey" below puts the interval back to 10.
    EXPECT_EQ((std::vector<int>{500, 50, 50}), seen);
    TPDAUIEngineCommand up(key, "unkey");
    k->OnCommand(up);
    EXPECT_EQ(10, key->timerInterval);
}

TEST_F(KeyboardTest, NoViewsBuildsNothing)
{
    // "", "|" and "||" all give no views. Every view switch and the change command must then leave
    // no keys and the change key hidden.
    for (const char* text : {"", "|", "||"}) {
        SCOPED_TRACE(text);
        page.RemoveAllChildren();
        Keyboard* k = Make();
        k->SetViews(text);
        EXPECT_EQ(0, k->views.Count());
        k->BuildView(0);
        k->ShowLetterView();
        k->ShowNumbersView();
        k->ShowSymbolsView();
        k->NextLetterView();
        k->ToggleNumbersView();
        TPDAUIEngineCommand c(k->changeViewKey, "changeview");
        k->OnCommand(c);
        EXPECT_TRUE(Keys(k).empty());
        EXPECT_FALSE(k->changeViewKey->visible);
    }
    Keyboard* k = Make();
    // The empty piece between the two bars is skipped, giving two views.
    k->SetViews("@AB||#12");
    EXPECT_EQ(2, k->views.Count());
}

TEST_F(KeyboardTest, NextLetterAndToggleNumbersViews)
{
    Keyboard* k = Make();
    k->SetViews("@ABC|#12|@QWERTY|!?");
    k->BuildView(0);
    // Starting at view 0, "next" goes 0 to 2 and wraps back to 0. "toggle" goes to the digits (1),
    // from there to view 2 rather than back to 0, and then to 1 again.
    const std::vector<std::pair<const char*, int>> steps = {{"next", 2}, {"next", 0}, {"toggle", 1},
                                                            {"toggle", 2}, {"toggle", 1}};
    for (const auto& s : steps) {
        if (std::string(s.first) == "next")
            k->NextLetterView();
        else
            k->ToggleNumbersView();
        EXPECT_EQ(s.second, k->currentView) << s.first;
    }
    // The page's "refreshkeys" stays in the keyboard.
    TPDAUIEngineCommand refresh(k, "refreshkeys");
    k->OnCommand(refresh);
    EXPECT_TRUE(page.raised.empty());
}

// Language 14 shows its extra alphabet as the letter view; others the last letter view.
TEST_F(KeyboardTest, LetterViewOfLanguage14PrefersTheExtraAlphabet)
{
    struct Case {
        int language;
        const char* views;
        int expected;
    } cases[] = {
        {0, "@QWERTY|@\xC0\xC1\xC2|#12|@ABCDEF", 3},
        {14, "@QWERTY|@\xC0\xC1\xC2|#12|@ABCDEF", 1},
        {14, "@QWERTY|#12|@AZERTY", 2},  // no extra alphabet: the last letter view
        {14, "#12|!?", 0},               // no letter view: stays where it is
    };
    engine.skinSettings.keyboardType = 7;  // every view kept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.views);
        engine.skinSettings.languageId = c.language;
        Keyboard* k = Make();
        k->SetViews(c.views);
        k->BuildView(0);
        k->ShowLetterView();
        EXPECT_EQ(c.expected, k->currentView) << "language " << c.language;
        page.RemoveAllChildren();
    }
    // The language is set back so later tests are not affected.
    engine.skinSettings.languageId = 0;
}

// The page rebuilds the keyboard while the pressed key's command is running.
TEST_F(KeyboardTest, RebuildDuringAKeysOwnCommand)
{
    Keyboard* k = Make();
    int rebuilds = 0;
    // Every key command starting with 'k' except "key0" rebuilds the keyboard while that key's
    // click is still being handled. "unkey" starts with 'u' and does not count.
    page.onCommand = [&](TPDAUIEngineCommand& c) {
        if (CDString(c.name.c_str()).c_str()[0] == 'k' && c.name != "key0") {
            k->Rebuild();
            ++rebuilds;
        }
    };
    for (int round = 0; round < 3; ++round) {
        // The first key is looked up again each round, since the previous round's rebuild replaced
        // the keys.
        Button* key = Keys(k).front();
        key->Click();
        key->ReleaseClick();
    }
    EXPECT_EQ(3, rebuilds);
}

// Scripted taps on the keyboard's keys edit the text box of the page.
TEST_F(KeyboardTest, DemoPageKeysEditTheTextBox)
{
    auto* box = Add<TPDAUIEngineElementTextBox>("<textbox left=\"0\" top=\"0\" width=\"300\" height=\"40\"/>");
    Keyboard* k = Make();
    // Maps the keyboard's commands onto the text box. "keyN" types character N, "space" inserts a
    // space, and "back" sends key code 8, backspace. The handled and consumed flags are
    // out-parameters and are ignored.
    page.onCommand = [&](TPDAUIEngineCommand& c) {
        const std::string n = c.name.c_str();
        if (n.compare(0, 3, "key") == 0) {
            unsigned char handled = 0, consumed = 0;
            box->OnKeyPress(std::atoi(n.c_str() + 3), &handled, &consumed, 0);
        } else if (n == "space") {
            box->InsertText(" ");
        } else if (n == "back") {
            unsigned char handled = 0, consumed = 0;
            box->OnKeyDown(8, &handled, &consumed);
        }
    };
    // Finds a key by label in the view currently built. A missing label fails the test but does
    // not stop it.
    auto Tap = [&](const std::string& label) {
        for (Button* b : Keys(k))
            if (label == b->label.c_str()) {
                b->Click();
                b->ReleaseClick();
                return;
            }
        ADD_FAILURE() << "no key " << label;
    };
    k->SetViews(TPDAUIEngine::DefaultKeyboardLayouts());
    k->BuildView(0);
    for (const char* l : {"H", "I", "X"})
        Tap(l);
    k->backKey->Click();
    k->backKey->ReleaseClick();
    k->spaceKey->Click();
    k->spaceKey->ReleaseClick();
    TPDAUIEngineCommand numbers(k->changeViewKey, "changeview");
    k->OnCommand(numbers);  // QWERTY, then the digits view
    Tap("4");
    Tap("2");
    EXPECT_STREQ("HI 42", box->value.c_str());
}

// The same from skin XML through the element factory, with taps on the
// headless engine's screen.
TEST_F(KeyboardTest, DemoPageFromSkinXmlTappedOnScreen)
{
    // Both registrations are needed so the factory can make every tag in the XML below.
    RegisterLabelAndButtonElements(&TPDAUIEngineElementFactory::RegisterTag);
    RegisterTextBoxAndKeyboardElements(&TPDAUIEngineElementFactory::RegisterTag);
    auto* box = Add<TPDAUIEngineElementBox>(
        "<box left=\"0\" top=\"0\" width=\"800\" height=\"480\" layout=\"Vertical\">"
        "<textbox id=\"txtValue\" onCommandValueChanged=\"textboxchanged\"/>"
        "<keyboardbox id=\"kbdKeyboardBox\" view=\"#\" flex=\"1\"/></box>");
    Layout();
    auto* text = dynamic_cast<TPDAUIEngineElementTextBox*>(box->FindElement("txtValue", false));
    auto* k = dynamic_cast<Keyboard*>(box->FindElement("kbdKeyboardBox", false));
    ASSERT_TRUE(text && k);
    page.onCommand = [&](TPDAUIEngineCommand& c) {
        const std::string n = c.name.c_str();
        unsigned char handled = 0, consumed = 0;
        // A bare "key" is excluded so atoi never reads an empty code.
        if (n.compare(0, 3, "key") == 0 && n != "key")
            text->OnKeyPress(std::atoi(n.c_str() + 3), &handled, &consumed, 0);
        else if (n == "back")
            text->OnKeyDown(8, &handled, &consumed);
    };
    auto TapKey = [&](TPDAUIEngineElement* key) {
        // Taps the centre of the key on screen, so the engine's hit testing has to find the key
        // before its command is sent.
        const TRectIG r = key->GetScreenRect();
        engine.Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    for (const char* l : {"7", "8", "9"})
        for (Button* b : Keys(k))
            if (std::string(l) == b->label.c_str())
                TapKey(b);
    TapKey(k->backKey);
    // Three digits, then back removes the "9".
    EXPECT_STREQ("78", text->value.c_str());
    std::vector<std::string> names = page.Names();
    // Each of the three digits and the backspace changes the value once, giving four change
    // events.
    EXPECT_EQ(4, std::count(names.begin(), names.end(), "textboxchanged"));
}

TEST_F(KeyboardTest, GoldenKeyboardPage)
{
    page.backgrounds.Edit(TPDAUIEngineElement::StateNormal).Parse("#E8ECF0", nullptr);
    auto* box = Add<TPDAUIEngineElementTextBox>(
        "<textbox left=\"10\" top=\"10\" width=\"300\" height=\"30\" value=\"Orbeta\" "
        "border=\"Solid 1 #606060\"/>");
    // Six is the length of "Orbeta", so the caret sits after its last letter.
    box->caretPosition = 6;
    Add<Keyboard>("<keyboardbox left=\"10\" top=\"50\" width=\"300\" height=\"150\" background=\"#FFFFFF\" "
                  "border=\"Solid 1 #606060\" backgroundPressed=\"#5078C8\"/>");
    Layout();
    const TDibIG& frame = engine.Frame();
    // The crop spans both controls: the text box ends at 310 x 40 and the keyboard at 310 x 200.
    // The copy is freed with delete below.
    TDibIG* crop = frame.CopyRect(TRectIG(0, 0, 320, 210));
    ASSERT_TRUE(crop);
    EXPECT_TRUE(golden::Matches(*crop, "controls/keyboard", 2, 40));
    delete crop;
}

} // namespace

namespace {
// Placed by its parent box, as a page places it, the row of special keys is as
// high as a row of character keys in every grid, not one line of text high.
TEST_F(KeyboardTest, SpecialKeysRowAsHighAsTheOthersWhenPlacedByItsParent)
{
    RegisterLabelAndButtonElements(&TPDAUIEngineElementFactory::RegisterTag);
    RegisterTextBoxAndKeyboardElements(&TPDAUIEngineElementFactory::RegisterTag);
    // Type 7 keeps each single layout set below as the only view.
    engine.skinSettings.keyboardType = 7;
    struct Case {
        const char* views;
        int rows;  // rows of character keys
    };
    const Case cases[] = {
        {"@QWERTYUIOP ASDFGHJKL ZXCVBNM", 3},  // three row boxes
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3},
        {"#7894561230-+", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.views);
        engine.keyboardLayouts = c.views;
        // One layout pass, as a page's first paint gives it.
        auto* box = AddXml<TPDAUIEngineElementBox>(
            &page, "<box left=\"0\" top=\"0\" width=\"800\" height=\"480\" layout=\"Vertical\">"
            "<textbox id=\"txtValue\"/>"
            "<keyboardbox id=\"kbb\" flex=\"1\" minimumHeight=\"150\"/>"
            "<button id=\"btnOk\" label=\"OK\"/></box>");
        Layout();
        auto* k = dynamic_cast<Keyboard*>(box->FindElement("kbb", false));
        ASSERT_TRUE(k);
        const int f = k->keysBox->padding.inner;
        // The keyboard's height, less the inner gaps ((rows + 1) * f) and the top and bottom
        // padding, is split into rows + 1 equal shares: the character rows plus the special row,
        // plus one pixel. For example, 400 high with f = 4 and no padding over 3 rows gives (400 -
        // 16) / 4 + 1 = 97.
        const int expected = (k->height - (c.rows + 1) * f - k->padding.top - k->padding.bottom) / (c.rows + 1) + 1;
        // Above 60, the height of a key row rather than of one line of text.
        EXPECT_GT(expected, 60);
        EXPECT_EQ(expected, k->specialKeysBox->height);
        EXPECT_EQ(expected, k->spaceKey->height);
        // Within a pixel or two of a character key.
        const std::vector<Button*> keys = Keys(k);
        ASSERT_FALSE(keys.empty());
        // A character key's height may differ by up to rows + 2 pixels, allowing for rounding
        // across the rows.
        EXPECT_NEAR(keys[0]->height, k->spaceKey->height, c.rows + 2);
        // The keys end inside the keyboard.
        EXPECT_LE(k->specialKeysBox->top + k->specialKeysBox->height, k->height);
        // Cleared so each case builds its page from nothing, as on a first paint.
        page.RemoveAllChildren();
    }
}
} // namespace
