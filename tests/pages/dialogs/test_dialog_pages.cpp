// The option question, the list choice, the progress, login and notice pages:
// what each shows, the answer it gives once, and one picture of each.
#include "dialog_fixture.h"

#include "display/gadgets/TGadgetElementoGPSAutoPintable.h"
#include "enginelib/nav/TElementoGPS.h"
#include "pages/dialogs/TLoginText.h"
#include "pages/dialogs/TPageAdvice.h"
#include "pages/dialogs/TPageBatteryLow.h"
#include "pages/dialogs/TPageBlocker.h"
#include "pages/dialogs/TPageInputComboBox.h"
#include "pages/dialogs/TPageInputOptionsBox.h"
#include "pages/dialogs/TPageLoading.h"
#include "pages/dialogs/TPageLoginPasswordInputBox.h"
#include "enginelib/nav/TNavSimulation.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/controls/TPDAUIEngineElementRadioButton.h"

namespace {
using namespace dialogtest;

class DialogPagesTest : public DialogTest {
protected:
    // Builds options named "Option 1" to "Option N", asks for one through the engine with the
    // title "Route", and lets 100 ms pass so the question page is on top. It returns that page, or
    // null if none opened. A defaultIndex of -1 preselects nothing, as the first case shows by its
    // disabled OK.
    TPageInputOptionsBox* Ask(int count, int defaultIndex, const std::string& message = "Which one?")
    {
        Vector<DString> options;
        for (int i = 0; i < count; ++i)
            options.Add(DString(("Option " + std::to_string(i + 1)).c_str()));
        app.engine.InvokeAskRadio("Route", message.c_str(), options, defaultIndex, false);
        app.ui->Advance(100);
        return Top<TPageInputOptionsBox>();
    }
};

// ---- option question ----

TEST_F(DialogPagesTest, OptionQuestionWaitsForAChoiceAndAnswersItsIndexOnce)
{
    // Nothing is preselected here, so OK starts disabled and an "ok" command alone must leave the
    // page open.
    TPageInputOptionsBox* page = Ask(3, -1);
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->longForm);
    // Only the three option rows are children of the box. The radio template the rows are made
    // from is kept hidden and outside it.
    EXPECT_EQ(3, page->boxOptions->children.Count());  // the template stays outside
    EXPECT_FALSE(page->rbtTemplate->visible);
    EXPECT_FALSE(page->btnOk->enabled);
    Send(page, "ok");  // without a choice nothing happens
    EXPECT_EQ(page, Top<TPageInputOptionsBox>());
    // Tapping the third row (index 2) is a choice, which enables OK. The recorded answer
    // "EndAskRadio 1 2" carries the accepted flag 1 and that index.
    Tap(page->boxOptions->children[2]);
    EXPECT_TRUE(page->btnOk->enabled);
    Tap(page->btnOk);
    // One page left means only the fixture's base page remains beneath.
    EXPECT_EQ(1, Pages());
    EXPECT_EQ(std::vector<std::string>{"EndAskRadio 1 2: answer"}, Answers());

    // Clears the recorded answers so each later check sees only the newest question's answer.
    app.engine.recorder.endAnswers.clear();
    page = Ask(2, 1);
    EXPECT_TRUE(page->btnOk->enabled);  // the default is a choice
    Send(page, "cancel");
    EXPECT_EQ(1, Pages());
    // Cancel answers at once, with no choice (not the default), and only once.
    EXPECT_EQ(std::vector<std::string>{"EndAskRadio 0 0: answer"}, Answers());
    // A later tick must not add a second answer for the same question.
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>{"EndAskRadio 0 0: answer"}, Answers());
    app.engine.recorder.endAnswers.clear();
    // A question closed from outside by ClosePagesUntilFirst is answered like Cancel: flag 0 and
    // index 0, once.
    Ask(2, 0);
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(100);
    EXPECT_EQ(std::vector<std::string>{"EndAskRadio 0 0: answer"}, Answers());
    // Every question the engine asked has received its end answer.
    EXPECT_TRUE(app.engine.recorder.Unanswered().empty());
}

TEST_F(DialogPagesTest, OptionQuestionLongFormFillsTheScreenButABorder)
{
    struct Case {
        int options;
        size_t messageLength;
        bool longForm;
    };
    // The cases bracket the switch to the long form. Four options with a 50-character message stay
    // short, while five options, or a 51-character message with only two options, give the long
    // form.
    const Case cases[] = {{4, 50, false}, {5, 10, true}, {2, 51, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.options) + " options, " + std::to_string(c.messageLength));
        TPageInputOptionsBox* page = Ask(c.options, 0, std::string(c.messageLength, 'm'));
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.longForm, page->longForm != 0);
        if (c.longForm) {
            // The long form takes this fixed rectangle regardless of the number of options or the
            // message length.
            EXPECT_EQ(13, page->left);
            EXPECT_EQ(10, page->top);
            EXPECT_EQ(780, page->width);
            EXPECT_EQ(460, page->height);
        }
        // Each case's page is cancelled so that the next Ask finds its own page on top.
        Send(page, "cancel");
    }
}

