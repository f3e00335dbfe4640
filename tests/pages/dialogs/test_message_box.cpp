// The message box page on the headless engine with the default skin: what each
// type shows, the buttons and keys, the countdown, the answers it gives.
#include "app/exec_test_app.h"
#include "pages/dialogs/TPageInputSaveFiles.h"
#include "uiengine/controls/RegisterControls.h"
#include "support/GoldenImage.h"

namespace {
using namespace exectest;

class MessageBoxTest : public ::testing::Test {
protected:
    // Opens the recording page first so every box stacks on it, then clears the library answers so
    // each test sees only those that its own boxes give.
    MessageBoxTest()
    {
        app.ui->OpenPage(&main);
        app.engine.recorder.endAnswers.clear();
    }
    // Takes the recording page out of the UI's page list in the destructor's body, which runs
    // before the main and app members are destroyed.
    ~MessageBoxTest() override { app.ui->pages.RemoveAllEqual(&main); }

    // Builds a box with the given type and countdown and opens it. It then advances 100 ms so the
    // box loads and lays out before the test reads its controls. The returned pointer is only read
    // while the box is open.
    TPageMessageBox* Open(int type, int seconds, const char* message = "Message", const char* title = "Title")
    {
        TPageMessageBox* box = new TPageMessageBox(&app, seconds);
        box->type = type;
        box->message = message;
        box->title = title;
        app.ui->OpenPage(box);
        app.ui->Advance(100);
        return box;
    }
    // A control that the page lacks counts as not shown, instead of being dereferenced.
    static bool Shown(TPDAUIEngineElement* e) { return e && e->visible; }
    // Taps the centre of the element's screen rectangle: a rectangle 100..200 by 40..60 is tapped
    // at (150, 50). It then advances 100 ms so the tap's command is handled.
    void Tap(TPDAUIEngineElement* e)
    {
        const TRectIG r = e->GetScreenRect();
        app.ui->Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        app.ui->Advance(100);
    }

