// "/compileskins" killed at random moments: the next start finds the old or the
// new compiled skin whole. The long run is bench/compile_kill.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CompileKill.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

TEST(CompileKill, AKilledCompileLeavesTheOldOrTheNewCompiledSkin)
{
    // On a memory file system where there is one: the time goes to compiles and
    // kills, not to flushing the disk, and a kill stops a process all the same.
    const char* tmp = std::getenv("TMPDIR");
    const std::string kept = tmp ? tmp : "";
    if (std::filesystem::is_directory("/dev/shm"))
        setenv("TMPDIR", "/dev/shm", 1);
    testpaths::TempDir dir;
    if (tmp)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    WinSetLockFolder(dir / "locks");
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    WinUseBackend(std::make_unique<THeadlessBackend>(800, 480));

    compilekill::Options options;
    options.work = dir / "run";
    options.seed = 28;
    options.kills = 16;
    const compilekill::Report r = compilekill::Run(options);

    WinUseBackend(nullptr);
    unsetenv("XDG_DATA_HOME");
    for (const std::string& f : r.faults)
        ADD_FAILURE() << f;
    EXPECT_EQ(options.kills, r.fromOld + r.fromNew + r.fromXml + (int)r.faults.size());
    // The delays reach into the compile. How many children die before they end
    // depends on the machine's load; none at all means the test saw nothing.
    EXPECT_GT(r.killed, 0) << "one compile takes " << r.compileMs << " ms";
    RecordProperty("compile_ms", std::to_string(r.compileMs));
}

} // namespace