// ---- list choice ----

class ComboForm : public TPDAUIEngineElementPage {
public:
    explicit ComboForm(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) {}
    // Loads a skin page for its combo box "cbbDirection", replaces its rows with five vehicles,
    // and names the command the combo raises. It preselects row 1 and adds a label whose forTarget
    // points at the combo.
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, par, "pageCoordinatesInputBox");  // a page holding a combo box
        combo = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cbbDirection", true));
        // The skin's own rows are removed first, so indexes 0 to 4 are exactly the five rows added
        // below.
        combo->listBox->RemoveAll();
        for (const char* item : {"Car", "Bicycle", "Foot", "Bus", "Train"})
            combo->listBox->items.Add(TPDAUIEngineElementListBox::ListBoxItem(item, nullptr, nullptr));
        // The choice page raises this command on the combo when it writes back, and OnCommand
        // records it.
        combo->onCommand = "vehicleChanged";
        // Row 1 is preselected, so the choice page is expected to open with row 1 selected.
        combo->SetSelectedIndex(1);
        // A label naming the combo: the choice page's title stays the skin's own.
        auto* named = new TPDAUIEngineElementLabel();
        named->label = "Vehicle:";
        named->forTarget = "cbbDirection";
        AddChild(named, nullptr, nullptr);
    }
    // Records every command except "load", with its name, result and target. The tests can then
    // check what the choice page raised, and on which element.
    void OnCommand(TPDAUIEngineCommand& c) override
    {
        if (c.name != "load")
            got.push_back({c.name.c_str(), c.result, c.target});
    }
    struct Got {
        std::string name;
        int result;
        TPDAUIEngineElement* target;
    };
    TPDAUIEngineElementComboBox* combo = nullptr;
    std::vector<Got> got;
};

TEST_F(DialogPagesTest, ListChoiceWritesTheRowIntoTheComboAndRaisesItsCommand)
{
    ComboForm* form = Open(new ComboForm(app.ui));
    // Opens the page-sized choice page for the form's combo. The 100 ms that follow let it reach
    // the top.
    app.InputComboBox(0, form->combo);
    app.ui->Advance(100);
    TPageInputComboBox* page = Top<TPageInputComboBox>();
    ASSERT_NE(nullptr, page);
    // The page copies all five combo rows and starts on the combo's own selection.
    EXPECT_EQ(5, page->lstItems->items.Count());
    EXPECT_EQ(1, page->lstItems->selectedIndex);
    EXPECT_TRUE(page->btnOk->enabled);
    EXPECT_STREQ(app.ui->TranslateText("{E1}").c_str(), page->lblTitle->label.c_str());
    // Selecting row 3 and sending "itemSelected" closes the page and writes index 3 into the
    // combo. It raises "vehicleChanged" with result 1 and the combo as target.
    page->lstItems->selectedIndex = 3;
    Send(page, "itemSelected");
    EXPECT_EQ(form, app.ui->GetTopPage());
    EXPECT_EQ(3, form->combo->GetSelectedIndex());
    ASSERT_EQ(1u, form->got.size());
    EXPECT_EQ("vehicleChanged", form->got[0].name);
    EXPECT_EQ(1, form->got[0].result);
    EXPECT_EQ(form->combo, form->got[0].target);

    // Cancel still raises the combo's command, refused, and changes nothing.
    app.InputComboBox(0, form->combo);
    // The choice page is opened again, for the Cancel case.
    app.ui->Advance(100);
    Send(Top<TPageInputComboBox>(), "cancel");
    ASSERT_EQ(2u, form->got.size());
    // The cancelled choice raises a second command with result 0, and the combo keeps index 3.
    EXPECT_EQ(0, form->got[1].result);
    EXPECT_EQ(3, form->combo->GetSelectedIndex());
}

// A combo whose library object draws its own choices: the page-sized list
// draws every row through the object too, in the list's own row colours.
class ChoicePainter : public TElementoGPS {
public:
    // Records the colours, value pointer and selected flag of every row it is asked to draw, and
    // draws nothing. The recorded calls are how the test sees which colours and which choice each
    // row was given.
    void Pinta_Val_Campo(IDC&, const TRectIG&, TColorIG back, TColorIG text, int, const TValCampo* value,
                         bool selected) const override
    {
        calls.push_back({back.color, text.color, value, selected});
    }
    struct Call {
        uint32_t back, text;
        const TValCampo* value;
        bool selected;
    };
    // Mutable because the drawing override is const but still has to record each call.
    mutable std::vector<Call> calls;
};

