// The text input page: opened for the library's text request, for a text box
// of another page and by pages; keyboard modes and key gating, the clipboard,
// the question before an edited text is thrown away, one answer per request.
#include "dialog_fixture.h"

#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {
using namespace dialogtest;

class InputBoxTest : public DialogTest {
protected:
    // Opens an input page directly, as another page would. No library request exists, so no answer
    // is ever recorded for it.
    TPageInputBox* OpenBox(const char* text, int flags = 0, const char* title = "Name", const char* message = "")
    {
        return Open(new TPageInputBox(&app, title, message, text, nullptr, flags, false, false));
    }
    // Returns the first character of the keyboard's current view. The cases use it as the view's
    // marker: '@', '#' or '!'.
    static char View(TPageInputBox* page)
    {
        TPDAUIEngineElementKeyboardBox* k = page->kbbKeyboardBox;
        return (*k->views[k->currentView])[0];
    }
    // Asks for text through the engine's request and lets 100 ms pass. It returns the input page
    // then on top, or null.
    TPageInputBox* Request(const char* initial, int mode = 0)
    {
        app.engine.InvokeInputText("Name", "", initial, mode, false);
        app.ui->Advance(100);
        return Top<TPageInputBox>();
    }
};

TEST_F(InputBoxTest, LibraryRequestIsAnsweredOnceWithTheTypedText)
{
    TPageInputBox* page = Request("Ab");
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("Ab", page->txtValue->value.c_str());
    EXPECT_EQ("Ab", page->txtValue->GetSelectedText());  // the library's text comes selected
    // Typing replaces the selected "Ab": ASCII 67 is 'C', then a space, then 100 is 'd', giving "C
    // d".
    Send(page, "key67");
    Send(page, "space");
    Send(page, "key100");
    TPDAUIEngineCommand ok(nullptr, "ok");
    // The command is called directly twice. Only one answer may result even though the page is
    // already leaving.
    page->OnCommand(ok);
    page->OnCommand(ok);  // a second press while it leaves
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndInputText 1 C d: answer"}, Answers());
    EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
}

TEST_F(InputBoxTest, CancelOnAnUnchangedTextAnswersAtOnceAndOnAnEditedOneAsksFirst)
{
    // The unchanged text is answered as refused, with the original "Old".
    TPageInputBox* page = Request("Old");
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndInputText 0 Old: answer"}, Answers());

    app.engine.recorder.endAnswers.clear();
    page = Request("Old");
    // Key 88 ('X') replaces the selected "Old", so the text is edited and Cancel must ask first.
    Send(page, "key88");
    Send(page, "cancel");
    TPageMessageBox* box = Top<TPageMessageBox>();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Discard the changes?", box->lblText->label.c_str());
    EXPECT_EQ(TPageMessageBox::TypeYesNo, box->type);
    Send(box, "no");  // No keeps the page and its text
    EXPECT_EQ(page, Top<TPageInputBox>());
    EXPECT_TRUE(Answers().empty());
    // The second Cancel asks again, and Yes answers the request as refused with the edited "X".
    Send(page, "cancel");
    Send(Top<TPageMessageBox>(), "yes");
    EXPECT_EQ(1, Pages());
    // The question's box answers no library request of its own.
    EXPECT_EQ(std::vector<std::string>{"EndInputText 0 X: answer"}, Answers());
}

TEST_F(InputBoxTest, EditedButEmptyTextCancelsWithoutAsking)
{
    TPageInputBox* page = OpenBox("a");
    // Deleting the only character makes the text edited but empty, and an empty text is dropped
    // without the question.
    Send(page, "back");
    EXPECT_TRUE(page->txtValue->value.IsEmpty());
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
    // Opened by a page: there is no library request to answer.
    EXPECT_TRUE(Answers().empty());
}

TEST_F(InputBoxTest, ClosedFromOutsideTheRequestIsRefusedOnce)
{
    TPageInputBox* page = Request("Keep");
    // Key 33 ('!') replaces the selected "Keep", so the refused answer carries "!".
    Send(page, "key33");
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndInputText 0 !: answer"}, Answers());
}

