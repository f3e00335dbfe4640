// The long run of the compile-kill test: "/compileskins" killed at random
// moments, as many times as asked, and what the next start finds checked.
//
//   compile_kill [kills] [seed] [folder for torn pages]
//
// Torn compiled pages that killed compiles leave aside are copied to the folder
// (seeds for fuzz/corpus/fuzz_compiled_page and fixtures). Exits 1 on a fault.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/wince/CompileKill.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

int main(int argc, char** argv)
{
    compilekill::Options options;
    options.kills = argc > 1 ? std::atoi(argv[1]) : 500;
    options.seed = argc > 2 ? (unsigned)std::strtoul(argv[2], nullptr, 10) : 1;
    if (argc > 3)
        options.keepTorn = argv[3];
    testpaths::TempDir dir;
    WinSetLockFolder(dir / "locks");
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    WinUseBackend(std::make_unique<THeadlessBackend>(800, 480));
    options.work = dir / "run";
    const compilekill::Report r = compilekill::Run(options);
    WinUseBackend(nullptr);
    for (const std::string& f : r.faults)
        std::printf("fault: %s\n", f.c_str());
    std::printf("%d kills (seed %u): %d killed, %d ended first; next start from old %d, new %d, XML %d; "
                "%d torn pages seen; one compile %.1f ms\n",
                options.kills, options.seed, r.killed, r.finished, r.fromOld, r.fromNew, r.fromXml, r.torn,
                r.compileMs);
    std::printf("%d passed, %zu failed\n", options.kills - (int)r.faults.size(), r.faults.size());
    return r.faults.empty() ? 0 : 1;
}
