// The next-manoeuvre control: the text or signpost it shows along the drive,
// its more and less lines, and the attachments button.
#include <algorithm>

#include "pages/viewers/TPageTextViewer.h"
#include "display/usercontrols/TUserControlMapInfoNext.h"
#include "display/usercontrols/TUserControlSignpost.h"
#include "enginelib/nav/TBaliza.h"
#include "test_mapinfo_fixture.h"

namespace {
using namespace mapinfotest;
using Next = TUserControlMapInfoNext;

// Tests the next-manoeuvre control by placing values with Force, or putting the demo route at an
// event with AtEvent, then letting NextSecond pass so the control reads them. Each test then
// checks the control's mode, which of lblText and the signpost is visible, and its needed and
// shown line counts. Taps go through OnMouseUp and toggle between one line and the line limit; a
// tap at the limit instead hands the text to a text viewer page. kLongText starts with a colon, so
// the control takes it as instruction text. At 200 wide the tests expect it to need more than two
// lines.
const char kLongText[] =
    ":At the end of the road turn left, then keep right at the fork and follow the signs for the harbour";

// Fixture with helpers to open the control, load a field text that needs two lines, tap the
// control and search the recorder log.
class MapInfoNextTest : public MapInfoTest {
protected:
    // Opens the control at 10,10 with the given width, height 120 and any extra attributes, and
    // flags each child the tests use. It returns null rather than stopping, because an EXPECT in a
    // helper cannot end the test, so callers ASSERT on the result.
    Next* OpenNext(int width = 400, const char* extra = "")
    {
        Next* next = Open<Next>("usercontrolMapInfoNext", 10, 10, width, 120, extra);
        EXPECT_NE(next, nullptr);
        // The children are only checked when the control opened, so a failed open gives one
        // failure and no null dereference.
        if (next) {
            EXPECT_NE(next->lblText, nullptr);
            EXPECT_NE(next->usercontrolSignpost, nullptr);
            EXPECT_NE(next->imbMore, nullptr);
            EXPECT_NE(next->btnShowAttachments, nullptr);
        }
        return next;
    }
    // A control 200 wide showing a field text that needs two lines, one shown.
    Next* OpenTwoLineText(const char* extra = "")
    {
        Next* next = OpenNext(200, extra);
        if (!next)
            return nullptr;
        // 318 is emptied so that the control falls back to the 308 text. 308 is left empty for one
        // second before the long text, so the control has seen it empty first.
        Force(318, "");
        Force(308, "");
        NextSecond();
        // At 200 wide this text needs two lines, and until a tap only one is shown.
        Force(308, "Towards the harbour, the ferry terminal and the old town centre");
        NextSecond();
        return next;
    }
    // Releases the mouse at 5,5 inside the control. handled starts at 0 so the control or its
    // parent may claim the release; the tests read the result from the line counts, not from this
    // flag.
    void Tap(Next* next)
    {
        unsigned char handled = 0;
        next->OnMouseUp(5, 5, 0, &handled);
    }
    // Returns true if any recorded log line contains part anywhere in it.
    bool Logged(const std::string& part)
    {
        for (const std::string& l : app.engine.recorder.log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(MapInfoNextTest, ShowsTheInstructionWithoutItsColonOrTheSignpostAlongTheDrive)
{
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);

    Force(318, "");
    Force(308, "Towards Springvale");
    NextSecond();
    // Clearing the forced values lets the route position set by AtEvent decide what the control
    // shows, instead of the texts forced above.
    app.engine.fields.forced.clear();
    // 300 before event A.M3 the expected signpost has two lines.
    AtEvent("A.M3", -300);
    NextSecond();
    EXPECT_EQ(next->mode, Next::ModeNextManoeuvre);
    EXPECT_FALSE(next->lblText->visible);
    EXPECT_TRUE(next->usercontrolSignpost->visible);
    EXPECT_EQ(next->usercontrolSignpost->label, "[M7] Springvale\nCobble Hill");
    // Coming from another mode: as many signpost lines as configured.
    EXPECT_GE(next->neededLines, 2);
    EXPECT_EQ(next->shownLines, 2);
    EXPECT_EQ(next->usercontrolSignpost->lineCount, 2);

    // 100 before A.M4 the instruction is plain text. The label replaces the signpost and the shown
    // lines drop to one.
    AtEvent("A.M4", -100);
    NextSecond();
    EXPECT_EQ(next->mode, Next::ModeNextManoeuvre);
    EXPECT_TRUE(next->lblText->visible);
    EXPECT_FALSE(next->usercontrolSignpost->visible);
    EXPECT_EQ(next->lblText->label, "Merge onto M7");
    EXPECT_EQ(next->shownLines, 1);

    // A new signpost in the same mode starts afresh too: the lines it needs,
    // as many as configured, not the one line the text before it was left at.
    AtEvent("A.M5", -300);
    NextSecond();
    EXPECT_TRUE(next->usercontrolSignpost->visible);
    EXPECT_EQ(next->shownLines, std::min(2, next->neededLines));
    EXPECT_EQ(next->usercontrolSignpost->lineCount, next->shownLines);
    // imbMore shows exactly when the signpost needs more lines than the two it was given.
    EXPECT_EQ(next->neededLines > 2, next->imbMore->visible != 0);
}

TEST_F(MapInfoNextTest, TheTextAndTheSignpostTakeTurnsInTheirPlace)
{
    // One line shown of more in both (one line configured), the more arrow up
    // in both: only which of the two shows changes, and the one that shows gets
    // the strip.
    app.engine.config->mapInfoNextLines = 1;
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);
    // The first long instruction sets up one line shown out of several, with the more arrow up,
    // before the loop starts swapping contents.
    Force(318, kLongText);
    NextSecond();
    ASSERT_EQ(next->shownLines, 1);
    ASSERT_TRUE(next->imbMore->visible);
    // The list runs signpost, instruction, signpost, so each step changes which of the two
    // children shows.
    const char* const texts[] = {"[M7] Springvale\nCobble Hill", kLongText, "<14> Springvale\n[B12] Harbour"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Force(318, text);
        const TDibIG& frame = NextSecond();
        EXPECT_EQ(next->shownLines, 1);
        EXPECT_TRUE(next->imbMore->visible);
        // A leading colon sends the text to lblText; any other text is expected on the signpost.
        TPDAUIEngineElement* shown = text[0] == ':' ? next->lblText : (TPDAUIEngineElement*)next->usercontrolSignpost;
        ASSERT_TRUE(shown->visible);
        // The shown child must stay inside the strip horizontally, be taller than 10 and be wider
        // than half the strip. At the width of 400 used here, that means wider than 200.
        const TRectIG strip = next->GetScreenRect(), place = shown->GetScreenRect();
        EXPECT_GT(place.Width(), strip.Width() / 2);
        EXPECT_GT(place.Height(), 10);
        EXPECT_GE(place.left, strip.left);
        EXPECT_LE(place.right, strip.right);
        // Something is drawn there: white text, or the signs' coloured plates.
        int drawn = 0;
        for (int y = place.top; y < place.bottom; ++y)
            for (int x = place.left; x < place.right; ++x) {
                const TColorIG c = frame.GetPixel(x, y);
                // Counts pixels that are bright in red or in green. White text passes both tests
                // and the coloured plates pass at least one; more than 50 such pixels are needed.
                drawn += c.R() > 150 || c.G() > 100;
            }
        EXPECT_GT(drawn, 50);
    }
}

TEST_F(MapInfoNextTest, FallsBackToTheFieldTextThenToNothing)
{
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);
    Force(318, "");
    Force(308, "Towards Springvale");
    NextSecond();
    // With 318 empty the control shows the 308 text in field-text mode. That text fits on one
    // line, so there is no more arrow.
    EXPECT_EQ(next->mode, Next::ModeFieldText);
    EXPECT_EQ(next->lblText->label, "Towards Springvale");
    EXPECT_TRUE(next->lblText->visible);
    EXPECT_FALSE(next->imbMore->visible);