TEST_F(InputBoxTest, RestrictedNumericModeOffersTheMinusAtTheStartAndOneDecimalMark)
{
    struct Case {
        const char* text;
        int caret;
        const char* allowed;
    };
    // The minus is offered only at caret 0 while the text has none. A decimal mark, "." or ",", is
    // offered only after the first position while the text has none yet.
    const Case cases[] = {
        {"", 0, "1234567890-"},  {"12", 0, "1234567890-"}, {"-12", 0, "1234567890"},
        {"12", 2, "1234567890.,"}, {"1.2", 3, "1234567890"}, {"1,2", 1, "1234567890"},
        {"-1", 2, "1234567890.,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.caret));
        TPageInputBox* page = OpenBox(c.text, TPageInputBox::ModeNumericRestricted);
        EXPECT_TRUE(page->txtValue->onlyAcceptKeyCharNumbers);
        page->txtValue->caretPosition = c.caret;
        Send(page, "refreshkeys");
        EXPECT_STREQ(c.allowed, page->kbbKeyboardBox->allowedCharacters.c_str());
        // Left and Back need something before the caret, and Right needs something after it.
        EXPECT_EQ(c.caret > 0, page->kbbKeyboardBox->leftKey->enabled != 0);
        EXPECT_EQ(c.caret > 0, page->kbbKeyboardBox->backKey->enabled != 0);
        EXPECT_EQ(c.caret < (int)strlen(c.text), page->kbbKeyboardBox->rightKey->enabled != 0);
        Send(page, "cancel");
    }
}

TEST_F(InputBoxTest, ModesPickTheKeyboardViewAndAppendOnly)
{
    TPageInputBox* letters = OpenBox("x", TPageInputBox::ModeLetters);
    EXPECT_EQ('@', View(letters));
    EXPECT_FALSE(letters->txtValue->onlyAcceptKeyCharNumbers);
    Send(letters, "cancel");
    TPageInputBox* numbers = OpenBox("1", TPageInputBox::ModeNumeric | TPageInputBox::FlagAppendOnly);
    EXPECT_EQ('#', View(numbers));
    EXPECT_TRUE(numbers->txtValue->onlyAcceptKeyCharNumbers);
    EXPECT_TRUE(numbers->txtValue->onlyAllowAppend);
    // The append-only flag is applied to the text box and then dropped, so only the mode remains
    // in flags.
    EXPECT_EQ(TPageInputBox::ModeNumeric, numbers->flags);  // only the mode is kept
    // Key 65 ('A') is refused by the numeric box, and key 55 ('7') is appended to "1", giving
    // "17".
    Send(numbers, "key65");  // a letter: refused by the numeric box
    Send(numbers, "key55");
    EXPECT_STREQ("17", numbers->txtValue->value.c_str());
    Send(numbers, "cancel");
}

TEST_F(InputBoxTest, KeyboardShowsOnlyWithoutAHardwareKeyboard)
{
    TPageInputBox* page = OpenBox("x");
    EXPECT_TRUE(page->kbbKeyboardBox->visible);
    Send(page, "cancel");
    // With this screen kind the on-screen keyboard is hidden.
    app.ui->screenKind = 2;  // a device with keys
    page = OpenBox("x");
    EXPECT_FALSE(page->kbbKeyboardBox->visible);
    Send(page, "cancel");
}

TEST_F(InputBoxTest, EmptyTitleShowsTheProgramTitleAndAMessageShowsItsLabel)
{
    TPageInputBox* page = OpenBox("x", 0, "", "Type a name");
    // An empty title falls back to the program's title.
    EXPECT_STREQ("Orbeta", page->lblTitle->label.c_str());
    EXPECT_TRUE(page->lblMessage->visible);
    EXPECT_FALSE(page->imgIcon->visible);  // laid out: the icon gives way
    Send(page, "cancel");
}

TEST_F(InputBoxTest, CopyAndPasteGoThroughTheClipboard)
{
    // The copy and paste buttons show only while the config's copyPaste is on.
    app.engine.config->copyPaste = true;
    TPageInputBox* page = OpenBox("hello");
    EXPECT_TRUE(page->btnCopy->visible && page->btnPaste->visible);
    page->txtValue->SelectAll();
    Send(page, "refreshkeys");
    // Copy is enabled only while text is selected.
    EXPECT_TRUE(page->btnCopy->enabled);
    Send(page, "copy");
    EXPECT_EQ("hello", app.ui->clipboard);
    page->txtValue->caretPosition = 5;
    // An anchor of -1 means no selection, so Copy becomes disabled.
    page->txtValue->selectionAnchor = -1;
    Send(page, "refreshkeys");
    EXPECT_FALSE(page->btnCopy->enabled);
    app.ui->clipboard = " world";
    // The paste goes in at caret 5, the end, and marks the text edited, so the later Cancel asks
    // first.
    Send(page, "paste");
    EXPECT_STREQ("hello world", page->txtValue->value.c_str());
    EXPECT_TRUE(page->edited);
    Send(page, "cancel");
    Send(Top<TPageMessageBox>(), "yes");

    app.engine.config->copyPaste = false;
    page = OpenBox("x");
    EXPECT_FALSE(page->btnCopy->visible || page->btnPaste->visible);
    Send(page, "cancel");
}

TEST_F(InputBoxTest, PasteIntoANumericBoxKeepsWhatTheBoxWouldTakeTyped)
{
    TPageInputBox* page = OpenBox("", TPageInputBox::ModeNumericRestricted);
    app.ui->clipboard = "-12.5.7abc-3";
    Send(page, "paste");
    // The paste keeps what typing would: the leading '-', digits and the first '.'. The second
    // '.', the letters and the late '-' are dropped, so "-12.5.7abc-3" becomes "-12.573".
    EXPECT_STREQ("-12.573", page->txtValue->value.c_str());
    Send(page, "cancel");
    Send(Top<TPageMessageBox>(), "yes");
}

TEST_F(InputBoxTest, HostileTextIsTakenCleanly)
{
    const std::string longText(100000, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // Over-long text is cut to kMostTextLength. Each control character becomes a space, so "\n",
    // "\t", 0x01 and 0x7F give "a b c  d". The other two byte sequences are expected back
    // unchanged.
    const Case cases[] = {
        {"very long", longText, std::string(TPageInputBox::kMostTextLength, 'x')},
        {"control characters", std::string("a\nb\tc\x01\x7F" "d"), "a b c  d"},
        {"invalid UTF-8", std::string("\xC3\x28\xA0\xFF"), std::string("\xC3\x28\xA0\xFF")},
        {"right to left", std::string("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"), std::string("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.engine.recorder.endAnswers.clear();
        TPageInputBox* page = Request(c.text.c_str());
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.shown, page->txtValue->value.c_str());
        // The text is drawn once before any editing.
        app.ui->Frame();
        page->txtValue->caretPosition = 1;
        Send(page, "key1");  // a control code typed: refused
        Send(page, "key1114112");  // beyond Unicode: not a key
        // A key name that is not a number, then caret moves and a delete, must leave the page
        // working.
        Send(page, "keyabc");
        Send(page, "left");
        Send(page, "right");
        Send(page, "back");
        // The pasted clipboard holds a CR LF and an escape byte. The final answer must still
        // contain no line break.
        app.ui->clipboard = std::string("p\r\nq\x1B");
        Send(page, "paste");
        Send(page, "ok");
        // Each request gets exactly one answer.
        ASSERT_EQ(1u, Answers().size());
        EXPECT_EQ(std::string::npos, Answers()[0].find('\n'));
        EXPECT_EQ(1, Pages());
    }
}

// A page holding a text box and its label, as a page that asks for text.
class FormPage : public TPDAUIEngineElementPage {
public:
    explicit FormPage(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    // Loads a skin page for its text box and message label. It labels the box "City:", fills it
    // with "Old", names its command and limits it to numbers.
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, par, "pageInputBox");  // any page with a text box and labels
        box = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement("txtValue", true));
        label = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
        label->forTarget = "txtValue";
        label->label = "City:";
        box->value = "Old";
        box->onCommand = "cityChanged";
        box->onlyAcceptKeyCharNumbers = true;
    }
    // Records the name of every command except "load", so the cases can see what the input page
    // raised on the form.
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        if (c.name != "load")
            got.push_back(c.name.c_str());
    }
    TPDAUIEngineElementTextBox* box = nullptr;
    TPDAUIEngineElementLabel* label = nullptr;
    std::vector<std::string> got;
};

