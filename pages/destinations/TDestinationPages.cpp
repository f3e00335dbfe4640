/*
 * Helpers shared by the destination pages, each one a static function. They turn library data such
 * as translation ids, lengths and places into texts and list rows, or hand a chosen place on to
 * the library or the map viewer. Tr leaves the text unchanged when there is no app. FormatCount
 * fills a translated count format by itself instead of passing it to printf. PlaceTexts and
 * FavouriteRow choose a place's title and description by which of its fields are filled, and
 * FavouriteRow falls back to PlaceTexts for an unnamed place that is not Home.
 */
#include "pages/destinations/TDestinationPages.h"

#include <climits>
#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/CodePage.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TUnidades.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
// The command ShowOnMap runs once the place has become the viewer's selected object.
const int kShowOnMapCommand = 157;

// Country, then city, ", " between them when both are there.
DString CountryCity(const TGeoCode& e)
{
    // With only one of the two filled there is no comma: country "X" and an empty city give "X",
    // and an empty country with city "Y" gives "Y".
    DString text(e.country);
    if (!text.IsEmpty() && !e.city.IsEmpty())
        text << ", ";
    text << e.city;
    return text;
}
} // namespace

DString TDestinationPages::Tr(TOrbetaAppServices* app, const char* ids)
{
    DString text(ids);
    // Without an app the translation ids stay in the text as they are.
    if (app)
        app->Engine().Sustituye_Id_Idioma(text);
    return text;
}

DString TDestinationPages::FormatCount(const char* f, int count)
{
    std::string out;
    bool used = false;
    // A null format gives an empty text.
    for (int i = 0; f && f[i]; ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        int j = i + 1;
        // Flags and width are skipped and then ignored, so "%5d" with 3 gives "3", not "    3".
        while (f[j] && std::string("-+ #0123456789").find(f[j]) != std::string::npos)
            ++j;
        // Only the first integer conversion takes the number. A later "%d" falls to the last
        // branch, so "%d of %d" with 2 gives "2 of %d".
        if (!used && (f[j] == 'd' || f[j] == 'i' || f[j] == 'u')) {
            out += std::to_string(count);
            used = true;
            i = j;
        } else if (f[j] == '%') {
            out += '%';
            i = j;
        } else {
            // A lone '%', or one before any other conversion, is copied and scanning resumes at
            // the next character, because i is not moved to j. The flags and the letter are then
            // copied as plain text.
            out += '%';
        }
    }
    return DString(out.c_str());
}

DString TDestinationPages::CountText(TOrbetaAppServices* app, int count, bool parentheses)
{
    // A translated text is no trusted format.
    const DString text = FormatCount(Tr(app, "{E224}").c_str(), count);
    // The translated text goes through FormatCount whether or not it is wrapped in parentheses.
    if (!parentheses)
        return text;
    DString wrapped("(");
    wrapped << text << ")";
    return wrapped;
}

void TDestinationPages::ShowCount(TOrbetaAppServices* app, TPDAUIEngineElementPage* page, TPDAUIEngineElement* info,
                                  int rows)
{
    if (info)
        info->label = CountText(app, rows, true);
    // A page without an "lblEmpty" element only gets its count; the notice is shown only at zero
    // rows.
    if (TPDAUIEngineElement* notice = FindAny(page, "lblEmpty"))
        notice->visible = rows == 0 ? 1 : 0;
}

DString TDestinationPages::Length(double metres)
{
    DString text;
    TUnidades::Convierte_a_Longitud_Oportuna(metres, 0, text, true, 1, true);
    return text;
}

TPDAUIEngineElementListBox::ListBoxItem TDestinationPages::POIRow(const TGeoCode& place, void* data)
{
    TPDAUIEngineElementListBox::ListBoxItem row;
    row.label = place.label;
    TDibIG* image = nullptr;
    DString symbolText;
    // The image is set only when the place yields a symbol; otherwise the row keeps its default
    // image.
    if (place.GetSimbolo(image, symbolText))
        row.image = image;
    // A distance of -1 means unknown, so no length is written.
    if (place.distance != -1)
        row.description = Length(place.distance);
    if (!place.detail.IsEmpty()) {
        // The ", " goes in only when a distance was already written.
        if (!row.description.IsEmpty())
            row.description << ", ";
        row.description << place.detail;
    }
    row.data = data;
    return row;
}

void TDestinationPages::FavouriteRow(TOrbetaAppServices* app, const TGeoCode& place, int index,
                                     TPDAUIEngineElementListBox::ListBoxItem& row)
{
    // Copied, not moved: a move would give up the texts' room.
    static const TPDAUIEngineElementListBox::ListBoxItem kNew;
    // Every field is reset first, so nothing from the place previously shown in a reused row
    // survives.
    row = kNew;
    row.image = place.CalculaSimbolo();
    row.id = index;
    // Home never takes this branch, even when it has no name.
    if (place.kind != TGeoCode::KindHome && place.name.IsEmpty()) {
        // A place kept without a name is named by what it has, as a recent place is.
        PlaceTexts(app, place, row.label, row.description);
        return;
    }
    if (place.kind == TGeoCode::KindHome)
        row.label = Tr(app, "{R109}");
    else
        row.label = place.name;  // copied: a choice of the two would be moved in
    // With a city the description reads "city, street" plus ", number" only for a house number
    // above 0. Without a city it falls back to the label.
    if (!place.city.IsEmpty()) {
        row.description = place.city;
        row.description << ", " << place.street;
        if (place.houseNumber > 0)
            row.description << ", " << place.houseNumber;
    } else if (!place.label.IsEmpty()) {
        row.description = place.label;
    }
}

