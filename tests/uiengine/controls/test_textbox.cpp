// The text box: editing keys, selection, clipboard, overwrite and numeric
// modes, byte safety in UTF-8 text, commands, focus and the compiled record.
#include "label_button_fixture.h"

#include <fstream>
#include <iterator>

#include "enginelib/base/TFicheroITV.h"
#include "uiengine/controls/RegisterTextBoxAndKeyboard.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementFactory.h"

namespace {
using namespace controls;
using TextBox = TPDAUIEngineElementTextBox;

// One step of typing: a character (press), or a key down with modifiers.
struct Step {
    // Press steps go to OnKeyPress as a typed character or code point; Key steps go to OnKeyDown
    // as a key code, with the ctrl and shift flags applied around the call.
    enum Kind { Press, Key } kind;
    int code;
    bool ctrl = false;
    bool shift = false;
};
// Short builders keep the case tables readable: P types a character, K presses a key alone, C adds
// ctrl, S adds shift and CS adds both.
Step P(int c) { return {Step::Press, c}; }
Step K(int k) { return {Step::Key, k}; }
Step C(int k) { return {Step::Key, k, true}; }
Step S(int k) { return {Step::Key, k, false, true}; }
Step CS(int k) { return {Step::Key, k, true, true}; }

// Key codes given to OnKeyDown for the keys the tables use; Back is also the code that backspace
// sends.
enum { Back = 8, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Del = 0x2E };

// One row of the editing table. The attributes are appended to the text box XML, value and caret
// set the start, and clipboardBefore is put in the engine clipboard before the steps run. The
// value, caret and clipboard are then checked.
struct EditCase {
    const char* name;
    const char* attributes;
    const char* value;
    int caret;
    std::vector<Step> steps;
    const char* clipboardBefore;
    const char* expected;
    int expectedCaret;
    const char* clipboardAfter;  // null: not checked
};

class TextBoxTest : public ControlTest {
protected:
    // Each box sits at the page origin, 200 by 30, and raises "changed" when its value changes and
    // "done" from its plain command, so the tests can read these from the page's raised list.
    TextBox* Make(const std::string& attributes)
    {
        TextBox* box = Add<TextBox>("<textbox left=\"0\" top=\"0\" width=\"200\" height=\"30\" "
                                    "onCommandValueChanged=\"changed\" onCommand=\"done\" " +
                                    attributes + "/>");
        // The font is set, then created again, so that every width the box measures comes from the
        // fixed font.
        box->font.name = "Fixed";
        box->font.size = 10;  // 5 pixels a byte
        box->font.CreateStockFont(nullptr);
        return box;
    }
    // The box painted on black, its text calls recorded afresh.
    std::unique_ptr<TDibIG> Painted(TextBox* box)
    {
        // The recorded draws are cleared first, so draws[0] is the first text drawn by this paint.
        engine.fixed->draws.clear();
        IDC dc;
        // The target is larger than the 200 by 30 box, so all of the painting lands inside it.
        std::unique_ptr<TDibIG> target = SolidImage(300, 100, TColorIG(0u));
        EXPECT_TRUE(dc.BeginPaintDib(target.get()));
        box->Paint(&dc, 0, 0);
        dc.EndPaintDib();
        return target;
    }
    // Steps carry their modifiers only through the engine's key manager. It is set before each
    // call, and each call gets fresh handled and consumed flags, whose results are ignored.
    void Run(TextBox* box, const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            unsigned char handled = 0, consumed = 0;
            engine.keysManager.ctrl = s.ctrl;
            engine.keysManager.shift = s.shift;
            if (s.kind == Step::Press)
                box->OnKeyPress(s.code, &handled, &consumed, 0);
            else
                box->OnKeyDown(s.code, &handled, &consumed);
        }
        // Clearing the modifiers afterwards stops a final ctrl or shift step from leaking into the
        // next case or test.
        engine.keysManager.ctrl = 0;
        engine.keysManager.shift = 0;
    }
};

