#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

class TElementoGPS;
class TGeoCode;
class TOrbetaAppServices;
class TPDAUIEngineElement;
class TPDAUIEngineElementKeyboardBox;
class TPDAUIEngineElementPage;
class TPDAUIEngineElementTextBox;

// What the destination pages share: translated texts, the count label, the
// rows a place gives in a list, typing from the on-screen keyboard, and
// handing a place to the map viewer.
class TDestinationPages {
public:
    // The text with its translation ids ("{E224}") replaced by the library.
    static DString Tr(TOrbetaAppServices* app, const char* ids);
    // "{E224}" used as a format for one number (a language text with other
    // conversions prints them as they stand), in parentheses when asked.
    static DString CountText(TOrbetaAppServices* app, int count, bool parentheses);
    // A text used as a format for one number: its first integer conversion
    // (%d, %i, %u, with flags and width) takes the number, "%%" is one '%',
    // and any other '%' stands as it is.
    static DString FormatCount(const char* format, int count);
    // A list page's count ("(3 items)") in its info label, and its notice that
    // the list is empty ("lblEmpty", over the list) shown while it has no rows.
    static void ShowCount(TOrbetaAppServices* app, TPDAUIEngineElementPage* page, TPDAUIEngineElement* info,
                          int rows);
    // A length as the library writes it ("850 m", "1.2 km").
    static DString Length(double metres);
    // A point of interest's row: its label, its symbol, and as description its
    // distance (unless unknown) and its detail.
    static TPDAUIEngineElementListBox::ListBoxItem POIRow(const TGeoCode& place, void* data);
    // Makes row a favourite's row: its name (the Home text for Home), its
    // address or label, its symbol; the id is the entry's index. One without a
    // name shows the place texts below. The row is written over, its texts
    // keeping their room: a refill on each filter key reuses the rows.
    static void FavouriteRow(TOrbetaAppServices* app, const TGeoCode& place, int index,
                             TPDAUIEngineElementListBox::ListBoxItem& row);
    // The title and description of a kept place (a recent one): its name with
    // its address, else its label with its position, else its street, city,
    // country or position; Home takes the Home text.
    static void PlaceTexts(TOrbetaAppServices* app, const TGeoCode& place, DString& title, DString& description);
    // The one character of text a keyboard key's UTF-16 code stands for in the
    // text's code page; empty for a code that has none.
    static DString KeyCharacter(int code);
    // Types one character into a text box, as a key press does.
    static void TypeInto(TPDAUIEngineElementTextBox* box, int code);
    // The place becomes the viewer's selected object and command 157 shows it.
    static void ShowOnMap(TOrbetaAppServices* app, TGeoCode& place);
    // What a point of interest chosen on a page does by the page's purpose
    // (0 go there, 1 answer the library, 2 hand it back, 3 show it on the map).
    static void UsePOI(TPDAUIEngineElementPage& page, TOrbetaAppServices* app, int purpose, TGeoCode& place,
                       bool& answered, bool& shownOnMap);
    // Trims spaces and tabs at both ends.
    static DString Trimmed(const DString& text);
    // A decimal field as the pages read it: empty is -1; digits saturate
    // instead of overflowing; anything else reads up to its first non-digit.
    static int ReadNumber(const DString& text);
    // Shows a save or itinerary error in the UI engine's system box.
    static void SystemBox(TOrbetaAppServices* app, const DString& text);
    // An element of the page by id, of the wanted class (null when the skin has
    // another kind there).
    template <class T>
    static T* Find(TPDAUIEngineElementPage* page, const char* id);
    static TPDAUIEngineElement* FindAny(TPDAUIEngineElementPage* page, const char* id);
};

template <class T>
T* TDestinationPages::Find(TPDAUIEngineElementPage* page, const char* id)
{
    return dynamic_cast<T*>(FindAny(page, id));
}
