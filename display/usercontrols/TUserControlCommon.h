#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "enginelib/nav/TValCampo.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

class TOrbetaAppServices;

// What every live-data user control does the same way: find the children its
// definition must hold, and read the library's data fields.
namespace usercontrols {

// The display's alarm colour (0x00BBGGRR: red).
const uint32_t AlarmColour = 0x1402FD;

// The descendant of box with that id, as a T. A missing id is a broken skin
// (the box reports it and the program ends); a child of another class is
// treated as missing, so the caller only ever gets null or the right class.
template <class T>
T* FindRequired(TPDAUIEngineElementBox* box, const char* id)
{
    if (!box)
        return nullptr;
    return dynamic_cast<T*>(box->FindElement(id, true));
}

// The same without the report: null when absent or of another class.
template <class T>
T* FindOptional(TPDAUIEngineElementBox* box, const char* id)
{
    if (!box)
        return nullptr;
    return dynamic_cast<T*>(box->FindElement(id, false));
}

// Reads a field through the facade; false (v cleared) without an application
// or when the library has nothing for it now.
bool ReadField(TOrbetaAppServices* app, int field, TValCampo& v, bool a = false, bool b = false);

// A field's value truncated toward zero; 0 when it cannot be read.
int FieldAsInteger(TOrbetaAppServices* app, int field, bool a = false, bool b = false);

// What a paint shows, appended to an element's shown value: the bytes of a
// number or flag, a text with its length, a field's text, value, units and
// alarm.
void AppendShown(std::string& value, const void* data, size_t size);
template <class T>
void AppendShown(std::string& value, T x)
{
    static_assert(std::is_arithmetic<T>::value, "a number or flag");
    AppendShown(value, &x, sizeof x);
}
void AppendShown(std::string& value, const DString& text);
void AppendShown(std::string& value, const TValCampo& field);

// Sets an element's visibility; answers whether it changed.
bool SetVisible(TPDAUIEngineElement* element, bool shown);

// Writes a units label beside a value; a new text lays out again the row that
// holds it, so the units get their width at once.
void SetUnitsText(TPDAUIEngineElement* units, const DString& text);

} // namespace usercontrols
