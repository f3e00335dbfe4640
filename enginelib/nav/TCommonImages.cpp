/*
 * Draws the library's built-in images by name, each into a new transparent bitmap: command tiles
 * in three states, list and box icons, compass dials, a heading tape, the two icon strips,
 * language flags and waypoint symbols. Draw works out which drawer a name belongs to, and Names
 * lists every name Draw answers. Each call opens its text font, its icon font and the English
 * language table afresh. Pictograms come from the icon font by code point. A command tile falls
 * back to letters of the command's English name when no pictogram can be drawn.
 */
#include "enginelib/nav/TCommonImages.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/CairoSurface.h"
#include "enginelib/nav/TCairoFont.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TCommandTable.h"
#include "enginelib/nav/TLanguageTable.h"

namespace {
const double kPi = 3.14159265358979323846;
enum State { Normal, Pressed, Disabled };

// A transparent ARGB32 image with a context drawing on it, and round caps and joins set for every
// stroke. The destructor frees both, so a drawer may return early without cleanup.
struct Canvas {
    int w, h;
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int width, int height) : w(width), h(height)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // The bitmap is made from the surface before the destructor frees it, so Done must be called
    // while the Canvas still exists.
    std::unique_ptr<TDibIG> Done() { return DibFromCairo(surface, false); }
};

// Four quarter arcs of radius r, clockwise from the top right corner, closed into one sub-path so
// it can be added to an existing path.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Disabled tiles get grey ink; every other state gets white.
void Ink(cairo_t* cr, State s) { s == Disabled ? cairo_set_source_rgb(cr, 0.55, 0.58, 0.62) : cairo_set_source_rgb(cr, 1, 1, 1); }

// A pictogram of the icon font: its name (as the font's own list spells it)
// and its code point.
struct Pictogram {
    // The command number in the command table, the cell index in the cell table, and 0 in the
    // symbol table, where the symbol's name is the key.
    int id;
    const char* name;
    uint32_t codepoint;
};