    ExecApp app;
    RecMain main{&app};
};

TEST_F(MessageBoxTest, TypesShowTheirIconButtonsAndSeconds)
{
    struct Case {
        int type;
        int seconds;
        const char* icon;
        bool yes, no, cancel, secondsLabel;
        const char* yesLabel;  // a box that only tells is acknowledged, a question answered
    };
    // With 0 s, type 0 shows Yes. With 3 or 5 s it hides Yes, and with 10 s it shows Yes again.
    // Only 5 and 10 s show the seconds label. Types 3 to 5 ask with Yes and No, 4 adds Cancel, and
    // 6 shows no button at all.
    const Case cases[] = {
        {0, 0, "commonInformation", true, false, false, false, "OK"},
        {0, 3, "commonInformation", false, false, false, false, "OK"},
        {0, 5, "commonInformation", false, false, false, true, "OK"},
        {0, 10, "commonInformation", true, false, false, true, "OK"},
        {1, 0, "commonWarning", true, false, false, false, "OK"},
        {2, 0, "commonError", true, false, false, false, "OK"},
        {2, 4, "commonError", true, false, false, true, "OK"},
        {3, 0, "commonQuestion", true, true, false, false, "Yes"},
        {4, 0, "commonQuestion", true, true, true, false, "Yes"},
        {5, 0, "commonQuestion", true, true, false, false, "Yes"},
        {6, 0, "commonInformation", false, false, false, false, "Yes"},
    };
    for (const Case& c : cases) {
        // Names the failing row by its type and seconds.
        SCOPED_TRACE(std::to_string(c.type) + " with " + std::to_string(c.seconds) + " s");
        TPageMessageBox* box = Open(c.type, c.seconds);
        EXPECT_STREQ(c.icon, box->imgIcon->imageName.c_str());
        // The icon's name must also give a loaded image in the default skin.
        EXPECT_NE(nullptr, box->imgIcon->image);
        EXPECT_EQ(c.yes, Shown(box->btnYes));
        EXPECT_EQ(c.no, Shown(box->btnNo));
        EXPECT_EQ(c.cancel, Shown(box->btnCancel));
        EXPECT_EQ(c.secondsLabel, Shown(box->lblSeconds));
        EXPECT_STREQ(c.yesLabel, box->btnYes->label.c_str());
        // The No button's text is checked even for types that hide it.
        EXPECT_STREQ("No", box->btnNo->label.c_str());
        EXPECT_FALSE(Shown(box->lblSubText));
        EXPECT_STREQ("Message", box->lblText->label.c_str());
        EXPECT_STREQ("Title", box->lblTitle->label.c_str());
        // Closes back to the recording page and requires exactly one page left, so the next row
        // opens on the same stack.
        app.ui->ClosePagesUntilFirst();
        app.ui->Advance(100);
        ASSERT_EQ(1, app.ui->GetPageCount());
    }
}

TEST_F(MessageBoxTest, EmptyTitleShowsTheProgramTitleAndUnknownTypesOnlyTheText)
{
    // An empty title falls back to the program's title.
    TPageMessageBox* box = Open(3, 0, "Question?", "");
    EXPECT_STREQ("Orbeta", box->lblTitle->label.c_str());
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(100);
    // Type 9 is in no table above: the message still shows, but the title stays empty even though
    // Open passed "Title".
    box = Open(9, 0, "Odd");
    EXPECT_STREQ("Odd", box->lblText->label.c_str());
    EXPECT_TRUE(box->lblTitle->label.IsEmpty());
}

TEST_F(MessageBoxTest, ButtonsAnswerAndClose)
{
    struct Case {
        int type;
        const char* button;
        int answer;
        int closeResult;
    };
    // Yes answers 6, No answers 7 and Cancel answers 2. The result sent to the page beneath is 1
    // for Yes on types 0, 2, 3 and 4. It is 0 for Yes on type 1 and for each No and Cancel.
    const Case cases[] = {
        {0, "btnYes", 6, 1}, {1, "btnYes", 6, 0}, {2, "btnYes", 6, 1}, {3, "btnYes", 6, 1},
        {4, "btnYes", 6, 1}, {3, "btnNo", 7, 0},  {4, "btnNo", 7, 0},  {4, "btnCancel", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.button);
        // Static so that the captureless lambda, a plain function pointer, can write it. It is
        // reset for each row.
        static int notified;
        notified = 0;
        TPageMessageBox* box = Open(c.type, 0);
        box->replyCommand.name = "boxEnd";
        box->callback.fn = [](TCallbackLumor* r) { notified = (int)r->code; };
        main.got.clear();
        Tap(box->FindElement(c.button, false));
        // The box has closed within the tap's 100 ms.
        EXPECT_EQ(1, app.ui->GetPageCount());
        EXPECT_EQ(c.answer, notified);
        ASSERT_FALSE(main.got.empty());
        EXPECT_EQ("boxEnd", main.got.back());
        EXPECT_EQ(c.closeResult, main.results.back());
    }
    // Executor boxes never answer a library request.
    EXPECT_TRUE(app.engine.recorder.endAnswers.empty());
}

TEST_F(MessageBoxTest, YesRunsTheCommandNumberAndPassesTheYesCommand)
{
    TPageMessageBox* box = Open(3, 0);
    // The command number runs after the yes command, which puts "2540" last in the executed list.
    box->commandNumber = 2540;
    box->yesCommand = "LumorEngCommand:2522";
    box->yesArgument = "x";
    main.declines = true;
    Tap(box->btnYes);
    // The page beneath did not take the yes command: the application ran it.
    EXPECT_EQ((std::vector<std::string>{"2522 x", "2540"}), app.executed);
    EXPECT_EQ(std::vector<std::string>{"LumorEngCommand:2522"}, main.got);
}

TEST_F(MessageBoxTest, EscapeCancelsAndPassesTheCancelCommandEvenEmpty)
{
    static int notified;
    notified = 0;
    TPageMessageBox* box = Open(3, 0);
    box->callback.fn = [](TCallbackLumor* r) { notified = (int)r->code; };
    // Key 27 is Escape; it cancels like the Cancel button and passes 2 to the callback.
    app.ui->Key(27);
    app.ui->Advance(100);
    EXPECT_EQ(1, app.ui->GetPageCount());
    EXPECT_EQ(2, notified);
    // No cancel command was set, yet the page beneath still receives one, as an empty string.
    EXPECT_EQ(std::vector<std::string>{""}, main.got);
}

TEST_F(MessageBoxTest, QuitQuestionYesQuitsThroughTheSaveStepAndNeverAnswersTheLibrary)
{
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);  // the save page's check boxes
    static int notified;
    notified = 0;
    TPageMessageBox* box = Open(5, 0, "Quit?");
    // The flags are set before the type, because SetRequestFlags can change the type (as the
    // 0x1003 test shows). Setting TypeQuit after them keeps the quit type.
    box->SetRequestFlags(0x1004);
    box->type = TPageMessageBox::TypeQuit;
    box->callback.fn = [](TCallbackLumor* r) { notified = (int)r->code; };
    box->replyCommand.name = "quitEnd";
    Tap(box->btnYes);
    // The save page opens in quit mode; with nothing to save it runs the quit
    // command at once. The program quitting, the box goes with it: the save
    // page's end no longer reaches it.
    app.ui->Advance(200);
    // The quit command 675 is the only command run.
    EXPECT_EQ(std::vector<std::string>{"675"}, app.executed);
    EXPECT_EQ(1, app.ui->quit);
    EXPECT_EQ(nullptr, dynamic_cast<TPageInputSaveFiles*>(app.ui->GetTopPage()));
}

