/*
 * Emulates the registry calls in memory: TWinRegistryStore holds keys indexed by their WinLower
 * form, each with values indexed the same way, and keeps the caller's spelling for output. One
 * process-wide Registry, guarded by a single mutex, holds that store, a table from issued handle
 * numbers to key paths, and an optional backing file; the two root handles resolve to "HKLM" and
 * "HKCU" without a table entry. WinRegistrySetFile loads the file's line-based text through Parse,
 * and only RegFlushKey writes Serialize's output back. The Reg calls return Win32 error codes as
 * LONG.
 */
#include "wincore/WinRegistry.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "enginelib/base/SaveWhole.h"
#include "wincore/WinApi.h"
#include "wincore/WinInternal.h"

// The lookup goes through WinLower, the same form CreateKey stores under, so paths differing only
// in case name one key.
bool TWinRegistryStore::HasKey(const std::string& path) const { return keys_.count(WinLower(path)) != 0; }

// If the key exists it returns false and keeps the spelling from its first creation: creating
// "HKCU\Software" and then "HKCU\SOFTWARE" stores one key with the first spelling.
bool TWinRegistryStore::CreateKey(const std::string& path)
{
    const std::string lower = WinLower(path);
    if (keys_.count(lower))
        return false;
    keys_[lower].path = path;
    return true;
}

bool TWinRegistryStore::SetValue(const std::string& path, const std::string& name, DWORD type,
                                 const uint8_t* data, size_t size)
{
    // A null data pointer is accepted only with size 0, which stores an empty value.
    if (size > MaxValueSize || (size && !data))
        return false;
    auto it = keys_.find(WinLower(path));
    if (it == keys_.end())
        return false;
    // operator[] creates the value or overwrites an existing one, and the name's spelling is
    // updated to the latest write.
    Value& v = it->second.values[WinLower(name)];
    v.name = name;
    v.type = type;
    v.data.assign(data, data + size);
    return true;
}

// The returned pointer addresses the element inside the map; RegQueryValueExW uses it only while
// holding the registry lock.
const TWinRegistryStore::Value* TWinRegistryStore::FindValue(const std::string& path, const std::string& name) const
{
    auto it = keys_.find(WinLower(path));
    if (it == keys_.end())
        return nullptr;
    auto v = it->second.values.find(WinLower(name));
    return v == it->second.values.end() ? nullptr : &v->second;
}

// Returns false when either the key or the value is missing; the key itself is never removed.
bool TWinRegistryStore::DeleteValue(const std::string& path, const std::string& name)
{
    auto it = keys_.find(WinLower(path));
    return it != keys_.end() && it->second.values.erase(WinLower(name)) != 0;
}

namespace {

// Percent-encodes control bytes, space, '%' and DEL so that no field contains a space or line
// break; "My Key" becomes "My%20Key", and bytes of 0x80 and above pass through unchanged.
std::string Escape(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c <= ' ' || c == '%' || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Fails on a '%' without two hex digits after it: "a%20b" gives "a b", while "ab%2" and "%zz" are
// rejected. A decoded byte may be any value, including zero.
bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Rejects odd lengths and anything over MaxValueSize bytes before decoding; "0aFF" gives the bytes
// 0x0A and 0xFF, and "" gives no bytes.
bool Unhex(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text.size() % 2 || text.size() / 2 > TWinRegistryStore::MaxValueSize)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

// Space-separated fields of a line (an empty one after a trailing space).
std::vector<std::string> Fields(const std::string& line)
{
    // Consecutive spaces yield empty fields, so "K  x" has three fields and is rejected by Parse.
    std::vector<std::string> out;
    size_t i = 0;
    for (;;) {
        const size_t end = line.find(' ', i);
        if (end == std::string::npos) {
            out.push_back(line.substr(i));
            return out;
        }
        out.push_back(line.substr(i, end - i));
        i = end + 1;
    }
}

} // namespace

// Adds to the current store without clearing it and returns the number of lines it could not use;
// those lines are skipped, and the rest still load. A "V" line belongs to the last "K" line above
// it, so a V line before any K line counts as bad.
size_t TWinRegistryStore::Parse(const std::string& text)
{
    size_t bad = 0;
    std::string key;
    bool haveKey = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // The trailing carriage return is dropped so that files with CRLF line ends parse the same
        // way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> f = Fields(line);
        std::string name;
        // A key name must be non-empty after unescaping. A K line naming a key that already exists
        // just makes it current again.
        if (f.size() == 2 && f[0] == "K" && Unescape(f[1], name) && !name.empty()) {
            key = name;
            haveKey = true;
            CreateKey(key);
            continue;
        }
        std::vector<uint8_t> data;
        // An empty name field is accepted here, so a value with an empty name, serialized as "V 1
        // 41", round-trips.
        if (f.size() == 4 && f[0] == "V" && haveKey && Unescape(f[2], name) && Unhex(f[3], data)) {
            char* stop = nullptr;
            const unsigned long type = strtoul(f[1].c_str(), &stop, 10);
            // The whole field must be decimal digits, and the bound matters where unsigned long is
            // 64 bits: "4294967296" is rejected rather than truncated.
            if (!f[1].empty() && stop && !*stop && type <= 0xFFFFFFFFul) {
                SetValue(key, name, DWORD(type), data.data(), data.size());
                continue;
            }
        }
        ++bad;
    }
    return bad;
}

