// The coordinates page: the four notations as one table with their round trip,
// the range checks, typing with its moves between boxes, and its picture.
#include "dialog_fixture.h"

#include "pages/dialogs/TCoordinatesText.h"
#include "pages/dialogs/TPageCoordinatesInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

namespace {
using namespace dialogtest;

// The mark that follows the degrees in these texts; it is passed to Build as that mark and is the
// unit shown beside the first box.
const std::string kDeg = "\xBA";

// Each case is read, rebuilt and read again, so parsing, padding and building are checked together
// as one round trip.
TEST(CoordinatesText, NotationsReadPadAndComeBackInTheirOwnNotation)
{
    struct Case {
        std::string text;
        int format;
        std::vector<std::string> boxes;
        int direction;
        // Direction is an index into the page's two choices: 0 for N or E and 1 for S or W,
        // depending on whether the text reads as a latitude.
        std::string result;  // the page's text for the boxes as read
    };
    // Read pads the boxes. The degrees get two digits for a latitude and three for a longitude, so
    // 3.7038 W gives "003". A decimal fraction gets seven digits, minutes get two, and a fraction
    // of minutes gets three. The seconds fraction keeps one digit, so 2.25 seconds gives "02" and
    // "2". A plain value is left-padded with zeros to seven characters, so "0.25" gives "0000.25",
    // and a longer value is kept as it is.
    const Case cases[] = {
        {"40.4168" + kDeg + " N", 0, {"40", "4168000"}, 0, "40.4168000" + kDeg + " N"},
        {"3.7038" + kDeg + " W", 0, {"003", "7038000"}, 1, "003.7038000" + kDeg + " W"},
        {"5.5" + kDeg + " S", 0, {"05", "5000000"}, 1, "05.5000000" + kDeg + " S"},
        {"-5.5" + kDeg + " E", 0, {"-05", "5000000"}, 0, "-05.5000000" + kDeg + " E"},
        {"40" + kDeg + " 25.5' N", 1, {"40", "25", "500"}, 0, "40" + kDeg + " 25.500' N"},
        {"3" + kDeg + " 42.228' W", 1, {"003", "42", "228"}, 1, "003" + kDeg + " 42.228' W"},
        {"40" + kDeg + " 25' 30.5\" N", 2, {"40", "25", "30", "5"}, 0, "40" + kDeg + " 25' 30.5'' N"},
        // its own seconds mark, two apostrophes, reads back as seconds
        {"40" + kDeg + " 25' 30.5'' N", 2, {"40", "25", "30", "5"}, 0, "40" + kDeg + " 25' 30.5'' N"},
        {"3" + kDeg + " 7' 2.25'' E", 2, {"003", "07", "02", "2"}, 0, "003" + kDeg + " 07' 02.2'' E"},
        // a plain value keeps its fraction and sign
        {"-3.7038", 3, {"-3.7038"}, 0, "-3.7038"},
        {" 12.5 ", 3, {"00012.5"}, 0, "00012.5"},
        {"0.25", 3, {"0000.25"}, 0, "0000.25"},
        {"-123456.789", 3, {"-123456.789"}, 0, "-123456.789"},
        // leading zeros of the library's text are no digits too many
        {"040.5" + kDeg + " N", 0, {"40", "5000000"}, 0, "40.5000000" + kDeg + " N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TCoordinatesText::Parts p = TCoordinatesText::Read(DString(c.text.c_str()));
        EXPECT_EQ(c.format, p.format);
        ASSERT_TRUE(p.filled);
        // Boxes the notation does not use must come back empty, up to all four.
        for (size_t b = 0; b < 4; ++b)
            EXPECT_EQ(b < c.boxes.size() ? c.boxes[b] : std::string(), p.box[b].c_str()) << "box " << b + 1;
        EXPECT_EQ(c.direction, p.direction);
        // The letter is chosen from the parsed latitude flag and direction index, as the page
        // does. A plain value gets no letter.
        const char* d = c.format == 3 ? "" : (p.latitude ? (p.direction ? "S" : "N") : (p.direction ? "W" : "E"));
        const DString built = TCoordinatesText::Build(p.format, p.box, d, DString(kDeg.c_str()));
        EXPECT_EQ(c.result, built.c_str());
        // Its own text reopens in the same notation with the same boxes.
        const TCoordinatesText::Parts again = TCoordinatesText::Read(built);
        EXPECT_EQ(p.format, again.format);
        EXPECT_TRUE(again.filled);
        for (int b = 0; b < 4; ++b)
            EXPECT_STREQ(p.box[b].c_str(), again.box[b].c_str());
        // A sign with a direction is no coordinate of that direction.
        EXPECT_EQ(c.text[0] != '-' || c.format == 3, TCoordinatesText::Check(p.format, p.box, d).IsEmpty());
    }
}

TEST(CoordinatesText, WordsThatDoNotFitTheNotationFillNothing)
{
    // Only the notations with marks are checked: text read as plain may legitimately fill its
    // single box.
    for (const char* text : {"40\xBA N", "40\xBA 25.5 1' N X", "", "\xBA\xBA''\"\""}) {
        SCOPED_TRACE(text);
        const TCoordinatesText::Parts p = TCoordinatesText::Read(DString(text));
        if (p.format != TCoordinatesText::Plain)
            EXPECT_FALSE(p.filled);
    }
}

TEST(CoordinatesText, RangesAreCheckedOnEveryBoundary)
{
    struct Case {
        int format;
        std::vector<std::string> boxes;
        const char* direction;
        const char* error;
    };
    const char* none = "";
    // The bounds are tested on both sides. For example, minutes of 59 with a fraction of 999 pass
    // while 60 fails, and a latitude of 90.0000000 passes while 90.0000001 does not.
    const Case cases[] = {
        {1, {"40", "59", "999"}, "N", none},
        {1, {"40", "60", "000"}, "N", "error in minutes"},
        {1, {"40", "61", "000"}, "N", "error in minutes"},
        {2, {"40", "10", "59", "9"}, "N", none},
        {2, {"40", "10", "60", "0"}, "N", "error in seconds"},
        {0, {"90", "0000000"}, "N", none},
        {0, {"90", "0000001"}, "S", "error in coordinates (latitud)"},  // past the pole
        {1, {"90", "01", "000"}, "N", "error in coordinates (latitud)"},
        {0, {"95", "0"}, "N", "error in coordinates (latitud)"},
        {0, {"180", "0000000"}, "E", none},
        {2, {"180", "00", "00", "1"}, "W", "error in coordinates (longitud)"},
        {0, {"181", "0"}, "W", "error in coordinates (longitud)"},
        {0, {"-05", "5"}, "E", "error in coordinates (longitud)"},  // a sign and a direction
        {1, {"40", "-5", "000"}, "N", "error in minutes"},            // not a number
        {1, {"40", "5", "0-0"}, "N", "error in minutes"},
        {0, {"4a", "0"}, "N", "error in coordinates (latitud)"},
        // the last check that fails wins
        {2, {"95", "61", "61", "0"}, "N", "error in coordinates (latitud)"},
        {3, {"-3.7038"}, "", none},
        {3, {"-3.70.38"}, "", "error in coordinates"},
        {3, {""}, "", "error in coordinates"},
    };
    for (const Case& c : cases) {
        DString boxes[4];
        for (size_t b = 0; b < c.boxes.size(); ++b)
            boxes[b] = c.boxes[b].c_str();
        // The trace shows the first two boxes and the direction, which is enough to tell the cases
        // apart.
        SCOPED_TRACE(c.boxes[0] + " " + (c.boxes.size() > 1 ? c.boxes[1] : "") + " " + c.direction);
        EXPECT_STREQ(c.error, TCoordinatesText::Check(c.format, boxes, c.direction).c_str());
    }
}

class CoordinatesPageTest : public DialogTest {
protected:
    // The page is opened through the fixture, which advances the clock. The fixture deletes any
    // page still on the stack when the test ends.
    TPageCoordinatesInputBox* OpenText(const std::string& text, const char* title = "Latitude")
    {
        DString t(title), v(text.c_str());
        return Open(new TPageCoordinatesInputBox(&app, t, v));
    }
};

TEST_F(CoordinatesPageTest, BoxesUnitsAndDirectionFollowTheNotation)
{
    TPageCoordinatesInputBox* page = OpenText("40" + kDeg + " 25' 30.5'' S");
    EXPECT_EQ(2, page->format);
    const char* values[] = {"40", "25", "30", "5"};
    // The seconds fraction is shown as a point box, followed by the seconds mark.
    const char* units[] = {"\xBA", "'", ".", "''"};
    const int lengths[] = {2, 2, 2, 1};
    for (int b = 0; b < 4; ++b) {
        EXPECT_TRUE(page->txtValue[b]->visible);
        EXPECT_STREQ(values[b], page->txtValue[b]->value.c_str());
        EXPECT_STREQ(units[b], page->lblUnit[b]->label.c_str());
        EXPECT_EQ(lengths[b], page->txtValue[b]->maxLength);
    }
    EXPECT_EQ(1, page->cbbDirection->GetSelectedIndex());
    EXPECT_STREQ("S", page->cbbDirection->listBox->items[1].label.c_str());
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_EQ("40" + kDeg + " 25' 30.5'' S", page->resultText.c_str());
    Send(page, "ok");
    // Ok on a valid text closes the page, which leaves only the main page.
    EXPECT_EQ(1, Pages());

    page = OpenText("-3.7038");
    EXPECT_FALSE(page->cbbDirection->visible);
    EXPECT_FALSE(page->txtValue[1]->visible);
    EXPECT_TRUE(page->lblUnit[1]->label.IsEmpty());
    // Plain notation hides the direction and second box and limits the keyboard to digits, sign
    // and point.
    EXPECT_STREQ("1234567890-+.", page->kbbKeyboardBox->allowedCharacters.c_str());
    Send(page, "cancel");
}

TEST_F(CoordinatesPageTest, TypingTheLastDigitOfABoxMovesOnAndMinutesAreChecked)
{
    TPageCoordinatesInputBox* page = OpenText("40" + kDeg + " 25.500' N");
    EXPECT_EQ(page->txtValue[0], page->focusedElement);
    // The Left key at the start of the first box keeps the focus there.
    unsigned char handled = 0, consumed = 0;
    // Key code 37 is Left. It is reported as handled even though there is nowhere further left to
    // go.
    page->OnKeyDown(37, &handled, &consumed);
    EXPECT_EQ(1, handled);
    EXPECT_EQ(page->txtValue[0], page->focusedElement);
    // Key names carry the character code: 52 is '4' and 49 is '1'. The typed digit replaces the
    // one under the caret.
    Send(page, "key52");  // over "4"
    Send(page, "key49");  // the last digit of the degrees: on to the minutes
    EXPECT_STREQ("41", page->txtValue[0]->value.c_str());
    EXPECT_EQ(page->txtValue[1], page->focusedElement);
    EXPECT_EQ(0, page->txtValue[1]->caretPosition);
    Send(page, "key54");
    Send(page, "key49");  // 61 minutes
    EXPECT_EQ(page->txtValue[2], page->focusedElement);
    // An error is appended to the title in parentheses, and Ok stays disabled while the error
    // remains.
    EXPECT_STREQ("Latitude(error in minutes)", page->lblTitle->label.c_str());
    EXPECT_FALSE(page->btnOk->enabled);
    // Even with Ok disabled, the command still arrives. The page answers it with an information
    // box rather than closing.
    Send(page, "ok");  // still arriving: the error is told and the page stays
    TPageMessageBox* box = Top<TPageMessageBox>();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("error in minutes", box->message.c_str());
    EXPECT_EQ(TPageMessageBox::TypeInformation, box->type);
    Send(box, "yes");
    EXPECT_EQ(page, Top<TPageCoordinatesInputBox>());
    // Back to the minutes: left at the start of a box goes to the one before.
    Send(page, "left");
    EXPECT_EQ(page->txtValue[1], page->focusedElement);
    // Moving back from the start of the fraction box lands on the minutes with the caret before
    // their last digit, so the next key replaces the 1 of 61.
    EXPECT_EQ(1, page->txtValue[1]->caretPosition);
    Send(page, "key53");  // the last digit again: on to the fraction
    EXPECT_STREQ("65", page->txtValue[1]->value.c_str());
    EXPECT_EQ(page->txtValue[2], page->focusedElement);
    Send(page, "left");
    Send(page, "left");
    // The second Left stays within the minutes box and moves its caret to the start.
    EXPECT_EQ(0, page->txtValue[1]->caretPosition);
    Send(page, "key52");
    EXPECT_STREQ("45", page->txtValue[1]->value.c_str());
    EXPECT_TRUE(page->btnOk->enabled);
    // The result text is rebuilt after each edit, which here changes 40 degrees 25.5 minutes into
    // 41 degrees 45.5 minutes.
    EXPECT_EQ("41" + kDeg + " 45.500' N", page->resultText.c_str());
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
}

TEST_F(CoordinatesPageTest, ADirectionChangeIsCheckedAgain)
{
    TPageCoordinatesInputBox* page = OpenText("95.0" + kDeg + " E");
    EXPECT_TRUE(page->btnOk->enabled);
    // E makes the text a longitude, so the degrees box takes three digits.
    EXPECT_EQ(3, page->txtValue[0]->maxLength);
    page->cbbDirection->SetSelectedIndex(1);
    // The direction only takes effect after this command, which recomputes the result and repeats
    // the check.
    Send(page, "directionChanged");
    EXPECT_EQ("095.0000000" + kDeg + " W", page->resultText.c_str());
    EXPECT_TRUE(page->btnOk->enabled);
    Send(page, "cancel");
    page = OpenText("95.0" + kDeg + " N");
    // The same 95 degrees read as a latitude fails on opening.
    EXPECT_STREQ("Latitude(error in coordinates (latitud))", page->lblTitle->label.c_str());
    EXPECT_FALSE(page->btnOk->enabled);
    Send(page, "cancel");
}

TEST_F(CoordinatesPageTest, HostileTextOpensCleanly)
{
    // These texts are very long digits, stray control bytes and repeated marks. After typing,
    // moving, deleting and Ok, each must still end with only the main page.
    for (std::string text : {std::string(5000, '9') + kDeg + " N", std::string("\x01\xFF\xBA\xBA''\" N\n"),
                             std::string("40\xBA 25.5' N\x1B")}) {
        TPageCoordinatesInputBox* page = OpenText(text);
        app.ui->Frame();
        Send(page, "key57");
        Send(page, "right");
        Send(page, "back");
        Send(page, "ok");
        // Ok may have raised an error box or closed the page, so each case is dismissed only if it
        // is still on top.
        if (Top<TPageMessageBox>())
            Send(Top<TPageMessageBox>(), "yes");
        if (Top<TPageCoordinatesInputBox>())
            Send(page, "cancel");
        EXPECT_EQ(1, Pages());
    }
}

TEST_F(CoordinatesPageTest, GoldenPicture)
{
    OpenText("40" + kDeg + " 25' 30.5'' N", "Latitude");
    // The clock runs on for a full second before the frame is compared with the stored image.
    app.ui->Advance(1000);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/coordinates_input", 8, 40));
}

} // namespace
