/*
 * Exercises the registry calls of the Win32 layer on a headless backend. Key paths and value names
 * match whatever their case, and a path with a leading or trailing backslash names the same key. A
 * short buffer gets the needed size back. A file set with WinRegistrySetFile carries keys and
 * values into a later run. A flush that cannot write everything leaves the previous file
 * untouched, and the text store behind the file skips bad lines but keeps the good ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "support/LimitedChild.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"
#include "wincore/WinRegistry.h"
#include "wincore/headless/THeadlessBackend.h"

namespace {

class Registry : public ::testing::Test {
protected:
    // Each case starts on a fresh backend, and a fresh backend holds no keys (the file test shows
    // this), so no case sees keys left by another.
    void SetUp() override { WinUseBackend(std::make_unique<THeadlessBackend>()); }
    void TearDown() override { WinUseBackend(nullptr); }
};

TEST_F(Registry, KeysAreCreatedOnceAndFoundInAnyCase)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The first create answers REG_CREATED_NEW_KEY through disposition; the second create below,
    // spelled in other case and with extra backslashes, must answer REG_OPENED_EXISTING_KEY.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Hardware\\Devicemap\\Touch", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS); // no file: nothing to write
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A handle closed once is no longer valid, so a second close answers ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(key), LONG(ERROR_INVALID_HANDLE));
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\hardware\\DEVICEMAP\\touch\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    // Neither a missing subkey nor the same path under another root is found: each root is its own
    // tree.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Hardware\\Nothing", 0, 0, &key), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Hardware\\Devicemap\\Touch", 0, 0, &key), LONG(ERROR_FILE_NOT_FOUND));
    // A handle value that no create or open returned is refused.
    EXPECT_EQ(RegFlushKey(reinterpret_cast<HKEY>(uintptr_t(0x77))), LONG(ERROR_INVALID_HANDLE));
}

TEST_F(Registry, ValuesAreSetQueriedAndDeleted)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Orbeta", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const DWORD level = 70;
    ASSERT_EQ(RegSetValueExW(key, u"Brightness", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null data buffer, with the name in other case, still reports the type and a size of 4
    // bytes for a DWORD.
    ASSERT_EQ(RegQueryValueExW(key, u"brightness", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    BYTE small[2];
    size = sizeof small;
    // A 2-byte buffer is too small for the 4-byte value: the call answers ERROR_MORE_DATA and
    // writes the needed size into size.
    EXPECT_EQ(RegQueryValueExW(key, u"Brightness", nullptr, &type, small, &size), LONG(ERROR_MORE_DATA));
    EXPECT_EQ(size, 4u);
    DWORD read = 0;
    size = sizeof read;
    ASSERT_EQ(RegQueryValueExW(key, u"Brightness", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(read, 70u);
    // A data buffer given without a size pointer is refused as a bad parameter.
    EXPECT_EQ(RegQueryValueExW(key, u"Brightness", nullptr, &type, reinterpret_cast<BYTE*>(&read), nullptr),
              LONG(ERROR_INVALID_PARAMETER));
    // Null data with a size of 8 is refused, while null data with size 0 is accepted as an empty
    // value in the file test below.
    EXPECT_EQ(RegSetValueExW(key, u"Null", 0, REG_BINARY, nullptr, 8), LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegDeleteValueW(key, u"BRIGHTNESS"), ERROR_SUCCESS);
    // Once the value is deleted by its upper-case name, a query answers ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegQueryValueExW(key, u"Brightness", nullptr, &type, nullptr, &size), LONG(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
}

TEST_F(Registry, AFileKeepsTheRegistryBetweenRuns)
{
    testpaths::TempDir dir;
    const std::string file = dir / "registry.txt";
    ASSERT_TRUE(WinRegistrySetFile(file)); // absent: made at the first flush
    HKEY key;
    // The names hold a space and a percent sign, and the string holds a non-ASCII letter and a
    // newline. All of them must survive the file's text form, where the store's parser treats % as
    // the start of an escape.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Soft ware\\Or%beta", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const char16_t text[] = u"caf\u00E9 \n";
    // sizeof text counts the terminating null: six characters plus the null, 14 bytes. The
    // read-back checks this same size.
    RegSetValueExW(key, u"Name with spaces", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
    RegSetValueExW(key, u"Empty", 0, REG_BINARY, nullptr, 0);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);

    // Replacing the backend drops the registry held in memory. The key is absent until the file is
    // set again, which shows that the values read below come from the file.
    WinUseBackend(std::make_unique<THeadlessBackend>()); // a new run
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Soft ware\\Or%beta", 0, 0, &key), ERROR_SUCCESS);
    ASSERT_TRUE(WinRegistrySetFile(file));
    // The key is opened in a different case from the one it was created with.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"soft ware\\or%BETA", 0, 0, &key), ERROR_SUCCESS);
    char16_t back[16] = {};
    DWORD type = 0, size = sizeof back;
    ASSERT_EQ(RegQueryValueExW(key, u"Name with spaces", nullptr, &type, reinterpret_cast<BYTE*>(back), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(std::u16string(back), std::u16string(text));
    // size starts at 99, so the check shows that the call writes 0 for the empty binary value.
    size = 99;
    EXPECT_EQ(RegQueryValueExW(key, u"Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    RegCloseKey(key);
}

std::string FileText(const std::string& path)
{
    // The file is read in binary mode, so line ends compare byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A flush that cannot write the whole registry (a full disk, here a file-size
// limit) answers failure and leaves the file it would have replaced as it was;
// one that just fits writes it whole.
TEST_F(Registry, AFlushThatCannotWriteKeepsTheOldFileAndSaysSo)
{
    testpaths::TempDir dir;
    const std::string file = dir / "registry.txt";
    ASSERT_TRUE(WinRegistrySetFile(file));
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Hardware\\Devicemap\\Touch", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExW(key, u"Calibrated", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    // before is the file as a successful flush wrote it; every case below restores it first.
    const std::string before = FileText(file);
    ASSERT_FALSE(before.empty());

    // What the next flush writes: the old content and one more value, small
    // enough that a buffered writer would hold it until the file is closed.
    const std::vector<uint8_t> points(100, 0x5A);
    // The expected new file is built with the store directly: parse the old text, add the 100-byte
    // value under the same key, then serialize. A successful flush must produce exactly this text.
    TWinRegistryStore grown;
    grown.Parse(before);
    grown.SetValue("HKLM\\Hardware\\Devicemap\\Touch", "CalibrationData", REG_BINARY, points.data(), points.size());
    const std::string after = grown.Serialize();
    ASSERT_LT(after.size(), 1000u);

    struct Case {
        size_t limit;
        bool saved;
    } cases[] = {{0, false}, {after.size() - 1, false}, {after.size(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // Resetting the file to the old text means no case starts from what a previous case wrote.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
        const int answer = testpaths::RunWithFileSizeLimit(c.limit, [&] {
            RegSetValueExW(key, u"CalibrationData", 0, REG_BINARY, points.data(), DWORD(points.size()));
            return RegFlushKey(key) == ERROR_SUCCESS ? 1 : 0;
        });
        EXPECT_EQ(c.saved ? 1 : 0, answer);
        EXPECT_EQ(c.saved ? after : before, FileText(file));
        // Whether the flush succeeded or failed, no file with the .new suffix is left next to the
        // registry.
        EXPECT_FALSE(std::ifstream(file + ".new").good());
    }
    RegCloseKey(key);
}

TEST(RegistryStore, BadLinesAreSkippedAndGoodOnesKept)
{
    TWinRegistryStore store;
    // Eight lines count as bad: the value before any key, the bad type, the odd hex, the two
    // broken escapes, the empty key, the unknown Q line and the oversized type. The CRLF key line
    // and the empty last line are not counted.
    const size_t bad = store.Parse("V 4 orphan 01000000\n"     // no key yet
                                   "K HKLM\\A\r\n"
                                   "V 4 good 02000000\n"
                                   "V x name 00\n"             // bad type
                                   "V 4 odd 123\n"             // odd hex
                                   "V 4 bad%zz 00\n"           // bad escape
                                   "V 4 cut% 00\n"             // escape cut short
                                   "K \n"                      // empty key
                                   "Q what\n"
                                   "V 99999999999 big 00\n"    // type too large
                                   "\n");
    EXPECT_EQ(bad, 8u);
    // The \r of the CRLF line is not part of the key name, and both the key and the value are
    // found in other case.
    ASSERT_TRUE(store.HasKey("hklm\\a"));
    const auto* v = store.FindValue("HKLM\\A", "GOOD");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, (std::vector<uint8_t>{2, 0, 0, 0}));
    // Only HKLM\A became a key; the empty K line added none.
    EXPECT_EQ(store.KeyCount(), 1u);
    // What it writes it reads back the same.
    TWinRegistryStore copy;
    // Serializing and then parsing loses nothing: the copy finds no bad lines and writes the same
    // text.
    EXPECT_EQ(copy.Parse(store.Serialize()), 0u);
    EXPECT_EQ(copy.Serialize(), store.Serialize());
}

} // namespace