// Keys and values come out in the order of their lowered names, so output is deterministic. A
// REG_DWORD "Count" holding the bytes 01 00 00 00 under "HKCU\Software" is written as "K
// HKCU\Software" followed by "V 4 Count 01000000".
std::string TWinRegistryStore::Serialize() const
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const auto& [lower, key] : keys_) {
        out += "K " + Escape(key.path) + "\n";
        for (const auto& [vlower, v] : key.values) {
            out += "V " + std::to_string(v.type) + " " + Escape(v.name) + " ";
            for (uint8_t b : v.data) {
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            out += "\n";
        }
    }
    return out;
}

// The registry calls.

namespace {

// Handles start at 0x40004 and rise by 4 per open; next is never reset, even by WinRegistryReset,
// so a closed handle's number is not handed out again.
struct Registry {
    std::mutex mutex;
    TWinRegistryStore store;
    std::map<uintptr_t, std::string> open; // handle -> key path
    uintptr_t next = 0x40000;
    std::string file;
};

Registry& R()
{
    // The object is never deleted, so registry calls made while other statics are being destroyed
    // still find it.
    static Registry* r = new Registry;
    return *r;
}

// Path of a root or open key; false for an unknown handle. Lock held.
bool KeyPath(HKEY key, std::string& path)
{
    if (key == HKEY_LOCAL_MACHINE) {
        path = "HKLM";
        return true;
    }
    if (key == HKEY_CURRENT_USER) {
        path = "HKCU";
        return true;
    }
    auto it = R().open.find(reinterpret_cast<uintptr_t>(key));
    if (it == R().open.end())
        return false;
    path = it->second;
    return true;
}

// Root path joined with a sub key ('\' separated, empty parts dropped).
std::string Join(const std::string& base, LPCWSTR subKey)
{
    std::string out = base;
    std::string part;
    const std::string sub = WinToUtf8(subKey);
    for (size_t i = 0; i <= sub.size(); ++i) {
        if (i == sub.size() || sub[i] == '\\') {
            if (!part.empty())
                out += "\\" + part;
            part.clear();
        } else {
            part += sub[i];
        }
    }
    return out;
}

// Called with the lock held. Each call issues a new handle even for a path already open, and its
// table entry stays until RegCloseKey erases it.
HKEY OpenHandle(const std::string& path)
{
    Registry& r = R();
    r.next += 4;
    r.open[r.next] = path;
    return reinterpret_cast<HKEY>(r.next);
}

// Create and open never store the roots as keys, so a root path always resolves, even in an empty
// store.
bool IsRoot(const std::string& path) { return path == "HKLM" || path == "HKCU"; }

// With no file set this succeeds without writing; otherwise it rewrites the whole store, whichever
// key was flushed.
bool Save()
{
    Registry& r = R();
    if (r.file.empty())
        return true;
    std::string error;
    return SaveFileWhole(r.file, r.store.Serialize(), error);
}

} // namespace