TEST_F(DialogPagesTest, ListChoiceOfASelfDrawingComboDrawsEachRowThroughItsObject)
{
    ComboForm* form = Open(new ComboForm(app.ui));
    ChoicePainter object;
    // The gadget is a combo tied to the library object, so its choice page is expected to draw
    // rows through that object.
    auto* gadget = new TGadgetElementoGPSAutoPintable(&app, &object, 760);
    form->AddChild(gadget, nullptr, nullptr);
    ASSERT_NE(nullptr, gadget->listBox);
    // Three rows are added, each with a choice value holding its own index. Each drawn row must be
    // handed the choice at its own position.
    for (int i = 0; i < 3; ++i) {
        gadget->listBox->items.Add(TPDAUIEngineElementListBox::ListBoxItem("row", nullptr, nullptr));
        auto* v = new TValCampo();
        v->valor = i;
        gadget->choices.Add(v);
    }
    // Row 2 is selected, so only the third drawing call should be marked selected.
    gadget->SetSelectedIndex(2);
    app.InputComboBox(0, gadget);
    app.ui->Advance(100);
    TPageInputComboBox* page = Top<TPageInputComboBox>();
    ASSERT_NE(nullptr, page);
    TPDAUIEngineElementListBox* list = page->lstItems;
    ASSERT_TRUE(list->ownerDraw);
    // Distinct colours are set for the normal and focus slots after the page opens. The recorded
    // calls then show which slot each row was drawn with.
    list->itemForegrounds[TPDAUIEngineElementListBox::TextNormal] = TColorIG(0x010203u);
    list->itemForegrounds[TPDAUIEngineElementListBox::TextFocus] = TColorIG(0x040506u);
    list->itemBackgrounds[TPDAUIEngineElementListBox::TextNormal].colour = TColorIG(0x0A0B0Cu);
    list->itemBackgrounds[TPDAUIEngineElementListBox::TextFocus].colour = TColorIG(0x0D0E0Fu);
    // Calls made by earlier frames are dropped, so only this frame's rows are counted.
    object.calls.clear();
    app.ui->Frame();
    // One call per row: the list draws no row itself while the object draws.
    ASSERT_EQ(3u, object.calls.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool chosen = i == 2;
        EXPECT_EQ(gadget->choices[i], object.calls[i].value);
        EXPECT_EQ(chosen, object.calls[i].selected);
        // Example: row 2 gets text 0x040506 and background 0x0D0E0F, the focus pair, while rows 0
        // and 1 get 0x010203 and 0x0A0B0C, the normal pair.
        EXPECT_EQ(chosen ? 0x040506u : 0x010203u, object.calls[i].text);
        EXPECT_EQ(chosen ? 0x0D0E0Fu : 0x0A0B0Cu, object.calls[i].back);
    }

    // Once the combo is gone the list draws its own labels and the object is not asked.
    form->RemoveChild(gadget);
    object.calls.clear();
    app.ui->Frame();
    // With the gadget removed from the form, a new frame makes no call to the object.
    EXPECT_TRUE(object.calls.empty());
    Send(page, "cancel");
}

TEST_F(DialogPagesTest, MultiChoiceReadsAndWritesTheCheckedNumbers)
{
    ComboForm* form = Open(new ComboForm(app.ui));
    // Marked as the properties editor marks its multi-choice fields.
    form->combo->className = "kind107";
    // The numbers count rows from 1. Here 2 and 5 check rows at indexes 1 and 4, while 9 is past
    // the five rows and "x", 0 and -1 are not row numbers, so none of them checks anything.
    form->combo->value2 = "2, 5,9,x,0,-1";
    app.InputComboBox(0, form->combo);
    app.ui->Advance(100);
    TPageInputComboBox* page = Top<TPageInputComboBox>();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(page->multiChoice);
    std::vector<bool> checked;
    for (int i = 0; i < 5; ++i)
        checked.push_back(page->lstItems->items[i].checked);
    EXPECT_EQ((std::vector<bool>{false, true, false, false, true}), checked);
    // Toggles row 2 off, checks row 1, toggles row 3 on and toggles row 5 off. That leaves indexes
    // 0 and 2 checked.
    page->lstItems->selectedIndex = 1;
    Send(page, "checkuncheck");  // 2 off
    page->lstItems->selectedIndex = 0;
    Send(page, "check");
    page->lstItems->selectedIndex = 2;
    Send(page, "checkuncheck");  // 3 on
    page->lstItems->selectedIndex = 4;
    Send(page, "checkuncheck");  // 5 off
    Send(page, "ok");
    // OK writes the checked row numbers back, counted from 1, ascending and comma-separated with
    // no spaces: indexes 0 and 2 give "1,3".
    EXPECT_STREQ("1,3", form->combo->value2.c_str());
    ASSERT_EQ(1u, form->got.size());
    // Accepting a multi-choice raises the combo's command once, with result 1.
    EXPECT_EQ(1, form->got[0].result);

    // A combo whose own list shows check boxes is one too; a plain one is not.
    for (const bool boxes : {true, false}) {
        form->combo->className = "";
        form->combo->listBox->showCheckBox = boxes;
        // A page built without being opened, only to read its multiChoice flag. It is destroyed at
        // the end of each pass.
        TPageInputComboBox other(&app, "", form->combo);
        EXPECT_EQ(boxes, other.multiChoice);
    }
}

