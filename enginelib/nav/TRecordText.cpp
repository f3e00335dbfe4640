/*
 * Writes and reads the pieces of the record text form. Escape and AppendNumber build field values,
 * ForEachField splits and unescapes one line, and the Parse functions accept only text that is
 * wholly a number. ForEachRecordLine walks a file's lines, hands each record line to the caller
 * and tallies what did not read. RecordProblem then turns that tally and the caller's count of
 * records into one line of text.
 */
#include "enginelib/nav/TRecordText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace recordtext {

void Escape(std::string& out, const DString& text)
{
    // Each escaped byte becomes two hex digits, high nibble first, so a tab (9) is written \x09;
    // the reader's two-digit parse gets exactly these back.
    static const char hex[] = "0123456789ABCDEF";
    const char* p = text.c_str();
    for (int i = 0; i < text.Length(); ++i) {
        const unsigned char c = (unsigned char)p[i];
        if (c == '\\' || c == '|') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += (char)c;
        }
    }
}

void AppendNumber(std::string& out, double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

bool ParseInt(std::string_view text, int& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading whitespace or '+', and r.ptr must reach the end, so "12 " and
    // "12x" fail. A value beyond the type's range gives result_out_of_range and fails too.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

bool ParseInt64(std::string_view text, long long& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

bool ParseDouble(std::string_view text, double& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", and isfinite turns them away.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

bool ForEachField(std::string_view line, const std::function<bool(std::string_view, const std::string&)>& field)
{
    size_t at = 0;
    while (at <= line.size()) {
        // The field up to the next unescaped '|', unescaped as it goes.
        const size_t eq = line.find('=', at);
        if (eq == std::string_view::npos)
            return false;
        const std::string_view key = line.substr(at, eq - at);
        std::string value;
        size_t i = eq + 1;
        for (; i < line.size() && line[i] != '|'; ++i) {
            if (line[i] != '\\') {
                value += line[i];
                continue;
            }
            if (++i >= line.size())
                return false;
            if (line[i] == '\\' || line[i] == '|') {
                value += line[i];
            } else if (unsigned byte = 0; line[i] == 'x' && i + 2 < line.size() &&
                       std::from_chars(line.data() + i + 1, line.data() + i + 3, byte, 16).ptr ==
                           line.data() + i + 3) {
                value += (char)byte;
                i += 2;
            } else {
                return false;
            }
        }
        if (!field(key, value))
            return false;
        at = i + 1;
    }
    return true;
}

bool CountLine(std::string_view line, const char* word, int& n)
{
    const size_t w = std::strlen(word);
    // With word "end", "end 3" passes, while "end", "end " and "end -1" fail. The size test asks
    // for at least one byte after the space.
    return line.size() > w + 1 && line.compare(0, w, word) == 0 && line[w] == ' ' &&
           ParseInt(line.substr(w + 1), n) && n >= 0;
}

std::string Lines(int n, const char* what, const char* many)
{
    // n == 1 always takes what ("1 entry"). Other counts take many when it is given, else what
    // plus "s" ("0 damaged lines").
    if (n != 1 && many)
        return std::to_string(n) + " " + many;
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

RecordLines ForEachRecordLine(const std::string& text, const char* header, const char* stem,
                              const std::function<bool(std::string_view)>& firstIsRecord,
                              const std::function<bool(std::string_view)>& line)
{
    RecordLines r;
    bool afterEnd = false, first = true;
    const size_t stemLength = std::strlen(stem);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            // A last line without its end of line may be only the start of one.
            r.cutShort = true;
            break;
        }
        std::string_view l(text.data() + at, end - at);
        at = end + 1;
        // Dropping a trailing '\r' lets files with CRLF line ends still match the header and the
        // "end" line.
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        if (first) {
            first = false;
            if (l == header)
                continue;
            if (l.compare(0, stemLength, stem) == 0) {
                r.unknownForm = std::string(l.substr(stemLength));
                break;
            }
            // The form's line is damaged or gone; the records may still be there.
            ++r.damaged;
            if (!firstIsRecord(l))
                continue;
        }
        if (l.empty())
            continue;
        if (afterEnd) {
            ++r.damaged;
            continue;
        }
        int n = 0;
        // Only the first "end" line sets counted; any line after it, another "end" included, adds
        // to damaged.
        if (CountLine(l, "end", n)) {
            r.counted = n;
            afterEnd = true;
            continue;
        }
        if (!line(l))
            ++r.damaged;
    }
    return r;
}

std::string RecordProblem(const std::string& text, const RecordLines& r, int records, const char* item,
                          const std::string& more)
{
    // An unknown form is reported alone, its name cut to 20 bytes. "empty" likewise comes before
    // any tally, since an empty text leaves counted at -1.
    if (!r.unknownForm.empty())
        return "written in a form this program does not read (" + r.unknownForm.substr(0, 20) + ")";
    if (text.empty())
        return "empty";
    std::string problem;
    auto add = [&](const std::string& what) { problem += (problem.empty() ? "" : ", ") + what; };
    if (r.damaged)
        add(Lines(r.damaged, "damaged line"));
    if (!more.empty())
        add(more);
    // A missing "end" line or a cut-short last line reads as "cut short" and hides any count
    // mismatch. Otherwise damaged 1, counted 3, records 2 and item "place" give "1 damaged line, 3
    // places expected, 2 found".
    if (r.cutShort || r.counted < 0)
        add("cut short");
    else if (r.counted != records)
        add(Lines(r.counted, item) + " expected, " + std::to_string(records) + " found");
    return problem;
}

} // namespace recordtext
