// The whole program walked end to end on the headless window (walk_runner.h):
// every row of walk::kRows not marked pending opens its page through its route
// (and its further steps, each page on the way looked at), is closed again, gives the focus back and leaves each library request answered
// once; the run ends through the menu's Quit and "Yes". Rows marked pending are
// printed and skipped. With ORBETA_WALK_FRAMES naming a folder, the frame of
// each opened page is written there to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/TestPaths.h"
#include "walk_runner.h"

namespace {

TEST(ProgramWalk, EveryPageOpensThroughItsRouteClosesAndTheProgramQuits)
{
    testpaths::TempDir dir;
    walk::Walk run(testpaths::SourceDir(), dir.path());
    walk::WalkBackend& b = *run.backend;
    if (const char* frames = std::getenv("ORBETA_WALK_FRAMES")) {
        b.frames = frames;
        std::filesystem::create_directories(b.frames);
    }
    for (const walk::Row* row : b.pending)
        std::printf("[ PENDING  ] %s\n", walk::Describe(*row).c_str());

    ASSERT_TRUE(run.Run(20 * 60 * 1000));
    EXPECT_FALSE(run.ranWith);
    EXPECT_EQ("", b.Stopped()) << "the run was stopped, not quit";
    for (const std::string& f : b.failures)
        ADD_FAILURE() << f;
    // Every row was walked, then the quit box was answered.
    ASSERT_EQ(b.rows.size() + 1, b.seen.size());
    EXPECT_TRUE(b.quitAsked);
    EXPECT_TRUE(b.quitConfirmed);
    EXPECT_EQ("TPageMessageBox", b.seen.back().page);
    // No request was answered twice, and no box told the library an answer it
    // had not asked for. (The properties and list pages the executor opens
    // still tell it 0 unasked when they close: "EndProperties 0", "EndLists 0".)
    for (const std::string& answer : run.app->engine.recorder.endAnswers) {
        EXPECT_EQ(std::string::npos, answer.find(": late")) << answer;
        if (answer.rfind("EndMessageBox", 0) == 0)
            EXPECT_EQ(std::string::npos, answer.find(": unsolicited")) << answer;
    }
    // Nothing fell back to the platform's own message box.
    EXPECT_TRUE(b.MessageBoxes().empty());
    // A page that was opened and closed left nothing "not available" behind
    // (pending rows are not walked).
    for (const std::string& line : run.app->engine.recorder.log) {
        if (line.find("is not available") == std::string::npos)
            continue;
        if (walk::NamesPendingPage(line))
            std::printf("[ PENDING  ] %s\n", line.c_str());
        else
            ADD_FAILURE() << line;
    }
    std::printf("walked %zu rows in %u ms of the program's time; %zu pending\n", b.rows.size(), b.Now(),
                b.pending.size());
}

} // namespace
