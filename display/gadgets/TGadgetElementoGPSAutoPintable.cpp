/*
 * Draws a combo box whose shown value and list rows are painted by a library object for one field.
 * Loading hooks the drop-down list's owner drawing to a plain callback that carries this gadget.
 * The callback forwards each row to PaintItem and then to PaintChoice, so the object draws
 * choices[index] inside ItemRect of the row.
 */
#include "display/gadgets/TGadgetElementoGPSAutoPintable.h"

#include <climits>

#include "enginelib/draw/IDC.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TValCampo.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

int ClampInt(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }

// Trampoline for the list box: data is the gadget stored as callbackData in OnLoad, and the result
// is 1 whatever PaintItem returns.
int DrawItem(void* data, IDC* dc, int left, int top, int right, int bottom, int, int index, int selected,
             int showLabel)
{
    static_cast<TGadgetElementoGPSAutoPintable*>(data)->PaintItem(dc, left, top, right, bottom, index, selected,
                                                                 showLabel);
    return 1;
}

} // namespace

TGadgetElementoGPSAutoPintable::TGadgetElementoGPSAutoPintable(TOrbetaAppServices* application, TElementoGPS* o, int f)
    : app(application), object(o), field(f)
{
    showsLiveData = 1;
}

TGadgetElementoGPSAutoPintable::~TGadgetElementoGPSAutoPintable() = default;

void TGadgetElementoGPSAutoPintable::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                            TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementComboBox::OnLoad(e, p, par, xmlNode, stream);
    if (listBox) {
        listBox->ownerDraw = true;
        listBox->drawItemCallback = &DrawItem;
        listBox->callbackData = this;
    }
}

TRectIG TGadgetElementoGPSAutoPintable::ItemRect(const TRectIG& row, int magnitude)
{
    // Options are inset 40 pixels at the sides and 5 at top and bottom, other fields 1 on every
    // side: an option row (0,0,200,30) gives (40,5,160,25).
    const int dx = magnitude == kMagnitudeOption ? 40 : 1, dy = magnitude == kMagnitudeOption ? 5 : 1;
    return TRectIG(ClampInt((long long)row.left + dx), ClampInt((long long)row.top + dy),
                   ClampInt((long long)row.right - dx), ClampInt((long long)row.bottom - dy));
}

void TGadgetElementoGPSAutoPintable::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    // Frame, arrow and background only: the object draws the value.
    const DString shown = value;
    // Emptied only for the base paint; restoring it keeps the selected value for everything else
    // that reads it.
    value = "";
    TPDAUIEngineElementComboBox::Paint(dc, x, y);
    value = shown;
    if (!object)
        return;

    const int bw = borders[StateNormal].width;
    const long long l = (long long)x + left + bw + padding.left, t = (long long)y + top + bw + padding.top;
    const long long r = (long long)x + left + width - bw - padding.right;
    const long long b = (long long)y + top + height - bw - padding.bottom;
    // The right edge stops one content height short and leaves a square free at the right: content
    // 20 high ends the value 20 pixels early.
    const TRectIG valueRect(ClampInt(l), ClampInt(t), ClampInt(r - (b - t)), ClampInt(b));
    const TColorIG fore = foregrounds[StateNormal];
    if (Magnitud_Campo(field) == kMagnitudeOption) {
        TValCampo own;
        object->Retorna_Val_Campo(field, own);
        // The base paints a second time over the first, with the translated text as its value, and
        // the object draws nothing.
        if (own.valor == -1.0) {
            // No option chosen: the combo box says so in its own words.
            value = engine ? engine->TranslateText("{E54}") : DString("{E54}");
            TPDAUIEngineElementComboBox::Paint(dc, x, y);
            value = shown;
            return;
        }
    }
    object->Pinta_Val_Campo(*dc, valueRect, TColorIG(0xFF00FFu), fore, field, nullptr, true);
}

int TGadgetElementoGPSAutoPintable::PaintItem(IDC* dc, int l, int t, int r, int b, int index, int selected, int)
{
    if (!listBox)
        return 0;
    // A selected row takes the list's pressed background and the others the normal one; the text
    // always uses the gadget's normal foreground.
    const int state = selected ? StatePressed : StateNormal;
    return PaintChoice(dc, TRectIG(l, t, r, b), index, selected != 0, listBox->itemBackgrounds[state].colour,
                       foregrounds[StateNormal]);
}

int TGadgetElementoGPSAutoPintable::PaintChoice(IDC* dc, const TRectIG& row, int index, bool selected,
                                                TColorIG back, TColorIG text)
{
    // An index outside choices draws nothing and returns 0.
    if (!dc || !object || index < 0 || index >= choices.Count())
        return 0;
    object->Pinta_Val_Campo(*dc, ItemRect(row, Magnitud_Campo(field)), back, text, field, choices[index], selected);
    return 1;
}
