/*
 * Declares the integer aliases, handle types, records and numeric constants that the host's
 * Win32-style calls take and return, so code written against those calls builds without system
 * headers. Each handle kind is a pointer to its own struct, so kinds cannot be mixed without a
 * cast. Inline helpers pack and unpack the 16-bit halves of WPARAM and LPARAM, and the constants
 * are grouped by the call or message that uses them.
 */
#pragma once
#include <cstddef>
#include <cstdint>

// The Windows CE types, messages and constants the host uses, declared here
// with the device's values. Handles are opaque numbers that are never
// dereferenced; WPARAM and LPARAM are pointer-sized. Text is UTF-16.

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using BOOL = int;
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
using LPDWORD = DWORD*;

#ifndef TRUE
// The guards keep any TRUE or FALSE already defined by an earlier header instead of redefining it.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// These structs are declared but never defined, so each handle alias is a distinct incomplete
// pointer type: passing an HDC where an HWND is expected fails to compile.
struct HWND__;
struct HINSTANCE__;
struct HDC__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HMENU__;
struct HKEY__;
struct HWAVEOUT__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HDC = HDC__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HMENU = HMENU__*;
using HKEY = HKEY__*;
using HWAVEOUT = HWAVEOUT__*;
using HANDLE = void*;
using HGDIOBJ = void*;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// hwnd, message, wParam and lParam match the four arguments a WNDPROC receives, in the same order.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);
using FARPROC = intptr_t (*)();
using LPTHREAD_START_ROUTINE = DWORD (*)(void*);

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
};

struct STARTUPINFOW {
    DWORD cb;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// The display-mode record of ChangeDisplaySettingsEx (192 bytes, as the host
// passes it). Only the fields below the padding are read or written.
struct DEVMODEW {
    // The fields take 64 + 4*2 + 6*4 = 96 bytes, which is where the padding size below comes from.
    WCHAR dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
    DWORD dmDisplayOrientation;
    BYTE dmReserved[192 - 96];
};
// Adding, removing or resizing a field above breaks the build here instead of silently changing
// the record's size.
static_assert(sizeof(DEVMODEW) == 192, "display-mode record is 192 bytes");

// Signed halves of lParam (pointer coordinates) and unsigned words.
inline WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
// Only bits 16 to 31 are kept, so on a 64-bit build the upper half of the value is ignored.
inline WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// Going through int16_t sign-extends each half: lParam 0x0005FFFE gives x = -2 and y = 5, so
// points left of or above the origin stay negative.
inline int GET_X_LPARAM(LPARAM l) { return int(int16_t(uint16_t(uintptr_t(l) & 0xFFFF))); }
inline int GET_Y_LPARAM(LPARAM l) { return int(int16_t(uint16_t((uintptr_t(l) >> 16) & 0xFFFF))); }
// The high word of wParam is signed: 0xFF880000 gives -120, one WHEEL_DELTA notch.
inline int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return int(int16_t(HIWORD(w))); }
// Two 16-bit values in one lParam (each keeps only its low 16 bits), the
// high one sign-extended as on the device.
inline LPARAM MAKELPARAM(int lo, int hi)
{
    // MAKELPARAM(-2, -1) packs 0xFFFFFFFE, which becomes the LPARAM -2 (all upper bits set on
    // 64-bit), and GET_X_LPARAM and GET_Y_LPARAM give back -2 and -1; MAKELPARAM(70000, 0) keeps
    // only 70000 & 0xFFFF = 4464.
    return LPARAM(int32_t(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16)));
}
inline WPARAM MAKEWPARAM(int lo, int hi)
{
    // Unlike MAKELPARAM the result is zero-extended: MAKEWPARAM(0, -120) is 0xFF880000, which
    // GET_WHEEL_DELTA_WPARAM turns back into -120.
    return WPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16));
}
// The id is cut to 16 bits and carried as the pointer's value, so such a pointer is a number and
// is not text to be read.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(uintptr_t(WORD(i))))

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DEVICECHANGE = 0x0219;
// Message numbers from WM_USER upward are free for a window class's own messages.
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE low word.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;

// Button state in pointer messages' wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// One wheel notch.
constexpr int WHEEL_DELTA = 120;

// Virtual keys.
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;

// Class and window styles, creation.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
// This is the bit pattern 0x80000000 read as an int, the most negative int on a two's-complement
// build.
constexpr int CW_USEDEFAULT = int(0x80000000u);
// Negative indexes select the style words rather than a window's extra bytes.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// SetWindowPos.
#define HWND_TOPMOST (reinterpret_cast<HWND>(intptr_t(-1)))
// -1 and -2 are sentinel values given where SetWindowPos takes the window to insert after; they
// name no window.
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(intptr_t(-2)))
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Stock objects, resources.
constexpr int WHITE_BRUSH = 0;
#define IDC_ARROW MAKEINTRESOURCEW(32512)

// Raster operation of a plain copy.
constexpr DWORD SRCCOPY = 0x00CC0020;

// Message boxes: buttons, icons and answers.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
// The button set sits in the low four bits and the icon in the next four: MB_YESNO |
// MB_ICONQUESTION is 0x24, and 0x24 & MB_TYPEMASK is 4, MB_YESNO.
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Display settings.
constexpr DWORD DM_DISPLAYORIENTATION = 0x00800000;
constexpr DWORD DM_DISPLAYQUERYORIENTATION = 0x01000000;
constexpr DWORD DMDO_0 = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
// DMDO_270 is 4, not 3, so an orientation value cannot be computed by multiplying a count of
// quarter turns.
constexpr DWORD DMDO_270 = 4;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr DWORD CDS_RESET = 0x40000000;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr LONG DISP_CHANGE_BADPARAM = -5;

// Registry.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(uintptr_t(0x80000001u)))
// The roots are fixed handle values; the registry calls compare against them by value and never
// keep them in their table of open handles.
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(uintptr_t(0x80000002u)))
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
// These two values are what RegCreateKeyExW writes through its disposition pointer.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Errors (results and GetLastError).
constexpr LONG ERROR_SUCCESS = 0;
// Registry calls return these as LONG, casting the DWORD constants, while other calls report them
// through GetLastError.
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;

// Waiting.
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
// WAIT_FAILED has the same value as INFINITE; one is a wait result and the other a timeout
// argument, so the two are never compared with each other.
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
// -1 is distinct from a null handle, so a check against one does not catch the other.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(intptr_t(-1)))

// PlaySound.
constexpr DWORD SND_SYNC = 0x0000;
// SND_SYNC is zero, so a sound plays synchronously whenever SND_ASYNC is absent.
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_NOSTOP = 0x0010;
constexpr DWORD SND_FILENAME = 0x00020000;

// waveOut results.
constexpr UINT MMSYSERR_NOERROR = 0;
