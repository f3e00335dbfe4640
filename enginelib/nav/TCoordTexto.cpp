/*
 * Turns a latitude and longitude typed as text into a TPuntoCoord. ReadOne reads one coordinate
 * and moves a cursor shared between calls, and LeeCoordenadas calls it for latitude and then
 * longitude. It then allows only blanks after them and writes out only when everything read.
 */
#include "enginelib/nav/TCoordTexto.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// One coordinate from p: [hemisphere] [-]deg[mark] [min['] [sec["]]] [hemisphere].
bool ReadOne(const char*& p, const char* positive, const char* negative, double limit, double& value)
{
    // Commas and semicolons count as blanks, which is what lets "0.5, -0.25" split into two
    // coordinates.
    auto skip = [&] {
        while (*p == ' ' || *p == '\t' || *p == ',' || *p == ';')
            ++p;
    };
    auto hemisphere = [&](int& sign) {
        const char c = (char)std::toupper((unsigned char)*p);
        // The nonzero test keeps the terminator from matching; the toupper lets "n" match as well
        // as "N".
        if (c && (c == positive[0] || c == negative[0])) {
            sign = c == positive[0] ? 1 : -1;
            ++p;
            return true;
        }
        return false;
    };
    skip();
    int sign = 0;
    hemisphere(sign);
    skip();
    double parts[3] = {0, 0, 0};
    int n = 0;
    bool negativeNumber = false;
    // Reads up to three numbers (degrees, minutes, seconds) and stops at the first character that
    // is neither a digit nor a dot.
    for (; n < 3; ++n) {
        skip();
        // Only the degrees may carry a minus sign.
        if (n == 0 && *p == '-')
            negativeNumber = true, ++p;
        if (!std::isdigit((unsigned char)*p) && *p != '.')
            break;
        char* end = nullptr;
        parts[n] = std::strtod(p, &end);
        if (end == p || !std::isfinite(parts[n]) || parts[n] < 0)
            return false;
        p = end;
        // Degree marks in either code page, minutes and seconds.
        if ((unsigned char)*p == 0xB0 || (unsigned char)*p == 0xBA || *p == '\'' || *p == '"')
            ++p;
        // Minutes and seconds must be below 60; degrees are checked against limit further down.
        if (n > 0 && parts[n] >= 60)
            return false;
    }
    if (n == 0)
        return false;
    skip();
    int after = 0;
    if (hemisphere(after)) {
        // A letter both before and after must agree, so "N 10 S" fails.
        if (sign && after != sign)
            return false;
        sign = after;
    }
    // A letter and a minus together are refused, so "S -10" fails.
    if (sign && negativeNumber)
        return false;
    // Example: 0° 30' 4.4" gives 0 + 30/60 + 4.4/3600 ≈ 0.50122.
    value = parts[0] + parts[1] / 60 + parts[2] / 3600;
    // The limit is applied to the size of the value before its sign, so both 90 and -90 pass and
    // 90.1 fails.
    if (value > limit)
        return false;
    if (sign < 0 || negativeNumber)
        value = -value;
    return true;
}

} // namespace

bool LeeCoordenadas(const char* text, TPuntoCoord& out)
{
    if (!text)
        return false;
    const char* p = text;
    double lat, lon;
    // Latitude takes N/S up to 90 and longitude takes E/W up to 180; p carries over, so longitude
    // starts where latitude ended.
    if (!ReadOne(p, "N", "S", 90, lat) || !ReadOne(p, "E", "W", 180, lon))
        return false;
    while (*p == ' ' || *p == '\t')
        ++p;
    // Trailing text makes the whole read fail, and out is left unchanged.
    if (*p)
        return false;
    out = TPuntoCoord(lat, lon);
    return true;
}
