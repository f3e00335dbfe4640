#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TDemoRoute.h"

// The simulated world the library reports: the car on the demo drive, the GPS
// receiver and its satellites, the battery, the clock and day or night. Every
// value is a function of the simulated time, which follows the program's tick
// (live) or is set by tests (manual); same time, same values. With
// ORBETA_DEMO_PAUSED=1 in the environment it starts manual, at 0: the demo
// stands still (for measuring the program at rest).
class TNavSimulation {
public:
    struct Satellite {
        int number;
        double elevation, azimuth, snr;
        bool inUse;
    };
    enum Navigation { Demo, FreeDriving };

    TNavSimulation();

    // ---- time ----
    double Now() const;  // simulated seconds since the start
    // Stops following the tick: time moves only by SetTime and Advance.
    void SetTime(double seconds);
    void Advance(double seconds) { SetTime(Now() + seconds); }
    bool IsLive() const { return live_; }

    // ---- the car ----
    TDemoRoute::State Car() const { return CarAt(Now()); }
    // Where the car was or will be at a simulated time, on the drive in force.
    TDemoRoute::State CarAt(double t) const;
    // Metres driven on the drive in force up to a time.
    double OdometerAt(double t) const;
    Navigation navigation = Demo;
    // The drive the car follows: the demo's loop, or once a destination was
    // chosen, the route to it.
    const TDemoRoute& Route() const { return guided_ ? *guided_ : TDemoRoute::Get(); }
    bool Guided() const { return guided_ != nullptr; }
    // From now on the car drives this route, starting where it begins.
    void Guide(std::shared_ptr<const TDemoRoute> route);
    // Back to the demo's loop.
    void EndGuidance() { guided_.reset(); }

    // ---- receiver ----
    // 0 off, 2 searching, 3 satellites seen, 4 2D fix, 5 3D fix.
    int GpsStatus() const;
    std::vector<Satellite> Satellites() const;
    int SatellitesInUse() const;
    double Precision() const;  // 0 without a fix
    // The receiver is connected again: its timeline starts over from now.
    void ConnectReceiver();
    bool receiverOff = false;

    // ---- battery, clock ----
    int Battery() const;  // percent, negative on external power
    bool externalPower = false;
    int batteryOverride = -1;
    // Local time in seconds since 1970 (2024-05-04 10:30:00 at the start).
    long long LocalTime() const;
    // Sets the time of day shown from now on ("19:31"); false for a malformed text.
    bool SetClock(const std::string& hhmm);
    // 10 day, 30 twilight, 20 night.
    int DayNight() const;

private:
    // The guided route's time for a simulated time.
    double GuidedTime(double t) const { return t - guidedStart_ + TDemoRoute::kStart; }
    std::shared_ptr<const TDemoRoute> guided_;
    double guidedStart_ = 0;
    bool live_ = true;
    uint32_t tick0_;
    double manual_ = 0;
    double receiverStart_ = 0;
    long long clockOffset_ = 0;
};
