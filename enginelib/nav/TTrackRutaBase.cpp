/*
 * Keeps the points of a track or route and stamps each change with a number from one process-wide
 * counter. Adding a point gives a new version; replacing all points gives a new version that is
 * also the new lineage. TTrack::Anyade spaces recorded points by odometer distance, and
 * TRuta::DeLaEtapa samples a demo leg into a new route.
 */
#include "enginelib/nav/TTrackRutaBase.h"

#include <atomic>
#include <utility>

uint64_t TTrackRutaBase::NewVersion()
{
    // Static and atomic, so every call across all tracks gets a different number, starting at 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void TTrackRutaBase::AnyadePunto(const TPuntoTrack& p)
{
    puntos_.push_back(p);
    version_ = NewVersion();
}

void TTrackRutaBase::AsignaPuntos(std::vector<TPuntoTrack> points)
{
    puntos_ = std::move(points);
    // Both take the same fresh number: a replaced list must not look like an extension of the old
    // one, so anything built on the lineage starts over.
    version_ = lineage_ = NewVersion();
}

bool TTrack::Anyade(const TDemoRoute::Point& at, double odometer, double altitude, long long time)
{
    // A negative lastOdometer_ means no point yet, so the first call always adds one.
    if (lastOdometer_ >= 0 && odometer - lastOdometer_ < kSpacing)
        return false;
    const double distance = Puntos().empty() ? 0 : Puntos().back().distance + (odometer - lastOdometer_);
    AnyadePunto({at, distance, altitude, time});
    lastOdometer_ = odometer;
    return true;
}

TRuta* TRuta::DeLaEtapa(int leg, double spacing)
{
    return DeLaEtapa(TDemoRoute::Get(), leg,
                     leg == 0 ? "Main Street 10 - Harbour Road 61" : "Harbour Road 61 - Main Street 10", spacing);
}

TRuta* TRuta::DeLaEtapa(const TDemoRoute& route, int leg, const char* name, double spacing)
{
    const TDemoRoute::Leg& l = route.leg(leg);
    auto* r = new TRuta(name);
    // Samples at 0, spacing, 2 * spacing and so on, clamping the last sample to the leg's end so
    // the end is always a point: a length of 120 with spacing 50 gives 0, 50, 100 and 120.
    for (double s = 0;; s += spacing) {
        const double at = s < l.length ? s : l.length;
        r->AnyadePunto({route.PositionAt(leg, at), at, route.AltitudeAt(leg, at), 0});
        if (at >= l.length)
            break;
    }
    return r;
}
