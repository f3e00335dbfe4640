/*
 * Writes and reads the data-list text form. WriteDataList builds one line per waypoint, track or
 * route through Line, which joins key=value fields with '|' and leaves out defaults, then adds a
 * track's or route's point lines and a closing count. ReadDataList hands each line to
 * ForEachRecordLine: element lines go through ReadElement and point lines through ReadPoint. The
 * points collected are handed to the latest track or route when the next element starts or the
 * text ends. RecordProblem turns whatever did not read into the answer text.
 */
#include "enginelib/nav/TDataListFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TRecordText.h"
#include "enginelib/nav/TTrackRutaBase.h"

using namespace recordtext;

namespace {

// This exact line is written first; both it and the stem are passed to ForEachRecordLine when
// reading.
const char kHeader[] = "orbeta data 1";
const char kHeaderStem[] = "orbeta data ";
// Farther than any map reaches: a position beyond it is damage, not a place.
const double kFarthest = 1e9;
// A track holds a point every few metres; more than this in one file is not ours.
const int kMostPoints = 4000000;

// Builds one element line: text starts as the element's word plus a space, and each field is
// appended after it.
struct Line {
    std::string text;
    void Field(const char* key)
    {
        // No bar is added right after the word's trailing space, so the first field follows
        // "waypoint " directly and each later one gets '|' in front.
        if (!text.empty() && text.back() != ' ')
            text += '|';
        text += key;
        text += '=';
    }
    void Text(const char* key, const DString& value)
    {
        // Empty texts are left out; on reading, a missing text keeps the empty value of a new
        // element.
        if (value.IsEmpty())
            return;
        Field(key);
        Escape(text, value);
    }
    void Int(const char* key, long long value, long long def = 0)
    {
        // A value equal to def is left out; width passes 2 as its default, every other integer
        // uses 0.
        if (value == def)
            return;
        Field(key);
        text += std::to_string(value);
    }
    void Number(const char* key, double value)
    {
        // Zero is left out, so a waypoint at x=0 has no x field and reads back as 0 from the new
        // TBaliza's {0, 0}.
        if (value == 0)
            return;
        Field(key);
        AppendNumber(text, value);
    }
};

void WritePoints(std::string& out, const TTrackRutaBase& t)
{
    for (const TPuntoTrack& p : t.Puntos()) {
        // Fields follow the fixed order x|y|distance|altitude|time, which is the order ReadPoint
        // expects.
        out += "p ";
        AppendNumber(out, p.at.x);
        out += '|';
        AppendNumber(out, p.at.y);
        out += '|';
        AppendNumber(out, p.distance);
        out += '|';
        AppendNumber(out, p.altitude);
        out += '|';
        out += std::to_string(p.time);
        out += '\n';
    }
}

bool Coordinate(const std::string& value, double& out)
{
    // A value that parses but is beyond kFarthest in size still fails.
    return ParseDouble(value, out) && std::fabs(out) <= kFarthest;
}

bool ReadPoint(std::string_view line, TPuntoTrack& p)
{
    double v[4];
    size_t at = 0;
    // The first four parts must each end with '|' and the fifth runs to the end of the line.
    // Example: "0|0|0|21|1714811400" gives x 0, y 0, distance 0, altitude 21 and time 1714811400;
    // a missing bar fails.
    for (int i = 0; i < 5; ++i) {
        const size_t bar = i < 4 ? line.find('|', at) : line.size();
        if (bar == std::string_view::npos)
            return false;
        const std::string_view part = line.substr(at, bar - at);
        if (i < 4) {
            if (!ParseDouble(part, v[i]) || std::fabs(v[i]) > kFarthest)
                return false;
        } else if (!ParseInt64(part, p.time)) {
            return false;
        }
        at = bar + 1;
    }
    // Position, distance and altitude are stored only after all five parts have parsed.
    p.at = {v[0], v[1]};
    p.distance = v[2];
    p.altitude = v[3];
    return true;
}

// An element's line (after its word) into a new element; null when damaged.
// points gets the number of point lines that follow it.
TElementoGPS* ReadElement(std::string_view word, std::string_view fields, int& points)
{
    // Reset first, so any element that fails or has no points field leaves 0.
    points = 0;
    const bool waypoint = word == "waypoint";
    // The unique_ptrs own the new element until release, so every null return frees it; an unknown
    // word leaves both null.
    std::unique_ptr<TBaliza> w(waypoint ? new TBaliza("", {0, 0}) : nullptr);
    std::unique_ptr<TTrackRutaBase> t(word == "track" ? static_cast<TTrackRutaBase*>(new TTrack(""))
                                      : word == "route" ? static_cast<TTrackRutaBase*>(new TRuta(""))
                                                        : nullptr);
    TElementoGPS* e = waypoint ? static_cast<TElementoGPS*>(w.get()) : t.get();
    if (!e)
        return nullptr;
    // An element at its defaults is its word alone.
    const bool read = fields.empty() || ForEachField(fields, [&](std::string_view key, const std::string& value) {
        const DString text(value.data(), (int)value.size());
        int n = 0;
        if (key == "name") {
            e->nombre = text;
        } else if (key == "checked" && t && ParseInt(value, n) && (n == 0 || n == 1)) {
            e->flag = n ? TElementoGPS::kFlagChecked : 0;
        } else if (waypoint) {
            if (key == "x")
                return Coordinate(value, w->at.x);
            if (key == "y")
                return Coordinate(value, w->at.y);
            if (key == "alt")
                return Coordinate(value, w->altitud);
            if (key == "symbol")
                w->simbolo = text;
            else if (key == "comment")
                w->comentario = text;
            else if (key == "photo")
                w->foto = text;
            else if (key == "attachments" && ParseInt(value, n) && (n == 0 || n == 1))
                w->hasAttachments = n == 1;
            else
                return false;
        } else if (key == "colour" && ParseInt(value, n) && n >= 0 && n < TTrackRutaBase::kNumColores) {
            t->color = n;
        } else if (key == "style" && ParseInt(value, n) && n >= 0 && n < TTrackRutaBase::kNumEstilos) {
            t->estilo = n;
        } else if (key == "width" && ParseInt(value, n) && n >= 1 && n <= 4) {
            t->grosor = n;
        } else if (key == "arrows" && ParseInt(value, n) && (n == 0 || n == 1)) {
            t->flechas = n == 1;
        } else if (key == "category") {
            t->categoria = text;
        } else if (key == "export") {
            t->exportar = text;
        } else if (key == "id" && ParseInt(value, n)) {
            t->id = n;
        } else if (key == "points" && ParseInt(value, n) && n >= 0 && n <= kMostPoints) {
            points = n;
        } else {
            return false;
        }
        return true;
    });
    if (!read)
        return nullptr;
    // This check also runs when no symbol field was read, so the symbol a new TBaliza starts with
    // must be in kSimbolos or the waypoint is dropped.
    if (waypoint) {
        // A symbol the program does not know is damage.
        bool known = false;
        for (int i = 0; i < TBaliza::kNumSimbolos; ++i)
            known = known || w->simbolo == TBaliza::kSimbolos[i];
        if (!known)
            return nullptr;
        return w.release();
    }
    return t.release();
}

} // namespace