// Every command the library knows, by number.
const Pictogram kCommandPictograms[] = {
    {11, "close", 0xe5cd},
    {12, "menu", 0xe5d2},
    {101, "zoom_in", 0xe8ff},
    {102, "zoom_out", 0xe900},
    {105, "north", 0xf1e0},
    {115, "layers", 0xe53b},
    {123, "filter_center_focus", 0xe3dc},
    {126, "storage", 0xe1db},
    {128, "fullscreen", 0xe5d0},
    {129, "dark_mode", 0xe51c},
    {130, "control_camera", 0xe074},
    {136, "crop_free", 0xe3c2},
    {142, "navigation", 0xe55d},
    {147, "palette", 0xe40a},
    {150, "attach_file", 0xe226},
    {151, "tune", 0xe429},
    {157, "visibility", 0xe8f4},
    {167, "brightness_6", 0xe3ab},
    {168, "volume_up", 0xe050},
    {169, "palette", 0xe40a},
    {172, "close", 0xe5cd},
    {183, "touch_app", 0xe913},
    {184, "screen_rotation", 0xe1c1},
    {185, "home", 0xe88a},
    {187, "brightness_medium", 0xe1ae},
    {188, "person_pin_circle", 0xe56a},
    {193, "dashboard", 0xe871},
    {194, "aspect_ratio", 0xe85b},
    {197, "refresh", 0xe5d5},
    {198, "alarm", 0xe855},
    {199, "language", 0xe894},
    {201, "gps_fixed", 0xe1b3},
    {202, "fiber_manual_record", 0xe061},
    {205, "add_location", 0xe567},
    {230, "dashboard_customize", 0xe99b},
    {232, "satellite_alt", 0xeb3a},
    {235, "cancel", 0xe5c9},
    {240, "remove_circle_outline", 0xe15d},
    {247, "list", 0xe896},
    {269, "3d_rotation", 0xe84d},
    {271, "home", 0xe88a},
    {272, "search", 0xe8b6},
    {273, "history", 0xe889},
    {274, "star", 0xe838},
    {275, "map", 0xe55b},
    {276, "add_road", 0xef3b},
    {278, "search", 0xe8b6},
    {279, "map", 0xe55b},
    {290, "fiber_manual_record", 0xe061},
    {291, "stop", 0xe047},
    {292, "pause", 0xe034},
    {312, "autorenew", 0xe863},
    {354, "tune", 0xe429},
    {367, "bookmarks", 0xe98b},
    {405, "folder_open", 0xe2c8},
    {451, "tune", 0xe429},
    {453, "near_me", 0xe569},
    {501, "settings", 0xe8b8},
    {502, "save", 0xe161},
    {503, "save_as", 0xeb60},
    {506, "power_settings_new", 0xe8ac},
    {508, "view_week", 0xe8f3},
    {509, "restore_page", 0xe929},
    {545, "login", 0xea77},
    {546, "keyboard", 0xe312},
    {547, "lock", 0xe897},
    {548, "lock", 0xe897},
    {549, "lock", 0xe897},
    {550, "photo_camera", 0xe412},
    {551, "lock_open", 0xe898},
    {554, "file_open", 0xeaf3},
    {561, "category", 0xe574},
    {562, "speaker", 0xe32d},
    {564, "visibility_off", 0xe8f5},
    {566, "view_list", 0xe8ef},
    {577, "memory", 0xe322},
    {595, "settings_backup_restore", 0xe8ba},
    {596, "battery_std", 0xe1a5},
    {600, "info", 0xe88e},
    {612, "restart_alt", 0xf053},
    {671, "power", 0xe63c},
    {672, "power", 0xe63c},
    {673, "power", 0xe63c},
    {674, "power", 0xe63c},
    {675, "power", 0xe63c},
    {676, "power", 0xe63c},
    {680, "power", 0xe63c},
    {702, "map", 0xe55b},
    {708, "stop", 0xe047},
    {751, "tune", 0xe429},
    {755, "terrain", 0xe564},
    {758, "directions", 0xe52e},
    {802, "timeline", 0xe922},
    {807, "play_circle_outline", 0xe039},
    {851, "tune", 0xe429},
    {853, "follow_the_signs", 0xf222},
    {865, "terrain", 0xe564},
    {870, "format_list_numbered", 0xe242},
    {1013, "settings_input_antenna", 0xe8bf},
    {1101, "bookmark_add", 0xe598},
    {1504, "help_outline", 0xe8fd},
    {2302, "photo_library", 0xe413},
    {2434, "volume_up", 0xe050},
    {2435, "volume_down", 0xe04d},
    {2462, "search_off", 0xea76},
    {2463, "travel_explore", 0xe2db},
    {2464, "dashboard_customize", 0xe99b},
    {2465, "alt_route", 0xf184},
    {2470, "straighten", 0xe41c},
    {2480, "navigation", 0xe55d},
    {2486, "sync", 0xe627},
    {2506, "directions_car", 0xe531},
    {2507, "directions_walk", 0xe536},
    {2508, "layers", 0xe53b},
    {2510, "directions_bike", 0xe52f},
    {2511, "local_shipping", 0xe558},
    {2512, "my_location", 0xe55c},
    {2519, "bookmarks", 0xe98b},
    {2522, "traffic", 0xe565},
    {2528, "manage_search", 0xf02f},
    {2540, "traffic", 0xe565},
    {2541, "traffic", 0xe565},
    {2611, "sd_card", 0xe623},
    {2613, "clear_all", 0xe0b8},
    {3001, "route", 0xeacd},
    {3006, "search", 0xe8b6},
    {3007, "settings", 0xe8b8},
    {3015, "more_horiz", 0xe5d3},
    {3020, "folder", 0xe2c7},
    {3027, "campaign", 0xef49},
    {3030, "timeline", 0xe922},
    {3040, "desktop_windows", 0xe30c},
    {3050, "bug_report", 0xe868},
    {3059, "speed", 0xe9e4},
    {3203, "people", 0xe7fb},
    {3204, "location_on", 0xe0c8},
    {3221, "lock_open", 0xe898},
    {9001, "message", 0xe0c9},
    {9002, "help", 0xe887},
    {9003, "question_answer", 0xe8af},
    {9004, "timer", 0xe425},
    {9005, "keyboard_alt", 0xf028},
    {9006, "checklist", 0xe6b1},
    {9007, "list_alt", 0xe0ee},
    {9008, "insert_drive_file", 0xe24d},
    {9009, "file_open", 0xeaf3},
    {9010, "location_city", 0xe7f1},
    {9011, "place", 0xe55f},
    {9012, "map", 0xe55b},
    {9013, "manage_search", 0xf02f},
    {9014, "edit_location", 0xe568},
    {9015, "account_tree", 0xe97a},
    {9016, "folder_special", 0xe617},
    {9017, "view_list", 0xe8ef},
    {9018, "tune", 0xe429},
    {9019, "hourglass_top", 0xea5b},
    {9020, "hourglass_empty", 0xe88b},
    {9021, "image", 0xe3f4},
    {9022, "photo_size_select_large", 0xe433},
    {9023, "article", 0xef42},
    {9024, "attachment", 0xe2bc},
    {9025, "close_fullscreen", 0xf1cf},
    {9026, "web_asset_off", 0xe4f7},
    {9027, "landscape", 0xe3f7},
    {9028, "terminal", 0xeb8e},
    {9029, "location_on", 0xe0c8},
    {9030, "exit_to_app", 0xe879},
    {9031, "sync_problem", 0xe629},
    {9032, "update", 0xe923},
    {9033, "show_chart", 0xe6e1},
    {9034, "check_box", 0xe834},
    {9035, "done_all", 0xe877},
    {9036, "palette", 0xe40a},
    {9037, "translate", 0xe8e2},
    {9038, "badge", 0xea67},
    {9039, "wysiwyg", 0xf1c3},
    {9040, "clear_all", 0xe0b8},
    {9041, "visibility_off", 0xe8f5},
    {9050, "notifications", 0xe7f4},
    {9051, "notifications", 0xe7f4},
    {9052, "notifications_active", 0xe7f7},
};