// ---- progress ----

TEST_F(DialogPagesTest, ProgressShowsTheStepAndAClampedBarAndCancelStaysHidden)
{
    TMonitorProc monitor;
    // The step text is shown with its leading and trailing spaces trimmed.
    monitor.SetTexto_Proceso("  Reading maps  ");
    // A percent outside 0 to 100 is clamped on the bar: 250 shows as 100, and -40 later shows as
    // 0.
    monitor.percent = 250;
    bool cancel = false;
    // ModoProcesoOpen opens the page, ModoProcesoRefresh updates it with the monitor's current
    // state, and ModoProcesoClose closes it.
    app.ShowProgress(monitor, "Loading", "Maps", cancel, ModoProcesoOpen, 0);
    TPageLoading* page = Top<TPageLoading>();
    ASSERT_NE(nullptr, page);
    app.ui->Advance(100);
    EXPECT_STREQ("Maps", page->lblTitle->label.c_str());
    EXPECT_STREQ("Loading", page->lblMessage->label.c_str());
    EXPECT_STREQ("Reading maps", page->lblMessageVariable->label.c_str());
    EXPECT_EQ(100, page->pgbProgressBar->value);  // above the bar: a full bar
    EXPECT_TRUE(page->btnCancel->visible);
    monitor.percent = -40;
    app.ShowProgress(monitor, "Loading", "Maps", cancel, ModoProcesoRefresh, 0);
    EXPECT_EQ(0, page->pgbProgressBar->value);
    // Tapping Cancel marks the monitor cancelled and hides the button.
    Tap(page->btnCancel);
    EXPECT_TRUE(monitor.Cancelado());
    EXPECT_FALSE(page->btnCancel->visible);
    app.ui->Advance(2100);  // the page polls on, and never closes by itself
    EXPECT_FALSE(page->btnCancel->visible);
    EXPECT_EQ(page, Top<TPageLoading>());
    // In this state the bar is hidden on the next timer tick.
    monitor.estadoProgreso = TMonitorProc::EstadoNada;
    app.ui->Advance(1000);
    EXPECT_FALSE(page->pgbProgressBar->visible);
    // Without a bar, Cancel is shown again even though the monitor is already cancelled.
    monitor.estadoProgreso = TMonitorProc::EstadoSinBarra;
    app.ui->Advance(1000);
    EXPECT_FALSE(page->pgbProgressBar->visible);
    EXPECT_TRUE(page->btnCancel->visible);  // without a bar Cancel shows, cancelled or not
    // Closing removes the page after a tick, leaving only the base page.
    app.ShowProgress(monitor, "Loading", "Maps", cancel, ModoProcesoClose, 0);
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
}

TEST_F(DialogPagesTest, ProgressBarValueTable)
{
    struct Case {
        double value;
        int shown;
    };
    // Values are truncated toward zero (37.9 gives 37) and clamped to 0 to 100. A huge value gives
    // 100 and NaN gives 0, so no out-of-range conversion reaches the bar.
    const Case cases[] = {{-1, 0}, {0, 0}, {37.9, 37}, {100, 100}, {101, 100}, {1e300, 100}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, TPageLoading::BarValue(c.value, 0, 100)) << c.value;
}

TEST_F(DialogPagesTest, ProgressClosedForAProcessBelowAnotherPageLetsItsMonitorGo)
{
    // The monitor lives on the heap so it can be destroyed while the page may still exist below
    // the message box.
    auto monitor = std::make_unique<TMonitorProc>();
    bool cancel = false;
    app.ShowProgress(*monitor, "Loading", "", cancel, ModoProcesoOpen, 0);
    TPageLoading* page = Top<TPageLoading>();
    // A message box over the progress page means the page is not on top when the process closes
    // it.
    TPageMessageBox::OpenForPage(&app, TPageMessageBox::TypeInformation, "Over it", nullptr);
    app.ui->Advance(100);
    // Closing clears the page's monitor pointer at once, even though the page itself still sits
    // below the box.
    app.ShowProgress(*monitor, "Loading", "", cancel, ModoProcesoClose, 0);
    EXPECT_EQ(nullptr, page->monitor);
    monitor.reset();  // the library's process is over
    app.ui->Advance(2500);  // the page's timer must not read it
    // Answering the box leaves only the base page, so the progress page was removed too.
    Send(Top<TPageMessageBox>(), "yes");
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
}