TEST_F(TextBoxTest, EditingTable)
{
    // Worked row: in "home, end and arrows", "abcd" with the caret at 2 goes Home to 0, then Right
    // twice to 2, and 'x' gives "abxcd" with the caret at 3. End moves to 5, Left to 4, and 'y'
    // gives "abxcyd" with the caret at 5. In "numbers only", 'a' and ',' are refused, and so is
    // the second '.', leaving "1.5".
    const std::vector<EditCase> cases = {
        {"typing inserts at the caret", "", "ac", 1, {P('b')}, "", "abc", 2, nullptr},
        {"typing appends at the end", "", "ab", 2, {P('c'), P('d')}, "", "abcd", 4, nullptr},
        {"control codes are refused", "", "ab", 2, {P(9), P(29)}, "", "ab", 2, nullptr},
        {"backspace removes before the caret", "", "abc", 2, {K(Back)}, "", "ac", 1, nullptr},
        {"backspace at 0 does nothing", "", "abc", 0, {K(Back), K(Back)}, "", "abc", 0, nullptr},
        {"delete removes at the caret", "", "abc", 1, {K(Del)}, "", "ac", 1, nullptr},
        {"delete at the end does nothing", "", "abc", 3, {K(Del)}, "", "abc", 3, nullptr},
        {"home, end and arrows", "", "abcd", 2, {K(Home), K(Right), K(Right), P('x'), K(End), K(Left), P('y')},
         "", "abxcyd", 5, nullptr},
        {"arrows stop at the ends", "", "ab", 0, {K(Left), K(Right), K(Right), K(Right)}, "", "ab", 2, nullptr},
        {"shift selection replaced by typing", "", "hello", 0, {S(Right), S(Right), P('J')}, "", "Jllo", 1, nullptr},
        {"shift-end selection deleted by backspace", "", "hello", 1, {S(End), K(Back)}, "", "h", 1, nullptr},
        {"an empty selection keeps what is typed after it", "", "abcd", 2, {S(Right), S(Left), P('x'), P('y')},
         "", "abxycd", 4, nullptr},
        {"left drops the selection", "", "hello", 5, {S(Left), S(Left), K(Left), K(Del)}, "", "helo", 2, nullptr},
        {"word left", "", "one two three", 13, {C(Left), P('X')}, "", "one two Xthree", 9, nullptr},
        {"word left over a blank", "", "one two", 4, {C(Left), P('X')}, "", "Xone two", 1, nullptr},
        {"word right", "", "one two three", 0, {C(Right), P('X')}, "", "one Xtwo three", 5, nullptr},
        {"word right to the end", "", "one", 0, {C(Right), C(Right), P('X')}, "", "oneX", 4, nullptr},
        {"word selection with ctrl+shift", "", "one two", 7, {CS(Left), K(Back)}, "", "one ", 4, nullptr},
        {"copy leaves the value", "", "hello", 0, {S(Right), S(Right), C('C')}, "", "hello", 2, "he"},
        {"copy without selection copies nothing", "", "hello", 3, {C('C')}, "old", "hello", 3, ""},
        {"cut moves the selection to the clipboard", "", "hello", 0, {S(Right), S(Right), C('X')}, "keep",
         "llo", 0, "he"},
        {"cut without selection leaves the clipboard", "", "hello", 2, {C('X')}, "keep", "hello", 2, "keep"},
        {"paste inserts at the caret", "", "ad", 1, {C('V')}, "bc", "abcd", 3, "bc"},
        {"paste replaces the selection", "", "abcd", 1, {S(Right), S(Right), C('V')}, "XY", "aXYd", 3, nullptr},
        {"paste ignores the maximum length", "maxLength=\"3\"", "ab", 2, {C('V')}, "cdef", "abcdef", 6, nullptr},
        {"maximum length swallows more", "maxLength=\"4\"", "abc", 3, {P('d'), P('e')}, "", "abcd", 4, nullptr},
        {"numbers only", "onlyAcceptKeyCharNumbers=\"true\"", "", 0, {P('1'), P('a'), P('.'), P('5'), P(','),
         P('.')}, "", "1.5", 3, nullptr},
        {"minus only at the start", "onlyAcceptKeyCharNumbers=\"true\"", "12", 1, {P('-'), K(Home), P('-')}, "",
         "-12", 1, nullptr},
        {"overwrite pads to the maximum length", "overwrite=\"true\" maxLength=\"5\"", "", 0, {P('1')}, "",
         "1    ", 1, nullptr},
        {"overwrite replaces", "overwrite=\"true\" maxLength=\"4\"", "1234", 0, {P('9'), P('8')}, "", "9834",
         2, nullptr},
        {"overwrite at the maximum length keeps the length", "overwrite=\"true\" maxLength=\"3\"", "123", 2,
         {P('7'), P('8')}, "", "128", 2, nullptr},
        {"overwrite with no maximum length", "overwrite=\"true\" maxLength=\"0\"", "ab", 0, {P('x'), P('y'), P('z')},
         "", "xyz", 3, nullptr},
        {"up steps a number", "useUpDownKeysToUpdateNumericValue=\"true\"", "41", 0, {K(Up)}, "", "42", 0,
         nullptr},
        {"down below zero", "useUpDownKeysToUpdateNumericValue=\"true\"", "0", 0, {K(Down), K(Down)}, "", "-2",
         0, nullptr},
        {"up pads with zeros in overwrite",
         "useUpDownKeysToUpdateNumericValue=\"true\" overwrite=\"true\" maxLength=\"3\"", "09", 0, {K(Up)}, "",
         "010", 0, nullptr},
        {"up without the option leaves the value", "", "41", 0, {K(Up)}, "", "41", 0, nullptr},
        {"append only types at the end", "onlyAllowAppend=\"true\"", "abc", 3, {P('d'), K(Home), P('e')}, "",
         "abcde", 5, nullptr},
    };
    // Each case removes the previous box and builds a new one, so no selection, caret or command
    // state carries over from one row to the next.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        page.RemoveAllChildren();
        TextBox* box = Make(c.attributes);
        box->value = c.value;
        box->caretPosition = c.caret;
        // An anchor of -1 means nothing is selected, so only the steps in the case can create a
        // selection.
        box->selectionAnchor = -1;
        // The clipboard is set for every case, because copy, cut and paste all read or write
        // engine.clipboard.
        engine.clipboard = c.clipboardBefore;
        Run(box, c.steps);
        // The value is compared as std::string, so a failure prints both texts.
        EXPECT_EQ(c.expected, std::string(box->value.c_str()));
        EXPECT_EQ(c.expectedCaret, box->caretPosition);
        if (c.clipboardAfter) {
            EXPECT_EQ(c.clipboardAfter, engine.clipboard);
        }
    }
}

