/*
 * Reads GPX tracks into one list of track points. LeeTexto parses the bytes with pugixml and
 * passes each track point, then each route point, to AddPoint. AddPoint checks and converts the
 * position, reads elevation and time, and adds the running distance. Lee only reads the file whole
 * first. Problems go into one string, and the first one found is the one kept.
 */
#include "enginelib/nav/TTrackFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <pugixml.hpp>

#include "enginelib/base/ReadWhole.h"

namespace {

// "2024-05-04T10:30:00Z" (fractions and any zone ignored) as seconds since
// 1970; 0 when it is not such a time.
long long IsoTime(const char* text)
{
    int y, mo, d, h, mi, s;
    if (!text || std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return 0;
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 ||
        mi < 0 || s < 0)
        return 0;
    // Days from the civil date (proleptic Gregorian).
    const int yy = y - (mo <= 2);
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = (long long)era * 146097 + doe - 719468;
    return days * 86400 + h * 3600 + mi * 60 + s;
}

bool ReadNumber(const pugi::xml_attribute& a, double& out)
{
    if (!a)
        return false;
    char* end = nullptr;
    const char* text = a.value();
    out = std::strtod(text, &end);
    // Text after the number is accepted. An absent attribute, no digits, or an infinite or NaN
    // value fails.
    return end != text && std::isfinite(out);
}

void AddPoint(const pugi::xml_node& p, TTrackFile::Result& r)
{
    double lat, lon;
    if (!ReadNumber(p.attribute("lat"), lat) || !ReadNumber(p.attribute("lon"), lon) || std::fabs(lat) > 90 ||
        std::fabs(lon) > 180) {
        ++r.skipped;
        return;
    }
    TPuntoTrack point;
    point.at = TDemoRoute::FromLatLon(lat, lon);
    const double ele = p.child("ele").text().as_double(0);
    // A missing or unreadable elevation reads 0, and a missing time reads 0 too.
    point.altitude = std::isfinite(ele) ? ele : 0;
    point.time = IsoTime(p.child_value("time"));
    point.distance = 0;
    if (!r.points.empty()) {
        const TPuntoTrack& last = r.points.back();
        // The distance runs on across segments, tracks and routes alike, in the units of the
        // coordinates FromLatLon gives.
        point.distance = last.distance + std::hypot(point.at.x - last.at.x, point.at.y - last.at.y);
    }
    r.points.push_back(point);
}

} // namespace

TTrackFile::Result TTrackFile::LeeTexto(const char* data, size_t size, const std::string& label)
{
    Result r;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    // A broken file keeps what was read before the fault.
    r.whole = (bool)parsed;
    if (!parsed)
        r.problem = label + ": not a whole GPX file (" + parsed.description() + " at byte " +
                    std::to_string(parsed.offset) + ")";
    const pugi::xml_node gpx = doc.child("gpx");
    if (!gpx) {
        if (r.problem.empty())
            r.problem = label + ": not a GPX file";
        r.whole = false;
        return r;
    }
    // All track points come before all route points, whatever their order in the file. The name is
    // the first non-empty one, with tracks searched first.
    for (const pugi::xml_node& trk : gpx.children("trk")) {
        if (r.name.empty())
            r.name = trk.child_value("name");
        for (const pugi::xml_node& seg : trk.children("trkseg"))
            for (const pugi::xml_node& p : seg.children("trkpt"))
                AddPoint(p, r);
    }
    for (const pugi::xml_node& rte : gpx.children("rte")) {
        if (r.name.empty())
            r.name = rte.child_value("name");
        for (const pugi::xml_node& p : rte.children("rtept"))
            AddPoint(p, r);
    }
    // The skip count is reported only when no earlier problem was recorded; r.skipped stays set
    // either way.
    if (r.problem.empty() && r.skipped > 0)
        r.problem = label + ": " + std::to_string(r.skipped) +
                    (r.skipped == 1 ? " point has no valid position and was left out"
                                    : " points have no valid position and were left out");
    return r;
}

TTrackFile::Result TTrackFile::Lee(const std::string& path)
{
    std::string bytes, problem;
    const ReadWholeResult read = ReadFileWhole(path, kMaximumSize, "a track file", bytes, problem);
    if (read != ReadWholeResult::Ok) {
        Result r;
        r.whole = false;
        r.problem = path + ": " + (read == ReadWholeResult::Missing ? "no such file" : problem);
        return r;
    }
    return LeeTexto(bytes.data(), bytes.size(), path);
}
