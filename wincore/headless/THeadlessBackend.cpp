/*
 * Stands in for a display with a virtual window, a virtual millisecond clock, a queue of scripted
 * input and a store of presented frames. The clock moves only through Sleep, Wait and Idle. Script
 * calls stamp each event at the script cursor, and Pump posts the events whose time the clock has
 * reached. Wait, Idle and Stop end the run when the time limit is reached or nothing more can
 * arrive. Present keeps the latest frames, each a full picture; when each call says what changed,
 * the oldest kept frame's pixels are reused and only the changed rows are patched.
 */
#include "wincore/headless/THeadlessBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "enginelib/draw/TDibIGformat.h"
#include "wincore/WinApi.h"

uint32_t THeadlessBackend::Frame::Pixel(int x, int y) const
{
    // A point outside the frame reads as 0 rather than indexing out of range.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

// Sizes are clamped to 1..16384, so a width of 0 becomes 1 and 20000 becomes 16384.
THeadlessBackend::THeadlessBackend(int width, int height, uint32_t clockStart)
    : width_(std::clamp(width, 1, 16384)), height_(std::clamp(height, 1, 16384)), start_(clockStart)
{
}

THeadlessBackend::~THeadlessBackend() = default;

uint32_t THeadlessBackend::Now()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Virtual time can pass 2^32 ms, so the result wraps modulo 2^32.
    return start_ + uint32_t(elapsed_);
}

void THeadlessBackend::Sleep(uint32_t ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    elapsed_ += ms;
    // The notify only wakes a starving Wait to re-check wakePending_; that Wait ends only if the
    // flag is set.
    wakeCv_.notify_all();
}

void THeadlessBackend::Pump()
{
    std::vector<Event> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the front needs checking: scriptAt_ never decreases, so events are queued in time
        // order.
        while (!script_.empty() && script_.front().time <= elapsed_) {
            due.push_back(script_.front());
            script_.pop_front();
        }
    }
    // Due events are posted after the lock is released, in the order they were scripted.
    const HWND hwnd = WinMainWindow();
    for (const Event& e : due)
        PostMessageW(hwnd, e.msg, e.wParam, e.lParam);
}

void THeadlessBackend::Wait(int timeoutMs)
{
    const char* stop = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A Wake or Add since the last Wait makes this call return at once without moving the
        // clock.
        if (wakePending_) {
            wakePending_ = false;
            return;
        }
        bool have = false;
        uint64_t target = 0;
        if (!script_.empty()) {
            have = true;
            target = script_.front().time;
        }
        if (timeoutMs >= 0) {
            // The target is the earlier of the next event and the timeout: with the clock at 100,
            // an event at 250 and timeoutMs 50, the clock moves to 150.
            const uint64_t t = elapsed_ + uint64_t(timeoutMs);
            target = have ? std::min(target, t) : t;
            have = true;
        }
        if (have) {
            // A timeLimit_ of 0 disables the limit; otherwise the clock is clamped to the limit
            // and the run stops.
            if (timeLimit_ && target >= timeLimit_) {
                elapsed_ = std::max<uint64_t>(elapsed_, timeLimit_);
                stop = "the virtual time limit was reached";
            } else {
                elapsed_ = std::max(elapsed_, target);
                return;
            }
        } else if (wakeCv_.wait_for(lock, std::chrono::milliseconds(starveWait_), [&] { return wakePending_; })) {
            wakePending_ = false;
            return;
        } else {
            stop = "nothing was left to wait for";
        }
    }
    // Called after the lock is released because Stop locks mutex_ itself.
    Stop(stop);
}

void THeadlessBackend::Wake()
{
    std::lock_guard<std::mutex> lock(mutex_);
    wakePending_ = true;
    wakeCv_.notify_all();
}

// Runs when PeekMessageW finds nothing: the clock moves one frame time, or less if an event is due
// sooner.
void THeadlessBackend::Idle()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        uint64_t next = elapsed_ + frameTime_;
        if (!script_.empty())
            next = std::min(next, std::max(elapsed_, script_.front().time));
        if (!timeLimit_ || next < timeLimit_) {
            elapsed_ = next;
            return;
        }
        elapsed_ = std::max<uint64_t>(elapsed_, timeLimit_);
    }
    Stop("the virtual time limit was reached");
}

