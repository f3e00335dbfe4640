// The whole program walked end to end on the headless window (walk_runner.h):
// every row of walk::kRows not marked pending opens its page through its route
// (and its further steps, each page on the way looked at), is closed again,
// gives the focus back and leaves each library request answered once; then the
// demo drive runs a whole loop on the map page (its moments kept as frames, the
// pages it opens seen to come and go by themselves); the run ends through the
// menu's Quit and "Yes". Rows marked pending are printed and skipped. With
// ORBETA_WALK_FRAMES naming a folder, the frame of
// each opened page is written there to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "enginelib/nav/TDemoRoute.h"
#include "support/TestPaths.h"
#include "walk_runner.h"

namespace {

// The drive ran a whole loop after the rows: every moment came once, in the
// order of the loop, each showing another picture than the one before (the map
// follows the car); the over-speed opened the alert page, which went by itself
// once the car had slowed down.
void CheckTheLoop(const walk::WalkBackend& b)
{
    const double period = TDemoRoute::Get().Period();
    ASSERT_GE(b.driveFrom, 0) << "the drive's loop did not start";
    EXPECT_GE(b.driveTo - b.driveFrom, period);
    std::vector<std::string> moments;
    size_t alerts = 0;
    for (const walk::DriveSeen& d : b.driven) {
        EXPECT_GE(d.at, b.driveFrom) << d.what;
        EXPECT_LE(d.at, b.driveTo + 5) << d.what;
        if (d.page) {
            EXPECT_EQ("TPageSpeedAlert", d.what) << "at " << d.at << " s";
            EXPECT_GT(d.closedAt, d.at) << d.what << " at " << d.at << " s did not go";
            std::printf("the drive opened %s at %.1f s; it went at %.1f s%s\n", d.what.c_str(), d.at, d.closedAt,
                        d.closedByWalk ? ", closed with its button" : " by itself");
            alerts += d.what == "TPageSpeedAlert";
            continue;
        }
        moments.push_back(d.what);
        // A moment is kept within a few seconds of the drive's time for it.
        EXPECT_GE(d.changed, size_t(2000)) << d.what << ": the screen hardly changed since the moment before";
    }
    EXPECT_EQ(std::size(walk::kDriveMoments), moments.size());
    for (const walk::DriveMoment& m : walk::kDriveMoments)
        EXPECT_EQ(1, std::count(moments.begin(), moments.end(), m.name)) << m.name;
    EXPECT_GE(alerts, 1u) << "no over-speed alert in a whole loop";
    std::printf("the drive ran from %.1f s to %.1f s: %zu moments, %zu alert pages\n", b.driveFrom, b.driveTo,
                moments.size(), alerts);
}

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

    ASSERT_TRUE(run.Run(40 * 60 * 1000));
    EXPECT_FALSE(run.ranWith);
    EXPECT_EQ("", b.Stopped()) << "the run was stopped, not quit";
    for (const std::string& f : b.failures)
        ADD_FAILURE() << f;
    // Every row was walked, then the quit box was answered.
    ASSERT_EQ(b.rows.size() + 1, b.seen.size());
    EXPECT_TRUE(b.quitAsked);
    EXPECT_TRUE(b.quitConfirmed);
    EXPECT_EQ("TPageMessageBox", b.seen.back().page);
    // No request was answered twice, and no page told the library an answer it
    // had not asked for.
    for (const std::string& answer : run.app->engine.recorder.endAnswers) {
        EXPECT_EQ(std::string::npos, answer.find(": late")) << answer;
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
    CheckTheLoop(b);
    std::printf("walked %zu rows in %u ms of the program's time; %zu pending\n", b.rows.size(), b.Now(),
                b.pending.size());
}

} // namespace