// In UTF-8 text no edit leaves half a character behind or puts the caret
// inside one.
TEST_F(TextBoxTest, Utf8EditsKeepWholeCharacters)
{
    // Every case starts from the same five-byte value, so carets are byte offsets: 1 is after 'a',
    // 3 is after the two-byte ñ, and 5 is the end.
    struct Case {
        const char* name;
        int caret;
        std::vector<Step> steps;
        const char* expected;
        int expectedCaret;
    } cases[] = {
        {"backspace removes the whole character", 3, {K(Back)}, "a\xC3\xA9", 1},
        {"delete removes the whole character", 1, {K(Del)}, "a\xC3\xA9", 1},
        {"left skips continuation bytes", 5, {K(Left), K(Left), P('x')}, "ax\xC3\xB1\xC3\xA9", 2},
        {"caret inside a character snaps back", 2, {P('x')}, "ax\xC3\xB1\xC3\xA9", 2},
        {"shift-right selects whole characters", 1, {S(Right), K(Back)}, "a\xC3\xA9", 1},
        {"typing a code point writes UTF-8", 1, {P(0x20AC)}, "a\xE2\x82\xAC\xC3\xB1\xC3\xA9", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.RemoveAllChildren();
        TextBox* box = Make("");
        // The explicit length and code page 65001 (UTF-8) make the value exactly these five bytes.
        // Worked case: the caret at 3 with backspace removes bytes 1 and 2 together, leaving the
        // caret at 1. A caret of 2 falls inside ñ and is moved back to 1 before 'x' goes in.
        box->value = DString("a\xC3\xB1\xC3\xA9", 5, 65001);  // "añé"
        box->caretPosition = c.caret;
        Run(box, c.steps);
        EXPECT_EQ(c.expected, std::string(box->value.c_str()));
        EXPECT_EQ(c.expectedCaret, box->caretPosition);
    }
}

// A caret or anchor set from outside the value never makes an edit write
// outside it.
TEST_F(TextBoxTest, OutOfRangeCaretAndAnchorAreSafe)
{
    // Each pair is a caret and a selection anchor on the three-byte value "abc". The pairs include
    // negative values, values past the end, and mixes of in-range and out-of-range.
    const std::vector<std::pair<int, int>> positions = {{-5, -1}, {99, -1}, {1, 99}, {-3, 2}, {2, -7}};
    for (const auto& p : positions) {
        // Every position is tried with each key that moves the caret or deletes, and then a 'z' is
        // typed.
        for (int key : {(int)Back, (int)Del, (int)Left, (int)Right}) {
            page.RemoveAllChildren();
            TextBox* box = Make("");
            box->value = "abc";
            box->caretPosition = p.first;
            box->selectionAnchor = p.second;
            Run(box, {K(key), P('z')});
            EXPECT_GE(box->caretPosition, 0);
            EXPECT_LE(box->caretPosition, box->value.Length());
            // The value can never grow past the three bytes plus the single 'z' typed. The 'z'
            // must also be present, so the insert went in somewhere inside the value.
            EXPECT_LE(box->value.Length(), 4);
            EXPECT_NE(std::string(box->value.c_str()).find('z'), std::string::npos);
        }
    }
}

// A page laid out "VerticalScroll" from its XML, so that it has its kinetic bar.
class ScrollingPage : public RecordingPage {
public:
    // The page keeps its own XML text and loads from that, so the test can give it a scrolling
    // layout.
    ScrollingPage(TPDAUIEngine* e, const std::string& xml) : RecordingPage(e), xml_(xml) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        TPDAUIEngineXml root;
        // The XML handed to OnLoad and the file are ignored. The page parses its stored text
        // instead.
        EXPECT_TRUE(root.Parse(&xml_[0]));
        // The base load runs with this object as its own page and with the parsed root, so the
        // layout and scroll mode come from the stored XML.
        TPDAUIEngineElementPage::OnLoad(e, this, par, &root, nullptr);
    }

private:
    std::string xml_;
};