    // With both fields empty the mode is empty. The label stays visible but blank, nothing else
    // shows, and both line counts reset to one, not zero.
    Force(308, "");
    NextSecond();
    EXPECT_EQ(next->mode, Next::ModeEmpty);
    EXPECT_TRUE(next->lblText->visible);
    EXPECT_TRUE(next->lblText->label.IsEmpty());
    EXPECT_FALSE(next->usercontrolSignpost->visible);
    EXPECT_FALSE(next->btnShowAttachments->visible);
    EXPECT_EQ(next->shownLines, 1);
    EXPECT_EQ(next->neededLines, 1);
}

TEST_F(MapInfoNextTest, ReadsItsFieldsAtMostOnceASecond)
{
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);
    Force(318, ":First");
    NextSecond();
    EXPECT_EQ(next->lblText->label, "First");
    // After Advance(500) and a frame the new value is already forced, but the label keeps the old
    // one; only the next NextSecond picks it up.
    Force(318, ":Second");
    app.ui->Advance(500);
    app.ui->Frame();
    EXPECT_EQ(next->lblText->label, "First");
    NextSecond();
    EXPECT_EQ(next->lblText->label, "Second");
}

TEST_F(MapInfoNextTest, AColonAloneNeedsOneLine)
{
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);
    // The colon is stripped and nothing is left. That still counts as next-manoeuvre mode with one
    // needed line, not zero.
    Force(318, ":");
    NextSecond();
    EXPECT_EQ(next->mode, Next::ModeNextManoeuvre);
    EXPECT_TRUE(next->lblText->label.IsEmpty());
    EXPECT_EQ(next->neededLines, 1);
    EXPECT_EQ(next->shownLines, 1);
}

