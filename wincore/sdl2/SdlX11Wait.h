#pragma once
#include <cstdint>

#include <SDL.h>

namespace sdl2 {

// Sleeping for a window on X11. SDL reads the display connection several
// times each time it is asked for events, which makes every timer pass of an
// idle program cost about twice a bare wake-up. Here the connection is read
// only when something came, a wake-up or a signal arrived, or a second has
// passed (SDL also keeps the screen saver away and answers signals while it
// reads).
class X11Wait {
public:
    X11Wait();
    ~X11Wait();
    X11Wait(const X11Wait&) = delete;
    X11Wait& operator=(const X11Wait&) = delete;

    // False, and nothing changes, when the window is not on X11.
    bool Attach(SDL_Window* window);
    void Detach();
    bool Attached() const { return display_ != nullptr; }

    // Whether SDL must read the display before its queue is taken.
    bool NeedsPump(uint32_t now);
    void Pumped(uint32_t now);
    // Sleeps until the display has something, a wake-up, a signal or the timeout
    // (negative: none).
    void Wait(int timeoutMs);
    // Any thread.
    void Wake();

    static constexpr uint32_t PumpAtLeastEveryMs = 1000;

private:
    bool Pending();

    void* display_ = nullptr;
    int connection_ = -1;
    int wakeFd_ = -1;
    bool stirred_ = true;
    bool quiet_ = false;  // the last wait ended with nothing come
    uint32_t lastPump_ = 0;
};

} // namespace sdl2
