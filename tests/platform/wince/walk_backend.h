#pragma once
// The program itself on the headless window, walked step by step: each step
// waits for what it expects on screen, notes the frame (written to a folder
// when one is named) and taps the next element.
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
#include "wincore/headless/THeadlessBackend.h"

namespace walktest {

class App : public TOrbetaAppWinCE {
public:
    explicit App(const std::string& folder)
    {
        programFolder = folder.c_str();
        engine.dataFolder.clear();
        engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
        engine.config = new TConfig("");
    }
};

// Runs the walk's steps as frames are presented: each step waits for what it
// expects on screen, notes the frame and taps the next element.
class WalkBackend : public THeadlessBackend {
public:
    struct Step {
        const char* name;
        std::function<bool()> ready;                // what the step waits for
        std::function<TPDAUIEngineElement*()> tap;  // what it taps then (null: long press the map)
    };
    WalkBackend() : THeadlessBackend(800, 480) {}
    // A page without a timer paints once and then waits: the steps are also
    // looked at while the program waits.
    void Present(const TWinFrame& frame) override
    {
        THeadlessBackend::Present(frame);
        Walk();
    }
    void Wait(int timeoutMs) override
    {
        Walk();
        THeadlessBackend::Wait(timeoutMs);
    }
    void Idle() override
    {
        Walk();
        THeadlessBackend::Idle();
    }
    void Walk()
    {
        if (next >= steps.size() || Now() < waitUntil || !steps[next].ready())
            return;
        const Step& step = steps[next];
        seen.push_back(step.name);
        const Frame* last = LastFrame();
        if (last && !folder.empty())
            WritePng(*last, folder + "/" + std::to_string(next) + "_" + step.name + ".png");
        TPDAUIEngineElement* target = step.tap ? step.tap() : nullptr;
        if (step.tap && target) {
            const TRectIG r = target->GetScreenRect();
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            PointerDown(x, y).After(80).PointerUp(x, y);
        } else if (!step.tap) {
            PointerDown(300, 200).After(1200).PointerUp(300, 200);
        }
        ++next;
        waitUntil = Now() + 600;
    }
    std::vector<Step> steps;
    std::vector<std::string> seen;
    size_t next = 0;
    uint32_t waitUntil = 0;
    std::string folder;
};

// A program folder of its own (the source skins, the default key map), its
// lock and data folders, and the walk's backend in force; all undone after.
struct WalkRun {
    WalkRun()
    {
        namespace fs = std::filesystem;
        program = fs::path(dir.path()) / "program";
        fs::create_directories(program / "symbols");
        fs::create_directory_symlink(testpaths::SourceDir() + "/skins", program / "symbols/skins");
        fs::copy_file(testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
        fs::create_directories(dir / "locks");
        WinSetLockFolder(dir / "locks");
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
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
