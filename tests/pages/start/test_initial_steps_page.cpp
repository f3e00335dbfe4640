// The initial steps page: each step kind, navigation between steps, the list
// written back to its setting.
#include "pages/pickers/TPageChooseCountry.h"
#include "pages/start/TPageInitialSteps.h"
#include "pages/viewers/TPageHelpAbout.h"
#include "enginelib/nav/TGeoCode.h"
#include "app/pages_test_app.h"

namespace {
using namespace pagestest;

// Each test opens the steps page over a RecordingPage named pageMain, which collects the reply the
// steps page sends when its sequence ends.
class InitialStepsTest : public PagesHarness {
protected:
    InitialStepsTest()
    {
        // The skin is loaded before any page is opened.
        LoadSkin();
        bottom = new RecordingPage(&engine, "pageMain");
        kept.push_back(bottom);
        engine.OpenPage(bottom);
    }

    TConfig& config() { return *app.engine.config; }

    // Opens the page over the bottom page with the reply the main page gives it.
    TPageInitialSteps* Run(const char* steps)
    {
        // The setting is written first and the page is built from its value, so Setting() later
        // reads back whatever list the page wrote into the same setting.
        config().initialSteps = steps;
        page = new TPageInitialSteps(&app, config().initialSteps.GetValor());
        // Finished() looks for this command name on the bottom page, so the reply must carry
        // exactly this name.
        page->replyCommand = TPDAUIEngineCommand(page, "showPageInitialStepsEnd");
        engine.OpenPage(page);
        return page;
    }
    // Lets the engine take closed pages away and deliver their replies.
    void Settle() { engine.Advance(200); }
    // Both conditions are needed: the reply alone could arrive while a page opened by a step is
    // still on the stack.
    bool Finished() { return bottom->Received("showPageInitialStepsEnd") && engine.GetPageCount() == 1; }
    std::string Setting() { return config().initialSteps.GetValor().c_str(); }

    RecordingPage* bottom = nullptr;
    TPageInitialSteps* page = nullptr;  // the engine's once it closes
};

TEST_F(InitialStepsTest, StepsThatAdvanceAtOnceRunInOrderAndTheListIsWrittenBack)
{
    // Each of these entries moves on without waiting, so by the time Run returns the last step has
    // already opened its about page.
    Run("stepWaitForDefaultData,unknownStep:7,stepShowVideo:\\Storage\\intro.avi,stepShowSplash");
    EXPECT_FALSE(page->visible);  // the page itself never shows
    // The last step shows the about page; the sequence ends when it closes.
    auto* about = dynamic_cast<TPageHelpAbout*>(engine.GetTopPage());
    ASSERT_NE(nullptr, about);
    // One Settle with the about page still open must not end the sequence.
    Settle();
    EXPECT_FALSE(Finished());
    TPDAUIEngineCommand close(nullptr, "cancel");
    about->OnCommand(close);
    // One Settle for each closing page: first the about page, then the steps page, whose reply
    // reaches the bottom page.
    Settle();
    Settle();
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Called("wait for remote data"));
    EXPECT_TRUE(Called("attachment \\Storage\\intro.avi"));
    EXPECT_FALSE(Logged("is not available"));
    EXPECT_EQ("stepWaitForDefaultData,unknownStep:7,stepShowVideo:\\Storage\\intro.avi,stepShowSplash", Setting());
    // The bottom page saw the steps page close with result 1.
    EXPECT_EQ(1, bottom->results.back());
}

