/*
 * Shows field 21's text in the child label lblValue and styles it, with the nearby units label,
 * from an alarm state: the field's own alarm flag, or a positive limit in field 352 that the speed
 * exceeds. The units label is looked up on every paint and its colour, border and text are left as
 * set; lblValue's colour and border change only for the duration of the base paint and are put
 * back. The big variant differs only in its tag.
 */
#include "display/usercontrols/TUserControlVelocity.h"

#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TUnidades.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"

namespace {

// Null when AsBox yields no box for element.
TPDAUIEngineElement* FindIn(TPDAUIEngineElement* element, const char* id)
{
    auto* box = AsBox(element);
    return box ? box->FindElement(id, false) : nullptr;
}

} // namespace

TUserControlVelocity::TUserControlVelocity(TOrbetaAppServices* app) : TUserControlVelocity(app, "usercontrolVelocity") {}

TUserControlVelocity::TUserControlVelocity(TOrbetaAppServices* app, const char* tagName) : app(app)
{
    tag = "usercontrol/";
    tag << tagName;
}

TUserControlVelocityBig::TUserControlVelocityBig(TOrbetaAppServices* app) : TUserControlVelocity(app, "usercontrolVelocityBig")
{
}

void TUserControlVelocity::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                  TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    lblValue = usercontrols::FindRequired<TPDAUIEngineElementLabel>(this, "lblValue");
}

TPDAUIEngineElement* TUserControlVelocity::FindUnitsLabel()
{
    if (TPDAUIEngineElement* found = FindIn(parent, "lblPolivalentDataItemUnits"))
        return found;
    if (TPDAUIEngineElement* found = FindIn(parent, "lblUnits"))
        return found;
    return parent ? FindIn(parent->parent, "lblUnits") : nullptr;
}

void TUserControlVelocity::Paint(IDC* dc, int x, int y)
{
    TValCampo speed, limit;
    usercontrols::ReadField(app, 21, speed);
    usercontrols::ReadField(app, 352, limit);
    // A limit of 0 or less means none: with limit 50, a speed of 51 is over and 50 is not.
    const bool over = limit.valor > 0 && speed.valor > limit.valor;
    const bool alarm = speed.alarma || over;
    // Without lblValue nothing is styled, the units label included.
    if (!lblValue) {
        TPDAUIEngineElementUserControl::Paint(dc, x, y);
        return;
    }
    lblValue->label = speed.texto;
    const int state = lblValue->GetState();
    if (TPDAUIEngineElement* units = FindUnitsLabel()) {
        const int unitsState = units->GetState();
        // Out of alarm the units label copies the value label's current-state colour and border,
        // which undoes an earlier alarm paint.
        units->foregrounds[unitsState] = alarm ? usercontrols::AlarmColour : lblValue->foregrounds[state];
        units->font.bordered = alarm ? true : lblValue->font.bordered;
        usercontrols::SetUnitsText(units, TUnidades::Nombre_Unidad(speed.unidades, false));
    }
    if (!alarm) {
        TPDAUIEngineElementUserControl::Paint(dc, x, y);
        return;
    }
    // Saved so the alarm style lasts only for this paint.
    const uint32_t colour = lblValue->foregrounds[state];
    const bool bordered = lblValue->font.bordered;
    lblValue->foregrounds[state] = usercontrols::AlarmColour;
    lblValue->font.bordered = true;
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
    lblValue->foregrounds[state] = colour;
    lblValue->font.bordered = bordered;
}

bool TUserControlVelocity::ShownValue(std::string& value)
{
    TValCampo speed, limit;
    usercontrols::ReadField(app, 21, speed);
    usercontrols::ReadField(app, 352, limit);
    usercontrols::AppendShown(value, speed);
    usercontrols::AppendShown(value, limit.valor);
    return true;
}