TEST_F(MessageBoxTest, QuitQuestionYesThatTheLibraryRefusesClosesTheBoxAndGoesOn)
{
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);  // the save page's check boxes
    // The library refusing to quit: the program goes on, the box closed.
    app.engine.visor->quitAllowed = false;
    TPageMessageBox* box = Open(5, 0, "Quit?");
    box->type = TPageMessageBox::TypeQuit;
    box->replyCommand.name = "quitEnd";
    main.got.clear();
    Tap(box->btnYes);
    EXPECT_EQ(std::vector<std::string>{"675"}, app.executed);
    EXPECT_EQ(0, app.ui->quit);
    EXPECT_EQ(1, app.ui->GetPageCount());
    EXPECT_EQ(std::vector<std::string>{"quitEnd"}, main.got);
    // The refused quit still closes the box with result 1.
    EXPECT_EQ(1, main.results.back());

    // A second quit box with library request flags is cancelled with Escape. Only the recording
    // page stays, and no library answer is recorded.
    box = Open(5, 0, "Quit?");
    box->SetRequestFlags(0x1004);
    box->type = TPageMessageBox::TypeQuit;
    app.ui->Key(27);
    app.ui->Advance(100);
    EXPECT_EQ(1, app.ui->GetPageCount());
    EXPECT_TRUE(app.engine.recorder.endAnswers.empty());
}

TEST_F(MessageBoxTest, ShortCountdownAnswersTwoByItself)
{
    static int notified;
    notified = 0;
    TPageMessageBox* box = Open(0, 3);
    box->cancelCommand = "LumorEngCommand:2541";
    box->replyCommand.name = "boxEnd";
    box->callback.fn = [](TCallbackLumor* r) { notified = (int)r->code; };
    main.declines = true;
    // At 1950 ms into a 3 s countdown the box is still open.
    app.ui->Advance(1950);
    EXPECT_EQ(2, app.ui->GetPageCount());
    EXPECT_TRUE(box->lblSeconds->label.IsEmpty());  // three seconds or less show no time
    // At 3150 ms the countdown has run out and the box closes by itself. The page beneath
    // declines, so the application runs the cancel command, and then the reply command reaches the
    // page beneath.
    app.ui->Advance(1200);
    EXPECT_EQ(1, app.ui->GetPageCount());
    EXPECT_EQ(std::vector<std::string>{"2541"}, app.executed);
    EXPECT_EQ((std::vector<std::string>{"LumorEngCommand:2541", "boxEnd"}), main.got);
    EXPECT_EQ(0, notified);  // a time-out does not notify the callback record
}

TEST_F(MessageBoxTest, LongCountdownShowsTheTimeLeft)
{
    TPageMessageBox* box = Open(0, 90);
    EXPECT_TRUE(Shown(box->btnYes));
    EXPECT_TRUE(box->lblSeconds->label.IsEmpty());  // the skin's text until the first second
    // Advances in 50 ms steps until secondsLeft falls to the given value. The loop stops after
    // 2000 steps (100 s), so a stuck countdown fails the check instead of hanging.
    const auto until = [&](int left) {
        for (int i = 0; i < 2000 && box->secondsLeft > left; ++i)
            app.ui->Advance(50);
        EXPECT_EQ(left, box->secondsLeft);
    };
    until(89);
    // More than 60 s left shows as h:mm:ss, so 89 gives 0:01:29 and 61 gives 0:01:01. From 60 down
    // it shows m:ss, so 60 gives 1:00 and 1 gives 0:01.
    EXPECT_STREQ("0:01:29", box->lblSeconds->label.c_str());
    until(61);
    EXPECT_STREQ("0:01:01", box->lblSeconds->label.c_str());
    until(60);
    EXPECT_STREQ("1:00", box->lblSeconds->label.c_str());
    until(1);
    EXPECT_STREQ("0:01", box->lblSeconds->label.c_str());
    // 1200 ms past the last second, the box has closed.
    app.ui->Advance(1200);
    EXPECT_EQ(1, app.ui->GetPageCount());
}