// The cells of the element strip "toolbar_lumor_ob2", each in its colour.
const struct {
    // Its id is the element cell the pictogram is drawn in.
    Pictogram glyph;
    // The fill colour of the pictogram, each part from 0 to 1.
    double r, g, b;
} kCellPictograms[] = {
    {{celdas::Elemento, "label", 0xe892}, 0.45, 0.5, 0.6},
    {{celdas::Baliza, "place", 0xe55f}, 0.9, 0.3, 0.25},
    {{celdas::Track, "timeline", 0xe922}, 0.8, 0.3, 0.7},
    {{celdas::Ruta, "route", 0xeacd}, 0.9, 0.5, 0.15},
    {{celdas::PuntoRuta, "flag", 0xe153}, 0.2, 0.65, 0.3},
    {{celdas::Mapa, "map", 0xe55b}, 0.3, 0.65, 0.35},
    {{celdas::ArchivoPOI, "interests", 0xe7c8}, 0.95, 0.55, 0.15},
    {{celdas::NombresLugares, "signpost", 0xeb91}, 0.3, 0.6, 0.75},
    {{celdas::Ajustes, "settings", 0xe8b8}, 0.5, 0.55, 0.65},
    {{celdas::CarpetaAbierta, "folder_open", 0xe2c8}, 0.95, 0.75, 0.25},
    {{celdas::CategoriaPOI, "category", 0xe574}, 0.95, 0.55, 0.15},
    {{celdas::Capa, "layers", 0xe53b}, 0.3, 0.6, 0.75},
    {{celdas::CarpetaCerrada, "folder", 0xe2c7}, 0.95, 0.75, 0.25},
};

// Searches the table in order; the first entry with the number is used.
const Pictogram* FindCommandPictogram(int number)
{
    for (const Pictogram& p : kCommandPictograms)
        if (p.id == number)
            return &p;
    return nullptr;
}