TEST_F(InitialStepsTest, UnhandledEntriesEndTheSequenceAtOnceUnchanged)
{
    Run("foo,bar:baz");
    Settle();
    EXPECT_TRUE(Finished());
    EXPECT_EQ("foo,bar:baz", Setting());
    // Neither entry ran a command or asked a question before the sequence ended.
    EXPECT_TRUE(app.executed.empty());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(InitialStepsTest, EntriesNamingNavigationCommandsAreNoSteps)
{
    // Run as commands they would call themselves without end.
    Run("previousStep,nextStep,gotoStep:previousStep,gotoStep:gotoStep:x,stepWaitForDefaultData");
    Settle();
    EXPECT_TRUE(Finished());
    // The wait step runs exactly once, so the four entries before it were passed over rather than
    // sent as commands.
    EXPECT_EQ(1, CountCalls("wait for remote data"));
    EXPECT_EQ("previousStep,nextStep,gotoStep:previousStep,gotoStep:gotoStep:x,stepWaitForDefaultData", Setting());
}

TEST_F(InitialStepsTest, ManyUnhandledEntriesRunInALoop)
{
    std::string steps;
    // Builds "x0,x1,...,x19999": i = 0 adds "x0", and every later i adds ",x" and the number,
    // giving 20000 entries.
    for (int i = 0; i < 20000; ++i)
        steps += (i ? ",x" : "x") + std::to_string(i);
    Run(steps.c_str());
    Settle();
    EXPECT_TRUE(Finished());
    // Even this long list is written back unchanged.
    EXPECT_EQ(steps, Setting());
}

TEST_F(InitialStepsTest, CommandsAfterTheEndChangeNothing)
{
    // "a" ends the sequence at once, so the page is already closing when Run returns and the video
    // entry never runs.
    Run("a,stepShowVideo:");
    ASSERT_TRUE(page->closing);
    // Snapshot of the index, to show that no late command moves it.
    const int step = page->currentStep;
    for (const char* name : {"previousStep", "nextStep", "gotoStep:a", "stepShowPageIdioma:first",
                             "stepShowPageIdiomaEnd:first", "stepShowVideo:x"}) {
        TPDAUIEngineCommand late(page, name);
        page->OnCommand(late);
        EXPECT_EQ(step, page->currentStep) << name;
        // A closing page leaves every command unhandled, including step names and navigation
        // commands.
        EXPECT_EQ(0, late.handled) << name;
    }
    // The entries themselves are left as they were, with nothing rewritten.
    EXPECT_EQ("a", std::string(page->steps[0].c_str()));
    EXPECT_EQ("stepShowVideo:", std::string(page->steps[1].c_str()));
    Settle();
    EXPECT_TRUE(Finished());
    EXPECT_EQ("a,stepShowVideo:", Setting());
    // The late "stepShowVideo:x" played nothing.
    EXPECT_FALSE(Called("attachment x"));
}

TEST_F(InitialStepsTest, TheConstructorNotesWhetherTheContinueQuestionIsAmongTheSteps)
{
    // The constructor sets the continue setting on its own, before any page is opened: true when
    // the list holds the continue step, false when it does not.
    TPageInitialSteps with(&app, "a,stepShowContinueOrNewNavigation");
    EXPECT_TRUE(config().continueOrNewNavigation.GetValor());
    TPageInitialSteps without(&app, "a,stepShowPageIdioma:first");
    EXPECT_FALSE(config().continueOrNewNavigation.GetValor());
    EXPECT_EQ(2, without.steps.Count());
    // -1 means no step has run yet.
    EXPECT_EQ(-1, without.currentStep);
}

TEST_F(InitialStepsTest, LanguageStepModes)
{
    struct Case {
        const char* steps;
        const char* written;
        bool pageAsked;
    };
    // Each case gives the input list, the list expected back in the setting, and whether the
    // language picker opens.
    const Case cases[] = {
        {"stepShowPageIdioma:first,stepX", "stepShowPageIdioma:never,stepX", true},
        {"stepShowPageIdioma:never", "stepShowPageIdioma:never", false},
        {"stepShowPageIdioma:always", "stepShowPageIdioma:always", true},
    };
    for (const Case& c : cases) {
        app.engine.recorder.log.clear();
        // Language 3 with previous 0 is the starting state, so the values checked below can only
        // come from the step.
        config().languageId = 3;
        config().languageIdPrevious = 0;
        Run(c.steps);
        Settle();
        auto* picker = dynamic_cast<TPageChooseLanguage*>(engine.GetTopPage());
        EXPECT_EQ(c.pageAsked, picker != nullptr) << c.steps;
        if (picker) {
            // The first start's step cannot be cancelled; Ok keeps the language chosen.
            const bool always = std::string(c.steps) == "stepShowPageIdioma:always";
            ASSERT_NE(nullptr, picker->btnCancel);
            // By the expected values, Cancel is shown for "first" and hidden for "always".
            EXPECT_EQ(always ? 0 : 1, picker->btnCancel->visible) << c.steps;
            picker->lstItems->selectedIndex = 1;
            TPDAUIEngineCommand ok(nullptr, "ok");
            picker->OnCommand(ok);
            Settle();
            // Ok stores the picked row's index (1) as the language.
            EXPECT_EQ(1, config().languageId.GetValor()) << c.steps;
        }
        EXPECT_TRUE(Finished()) << c.steps;
        EXPECT_EQ(c.written, Setting()) << c.steps;
        // Only the "always" mode leaves the chosen language, 1, in the previous-language setting;
        // the other cases leave it at 0.
        EXPECT_EQ(std::string(c.steps) == "stepShowPageIdioma:always" ? 1 : 0,
                  config().languageIdPrevious.GetValor())
            << c.steps;
        // Cleared so the next case's Finished() cannot pass on this case's reply.
        bottom->received.clear();
    }
}

TEST_F(InitialStepsTest, CategoryFilterAndNavigationRunTheirCommands)
{
    // A destination string with a type prefix, a path and a trailing number; the navigate command
    // gets it verbatim.
    config().lastDestination = "N>\\Storage\\Routes\\trip.gpx>3";
    config().secondDestination = "";
    Run("stepShowSelectCategoriesFilter,stepNavigateTo:previous,stepNavigateTo:second");
    Settle();
    EXPECT_TRUE(Finished());
    // One command from the filter step and one from "previous"; "second" adds none.
    ASSERT_EQ(2u, app.executed.size());
    // The filter step asks for id 561 with value -1 and expects its reply under the step's name
    // plus "End".
    EXPECT_EQ(561, app.executed[0].id);
    EXPECT_EQ("catfilters", app.executed[0].text);
    EXPECT_EQ(-1, app.executed[0].value);
    EXPECT_EQ("stepShowSelectCategoriesFilterEnd", app.executed[0].reply);
    EXPECT_EQ(2480, app.executed[1].id);
    EXPECT_EQ("N>\\Storage\\Routes\\trip.gpx>3", app.executed[1].text);
    EXPECT_EQ("stepNavigateToEnd", app.executed[1].reply);
    // An empty second destination runs nothing.
}

TEST_F(InitialStepsTest, ACommandThatNeverAnswersIsTakenAsRefused)
{
    // With no reply and no page, the filter step still counts as refused, and the sequence goes on
    // to the wait step.
    app.answerCommands = false;  // no reply, no page opened
    Run("stepShowSelectCategoriesFilter,stepWaitForDefaultData");
    Settle();
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Called("wait for remote data"));
}

