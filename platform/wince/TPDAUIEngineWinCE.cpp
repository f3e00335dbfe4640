/*
 * Hosts the UI engine in one native window. The constructor registers the class, creates the
 * window where the stored geometry puts it, picks the UI scale and applies the screen mode, then
 * starts the window timer. RunModalLoop pulls messages until the page stack shrinks back to its
 * caller's count. The single global g_instance routes every message to WindowProcedure, which
 * turns pointer, key, wheel, timer and paint messages into engine calls and hands the rest to
 * elements that registered for them. Painting merges the window system's damage with the engine's,
 * draws into the back buffer and presents only what was painted.
 */
#include "platform/wince/TPDAUIEngineWinCE.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enginelib/base/Clipboard.h"
#include "enginelib/base/DUString.h"
#include "enginelib/base/Tick.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/elements/TPDAUIEngineElement.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// The one engine that the class procedure and the element-deleted hook reach. The constructor sets
// it before creating the window; the destructor clears it only while it still points at that
// engine.
TPDAUIEngineWinCE* g_instance = nullptr;

void EndProcess(int exitCode) { TerminateProcess(GetCurrentProcess(), (UINT)exitCode); }

// Called by Terminate after the engine's own termination. SetProcessEndHook replaces it, and null
// puts EndProcess back.
TPDAUIEngineWinCE::ProcessEndHook g_processEnd = &EndProcess;

// Window style of the full-screen mode: popup, visible, and the device's own bit.
const LONG kFullScreenStyle = (LONG)0x90000080;
// Frame changed, no size, no move.
const UINT kTopmostFlags = 0x23;
// Task bar and input-panel button hidden.
const DWORD kHideTaskBar = 10;

// Mouse positions are packed as signed 16-bit words, so a low word of 0xFFFF gives -1 rather than
// 65535, as happens for a captured pointer left of the window.
int SignedLow(LPARAM value) { return (int)(int16_t)(uint16_t)((uintptr_t)value & 0xFFFF); }
int SignedHigh(LPARAM value) { return (int)(int16_t)(uint16_t)(((uintptr_t)value >> 16) & 0xFFFF); }

// Display orientation codes and their angles.
int AngleOf(int orientation)
{
    // Any code that is not one of the three rotations, an unknown one included, counts as 0
    // degrees.
    switch (orientation) {
    case DMDO_90: return 90;
    case DMDO_180: return 180;
    case DMDO_270: return 270;
    default: return 0;
    }
}

bool IsOrientationCode(int value)
{
    return value == DMDO_0 || value == DMDO_90 || value == DMDO_180 || value == DMDO_270;
}

// The orientation after current among the supported ones (0 is always there):
// 0, 90, 180, 270 and round again.
int NextOrientation(int current, int supported)
{
    // The codes are the bits 0, 1, 2 and 4, so doubling walks the rotations and 8 wraps to 0. With
    // current 1 and supported 5, the walk tries 2 (not supported) and then 4, which it returns.
    // With nothing supported it reaches 0, which always ends the loop.
    int value = IsOrientationCode(current) ? current : DMDO_0;
    do {
        value = value == 0 ? 1 : value * 2;
        if (value == 8)
            value = 0;
    } while (value != 0 && !(supported & value));
    return value;
}

// The shell's full-screen calls. This window system has no task bar nor
// input-panel button to hide: the window's rectangle and style do it all.
struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
const DWORD SHIDIM_FLAGS = 0x0001;
const DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
const DWORD SHFS_SHOWTASKBAR = 0x0001;

// Both calls only check that the window exists; the mask, flags and state change nothing.
BOOL PocketSH_InitDialog(SHINITDLGINFO* info) { return info && IsWindow(info->hDlg); }
BOOL PocketSH_FullScreen(HWND hwnd, DWORD state) { return IsWindow(hwnd); }

// CDS_TEST asks without changing the display, and the answer comes back in dmDisplayOrientation.
// For DM_DISPLAYQUERYORIENTATION that answer is the mask of supported codes. On failure value is
// left untouched.
bool QueryOrientation(DWORD field, int& value)
{
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = field;
    if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr) != DISP_CHANGE_SUCCESSFUL)
        return false;
    value = (int)mode.dmDisplayOrientation;
    return true;
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