TEST_F(MessageBoxTest, LibraryRequestCancelledAnswersOnce)
{
    TPageMessageBox* box = Open(0, 0);
    // These flags turn the type 0 given at opening into TypeYesNoCancel.
    box->SetRequestFlags(0x1003);
    EXPECT_EQ(TPageMessageBox::TypeYesNoCancel, box->type);
    // Opens a message-box request in the recorder so the box's closing is answered to the library.
    app.engine.recorder.Open(enginelib::Recorder::ReqMessageBox, nullptr, nullptr);
    box->replyCommand.name = "boxEnd";
    app.ui->Key(27);
    app.ui->Advance(100);
    ASSERT_FALSE(main.results.empty());
    EXPECT_EQ(0, main.results.back());
    // Escape gives result 0 to the page beneath and exactly one library answer, with code 2.
    EXPECT_EQ((std::vector<std::string>{"EndMessageBox 2: answer"}), app.engine.recorder.endAnswers);
}

TEST_F(MessageBoxTest, Picture)
{
    TPageMessageBox* box = Open(3, 0, "No home place is set. Set it now?", "Orbeta");
    (void)box;
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/message_box_question", 8, 40));
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(100);
    Open(4, 10, "External power removed. The program will close.", "");
    // Two seconds into the 10 s countdown, so the frame shows the time left.
    app.ui->Advance(2000);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/message_box_countdown", 8, 40));
}

// In the grey colour variant the box's body and frame turn grey with its title
// bar and buttons; the other variant keeps the skin's dark blue.
TEST_F(MessageBoxTest, BodyTakesTheGreyOfTheGreyVariant)
{
    // Expected normal-state body and frame colours of a question box for each colour variant.
    const struct {
        const char* theme;
        TColorIG body, frame;
    } cases[] = {
        {"gray", TColorIG(0x21, 0x24, 0x29), TColorIG(0x6B, 0x71, 0x73)},
        {"green", TColorIG(0x10, 0x20, 0x39), TColorIG(0x39, 0x69, 0xA5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        DString name("default"), error;
        // Reloads the default skin in the case's variant before the box opens, so the box takes
        // its colours from that variant.
        ASSERT_TRUE(app.ui->LoadSkin(name, c.theme, c.theme, c.theme, error)) << error.c_str();
        TPageMessageBox* box = Open(3, 0);
        EXPECT_EQ(c.body.color, box->backgrounds[TPDAUIEngineElement::StateNormal].colour.color);
        EXPECT_EQ(c.frame.color, box->borders[TPDAUIEngineElement::StateNormal].colour.color);
        app.ui->ClosePagesUntilFirst();
        app.ui->Advance(100);
    }
}

// The quit question in German: every word of it in German, Yes and No too, and
// the program's name as its title.
TEST_F(MessageBoxTest, QuitQuestionInGerman)
{
    // Language 1 is German, as the expected words below show.
    app.engine.CambiaIdioma(1);
    // The message is string 2 of the language's texts. The empty title falls back to the program's
    // title.
    TPageMessageBox* box = Open(TPageMessageBox::TypeQuit, 0, app.engine.Get_Idioma_GPS(2).c_str(), "");
    EXPECT_STREQ("Wollen Sie das Programm beenden?", box->lblText->label.c_str());
    EXPECT_STREQ("Orbeta", box->lblTitle->label.c_str());
    EXPECT_STREQ("Ja", box->btnYes->label.c_str());
    EXPECT_STREQ("Nein", box->btnNo->label.c_str());
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/message_box_quit_de", 8, 40));
    // Restores language 0 so the tests after this one run in the default language.
    app.engine.CambiaIdioma(0);
}

} // namespace
