#pragma once
// What the geocoder's answers share: gazetteer text as the library's strings,
// lookup keys of typed text, positions of local metres, and the keys a keyboard
// keeps enabled.
#include <string>
#include <string_view>

#include "enginelib/base/CodePage.h"
#include "enginelib/base/DString.h"
#include "enginelib/nav/TGazetteer.h"
#include "enginelib/nav/TGeoCode.h"

namespace geocodetext {

inline DString Text(const std::string& s) { return DString(s.c_str(), (int)s.size(), CodePage::Western); }

inline std::string KeyOf(const DString& text)
{
    return TGazetteer::Key(std::string_view(text.c_str(), (size_t)text.Length()), text.GetCodepage());
}

inline TPuntoCoord Coord(TDemoRoute::Point p)
{
    double lat, lon;
    TDemoRoute::ToLatLon(p, lat, lon);
    return TPuntoCoord(lat, lon);
}

// What may follow a prefix, as the keyboard reads it: a space is "_".
inline DString NextChars(const std::string& next)
{
    std::string out(next);
    for (char& c : out)
        if (c == ' ')
            c = '_';
    return Text(out);
}

} // namespace geocodetext
