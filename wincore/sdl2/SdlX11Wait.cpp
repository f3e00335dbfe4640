#include "wincore/sdl2/SdlX11Wait.h"

#include <SDL_syswm.h>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#if defined(ORBETA_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#define ORBETA_X11_WAIT 1
#endif

namespace sdl2 {

X11Wait::X11Wait() { wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

X11Wait::~X11Wait()
{
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

bool X11Wait::Attach(SDL_Window* window)
{
#if defined(ORBETA_X11_WAIT)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (wakeFd_ < 0 || !window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return false;
    display_ = info.info.x11.display;
    connection_ = ConnectionNumber(info.info.x11.display);
    stirred_ = true;
    quiet_ = false;
    return true;
#else
    (void)window;
    return false;
#endif
}

void X11Wait::Detach()
{
    display_ = nullptr;
    connection_ = -1;
}

bool X11Wait::Pending()
{
#if defined(ORBETA_X11_WAIT)
    // Sends what is buffered, and reads what has come into Xlib's queue.
    return XPending(static_cast<Display*>(display_)) > 0;
#else
    return true;
#endif
}

bool X11Wait::NeedsPump(uint32_t now)
{
    if (!display_ || stirred_ || now - lastPump_ >= PumpAtLeastEveryMs)
        return true;
    if (quiet_) {
        // Nothing came while it slept.
        quiet_ = false;
        return false;
    }
    return Pending();
}

void X11Wait::Pumped(uint32_t now)
{
    stirred_ = false;
    quiet_ = false;
    lastPump_ = now;
}

void X11Wait::Wait(int timeoutMs)
{
    quiet_ = false;
    if (!display_ || stirred_)
        return;
    // Events an earlier call read from the connection wait in Xlib's queue,
    // where polling the connection does not see them.
    if (Pending()) {
        stirred_ = true;
        return;
    }
    pollfd fds[2] = {{connection_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int got = poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (got < 0 && errno == EINTR)
        stirred_ = true;  // a signal: SDL turns it into its quit event
    if (got > 0 && fds[0].revents)
        stirred_ = true;
    if (got > 0 && fds[1].revents) {
        uint64_t count;
        while (read(wakeFd_, &count, sizeof count) > 0) {
        }
    }
    quiet_ = got == 0;
}

void X11Wait::Wake()
{
    const uint64_t one = 1;
    if (wakeFd_ >= 0)
        (void)!write(wakeFd_, &one, sizeof one);
}

} // namespace sdl2