TEST_F(DialogPagesTest, ModalProgressClosesAtTheFirstRefreshAfterTheEnd)
{
    TMonitorProc monitor;
    monitor.percent = 50;
    bool cancel = false;
    // Allows ShowProgress in ModoProcesoModal to run its own loop until the page closes, then
    // return.
    app.ui->modalLoopAvailable = 1;
    // Ends the monitor 1.5 s later on the test clock, while the modal loop is running.
    app.ui->ScriptCall(app.ui->Now() + 1500, [](TestEngine&, void* m) { static_cast<TMonitorProc*>(m)->Termina(); },
                       &monitor);
    const int start = app.ui->Now();
    // The modal call returns 1 after the loop ends.
    EXPECT_EQ(1, app.ShowProgress(monitor, "Wait", "", cancel, ModoProcesoModal, 1));
    EXPECT_LT(app.ui->Now() - start, 2500);  // the end at 1.5 s, the refresh at 2 s
    EXPECT_EQ(1, Pages());
}

TEST_F(DialogPagesTest, FramedProgressIsInsetByFiveTimesTheScale)
{
    // Built with framing on. The inset of 5 on each side leaves width and height each 10 less than
    // the area the page would otherwise fill.
    TPageLoading* page = new TPageLoading(&app, false, true);
    Open(page);
    EXPECT_EQ(5, page->left);
    EXPECT_EQ(5, page->top);
    EXPECT_EQ(790, page->width);
    EXPECT_EQ(470, page->height);
}

// ---- login ----

TEST(LoginText, ArgumentsAndAnswer)
{
    // Fields are "/name=value". Some end at "!@", others at a space, and UICommand ends at "#@#".
    const TLoginText::Arguments a = TLoginText::Read(
        DString("/service=Nimbox /fitx=demo.trk!@ /msg={H443}!@ /command=9099 /providerId=7!@"));
    EXPECT_STREQ("Nimbox", a.service.c_str());
    EXPECT_STREQ("demo.trk", a.file.c_str());
    EXPECT_STREQ("{H443}", a.message.c_str());
    EXPECT_EQ(9099, a.command);
    EXPECT_STREQ("7", a.providerId.c_str());
    EXPECT_TRUE(a.uiCommand.IsEmpty());
    // A command that is not all digits, or one beyond int range, reads as 0.
    EXPECT_EQ(0, TLoginText::Read(DString("/command=12x ")).command);
    EXPECT_EQ(0, TLoginText::Read(DString("/command=99999999999 ")).command);
    EXPECT_STREQ("done", TLoginText::Read(DString("/UICommand=done#@#")).uiCommand.c_str());
    // The separators inside a password come back whole.
    for (const char* pw : {"plain", "se!@cret", "a /fitx=b!@ c", "!@", ""}) {
        const DString answer = TLoginText::Answer(DString(pw), DString("demo.trk"), DString("7"));
        EXPECT_STREQ(pw, TLoginText::PasswordOf(answer).c_str());
    }
    // The exact answer layout: password, then file and provider id, each of the last two ending in
    // "!@".
    EXPECT_STREQ("/pwd=x /fitx=f!@ /providerId=7!@", TLoginText::Answer("x", "f", "7").c_str());
}

class LoginTest : public DialogPagesTest {
protected:
    // Runs engine command 545 with the argument text and lets 100 ms pass. It returns the login
    // page then on top, or null.
    TPageLoginPasswordInputBox* Login(const char* arguments)
    {
        app.ExecuteCommand(545, nullptr, -1, arguments, nullptr, 0, nullptr, nullptr);
        app.ui->Advance(100);
        return Top<TPageLoginPasswordInputBox>();
    }
    // Each character becomes a "key<code>" command. The code is taken as unsigned char, so bytes
    // above 0x7F do not give negative codes.
    void Type(TPageLoginPasswordInputBox* page, const char* text)
    {
        for (const char* c = text; *c; ++c)
            Send(page, ("key" + std::to_string((unsigned char)*c)).c_str());
    }
};