TEST_F(InitialStepsTest, APageOpenedForAStepThatClosesWithoutAnsweringIsTakenAsRefused)
{
    app.answerCommands = false;
    RecordingPage* opened = nullptr;
    app.makeCommandPage = [&] { return opened = new RecordingPage(&engine); };
    Run("stepShowSelectCategoriesFilter,stepWaitForDefaultData");
    // Even after a long advance the sequence waits for as long as the opened page is up.
    engine.Advance(1000);
    EXPECT_FALSE(Finished());  // waits while the page is up
    EXPECT_FALSE(Called("wait for remote data"));
    ASSERT_TRUE(opened);
    // Closing the page without its own reply is enough for the steps page to move on.
    opened->Close(1);  // no reply of its own
    engine.Advance(500);
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(Called("wait for remote data"));
    // Reset because the lambda captures a local of this test by reference.
    app.makeCommandPage = nullptr;
}

TEST_F(InitialStepsTest, ContinueQuestionAcceptedNavigatesDeclinedClearsTheDestination)
{
    TGeoCode place;
    place.name = "Old mill";
    // "#HISTORIC" has no place name of its own, so the question uses this geocoded name.
    app.engine.lastGeocoded = new TGeoCode(place);
    for (bool accept : {true, false}) {
        // Reset on each pass, because a declined question clears the destination.
        config().lastDestination = "#HISTORIC";
        app.boxes.clear();
        app.executed.clear();
        RecordingPage* box = nullptr;
        app.makeBoxPage = [&] { return box = new RecordingPage(&engine); };
        Run("stepShowContinueOrNewNavigation,stepNavigateTo:previous,stepWaitForDefaultData");
        ASSERT_EQ(1u, app.boxes.size());
        EXPECT_EQ("Continue navigation to Old mill?", app.boxes[0].text);
        EXPECT_EQ("", app.boxes[0].caption);
        // The question box is opened with flags 4097, an empty caption, and the step's name plus
        // "End" as its close command.
        EXPECT_EQ(4097, app.boxes[0].flags);
        EXPECT_EQ("stepShowContinueOrNewNavigationEnd", app.boxes[0].closeCommand);
        EXPECT_FALSE(Finished());  // waits for the box
        ASSERT_TRUE(box);
        // A box result of 1 accepts the question and 0 declines it.
        box->Close(accept ? 1 : 0);
        Settle();
        EXPECT_TRUE(Finished()) << accept;
        if (accept) {
            // gotoStep jumps to the navigation step, which runs once, then on.
            ASSERT_EQ(1u, app.executed.size());
            EXPECT_EQ(2480, app.executed[0].id);
            EXPECT_EQ("#HISTORIC", app.executed[0].text);
            // Accepting leaves the destination in place.
            EXPECT_EQ("#HISTORIC", std::string(config().lastDestination.c_str()));
        } else {
            // Declining empties it, so the later "previous" step has nothing to navigate to.
            EXPECT_TRUE(config().lastDestination.GetValor().IsEmpty());
            EXPECT_TRUE(app.executed.empty());  // "previous" is empty now
        }
        bottom->received.clear();
    }
    app.makeBoxPage = nullptr;
}

