/*
 * Keeps a newest-first list of text entries, capped at maximum_, where two entries count as the
 * same when they match without regard to case. Nuevo_Archivo puts an entry at the front, Text
 * joins the list with '|' for the settings file, and SetText rebuilds the list from that joined
 * form.
 */
#include "enginelib/nav/TConfigRecent.h"

#include <strings.h>

#include <algorithm>

namespace {
// Both adding and reading use this test, so "A.map" and "a.map" are one entry and the first
// spelling met is the one kept.
bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
} // namespace

DString TConfigRecent::Get(int index) const
{
    // Any index out of range, including every index on an empty list, gives an empty DString.
    if (index < 0 || index >= (int)entries_.size())
        return DString();
    return DString(entries_[index].c_str());
}

void TConfigRecent::Nuevo_Archivo(const char* text)
{
    // Null or empty text is ignored, so this never adds an empty entry.
    if (!text || !*text)
        return;
    std::string entry = text;
    // '|' separates entries in the settings file.
    for (char& c : entry)
        if (c == '|' || c == '\n' || c == '\r')
            c = ' ';
    // An earlier copy is removed before the insert, so re-adding an entry moves it to position 0
    // instead of repeating it.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const std::string& e) { return Same(e, entry); }),
                   entries_.end());
    entries_.insert(entries_.begin(), entry);
    // Drops the oldest entries past the cap, e.g. maximum_ 3 with 4 entries keeps the first 3; a
    // negative maximum_ empties the list rather than handing resize a negative size.
    if ((int)entries_.size() > maximum_)
        entries_.resize(maximum_ < 0 ? 0 : maximum_);
}

std::string TConfigRecent::Text() const
{
    std::string out;
    for (size_t i = 0; i < entries_.size(); ++i)
        out += (i ? "|" : "") + entries_[i];
    // Any other control character also becomes a space, so the text stays on one line.
    for (char& c : out)
        if ((unsigned char)c < 0x20)
            c = ' ';
    return out;
}

void TConfigRecent::SetText(const std::string& text)
{
    entries_.clear();
    Vector<DString> words;
    // Words past maximum_ are dropped, so if the cap is now lower than when the list was saved,
    // the oldest entries go.
    CDString(text.c_str()).Separa_En_Palabras("|", words);
    // A hand-edited file may repeat an entry: the first (newest) stays.
    for (int i = 0; i < words.Count() && (int)entries_.size() < maximum_; ++i)
        if (std::none_of(entries_.begin(), entries_.end(), [&](const std::string& e) { return Same(e, words[i].c_str()); }))
            entries_.push_back(words[i].c_str());
}