TEST_F(MapInfoNextTest, ALongInstructionShowsTheLineLimitThenCollapsesAndComesBack)
{
    Next* next = OpenNext(200);
    ASSERT_NE(next, nullptr);
    // At 200 wide kLongText needs more than the limit of two lines, so two lines show and the
    // more-and-less box stays visible.
    Force(318, kLongText);
    NextSecond();
    ASSERT_GT(next->neededLines, 2);
    EXPECT_EQ(next->lineLimit, 2);
    EXPECT_EQ(next->shownLines, 2);
    EXPECT_TRUE(next->imbMore->visible);
    EXPECT_TRUE(next->boxMoreLess->visible);

    // At the limit the full text goes to the text viewer, and the control
    // collapses.
    Tap(next);
    auto* viewer = dynamic_cast<TPageTextViewer*>(app.ui->GetTopPage());
    ASSERT_NE(viewer, nullptr);
    EXPECT_STREQ("text", viewer->title.c_str());
    EXPECT_STREQ(next->lblText->label.c_str(), viewer->text.c_str());
    EXPECT_FALSE(viewer->signpost);
    // Opening the viewer must not log an "is not available" message.
    EXPECT_FALSE(Logged("is not available"));
    // Once the viewer is closed and time advances, the control is at one line. A further second of
    // data does not expand it again.
    viewer->Close(0);
    app.ui->Advance(100);
    EXPECT_EQ(next->shownLines, 1);
    NextSecond();
    EXPECT_EQ(next->shownLines, 1);

    // From one line, a tap goes back up to the limit and sets expanded.
    Tap(next);
    EXPECT_EQ(next->shownLines, 2);
    EXPECT_TRUE(next->expanded);
}

// A tap goes the element's own way first (up to its parent, or to its
// command); the lines change only when nothing there took it.
TEST_F(MapInfoNextTest, ATapReachesTheParentFirstAndAnOwnCommandStillTogglesTheLines)
{
    // Parent box that counts the releases it gets and claims them when takes is set.
    class TapParent : public TPDAUIEngineElementBox {
    public:
        void OnMouseUp(int, int, int, unsigned char* handled) override
        {
            ++taps;
            if (handled && takes)
                *handled = 1;
        }
        int taps = 0;
        bool takes = false;
    };
    // On the first pass the parent lets the tap through, so the lines grow from one to two. On the
    // second pass the parent claims it, so they stay at one.
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes);
        Next* next = OpenTwoLineText();
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->shownLines, 1);
        TapParent parent;
        parent.takes = takes;
        // The real parent is put back right after the tap, because TapParent is a local that is
        // gone at the end of each iteration.
        TPDAUIEngineElement* own = next->parent;
        next->parent = &parent;
        Tap(next);
        next->parent = own;
        EXPECT_EQ(1, parent.taps);
        EXPECT_EQ(takes ? 1 : 2, next->shownLines);
        // The forced texts are cleared, so the next control opened starts from OpenTwoLineText's
        // own sequence.
        app.engine.fields.forced.clear();
    }
    // With a command of its own the tap raises it and the lines still change.
    Next* next = OpenTwoLineText("onCommand=\"nextTapped\"");
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->shownLines, 1);
    Tap(next);
    EXPECT_EQ(next->shownLines, 2);
    app.engine.fields.forced.clear();
}

TEST_F(MapInfoNextTest, ALongFieldTextExpandsToTwoLinesAndBack)
{
    Next* next = OpenTwoLineText();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->neededLines, 2);
    EXPECT_EQ(next->shownLines, 1);
    EXPECT_TRUE(next->imbMore->visible);
    // A tap shows both lines and hides the arrow, since nothing is left hidden. A second of data
    // does not undo this, and a second tap collapses the control back to one line.
    Tap(next);
    EXPECT_EQ(next->shownLines, 2);
    EXPECT_FALSE(next->imbMore->visible);
    NextSecond();
    EXPECT_EQ(next->shownLines, 2);
    Tap(next);
    EXPECT_EQ(next->shownLines, 1);
}