TPDAUIEngineWinCE::TPDAUIEngineWinCE(HINSTANCE instance_, const char* className_, const char* title,
                                     int configuredMode, uint8_t timerFlag_, float scale,
                                     int fixedWidth, int fixedHeight, int fixedLeft, int fixedTop,
                                     int keyboardKind, const char* windowGeometry)
    : instance(instance_), nativeMessages(5, 5, true), timerFlag(timerFlag_)
{
    // Starting at 0 makes the SetScreenMode call at the end of the constructor always apply: a
    // configured 0 is mapped to 2 there, so the mode passed never equals this one.
    screenMode = 0;
    // A width or height of 0 keeps the window's own size, and a left or top of -1 keeps its own
    // position (see FixedRect).
    fixedScreenWidth = fixedWidth;
    fixedScreenHeight = fixedHeight;
    fixedScreenLeft = fixedLeft;
    fixedScreenTop = fixedTop;
    screenKind = keyboardKind;
    modalLoopAvailable = 1;
    // Each paint covers what changed; the window shows the rest as it was.
    damageTracking = 1;
    // Engine time is the window system's time (virtual on the headless backend).
    SetTickSource([] { return (uint32_t)::GetTickCount(); });
    // Taken after the tick source is set, so it lies on the same clock that NoteDroppedTick
    // measures against.
    startTick = GetTickCountAdv();
    g_instance = this;
    // Drops the native-message entries of an element as it is deleted, so DeliverNativeMessage
    // never calls a dead target.
    SetElementDeletedHook(&TPDAUIEngineWinCE::ForgetElement);

    const DUString wideClass(className_ ? className_ : "", -1);
    const DUString wideTitle(title ? title : "", -1);
    // Kept for UnregisterClassW in the destructor.
    className = wideClass.Text();
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &TPDAUIEngineWinCE::ClassProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(101));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = wideClass.c_str();
    // A class this program registered before (an earlier engine) still serves.
    const bool registered =
        RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    // Where the window was at the end of the last run, when that still fits.
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    // The stored rectangle is fitted to the whole screen. Without a screen DC, or with no usable
    // geometry, the window system places the window.
    if (HDC screen = ::GetDC(nullptr)) {
        RECT stored;
        if (StoredWindowRect(windowGeometry, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES),
                             stored)) {
            x = stored.left, y = stored.top;
            width = stored.right - stored.left, height = stored.bottom - stored.top;
        }
        ReleaseDC(nullptr, screen);
    }
    // Without a class no window is made. Every method that checks window then does nothing, and
    // the scale, screen mode and timer below are never set up.
    if (registered)
        window = CreateWindowExW(0, wideClass.c_str(), wideTitle.c_str(), WS_POPUP, x, y, width, height, nullptr,
                                 nullptr, instance, nullptr);
    if (!window) {
        // Said once: everything after this works without a window.
        std::fprintf(stderr, "Orbeta: no window could be created (%s); running without one\n",
                     !registered ? "window class not registered" : "window creation failed");
        return;
    }

    // The engine's density scaling needs the screen's density.
    skinSettings.screenDpi = (float)ScreenDensity();
    // 0 follows the screen density with a floor of 1: 144 dpi gives 1.5, and 72 dpi gives 0.75,
    // raised to 1. -1 and -2 keep 1 but set dpiScale or sizeScale. chosenScale remembers the
    // choice, so WM_SIZE can recompute or keep it.
    if (scale == 0.0f) {
        const float density = skinSettings.screenDpi / 96.0f;
        skinSettings.uiScale = density < 1.0f ? 1.0f : density;
        chosenScale = 0.0f;
    } else if (scale == -1.0f) {
        skinSettings.uiScale = 1.0f;
        skinSettings.dpiScale = 1;
        chosenScale = -1.0f;
    } else if (scale == -2.0f) {
        skinSettings.uiScale = 1.0f;
        skinSettings.sizeScale = 1;
        chosenScale = -2.0f;
    } else if (std::isfinite(scale) && scale > 0.0f) {
        skinSettings.uiScale = scale;
        chosenScale = scale;
    } else {
        // Another negative or a broken value: no scale can come from it.
        skinSettings.uiScale = 1.0f;
        chosenScale = 1.0f;
    }

    // Shown by its screen mode, the window gets WM_MOVE and WM_SIZE: the engine
    // takes its screen size from them.
    SetScreenMode((configuredMode == 0 || configuredMode == 4) ? 2 : configuredMode, 0);
    // Every WM_TIMER with this id runs ProcessTimers. IdleTimerUntilDue and PostCommand reschedule
    // it later.
    SetTimer(window, TimerId, TimerPeriodMs, nullptr);
}

