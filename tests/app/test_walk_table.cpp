// Every executor row and library request of walk::kRows run on the headless test
// engine from the main page with a reply record: the page it opens is the row's
// (or none, when it reaches the library), the page closes as the row says, the
// main page is on top again with its focus, the reply arrives at most once and
// every request the library raised is answered exactly once. A row's further
// steps (the place or the category asked first) run in turn before its page is
// closed, each on the page it names. Rows whose page is
// still missing (Pending) are listed; one whose page now opens is named so that
// its flag can go.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/TOrbetaAppCallbacks.h"
#include "app/TUserControlFactory.h"
#include "enginelib/nav/TNavSimulation.h"
#include "exec_test_app.h"
#include "support/TestPaths.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "walk_routes.h"

namespace {
using namespace exectest;

class WalkTable : public ::testing::Test {
protected:
    WalkTable() : main(&app)
    {
        RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
        app.engine.SetCallbackProcesosLentos(FuncProcesosLentosCallBack, FuncMessageBoxCallBack, &app);
        RegisterEngineCallbacks(app);
        // As on the device: the viewers' own controls, and a modal loop for
        // the requests that wait for their page (the file request with its
        // wait byte, the modal text viewer).
        app.ui->callbacks.userControlFactory = TUserControlFactory::FuncCreateUserControlElementByNameCallBack;
        app.ui->modalLoopAvailable = 1;
        // A screenshot goes to the test's own folder.
        if (app.engine.config)
            app.engine.config->folders = dir.path().c_str();
        // A fixed time of the demo drive (the car on Main Street with its fix),
        // whatever the test program's own time: rows asking for the position
        // answer the same on a loaded machine.
        if (app.engine.simulation)
            app.engine.simulation->SetTime(40);
        app.ui->OpenPage(&main);
    }
    ~WalkTable() override { app.ui->pages.RemoveAllEqual(&main); }

    // Closes the top page as the row says, from inside a modal loop too.
    static void CloseTop(TestEngine& engine, void* data)
    {
        WalkTable* t = static_cast<WalkTable*>(data);
        TPDAUIEngineElementPage* top = engine.GetTopPage();
        if (!top || top == &t->main)
            return;
        t->opened = walk::ClassName(*top);
        const walk::Row& row = *t->row;
        if (row.close == walk::Close::Button) {
            TPDAUIEngineElement* b = top->FindElement(row.closeArg, false);
            if (b && b->visible) {
                TPDAUIEngineCommand c(b, b->onCommand.c_str());
                top->OnCommand(c);
            } else {
                t->problems.push_back(std::string("no ") + row.closeArg + " on " + t->opened);
            }
        } else if (row.close == walk::Close::Command || row.close == walk::Close::None) {
            // A page where none was expected is closed too, after being noted.
            TPDAUIEngineCommand c(nullptr, row.closeArg ? row.closeArg : "cancel");
            top->OnCommand(c);
        }
    }

    // The row's next step on the page on top: its element raises its command,
    // a list's row is chosen as a tap chooses it (selected, then its command).
    static void NextStep(TestEngine& engine, void* data)
    {
        WalkTable* t = static_cast<WalkTable*>(data);
        if (t->step >= t->steps.size())
            return;
        const walk::Step& s = t->steps[t->step++];
        TPDAUIEngineElementPage* top = engine.GetTopPage();
        const std::string cls = top ? walk::ClassName(*top) : "";
        TPDAUIEngineElement* e = cls == s.page ? top->FindElement(s.element.c_str(), false) : nullptr;
        auto* list = dynamic_cast<TPDAUIEngineElementListBox*>(e);
        if (!e || !e->IsShown() || (s.row >= 0 && (!list || !list->IsValidIndex(s.row)))) {
            t->problems.push_back("no " + s.element + " on " + cls + " (a step on " + s.page + ")");
            t->step = t->steps.size();
            return;
        }
        if (list && s.row >= 0) {
            list->selectedIndex = s.row;
            list->RaiseCommand(list->onSelectedIndexChangedCommand.c_str(), 0, 0, false);
        }
        e->RaiseCommand(e->onCommand.c_str(), 0, 0, false);
    }