TEST_F(InputBoxTest, ATextBoxOfAnotherPageGetsTheTextAndRaisesItsCommand)
{
    FormPage* form = Open(new FormPage(app.ui));
    // The empty title lets the target's label supply one: "City:" is shown as "City ".
    app.InputTextForObject("", "", form->box, 0, 0);
    app.ui->Advance(100);
    TPageInputBox* page = Top<TPageInputBox>();
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("City ", page->lblTitle->label.c_str());
    EXPECT_STREQ("Old", page->txtValue->value.c_str());
    EXPECT_TRUE(page->txtValue->onlyAcceptKeyCharNumbers);  // the target's flags
    // Three deletes clear "Old", then keys 52 and 50 type "42".
    Send(page, "back");
    Send(page, "back");
    Send(page, "back");
    Send(page, "key52");
    Send(page, "key50");
    Send(page, "ok");
    EXPECT_EQ(form, app.ui->GetTopPage());
    EXPECT_STREQ("42", form->box->value.c_str());
    EXPECT_EQ(std::vector<std::string>{"cityChanged"}, form->got);
    EXPECT_TRUE(Answers().empty());  // no library request was made
}

TEST_F(InputBoxTest, ATargetGoneMeanwhileIsNotWritten)
{
    FormPage* form = Open(new FormPage(app.ui));
    TPDAUIEngineElementTextBox* box = form->box;
    app.InputTextForObject("", "", box, 0, 0);
    app.ui->Advance(100);
    TPageInputBox* page = Top<TPageInputBox>();
    ASSERT_NE(nullptr, page);
    // The form drops its text box while the input page is open.
    static_cast<TPDAUIEngineElementBox*>(box->parent)->RemoveChild(box);
    // The form forgets the box too, so the later OK finds no target and the form records no
    // command.
    form->box = nullptr;
    Send(page, "key49");
    Send(page, "ok");
    EXPECT_EQ(form, app.ui->GetTopPage());
    EXPECT_TRUE(form->got.empty());
}

