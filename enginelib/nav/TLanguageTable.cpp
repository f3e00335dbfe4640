/*
 * Holds one language's texts. Load fills the key-to-text map and the descriptive fields from a
 * key-value file, turning each value from UTF-8 into the default code page. Find, Text and
 * Substitute read that map. Reversed copies the table with every text written backwards and marks
 * the copy, so the English fallbacks given to Text are reversed too. Clear resets all of it, both
 * before loading and after a failed read.
 */
#include "enginelib/nav/TLanguageTable.h"

#include <algorithm>
#include <cctype>

#include "enginelib/base/CodePage.h"
#include "enginelib/nav/KeyValueFile.h"

namespace {
// Language tables are small; anything far larger is not one.
const long long kMaximumFileSize = 4 << 20;

std::string FromUtf8(const std::string& text)
{
    // The conversion goes by way of UTF-16, from UTF-8 into the default code page.
    const std::u16string wide = CodePage::ToUtf16(text.data(), (int)text.size(), CodePage::Utf8);
    std::string out;
    CodePage::FromUtf16(wide.data(), (int)wide.size(), CodePage::Default(), out);
    return out;
}
} // namespace

void TLanguageTable::Clear()
{
    texts_.clear();
    name.clear(), shortName.clear(), keyboard.clear(), mapKeyboard.clear();
    rightToLeft = false;
    reversed_ = false;
}

bool TLanguageTable::Load(const std::string& path, std::string& error)
{
    Clear();
    const KeyValueRead r = ReadKeyValueFile(
        path, kMaximumFileSize, "a language table", "text",
        [&](const std::string& key, const std::string& value, int, std::string&) {
            const std::string text = FromUtf8(value);
            // Keys not starting with '@' are texts, and a repeated key keeps the later line's
            // text. '@' keys not listed below are ignored.
            if (key[0] != '@')
                texts_[key] = text;
            else if (key == "@name")
                name = text;
            else if (key == "@short")
                shortName = text;
            else if (key == "@rtl")
                rightToLeft = text == "1";
            else if (key == "@keyboard")
                keyboard = text;
            else if (key == "@mapkeyboard")
                mapKeyboard = text;
            // Every line is accepted: the callback never reports an error of its own.
            return true;
        },
        error);
    if (r == KeyValueRead::Ok)
        return true;
    // A missing file gets its own message here; other failures keep the message the reader wrote.
    if (r == KeyValueRead::Missing)
        error = path + ": cannot be read";
    // Cleared again so that a read failing midway leaves no half-filled table.
    Clear();
    return false;
}

const std::string* TLanguageTable::Find(const std::string& key) const
{
    const auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

namespace {
// Formats keep their conversions readable: reversing around them would break printf.
void Reverse(std::string& text)
{
    // For example, 'Turn right' becomes 'thgir nruT', while 'In %d m' stays as written.
    if (text.find('%') == std::string::npos)
        std::reverse(text.begin(), text.end());
}
} // namespace

std::string TLanguageTable::Text(const std::string& key, const char* english) const
{
    if (const std::string* t = Find(key))
        return *t;
    // A null english gives an empty text.
    std::string out = english ? english : "";
    if (reversed_)
        Reverse(out);
    return out;
}

void TLanguageTable::Substitute(DString& text) const
{
    const char* s = text.c_str();
    const int n = text.Length();
    std::string out;
    bool changed = false;
    int i = 0;
    while (i < n) {
        // For example, in 'Go {E97} now' with E97 in the table, everything from '{' to '}' is
        // swapped for its text. '{e97}', '{E}' and '{97}' are copied as they stand.
        if (s[i] == '{') {
            // "{" capitals digits "}"
            int j = i + 1;
            while (j < n && std::isupper((unsigned char)s[j]))
                ++j;
            const int letters = j - (i + 1);
            const int digitsStart = j;
            while (j < n && std::isdigit((unsigned char)s[j]))
                ++j;
            if (letters > 0 && j > digitsStart && j < n && s[j] == '}') {
                // The key looked up is the id without its braces, e.g. 'E97'.
                if (const std::string* t = Find(std::string(s + i + 1, j - i - 1))) {
                    // out is started only at the first replacement, by copying the untouched
                    // prefix. A text with no known id therefore builds nothing and is left alone.
                    if (!changed)
                        out.assign(s, i), changed = true;
                    out += *t;
                    i = j + 1;
                    continue;
                }
            }
        }
        if (changed)
            out += s[i];
        ++i;
    }
    if (changed)
        text = DString(out.data(), (int)out.size(), text.GetCodepage());
}

TLanguageTable TLanguageTable::Reversed(const std::string& newName, const std::string& newShort) const
{
    // The map is copied whole before its texts are reversed, so this table is left untouched.
    TLanguageTable t = *this;
    t.name = newName;
    t.shortName = newShort;
    t.rightToLeft = true;
    t.reversed_ = true;
    for (auto& kv : t.texts_)
        Reverse(kv.second);
    return t;
}