void TDestinationPages::PlaceTexts(TOrbetaAppServices* app, const TGeoCode& e, DString& title, DString& description)
{
    title.Empty();
    description.Empty();
    DString name(e.name);
    // A stored Home name on a place that is not Home is dropped, so that place is named by its
    // address instead.
    if ((name == "HOME" || name == Tr(app, "R109")) && e.kind != TGeoCode::KindHome)
        name.Empty();
    if (!name.IsEmpty()) {
        title = name;
        description = CountryCity(e);
        if (!e.street.IsEmpty()) {
            if (!description.IsEmpty())
                description << ", ";
            description << e.street;
            // Unlike FavouriteRow, this writes a house number of 0 as well.
            if (e.houseNumber >= 0)
                description << ", " << e.houseNumber;
        }
    } else if (!e.label.IsEmpty()) {
        title = e.label;
        // The position becomes the description only when the coordinates are filled.
        if (e.coordinates.Rellenado())
            e.coordinates.Coord_a_String(description, false, -1);
    } else if (!e.street.IsEmpty()) {
        title = e.street;
        if (e.houseNumber >= 0)
            title << ", " << e.houseNumber;
        description = CountryCity(e);
    } else if (!e.city.IsEmpty()) {
        title = e.city;
        if (e.houseNumber >= 0)
            description << e.houseNumber;
        // A city whose only number is 0 shows the {H575} text in place of "0".
        if (description == "0")
            description = Tr(app, "{H575}");
    } else if (!e.country.IsEmpty()) {
        title = e.country;
        if (e.houseNumber >= 0)
            description << e.houseNumber;
    } else if (e.coordinates.Rellenado()) {
        e.coordinates.Coord_a_String(title, false, -1);
    }
    // For Home this overrides whatever title the branches above chose.
    if (e.kind == TGeoCode::KindHome)
        title = Tr(app, "{R109}");
}

DString TDestinationPages::KeyCharacter(int code)
{
    std::string out;
    // Zero, negative and unencodable codes all give an empty text, as does an encoding that is
    // empty or starts with a NUL.
    if (code <= 0 || !CodePage::EncodeChar((unsigned)code, -1, out) || out.empty() || out[0] == '\0')
        return DString();
    return DString(out.c_str());
}

void TDestinationPages::TypeInto(TPDAUIEngineElementTextBox* box, int code)
{
    if (!box)
        return;
    unsigned char handled = 1, consumed = 0;
    // The flags are local, so whether the box handled the key is not reported back.
    box->OnKeyPress(code, &handled, &consumed, 0);
}

void TDestinationPages::ShowOnMap(TOrbetaAppServices* app, TGeoCode& place)
{
    if (!app)
        return;
    // Without a viewer the command still runs, just with nothing newly selected.
    if (TVisor_LumorGPSPocket* visor = app->Engine().visor)
        visor->SetObjetoSeleccionado(&place, -1);
    app->ExecuteCommand(kShowOnMapCommand, nullptr, -1, nullptr, nullptr, -1, nullptr, nullptr);
}

void TDestinationPages::UsePOI(TPDAUIEngineElementPage& page, TOrbetaAppServices* app, int purpose, TGeoCode& place,
                               bool& answered, bool& shownOnMap)
{
    // app is used here without a check, so callers must pass one.
    TLumorGPSEngineInterface& lib = app->Engine();
    switch (purpose) {
    case 0:
        lib.Moving_Map_Goto_Geocode(place);
        // Purposes 0 and 1 close the page after calling the library, and 1 also marks the request
        // answered. Purpose 2 closes without calling the library, leaving the place to the caller.
        // Purpose 3 keeps the page open.
        page.Close(1);
        break;
    case 1:
        answered = true;
        lib.EndAskGeoCode(1, place);
        page.Close(1);
        break;
    case 2:
        page.Close(1);
        break;
    case 3:
        ShowOnMap(app, place);
        shownOnMap = true;
        break;
    default:
        break;
    }
}

DString TDestinationPages::Trimmed(const DString& text)
{
    DString out(text);
    out.Trim(" \t");
    return out;
}

int TDestinationPages::ReadNumber(const DString& text)
{
    if (text.IsEmpty())
        return -1;
    // A decimal integer, its sign included: "-5" is minus five, not five.
    const bool negative = text[0] == '-';
    long long value = 0;
    // A lone "-" gives 0, and reading stops at the first non-digit: "12a" gives 12, "a" gives 0.
    for (int i = negative ? 1 : 0; i < text.Length(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Saturation is symmetric, at INT_MAX or -INT_MAX, never INT_MIN.
        if (value > INT_MAX)
            return negative ? -INT_MAX : INT_MAX;
    }
    return (int)(negative ? -value : value);
}

void TDestinationPages::SystemBox(TOrbetaAppServices* app, const DString& text)
{
    TPDAUIEngine* ui = app ? app->UIEngine() : nullptr;
    // Without an app or a UI engine nothing is shown.
    if (ui)
        ui->MessageBox(text.c_str(), ui->skinSettings.applicationName.c_str());
}

TPDAUIEngineElement* TDestinationPages::FindAny(TPDAUIEngineElementPage* page, const char* id)
{
    // A null page gives a null element.
    return page ? page->FindElement(id, true) : nullptr;
}