TEST_F(LoginTest, OkPostsThePasswordToTheLibraryCommandAndStoresTheLogin)
{
    // A stored login for the service fills the login field. The remember box then comes checked
    // and disabled.
    app.engine.config->storedLoginNimbox = "anna";
    TPageLoginPasswordInputBox* page =
        Login("/service=Nimbox /fitx=demo.trk!@ /msg={E1}!@ /command=9099 /providerId=7!@");
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("Nimbox", page->lblService->label.c_str());
    EXPECT_STREQ("Orbeta", page->lblMessage->label.c_str());
    EXPECT_STREQ("anna", page->txtLogin->value.c_str());
    EXPECT_TRUE(page->chkRemember->checked);
    EXPECT_FALSE(page->chkRemember->enabled);
    EXPECT_FALSE(page->btnOk->enabled);  // no password yet
    // Tapping the password field moves the typed keys there, away from the login field.
    Tap(page->txtPassword);
    // A password containing the "!@" separator is posted unchanged.
    Type(page, "pa!@ss");
    EXPECT_TRUE(page->btnOk->enabled);
    // OK closes the page and posts command 9099 with the answer as its text. The queue later runs
    // it, which app.executed records.
    Send(page, "ok");
    EXPECT_EQ(1, Pages());
    // Posted, then run from the queue as the library's command.
    EXPECT_NE(app.executed.end(), std::find(app.executed.begin(), app.executed.end(),
                                            "9099 /pwd=pa!@ss /fitx=demo.trk!@ /providerId=7!@"));
    // The stored login stays unchanged after a successful OK.
    EXPECT_STREQ("anna", app.engine.config->storedLoginNimbox.c_str());
    EXPECT_TRUE(main.got.empty());  // no quit command reached the page beneath
    EXPECT_FALSE(app.ui->quit);
}

// Empty arguments give no service name, so the title falls back to "Login".
TEST_F(LoginTest, WithoutAServiceTheTitleSaysLogin)
{
    TPageLoginPasswordInputBox* page = Login("");
    ASSERT_NE(nullptr, page);
    EXPECT_STREQ("Login", page->lblService->label.c_str());
}

TEST_F(LoginTest, WithoutACommandTheUICommandGoesToEveryPageAndWithNeitherNothing)
{
    // There is no command here, so the answer goes to every page as the UICommand name with the
    // answer text appended, and nothing is posted.
    TPageLoginPasswordInputBox* page = Login("/service=Box /UICommand=loginDone:#@# /providerId=3!@");
    Type(page, "me");
    Tap(page->txtPassword);
    Type(page, "pw");
    Send(page, "ok");
    // The file field is empty because the arguments gave none, so the answer carries "/fitx=!@".
    EXPECT_EQ(std::vector<std::string>{"loginDone:/pwd=pw /fitx=!@ /providerId=3!@"}, main.got);
    TPDAUIEngineCommand posted;
    EXPECT_FALSE(app.ui->PopCommand(posted));
    main.got.clear();
    // With neither a command nor a UICommand, OK only closes the page: no page is told and nothing
    // is posted.
    page = Login("/service=Box");
    Type(page, "me");
    Tap(page->txtPassword);
    Type(page, "pw");
    Send(page, "ok");
    EXPECT_EQ(1, Pages());
    EXPECT_TRUE(main.got.empty());
    EXPECT_FALSE(app.ui->PopCommand(posted));
}

TEST_F(LoginTest, ClosedByTheLibraryTheLoginPageDoesNotQuitTheProgram)
{
    // The page is closed through ClosePagesUntilFirst rather than through its own buttons.
    Login("/service=Nimbox /command=9099 ");
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(100);
    EXPECT_EQ(1, Pages());
    EXPECT_FALSE(app.ui->quit);
    // Command 675 is never run by this close, and quit stays false.
    EXPECT_TRUE(std::find(app.executed.begin(), app.executed.end(), "675") == app.executed.end());
}

// The library's demo login in German: the page's words, the library's message
// and a keyboard whose rows are the German rows, with no empty slot or band.
TEST_F(LoginTest, GermanPageAndKeyboard)
{
    // Switches to language 1, which this case checks as German, and reports a data change before
    // the login opens.
    app.engine.CambiaIdioma(1);
    app.BroadcastDataModified(nullptr);
    TPageLoginPasswordInputBox* page = Login(TLumorGPSEngineInterface::kLoginDemo);
    ASSERT_NE(nullptr, page);
    const std::pair<const char*, const char*> labels[] = {
        {"lblLogin", "Benutzername"}, {"lblPassword", "Passwort"}, {"chkRemember", "Anmeldung merken"},
        {"btnCancel", "Abbrechen"}};
    for (const auto& l : labels)
        EXPECT_STREQ(l.second, page->FindElement(l.first, false)->label.c_str()) << l.first;
    EXPECT_STREQ("Melden Sie sich an, um Ihre Spuren mit Nimbox abzugleichen.", page->lblMessage->label.c_str());
    TPDAUIEngineElementBox* keys = page->kbbKeyboardBox->keysBox;
    // The keyboard box holds exactly three row boxes, with no extra empty band.
    ASSERT_EQ(3, keys->children.Count());
    // Each expected string is the labels of one row's keys joined in order. An empty or extra key
    // would change the string.
    const char* const rows[] = {"QWERTZUIOP\xDC", "ASDFGHJKL\xD6\xC4", "YXCVBNM"};
    for (int r = 0; r < 3; ++r) {
        const auto* row = dynamic_cast<const TPDAUIEngineElementBox*>(keys->children[r]);
        ASSERT_NE(nullptr, row);
        std::string text;
        for (int i = 0; i < row->children.Count(); ++i)
            text += row->children[i]->label.c_str();
        EXPECT_EQ(rows[r], text);
    }
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/login_de", 8, 40));
    // Language 0 is restored so later cases see the default words.
    app.engine.CambiaIdioma(0);
}

