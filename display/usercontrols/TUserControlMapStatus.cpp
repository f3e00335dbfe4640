/*
 * Turns the library's global status fields into this control's label text and progress-bar value.
 * UpdateStatus does the reading and the choosing, and Paint only draws, so the screen shows
 * whatever the last UpdateStatus left. ShownValue reports that same state. OnLoad must run first,
 * since UpdateStatus skips any label or bar it did not find.
 */
#include "display/usercontrols/TUserControlMapStatus.h"

#include <cmath>

#include "display/TOrbetaAppServices.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
const int kCalculating = 0x16;

// Truncates toward zero: 42.9 gives 42 and -3.7 gives -3. NaN, infinities and values at or beyond
// the int range give 0.
int Truncated(double value)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? (int)value : 0;
}
} // namespace

TUserControlMapStatus::TUserControlMapStatus(TOrbetaAppServices* a) : app(a) { tag = "usercontrol/usercontrolMapStatus"; }

TUserControlMapStatus::~TUserControlMapStatus() {}

void TUserControlMapStatus::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                   TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    lblValue = FindElement("lblValue", true);
    pgbProgressBar = dynamic_cast<TPDAUIEngineElementProgressBar*>(FindElement("pgbProgressBar", true));
}

void TUserControlMapStatus::Paint(IDC* dc, int x, int y) { TPDAUIEngineElementUserControl::Paint(dc, x, y); }

bool TUserControlMapStatus::UpdateStatus()
{
    if (!app)
        return false;
    DString text;
    int progress = 0;
    TValCampo v;
    app->Engine().Retorna_Val_Campo_Global(2205, v, false, false);
    // Every bit of kCalculating must be set: a value of 0x17 passes, 0x14 does not.
    if ((v.AsInteger() & kCalculating) == kCalculating) {
        text = engine ? engine->TranslateText("{J27}") : DString("{J27}");
        progress = 25;
    } else {
        app->Engine().Retorna_Val_Campo_Global(2206, v, false, false);
        text = v.texto;
        progress = text.IsEmpty() ? 0 : 25;
    }
    app->Engine().Retorna_Val_Campo_Global(2103, v, false, false);
    // Any value other than 0 and 100 overrides the text chosen above, so 40 gives that field's
    // text and a bar at 40. A 0 or 100 falls through to field 2206's value under the same test.
    if (v.valor != 0 && v.valor != 100) {
        text = v.texto;
        progress = Truncated(v.valor);
    } else {
        app->Engine().Retorna_Val_Campo_Global(2206, v, false, false);
        if (v.valor != 0 && v.valor != 100) {
            text = v.texto;
            progress = Truncated(v.valor);
        }
    }
    // The label is invalidated only when its text changes, so an unchanged status causes no
    // repaint.
    if (lblValue && lblValue->label != text) {
        lblValue->label = text;
        lblValue->Invalidate();
    }
    if (pgbProgressBar)
        pgbProgressBar->value = progress;
    return !text.IsEmpty();
}

bool TUserControlMapStatus::ShownValue(std::string& value)
{
    // As the update that comes before it left them (a change of text is
    // marked only for the next paint).
    usercontrols::AppendShown(value, lblValue ? lblValue->label : DString());
    usercontrols::AppendShown(value, pgbProgressBar ? pgbProgressBar->value : -1);
    return true;
}