// Needs exactly five integers. The second to fifth are left, top, width and height. On a 1024x768
// screen, "0,100,50,800,600" keeps width 800 (bounds 240 to 1024), height 600, left 100 (bounds 0
// to 224) and top 50 (bounds 0 to 168), giving the rectangle 100,50 to 900,650.
bool TPDAUIEngineWinCE::StoredWindowRect(const char* geometry, int screenWidth, int screenHeight, RECT& rect)
{
    if (!geometry || !*geometry || screenWidth <= 0 || screenHeight <= 0)
        return false;
    // Five decimal integers joined by ','; anything else is not a geometry.
    // Digits beyond what a screen could use saturate instead of overflowing.
    const long long kLargest = 1000000000;
    long long values[5] = {};
    const char* p = geometry;
    for (int i = 0; i < 5; ++i) {
        // A string that ends early fails here too, because its terminating zero is not a comma.
        if (i > 0 && *p++ != ',')
            return false;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        if (*p < '0' || *p > '9')
            return false;
        long long v = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            v = std::min(kLargest, v * 10 + (*p - '0'));
        values[i] = negative ? -v : v;
    }
    // Trailing characters, or a width or height that is not positive, reject the whole text. A
    // negative left or top is accepted and clamped to 0 below.
    if (*p || values[3] <= 0 || values[4] <= 0)
        return false;
    const int kSmallestScreen = 240;
    // The lower bound is min(240, screen side), so on a screen narrower than 240 it is the screen
    // side. That keeps the low bound at or below the high one, as std::clamp requires.
    const long long width = std::clamp(values[3], (long long)std::min(kSmallestScreen, screenWidth),
                                       (long long)screenWidth);
    const long long height = std::clamp(values[4], (long long)std::min(kSmallestScreen, screenHeight),
                                        (long long)screenHeight);
    // width is at most screenWidth, so screenWidth - width is never negative and the clamp bounds
    // stay ordered.
    const long long left = std::clamp(values[1], 0LL, screenWidth - width);
    const long long top = std::clamp(values[2], 0LL, screenHeight - height);
    rect = RECT{(LONG)left, (LONG)top, (LONG)(left + width), (LONG)(top + height)};
    return true;
}

TPDAUIEngineWinCE::~TPDAUIEngineWinCE()
{
    // The window's last messages find no engine.
    if (g_instance == this) {
        g_instance = nullptr;
        SetElementDeletedHook(nullptr);
        SetTickSource(nullptr);
    }
    if (window) {
        // The timer is killed first, and window is nulled before DestroyWindow, so any engine
        // method reached while the window dies sees no window.
        KillTimer(window, TimerId);
        HWND old = window;
        window = nullptr;
        DestroyWindow(old);
        UnregisterClassW(className.c_str(), instance);
    }
    nativeMessages.RemoveAll();
}

TPDAUIEngineWinCE* TPDAUIEngineWinCE::Instance() { return g_instance; }

void TPDAUIEngineWinCE::SetProcessEndHook(ProcessEndHook hook)
{
    g_processEnd = hook ? hook : &EndProcess;
}

