#include "enginelib/nav/TPlacesFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "enginelib/nav/TListaGeoCodes.h"

namespace {

const char kHeader[] = "orbeta places 1";
const char kHeaderStem[] = "orbeta places ";

struct TextField {
    const char* key;
    DString TGeoCode::*member;
};
const TextField kTexts[] = {
    {"name", &TGeoCode::name},       {"label", &TGeoCode::label},         {"country", &TGeoCode::country},
    {"region", &TGeoCode::region},   {"city", &TGeoCode::city},           {"district", &TGeoCode::district},
    {"extra", &TGeoCode::extraText}, {"street", &TGeoCode::street},       {"streetExtra", &TGeoCode::streetExtra},
    {"cross", &TGeoCode::crossStreet}, {"detail", &TGeoCode::detail},     {"heading", &TGeoCode::heading},
    {"source", &TGeoCode::sourceName},
};

struct IntField {
    const char* key;
    int TGeoCode::*member;
};
const IntField kInts[] = {
    {"kind", &TGeoCode::kind},      {"cityCode", &TGeoCode::cityCode},  {"number", &TGeoCode::houseNumber},
    {"low", &TGeoCode::numberLow},  {"high", &TGeoCode::numberHigh},    {"category", &TGeoCode::categoryId},
};

void Escape(std::string& out, const DString& text)
{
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
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

bool ParseDouble(std::string_view text, double& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty() && std::isfinite(value);
}

// One place's line (without its end of line) into place; false when any field is
// damaged.
bool ReadRecord(std::string_view line, TGeoCode& place)
{
    bool hasLat = false, hasLon = false;
    double lat = 0, lon = 0;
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
        bool known = false;
        for (const TextField& f : kTexts)
            if (key == f.key) {
                place.*f.member = DString(value.data(), (int)value.size());
                known = true;
            }
        for (const IntField& f : kInts)
            if (key == f.key) {
                if (!ParseInt(value, place.*f.member))
                    return false;
                known = true;
            }
        if (key == "lat") {
            if (!ParseDouble(value, lat) || std::fabs(lat) > 90)
                return false;
            hasLat = known = true;
        } else if (key == "lon") {
            if (!ParseDouble(value, lon) || std::fabs(lon) > 180)
                return false;
            hasLon = known = true;
        }
        if (!known)
            return false;
        at = i + 1;
    }
    if (hasLat != hasLon)
        return false;
    if (hasLat)
        place.coordinates = TPuntoCoord(lat, lon);
    return true;
}

// "word N" with N a whole number from 0.
bool CountLine(std::string_view line, const char* word, int& n)
{
    const size_t w = std::strlen(word);
    return line.size() > w + 1 && line.compare(0, w, word) == 0 && line[w] == ' ' &&
           ParseInt(line.substr(w + 1), n) && n >= 0;
}

std::string Lines(int n, const char* what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

} // namespace

std::string WritePlaces(const TListaGeoCodes& list, int current)
{
    std::string out = kHeader;
    out += '\n';
    if (current >= 0)
        out += "current " + std::to_string(current) + "\n";
    for (int n = 0; n < list.Count(); ++n) {
        const TGeoCode& g = *list[n];
        std::string line;
        auto field = [&](const char* key) {
            if (!line.empty())
                line += '|';
            line += key;
            line += '=';
        };
        for (const IntField& f : kInts)
            if (g.*f.member != 0 || f.member == &TGeoCode::kind) {
                field(f.key);
                line += std::to_string(g.*f.member);
            }
        for (const TextField& f : kTexts)
            if (!(g.*f.member).IsEmpty()) {
                field(f.key);
                Escape(line, g.*f.member);
            }
        if (g.coordinates.Rellenado()) {
            field("lat");
            AppendNumber(line, g.coordinates.latitude);
            field("lon");
            AppendNumber(line, g.coordinates.longitude);
        }
        out += line;
        out += '\n';
    }
    out += "end " + std::to_string(list.Count()) + "\n";
    return out;
}

std::string ReadPlaces(const std::string& text, TListaGeoCodes& list, int maximum, int* current)
{
    list.RemoveAll();
    if (current)
        *current = 0;
    int damaged = 0, records = 0, counted = -1, currentLine = -1;
    bool cutShort = false, afterEnd = false, first = true;
    std::string unknownForm;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            // A last line without its end of line may be only the start of one.
            cutShort = true;
            break;
        }
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            first = false;
            if (line == kHeader)
                continue;
            if (line.compare(0, sizeof kHeaderStem - 1, kHeaderStem) == 0) {
                unknownForm = std::string(line.substr(sizeof kHeaderStem - 1));
                break;
            }
            // The form's line is damaged or gone; the places may still be there.
            ++damaged;
            TGeoCode place;
            if (!ReadRecord(line, place))
                continue;
        }
        if (line.empty())
            continue;
        if (afterEnd) {
            ++damaged;
            continue;
        }
        int n = 0;
        if (CountLine(line, "end", n)) {
            counted = n;
            afterEnd = true;
            continue;
        }
        if (current && records == 0 && currentLine < 0 && CountLine(line, "current", n)) {
            currentLine = n;
            continue;
        }
        TGeoCode place;
        ++records;
        if (!ReadRecord(line, place)) {
            ++damaged;
            continue;
        }
        if (maximum < 0 || list.Count() < maximum) {
            TGeoCode* kept = new TGeoCode(place);
            if (list.Add(kept) < 0)
                delete kept;
        }
    }
    if (!unknownForm.empty())
        return "written in a form this program does not read (" + unknownForm.substr(0, 20) + ")";
    if (text.empty())
        return "empty";
    std::string problem;
    auto add = [&](const std::string& what) { problem += (problem.empty() ? "" : ", ") + what; };
    if (damaged)
        add(Lines(damaged, "damaged line"));
    if (cutShort || counted < 0)
        add("cut short");
    else if (counted != records)
        add(Lines(counted, "place") + " expected, " + std::to_string(records) + " found");
    if (current && currentLine >= 0) {
        // An itinerary that ended is empty, at its stop 0.
        if (currentLine == 0 || currentLine < list.Count())
            *current = currentLine;
        else
            add("the current stop is not in the list");
    }
    return problem;
}
