/*
 * Shows the distance to the next camera (field 351) as a label and a progress bar. Paint reads the
 * field and sets the bar to a 0..1000 range with its value from BarValue. It copies the field's
 * text to the label, then picks the bar colour from BarColour before the base class draws the
 * children. If the field can't be read, or its value is negative or NaN, the values are still set
 * but nothing is painted.
 */
#include "display/usercontrols/TUserControlDistNextRadar.h"

#include <cmath>

#include "display/usercontrols/TUserControlCommon.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"

namespace {
const int kRange = 1000;
const uint32_t kWarning = 0x00E2FD;  // amber
const uint32_t kClear = 0x06FD05;    // green
} // namespace

TUserControlDistNextRadar::TUserControlDistNextRadar(TOrbetaAppServices* app) : app(app)
{
    tag = "usercontrol/usercontrolDistNextRadar";
}

void TUserControlDistNextRadar::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                       TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    lblTitle = usercontrols::FindRequired<TPDAUIEngineElement>(this, "lblTitle");
    pgbProgressbar = usercontrols::FindRequired<TPDAUIEngineElementProgressBar>(this, "pgbProgressbar");
}

uint32_t TUserControlDistNextRadar::BarColour(double distance)
{
    // Red below 200, amber from 200 up to below 500, green from 500 up; NaN fails both tests and
    // gets the clear colour.
    if (distance < 200)
        return usercontrols::AlarmColour;
    if (distance < 500)
        return kWarning;
    return kClear;
}

int TUserControlDistNextRadar::BarValue(double distance)
{
    // Worked numbers: distance 150 gives 850, 1200 gives -200 and is cut to 0, and -5 gives 1005
    // and is cut to 1000.
    const double v = kRange - distance;
    // NaN and values beyond the range are cut before the truncation.
    if (!(v > 0))
        return 0;
    if (v >= kRange)
        return kRange;
    return (int)v;
}

void TUserControlDistNextRadar::Paint(IDC* dc, int x, int y)
{
    TValCampo distance;
    // A field the library cannot give now is no camera.
    if (!usercontrols::ReadField(app, 351, distance, false, true))
        distance.valor = -1;
    if (pgbProgressbar) {
        pgbProgressbar->minimumValue = 0;
        pgbProgressbar->maximumValue = kRange;
        pgbProgressbar->value = BarValue(distance.valor);
    }
    if (lblTitle)
        lblTitle->label = distance.texto;
    // A negative or NaN distance leaves the control unpainted: the bar and label were updated
    // above, but the base Paint that draws them is skipped.
    if (!(distance.valor >= 0))
        return;
    if (pgbProgressbar)
        pgbProgressbar->foregrounds[StateNormal] = BarColour(distance.valor);
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
}
