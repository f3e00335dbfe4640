/*
 * Turns lists of TGeoCode into the line-based places text and back. The kTexts and kInts tables
 * pair each key with a member pointer, so WritePlaces and ReadRecord use the same keys, while lat
 * and lon are handled apart as a pair. ReadPlaces hands the text to ForEachRecordLine with two
 * callbacks, one that only tests whether a line reads as a place and one that reads and keeps it,
 * and lets RecordProblem word what went wrong.
 */
#include "enginelib/nav/TPlacesFile.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TRecordText.h"

using namespace recordtext;

namespace {

// The header names form version 1; kHeaderStem is the same text without the version and is passed
// along with it to ForEachRecordLine.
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

// One place's line (without its end of line) into place; false when any field is
// damaged.
bool ReadRecord(std::string_view line, TGeoCode& place)
{
    bool hasLat = false, hasLon = false;
    double lat = 0, lon = 0;
    const bool read = ForEachField(line, [&](std::string_view key, const std::string& value) {
        bool known = false;
        // A key that appears again later in the line overwrites the earlier value.
        for (const TextField& f : kTexts)
            if (key == f.key) {
                place.*f.member = DString(value.data(), (int)value.size());
                known = true;
            }
        for (const IntField& f : kInts)
            if (key == f.key) {
                // A number that does not parse damages the whole line.
                if (!ParseInt(value, place.*f.member))
                    return false;
                known = true;
            }
        if (key == "lat") {
            // A latitude beyond ±90 or a longitude beyond ±180 counts as damaged, like a value
            // that does not parse.
            if (!ParseDouble(value, lat) || std::fabs(lat) > 90)
                return false;
            hasLat = known = true;
        } else if (key == "lon") {
            if (!ParseDouble(value, lon) || std::fabs(lon) > 180)
                return false;
            hasLon = known = true;
        }
        // A key found in no table and not lat or lon marks the line as damaged.
        return known;
    });
    // lat and lon must both be present or both absent; a line with only one of them is damaged.
    if (!read || hasLat != hasLon)
        return false;
    // Coordinates are set only when both were given, so a place without them keeps its default.
    if (hasLat)
        place.coordinates = TPuntoCoord(lat, lon);
    return true;
}

} // namespace

// One line per place in list order, then "end" with the count; e.g. one place with kind 5 and name
// Home gives "kind=5|name=Home" between the header and "end 1".
std::string WritePlaces(const TListaGeoCodes& list, int current)
{
    std::string out = kHeader;
    out += '\n';
    if (current >= 0)
        out += "current " + std::to_string(current) + "\n";
    for (int n = 0; n < list.Count(); ++n) {
        const TGeoCode& g = *list[n];
        std::string line;
        // Puts the '|' separator before every field but the first, then the key and '='.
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
    // The list and *current are reset before reading, so a file that reads no places leaves an
    // empty list and stop 0.
    list.RemoveAll();
    if (current)
        *current = 0;
    int records = 0, currentLine = -1;
    const RecordLines r = ForEachRecordLine(
        text, kHeader, kHeaderStem,
        [](std::string_view line) {
            TGeoCode place;
            return ReadRecord(line, place);
        },
        [&](std::string_view line) {
            int n = 0;
            // A current line is taken only when asked for, only before the first place and only
            // once; any other line is read as a place.
            if (current && records == 0 && currentLine < 0 && CountLine(line, "current", n)) {
                currentLine = n;
                return true;
            }
            TGeoCode place;
            // records counts every line tried as a place, damaged ones too, for RecordProblem.
            ++records;
            if (!ReadRecord(line, place))
                return false;
            // Places past maximum are still checked but not kept; a place the list refuses is
            // freed here, and otherwise the list owns it.
            if (maximum < 0 || list.Count() < maximum) {
                TGeoCode* kept = new TGeoCode(place);
                if (list.Add(kept) < 0)
                    delete kept;
            }
            return true;
        });
    std::string problem = RecordProblem(text, r, records, "place");
    // For a file of unknown form or an empty text, the problem is returned without looking at the
    // current stop.
    if (!r.unknownForm.empty() || text.empty())
        return problem;
    // E.g. current 2 with two places is outside the list: *current stays 0, and the problem gains
    // "the current stop is not in the list", after ", " when there already was one.
    if (current && currentLine >= 0) {
        // An itinerary that ended is empty, at its stop 0.
        if (currentLine == 0 || currentLine < list.Count())
            *current = currentLine;
        else
            problem += std::string(problem.empty() ? "" : ", ") + "the current stop is not in the list";
    }
    return problem;
}