// ---- notices ----

// The skin's advice in the language in use, else the English one; the line
// break that ends the file is not shown.
TEST_F(DialogPagesTest, AdviceInTheLanguageInUse)
{
    // Language 2 has no advice of its own, so the English text is expected.
    const std::pair<int, const char*> cases[] = {
        {0, "Drive carefully. "}, {1, "Fahren Sie vorsichtig. "}, {2, "Drive carefully. "}};
    for (const auto& c : cases) {
        app.engine.CambiaIdioma(c.first);
        TPageAdvice* page = Open(new TPageAdvice(&app));
        const std::string shown = page->lblAdvice->label.c_str();
        // Position 0 means the advice starts with the expected sentence. The last character being
        // '.' shows the file's final line break was dropped.
        EXPECT_EQ(0u, shown.find(c.second)) << c.first << ": " << shown;
        EXPECT_EQ('.', shown.back()) << c.first;
        Send(page, "cancel");
    }
    app.engine.CambiaIdioma(0);
}

TEST_F(DialogPagesTest, AdviceFallsBackToEnglishAndItsBoxTurnsTheAdviceOff)
{
    // With the advice switched on, the page opens with its box unchecked and no Cancel button.
    app.engine.config->showAdvice = true;
    TPageAdvice* page = Open(new TPageAdvice(&app));
    EXPECT_NE(std::string::npos, std::string(page->lblAdvice->label.c_str()).find("Drive carefully"));
    EXPECT_FALSE(page->chkCheckBox->checked);
    EXPECT_FALSE(page->btnCancel->visible);
    page->chkCheckBox->checked = true;
    Send(page, "ok");
    // Checking the box and pressing OK switches the advice off in the config.
    EXPECT_FALSE(app.engine.config->showAdvice.GetValor());
}

