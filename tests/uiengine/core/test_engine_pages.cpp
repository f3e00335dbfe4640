// Page stack: open, modal, close, replies, deletion, quit.
#include <gtest/gtest.h>

#include <typeinfo>

#include "test_engine_doubles.h"

namespace {

struct Calls {
    std::vector<std::string> uiCommands;
    int quitCleanups = 0;
};

// Stands in for the engine's UI command callback. Only the command name is recorded; the other
// arguments are ignored and handled is left as it was.
void RecordUICommand(void* user, const char* command, const char* second, int elapsed,
                     uint8_t* handled, intptr_t data)
{
    static_cast<Calls*>(user)->uiCommands.push_back(command);
}

// Counts quit cleanup calls, so the quit tests can check for at least one call or exactly one.
void RecordQuitCleanup(void* user) { ++static_cast<Calls*>(user)->quitCleanups; }

// Wires the recorders into a fresh engine for each test. Quit cleanup is installed only by the
// tests that count it.
class PageStackTest : public ::testing::Test {
protected:
    PageStackTest()
    {
        // userData has to point at calls before any callback fires, because both recorders cast it
        // back to Calls.
        engine.callbacks.userData = &calls;
        engine.callbacks.uiCommand = &RecordUICommand;
    }

    TestEngine engine;
    Calls calls;
};

// Opening pushes the page on top, calls its load once and sends one "load" command with no target,
// tying the page to this engine.
TEST_F(PageStackTest, OpenPushesLoadsAndSendsLoad)
{
    RecPage bottom(&engine, "pageBottom");
    RecPage top(&engine, "pageTop");
    EXPECT_EQ(0, engine.OpenPage(&bottom));
    EXPECT_EQ(0, engine.OpenPage(&top));

    ASSERT_EQ(2, engine.GetPageCount());
    EXPECT_EQ(&bottom, engine.GetPage(0));
    EXPECT_EQ(&top, engine.GetTopPage());
    EXPECT_EQ(1, top.loads);
    EXPECT_EQ(1, top.CountReceived("load"));
    EXPECT_EQ(nullptr, top.received[0].target);
    EXPECT_EQ(1, top.loaded);
    EXPECT_EQ(&engine, top.engine);

    // The stack is cleared so the engine keeps no pointers to these stack-allocated pages after
    // they go out of scope.
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, NullPageIsReportedAndNotPushed)
{
    // The handler is a captureless lambda turned into a function pointer, so the code it receives
    // goes through a static instead of a capture.
    static int lastError;
    lastError = 0;
    // The previous handler is put back straight after the call, so later code keeps its usual
    // error reporting.
    TErrorVectoresHandler old = Set_Error_Vectores_Handler([](int code) { lastError = code; });
    EXPECT_EQ(0, engine.OpenPage(nullptr));
    Set_Error_Vectores_Handler(old);
    // OpenPage still answers 0 here; only the reported code and the unchanged page count show the
    // failure.
    EXPECT_EQ(16, lastError);
    EXPECT_EQ(0, engine.GetPageCount());
}

TEST_F(PageStackTest, ClosePageOfANonTopPageAnswersFalseAndChangesNothing)
{
    // These pages are heap-allocated because the closes at the end leave their removal to the
    // engine.
    RecPage* bottom = new RecPage(&engine, "pageBottom");
    RecPage* top = new RecPage(&engine, "pageTop");
    engine.OpenPage(bottom);
    engine.OpenPage(top);

    // ClosePage acts only on the top page. A lower page gets false, and the order stays bottom
    // then top.
    EXPECT_FALSE(engine.ClosePage(bottom, true));
    ASSERT_EQ(2, engine.GetPageCount());
    EXPECT_EQ(bottom, engine.GetPage(0));
    EXPECT_EQ(top, engine.GetPage(1));

    // Two pages with the same id: still only the top page itself closes.
    top->id = bottom->id;
    EXPECT_FALSE(engine.ClosePage(bottom, true));
    EXPECT_EQ(2, engine.GetPageCount());

    // With true the page leaves at once, so closing top and then bottom empties the stack without
    // a timer pass.
    EXPECT_TRUE(engine.ClosePage(top, true));
    EXPECT_TRUE(engine.ClosePage(bottom, true));
    EXPECT_EQ(0, engine.GetPageCount());
    EXPECT_FALSE(engine.ClosePage(bottom, false));  // empty stack (pointer not used)
}

TEST_F(PageStackTest, ClosePageRefusesAPageBusyWithInput)
{
    RecPage bottom(&engine, "pageBottom");
    RecPage top(&engine, "pageTop");
    engine.OpenPage(&bottom);
    engine.OpenPage(&top);
    // busyWithInput marks a page whose input handler is still running. ClosePage refuses it rather
    // than remove it from under that handler.
    top.busyWithInput = 1;
    EXPECT_FALSE(engine.ClosePage(&top, false));
    EXPECT_EQ(2, engine.GetPageCount());
    top.busyWithInput = 0;
    EXPECT_TRUE(engine.ClosePage(&top, false));
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, ReplyReachesNewTopPageWithClosedPageAsTargetAndItsResult)
{
    RecPage bottom(&engine, "pageBottom");
    // Heap-allocated because, without keepAfterClose, the page is deleted once the timer pass
    // removes it.
    RecPage* dialog = new RecPage(&engine, "pageDialog");
    dialog->replyCommand.name = "dialogDone";
    engine.OpenPage(&bottom);
    engine.OpenPage(dialog);

    TPDAUIEngineElement* seenTarget = nullptr;
    int seenResult = -1;
    // Statics stand in for captures, since onCommand takes a captureless lambda. They point at
    // this test's locals only while the test runs.
    static TPDAUIEngineElement** targetOut;
    static int* resultOut;
    targetOut = &seenTarget;
    resultOut = &seenResult;
    bottom.onCommand = [](RecPage*, TPDAUIEngineCommand& c) {
        if (c.name == "dialogDone") {
            *targetOut = c.target;  // the closed page is still alive here
            *resultOut = c.result;
        }
    };

    // Close(3) only marks the page closing with result 3. Advance(100) moves the test clock far
    // enough for a timer pass to remove the page and deliver the reply.
    dialog->Close(3);
    engine.Advance(100);  // a timer pass removes the closing page

    EXPECT_EQ(1, engine.GetPageCount());
    ASSERT_EQ(1, bottom.CountReceived("dialogDone"));
    // bottom handled the reply itself, which is why nothing reaches the application's uiCommand.
    EXPECT_EQ(1, bottom.received.back().handledOnArrival);
    EXPECT_EQ(dialog, seenTarget);  // compared as an address only: it is deleted now
    EXPECT_EQ(3, seenResult);
    EXPECT_TRUE(calls.uiCommands.empty());
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, ReplyWithAGivenTargetKeepsIt)
{
    RecPage bottom(&engine, "pageBottom");
    RecPage dialog(&engine, "pageDialog");
    // keepAfterClose stops the engine from deleting this stack-allocated dialog when it leaves.
    dialog.keepAfterClose = 1;
    dialog.replyCommand.name = "picked";
    dialog.replyCommand.target = &bottom;
    engine.OpenPage(&bottom);
    engine.OpenPage(&dialog);
    dialog.Close(1);
    engine.Advance(100);
    ASSERT_EQ(1, bottom.CountReceived("picked"));
    // A target already set in replyCommand is passed through, instead of being replaced by the
    // closed page.
    EXPECT_EQ(&bottom, bottom.received.back().target);
    // The page's own reply record is untouched, ready for the next showing.
    EXPECT_EQ(&bottom, dialog.replyCommand.target);
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, UnhandledReplyFallsBackToTheApplication)
{
    RecPage bottom(&engine, "pageBottom");
    // bottom declines "dialogDone", so the engine falls back to the application's uiCommand under
    // the same name.
    bottom.unhandled.push_back("dialogDone");
    RecPage* dialog = new RecPage(&engine, "pageDialog");
    dialog->replyCommand.name = "dialogDone";
    engine.OpenPage(&bottom);
    engine.OpenPage(dialog);
    // The fallback happens within ClosePage itself, before any timer pass.
    EXPECT_TRUE(engine.ClosePage(dialog, true));
    ASSERT_EQ(1u, calls.uiCommands.size());
    EXPECT_EQ("dialogDone", calls.uiCommands[0]);
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, NoReplyWhenTheStackEmptiesOrTheNameIsEmpty)
{
    // A lone page has nobody left to reply to, so its reply goes nowhere, not even to the
    // application.
    RecPage* only = new RecPage(&engine, "pageOnly");
    only->replyCommand.name = "nobodyHears";
    engine.OpenPage(only);
    EXPECT_TRUE(engine.ClosePage(only, true));
    EXPECT_EQ(0, engine.GetPageCount());
    EXPECT_TRUE(calls.uiCommands.empty());

    RecPage bottom(&engine, "pageBottom");
    // silent never sets replyCommand.name. Closing it adds nothing to bottom's received list or to
    // the application's commands.
    RecPage* silent = new RecPage(&engine, "pageSilent");
    engine.OpenPage(&bottom);
    engine.OpenPage(silent);
    const size_t before = bottom.received.size();
    EXPECT_TRUE(engine.ClosePage(silent, true));
    EXPECT_EQ(before, bottom.received.size());
    EXPECT_TRUE(calls.uiCommands.empty());
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, CloseFinishedPagesDeletesOnlyPagesTheEngineOwns)
{
    // Each case states whether CloseFinishedPages deletes the closed page. Only the plain page,
    // neither modal nor kept, is the engine's to delete.
    struct Case {
        const char* name;
        bool modal;
        bool keep;
        bool deleted;
    } cases[] = {
        {"plain", false, false, true},
        {"modal", true, false, false},
        {"kept", false, true, false},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure with the case name, since all three cases share one loop
        // body.
        SCOPED_TRACE(c.name);
        RecPage bottom(&engine, "pageBottom");
        bool deleted = false;
        RecPage* page = new RecPage(&engine, "pageTop");
        // deletedFlag is set when the page is destroyed, as the delete-then-check in the modal
        // test shows. Deletion can then be observed without touching the page.
        page->deletedFlag = &deleted;
        page->modal = c.modal;
        page->keepAfterClose = c.keep;
        engine.OpenPage(&bottom);
        engine.OpenPage(page);
        page->Close(0);
        engine.CloseFinishedPages();
        EXPECT_EQ(1, engine.GetPageCount());
        EXPECT_EQ(c.deleted, deleted);
        // Modal and kept pages stay the caller's, so the test deletes them itself.
        if (!deleted)
            delete page;
        engine.pages.RemoveAll();
    }
}

TEST_F(PageStackTest, ClosingPagesLeaveTopFirstAtTheNextTimerPass)
{
    RecPage bottom(&engine, "pageBottom");
    RecPage* a = new RecPage(&engine, "pageA");
    RecPage* b = new RecPage(&engine, "pageB");
    engine.OpenPage(&bottom);
    engine.OpenPage(a);
    engine.OpenPage(b);

    // CloseLastPage only marks the top page closing; the stack keeps all three pages until a timer
    // pass.
    engine.CloseLastPage();
    EXPECT_EQ(1, b->closing);
    EXPECT_EQ(0, a->closing);
    EXPECT_EQ(3, engine.GetPageCount());  // only marked
    // ClosePagesUntilFirst marks every page above the bottom one. b is already marked, a joins it
    // and bottom stays open.
    engine.ClosePagesUntilFirst();
    EXPECT_EQ(1, a->closing);
    EXPECT_EQ(0, bottom.closing);
    // A single timer pass removes both marked pages, top first, leaving bottom on top.
    engine.Advance(60);
    EXPECT_EQ(1, engine.GetPageCount());
    EXPECT_EQ(&bottom, engine.GetTopPage());

    engine.CloseLastPage();  // one page: nothing
    EXPECT_EQ(0, bottom.closing);
    // Neither call touches the first page, so with one page left nothing is marked.
    engine.ClosePagesUntilFirst();
    EXPECT_EQ(0, bottom.closing);
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, ShowPageModalRunsUntilThePageClosesAndLeavesItToTheCaller)
{
    RecPage bottom(&engine, "pageBottom");
    engine.OpenPage(&bottom);
    bool deleted = false;
    RecPage* modal = new RecPage(&engine, "pageModal");
    modal->deletedFlag = &deleted;
    static RecPage* toClose;
    toClose = modal;
    // ScriptCall schedules the lambda at an engine time. ShowPageModal's loop advances the clock
    // until it runs, and Close(7) ends the loop.
    engine.ScriptCall(engine.Now() + 300, [](TestEngine&, void*) { toClose->Close(7); });

    // ShowPageModal answers the result given to Close and marks the page modal. The engine takes
    // it off the stack but leaves its deletion to the caller.
    EXPECT_EQ(7, engine.ShowPageModal(modal));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(1, modal->modal);
    EXPECT_EQ(1, engine.GetPageCount());

    // The same page can be shown again.
    engine.ScriptCall(engine.Now() + 100, [](TestEngine&, void*) { toClose->Close(2); });
    // Showing the same page a second time loads it again, so loads reaches 2.
    EXPECT_EQ(2, engine.ShowPageModal(modal));
    EXPECT_EQ(2, modal->loads);
    delete modal;
    EXPECT_TRUE(deleted);
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, ShowPageModalClearsPaintSuppression)
{
    // The modal page opens on an empty stack here; paintSuppressed must be back at 0 once
    // ShowPageModal returns.
    engine.paintSuppressed = 1;
    RecPage* modal = new RecPage(&engine, "pageModal");
    static RecPage* toClose;
    toClose = modal;
    engine.ScriptCall(engine.Now() + 100, [](TestEngine&, void*) { toClose->Close(1); });
    EXPECT_EQ(1, engine.ShowPageModal(modal));
    EXPECT_EQ(0, engine.paintSuppressed);
    delete modal;
}

// The property-like pages of this test show a subject; two of the same class
// with the same subject are the same view.
class SubjectEngine : public TestEngine {
protected:
    // Decides whether a newly opened page repeats an older one. Both must be RecPage of exactly
    // the same dynamic type with an equal nonzero subject, so a zero subject never matches.
    bool PageShowsSameSubject(TPDAUIEngineElementPage* older,
                              TPDAUIEngineElementPage* newer) override
    {
        RecPage* a = dynamic_cast<RecPage*>(older);
        RecPage* b = dynamic_cast<RecPage*>(newer);
        return a && b && typeid(*a) == typeid(*b) && a->subject != 0 && a->subject == b->subject;
    }
};

TEST(PageStackReplaceSame, ClosesTheOlderPageOfTheSameSubjectWithResult1)
{
    SubjectEngine engine;
    RecPage bottom(&engine, "pageMain");
    bool olderDeleted = false;
    RecPage* older = new RecPage(&engine, "pageProperties");
    older->subject = 42;
    older->deletedFlag = &olderDeleted;
    RecPage* other = new RecPage(&engine, "pageProperties");
    other->subject = 43;
    engine.OpenPage(&bottom);
    engine.OpenPage(older);
    engine.OpenPage(other);

    RecPage* newer = new RecPage(&engine, "pageProperties");
    newer->subject = 42;
    // With replaceSame true, the older page with subject 42 is marked closing with result 1 while
    // other, subject 43, is untouched. It stays counted because it is not on top.
    engine.OpenPage(newer, nullptr, true);
    EXPECT_EQ(1, older->closing);
    EXPECT_EQ(1, older->result);
    EXPECT_EQ(0, other->closing);

    // Without replaceSame nothing is closed.
    RecPage* again = new RecPage(&engine, "pageProperties");
    again->subject = 42;
    engine.OpenPage(again, nullptr, false);
    EXPECT_EQ(0, newer->closing);

    // The older page leaves when it reaches the top.
    engine.ClosePage(again, true);
    // After again, newer and other close, the marked older page is on top, so the pass at 60
    // removes and deletes it.
    engine.ClosePage(newer, true);
    engine.ClosePage(other, true);
    engine.Advance(60);
    EXPECT_TRUE(olderDeleted);
    EXPECT_EQ(1, engine.GetPageCount());
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, OpenPageWithAParentEmbedsWithoutTouchingTheStack)
{
    RecPage host(&engine, "pageHost");
    engine.OpenPage(&host);
    const int hostPaints = host.paintCount;
    TPDAUIEngineElementBox frame;
    // The frame is loaded into the host page so it has an owner to mark for layout when a page is
    // embedded.
    frame.OnLoad(&engine, &host, &host, nullptr, nullptr);

    RecPage* inner = new RecPage(&engine, "pageInner");  // the frame owns it from now on
    // The answer is the page's result byte, whatever its load left there.
    inner->onCommand = [](RecPage* p, TPDAUIEngineCommand& c) {
        if (c.name == CDString("load"))
            p->result = 1;
    };
    // With a parent, OpenPage adds the page as the frame's child instead of pushing it. It answers
    // the result byte the load handler set, here 1.
    EXPECT_EQ(1, engine.OpenPage(inner, &frame));
    EXPECT_EQ(1, engine.GetPageCount());
    ASSERT_EQ(1, frame.children.Count());
    EXPECT_EQ(inner, frame.children[0]);
    EXPECT_EQ(1, inner->loads);
    EXPECT_EQ(1, inner->CountReceived("load"));
    EXPECT_EQ(1, inner->loaded);
    EXPECT_EQ(1, inner->flex);
    EXPECT_EQ(&frame, inner->parent);
    EXPECT_GT(host.paintCount, hostPaints);  // marked for layout and repainted
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, PopupMaximizedPageIsLaidOutAtOnce)
{
    RecPage page(&engine, "pageDialog");
    // The popupMaximized class makes OpenPage lay the page out at once, so needsLayout is already
    // 0 and width takes the 300 maximum.
    page.className = "popupMaximized";
    page.maximumWidth = 300;
    page.maximumHeight = 200;
    engine.OpenPage(&page);
    EXPECT_EQ(0, page.needsLayout);
    EXPECT_EQ(300, page.width);
    EXPECT_EQ(250, page.left);
    engine.pages.RemoveAll();
}

// ---- Quit -------------------------------------------------------------------------------

TEST_F(PageStackTest, QuitInsideNestedModalPagesDeletesEveryPageOnce)
{
    engine.callbacks.quitCleanup = &RecordQuitCleanup;
    RecPage bottom(&engine, "pageMain");
    engine.OpenPage(&bottom);

    // Statics, because ScriptCall takes captureless lambdas; they hold the pages the nested
    // callbacks create.
    static RecPage* outer;
    static RecPage* inner;
    static bool innerDeleted, outerDeleted, plainDeleted;
    innerDeleted = outerDeleted = plainDeleted = false;
    outer = new RecPage(&engine, "pageOuter");
    outer->deletedFlag = &outerDeleted;

    // Inside the outer modal loop: open a plain page, then an inner modal page,
    // and quit from inside that one.
    engine.ScriptCall(engine.Now() + 100, [](TestEngine& e, void*) {
        // Runs inside the outer modal loop. plain is an ordinary page the engine owns, and inner
        // is shown modally from here, nesting a second loop.
        RecPage* plain = new RecPage(&e, "pagePlain");
        plain->deletedFlag = &plainDeleted;
        e.OpenPage(plain);
        inner = new RecPage(&e, "pageInner");
        inner->deletedFlag = &innerDeleted;
        // Quit is requested from within the inner loop, so both modal loops have to unwind.
        e.ScriptCall(e.Now() + 100, [](TestEngine& e2, void*) { e2.RequestQuit(); });
        e.ShowPageModal(inner);
        delete inner;  // the caller deletes its modal page
    });
    engine.ShowPageModal(outer);
    // inner was deleted by its caller and plain by the engine during quit. outer stays the test's
    // to delete, and bottom stays on the stack.
    EXPECT_TRUE(innerDeleted);
    EXPECT_TRUE(plainDeleted);   // owned by the engine
    EXPECT_FALSE(outerDeleted);  // still the caller's
    EXPECT_GE(calls.quitCleanups, 1);
    EXPECT_EQ(1, engine.GetPageCount());
    EXPECT_EQ(&bottom, engine.GetTopPage());
    delete outer;
    engine.pages.RemoveAll();
}

// A modal page that left the stack in the pass that quit still has the
// application clean up, once.
TEST_F(PageStackTest, QuitAfterTheModalPageLeftStillCleansUp)
{
    engine.callbacks.quitCleanup = &RecordQuitCleanup;
    RecPage bottom(&engine, "pageMain");
    engine.OpenPage(&bottom);
    static RecPage* modal;
    modal = new RecPage(&engine, "pageModal");
    // The page leaves the stack and quit is requested in the same callback, so the modal loop
    // meets quit with its page already gone and must still clean up once.
    engine.ScriptCall(engine.Now() + 100, [](TestEngine& e, void*) {
        e.ClosePage(modal, false);
        e.RequestQuit();
    });
    engine.ShowPageModal(modal);
    EXPECT_EQ(1, calls.quitCleanups);
    EXPECT_EQ(&bottom, engine.GetTopPage());
    delete modal;
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, QuitTimerPassLeavesModalPagesToTheirCallers)
{
    // A timer pass that runs after quit and before the modal loop notices it.
    RecPage bottom(&engine, "pageMain");
    engine.OpenPage(&bottom);
    static bool modalDeleted;
    modalDeleted = false;
    RecPage* modal = new RecPage(&engine, "pageModal");
    modal->deletedFlag = &modalDeleted;
    engine.ScriptCall(engine.Now() + 100, [](TestEngine& e, void*) {
        // Sets quit directly and moves lastProcessTimers back by 100, so ProcessTimers counts a
        // pass as due and runs it before the modal loop checks quit.
        e.quit = 1;
        e.lastProcessTimers -= 100;
        e.ProcessTimers();  // CloseFinishedPages with quit set
    });
    engine.ShowPageModal(modal);
    // That pass under quit took the modal page off the stack without deleting it.
    EXPECT_FALSE(modalDeleted);
    EXPECT_EQ(1, engine.GetPageCount());
    delete modal;  // the one and only delete
    EXPECT_TRUE(modalDeleted);
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, QuitWithABusyPageDoesNotSpin)
{
    RecPage bottom(&engine, "pageMain");
    RecPage middle(&engine, "pageMiddle");
    RecPage top(&engine, "pageTop");
    engine.OpenPage(&bottom);
    engine.OpenPage(&middle);
    engine.OpenPage(&top);
    top.busyWithInput = 1;  // its handler is still running further up
    engine.quit = 1;
    // With quit set, CloseFinishedPages tries to clear the stack. The busy top page refuses, and
    // the call returns instead of retrying, leaving all three pages.
    engine.CloseFinishedPages();  // returns: the busy page refuses to go
    EXPECT_EQ(3, engine.GetPageCount());
    top.busyWithInput = 0;
    // Once nothing is busy, the pass removes top and middle and stops at bottom. Keeping them
    // stops the engine from deleting these stack objects.
    top.keepAfterClose = middle.keepAfterClose = 1;
    engine.CloseFinishedPages();
    EXPECT_EQ(1, engine.GetPageCount());
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, QuitDeliversNoRepliesAndRequestQuitIsIdempotent)
{
    RecPage bottom(&engine, "pageMain");
    RecPage* dialog = new RecPage(&engine, "pageDialog");
    dialog->replyCommand.name = "dialogDone";
    engine.OpenPage(&bottom);
    engine.OpenPage(dialog);
    // RequestQuit sets quit and invalidates. A second call finds quit already set and leaves
    // invalidations unchanged.
    engine.RequestQuit();
    EXPECT_EQ(1, engine.quit);
    const int invalidations = engine.invalidations;
    engine.RequestQuit();
    EXPECT_EQ(invalidations, engine.invalidations);
    // Under quit the dialog is removed without its reply reaching bottom or the application.
    engine.CloseFinishedPages();
    EXPECT_EQ(1, engine.GetPageCount());
    EXPECT_EQ(0, bottom.CountReceived("dialogDone"));
    EXPECT_TRUE(calls.uiCommands.empty());
    engine.pages.RemoveAll();
}

TEST_F(PageStackTest, TerminateIsObservableAndEndsModalLoops)
{
    RecPage* modal = new RecPage(&engine, "pageModal");
    // Terminate, called inside the modal loop, is counted, sets quit and ends ShowPageModal. The
    // modal page is also taken off the stack so its caller can delete it.
    engine.ScriptCall(engine.Now() + 100, [](TestEngine& e, void*) { e.Terminate(); });
    engine.ShowPageModal(modal);
    EXPECT_EQ(1, engine.terminateCalls);
    EXPECT_EQ(1, engine.quit);
    EXPECT_EQ(0, engine.GetPageCount());  // not left on the stack for its deleting caller
    delete modal;
}

} // namespace
