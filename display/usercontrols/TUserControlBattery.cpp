/*
 * Shows the library's battery field as a progress bar holding the level's magnitude or, while the
 * level is negative, as the external-power image instead. OnLoad finds both children and hides the
 * image; each Paint reads the field again, shows exactly one of the two children and lays the
 * control out again only when a visibility really changed. ShownValue appends the same inputs
 * Paint works from.
 */
#include "display/usercontrols/TUserControlBattery.h"

#include <cstdlib>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TConfig.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"

TUserControlBattery::TUserControlBattery(TOrbetaAppServices* app) : app(app) { tag = "usercontrol/usercontrolBattery"; }

void TUserControlBattery::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    imgBatteryAC = usercontrols::FindRequired<TPDAUIEngineElement>(this, "imgBatteryAC");
    pgbLevelBattery = usercontrols::FindRequired<TPDAUIEngineElementProgressBar>(this, "pgbLevelBattery");
    if (imgBatteryAC)
        imgBatteryAC->visible = 0;
}

void TUserControlBattery::Paint(IDC* dc, int x, int y)
{
    // Read once: a later change to the library's setting is not seen until the control is created
    // again.
    if (hidden_ < 0)
        hidden_ = (app && app->Engine().config && app->Engine().config->batteryDisplayHidden) ? 1 : 0;
    if (hidden_)
        return;
    TValCampo level;
    usercontrols::ReadField(app, 98, level);
    const int value = level.AsInteger();
    // INT_MIN has no absolute value; the bar clamps anyway.
    const int magnitude = value == -2147483647 - 1 ? 2147483647 : std::abs(value);
    const bool external = level.valor < 0;
    bool changed = usercontrols::SetVisible(imgBatteryAC, external);
    if (pgbLevelBattery) {
        pgbLevelBattery->value = magnitude;
        // SetVisible is placed before the || so it still runs when changed is already true.
        changed = usercontrols::SetVisible(pgbLevelBattery, !external) || changed;
    }
    if (changed)
        ReapplyBounds();
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
}

bool TUserControlBattery::ShownValue(std::string& value)
{
    TValCampo level;
    usercontrols::ReadField(app, 98, level);
    // hidden_ is still -1 here until the first paint has read the setting.
    usercontrols::AppendShown(value, hidden_);
    usercontrols::AppendShown(value, level.AsInteger());
    usercontrols::AppendShown(value, level.valor < 0);
    return true;
}