void WinRegistryReset()
{
    std::lock_guard<std::mutex> lock(R().mutex);
    R().store.Clear();
    R().open.clear();
    R().file.clear();
}

// The path is kept even when loading fails. A missing file gives success and stays unwritten until
// the first flush. A file over MaxFileSize returns false with nothing parsed; a file with bad
// lines returns false with its good lines already loaded.
bool WinRegistrySetFile(const std::string& path)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.file = path;
    if (path.empty())
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true; // made at the first flush
    std::string text;
    char buf[65536];
    // read fails on the final partial block, so the gcount check is what keeps those last bytes.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        if (text.size() > TWinRegistryStore::MaxFileSize)
            return false;
    }
    return r.store.Parse(text) == 0;
}

LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, SECURITY_ATTRIBUTES*, HKEY* result,
                     DWORD* disposition)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string base;
    if (!result || !KeyPath(root, base))
        return LONG(ERROR_INVALID_HANDLE);
    // A root path is never created, so RegCreateKeyExW on a root reports REG_OPENED_EXISTING_KEY;
    // every successful call issues a new handle.
    const std::string path = Join(base, subKey);
    bool made = false;
    if (!IsRoot(path))
        made = r.store.CreateKey(path);
    if (disposition)
        *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, DWORD, HKEY* result)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string base;
    if (!result || !KeyPath(root, base))
        return LONG(ERROR_INVALID_HANDLE);
    const std::string path = Join(base, subKey);
    // A missing key leaves *result untouched.
    if (!IsRoot(path) && !r.store.HasKey(path))
        return LONG(ERROR_FILE_NOT_FOUND);
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string path;
    if (!KeyPath(key, path))
        return LONG(ERROR_INVALID_HANDLE);
    // Checking here returns ERROR_INVALID_PARAMETER before CreateKey, so a rejected call never
    // creates the root's key. The value changes only in memory until RegFlushKey.
    if (size > TWinRegistryStore::MaxValueSize || (size && !data))
        return LONG(ERROR_INVALID_PARAMETER);
    r.store.CreateKey(path); // a root's own values
    return r.store.SetValue(path, WinToUtf8(name), type, data, size) ? ERROR_SUCCESS : LONG(ERROR_INVALID_PARAMETER);
}

// Follows the size protocol: with data null, *size receives the needed size; with a buffer too
// small, nothing is copied and *size is raised to the needed size, as when a 4-byte value is read
// into 2 bytes with ERROR_MORE_DATA. The type is written even in that case.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string path;
    if (!KeyPath(key, path))
        return LONG(ERROR_INVALID_HANDLE);
    if (data && !size)
        return LONG(ERROR_INVALID_PARAMETER);
    const TWinRegistryStore::Value* v = r.store.FindValue(path, WinToUtf8(name));
    if (!v)
        return LONG(ERROR_FILE_NOT_FOUND);
    if (type)
        *type = v->type;
    const DWORD needed = DWORD(v->data.size());
    if (data) {
        if (*size < needed) {
            *size = needed;
            return LONG(ERROR_MORE_DATA);
        }
        std::copy(v->data.begin(), v->data.end(), data);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string path;
    if (!KeyPath(key, path))
        return LONG(ERROR_INVALID_HANDLE);
    return r.store.DeleteValue(path, WinToUtf8(name)) ? ERROR_SUCCESS : LONG(ERROR_FILE_NOT_FOUND);
}

// Any valid handle saves the whole store to the file, not just this key.
LONG RegFlushKey(HKEY key)
{
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string path;
    if (!KeyPath(key, path))
        return LONG(ERROR_INVALID_HANDLE);
    return Save() ? ERROR_SUCCESS : LONG(ERROR_WRITE_FAULT);
}

// Roots have no table entry, so they succeed without taking the lock. A handle that is unknown or
// already closed gives ERROR_INVALID_HANDLE, which reports a double close.
LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.open.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : LONG(ERROR_INVALID_HANDLE);
}