TEST_F(MapInfoNextTest, ASingleLineControlNeverOffersMoreAndIgnoresTaps)
{
    // The control is built by hand, and singleLine is set before it joins the page and gets its
    // bounds.
    auto* next = new Next(&app);
    next->singleLine = true;
    app.ui->OpenPage(page = new XmlPage(app.ui, "<page id=\"pageMapInfoTest\" layout=\"Absolute\"/>"));
    next->left = 10, next->top = 10, next->width = 200, next->height = 60;
    page->AddChild(next, nullptr, nullptr);
    next->SetBounds(10, 10, 200, 60);
    ASSERT_NE(next->lblText, nullptr);
    // A single-line control has no background in its normal state.
    EXPECT_EQ(next->backgrounds[TPDAUIEngineElement::StateNormal].kind, TPDAUIEngineStyleBackground::KindNone);
    Force(318, kLongText);
    NextSecond();
    // Every needed line is shown from the start, so there is no arrow and a tap leaves the count
    // as it was.
    EXPECT_EQ(next->shownLines, next->neededLines);
    EXPECT_FALSE(next->imbMore->visible);
    const int shown = next->shownLines;
    Tap(next);
    EXPECT_EQ(next->shownLines, shown);
}

TEST_F(MapInfoNextTest, OffersTheJunctionPicturesBeforeTheExitUnlessHidden)
{
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);
    // 300 before A.M5 the signpost has an attachments button to offer.
    AtEvent("A.M5", -300);
    NextSecond();
    EXPECT_EQ(next->usercontrolSignpost->label, "<14> Springvale\n[B12] Harbour");
    EXPECT_TRUE(next->btnShowAttachments->visible);

    // Clearing the recorded calls first means the check below sees only what this command raised.
    app.engine.recorder.calls.clear();
    // The showAttachments command is raised on the button itself. The visor must switch to the
    // junction view and record "command 150 -2".
    TPDAUIEngineCommand command(next->btnShowAttachments, "showAttachments");
    next->btnShowAttachments->OnCommand(command);
    EXPECT_EQ(app.engine.visor->current, app.engine.junctionView);
    EXPECT_TRUE(app.Called("command 150 -2"));

    // With hideAttachments set, the button is gone by the next second.
    Config().hideAttachments = true;
    NextSecond();
    EXPECT_FALSE(next->btnShowAttachments->visible);

    // 100 before A.M1 the button stays hidden even after the setting is turned back off.
    AtEvent("A.M1", -100);
    Config().hideAttachments = false;
    NextSecond();
    EXPECT_FALSE(next->btnShowAttachments->visible);
}

TEST_F(MapInfoNextTest, AnObjectWithoutAttachmentsOffersNothing)
{
    Next* next = OpenNext();
    ASSERT_NE(next, nullptr);
    // A Bridge TBaliza at 0,0 with false as its last argument; forced into 380, it offers no
    // attachments.
    TBaliza plain("Bridge", TDemoRoute::Point{0, 0}, false);
    Force(318, ":Go on");
    Force(380, "Bridge", 0, &plain);
    NextSecond();
    EXPECT_FALSE(next->btnShowAttachments->visible);
    app.engine.recorder.calls.clear();
    // This time the command goes to the control itself, and still nothing is recorded.
    TPDAUIEngineCommand command(next, "showAttachments");
    next->OnCommand(command);
    EXPECT_FALSE(app.Called("command 150 -2"));
}

TEST_F(MapInfoNextTest, TheSignpostAsksRoomForItsLineCount)
{
    auto* signpost = Open<TUserControlSignpost>("usercontrolSignpost", 0, 0, 300, 100);
    ASSERT_NE(signpost, nullptr);
    EXPECT_EQ(signpost->padding.inner, 2);
    signpost->lineCount = 1;
    const int one = signpost->GetMinimumHeight(300);
    signpost->lineCount = 3;
    const int three = signpost->GetMinimumHeight(300);
    EXPECT_GT(three, one);
    // Going from one line to three must add at least the height of "*\n" measured at width 300.
    const int line = app.ui->GetTextExtent(signpost->font, "*\n", 300, 16).cy;
    EXPECT_GE(three - one, line);
    signpost->lineCount = -5;  // no room below nothing
    EXPECT_GE(signpost->GetMinimumHeight(300), 0);
}

} // namespace