// Falls back to 96 when there is no screen DC or the reported density is not positive.
int TPDAUIEngineWinCE::ScreenDensity()
{
    HDC screen = ::GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// ---- the modal loop --------------------------------------------------------------------------

bool TPDAUIEngineWinCE::LoopBusy()
{
    // A held pointer counts as busy, so the loop keeps polling and repainting while a drag goes
    // on.
    if (pointerDown)
        return true;
    TPDAUIEngineElementPage* top = GetTopPage();
    if (!top)
        return false;
    // Element timers alone do not count: the window timer serves them.
    return top->animating || top->animations.Animations().Count() > 0 ||
           (continuousRedraw && top->IsAnimating());
}

// Each nested modal call passes the page count to return to, and the loop ends when the stack
// drops to it or quit is set. With only the first page open, the screen mode is applied again by
// force before looping.
void TPDAUIEngineWinCE::RunModalLoop(int pageCount)
{
    if (!window)
        return;
    if (pages.Count() == 1)
        SetScreenMode(screenMode, 1);
    MSG msg;
    while (pages.Count() > pageCount && !quit) {
        // The window timer is rescheduled for the next due engine timer before every wait, so a
        // blocking GetMessageW still wakes in time.
        IdleTimerUntilDue();
        if (LoopBusy()) {
            const BOOL got = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
            // When the window system reports a pass of this timer it did not deliver, the engine
            // gets that pass's time since startTick, so its timers keep their schedule.
            NoteDroppedTick();
            if (got) {
                // PeekMessageW returns true for the quit message, unlike GetMessageW, so it is
                // checked here by hand.
                if (msg.message == WM_QUIT) {
                    RequestQuit();
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            } else {
                // With an empty queue while busy, the loop paints right away (mode 1), so
                // animations advance on every pass instead of waiting for a message.
                Invalidate(1);
            }
        } else {
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0 || got == -1) {
                // The quit message (or a queue that cannot deliver any more) ends
                // every loop: nothing would wake this one again.
                RequestQuit();
                break;
            }
            NoteDroppedTick();
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void TPDAUIEngineWinCE::IdleTimerUntilDue()
{
    WinIdleTimer(window, TimerId, NextTimerPassIn());
}

void TPDAUIEngineWinCE::NoteDroppedTick()
{
    DWORD when = 0;
    if (WinTimerDropped(window, TimerId, when))
        NoteIdleTimerPass((int)TickElapsed(when, startTick));
}

// Sets the window timer to 0 so it fires on the next pass.
int TPDAUIEngineWinCE::PostCommand(const TPDAUIEngineCommand& command)
{
    const int result = TPDAUIEngine::PostCommand(command);
    // The next timer pass drains it: the window timer must not sleep through it.
    if (window)
        WinIdleTimer(window, TimerId, 0);
    return result;
}

// ---- painting --------------------------------------------------------------------------------

void TPDAUIEngineWinCE::Invalidate(int mode)
{
    // Marks the whole window. Modes 1 and 2 also paint at once, unless a paint is already running,
    // where UpdateWindow would nest.
    if (paintSuppressed || !window)
        return;
    DamageAll();
    InvalidateRect(window, nullptr, FALSE);
    if ((mode == 1 || mode == 2) && !painting)
        UpdateWindow(window);
}

void TPDAUIEngineWinCE::InvalidateElement(TPDAUIEngineElement* element)
{
    TPDAUIEngineElementPage* top = GetTopPage();
    if (!top || paintSuppressed || !element)
        return;
    // GetPage gives the outer page for an element of a page nested in an IFrame.
    if (element->GetPage() != top)
        return;
    // The element belongs to a page nested in the top page (GetPage already gave top for it), and
    // such elements are not damaged here.
    if (element->page && element->page != top && element->page->parent == top)
        return;
    // Cleared even when there is no window.
    top->paintReference = nullptr;
    if (!window)
        return;
    // Only where it shows; nothing at all when it does not.
    TRectIG r;
    if (!DamageElement(element, r))
        return;
    const RECT area = {r.left, r.top, r.right, r.bottom};
    InvalidateRect(window, &area, FALSE);
    if (top->closing)
        PostMessageW(window, WM_PAINT, 0, 0);
}

// With paintNow, busyPainting is set for the synchronous paint, so OnPaintMessage draws only the
// busy indicator over the last frame.
void TPDAUIEngineWinCE::OnClockTick(bool paintNow)
{
    if (painting || paintSuppressed || !window)
        return;
    DamageAll();
    InvalidateRect(window, nullptr, FALSE);
    if (paintNow) {
        busyPainting = 1;
        UpdateWindow(window);
        busyPainting = 0;
    }
}

// With no pages, the paint is still begun and ended, which validates the window's update region.
void TPDAUIEngineWinCE::OnPaintMessage()
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(window, &ps);
    // What the window system asks for (shown again, uncovered) joins what the
    // engine marked.
    RECT asked[TRectListIG::MostRects];
    const int count = WinPaintRects(window, asked, TRectListIG::MostRects);
    for (int i = 0; i < count; ++i)
        damage.Add(TRectIG(asked[i].left, asked[i].top, asked[i].right, asked[i].bottom));
    if (!pages.IsEmpty()) {
        if (busyPainting) {
            PaintBusyIndicator(hdc);
        } else {
            const int width = ScreenWidth();
            const int height = ScreenHeight();
            dc.SetSize(width, height);
            // The drawing context has no OpenGL mode: the engine always paints
            // into the double buffer.
            Paint();
            // Paint fills painted: either the whole frame or a list of rectangles. Only those go
            // from the back buffer to the window, and nothing is presented when neither is set.
            if (painted.all) {
                const RECT area = {0, 0, width, height};
                WinPresent(hdc, dc.GetBackBuffer(), &area);
            } else if (!painted.rects.IsEmpty()) {
                RECT parts[TRectListIG::MostRects];
                for (int i = 0; i < painted.rects.Count(); ++i)
                    parts[i] = RECT{painted.rects[i].left, painted.rects[i].top, painted.rects[i].right,
                                    painted.rects[i].bottom};
                WinPresentRects(hdc, dc.GetBackBuffer(), parts, painted.rects.Count());
            }
        }
    }
    EndPaint(window, &ps);
}

// The square is centred. On a 480x640 screen with a side of 64 it spans 208,288 to 272,352.
// Without the image nothing is drawn and no damage is marked.
void TPDAUIEngineWinCE::PaintBusyIndicator(HDC hdc)
{
    TDibIG* image = resources.GetImage("commonSandClock");
    if (!image)
        return;
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    dc.SetSize(width, height);
    const int left = (width - BusyIndicatorSize) / 2;
    const int top = (height - BusyIndicatorSize) / 2;
    const TRectIG square(left, top, left + BusyIndicatorSize, top + BusyIndicatorSize);
    dc.SetPen(TColorIG(0, 0, 0), 1);
    dc.SetBrush(TColorIG(255, 255, 255));
    dc.Rectangle(square);
    dc.StretchDIBits(square, TRectIG(0, 0, image->Width(), image->Height()), image);
    const RECT area = {0, 0, width, height};
    WinPresent(hdc, dc.GetBackBuffer(), &area);
    // The clock lies over the last frame: the next paint covers it all.
    DamageAll();
}

// ---- messages --------------------------------------------------------------------------------

LRESULT TPDAUIEngineWinCE::ClassProcedure(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam)
{
    // g_instance is set before the window is created, so even the creation messages reach
    // WindowProcedure. After the destructor clears it, messages get default handling.
    if (!g_instance)
        return DefWindowProcW(window, message, wParam, lParam);
    return g_instance->WindowProcedure(window, message, wParam, lParam);
}

LRESULT TPDAUIEngineWinCE::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message, but meaningful only for the mouse messages. For WM_MOUSEWHEEL
    // they are screen coordinates and are converted below.
    const int x = SignedLow(lParam);
    const int y = SignedHigh(lParam);
    switch (message) {
    case WM_DESTROY:
        // Both are needed: the engine's quit flag stops the loop test, and the quit message wakes
        // a loop blocked in GetMessageW.
        RequestQuit();
        PostQuitMessage(0);
        return 0;
    case WM_MOVE: {
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        skinSettings.windowX = origin.x;
        skinSettings.windowY = origin.y;
        SaveWindowGeometry();
        return 0;
    }
    case WM_SIZE: {
        // Recomputed before OnResize so the resized page is laid out at the right scale. For -1
        // and -2 the scale is left as it stands. The size given is the whole window rectangle, and
        // the position is the client origin.
        if (chosenScale > 0.0f) {
            skinSettings.uiScale = chosenScale;
        } else if (chosenScale == 0.0f) {
            const float density = (float)ScreenDensity() / 96.0f;
            skinSettings.uiScale = density < 1.0f ? 1.0f : density;
        }
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        RECT rect = {};
        GetWindowRect(hwnd, &rect);
        OnResize(origin.x, origin.y, rect.right - rect.left, rect.bottom - rect.top);
        return 0;
    }
    case WM_ACTIVATE:
        OnActivate((int)(wParam & 0xFFFF));
        return 0;
    case WM_SETFOCUS:
        appHasFocus = 1;
        return 0;
    case WM_KILLFOCUS:
        appHasFocus = 0;
        return 0;
    case WM_PAINT:
        OnPaintMessage();
        return 0;
    // Handled without DefWindowProcW. For WM_ERASEBKGND this keeps the class's white brush from
    // being drawn under the frame. None of these reach registered elements.
    case WM_ERASEBKGND:
    case WM_COMMAND:
    case 0x3D0:
    case 0x3D1:
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Nonzero tells the window system the key was handled.
        return OnKeyDown((int)wParam) ? 1 : 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return OnKeyUp((int)wParam) ? 1 : 0;
    case WM_CHAR:
        return OnChar((int)wParam) ? 1 : 0;
    case WM_TIMER:
        if (wParam == TimerId)
            ProcessTimers();
        return 0;
    case WM_MOUSEMOVE: {
        // A tap that callbacks.wakeUp consumed is swallowed whole: the moves during it and its
        // left-button release are ignored, and no capture is taken.
        if (clickSwallowed)
            return 1;
        // Button codes are 15 for middle, 1 for right, 0 for left and -1 for none. When several
        // buttons are held, middle wins, then right.
        const int button = (wParam & MK_MBUTTON) ? 15
                           : (wParam & MK_RBUTTON) ? 1
                           : (wParam & MK_LBUTTON) ? 0
                                                   : -1;
        OnPointerMove(x, y, button);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (callbacks.wakeUp && callbacks.wakeUp(callbacks.userData, 0)) {
            clickSwallowed = 1;
            return 1;
        }
        // Capture makes the matching release arrive even outside the window. It is paired with
        // ReleaseCapture on the release.
        SetCapture(hwnd);
        OnPointerDown(x, y, 0);
        return 0;
    case WM_LBUTTONUP:
        if (clickSwallowed) {
            clickSwallowed = 0;
            return 1;
        }
        ReleaseCapture();
        OnPointerUp(x, y, 0);
        return 0;
    case WM_RBUTTONDOWN:
        OnPointerDown(x, y, 1);
        return 0;
    case WM_RBUTTONUP:
        OnPointerUp(x, y, 1);
        return 0;
    case WM_MBUTTONDOWN:
        OnPointerDown(x, y, 15);
        return 0;
    case WM_MBUTTONUP:
        OnPointerUp(x, y, 15);
        return 1;
    case WM_MOUSEWHEEL: {
        POINT point = {x, y};
        ScreenToClient(hwnd, &point);
        // The delta is the signed high word of wParam, so one notch toward the user arrives as
        // -120.
        OnMouseWheel(point.x, point.y, SignedHigh((LPARAM)wParam));
        return 0;
    }
    default:
        break;
    }
    // Messages not handled above go first to elements registered for them while any page exists. A
    // delivered message skips DefWindowProcW.
    if (!pages.IsEmpty()) {
        bool delivered = false;
        DeliverNativeMessage(message, wParam, lParam, &delivered);
        if (delivered)
            return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TPDAUIEngineWinCE::OnActivate(int state)
{
    // Inactivation is ignored. Plain activation from mode 4 or 0 returns to the previous mode:
    // with mode 4 and previous 2, the screen goes to 2 and previous becomes 4.
    if (state == WA_INACTIVE)
        return;
    if (state == WA_ACTIVE && (screenMode == 4 || screenMode == 0)) {
        SetScreenMode(previousScreenMode, 0);
        return;
    }
    if (screenMode == 3 || screenMode == 5) {
        // Re-applied in place; the mode to go back to stays what it was.
        const int previous = previousScreenMode;
        SetScreenMode(screenMode, 1);
        previousScreenMode = previous;
    }
}

// ---- native messages -------------------------------------------------------------------------

void TPDAUIEngineWinCE::RegisterNativeMessage(int message, const char* command,
                                              TPDAUIEngineElement* target)
{
    // Nothing could receive a message without a target.
    if (!target)
        return;
    NativeMessageCommand* entry = new NativeMessageCommand;
    entry->message = message;
    entry->command = command ? command : "";
    entry->target = target;
    // Serials only grow and are never reused. A second registration of the same message and target
    // adds a second entry, and each entry is served.
    entry->serial = ++nextSerial_;
    nativeMessages.Add(entry);
}

// Removes only the first matching entry.
void TPDAUIEngineWinCE::UnregisterNativeMessage(int message, TPDAUIEngineElement* target)
{
    for (int i = 0; i < nativeMessages.Count(); ++i) {
        const NativeMessageCommand* entry = nativeMessages[i];
        if (entry->message == message && entry->target == target) {
            nativeMessages.Remove(i);
            return;
        }
    }
}

void TPDAUIEngineWinCE::ForgetElement(TPDAUIEngineElement* element)
{
    if (!g_instance)
        return;
    VectorP<NativeMessageCommand>& map = g_instance->nativeMessages;
    // Walks backwards so that Remove(i) does not skip the entry that moves into index i.
    for (int i = map.Count() - 1; i >= 0; --i)
        if (map[i]->target == element)
            map.Remove(i);
}

// Example: entries with serials 3, 5 and 7 wait for the message. While 5 runs, its receiver
// unregisters 3, so index i no longer holds 5 and the walk restarts at 0. It then skips 5, because
// 5 is not above served, and serves 7. Entries registered during delivery have serials above
// newest and stop the walk.
void TPDAUIEngineWinCE::DeliverNativeMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                             bool* delivered)
{
    // A receiver may register or unregister entries (or die) while it runs. The
    // map is in registration order, so the walk goes by serial number: each
    // entry that was there when the message came is served once at most.
    const uint64_t newest = nextSerial_;
    uint64_t served = 0;
    int i = 0;
    while (i < nativeMessages.Count()) {
        NativeMessageCommand* entry = nativeMessages[i];
        if (entry->serial > newest)
            break;
        if (entry->serial <= served || (UINT)entry->message != message) {
            ++i;
            continue;
        }
        served = entry->serial;
        // wParam and lParam are cut to int for the command.
        TPDAUIEngineCommand command(nullptr, entry->command.c_str(), (int)wParam, (int)lParam);
        *delivered = true;
        entry->target->OnCommand(command);
        if (i >= nativeMessages.Count() || nativeMessages[i]->serial != served)
            i = 0;  // the map changed: look again from the start
        else
            ++i;
    }
}

// ---- other operations ------------------------------------------------------------------------

bool TPDAUIEngineWinCE::MessageBox(const char* text, const char* caption)
{
    return ShowMessageBox(text, caption);
}

bool TPDAUIEngineWinCE::ShowMessageBox(const char* text, const char* caption)
{
    const DUString wideText(text ? text : "", -1);
    const DUString wideCaption(caption ? caption : "", -1);
    return MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), MB_ICONHAND) != 0;
}

void TPDAUIEngineWinCE::Terminate()
{
    TPDAUIEngine::Terminate();
    // The process ends with code -1 unless a hook replaced EndProcess.
    g_processEnd(-1);
}

bool TPDAUIEngineWinCE::HasHardwareKeyboard()
{
    // Kind 2 always has a keyboard, and kind 0 only on a 240x240 screen. Every other kind reports
    // none.
    if (screenKind == 2)
        return true;
    return screenKind == 0 && ScreenWidth() == 240 && ScreenHeight() == 240;
}

int TPDAUIEngineWinCE::NotifyOrientationChanged(int angle, int value)
{
    if (callbacks.orientation)
        callbacks.orientation(callbacks.userData, angle, value);
    return 1;
}

void TPDAUIEngineWinCE::SetClipboardText(const char* text) { Clipboard_SetTextBuf(text ? text : ""); }

DString TPDAUIEngineWinCE::GetClipboardText()
{
    DString text;
    Clipboard_GetTextBuf(text);
    return text;
}

int TPDAUIEngineWinCE::SetCPU100Mode(int on)
{
    // While set, LoopBusy also counts a top page that is animating, so the loop repaints without
    // pause.
    continuousRedraw = on ? 1 : 0;
    if (on && !paintSuppressed && window) {
        DamageAll();
        InvalidateRect(window, nullptr, FALSE);
    }
    return 1;
}

int TPDAUIEngineWinCE::TouchCalibrate()
{
    // The calibration function is looked up by name at run time. A missing library or function, or
    // a calibration that did not finish, returns 0.
    HMODULE library = LoadLibraryW(u"coredll.dll");
    if (!library)
        return 0;
    typedef BOOL (*CalibrateFunction)();
    CalibrateFunction calibrate =
        reinterpret_cast<CalibrateFunction>(GetProcAddressW(library, u"TouchCalibrate"));
    const BOOL done = calibrate ? calibrate() : FALSE;
    FreeLibrary(library);
    if (!done)
        return 0;
    // The key is opened, or created if absent, only to be flushed; its values are left as they
    // are.
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Hardware\\Devicemap\\Touch", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) == ERROR_SUCCESS) {
        RegFlushKey(key);
        RegCloseKey(key);
    }
    return 1;
}

// ---- screen modes, orientation and scale ------------------------------------------------------

RECT TPDAUIEngineWinCE::FixedRect(RECT rect) const
{
    // Example: rect 10,20 to 330,260 with width 480, height 0, left -1 and top 0 becomes 10,0 to
    // 490,240. The width is set, the height kept, and the top moved to 0 with the height kept.
    if (fixedScreenWidth)
        rect.right = rect.left + fixedScreenWidth;
    if (fixedScreenHeight)
        rect.bottom = rect.top + fixedScreenHeight;
    if (fixedScreenLeft != -1) {
        rect.right += fixedScreenLeft - rect.left;
        rect.left = fixedScreenLeft;
    }
    if (fixedScreenTop != -1) {
        rect.bottom += fixedScreenTop - rect.top;
        rect.top = fixedScreenTop;
    }
    return rect;
}

void TPDAUIEngineWinCE::ShowFullScreen(DWORD flags)
{
    SHINITDLGINFO info = {};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = window;
    info.dwFlags = SHIDIF_FULLSCREENNOMENUBAR;
    PocketSH_InitDialog(&info);
    PocketSH_FullScreen(window, flags);
}

void TPDAUIEngineWinCE::SetScreenMode(int mode, int force)
{
    if (mode == screenMode && !force)
        return;
    // The previous mode is recorded even without a window. A forced call with the same mode makes
    // previous equal to it.
    previousScreenMode = screenMode;
    screenMode = mode;
    if (!window)
        return;
    // Modes 1, 2 and 5 keep the window's rectangle, adjusted by the fixed values, and mode 5 also
    // puts the window on top. Mode 3 fills the screen, or 0x0 without a screen DC, then takes the
    // full-screen style. Mode 4 hides the window. Any other mode is only recorded.
    switch (mode) {
    case 1:
    case 2:
    case 5: {
        ShowFullScreen(mode == 5 ? kHideTaskBar : SHFS_SHOWTASKBAR);
        RECT rect = {};
        GetWindowRect(window, &rect);
        rect = FixedRect(rect);
        if (mode == 5) {
            ShowWindow(window, SW_SHOWNORMAL);
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kTopmostFlags);
            MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        } else {
            MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
            ShowWindow(window, SW_SHOWNORMAL);
        }
        break;
    }
    case 3: {
        ShowFullScreen(kHideTaskBar);
        RECT rect = {0, 0, 0, 0};
        HDC screen = ::GetDC(nullptr);
        if (screen) {
            rect.right = GetDeviceCaps(screen, HORZRES);
            rect.bottom = GetDeviceCaps(screen, VERTRES);
            ReleaseDC(nullptr, screen);
        }
        rect = FixedRect(rect);
        MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        ShowWindow(window, SW_SHOWNORMAL);
        SetWindowLongW(window, GWL_STYLE, kFullScreenStyle);
        break;
    }
    case 4:
        ShowWindow(window, SW_HIDE);
        break;
    default:
        break;
    }
}

