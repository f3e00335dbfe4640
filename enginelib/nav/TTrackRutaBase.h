#pragma once
#include <cstdint>
#include <vector>

#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TElementoGPS.h"

// A point of a track or a route: where it is, how far along, how high, and when.
struct TPuntoTrack {
    TDemoRoute::Point at;
    double distance;  // metres from the first point
    double altitude;  // metres
    long long time;   // local seconds since 1970; 0 for a planned route
};

// What tracks and routes share: their points in order. The points change only
// through the calls below, so what is built from them (the map's picture of a
// track) can tell by the version whether it is still good.
class TTrackRutaBase : public TElementoGPS {
public:
    using TElementoGPS::TElementoGPS;
    double Length() const { return puntos_.empty() ? 0 : puntos_.back().distance; }
    const std::vector<TPuntoTrack>& Puntos() const { return puntos_; }
    void AnyadePunto(const TPuntoTrack& p);
    void AsignaPuntos(std::vector<TPuntoTrack> points);

    // A new number at every change of the points, never given to another track,
    // nor to this one before: equal versions mean the same points.
    uint64_t Version() const { return version_; }
    // Stays the same while changes only add points at the end: what was built
    // from the first points still holds for them.
    uint64_t Lineage() const { return lineage_; }

private:
    static uint64_t NewVersion();
    std::vector<TPuntoTrack> puntos_;
    uint64_t version_ = NewVersion();
    uint64_t lineage_ = version_;
};

// A planned route.
class TRuta : public TTrackRutaBase {
public:
    using TTrackRutaBase::TTrackRutaBase;
    // The route of a leg of the demo drive, a point every spacing metres.
    static TRuta* DeLaEtapa(int leg, double spacing = 50);
};

// A driven track: one point every 10 m while recording.
class TTrack : public TTrackRutaBase {
public:
    using TTrackRutaBase::TTrackRutaBase;
    static constexpr double kSpacing = 10;
    // Adds a point when at least kSpacing metres were driven since the last one.
    bool Anyade(const TDemoRoute::Point& at, double odometer, double altitude, long long time);

private:
    double lastOdometer_ = -1;
};