TEST_F(InputBoxTest, CloseUntilFirstClosesEveryPageAboveTheFirst)
{
    Open(new FormPage(app.ui));
    // The last argument set to true makes OK close every page above the first, both the form and
    // the input page.
    TPageInputBox* page = Open(new TPageInputBox(&app, "T", "", "x", nullptr, 0, false, true));
    ASSERT_EQ(3, Pages());
    Send(page, "ok");
    EXPECT_EQ(1, Pages());
}

TEST_F(InputBoxTest, TextCaretAndAnchorSurviveAReload)
{
    TPageInputBox* page = OpenBox("abc");
    Send(page, "key100");
    page->txtValue->caretPosition = 2;
    page->txtValue->selectionAnchor = 1;
    // The cursor is reported before Reload, and the page is expected to restore text, caret and
    // anchor once "load" arrives.
    page->txtValue->FireCursorChanged();
    page->Reload();
    app.ui->Advance(100);
    Send(page, "load");
    EXPECT_STREQ("abcd", page->txtValue->value.c_str());
    EXPECT_EQ(2, page->txtValue->caretPosition);
    EXPECT_EQ(1, page->txtValue->selectionAnchor);
    Send(page, "cancel");
    Send(Top<TPageMessageBox>(), "yes");
}

// Laid out on the page by its parent box, every view's special keys take the
// widths the keys box's grid gives them (from its width after this layout, not
// an earlier one), whichever view the page opens with, and the capital and back
// keys show their images.
TEST_F(InputBoxTest, SpecialKeysTakeTheirWidthsFromTheGridOfEveryView)
{
    // For each starting mode, the order in which the views appear as "changeview" is pressed.
    const struct {
        int mode;
        const char* views;  // the views seen, from the first
    } cases[] = {
        {TPageInputBox::ModeLetters, "@#!"},
        {TPageInputBox::ModeNumeric, "#!@"},
    };
    for (const auto& c : cases) {
        TPageInputBox* page = OpenBox("12", c.mode, "Street", "");
        TPDAUIEngineElementKeyboardBox* k = page->kbbKeyboardBox;
        ASSERT_NE(nullptr, k);
        EXPECT_NE(nullptr, k->capitalKey->image);
        EXPECT_NE(nullptr, k->backKey->image);
        std::string seen;
        for (int v = 0; v < k->views.Count(); ++v) {
            const char marker = (*k->views[k->currentView])[0];
            seen += marker;
            SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + ", view " + marker);
            // Clamped to at least 1 so the division below never divides by zero.
            const int columns = std::max(1, k->keysBox->layoutColumns);
            const int f = k->keysBox->padding.inner;
            // One grid cell: the keys box width, less one inner padding per column, shared by the
            // columns. For example, width 780, 10 columns and padding 4 give (780 - 40) / 10 = 74.
            const int g = (k->keysBox->width - columns * f) / columns;
            struct {
                int change, left, right, back, capital;
            } want;
            // Each column count lays out the special keys differently. A single column sizes them
            // from the keyboard's own width over 10 instead of the grid cell.
            if (columns == 1) {
                const int g1 = k->width / 10 + f;
                want = {g1, g1, g1 + 1, 2 * (g1 + f) + 1, g1};
            } else if (columns == 3) {
                want = {g / 2, g / 2, (g + 1) / 2, g + 1, g};
            } else if (columns > 5) {
                want = {g, g, g + 1, 2 * (g + f) + 1, g};
            } else {
                want = {g, g / 2, (g + 1) / 2, g + 1, g};
            }
            // A lower bound on the left key's width.
            EXPECT_GT(want.left, 50);
            EXPECT_EQ(want.change, k->changeViewKey->width);
            EXPECT_EQ(want.left, k->leftKey->width);
            EXPECT_EQ(want.right, k->rightKey->width);
            EXPECT_EQ(want.back, k->backKey->width);
            // The capital key's width is checked only in views that show it.
            if (k->capitalKey->visible) {
                EXPECT_EQ(want.capital, k->capitalKey->width);
            }
            // Changing view and letting 100 ms pass lays the keys out again before the next view's
            // widths are read.
            TPDAUIEngineCommand change(nullptr, "changeview");
            k->OnCommand(change);
            app.ui->Advance(100);
        }
        EXPECT_EQ(c.views, seen);
        Send(page, "cancel");
    }
}

TEST_F(InputBoxTest, GoldenPicture)
{
    app.engine.config->copyPaste = true;
    TPageInputBox* page = OpenBox("Main Street", 0, "Street", "");
    // Key 32 types a space after the text before the picture is taken.
    Send(page, "key32");
    app.ui->Advance(1000);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/input_box", 8, 40));
}

TEST_F(InputBoxTest, PreselectedTextIsReadableInTheSelectionColours)
{
    // As the library asks: the whole initial text selected.
    TPageInputBox* page = Request("Waypoint 1");
    ASSERT_NE(nullptr, page);
    EXPECT_EQ("Waypoint 1", std::string(page->txtValue->GetSelectedText().c_str()));
    // One second is given before the frame is compared, so the selection is drawn in its colours.
    app.ui->Advance(1000);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/input_box_selected", 8, 40));
    Send(page, "cancel");
}

} // namespace