// Encodes a code point as one, two or three UTF-8 bytes for cairo's text calls: 0xe5cd gives 0xEE
// 0x97 0x8D.
std::string Utf8(uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | c >> 6);
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xE0 | c >> 12);
        out += (char)(0x80 | (c >> 6 & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

// Draws a pictogram of the icon font centred on (cx, cy) in the current source;
// false when the font is missing or lacks it.
bool DrawPictogram(cairo_t* cr, const TCairoFont& icons, const Pictogram& p, double cx, double cy, double size)
{
    // The glyph is checked first so that the caller can fall back instead of drawing the font's
    // empty box.
    if (!icons.Face() || !icons.HasChar(p.codepoint))
        return false;
    const std::string text = Utf8(p.codepoint);
    cairo_set_font_face(cr, icons.Face());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the inked box, not the advance: subtracting the bearings puts the glyph's own
    // extents evenly around (cx, cy).
    cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
    cairo_show_text(cr, text.c_str());
    return true;
}

// A command's icon: a rounded tile with its pictogram, or (for a number no
// pictogram stands for, or without the icon font) the first letters of its name.
std::unique_ptr<TDibIG> CommandIcon(int n, State s, int size, const TCairoFont& font, const TCairoFont& icons,
                                    const TLanguageTable& english, bool pressed2)
{
    Canvas c(size, size);
    // The tile is laid out on a 32-unit grid scaled to the requested size, so a 16-pixel cell
    // halves every coordinate.
    cairo_scale(c.cr, size / 32.0, size / 32.0);
    // The tile sits one unit in from each edge, with corners of radius 6.
    RoundRect(c.cr, 1, 1, 30, 30, 6);
    // Pressed tiles are dark blue, or brown for the second pressed look; disabled ones are
    // grey-blue; normal ones are a brighter blue.
    if (s == Pressed)
        pressed2 ? cairo_set_source_rgb(c.cr, 0.55, 0.35, 0.1) : cairo_set_source_rgb(c.cr, 0.12, 0.3, 0.6);
    else if (s == Disabled)
        cairo_set_source_rgb(c.cr, 0.25, 0.28, 0.33);
    else
        cairo_set_source_rgb(c.cr, 0.2, 0.45, 0.8);
    // Preserving the path lets the same rounded shape be stroked as a thin translucent dark
    // outline.
    cairo_fill_preserve(c.cr);
    cairo_set_source_rgba(c.cr, 0, 0, 0, 0.35);
    cairo_set_line_width(c.cr, 1);
    cairo_stroke(c.cr);
    // This ink colours the pictogram; the two recording commands below switch it to red.
    Ink(c.cr, s);
    // Recording shows its red dot unless it cannot be chosen.
    if ((n == 202 || n == 290) && s != Disabled)
        cairo_set_source_rgb(c.cr, 0.95, 0.2, 0.2);
    const Pictogram* p = FindCommandPictogram(n);
    // Letters are drawn when the number has no pictogram or the icon font cannot draw it, and only
    // if the text font loaded; otherwise the tile stays bare.
    if ((!p || !DrawPictogram(c.cr, icons, *p, 16, 16, 22)) && font.Face()) {
        const std::string* name = english.Find("C" + std::to_string(n));
        // An English name "Zoom in" gives "Zi". With no English text for command 1504 the letter
        // is "4", the number modulo 100. A name with no later word gives one letter.
        std::string letters = name && !name->empty() ? name->substr(0, 1) : std::to_string(n % 100);
        if (name) {
            const size_t space = name->find(' ');
            if (space != std::string::npos && space + 1 < name->size())
                letters += (char)std::tolower((unsigned char)(*name)[space + 1]);
        }
        // Ink is set again so the letters are white or grey even where the recording red was
        // chosen.
        Ink(c.cr, s);
        cairo_set_font_face(c.cr, font.Face());
        // Two letters at 13 units fit side by side in the tile; a single one gets 17.
        cairo_set_font_size(c.cr, letters.size() > 1 ? 13 : 17);
        cairo_text_extents_t e;
        cairo_text_extents(c.cr, letters.c_str(), &e);
        // Centred across by the advance; the baseline sits half the ink height below the middle.
        cairo_move_to(c.cr, 16 - e.x_advance / 2, 16 + e.height / 2);
        cairo_show_text(c.cr, letters.c_str());
    }
    return c.Done();
}

// The icons the library's lists, pages and boxes name, each drawn in a size-unit square.
std::unique_ptr<TDibIG> Icon(const std::string& name, int size)
{
    // Shapes are laid out on a 24-unit grid and scaled, so one drawing serves the 16, 24, 32 and
    // 48 pixel sizes Draw asks for.
    Canvas c(size, size);
    cairo_t* cr = c.cr;
    cairo_scale(cr, size / 24.0, size / 24.0);
    cairo_set_line_width(cr, 2);
    auto rgb = [&](double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); };
    // One arrow serves both names: a point at the top with a notched tail.
    if (name == "commonCurrentPosition" || name == "commonArrowGoto") {
        rgb(0.85, 0.1, 0.1);
        cairo_move_to(cr, 12, 2);
        cairo_line_to(cr, 20, 21);
        cairo_line_to(cr, 12, 16);
        cairo_line_to(cr, 4, 21);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "commonAddress" || name == "commonStreet") {
        rgb(0.3, 0.3, 0.35);
        cairo_rectangle(cr, 9, 2, 6, 20);
        cairo_fill(cr);
        rgb(1, 1, 1);
        // Dashes at 4, 9, 14 and 19 down, each 3 long, draw the road's centre line on the grey
        // band.
        for (int y = 4; y < 22; y += 5)
            cairo_rectangle(cr, 11.5, y, 1, 3);
        cairo_fill(cr);
    } else if (name == "commonMap") {
        rgb(0.9, 0.85, 0.6);
        cairo_rectangle(cr, 2, 4, 20, 16);
        cairo_fill(cr);
        rgb(0.2, 0.45, 0.8);
        cairo_move_to(cr, 3, 15);
        cairo_line_to(cr, 10, 9);
        cairo_line_to(cr, 21, 12);
        cairo_stroke(cr);
    } else if (name == "commonPOI" || name == "commonWaypoint") {
        name == "commonPOI" ? rgb(0.9, 0.5, 0.1) : rgb(0.1, 0.35, 0.8);
        // The upper half circle, closed to the point at the bottom, makes the pin; the white dot
        // is drawn over it.
        cairo_arc(cr, 12, 9, 6, kPi, 0);
        cairo_line_to(cr, 12, 22);
        cairo_close_path(cr);
        cairo_fill(cr);
        rgb(1, 1, 1);
        cairo_arc(cr, 12, 9, 2.5, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (name == "commonHistoric") {
        rgb(0.3, 0.3, 0.35);
        cairo_arc(cr, 12, 12, 9, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_move_to(cr, 12, 6);
        cairo_line_to(cr, 12, 12);
        cairo_line_to(cr, 16, 15);
        cairo_stroke(cr);
    } else if (name == "commonHome") {
        rgb(0.75, 0.2, 0.15);
        cairo_move_to(cr, 3, 12);
        cairo_line_to(cr, 12, 3);
        cairo_line_to(cr, 21, 12);
        cairo_line_to(cr, 18, 12);
        cairo_line_to(cr, 18, 21);
        cairo_line_to(cr, 6, 21);
        cairo_line_to(cr, 6, 12);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "commonMyDestination") {
        rgb(0.1, 0.1, 0.1);
        cairo_move_to(cr, 6, 22);
        cairo_line_to(cr, 6, 3);
        cairo_stroke(cr);
        rgb(0.1, 0.7, 0.2);
        cairo_move_to(cr, 6, 3);
        cairo_line_to(cr, 20, 7);
        cairo_line_to(cr, 6, 11);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "commonCity") {
        rgb(0.35, 0.35, 0.45);
        cairo_rectangle(cr, 3, 10, 6, 12);
        cairo_rectangle(cr, 10, 4, 6, 18);
        cairo_rectangle(cr, 17, 13, 5, 9);
        cairo_fill(cr);
    } else if (name == "commonFilter" || name == "commonFilterPressed" || name == "commonFilterTrackCategories") {
        // Only the pressed filter is blue; the track-categories filter adds a magenta dot at the
        // lower right.
        name == "commonFilterPressed" ? rgb(0.1, 0.3, 0.7) : rgb(0.3, 0.3, 0.35);
        cairo_move_to(cr, 3, 4);
        cairo_line_to(cr, 21, 4);
        cairo_line_to(cr, 14, 12);
        cairo_line_to(cr, 14, 20);
        cairo_line_to(cr, 10, 22);
        cairo_line_to(cr, 10, 12);
        cairo_close_path(cr);
        cairo_fill(cr);
        if (name == "commonFilterTrackCategories") {
            rgb(0.75, 0.2, 0.6);
            cairo_arc(cr, 19, 19, 4, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (name == "commonMiniArrowDirection") {
        rgb(0.2, 0.2, 0.2);
        cairo_move_to(cr, 12, 3);
        cairo_line_to(cr, 19, 20);
        cairo_line_to(cr, 12, 16);
        cairo_line_to(cr, 5, 20);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "commonFolder" || name == "commonFile" || name == "commonDrive") {
        if (name == "commonFolder") {
            rgb(0.95, 0.75, 0.25);
            cairo_move_to(cr, 2, 6);
            cairo_line_to(cr, 9, 6);
            cairo_line_to(cr, 11, 8);
            cairo_line_to(cr, 22, 8);
            cairo_line_to(cr, 22, 20);
            cairo_line_to(cr, 2, 20);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (name == "commonFile") {
            rgb(1, 1, 1);
            cairo_move_to(cr, 5, 2);
            cairo_line_to(cr, 15, 2);
            cairo_line_to(cr, 19, 6);
            cairo_line_to(cr, 19, 22);
            cairo_line_to(cr, 5, 22);
            cairo_close_path(cr);
            cairo_fill_preserve(cr);
            rgb(0.4, 0.4, 0.45);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        } else {
            rgb(0.45, 0.45, 0.5);
            RoundRect(cr, 2, 7, 20, 10, 2);
            cairo_fill(cr);
            rgb(0.3, 0.9, 0.4);
            cairo_arc(cr, 18, 12, 1.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (name == "commonInformation" || name == "commonWarning" || name == "commonError" ||
               name == "commonQuestion") {
        if (name == "commonWarning") {
            rgb(0.95, 0.7, 0.1);
            cairo_move_to(cr, 12, 2);
            cairo_line_to(cr, 23, 21);
            cairo_line_to(cr, 1, 21);
            cairo_close_path(cr);
        } else {
            name == "commonError" ? rgb(0.85, 0.15, 0.15) : rgb(0.15, 0.4, 0.85);
            cairo_arc(cr, 12, 12, 10.5, 0, 2 * kPi);
        }
        cairo_fill(cr);
        rgb(1, 1, 1);
        cairo_set_line_width(cr, 2.5);
        if (name == "commonError") {
            cairo_move_to(cr, 8, 8);
            cairo_line_to(cr, 16, 16);
            cairo_move_to(cr, 16, 8);
            cairo_line_to(cr, 8, 16);
            cairo_stroke(cr);
        } else if (name == "commonQuestion") {
            // The hook runs from the left over the top and down to the middle.
            cairo_arc(cr, 12, 8.5, 4, kPi, 2 * kPi + kPi / 2);
            cairo_line_to(cr, 12, 14.5);
            cairo_stroke(cr);
            cairo_arc(cr, 12, 18, 1.5, 0, 2 * kPi);
            cairo_fill(cr);
        } else {
            // Warning and information share the bar and dot: the warning's bar is high with the
            // dot below it, and the information's dot is on top with the bar below.
            const bool warning = name == "commonWarning";
            cairo_move_to(cr, 12, warning ? 8 : 11);
            cairo_line_to(cr, 12, warning ? 14 : 18);
            cairo_stroke(cr);
            cairo_arc(cr, 12, warning ? 17.5 : 7, 1.5, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (name == "commonCheckBoxSmall") {
        rgb(1, 1, 1);
        cairo_rectangle(cr, 3, 3, 18, 18);
        cairo_fill_preserve(cr);
        rgb(0.3, 0.3, 0.35);
        cairo_stroke(cr);
        cairo_move_to(cr, 6, 12);
        cairo_line_to(cr, 10, 17);
        cairo_line_to(cr, 18, 6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else if (name == "commonSandClock") {
        rgb(0.95, 0.95, 0.9);
        cairo_rectangle(cr, 5, 2, 14, 2);
        cairo_rectangle(cr, 5, 20, 14, 2);
        cairo_fill(cr);
        rgb(0.3, 0.3, 0.35);
        cairo_move_to(cr, 6, 4);
        cairo_line_to(cr, 18, 4);
        cairo_line_to(cr, 13, 12);
        cairo_line_to(cr, 18, 20);
        cairo_line_to(cr, 6, 20);
        cairo_line_to(cr, 11, 12);
        cairo_close_path(cr);
        cairo_stroke_preserve(cr);
        rgb(0.95, 0.75, 0.3);
        cairo_fill(cr);
    } else {
        // Any other name answers null; the canvas is freed by its destructor.
        return nullptr;
    }
    return c.Done();
}

// The compass dial and its needle (variant 1), its ring and glass (variant 3).
std::unique_ptr<TDibIG> Compass(const std::string& name, const TCairoFont& font)
{
    // Every compass piece uses the same 128-pixel square centred at (64, 64), so the pieces can be
    // stacked.
    Canvas c(128, 128);
    cairo_t* cr = c.cr;
    if (name == "commonCompas" || name == "commonCompas3Background") {
        cairo_arc(cr, 64, 64, 62, 0, 2 * kPi);
        name == "commonCompas" ? cairo_set_source_rgb(cr, 0.95, 0.95, 0.92) : cairo_set_source_rgb(cr, 0.15, 0.2, 0.3);
        cairo_fill(cr);
        name == "commonCompas" ? cairo_set_source_rgb(cr, 0.2, 0.2, 0.25) : cairo_set_source_rgb(cr, 0.85, 0.9, 1);
        for (int d = 0; d < 360; d += 10) {
            // Ticks every 10 degrees reach radius 60. At 0, 90, 180 and 270 they start at 46
            // instead of 54, so they are 14 long instead of 6.
            const double a = d * kPi / 180, r1 = d % 90 ? 54 : 46;
            // Angles run clockwise from north: x uses the sine and y minus the cosine, so 90
            // degrees points right.
            cairo_move_to(cr, 64 + std::sin(a) * r1, 64 - std::cos(a) * r1);
            cairo_line_to(cr, 64 + std::sin(a) * 60, 64 - std::cos(a) * 60);
        }
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The large compass writes its own letters on the turning dial.
        if (font.Face() && name != "commonCompas") {
            cairo_set_font_face(cr, font.Face());
            cairo_set_font_size(cr, 16);
            const char* letters[] = {"N", "E", "S", "W"};
            for (int i = 0; i < 4; ++i) {
                cairo_text_extents_t e;
                cairo_text_extents(cr, letters[i], &e);
                const double a = i * kPi / 2;
                cairo_move_to(cr, 64 + std::sin(a) * 34 - e.x_advance / 2, 64 - std::cos(a) * 34 + e.height / 2);
                cairo_show_text(cr, letters[i]);
            }
        }
    } else if (name == "commonCompasArrow1") {
        cairo_move_to(cr, 64, 12);
        cairo_line_to(cr, 72, 64);
        cairo_line_to(cr, 56, 64);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_fill(cr);
        cairo_move_to(cr, 64, 116);
        cairo_line_to(cr, 72, 64);
        cairo_line_to(cr, 56, 64);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
        cairo_fill(cr);
        cairo_arc(cr, 64, 64, 5, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_fill(cr);
    } else {  // commonCompas3Foreground: a glass highlight and the lubber line
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 128);
        // Translucent white at the top fades to nothing at the middle.
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.0);
        cairo_arc(cr, 64, 64, 60, 0, 2 * kPi);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_move_to(cr, 64, 2);
        cairo_line_to(cr, 70, 14);
        cairo_line_to(cr, 58, 14);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0.8, 0.1);
        cairo_fill(cr);
    }
    return c.Done();
}

// The heading tape: 1 px per degree (360 x 32), and the marks laid over it.
std::unique_ptr<TDibIG> Tape(const std::string& name, const TCairoFont& font)
{
    // One pixel per degree, so a viewer can shift the tape by the heading and wrap around at 360.
    Canvas c(360, 32);
    cairo_t* cr = c.cr;
    if (name == "commonCompas2Background") {
        cairo_set_source_rgb(cr, 0.12, 0.15, 0.2);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.85, 0.9, 1);
        cairo_set_line_width(cr, 1);
        for (int d = 0; d < 360; d += 5) {
            cairo_move_to(cr, d + 0.5, 32);
            // Ticks every 5 degrees rise from the bottom edge: 14 high at each 45, 8 at each other
            // 15, and 4 otherwise. The 45 test comes first because those are also multiples of 15.
            cairo_line_to(cr, d + 0.5, d % 45 == 0 ? 18 : d % 15 == 0 ? 24 : 28);
        }
        cairo_stroke(cr);
        if (font.Face()) {
            cairo_set_font_face(cr, font.Face());
            cairo_set_font_size(cr, 12);
            const char* labels[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
            for (int i = 0; i < 8; ++i) {
                cairo_text_extents_t e;
                cairo_text_extents(cr, labels[i], &e);
                // Each label is centred on its degree: NE at 45, E at 90, and so on.
                double x = i * 45 - e.x_advance / 2;
                if (x < 0)
                    x += 360;  // "N" wraps to both ends
                cairo_move_to(cr, x, 14);
                cairo_show_text(cr, labels[i]);
                // The first N is drawn once more, 360 to the left, so each end shows part of it: a
                // 10-wide N lands at 355 and at -5.
                if (i == 0) {
                    cairo_move_to(cr, x - 360, 14);
                    cairo_show_text(cr, labels[i]);
                }
            }
        }
    } else {
        // The centre mark (and, for the second, a fade at both ends).
        cairo_move_to(cr, 180, 0);
        cairo_line_to(cr, 186, 8);
        cairo_line_to(cr, 174, 8);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0.8, 0.1);
        cairo_fill(cr);
        if (name == "commonCompas2Foreground2") {
            for (int side = 0; side < 2; ++side) {
                // Each fade runs 60 pixels inward from an edge, from the opaque tape colour at the
                // edge to clear.
                cairo_pattern_t* p = cairo_pattern_create_linear(side ? 360 : 0, 0, side ? 300 : 60, 0);
                cairo_pattern_add_color_stop_rgba(p, 0, 0.12, 0.15, 0.2, 1);
                cairo_pattern_add_color_stop_rgba(p, 1, 0.12, 0.15, 0.2, 0);
                cairo_rectangle(cr, side ? 300 : 0, 0, 60, 32);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
        }
    }
    return c.Done();
}

// The command strip "toolbar_lumor_ob" (16 x 16 cells): cell i of the command with tile i.
std::unique_ptr<TDibIG> CommandStrip(const TCairoFont& font, const TCairoFont& icons, const TLanguageTable& english)
{
    const int cell = 16;
    Canvas c(cell * celdas::Total, cell);
    for (int i = 0; i < celdas::Total; ++i) {
        // The number stays 0 when no command uses the cell; when several do, the last command in
        // the table wins.
        int number = 0;
        for (const TCommandInfo& info : TCommandTable::All())
            if (info.icon == i)
                number = info.number;
        const std::unique_ptr<TDibIG> icon =
            CommandIcon(number ? number : 3015, Normal, cell, font, icons, english, false);
        // Into the strip through cairo, keeping opacity.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell, cell);
        uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
        const int stride = cairo_image_surface_get_stride(s) / 4;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const TColorIG col = icon->GetPixel(x, y);
                // The bitmap's alpha is taken as transparency, so it is inverted. Cairo needs
                // colours premultiplied by opacity: alpha 64 gives a = 191, and a red of 200
                // becomes 149.
                const int a = 255 - icon->GetAlpha(x, y);
                px[y * stride + x] = (uint32_t)a << 24 | (uint32_t)(col.R() * a / 255) << 16 |
                                     (uint32_t)(col.G() * a / 255) << 8 | (uint32_t)(col.B() * a / 255);
            }
        // Cairo is told the pixels were written directly before the surface is used as a source.
        cairo_surface_mark_dirty(s);
        // Painting at 16 times i places the tile in cell i.
        cairo_set_source_surface(c.cr, s, i * cell, 0);
        cairo_paint(c.cr);
        cairo_surface_destroy(s);
    }
    return c.Done();
}

// A pictogram in its colour on nothing, 28 units high in a 32-unit cell at x, with
// a dark rim that keeps it apart from light and dark rows alike.
void ColouredPictogram(cairo_t* cr, const TCairoFont& icons, uint32_t codepoint, double x, double r, double g,
                       double b)
{
    if (!icons.Face() || !icons.HasChar(codepoint))
        return;
    const std::string text = Utf8(codepoint);
    cairo_set_font_face(cr, icons.Face());
    cairo_set_font_size(cr, 28);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The same ink-box centring as DrawPictogram, inside the 32-unit cell that starts at x.
    cairo_move_to(cr, x + 16 - e.x_bearing - e.width / 2, 16 - e.y_bearing - e.height / 2);
    // The glyph outline is stroked first in dark translucent ink and then filled, so the fill
    // covers the inner half of the rim.
    cairo_text_path(cr, text.c_str());
    cairo_set_source_rgba(cr, 0.05, 0.08, 0.12, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
}

// The element strip "toolbar_lumor_ob2" (32 x 32 cells): each kind's pictogram in its colour.
std::unique_ptr<TDibIG> ElementStrip(const TCairoFont& icons)
{
    Canvas c(32 * celdas::Total, 32);
    // Each kind is drawn in the cell at its index times 32; cells no kind uses stay transparent.
    for (const auto& k : kCellPictograms)
        ColouredPictogram(c.cr, icons, k.glyph.codepoint, k.glyph.id * 32, k.r, k.g, k.b);
    return c.Done();
}

// The symbols a waypoint may take ("symbols\\flag"...), 32 x 32 each.
const struct {
    // The part of the symbol's image name after the folder; its glyph id is unused.
    const char* name;
    Pictogram glyph;
    double r, g, b;
} kSymbols[] = {
    {"flag", {0, "flag", 0xe153}, 0.9, 0.25, 0.2},
    {"pin", {0, "push_pin", 0xf10d}, 0.15, 0.45, 0.9},
    {"star", {0, "star", 0xe838}, 0.98, 0.8, 0.2},
    {"camera", {0, "photo_camera", 0xe412}, 0.6, 0.65, 0.7},
    {"house", {0, "home", 0xe88a}, 0.8, 0.45, 0.25},
};

std::unique_ptr<TDibIG> Flags()
{
    // English, German and the right-to-left test language: stripes of our own.
    const double colours[3][3][3] = {{{0.1, 0.2, 0.55}, {1, 1, 1}, {0.8, 0.1, 0.15}},
                                     {{0.05, 0.05, 0.05}, {0.85, 0.1, 0.1}, {1, 0.8, 0.1}},
                                     {{0.1, 0.5, 0.25}, {1, 1, 1}, {0.1, 0.5, 0.25}}};
    Canvas c(32 * 3, 32);
    // Three flags side by side, each 28 wide with 2 units of margin and three bands 7 high
    // starting 6 down.
    for (int i = 0; i < 3; ++i)
        for (int band = 0; band < 3; ++band) {
            cairo_rectangle(c.cr, i * 32 + 2, 6 + band * 7, 28, 7);
            cairo_set_source_rgb(c.cr, colours[i][band][0], colours[i][band][1], colours[i][band][2]);
            cairo_fill(c.cr);
        }
    return c.Done();
}

// The small icons Draw makes at 24 pixels; the second list is drawn at 32.
const char* const kIcons24[] = {"commonCurrentPosition", "commonAddress", "commonMap",     "commonPOI",
                                "commonHistoric",        "commonHome",    "commonMyDestination", "commonWaypoint",
                                "commonCity",            "commonStreet",  "commonFilter",  "commonFilterPressed",
                                "commonFilterTrackCategories", "commonFolder", "commonFile", "commonDrive"};
const char* const kIcons32[] = {"commonArrowGoto", "commonInformation", "commonWarning", "commonError",
                                "commonQuestion"};
} // namespace

std::vector<std::string> TCommonImages::Names()
{
    std::vector<std::string> names;
    // Every command in the table gets three names, plain, pressed and disabled; only command 269
    // also gets a second pressed look.
    for (const TCommandInfo& c : TCommandTable::All())
        for (const char* state : {"", "Pressed", "Disabled"})
            names.push_back("commonCommand" + std::to_string(c.number) + state);
    names.push_back("commonCommand269Pressed2");
    for (const char* n : kIcons24)
        names.push_back(n);
    for (const char* n : kIcons32)
        names.push_back(n);
    for (const char* n : {"commonMiniArrowDirection", "commonCheckBoxSmall", "commonSandClock", "commonCompas",
                          "commonCompasArrow1", "commonCompas3Background", "commonCompas3Foreground",
                          "commonCompas2Background", "commonCompas2Foreground", "commonCompas2Foreground2",
                          "toolbar_lumor_ob", "toolbar_lumor_ob2", "languageFlags"})
        names.push_back(n);
    // Symbols are listed with a forward slash. Draw also takes the backslash form that waypoints
    // store.
    for (const auto& s : kSymbols)
        names.push_back(std::string("symbols/") + s.name);
    return names;
}

std::unique_ptr<TDibIG> TCommonImages::Draw(const std::string& name, const std::string& fontFile,
                                            const std::string& languageFile, const std::string& iconFontFile)
{
    static const std::string kCommand = "commonCommand";
    // The fonts and language table are opened on every call. A missing language file is ignored,
    // and tiles then fall back to numbers.
    TCairoFont font(fontFile);
    TCairoFont icons(iconFontFile);
    TLanguageTable english;
    std::string error;
    english.Load(languageFile, error);  // without it, icons show command numbers
    if (name.compare(0, kCommand.size(), kCommand) == 0) {
        std::string rest = name.substr(kCommand.size());
        State state = Normal;
        bool second = false;
        // A suffix counts only with at least one character before it. The first match is cut off:
        // "commonCommand202Disabled" leaves "202" in the disabled state.
        for (const auto& suffix : {std::make_pair("Pressed2", Pressed), std::make_pair("Pressed", Pressed),
                                   std::make_pair("Disabled", Disabled)}) {
            const size_t n = std::strlen(suffix.first);
            if (rest.size() > n && rest.compare(rest.size() - n, n, suffix.first) == 0) {
                state = suffix.second;
                second = std::strcmp(suffix.first, "Pressed2") == 0;
                rest.resize(rest.size() - n);
                break;
            }
        }
        // Only 1 to 6 digits pass, which keeps stoi within int range.
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 6)
            return nullptr;
        const int number = std::stoi(rest);
        // The number must be a known command, and the second pressed look is drawn for 269 alone.
        if (!TCommandTable::Find(number) || (second && number != 269))
            return nullptr;
        return CommandIcon(number, state, 32, font, icons, english, second);
    }
    // Each small icon's size comes from the list it is in: 24 or 32, 16 for the two smallest and
    // 48 for the sand clock.
    for (const char* n : kIcons24)
        if (name == n)
            return Icon(name, 24);
    for (const char* n : kIcons32)
        if (name == n)
            return Icon(name, 32);
    if (name == "commonMiniArrowDirection" || name == "commonCheckBoxSmall")
        return Icon(name, 16);
    if (name == "commonSandClock")
        return Icon(name, 48);
    if (name == "commonCompas" || name == "commonCompasArrow1" || name == "commonCompas3Background" ||
        name == "commonCompas3Foreground")
        return Compass(name, font);
    if (name == "commonCompas2Background" || name == "commonCompas2Foreground" || name == "commonCompas2Foreground2")
        return Tape(name, font);
    if (name == "toolbar_lumor_ob")
        return CommandStrip(font, icons, english);
    if (name == "toolbar_lumor_ob2")
        return ElementStrip(icons);
    if (name == "languageFlags")
        return Flags();
    for (const auto& s : kSymbols)
        if (name == std::string("symbols/") + s.name || name == std::string("symbols\\") + s.name) {
            // Each symbol is drawn alone at x 0 of its own 32-pixel canvas.
            Canvas c(32, 32);
            ColouredPictogram(c.cr, icons, s.glyph.codepoint, 0, s.r, s.g, s.b);
            return c.Done();
        }
    return nullptr;
}

std::unique_ptr<TDibIG> TCommonImages::DrawCommand(int number, const std::string& fontFile,
                                                   const std::string& languageFile, const std::string& iconFontFile)
{
    // Unlike Draw, this draws any number, known command or not, in the normal state at 32 pixels.
    TCairoFont font(fontFile), icons(iconFontFile);
    TLanguageTable english;
    std::string error;
    english.Load(languageFile, error);
    return CommandIcon(number, Normal, 32, font, icons, english, false);
}

const char* TCommonImages::CommandPictogram(int number)
{
    const Pictogram* p = FindCommandPictogram(number);
    // The pictogram name of the first entry for the number, or null when there is none.
    return p ? p->name : nullptr;
}

const char* TCommonImages::CellPictogram(int cell)
{
    // Null for a cell that no kind uses, from 12 through 30 for instance.
    for (const auto& k : kCellPictograms)
        if (k.glyph.id == cell)
            return k.glyph.name;
    return nullptr;
}

std::vector<std::pair<std::string, unsigned long>> TCommonImages::Pictograms()
{
    std::vector<std::pair<std::string, unsigned long>> out;
    // Every table entry is listed, so a name used by more than one command, such as "tune",
    // appears once per entry.
    for (const Pictogram& p : kCommandPictograms)
        out.emplace_back(p.name, p.codepoint);
    for (const auto& k : kCellPictograms)
        out.emplace_back(k.glyph.name, k.glyph.codepoint);
    for (const auto& k : kSymbols)
        out.emplace_back(k.glyph.name, k.glyph.codepoint);
    return out;
}
