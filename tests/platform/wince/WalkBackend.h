#pragma once
// A headless backend that walks the program through steps as it runs: each
// step waits for what it expects on screen, notes the frame (written to
// folder when one is named) and taps the element it names.
#include <functional>
#include <string>
#include <vector>

#include "uiengine/elements/TPDAUIEngineElement.h"
#include "wincore/headless/THeadlessBackend.h"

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
