#pragma once
// The input a user gives the running program, drawn from a fixed-seed stream:
// the page families' random-input runs take their taps, drags, keys, commands
// and timer passes from it and add the pages they open themselves. The same
// seed gives the same run.
#include <cstddef>
#include <cstdint>

#include "support/TestEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace stresstest {

class AppRandomInput {
public:
    AppRandomInput(TestEngine& ui, uint32_t seed) : ui_(ui), state_(seed) {}

    // 0 to below - 1.
    int Next(int below)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return (int)((state_ >> 8) % (uint32_t)below);
    }

    // A press at (x, y), or the release there of the press before.
    void PressOrRelease(int x, int y)
    {
        if (down_)
            ui_.Release(x, y);
        else
            ui_.Press(x, y);
        down_ = !down_;
    }
    template <size_t N>
    void Key(const int (&keys)[N])
    {
        ui_.Key(keys[Next((int)N)], 30);
    }
    // One of names sent to the top page, answered yes or no at random, or
    // with the result a command starts with.
    template <size_t N>
    void Command(const char* const (&names)[N], bool withResult = true)
    {
        TPDAUIEngineCommand c(nullptr, names[Next((int)N)]);
        if (withResult)
            c.result = (unsigned char)Next(2);
        ui_.GetTopPage()->OnCommand(c);
    }
    void Wheel(int x, int y) { ui_.OnMouseWheel(x, y, Next(2) ? 120 : -120); }
    // A timer pass after 10 ms up to 10 + most ms.
    void Wait(int most = 400) { ui_.Advance(10 + Next(most)); }
    // A press the run left down is let go.
    void LetGo()
    {
        if (down_)
            ui_.Release(400, 240);
        down_ = false;
    }

private:
    TestEngine& ui_;
    uint32_t state_;
    bool down_ = false;
};

} // namespace stresstest