void THeadlessBackend::Stop(const char* why)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the first reason is kept; later stops still destroy the window or post a quit.
        if (stopped_.empty())
            stopped_ = why;
    }
    if (HWND hwnd = WinMainWindow())
        ::DestroyWindow(hwnd);
    else
        PostQuitMessage(0);
}

std::string THeadlessBackend::Stopped() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

bool THeadlessBackend::SetOrientation(DWORD orientation)
{
    // While failure is configured, the orientation stays unchanged.
    if (orientationFails_)
        return false;
    orientation_ = orientation;
    return true;
}

bool THeadlessBackend::CreateWindow(const std::string&, const RECT& rect)
{
    // The title is ignored; only the rectangle is recorded.
    windowRect_ = rect;
    return true;
}

void THeadlessBackend::DestroyWindow()
{
    // Topmost and the raise count are kept after the window is destroyed.
    visible_ = false;
    captured_ = false;
}

namespace {

bool SameSize(const THeadlessBackend::Frame& f, const TWinFrame& frame)
{
    return f.width == frame.width && f.height == frame.height;
}

} // namespace

void THeadlessBackend::Present(const TWinFrame& frame)
{
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0)
        return;
    // A frame limit of 0 acts as 1.
    const size_t limit = std::max<size_t>(frameLimit_, 1);
    // Drops extra frames if the limit was lowered since the last present.
    while (frames_.size() > limit)
        frames_.pop_front();
    // The oldest frame's picture is taken over and brought up to date: it
    // differs from this one only where the frames since it and this one
    // changed, when all of them are of one size and told what changed.
    Frame f;
    bool whole = true;
    // Once the store is full, the oldest frame is reused for this one.
    if (frames_.size() == limit) {
        f = std::move(frames_.front());
        frames_.pop_front();
        // A full copy is needed if this present gives no parts, the size changed, or any kept
        // frame lacks parts or differs in size, because the oldest picture then cannot be patched
        // to the current state.
        whole = !frame.parts || frame.partCount <= 0 || !SameSize(f, frame) ||
                std::any_of(frames_.begin(), frames_.end(),
                            [&](const Frame& g) { return g.parts.empty() || !SameSize(g, frame); });
    }
    f.width = frame.width;
    f.height = frame.height;
    f.angle = frame.angle;
    f.area = frame.area;
    // A null parts pointer or a negative count gives no rectangles.
    f.parts.assign(frame.parts, frame.parts + (frame.parts ? std::max(frame.partCount, 0) : 0));
    f.painted = 0;
    // Areas are counted as given, before any clipping, so overlapping rectangles count once each.
    for (const RECT& r : f.parts)
        f.painted += (long long)(r.right - r.left) * (r.bottom - r.top);
    paintedPixels_ += f.painted;
    f.time = Now();
    // Rows are addressed through pitch, so padded source rows are skipped.
    const auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(frame.pixels + size_t(y) * size_t(frame.pitch));
    };
    if (whole) {
        // Appended row by row: no zero-filling of what is written next.
        f.pixels.clear();
        f.pixels.reserve(size_t(frame.width) * size_t(frame.height));
        for (int y = 0; y < frame.height; ++y)
            f.pixels.insert(f.pixels.end(), row(y), row(y) + frame.width);
    } else {
        // Each row from the leftmost to the rightmost pixel changed in it.
        std::vector<int> from(size_t(frame.height), frame.width), to(size_t(frame.height), 0);
        const auto mark = [&](const RECT& r) {
            const int left = std::clamp<int>(r.left, 0, frame.width);
            // Rectangles are clipped to the frame: {-5, 2, 10, 4} on an 8-wide frame marks columns
            // 0..8 of rows 2 and 3.
            const int right = std::clamp<int>(r.right, left, frame.width);
            const int top = std::clamp<int>(r.top, 0, frame.height);
            const int bottom = std::clamp<int>(r.bottom, top, frame.height);
            for (int y = top; left < right && y < bottom; ++y) {
                from[size_t(y)] = std::min(from[size_t(y)], left);
                to[size_t(y)] = std::max(to[size_t(y)], right);
            }
        };
        // The oldest picture lacks every change made since it, so the kept frames' parts are
        // marked as well as this one's.
        for (const Frame& g : frames_)
            for (const RECT& r : g.parts)
                mark(r);
        for (const RECT& r : f.parts)
            mark(r);
        // The reused pixel vector already holds width * height entries, so writes at this offset
        // stay in range.
        for (int y = 0; y < frame.height; ++y)
            if (from[size_t(y)] < to[size_t(y)])
                std::copy(row(y) + from[size_t(y)], row(y) + to[size_t(y)],
                          f.pixels.begin() + ptrdiff_t(size_t(y) * size_t(frame.width) + size_t(from[size_t(y)])));
    }
    frames_.push_back(std::move(f));
    ++framesPresented_;
}

