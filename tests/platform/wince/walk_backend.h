#pragma once
// The program itself on the headless window, walked step by step, in a
// program and data folder of its own.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TConfig.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "wincore/WinApi.h"
#include "support/TestPaths.h"
#include "uiengine/elements/TPDAUIEngineElement.h"
#include "platform/wince/WalkBackend.h"
#include "platform/wince/DemoProgram.h"

namespace walktest {

using demoprogram::App;

using ::WalkBackend;

// A program folder of its own (the source skins, the default key map), its
// lock and data folders, and the walk's backend in force; all undone after.
struct WalkRun {
    WalkRun()
    {
        program = demoprogram::Prepare(std::filesystem::path(dir.path()));
        auto made = std::make_unique<WalkBackend>();
        walk = made.get();
        if (const char* frames = getenv("ORBETA_WALK_FRAMES"))
            walk->folder = frames;
        walk->SetTimeLimit(30000);
        WinUseBackend(std::move(made));
        TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
    }
    ~WalkRun()
    {
        WinUseBackend(nullptr);
        TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
        unsetenv("XDG_DATA_HOME");
    }
    WalkRun(const WalkRun&) = delete;
    WalkRun& operator=(const WalkRun&) = delete;

    testpaths::TempDir dir;
    std::filesystem::path program;
    WalkBackend* walk = nullptr;  // the backend's, in force until the end
};

} // namespace walktest
