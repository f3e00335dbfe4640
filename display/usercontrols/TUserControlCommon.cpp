/*
 * Helpers shared by the live-data user controls: field reads through the facade that leave the
 * value cleared on any failure, byte-level appending of what a control paints, and visibility and
 * units-label setters that act only on a real change.
 */
#include "display/usercontrols/TUserControlCommon.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"

namespace usercontrols {

bool ReadField(TOrbetaAppServices* app, int field, TValCampo& v, bool a, bool b)
{
    v = TValCampo();
    if (!app)
        return false;
    if (app->Engine().Retorna_Val_Campo_Global(field, v, a, b))
        return true;
    // Cleared again so that a failed read never leaves whatever the library wrote into v.
    v = TValCampo();
    return false;
}

int FieldAsInteger(TOrbetaAppServices* app, int field, bool a, bool b)
{
    TValCampo v;
    ReadField(app, field, v, a, b);
    return v.AsInteger();
}

void AppendShown(std::string& value, const void* data, size_t size)
{
    value.append(static_cast<const char*>(data), size);
}

void AppendShown(std::string& value, const DString& text)
{
    // The length goes first, so "ab" then "c" and "a" then "bc" append different bytes.
    AppendShown(value, (size_t)text.Length());
    value.append(text.c_str(), (size_t)text.Length());
}

void AppendShown(std::string& value, const TValCampo& field)
{
    AppendShown(value, field.texto);
    AppendShown(value, field.valor);
    AppendShown(value, (int)field.unidades);
    AppendShown(value, field.alarma);
}

bool SetVisible(TPDAUIEngineElement* element, bool shown)
{
    if (!element)
        return false;
    const unsigned char wanted = shown ? 1 : 0;
    // An unchanged state answers false, which lets callers skip the relayout.
    if (element->visible == wanted)
        return false;
    element->visible = wanted;
    return true;
}

void SetUnitsText(TPDAUIEngineElement* units, const DString& text)
{
    if (!units || units->label == text)
        return;
    units->label = text;
    // Only the containing row is laid out again, and only when the text differs.
    if (units->parent)
        units->parent->ReapplyBounds();
}

} // namespace usercontrols