TEST_F(InitialStepsTest, NoLastDestinationAsksNothing)
{
    config().lastDestination = "";
    // With no destination there is nothing to continue, so the step moves on without a box.
    Run("stepShowContinueOrNewNavigation");
    Settle();
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(app.boxes.empty());
}

// While the continue question waits, the page is sent navigation commands.
class InitialStepsNavigationTest : public InitialStepsTest {
protected:
    // The non-empty destination makes the continue step open a box and wait, so the tests can send
    // it commands while it is current.
    void Start(const char* steps)
    {
        config().lastDestination = "W>\\Storage\\home.gpx";
        // [&] captures this, so the lambda uses the fixture's engine.
        app.makeBoxPage = [&] { return new RecordingPage(&engine); };
        Run(steps);
    }
    // Sent straight to the steps page while it waits.
    void Send(const char* name)
    {
        TPDAUIEngineCommand command(page, name);
        page->OnCommand(command);
    }
    int Attachments(const char* file) { return CountCalls(std::string("attachment ") + file); }
};

TEST_F(InitialStepsNavigationTest, PreviousStepStaysInTheListWhenAVideoComesFirst)
{
    Start("stepShowVideo:intro.avi,stepShowContinueOrNewNavigation");
    // The video at 0 played and moved on, so the question at 1 is current.
    EXPECT_EQ(1, page->currentStep);
    EXPECT_EQ(1, Attachments("intro.avi"));
    Send("previousStep");  // back to the video at 0, which plays and moves on
    EXPECT_EQ(2, Attachments("intro.avi"));
    EXPECT_EQ(1, page->currentStep);
    // The question is asked again after the video replays.
    EXPECT_EQ(2u, app.boxes.size());
}