bool THeadlessBackend::WritePng(const Frame& frame, const std::string& path, bool asDisplayed)
{
    // Frames whose pixel count does not match their size are rejected.
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != size_t(frame.width) * size_t(frame.height))
        return false;
    const int angle = asDisplayed ? frame.angle : 0;
    const bool swap = angle == 90 || angle == 270;
    // At 90 or 270 degrees the image dimensions are swapped.
    const int w = swap ? frame.height : frame.width;
    const int h = swap ? frame.width : frame.height;
    TDibIG dib;
    if (!dib.Crea(w, h, 32))
        return false;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dib.Row(y));
        for (int x = 0; x < w; ++x) {
            // (x, y) on the display comes from (sx, sy) of the frame turned clockwise.
            int sx = x, sy = y;
            // For a 4x3 frame at 90 degrees, image pixel (0, 0) comes from frame pixel (0, 2), the
            // bottom-left corner.
            if (angle == 90)
                sx = y, sy = frame.height - 1 - x;
            else if (angle == 180)
                sx = frame.width - 1 - x, sy = frame.height - 1 - y;
            else if (angle == 270)
                sx = frame.width - 1 - y, sy = x;
            // The top byte of x8r8g8b8 pixels is unused, so alpha is forced opaque.
            out[x] = frame.pixels[size_t(sy) * size_t(frame.width) + size_t(sx)] | 0xFF000000u;
        }
    }
    dib.Touch();
    std::vector<uint8_t> png;
    if (!TDibIGformat::EncodePng(dib, png))
        return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(png.data(), 1, png.size(), f) == png.size();
    // A failed close also counts as a failure, since buffered bytes may not have been written.
    return fclose(f) == 0 && ok;
}

int THeadlessBackend::MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    int answer;
    // Queued answers are used in order; when none are left, the box's first button is the answer,
    // e.g. IDYES for MB_YESNO.
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else {
        switch (type & MB_TYPEMASK) {
        case MB_ABORTRETRYIGNORE:
            answer = IDABORT;
            break;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            answer = IDYES;
            break;
        case MB_RETRYCANCEL:
            answer = IDRETRY;
            break;
        default:
            answer = IDOK;
            break;
        }
    }
    // Each call is recorded with the answer it got.
    boxes_.push_back(MessageBoxCall{text, caption, type, answer});
    return answer;
}

void THeadlessBackend::AnswerMessageBoxes(const std::vector<int>& answers)
{
    // Replaces any answers still pending.
    answers_.assign(answers.begin(), answers.end());
}

bool THeadlessBackend::PlaySound(const std::string& path, DWORD flags)
{
    // Only recorded; this always reports success.
    sounds_.push_back(SoundCall{path, flags});
    return true;
}

bool THeadlessBackend::StartProcess(const std::string& path, const std::string& arguments, int& pid)
{
    processes_.push_back(ProcessCall{path, arguments});
    // The call is always recorded; the process really starts only when this is enabled, and
    // otherwise pid is 0.
    if (startProcesses_)
        return TWinBackend::StartProcess(path, arguments, pid);
    pid = 0;
    return true;
}

// Script.