TEST_F(DialogPagesTest, BatteryLevelsGiveCriticalLowOrClose)
{
    struct Case {
        int level;
        bool critical;
        bool closes;
    };
    // Levels 3 and 4 are critical, 5 to 9 are low, and 10 or more closes the page. Level 0 is
    // treated as low and not critical, and does not close.
    const Case cases[] = {{3, true, false}, {4, true, false}, {5, false, false}, {7, false, false},
                          {9, false, false}, {10, false, true}, {50, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        app.engine.simulation->batteryOverride = 50;  // high while it opens: the first refresh never closes
        TPageBatteryLow* page = Open(new TPageBatteryLow(&app));
        EXPECT_EQ(page, Top<TPageBatteryLow>());
        // The real level is set only after the page opens. The 1000 ms advance then lets a refresh
        // read it.
        app.engine.simulation->batteryOverride = c.level;
        app.ui->Advance(1000);
        if (c.closes) {
            EXPECT_EQ(1, Pages());
            // The page closed on its own, so there is nothing to dismiss.
            continue;
        }
        ASSERT_EQ(page, Top<TPageBatteryLow>());
        EXPECT_EQ(c.critical, page->imgImageCritical->visible != 0);
        EXPECT_EQ(c.critical, page->lblSubMessageCritical->visible != 0);
        EXPECT_EQ(!c.critical, page->imgImageLow->visible != 0);
        // Each low or critical page is dismissed before the next case opens its own.
        Send(page, "ok");
    }
}

TEST_F(DialogPagesTest, BlockerModesSetTheFlagsAndThePowerAndCloseAfterASecond)
{
    struct Case {
        int mode;
        int inputBefore, screenBefore;
        int input, screen;
        bool screenOn;
        const char* locked;
        const char* text;
        const char* sub;
        const char* image;  // the padlock, open only when unlocking
    };
    // Modes 0 and 2 block input, and mode 1 blocks input and screen and turns the screen off.
    // Modes 3 and 4 clear both flags. Mode 2 shows its own text and hint unless a locked text is
    // given, which replaces both. Mode 7 shows no text.
    const Case cases[] = {
        {0, 0, 0, 1, 0, true, "", "Screen locked", "", "pageBlockerLock"},
        {1, 0, 0, 1, 1, false, "", "Screen locked", "", "pageBlockerLock"},
        {2, 1, 0, 1, 0, true, "", "The screen is locked", "Press the lock key to unlock", "pageBlockerLock"},
        {2, 1, 0, 1, 0, true, "Own", "Own", "", "pageBlockerLock"},
        {3, 1, 1, 0, 0, true, "", "Screen unlocked", "", "pageBlockerUnlock"},
        {4, 1, 1, 0, 0, true, "", "Screen unlocked", "", "pageBlockerUnlock"},
        {7, 1, 0, 1, 0, true, "", "", "", "pageBlockerLock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.locked);
        app.ui->inputBlocked = (uint8_t)c.inputBefore;
        // ScreenBlocked returns a reference to the UI's flag, so it can be set and read directly.
        TOrbetaAppServices::ScreenBlocked(*app.ui) = (uint8_t)c.screenBefore;
        // The screen starts off only in mode 4, so that case shows the page turning it back on.
        app.engine.screenOn = c.mode != 4;
        TPageBlocker* page = Open(new TPageBlocker(&app, c.mode, "", c.locked, "", "fourth"));
        EXPECT_EQ(c.input, app.ui->inputBlocked);
        EXPECT_EQ(c.screen, TOrbetaAppServices::ScreenBlocked(*app.ui));
        EXPECT_EQ(c.screenOn, app.engine.screenOn);
        EXPECT_STREQ(c.text, page->lblText->label.c_str());
        EXPECT_STREQ(c.sub, page->lblSubtext->label.c_str());
        EXPECT_STREQ(c.image, page->imgLock->imageName.c_str());
        EXPECT_NE(nullptr, page->imgLock->image);
        EXPECT_TRUE(page->IsAnimating());
        // Each blocker closes itself within a second, whatever its mode, while the flags it set
        // remain.
        app.ui->Advance(1000);
        EXPECT_EQ(1, Pages());
        EXPECT_EQ(c.input, app.ui->inputBlocked);  // the flags stay
    }
    // Both flags are cleared so later cases start unblocked.
    app.ui->inputBlocked = 0;
    TOrbetaAppServices::ScreenBlocked(*app.ui) = 0;
}

// ---- pictures ----

TEST_F(DialogPagesTest, GoldenPictures)
{
    // Each picture's page is given 500 ms before its frame is compared, and is closed before the
    // next one opens.
    TPageInputOptionsBox* options = Ask(3, 1);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/options_box", 8, 40));
    Send(options, "cancel");

    ComboForm* form = Open(new ComboForm(app.ui));
    app.InputComboBox(0, form->combo);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/input_combo_box", 8, 40));
    Send(Top<TPageInputComboBox>(), "cancel");
    // The form was opened directly, so it is detached, taken off the page list and deleted by
    // hand.
    form->Detach();
    app.ui->pages.RemoveAllEqual(form);
    delete form;

    TMonitorProc monitor;
    monitor.SetTexto_Proceso("Reading the map of the region");
    monitor.percent = 60;
    bool cancel = false;
    app.ShowProgress(monitor, "Loading the maps", "", cancel, ModoProcesoOpen, 0);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/loading", 8, 40));
    app.ShowProgress(monitor, "", "", cancel, ModoProcesoClose, 0);
    app.ui->Advance(100);

    app.engine.config->storedLoginNimbox = "anna";
    app.ExecuteCommand(545, nullptr, -1, "/service=Nimbox /msg=Sign in to keep your tracks!@ /command=9099 ", nullptr,
                       0, nullptr, nullptr);
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/login", 8, 40));
    Send(Top<TPageLoginPasswordInputBox>(), "cancel");

    Open(new TPageAdvice(&app));
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/advice", 8, 40));
    Send(Top<TPageAdvice>(), "cancel");

    // Level 3 gives the critical look for the battery picture.
    app.engine.simulation->batteryOverride = 3;
    Open(new TPageBatteryLow(&app));
    app.ui->Advance(500);
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/battery_low", 8, 40));
    Send(Top<TPageBatteryLow>(), "ok");

    // The blocker's frame is taken right after opening, before it closes itself during the next
    // 1100 ms.
    Open(new TPageBlocker(&app, TPageBlocker::ModeLock, "", "", "", ""));
    EXPECT_TRUE(golden::Matches(app.ui->Frame(), "pages/blocker", 8, 40));
    app.ui->Advance(1100);
    // The blocker leaves input blocked, so the flag is cleared for later cases.
    app.ui->inputBlocked = 0;
}

} // namespace
