/*
 * Answers the library's numbered data fields from the simulated world. Read first returns any
 * forced value; otherwise it clears the result and works out, once, the car's state, its leg and
 * stretch, the next manoeuvre when guiding and the next camera ahead. A switch on the field number
 * then fills the value, units, text and sometimes a picture or library object. Small helpers
 * format distances, clocks and angles. Read returns false only for a few fields with nothing to
 * show.
 */
#include "enginelib/nav/TNavFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TBaliza.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TInstructionText.h"
#include "enginelib/nav/TNavPictures.h"
#include "enginelib/nav/TNavSimulation.h"

namespace {
const double kPi = 3.14159265358979323846;
// Metres within which a camera is warned of (unless the configuration sets its own distance),
// listed, and within which signpost text and lanes appear.
const double kCameraWarning = 1000, kCameraListing = 2000, kSignpostRange = 1000;

// A distance in display form, or in metres when base units are asked for.
void Distance(TValCampo& v, double metres, bool base)
{
    // Below 1000 m, or when base units are asked for, the value stays in whole metres.
    if (base || metres < 1000) {
        v.valor = metres;
        v.unidades = UnidadMetros;
        v.texto = TNavFields::Number("%.0f", metres).c_str();
    } else {
        // Kilometres rounded to one decimal: 1234 m gives round(12.34)/10 = 1.2 km.
        v.valor = std::round(metres / 100) / 10;
        v.unidades = UnidadKm;
        v.texto = TNavFields::Number("%.1f", v.valor).c_str();
    }
}

void Clock(TValCampo& v, long long local, const char* format, TEnumUnidades units)
{
    const time_t t = (time_t)local;
    struct tm tm;
    // The value is already local seconds, so it is broken down as UTC to get no further zone
    // shift.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    v.texto = buf;
    // The value is the hour of the day with fractions: 37800 s into a day gives 10.5.
    v.valor = (double)(local % 86400) / 3600.0;
    v.unidades = units;
}

// Brings an angle into (-180, 180]: 350 gives -10, and -190 gives 170.
double Normalise(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

// Metres from the car to the next camera ahead on its leg, or -1.
const TDemoRoute::Camera* NextCamera(const TDemoRoute& route, const TDemoRoute::State& car, double& distance)
{
    // The first camera in list order on the car's leg at or beyond its distance along it; a
    // stopped car sees none.
    for (const TDemoRoute::Camera& c : route.cameras())
        if (c.leg == car.leg && c.s >= car.s && !car.stopped) {
            distance = c.s - car.s;
            return &c;
        }
    distance = -1;
    return nullptr;
}
} // namespace

std::string TNavFields::PositionText(double lat, double lon, int format)
{
    // Each coordinate is written from its absolute value, with the hemisphere letter chosen by
    // sign.
    auto one = [format](double value, char positive, char negative) {
        const double a = std::fabs(value);
        char buf[48];
        if (format == 1) {
            // Degrees and minutes, the minutes rounded first so 60 never shows.
            const long long thousandths = std::llround(a * 60000.0);
            std::snprintf(buf, sizeof buf, "%c %lld\xB0 %06.3f'", value < 0 ? negative : positive,
                          thousandths / 60000, (double)(thousandths % 60000) / 1000.0);
        } else if (format == 2) {
            // Tenths of an arc second: 41.5 degrees gives 1494000, which splits into 41 degrees,
            // 1494000/600 % 60 = 30 minutes and 0.0 seconds.
            const long long tenths = std::llround(a * 36000.0);
            std::snprintf(buf, sizeof buf, "%c %lld\xB0 %02lld' %04.1f\"", value < 0 ? negative : positive,
                          tenths / 36000, tenths / 600 % 60, (double)(tenths % 600) / 10.0);
        } else {
            std::snprintf(buf, sizeof buf, "%c %.5f\xB0", value < 0 ? negative : positive, a);
        }
        return std::string(buf);
    };
    return one(lat, 'N', 'S') + " " + one(lon, 'E', 'W');
}

std::string TNavFields::Number(const char* format, double value)
{
    char buf[64];
    // snprintf returns the full length it needed, so a result of 64 or more means the buffer cut
    // it and it is written again into a string of that size.
    const int n = std::snprintf(buf, sizeof buf, format, value);
    if (n < (int)sizeof buf)
        return n < 0 ? std::string() : std::string(buf, n);
    // An absurd value is written whole, not cut.
    std::string text(n + 1, '\0');
    std::snprintf(&text[0], text.size(), format, value);
    text.resize(n);
    return text;
}

bool TNavFields::Read(const TNavSimulation& sim, const TConfig* config, int field, TValCampo& v, bool a, bool b,
                      const Objects& objects) const
{
    // A forced value wins over the simulation and is returned as it is.
    const auto f = forced.find(field);
    if (f != forced.end()) {
        v = f->second;
        return true;
    }
    // Every field starts from an empty value, so cases that set nothing return no value, text or
    // units.
    v = TValCampo();
    const TDemoRoute& route = sim.Route();
    const TDemoRoute::State car = sim.Car();
    const TDemoRoute::Leg& leg = route.leg(car.leg);
    const TDemoRoute::Stretch& stretch = leg.stretches[car.stretch];
    const bool guiding = sim.navigation == TNavSimulation::Demo;
    const bool base = a || b;
    // A next manoeuvre exists only while the demo navigation guides and the car has one left on
    // its leg.
    const TDemoRoute::Manoeuvre* next =
        guiding && car.nextManoeuvre >= 0 ? &leg.manoeuvres[car.nextManoeuvre] : nullptr;
    const double toNext = next ? next->s - car.s : -1;
    double toCamera;
    const TDemoRoute::Camera* camera = NextCamera(route, car, toCamera);
    // The distance set in the speed-camera menu; an unusable one is the default.
    const double cameraWarning =
        config && config->cameraWarnDistance > 0 ? (double)config->cameraWarnDistance : kCameraWarning;

    switch (field) {
    case 19: {
        double lat, lon;
        TDemoRoute::ToLatLon(car.position, lat, lon);
        // The grid reference is the map's own notation (32); the others give
        // latitude and longitude as the setting asks.
        const int format = config ? config->coordFormat.GetValor() : kGridFormat;
        // Any format other than the grid one is answered with latitude and longitude text alone.
        if (format != kGridFormat) {
            v.texto = PositionText(lat, lon, format).c_str();
            return true;
        }
        char grid[32];
        // Each grid figure is the position shifted by 50000 m and taken modulo 100000, in five
        // digits.
        std::snprintf(grid, sizeof grid, "31NAA%05d%05d", (int)std::lround(car.position.x + 50000) % 100000,
                      (int)std::lround(car.position.y + 50000) % 100000);
        std::string text = grid;
        if (b) {
            char pos[64];
            std::snprintf(pos, sizeof pos, "\nN %.5f\xB0 E %.5f\xB0", lat, lon);
            text += pos;
        }
        v.texto = text.c_str();
        return true;
    }
    case 21:
        v.valor = car.speed;
        v.unidades = UnidadKmh;
        v.texto = TNavFields::Number("%.0f", car.speed).c_str();
        // The alarm is raised only when moving at more than 5 km/h above the stretch's limit.
        v.alarma = !car.stopped && car.speed > stretch.limit + 5;
        return true;
    case 41:
        v.valor = car.altitude;
        v.unidades = UnidadMetros;
        v.texto = TNavFields::Number("%.0f", car.altitude).c_str();
        return true;
    case 46:
        v.texto = stretch.street;
        return true;
    case 47:
        v.valor = car.heading;
        v.unidades = UnidadGrados;
        // The heading is rounded before the modulo, so 359.6 shows as 0 and not 360.
        v.texto = (TNavFields::Number("%.0f", std::fmod(std::round(car.heading), 360.0)) + "\xB0").c_str();
        return true;
    case 66:
    case 339:
    case 805:
    case 1502:
    case 1503:
        // These fields answer true with an empty value.
        return true;
    case 74:
        v.valor = 100 - std::abs(sim.Battery());
        v.unidades = UnidadPorcentaje;
        v.texto = TNavFields::Number("%.0f", v.valor).c_str();
        return true;
    case 86:
        Clock(v, sim.LocalTime(), "%H:%M", UnidadHora);
        return true;
    case 366:
        Clock(v, sim.LocalTime(), "%H:%M:%S", UnidadHora);
        return true;
    case 349:
        Clock(v, sim.LocalTime(), "%d/%m/%Y", UnidadFecha);
        return true;
    case 98:
        v.valor = sim.Battery();
        v.unidades = UnidadPorcentaje;
        v.texto = TNavFields::Number("%.0f", std::fabs(v.valor)).c_str();
        return true;
    case 99:
        v.valor = stretch.limit;
        v.unidades = UnidadKmh;
        v.texto = TNavFields::Number("%.0f", stretch.limit).c_str();
        return true;
    case 300:
    case 314:
        if (!next) {
            v.valor = -1;
            v.unidades = UnidadMetros;
            v.texto = "";
        } else {
            // Field 314 is always in metres and also carries the 64-pixel picture of the
            // manoeuvre.
            Distance(v, toNext, base || field == 314);
            if (field == 314)
                v.objeto = const_cast<TDibIG*>(TNavPictures::Get().Manoeuvre(next->kind, 64));
        }
        return true;
    case 306:
        if (!guiding) {
            v.valor = -1;
            v.unidades = UnidadMetros;
            return true;
        }
        Distance(v, leg.length - car.s, base);
        return true;
    case 308:
        if (!route.IsDemo())
            v.texto = TInstructionText::Towards(leg.name).c_str();
        else
            v.texto = TInstructionText::Towards(car.leg == 0 ? "Springvale" : "Springfield").c_str();
        return true;
    case 309:
        v.valor = car.s;
        v.unidades = UnidadMetros;
        v.texto = TNavFields::Number("%.0f", car.s).c_str();
        // The distance along the leg is filled in any case but counts as shown only while guiding.
        return guiding;
    case 313: {
        v.unidades = UnidadGrados;
        if (!guiding) {
            v.valor = -1000;
            return true;
        }
        const TDemoRoute::Point end = leg.points.back();
        // atan2 with the east difference first gives a bearing clockwise from north, since map y
        // grows north; the field is that bearing less the heading.
        const double bearing = std::atan2(end.x - car.position.x, end.y - car.position.y) * 180 / kPi;
        v.valor = Normalise(bearing - car.heading);
        v.texto = TNavFields::Number("%.0f", v.valor).c_str();
        return true;
    }
    case 317:
        v.valor = detour ? 100 : 0;
        v.unidades = UnidadPorcentaje;
        return true;
    case 318:
        if (next)
            v.texto = TInstructionText::Shown(next->text[0] != ':' && toNext <= kSignpostRange ? next->text
                                                                                              : next->instruction)
                          .c_str();
        return true;
    case 319:
        if (camera && toCamera <= cameraWarning) {
            Distance(v, toCamera, true);
            v.objeto = const_cast<TDibIG*>(TNavPictures::Get().Camera());
        }
        v.unidades = UnidadMetros;
        return true;
    case 351:
        if (camera && toCamera <= kCameraListing)
            Distance(v, toCamera, base);
        else
            v.valor = -1;
        // Keeps the kilometre unit Distance may have chosen and falls back to metres.
        v.unidades = v.unidades ? v.unidades : UnidadMetros;
        return true;
    case 352:
        v.valor = camera && toCamera <= cameraWarning ? camera->limit : 0;
        v.unidades = UnidadKmh;
        v.texto = TNavFields::Number("%.0f", v.valor).c_str();
        return true;
    case 330:
        v.valor = sim.GpsStatus();
        v.texto = TNavFields::Number("%.0f", v.valor).c_str();
        return true;
    case 346: {
        if (!guiding)
            return false;
        // The arrival time is the local time plus the route time still to go on the leg, never
        // less than now.
        const double remaining = route.TimeAt(car.leg, leg.length) - route.TimeAt(car.leg, car.s);
        Clock(v, sim.LocalTime() + (long long)std::lround(std::max(0.0, remaining)), "%H:%M", UnidadHora);
        return true;
    }
    case 348:
        v.valor = sim.DayNight();
        return true;
    case 355:
        v.objeto = objects.recording;
        return objects.recording != nullptr;
    case 356:
        v.objeto = objects.route;
        return guiding && objects.route;
    case 373:
        v.objeto = objects.graphFirst;
        return objects.graphFirst != nullptr;
    case 363: {
        double sum = 0;
        int n = 0;
        for (const TNavSimulation::Satellite& s : sim.Satellites())
            if (s.inUse)
                sum += s.snr, ++n;
        // The quality is twice the mean SNR of the satellites in use, floored and held to 0..100,
        // and 0 without a fix of status 4 or more or with none in use: eight in use with SNRs
        // summing 360 give 90.
        v.valor = sim.GpsStatus() >= 4 && n ? std::min(100.0, std::max(0.0, std::floor(2 * sum / n))) : 0;
        v.unidades = UnidadPorcentaje;
        v.texto = TNavFields::Number("%.0f", v.valor).c_str();
        return true;
    }
    case 364:
        if (next && next->lanes[0] && toNext <= kSignpostRange)
            v.texto = next->lanes;
        return true;
    case 372: {
        // The manoeuvre after the next one, shown in metres with a 40-pixel picture, or -1 when
        // there is none.
        const int after = guiding && car.nextManoeuvre >= 0 ? car.nextManoeuvre + 1 : -1;
        if (after < 0 || after >= (int)leg.manoeuvres.size()) {
            v.valor = -1;
        } else {
            Distance(v, leg.manoeuvres[after].s - car.s, true);
            v.objeto = const_cast<TDibIG*>(TNavPictures::Get().Manoeuvre(leg.manoeuvres[after].kind, 40));
        }
        v.unidades = UnidadMetros;
        return true;
    }
    case 379: {
        const int inUse = sim.SatellitesInUse();
        v.valor = inUse;
        v.texto = (std::to_string(inUse) + "/" + std::to_string(sim.Satellites().size())).c_str();
        return true;
    }
    case 374:
        if (objects.waypoints)
            for (TBaliza* w : *objects.waypoints)
                if (std::hypot(w->at.x - car.position.x, w->at.y - car.position.y) <= 30) {
                    v.objeto = w;
                    v.texto = w->nombre;
                    return true;
                }
        return false;
    case 380:
        // The junction view of exit 14 while it is the next manoeuvre and within 1 km.
        if (!objects.junction || !next || next->kind != TDemoRoute::ExitRight || toNext > kSignpostRange)
            return false;
        v.objeto = objects.junction;
        v.texto = objects.junction->nombre;
        return true;
    case 391:
        if (!friends)
            return false;
        v.valor = 2;
        v.texto = "2";
        return true;
    case 394:
        v.valor = 3;
        v.texto = "3";
        return true;
    case 2103: {
        const double t = sim.Now();
        // During the first 3 simulated seconds the map load runs from 0 to 99 percent.
        v.valor = t < 3 ? std::floor(t / 3 * 100) : 0;
        v.unidades = UnidadPorcentaje;
        v.texto = t < 3 ? LibText("progress.loadingmap", "Loading map") : DString("");
        return true;
    }
    case 2205:
        v.valor = car.calculating ? 0x16 : 0;
        return true;
    case 2206: {
        v.unidades = UnidadPorcentaje;
        if (!car.calculating)
            return true;
        const double stopEnd = route.leg(car.leg).endTime + TDemoRoute::kStop;
        // The simulated time is folded into one period of the route, starting at its start time,
        // and the progress is the share of the calculating time already passed before the leg's
        // stop ends.
        const double u = TDemoRoute::kStart + std::fmod(sim.Now() - TDemoRoute::kStart, route.Period());
        v.valor = std::floor((1 - (stopEnd - u) / TDemoRoute::kCalculating) * 100);
        v.texto = LibText("progress.route", "Calculating route");
        return true;
    }
    default:
        // Unknown numbers answer true with text "0", so a layout may name any field.
        v.texto = "0";
        return true;
    }
}