    testpaths::TempDir dir;
    ExecApp app;
    RecMain main;
    const walk::Row* row = nullptr;
    std::string opened;
    std::vector<std::string> problems;
    std::vector<walk::Step> steps;
    size_t step = 0;
};

TEST_F(WalkTable, EveryCommandAndRequestOpensItsPageAndIsAnsweredOnce)
{
    std::vector<std::string> pending;
    for (const walk::Row& r : walk::kRows) {
        if (r.route != walk::Route::Command && r.route != walk::Route::Request)
            continue;
        row = &r;
        const std::string name = walk::Describe(r);
        SCOPED_TRACE(name);
        opened.clear();
        problems.clear();
        const enginelib::Recorder& rec = app.engine.recorder;
        const size_t requests = rec.requests.size(), logLines = rec.log.size();
        TPDAUIEngineElement* focus = main.focusedElement;
        const size_t replies = std::count(main.got.begin(), main.got.end(), "walkReply");
        TPDAUIEngineCommand reply(&main, "walkReply");

        steps = walk::StepsOf(r);
        step = 0;
        const int closeAt = 300 * (int)(steps.size() + 1);
        for (size_t i = 0; i < steps.size(); ++i)
            app.ui->ScriptCall(app.ui->Now() + 300 * (int)(i + 1), &NextStep, this);
        app.ui->ScriptCall(app.ui->Now() + closeAt, &CloseTop, this);
        app.ExecuteCommand(r.id, &reply, -1, r.arg, nullptr, -1, nullptr, nullptr);
        app.ui->Advance(closeAt + 200);
        // A countdown or a finished process closes the page by itself.
        for (int i = 0; i < 12 && app.ui->GetPageCount() > 1; ++i) {
            app.ui->Advance(1000);
            app.engine.OnTimerBeat();
        }

        bool notAvailable = false;
        for (size_t i = logLines; i < rec.log.size(); ++i)
            if (rec.log[i].find("is not available") != std::string::npos &&
                (!*r.page || rec.log[i].find(r.page) != std::string::npos))
                notAvailable = true;
        if (r.flags & walk::NeedsMap) {
            // The test engine has no map page to choose on: only the answers are checked.
        } else if (r.flags & walk::Pending) {
            pending.push_back(name);
            std::printf("[ PENDING  ] %s%s\n", name.c_str(), notAvailable ? " (not available)" : "");
        } else {
            EXPECT_FALSE(notAvailable);
            if (r.close != walk::Close::Itself && r.close != walk::Close::None) {
                EXPECT_EQ(r.page, opened);
            }
            if (r.close == walk::Close::None) {
                EXPECT_EQ("", opened);
            }
        }
        if (!(r.flags & walk::Pending)) {
            for (const std::string& p : problems)
                ADD_FAILURE() << p;
            // The main page is on top again with its focus; nothing answered twice.
            EXPECT_EQ(1, app.ui->GetPageCount());
            EXPECT_EQ(&main, app.ui->GetTopPage());
            EXPECT_EQ(focus, main.focusedElement);
            EXPECT_LE(std::count(main.got.begin(), main.got.end(), "walkReply") - replies, 1);
            for (size_t i = requests; i < rec.requests.size(); ++i)
                if (rec.requests[i].kind != enginelib::Recorder::ReqLogin) {
                    EXPECT_TRUE(rec.ExpectOneAnswer(rec.requests[i].id)) << "request from " << rec.requests[i].origin;
                }
        }
        // Leave nothing for the next row.
        while (app.ui->GetPageCount() > 1) {
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            app.ui->pages.RemoveAllEqual(top);
            delete top;
        }
        app.ui->quit = false;
    }
    std::printf("%zu rows pending\n", pending.size());
}

} // namespace
