// Track files (GPX): whatever any bytes give, every point kept has a finite
// position and altitude, distances grow from 0 along the points, a problem is
// told with the file's name (and only a problem-free read leaves no point
// out and reads whole); the points written back as GPX read back the same.
#include <cmath>
#include <cstdio>
#include <string>

#include "enginelib/nav/TTrackFile.h"

namespace {
std::string AsGpx(const std::vector<TPuntoTrack>& points)
{
    std::string gpx = "<gpx><trk><trkseg>";
    char buf[160];
    for (const TPuntoTrack& p : points) {
        double lat, lon;
        TDemoRoute::ToLatLon(p.at, lat, lon);
        std::snprintf(buf, sizeof buf, "<trkpt lat=\"%.17g\" lon=\"%.17g\"><ele>%.17g</ele></trkpt>", lat, lon,
                      p.altitude);
        gpx += buf;
    }
    return gpx + "</trkseg></trk></gpx>";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TTrackFile::Result r = TTrackFile::LeeTexto(reinterpret_cast<const char*>(data), size, "fuzz.gpx");
    if (!r.problem.empty() && r.problem.rfind("fuzz.gpx: ", 0) != 0)
        __builtin_trap();
    if (r.problem.empty() && (r.skipped != 0 || !r.whole))
        __builtin_trap();
    double last = 0;
    for (size_t i = 0; i < r.points.size(); ++i) {
        const TPuntoTrack& p = r.points[i];
        if (!std::isfinite(p.at.x) || !std::isfinite(p.at.y) || !std::isfinite(p.altitude) ||
            !std::isfinite(p.distance) || p.distance < last || (i == 0 && p.distance != 0) || p.time < 0)
            __builtin_trap();
        last = p.distance;
    }
    const std::string again = AsGpx(r.points);
    const TTrackFile::Result back = TTrackFile::LeeTexto(again.data(), again.size(), "again.gpx");
    if (!back.problem.empty() || !back.whole || back.points.size() != r.points.size())
        __builtin_trap();
    for (size_t i = 0; i < r.points.size(); ++i)
        if (std::fabs(back.points[i].at.x - r.points[i].at.x) > 1e-3 ||
            std::fabs(back.points[i].at.y - r.points[i].at.y) > 1e-3 ||
            back.points[i].altitude != r.points[i].altitude)
            __builtin_trap();
    return 0;
}