// A drag that starts in a text box scrolls the page it is on, whether or not
// the box is being edited; while it is, the drag also selects.
TEST_F(TextBoxTest, ADragStartingInATextBoxScrollsItsPage)
{
    // The tag must be registered so that the page XML's textbox elements can be created.
    RegisterTextBoxAndKeyboardElements(&TPDAUIEngineElementFactory::RegisterTag);
    // Six boxes, each at least 100 pixels tall, stack to about 600 pixels, more than the page
    // shows, so the page gets a scroll bar.
    std::string xml = "<page layout=\"VerticalScroll\" scrollmode=\"iscroll\">";
    for (int i = 0; i < 6; ++i)
        xml += "<textbox id=\"txt" + std::to_string(i) + "\" value=\"Some text to drag\" minimumHeight=\"100\"/>";
    xml += "</page>";
    struct Case {
        const char* name;
        bool edited;
    } cases[] = {{"not being edited", false}, {"being edited", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page is made for each case and removed at the end, so the scroll position and edit
        // state start afresh.
        ScrollingPage scrolling(&engine, xml);
        engine.OpenPage(&scrolling);
        TPDAUIEngineScrollBarBase* bar = scrolling.GetScrollBar();
        ASSERT_TRUE(bar);
        ASSERT_EQ(4, bar->mode);  // kinetic: the content follows the finger
        auto* box = dynamic_cast<TextBox*>(scrolling.FindElement("txt2", false));
        ASSERT_TRUE(box);
        // Every child is cast and used without a null check, so the page must hold only text
        // boxes. Their fonts are reset so that the measurements match the other tests.
        for (int i = 0; i < scrolling.children.Count(); ++i) {
            auto* t = dynamic_cast<TextBox*>(scrolling.children[i]);
            t->font.name = "Fixed";
            t->font.size = 10;
            t->font.CreateStockFont(nullptr);
        }
        // After one frame the boxes are laid out, and txt2, the third box, starts at y 200.
        engine.Frame();
        ASSERT_EQ(200, box->top);  // 200 to 300 down the page
        if (c.edited) {
            // The tap lands inside txt2 (y 250 lies between 200 and 300). Advancing 600 ms lets
            // the tap put the box into editing, which the modified flag then confirms.
            engine.Tap(60, 250);
            engine.Advance(600);
            ASSERT_TRUE(box->modified);
        }
        ASSERT_EQ(0, bar->position);
        // The finger ends 100 pixels above the press. The expected 80 is the distance from y 230,
        // where the first move passed the drag threshold, up to y 150.
        engine.Press(60, 250);
        engine.Move(70, 230);  // past the 15 pixels that start a drag
        engine.Move(80, 200);
        engine.Move(90, 150);
        EXPECT_EQ(80, bar->position);
        // A selection anchor appears only when the box was being edited. An idle box lets the drag
        // scroll the page alone.
        EXPECT_EQ(c.edited, box->selectionAnchor >= 0);
        engine.Release(90, 150);
        // The page lives on the stack, so it is taken out of the engine's page list, and its
        // children are removed, before it is destroyed.
        engine.pages.RemoveAllEqual(&scrolling);
        scrolling.RemoveAllChildren();
    }
}

TEST_F(TextBoxTest, CommandsRaised)
{
    // A maximum length of 2 lets the test type past the limit. The extra cursor command shows the
    // order in which the two commands are raised.
    TextBox* box = Make("onCommandCursorChanged=\"cursor\" maxLength=\"2\"");
    box->value = "";
    Run(box, {P('a')});
    EXPECT_EQ((std::vector<std::string>{"changed", "cursor"}), page.Names());
    page.raised.clear();
    Run(box, {P('b'), P('c')});  // the third is swallowed: no value change
    std::vector<std::string> names = page.Names();
    // Only "changed" is counted: 'b' changes the value and 'c' is swallowed. A cursor command may
    // also appear, and it does not affect the count.
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "changed"));
    page.raised.clear();
    // Losing focus with a change pending raises "done", clears changePending and records this box
    // as the page's last text box.
    box->OnKillFocus(nullptr);
    EXPECT_EQ((std::vector<std::string>{"done"}), page.Names());
    EXPECT_FALSE(box->changePending);
    EXPECT_EQ(box, page.lastTextBox);
    page.raised.clear();
    box->OnKillFocus(nullptr);  // nothing pending
    EXPECT_TRUE(page.raised.empty());
}

