/*
 * Names and describes the data fields by number from one built-in table. Each entry holds three
 * name forms, an abbreviation, a unit and a magnitude number. The naming functions ask the
 * language table for a translation first and fall back to the table's English. A second table
 * sorts field numbers into titled groups; it fills the moving-map field list and gives the group
 * titles. Lookups scan the tables in order. An unknown number gets a generic name, its digits as
 * abbreviation, no unit and magnitude 0.
 */
#include "enginelib/nav/TCampos.h"

#include <string>

#include "enginelib/nav/LibText.h"

namespace {
// One row per field number; lookups stop at the first row with the number, so any later row for
// that number is never used.
struct FieldInfo {
    int field;
    const char* name;   // form 0
    const char* full;   // form 1
    const char* brief;  // form 2
    // A short upper-case tag, translated under the key "field.<number>.abbr".
    const char* abbreviation;
    const char* unit;
    // Handed out unchanged by Magnitud_Campo.
    int magnitude;
};
// English names; a language table may give others ("field.21.0", "field.21.abbr").
const FieldInfo kFields[] = {
    {19, "Position", "Current position", "Pos", "POS", "", 0},
    {21, "Speed", "Current speed", "Spd", "SPD", "km/h", 3},
    {41, "Altitude", "Current altitude", "Alt", "ALT", "m", 1},
    {47, "Course", "Current course", "Crs", "CRS", "", 40},
    {66, "Track profile", "Altitude profile of the track", "Trk", "TRK", "", 0},
    {74, "Battery used", "Battery used since start", "Used", "USED", "%", 4},
    {86, "Time", "Time of day", "Time", "TIME", "", 5},
    {98, "Battery", "Battery level", "Bat", "BAT", "%", 4},
    {99, "Speed limit", "Speed limit of the road", "Lim", "LIM", "km/h", 3},
    {300, "Next turn", "Distance to the next turn", "Turn", "TURN", "m", 1},
    {306, "To destination", "Distance to the destination", "Dest", "DEST", "km", 2},
    {313, "Bearing", "Bearing to the destination", "Brg", "BRG", "", 40},
    {314, "Next manoeuvre", "The next manoeuvre", "Man", "MAN", "m", 1},
    {318, "Signpost", "Next signpost", "Sign", "SIGN", "", 0},
    {319, "Speed camera", "Distance to the speed camera", "Cam", "CAM", "m", 1},
    {330, "GPS", "GPS status", "GPS", "GPS", "", 0},
    {339, "Route profile", "Altitude profile of the route", "Rte", "RTE", "", 0},
    {346, "Arrival", "Arrival time", "Arr", "ARR", "", 5},
    {349, "Date", "Today's date", "Date", "DATE", "", 6},
    {351, "Camera distance", "Distance to the next camera", "CamD", "CAMD", "m", 1},
    {352, "Camera limit", "Speed limit at the camera", "CamL", "CAML", "km/h", 3},
    {363, "Reception", "Satellite reception", "Rcp", "RCP", "%", 4},
    {364, "Lanes", "Lanes to take", "Lanes", "LANES", "", 0},
    {366, "Clock", "Time with seconds", "Clk", "CLK", "", 5},
    {373, "Graphs", "Graphs", "Grph", "GRPH", "", 0},
    {379, "Satellites", "Satellites in use", "Sats", "SATS", "", 0},
    {805, "Map scale", "Map scale", "Scale", "SCALE", "", 0},
    {2103, "Progress", "Map loading", "Load", "LOAD", "%", 4},
    // A field of library objects (not of the data-field lists): a chosen option.
    {760, "Symbol", "Symbol of the object", "Sym", "SYM", "", 14},
    // Fields of the library's objects and settings groups.
    {701, "Name", "Name", "Name", "NAME", "", 0},
    {703, "Distance", "Distance from the start", "Dist", "DIST", "m", 1},
    {704, "Altitude", "Altitude", "Alt", "ALT", "m", 1},
    {761, "Colour", "Colour of the line", "Col", "COL", "", 14},
    {762, "Icon", "Symbol on the map", "Icon", "ICON", "", 19},
    {763, "Position", "Position", "Pos", "POS", "", 0},
    {764, "Photo", "Photo", "Photo", "PHOTO", "", 0},
    {765, "Comment", "Comment", "Cmt", "CMT", "", 0},
    {766, "Navigate to", "Navigate to", "Go", "GO", "", 0},
    {767, "Edit place", "Edit as a place", "Place", "PLACE", "", 0},
    {768, "Visible", "Shown on the map", "Vis", "VIS", "", 0},
    {769, "Category", "Category", "Cat", "CAT", "", 0},
    {770, "Length", "Length", "Len", "LEN", "", 0},
    {771, "Length", "Length", "Len", "LEN", "", 2},
    {772, "Duration", "Duration", "Dur", "DUR", "", 0},
    {773, "Duration", "Duration", "Dur", "DUR", "", 7},
    {774, "Number", "The library's number", "No", "NO", "", 0},
    {775, "Line style", "Line style", "Line", "LINE", "", 14},
    {776, "Start", "Start position", "Start", "START", "", 0},
    {777, "Export file", "File it is exported to", "Exp", "EXP", "", 0},
    {778, "First point", "First point", "First", "FIRST", "", 0},
    {779, "File", "File", "File", "FILE", "", 0},
    {10001, "Backlight", "Backlight level", "Light", "LIGHT", "%", 4},
    {10002, "Night backlight", "Backlight level at night", "Night", "NIGHT", "", 0},
    {10003, "Volume", "Volume", "Vol", "VOL", "%", 4},
    {10004, "Mute", "Mute", "Mute", "MUTE", "", 0},
    {10005, "Sounds", "Sounds enabled", "Snd", "SND", "", 0},
    {10006, "Autonomy threshold", "Warn below this autonomy", "Aut", "AUT", "min", 0},
    {10007, "Fixed power", "Always on external power", "Pwr", "PWR", "", 0},
    {10008, "Power alarm", "Alarm when power is removed", "Alarm", "ALARM", "", 0},
    {10021, "Language", "Language", "Lang", "LANG", "", 14},
    {10022, "Screen mode", "Screen mode", "Scr", "SCR", "", 14},
    {10023, "Units", "Units", "Units", "UNITS", "", 14},
    {10024, "Coordinates", "Coordinate format", "Crd", "CRD", "", 14},
    {10025, "Theme", "Theme of the screens", "Theme", "THEME", "", 0},
    {10026, "Skin folder", "Skin folder", "Skin", "SKIN", "", 0},
    {10027, "Screenshot folder", "Screenshot folder", "Shots", "SHOTS", "", 0},
    {10028, "Track file", "Track file opened at start", "Trk", "TRK", "", 0},
    {10029, "Home", "Home position", "Home", "HOME", "", 0},
    {10030, "DeviceID", "Device number", "Dev", "DEV", "", 0},
    {10031, "Data fields", "Data fields of the list", "Flds", "FLDS", "", 0},
    {10032, "Keys", "Keys", "Keys", "KEYS", "", 0},
    {10033, "Reset settings", "Reset every setting", "Reset", "RESET", "", 0},
    {10034, "Map display", "Map display", "Map", "MAP", "", 0},
    {10035, "Stored login", "Stored login", "Login", "LOGIN", "", 0},
    {10040, "Fuel", "Fuel", "Fuel", "FUEL", "", 0},
    {10041, "Parking", "Parking", "Park", "PARK", "", 0},
    {10042, "Parking garage", "Parking garage", "Gar", "GAR", "", 0},
    {10043, "Restaurant", "Restaurant", "Rest", "REST", "", 0},
    {10044, "Cafe", "Cafe", "Cafe", "CAFE", "", 0},
    {10045, "Hotel", "Hotel", "Hotel", "HOTEL", "", 0},
    {10050, "Port", "Receiver port", "Port", "PORT", "", 14},
    {10051, "Baud rate", "Receiver baud rate", "Baud", "BAUD", "", 14},
    {10052, "Simulate receiver", "Simulate the receiver", "Sim", "SIM", "", 0},
    {10060, "Night colours", "Night colours", "Night", "NIGHT", "", 0},
    {10061, "Lanes", "Show lanes", "Lanes", "LANES", "", 0},
    {10062, "Hide zoom buttons", "Hide the zoom buttons", "Zoom", "ZOOM", "", 0},
};
// Each group lists up to eight field numbers. The unused tail of each array is zero, which the
// field-list builder skips.
const struct {
    int group;
    const char* title;
    int fields[8];
} kGroups[] = {
    {1, "Speed & course", {21, 99, 352, 47, 313}},
    {2, "Guidance", {300, 306, 314, 318, 364, 346}},
    {3, "Cameras", {351, 319}},
    {4, "Device & receiver", {98, 330, 363, 379, 19}},
    {5, "Time", {86, 366, 349}},
    {6, "Graphs", {66, 339, 373}},
    {7, "Map", {805, 2103}},
};

// Scans every row in order; null for a number no row holds.
const FieldInfo* Info(int field)
{
    for (const FieldInfo& f : kFields)
        if (f.field == field)
            return &f;
    return nullptr;
}

} // namespace