TEST_F(InitialStepsNavigationTest, PreviousStepSkipsBackOverAVideo)
{
    Start("stepWaitForDefaultData,stepShowVideo:clip.avi,stepShowContinueOrNewNavigation");
    EXPECT_EQ(2, page->currentStep);
    // From 2, stepping back skips the video at 1 and lands on the wait at 0, which then runs
    // forward through 1 and 2 again.
    Send("previousStep");  // 1 is a video: 0 runs, then 1 and 2 again
    EXPECT_EQ(2, CountCalls("wait for remote data"));
    EXPECT_EQ(2, Attachments("clip.avi"));
    // Each of steps 0 and 1 ran twice, and the question at 2 is current again.
    EXPECT_EQ(2, page->currentStep);
}

TEST_F(InitialStepsNavigationTest, PreviousStepOntoAnUnhandledEntryEndsTheSequence)
{
    Start("somethingElse,stepShowContinueOrNewNavigation,stepWaitForDefaultData");
    EXPECT_EQ(1, page->currentStep);
    // The step before is "somethingElse", which ends the sequence instead of running the wait at
    // 2.
    Send("previousStep");
    EXPECT_TRUE(page->closing);
    EXPECT_FALSE(Called("wait for remote data"));
}

TEST_F(InitialStepsNavigationTest, GotoStepMovesToTheNamedEntryOrRunsTheTextAnyway)
{
    Start("stepShowContinueOrNewNavigation,stepWaitForDefaultData,stepShowVideo:a.avi,stepX");
    EXPECT_EQ(0, page->currentStep);
    // An entry of that name: it becomes current, runs, and the list goes on from it.
    Send("gotoStep:stepShowVideo:b.avi");
    // b.avi plays but a.avi never does, and the wait at 1 is skipped.
    EXPECT_EQ(1, Attachments("b.avi"));
    EXPECT_EQ(0, Attachments("a.avi"));
    // So the jump landed on the video entry at 2 and ran it with the argument from the command;
    // stepX at 3 then ends the sequence.
    EXPECT_TRUE(page->closing);  // stepX is unhandled, then the end
    EXPECT_FALSE(Called("wait for remote data"));
}

TEST_F(InitialStepsNavigationTest, GotoStepWithAnUnknownNameRunsTheStepInPlace)
{
    Start("stepShowContinueOrNewNavigation,stepWaitForDefaultData");
    Send("gotoStep:stepShowVideo:c.avi");  // no entry of that name
    // No video entry exists, so the text runs as a step while the index stays at 0.
    EXPECT_EQ(1, Attachments("c.avi"));
    // The index stayed at 0, so the video's "nextStep" runs entry 1.
    EXPECT_EQ(1, CountCalls("wait for remote data"));
}

TEST(InitialStepsTexts, PlaceNames)
{
    struct Case {
        const char* destination;
        const char* name;
    };
    const Case cases[] = {
        {"N>\\Storage\\Routes\\trip.gpx>12", "trip.gpx"},
        {"W>T>R>/home/user/track.kml", "track.kml"},
        {"plain.gpx", "plain.gpx"},
        {"\\Folder\\", ""},
        {">", ""},
        {"", ""},
        {"#HISTORIC", ""},  // no place geocoded yet
    };
    // The name is what follows the last '>' or slash of either kind; a trailing slash gives "",
    // and a "#" destination with no geocoded place (null) gives "".
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, TPageInitialSteps::PlaceName(nullptr, c.destination).c_str()) << c.destination;
}

TEST(InitialStepsTexts, OnlyTheFirstPercentSIsReplaced)
{
    struct Case {
        const char* format;
        const char* out;
    };
    const Case cases[] = {
        {"Continue navigation to %s?", "Continue navigation to X?"},
        {"%s and %s %n %d", "X and %s %n %d"},
        {"no argument", "no argument"},
        {"100%% %s", "100%% X"},
        {"%", "%"},
        {"", ""},
    };
    // Only the first "%s" is replaced; "%%", "%n", "%d" and a lone "%" are copied as written, so
    // "100%% %s" gives "100%% X".
    for (const Case& c : cases)
        EXPECT_STREQ(c.out, TPageInitialSteps::FormatOne(c.format, "X").c_str()) << c.format;
}

} // namespace