TEST_F(TextBoxTest, InsertTextAndSelectAll)
{
    TextBox* box = Make("maxLength=\"2\"");
    box->value = "ab";
    box->caretPosition = 1;
    // InsertText ignores maxLength 2. "XYZ" goes in at 1, giving "aXYZb", and the caret moves 1 +
    // 3 = 4.
    box->InsertText("XYZ");
    EXPECT_STREQ("aXYZb", box->value.c_str());
    EXPECT_EQ(4, box->caretPosition);
    box->SelectAll();
    EXPECT_STREQ("aXYZb", box->GetSelectedText().c_str());
    // With everything selected, the insert replaces the whole value.
    box->InsertText("q");
    EXPECT_STREQ("q", box->value.c_str());
    box->value = "";
    box->caretPosition = 0;
    // Selecting all of an empty value leaves no selection, so the anchor stays -1.
    box->SelectAll();
    EXPECT_EQ(-1, box->selectionAnchor);
}

TEST_F(TextBoxTest, CaretIndexAtPositions)
{
    TextBox* box = Make("");
    box->value = "abcd";
    box->firstVisible = 0;
    // w is the width of one byte in the fixed font. Each x position below sits one pixel either
    // side of a character boundary.
    const int w = engine.GetTextExtent(box->font, CDString("a")).cx;
    ASSERT_GT(w, 1);
    // The test expects the index of the boundary at or before x. A position left of the text gives
    // 0, and one past the end gives the length, 4. With w of 5, x 4 gives 0 and x 6 gives 1.
    const std::vector<std::pair<int, int>> cases = {{-10, 0},       {0, 0},         {w - 1, 0}, {w + 1, 1},
                                                    {2 * w + 1, 2}, {3 * w + 1, 3}, {500, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, box->GetCaretIndexAt(c.first)) << c.first;
}

TEST_F(TextBoxTest, ScrollKeepsTheCaretVisible)
{
    TextBox* box = Make("");
    // One hundred bytes at 5 pixels each are 500 pixels, far wider than the box.
    box->value = std::string(100, 'x').c_str();  // 500 pixels in a box of about 200
    box->caretPosition = 100;
    box->UpdateScroll();
    // With the caret at the end, the view must skip more than half the text to show it.
    EXPECT_GT(box->firstVisible, 50);
    box->caretPosition = 3;
    box->UpdateScroll();
    // A caret left of the first visible byte scrolls the view back so that it starts at the caret.
    EXPECT_EQ(3, box->firstVisible);
}

// Scrolling against the plain walk over the text: forward while the piece up
// to the caret is too wide, then back while it fits when the caret is at the end.
TEST_F(TextBoxTest, ScrollMatchesTheLinearWalk)
{
    TextBox* box = Make("");
    const int w = engine.GetTextExtent(box->font, CDString("x")).cx;
    // The space for text is the width less both borders, both paddings and 2 more pixels. The
    // reference walk below measures against this.
    const int inner = box->width - 2 * box->borders[0].width - box->padding.left - box->padding.right - 2;
    // Every byte is an 'x' of width w, so the piece from one byte up to another has width equal to
    // the byte count times w.
    auto W = [&](int from, int to) { return (to - from) * w; };
    for (int length : {0, 1, 10, 39, 40, 41, 100}) {
        for (int caret : {0, length / 2, length}) {
            for (int first : {0, caret / 3, caret}) {
                SCOPED_TRACE(std::to_string(length) + " " + std::to_string(caret) + " " + std::to_string(first));
                int f = first;
                // Forward step: first moves right until the piece up to the caret fits, or until
                // it reaches the caret.
                while (f < caret && W(f, caret) > inner)
                    ++f;
                // Back step, used only when the caret is at the end and the view is scrolled. g
                // moves left while the piece still fits with room to spare. The first visible byte
                // is then g + 1, or 0 when the whole text fits.
                if (f > 0 && caret == length) {
                    int g = f;
                    while (g > 0 && W(g, caret) < inner)
                        --g;
                    f = g == 0 && W(0, caret) < inner ? 0 : g + 1;
                }
                box->value = std::string(length, 'x').c_str();
                box->caretPosition = caret;
                box->firstVisible = first;
                box->selectionAnchor = -1;
                // The box gets the same value, caret and first visible byte, and must reach the
                // same first visible byte as the reference walk.
                box->UpdateScroll();
                EXPECT_EQ(f, box->firstVisible);
            }
        }
    }
}

TEST_F(TextBoxTest, AttributesAndRecordRoundTrip)
{
    TextBox* box = Make("value=\"abc\" maxLength=\"7\" overwrite=\"true\" showAsteriscs=\"true\" "
                        "onCommandCursorChanged=\"cur\" showVirtualKeyboard=\"false\" "
                        "useUpDownKeysToUpdateNumericValue=\"true\" alwaysShowCursor=\"true\"");
    EXPECT_STREQ("abc", box->GetAttribute("value").c_str());
    EXPECT_STREQ("7", box->GetAttribute("maxLength").c_str());
    EXPECT_STREQ("true", box->GetAttribute("overwrite").c_str());
    EXPECT_STREQ("false", box->GetAttribute("showVirtualKeyboard").c_str());
    // An attribute that was never given reads back as "false", not empty.
    EXPECT_STREQ("false", box->GetAttribute("onlyAllowAppend").c_str());
    EXPECT_EQ(750, box->timerInterval);

    testpaths::TempDir dir;
    const std::string path = dir / "record.bin";
    {
        TFicheroITV f;
        // The record is written to a real file and read back as bytes, so loading runs on exactly
        // what Save produced.
        ASSERT_TRUE(f.Abre(path.c_str(), ITV_MODO_CREACION));
        box->Save(f);
        ASSERT_TRUE(f.Cierra());
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole record must load. A record one byte short must show a read error.
    for (size_t cut : {bytes.size(), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        // The reader is limited to cut bytes, so reading past the end of a truncated record is
        // what sets its error.
        TFicheroITVdatos data(bytes.data(), ITV_MODO_LECTURA, (uint32_t)cut);
        char mark = 0;
        DString tag;
        // The record's leading mark and tag are read off first, and OnLoad is given the reader
        // positioned after them.
        data >> mark >> tag;
        TextBox copy;
        copy.OnLoad(&engine, &page, nullptr, nullptr, &data);
        if (cut == bytes.size()) {
            EXPECT_FALSE(data.Error());
            for (const char* name : {"value", "maxLength", "overwrite", "showAsteriscs", "onCommandCursorChanged",
                                     "showVirtualKeyboard", "useUpDownKeysToUpdateNumericValue",
                                     "alwaysShowCursor", "onCommandValueChanged"})
                EXPECT_EQ(std::string(box->GetAttribute(name).c_str()), copy.GetAttribute(name).c_str()) << name;
        } else {
            EXPECT_TRUE(data.Error());
        }
        // The copy is detached before it leaves scope at the end of each pass.
        copy.Detach();
    }
}

TEST_F(TextBoxTest, RegisteredAsTextbox)
{
    std::vector<std::string> tags;
    // The callback must convert to a plain function pointer, so the lambda cannot capture. It
    // reaches the vector through this static pointer instead.
    static std::vector<std::string>* sink;
    sink = &tags;
    RegisterTextBoxAndKeyboardElements([](const char* tag, FuncMakeElement make) {
        sink->push_back(tag);
        // Each maker is called once. Its element must report the tag it was registered under, and
        // it is deleted after the checks.
        TPDAUIEngineElement* e = make();
        EXPECT_STREQ(tag, e->tag.c_str());
        // Only the text box keeps the input panel up when released over.
        EXPECT_EQ(std::string(tag) == "textbox", e->isTextBox != 0) << tag;
        delete e;
    });
    // A null callback registers nothing: tags still holds only the two names from the first call.
    RegisterTextBoxAndKeyboardElements(nullptr);
    EXPECT_EQ((std::vector<std::string>{"textbox", "keyboardbox"}), tags);
}

TEST_F(TextBoxTest, PaintsPasswordAndRestoresValue)
{
    TextBox* box = Make("showAsteriscs=\"true\"");
    box->value = "secret";
    // With the last typed index at 5, only 't' is drawn as itself and the other five bytes are
    // drawn as asterisks.
    box->lastTypedIndex = 5;
    box->caretPosition = 6;
    Painted(box);
    ASSERT_FALSE(engine.fixed->draws.empty());
    EXPECT_EQ("*****t", engine.fixed->draws[0].text);
    // Painting masks only what is drawn. The value itself is left as typed.
    EXPECT_STREQ("secret", box->value.c_str());
}

TEST_F(TextBoxTest, SelectedTextAndTheBlockCaretStayReadable)
{
    // navy and blue are the colours used in the style text and in the theme rules below.
    const TColorIG white(0xFF, 0xFF, 0xFF), black(0, 0, 0), navy(0x10, 0x20, 0x40), blue(0x39, 0x69, 0xB5);
    struct Case {
        const char* name;
        const char* background;  // the normal background's style text
        TColorIG text;
        bool stock;              // the theme names the selection's colours
        TColorIG fill, ink;
    };
    // Over a colour background, the mark takes the text colour as its fill and the background as
    // its ink. Over an image or no background, light text gets black ink and dark text gets white.
    // Stock theme colours, when set, override all of these.
    const Case cases[] = {
        {"a colour background: the text colour on it", "#102040", white, false, white, navy},
        {"an image background, light text: dark on light", "=frame(0 0 4 4)", white, false, white, black},
        {"an image background, dark text: light on dark", "=frame(0 0 4 4)", navy, false, navy, white},
        {"no background at all", "None", white, false, white, black},
        {"the theme's colours over a colour background", "#102040", white, true, blue, white},
        {"the theme's colours over an image", "=frame(0 0 4 4)", white, true, blue, white},
    };
    for (const Case& c : cases) {
        // Each case is painted twice: once with a two-byte selection and once with the overwrite
        // block caret over a single byte.
        for (bool overwrite : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (overwrite ? ", block caret" : ", selection"));
            std::string themes = "<themes><theme name=\"t\">";
            if (c.stock)
                themes += "<themerule type=\"stockcolor\" name=\"textbox.selection\" color=\"#3969B5\"/>"
                          "<themerule type=\"stockcolor\" name=\"textbox.selectionText\" color=\"#FFFFFF\"/>";
            themes += "</theme></themes>";
            TPDAUIEngineXml xml;
            ASSERT_TRUE(xml.Parse(&themes[0]));
            DString name("t");
            // The theme is reloaded for every pass, so cases without stock rules do not inherit
            // the previous case's selection colours.
            engine.skinSettings.theme1.Load(&xml, name, "t");
            TextBox* box = Make(overwrite ? "overwrite=\"true\" maxLength=\"4\"" : "");
            // All five states get the same text colour, so the result does not depend on the state
            // the box is painted in.
            for (int state = 0; state < 5; ++state)
                box->foregrounds[state] = c.text;
            // Only the normal state's background is replaced, parsed from the case's style text.
            box->backgrounds.Edit(TPDAUIEngineElement::StateNormal).Parse(c.background, nullptr);
            box->value = "abcd";
            page.SetFocus(box, true);  // puts the caret at the end
            // Overwrite puts the caret at 1 with no anchor, marking "b". Otherwise the anchor is 1
            // and the caret 3, marking "bc".
            box->caretPosition = overwrite ? 1 : 3;
            box->selectionAnchor = overwrite ? -1 : 1;
            std::unique_ptr<TDibIG> target = Painted(box);
            // Exactly two draws are expected: the whole text first, then the marked piece redrawn
            // in its ink.
            ASSERT_EQ(2u, engine.fixed->draws.size());
            const auto& marked = engine.fixed->draws[1];
            EXPECT_EQ(overwrite ? "b" : "bc", marked.text);
            EXPECT_EQ((uint32_t)c.ink, (uint32_t)marked.colour);
            // The ink must differ from the fill, or the marked text would vanish into it.
            EXPECT_NE((uint32_t)c.fill, (uint32_t)marked.colour);
            // The fill lies under the marked text.
            const int x = (marked.rect.left + marked.rect.right) / 2, y = marked.rect.top + 2;
            // Both colours are reduced to RGB565 before comparing, so differences in the low bits
            // do not fail the check.
            EXPECT_EQ(TColorIG(c.fill).ToRGB565(), target->GetPixel(x, y).ToRGB565());
            page.RemoveAllChildren();
        }
    }
    // The stock colours are cleared, so later tests paint with no selection colours from a theme.
    engine.skinSettings.theme1.stockColors.RemoveAll();
}

} // namespace
