// What stands in place of a user's file may be no file at all: a folder, a pipe
// nobody writes to, an endless device. Each reader names it, goes on with its
// defaults, and does so in bounded time and memory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVectorComandas.h"
#include "nav_fixture.h"
#include "support/HostileFile.h"
#include "support/LimitedChild.h"

namespace {

using testpaths::Hostile;

const size_t kChildMemory = size_t(512) << 20;

std::string Reason(Hostile kind)
{
    return kind == Hostile::Folder ? "is a folder, not a file" : "is not a file but a pipe or a device";
}

// The notice the start-up tells, from a child bounded in time and memory:
// 0 when it held expected, 1 when it did not, -1 when the child did not end.
int StartsAndTells(const std::string& folder, const std::function<void(TLumorGPSEngineInterface&)>& start,
                   const std::string& expected)
{
    return testpaths::RunBounded(20, kChildMemory, [&] {
        TLumorGPSEngineInterface f;
        navtest::InMemory(f, folder);
        start(f);
        const std::string notice = f.TakeSettingsNotice();
        if (notice.find(expected) == std::string::npos) {
            std::fprintf(stderr, "notice: %s\n", notice.c_str());
            return 1;
        }
        return 0;
    });
}

TEST(HostileFiles, EachReaderNamesTheFileAndGoesOn)
{
    const auto settings = [](TLumorGPSEngineInterface& f) { f.Inicializa0(); };
    const auto trees = [](TLumorGPSEngineInterface& f) {
        ASSERT_TRUE(navtest::Start(f));
        f.TakeSettingsNotice();
        f.ReadTrees();
        // The built-in menu stands.
        ASSERT_LT(0, f.trees[0]->Count());
    };
    const struct {
        const char* file;
        std::function<void(TLumorGPSEngineInterface&)> start;
        const char* said;  // after the file's path and before the reason
        const char* after;
    } readers[] = {
        {"enginelib.cfg", settings, ": ", "; the default settings are used"},
        {"favourites.txt", settings, " did not read whole (", "): nothing in it could be read"},
        {"historic.txt", settings, " did not read whole (", "): nothing in it could be read"},
        {"data/waypoints.txt", settings, " did not read whole (", "): nothing in it could be read"},
        {"trees/tree0.xml", trees, ": ", "; the built-in tree is used"},
    };
    for (const auto& r : readers) {
        for (Hostile kind : testpaths::kHostileKinds) {
            SCOPED_TRACE(std::string(r.file) + " as " + testpaths::HostileName(kind));
            testpaths::TempDir dir;
            ::mkdir((dir / "data").c_str(), 0700);
            ::mkdir((dir / "trees").c_str(), 0700);
            const std::string path = dir / r.file;
            ASSERT_TRUE(testpaths::MakeHostile(path, kind));
            EXPECT_EQ(0, StartsAndTells(dir.path(), r.start, path + r.said + Reason(kind) + r.after));
            // Nothing of the user's to keep aside.
            struct stat st;
            EXPECT_NE(0, ::lstat((path + ".damaged").c_str(), &st));
        }
    }
}

// A track named on the command line opens nothing and says why.
TEST(HostileFiles, ATrackFileThatIsNoFileOpensNothing)
{
    for (Hostile kind : testpaths::kHostileKinds) {
        SCOPED_TRACE(testpaths::HostileName(kind));
        testpaths::TempDir dir;
        const std::string path = dir / "drive.gpx";
        ASSERT_TRUE(testpaths::MakeHostile(path, kind));
        const int answer = testpaths::RunBounded(20, kChildMemory, [&] {
            TLumorGPSEngineInterface f;
            navtest::InMemory(f, dir.path());
            if (f.AbreDocumento(path))
                return 2;
            for (const std::string& line : f.recorder.log)
                if (line == path + ": " + Reason(kind))
                    return 0;
            return 1;
        });
        EXPECT_EQ(0, answer);
    }
}

} // namespace