std::string WriteDataList(const std::vector<const TElementoGPS*>& elements)
{
    std::string out = kHeader;
    out += '\n';
    int count = 0;
    for (const TElementoGPS* e : elements) {
        Line line;
        // Waypoints are tested first, then tracks and routes; any other kind is skipped and not
        // counted, so "end" counts only the lines written.
        if (const auto* w = dynamic_cast<const TBaliza*>(e)) {
            line.text = "waypoint ";
            line.Text("name", w->nombre);
            line.Number("x", w->at.x);
            line.Number("y", w->at.y);
            line.Number("alt", w->altitud);
            // kSimbolos[0] counts as the default symbol and is left out.
            if (w->simbolo != TBaliza::kSimbolos[0])
                line.Text("symbol", w->simbolo);
            line.Text("comment", w->comentario);
            line.Text("photo", w->foto);
            line.Int("attachments", w->hasAttachments ? 1 : 0);
            out += line.text;
            out += '\n';
        } else if (const auto* t = dynamic_cast<const TTrackRutaBase*>(e)) {
            // Among tracks and routes, only the TRuta cast decides the word.
            line.text = dynamic_cast<const TRuta*>(t) ? "route " : "track ";
            line.Text("name", t->nombre);
            line.Int("checked", (t->flag & TElementoGPS::kFlagChecked) ? 1 : 0);
            line.Int("colour", t->color);
            line.Int("style", t->estilo);
            line.Int("width", t->grosor, 2);
            line.Int("arrows", t->flechas ? 1 : 0);
            line.Text("category", t->categoria);
            line.Text("export", t->exportar);
            line.Int("id", t->id);
            // The reader takes this count as the number of "p" lines that belong to the element; a
            // count of zero is left out.
            line.Int("points", (long long)t->Puntos().size());
            out += line.text + "\n";
            WritePoints(out, *t);
        } else {
            continue;
        }
        ++count;
    }
    // The number here matches the element lines written; on reading, records counts the element
    // lines seen.
    out += "end " + std::to_string(count) + "\n";
    return out;
}