// A negative request cycles to the next supported orientation. current reports the display's code,
// or -1 when it cannot be read.
bool TPDAUIEngineWinCE::SetScreenOrientation(int& requested, int& current)
{
    int supported = 0;
    const bool haveSupported = QueryOrientation(DM_DISPLAYQUERYORIENTATION, supported);
    int now = -1;
    const bool haveCurrent = QueryOrientation(DM_DISPLAYORIENTATION, now);
    current = haveCurrent ? now : -1;
    if (haveCurrent)
        skinSettings.screenRotation = AngleOf(now);
    if (!haveSupported || !haveCurrent || supported < 0)
        return false;

    int wanted = requested;
    if (wanted < 0)
        wanted = NextOrientation(now, supported);
    if (wanted == now)
        return true;

    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = (DWORD)wanted;
    if (ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_RESET, nullptr) != DISP_CHANGE_SUCCESSFUL) {
        // On failure, requested still reports the orientation that was tried.
        requested = wanted;
        return false;
    }
    // Going through 2 means SetScreenMode(3) is not skipped when the mode is already 3, and
    // previousScreenMode becomes 2.
    screenMode = 2;
    SetScreenMode(3, 0);
    skinSettings.screenRotation = AngleOf(wanted);
    requested = wanted;
    return true;
}