THeadlessBackend& THeadlessBackend::After(uint32_t ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The gap counts from the later of the cursor and the clock: with the clock at 500 and the
    // cursor at 200, After(100) puts the cursor at 600.
    scriptAt_ = std::max(scriptAt_, elapsed_) + ms;
    return *this;
}

THeadlessBackend& THeadlessBackend::Add(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(mutex_);
    scriptAt_ = std::max(scriptAt_, elapsed_);
    script_.push_back(Event{scriptAt_, msg, wParam, lParam});
    // Setting the flag lets a Wait that is blocked on starvation return, so the new event is
    // picked up.
    wakePending_ = true;
    wakeCv_.notify_all();
    return *this;
}

size_t THeadlessBackend::ScriptLeft() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return script_.size();
}

WPARAM THeadlessBackend::Buttons() const { return buttons_; }

THeadlessBackend& THeadlessBackend::PointerDown(int x, int y) { return ButtonDown(0, x, y); }

THeadlessBackend& THeadlessBackend::PointerMove(int x, int y)
{
    pointerX_ = x, pointerY_ = y;
    // wParam carries the held buttons, so a move after PointerDown is seen as a drag.
    return Add(WM_MOUSEMOVE, Buttons(), MAKELPARAM(x, y));
}

THeadlessBackend& THeadlessBackend::PointerUp(int x, int y) { return ButtonUp(0, x, y); }

THeadlessBackend& THeadlessBackend::Click(int x, int y) { return PointerDown(x, y).PointerUp(x, y); }

namespace {

// Values other than 1 and 2 are treated as the left button.
WPARAM ButtonBit(int button) { return button == 1 ? MK_RBUTTON : button == 2 ? MK_MBUTTON : MK_LBUTTON; }

} // namespace

THeadlessBackend& THeadlessBackend::ButtonDown(int button, int x, int y)
{
    static const UINT msgs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    // The bit is set before the message is added, so a down message reports its own button as
    // held.
    buttons_ |= ButtonBit(button);
    pointerX_ = x, pointerY_ = y;
    // The index is clamped, so an out-of-range button sends a left-button message.
    return Add(msgs[std::clamp(button, 0, 2)], Buttons(), MAKELPARAM(x, y));
}

THeadlessBackend& THeadlessBackend::ButtonUp(int button, int x, int y)
{
    static const UINT msgs[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    // The bit is cleared first, so the up message no longer reports the released button.
    buttons_ &= ~ButtonBit(button);
    pointerX_ = x, pointerY_ = y;
    return Add(msgs[std::clamp(button, 0, 2)], Buttons(), MAKELPARAM(x, y));
}

THeadlessBackend& THeadlessBackend::Wheel(int x, int y, int delta)
{
    // The wheel's point is in screen coordinates.
    POINT p{x, y};
    ::ClientToScreen(WinMainWindow(), &p);
    // The low word of wParam holds the button flags and the high word holds the delta.
    return Add(WM_MOUSEWHEEL, MAKEWPARAM(int(Buttons()), delta), MAKELPARAM(p.x, p.y));
}

// lParam 1 is a repeat count of one.
THeadlessBackend& THeadlessBackend::KeyDown(UINT vk) { return Add(WM_KEYDOWN, vk, 1); }

// Repeat count one, with bits 30 and 31 set as Windows sets them for a key release.
THeadlessBackend& THeadlessBackend::KeyUp(UINT vk) { return Add(WM_KEYUP, vk, LPARAM(int32_t(0xC0000001u))); }

THeadlessBackend& THeadlessBackend::Key(UINT vk) { return KeyDown(vk).KeyUp(vk); }

THeadlessBackend& THeadlessBackend::Char(WCHAR ch) { return Add(WM_CHAR, ch, 1); }

THeadlessBackend& THeadlessBackend::Text(const std::string& text)
{
    // Characters outside the BMP arrive as two WM_CHAR messages, one per surrogate.
    for (char16_t c : WinFromUtf8(text))
        Char(c);
    return *this;
}

THeadlessBackend& THeadlessBackend::Message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Add(msg, wParam, lParam);
}