std::string ReadDataList(const std::string& text, std::vector<std::unique_ptr<TElementoGPS>>& elements)
{
    // Emptied first, so a failed read never leaves elements from an earlier call.
    elements.clear();
    int records = 0, missingPoints = 0;
    // The track or route whose points come next, and how many it said it has.
    TTrackRutaBase* owner = nullptr;
    std::vector<TPuntoTrack> points;
    int expected = 0;
    // Hands the collected points to the current owner and adds any shortfall against its stated
    // count to missingPoints. It runs before each new element and once at the end.
    auto closeOwner = [&] {
        if (!owner)
            return;
        if ((int)points.size() < expected)
            missingPoints += expected - (int)points.size();
        owner->AsignaPuntos(std::move(points));
        // After the move, points is in a valid but unspecified state; clear makes it empty for the
        // next owner.
        points.clear();
        owner = nullptr;
    };
    const RecordLines r = ForEachRecordLine(
        text, kHeader, kHeaderStem, [](std::string_view) { return false; },
        [&](std::string_view line) {
            // Lines starting with "p " are points; every other line starts a new element.
            if (line.size() >= 2 && line[0] == 'p' && line[1] == ' ') {
                TPuntoTrack p{};
                // Points beyond the count the element gave are not its.
                if (!owner || (int)points.size() >= expected || !ReadPoint(line.substr(2), p))
                    return false;
                points.push_back(p);
                return true;
            }
            // Runs even if the new line fails to read, so points after a damaged element find no
            // owner and are refused.
            closeOwner();
            // Counts every element line, whether or not it reads.
            ++records;
            const size_t space = line.find(' ');
            // A line with no space is a bare word, meaning an element with every field at its
            // default.
            TElementoGPS* e = space == std::string_view::npos
                                  ? ReadElement(line, "", expected)
                                  : ReadElement(line.substr(0, space), line.substr(space + 1), expected);
            if (!e)
                return false;
            elements.emplace_back(e);
            // Waypoints set owner to null, so no point lines are taken after them.
            owner = dynamic_cast<TTrackRutaBase*>(e);
            if (owner)
                points.reserve((size_t)std::min(expected, 1 << 16));
            return true;
        });
    closeOwner();
    // Example: an owner that stated 5 points but got 3 adds 2 to missingPoints, and that goes into
    // the answer through Lines.
    return RecordProblem(text, r, records, "element", missingPoints ? Lines(missingPoints, "point") + " missing" : "");
}