void TPDAUIEngineWinCE::SetScreenScale(float scale)
{
    TPDAUIEngineSkinSettings& s = skinSettings;
    // 0 derives the scale from the densities with a floor of 1: a screen at 192 dpi with a design
    // of 96 gives 2.0.
    if (scale == 0.0f) {
        s.screenDpi = (float)ScreenDensity();
        scale = s.designDpi > 0.0f ? s.screenDpi / s.designDpi : 1.0f;
        if (scale < 1.0f)
            scale = 1.0f;
    }
    // A scale that cannot size anything is refused.
    if (!std::isfinite(scale) || scale <= 0.0f)
        return;
    // Only modes 1 and 5 size the window from the scale, and there the scale stays at 1 or more.
    const bool resize = window && (screenMode == 1 || screenMode == 5);
    // A window sized by the scale does not go below its unscaled size.
    if (resize && scale < 1.0f)
        scale = 1.0f;
    const float old = s.uiScale;
    // An unchanged scale reloads nothing. chosenScale is set only past this point, so a later
    // WM_SIZE keeps the new scale.
    if (scale == old)
        return;
    chosenScale = scale;
    s.uiScale = scale;
    // Every image and size comes from the skin at the new scale; loaded before
    // the window changes size, so the page rebuilt on that change is built once.
    DString name = s.skinName;
    DString error;
    const bool loaded = LoadSkin(name, s.theme1Name, s.theme2Name, s.theme1Name, error);
    if (resize) {
        // The window grows or shrinks by the ratio of the scales, its top-left
        // corner kept.
        const float ratio = old > 0.0f ? scale / old : scale;
        RECT rect = {};
        GetWindowRect(window, &rect);
        const int width = (int)std::lround((rect.right - rect.left) * ratio);
        const int height = (int)std::lround((rect.bottom - rect.top) * ratio);
        MoveWindow(window, rect.left, rect.top, width, height, TRUE);
    }
    // The resize may already have rebuilt the top page at the new scale. The page is reloaded only
    // if its load-time scale or skin still differ, and only when the skin loaded.
    if (loaded)
        if (TPDAUIEngineElementPage* top = GetTopPage())
            if (top->uiScaleAtLoad != scale || top->skinNameAtLoad != s.skinName)
                top->Reload();
    // Mode 0 marks the whole window without painting now.
    Invalidate(0);
}
