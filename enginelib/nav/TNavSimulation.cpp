/*
 * Computes every simulated value from one simulated time: Now follows the tick or a set manual
 * time, and the car, the receiver, the satellites, the battery and the clock all derive from it
 * with no state stepped forward. Guide and ConnectReceiver only store the time they were called,
 * so later answers are measured from there, and clockOffset_ moves the local clock without
 * touching the simulated time.
 */
#include "enginelib/nav/TNavSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enginelib/base/Tick.h"

namespace {
const double kPi = 3.14159265358979323846;
// Saturday 2024-05-04 10:30:00, local.
const long long kBaseTime = 1714818600;

struct BaseSatellite {
    int number;
    double elevation, azimuth, snr;
};
const BaseSatellite kSatellites[] = {{2, 65, 40, 46},  {5, 48, 110, 44},  {7, 30, 200, 41},  {9, 72, 300, 47},
                                     {12, 15, 20, 28}, {15, 55, 250, 43}, {17, 22, 150, 33}, {19, 40, 330, 39},
                                     {21, 8, 85, 20},  {24, 35, 60, 38},  {26, 12, 270, 24}, {29, 80, 180, 48}};
} // namespace

TNavSimulation::TNavSimulation() : tick0_(GetTickCountAdv())
{
    const char* paused = std::getenv("ORBETA_DEMO_PAUSED");
    if (paused && *paused == '1')
        SetTime(0);
}

// The live time is milliseconds since construction, converted to seconds.
double TNavSimulation::Now() const { return live_ ? TickElapsed(GetTickCountAdv(), tick0_) / 1000.0 : manual_; }

void TNavSimulation::SetTime(double seconds)
{
    live_ = false;
    // NaN, infinite and negative times become 0.
    manual_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void TNavSimulation::ConnectReceiver()
{
    receiverOff = false;
    receiverStart_ = Now();
}

int TNavSimulation::GpsStatus() const
{
    if (receiverOff)
        return 0;
    const double dt = Now() - receiverStart_;
    // After connecting, the receiver searches for 2 s, sees satellites until 5 s, holds a 2D fix
    // until 8 s and then a 3D fix.
    if (dt < 2)
        return 2;
    if (dt < 5)
        return 3;
    if (dt < 8)
        return 4;
    // The tunnel hides the sky, and the fix comes back 2 s after it.
    const TDemoRoute::State car = Car();
    if (!guided_ && car.leg == 0 && !car.stopped && car.s >= 3600) {
        const double exit = TDemoRoute::Get().TimeAt(0, 4100);
        // The time folded into the demo's period, so the tunnel recurs on every lap.
        const double u = TDemoRoute::kStart + std::fmod(Now() - TDemoRoute::kStart, TDemoRoute::Get().Period());
        if (u < exit + 2)
            return 3;
    }
    return 5;
}

std::vector<TNavSimulation::Satellite> TNavSimulation::Satellites() const
{
    const int status = GpsStatus();
    std::vector<Satellite> out;
    // Below status 3 no satellite is reported.
    if (status < 3)
        return out;
    const double t = Now();
    for (const BaseSatellite& b : kSatellites) {
        Satellite s;
        s.number = b.number;
        // Azimuth drifts 0.01 degree per second, elevation swings 3 degrees over 600 s and SNR 2
        // over 60 s.
        s.azimuth = std::fmod(b.azimuth + 0.01 * t, 360.0);
        s.elevation = std::max(0.0, std::min(90.0, b.elevation + 3 * std::sin(2 * kPi * t / 600)));
        s.snr = b.snr + 2 * std::sin(2 * kPi * t / 60);
        if (status == 3)
            s.snr /= 2;
        s.inUse = false;
        out.push_back(s);
    }
    const int use = status == 4 ? 5 : status == 5 ? 8 : 0;
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The strongest signals are marked in use, 5 with a 2D fix and 8 with a 3D one; the stable
    // sort keeps table order among equal SNRs.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return out[a].snr > out[b].snr; });
    for (int i = 0; i < use; ++i)
        out[order[i]].inUse = true;
    return out;
}

int TNavSimulation::SatellitesInUse() const
{
    int n = 0;
    for (const Satellite& s : Satellites())
        n += s.inUse;
    return n;
}

double TNavSimulation::Precision() const
{
    const int status = GpsStatus();
    return status == 4 ? 4.0 : status == 5 ? 1.7 : 0.0;
}

int TNavSimulation::Battery() const
{
    // Without an override the level falls one percent a minute from 87 and stops at 1.
    int level = batteryOverride >= 0 ? batteryOverride : std::max(1, 87 - (int)(Now() / 60));
    return externalPower ? -level : level;
}

long long TNavSimulation::LocalTime() const { return kBaseTime + clockOffset_ + (long long)Now(); }

bool TNavSimulation::SetClock(const std::string& hhmm)
{
    int h, m;
    char end;
    // A third conversion means text followed "HH:MM", so exactly two are needed.
    if (std::sscanf(hhmm.c_str(), "%d:%d%c", &h, &m, &end) != 2 || h < 0 || h > 23 || m < 0 || m > 59)
        return false;
    const long long now = LocalTime();
    const long long dayStart = now - (now % 86400);
    // The offset moves the clock to that time today: setting "19:31" makes LocalTime read 19:31
    // now and run on from there.
    clockOffset_ += dayStart + h * 3600 + m * 60 - now;
    return true;
}

int TNavSimulation::DayNight() const
{
    const long long minutes = (LocalTime() % 86400) / 60;
    // Day runs from 07:00 to 19:30, with half an hour of twilight on each side.
    if (minutes >= 7 * 60 && minutes < 19 * 60 + 30)
        return 10;
    if ((minutes >= 6 * 60 + 30 && minutes < 7 * 60) || (minutes >= 19 * 60 + 30 && minutes < 20 * 60))
        return 30;
    return 20;
}

TDemoRoute::State TNavSimulation::CarAt(double t) const
{
    // The guided route is timed from when Guide was called, mapped to its start time.
    return guided_ ? guided_->At(GuidedTime(t)) : TDemoRoute::Get().At(t);
}

double TNavSimulation::OdometerAt(double t) const
{
    return guided_ ? guided_->Odometer(GuidedTime(t)) : TDemoRoute::Get().Odometer(t);
}

void TNavSimulation::Guide(std::shared_ptr<const TDemoRoute> route)
{
    guided_ = std::move(route);
    guidedStart_ = Now();
}