bool TDatosCampo::GetDescripcionGrupo(int group, DString& text)
{
    for (const auto& g : kGroups)
        if (g.group == group) {
            // The title's translation key is "group.<number>": group 2 asks for "group.2", with
            // "Guidance" as the fallback.
            text = LibText("group." + std::to_string(group), g.title);
            return true;
        }
    // An unknown group clears the text and answers false.
    text = "";
    return false;
}

void TCampos::Set_Campos_Disponibles_MovingMap(int set)
{
    // The list is emptied first, so any set but 3 leaves it empty. Set 3 gets every grouped field,
    // group by group, each tagged with its group number.
    RemoveAll();
    if (set != 3)
        return;
    for (const auto& g : kGroups)
        for (int field : g.fields)
            if (field)
                Add(new TDatosCampo(field, g.group));
}

TCampos& TCampos::operator<<(const char* text)
{
    Vector<DString> words;
    // The text is split at commas and each word read as a number. "21,41,98" appends speed,
    // altitude and battery with group 0. The list is added to, not cleared.
    CDString(text).Separa_En_Palabras(",", words);
    for (int i = 0; i < words.Count(); ++i)
        Add(new TDatosCampo(words[i].atoi(), 0));
    return *this;
}

void Nombre_Campo(int field, DString& out, int form)
{
    const FieldInfo* f = Info(field);
    if (!f) {
        // A number missing from the table gets "Field <n>" through its own translatable pattern.
        out = LibTextWith("data.fieldnumber", "Field %s", std::to_string(field));
        return;
    }
    // Forms 1 and 2 pick the full and brief names; any other form uses the plain name and key form
    // 0.
    const char* english = form == 1 ? f->full : form == 2 ? f->brief : f->name;
    // Field 21 in form 2 asks for "field.21.2" with "Spd" as the fallback; form 5 asks for
    // "field.21.0" with "Speed".
    out = LibText("field." + std::to_string(field) + "." + std::to_string(form == 1 || form == 2 ? form : 0), english);
}

DString Nombre_Campo(int field, int form)
{
    DString out;
    Nombre_Campo(field, out, form);
    return out;
}

void Abreviacion_Campo(int field, DString& out)
{
    const FieldInfo* f = Info(field);
    // An unknown field's abbreviation is its number in digits, not translated.
    out = f ? LibText("field." + std::to_string(field) + ".abbr", f->abbreviation) : DString(std::to_string(field).c_str());
}

DString Str_Unidad_Campo(int field)
{
    const FieldInfo* f = Info(field);
    // The unit is given as the table spells it, untranslated; an unknown field has an empty unit.
    return DString(f ? f->unit : "");
}

int Magnitud_Campo(int field)
{
    const FieldInfo* f = Info(field);
    // Unknown fields answer 0.
    return f ? f->magnitude : 0;
}
