/*
 * Drives the speed-limit sign. UpdateValue reads the limit field and field 21 into the small and
 * big labels, of which OnLoad leaves only one visible, and sets shown and overSpeed; Paint,
 * ShownValue and each timer tick call it first. In mode 4 an over-speed creates the alert page and
 * starts a timer whose first tick opens it. Later ticks, every kCheckMs, close the page once the
 * speed is back under the limit. A page the user closes sets alertDismissed until then.
 */
#include "display/usercontrols/TUserControlMaxVelocity.h"

#include <algorithm>
#include <cmath>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TConfig.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

const int kAlertPageMode = 4;
// A short first delay: UpdateValue, which also runs during Paint, only creates the page, and the
// engine gets it later from OnTimer.
const int kFirstTickMs = 1;
const int kCheckMs = 250;
// Below this content height the small label draws without its own background.
const int kSmallSignHeight = 43;

// A double as an int truncated toward zero; values beyond int and NaN give 0.
int Truncate(double v)
{
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? (int)v : 0;
}

void SetText(TPDAUIEngineElementLabel* label, const DString& text)
{
    if (label)
        label->label = text;
}

void SetEnabled(TPDAUIEngineElementLabel* label, bool enabled)
{
    if (label)
        label->enabled = enabled ? 1 : 0;
}

} // namespace

TUserControlMaxVelocity::TUserControlMaxVelocity(TOrbetaAppServices* app) : app(app)
{
    tag = "usercontrol/usercontrolMaxVelocity";
}

TUserControlMaxVelocity::~TUserControlMaxVelocity()
{
    // Kept before ReleaseAlert, which clears both the member and the page's owner, so the page no
    // longer points back at this control when it is closed or deleted.
    TSpeedAlertPage* alert = alertPage;
    if (!alert)
        return;
    ReleaseAlert();
    // Once opened, the page belongs to the engine and is closed; before that it is still this
    // control's to delete.
    if (alert->opened)
        alert->Close(1);
    else
        delete alert;
}

void TUserControlMaxVelocity::ReleaseAlert()
{
    if (alertPage)
        alertPage->owner = nullptr;
    alertPage = nullptr;
}

void TUserControlMaxVelocity::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                     TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    lblMaxVelocityValue = usercontrols::FindRequired<TPDAUIEngineElementLabel>(this, "lblMaxVelocityValue");
    lblMaxVelocityBigValue = usercontrols::FindRequired<TPDAUIEngineElementLabel>(this, "lblMaxVelocityBigValue");
    const bool big = app && app->Engine().config && app->Engine().config->bigSpeedSign;
    usercontrols::SetVisible(lblMaxVelocityValue, !big);
    usercontrols::SetVisible(lblMaxVelocityBigValue, big);
}

void TUserControlMaxVelocity::UpdateValue()
{
    const int mode = app && app->Engine().config ? (int)app->Engine().config->speedAlertMode : 0;
    TValCampo limitValue;
    usercontrols::ReadField(app, limitField, limitValue);
    // A limit beyond any integer is no limit.
    shown = mode != 0 && limitValue.valor >= 1.0 && limitValue.valor < 2147483647.0;
    // Rounded half up, so 49.6 gives 50. A limit of 0 or less leaves both labels empty.
    const int limit = Truncate(limitValue.valor + 0.5);
    const int speed = Truncate([&] {
        TValCampo v;
        usercontrols::ReadField(app, 21, v);
        return v.valor;
    }());
    DString text;
    if (limit > 0)
        text << limit;
    SetText(lblMaxVelocityValue, text);
    SetText(lblMaxVelocityBigValue, text);
    // The speed is truncated, not rounded: with a limit of 50, a speed of 50.9 is not over and
    // 51.2 is.
    overSpeed = shown && limit < speed;
    const bool alertLook = overSpeed && (mode == 2 || mode == 3);
    SetEnabled(lblMaxVelocityValue, !alertLook);
    SetEnabled(lblMaxVelocityBigValue, !alertLook);
    // A dismissal lasts only until the speed is under the limit again; the next over-speed can
    // open a new page.
    if (!overSpeed)
        alertDismissed = false;
    // Only one page exists at a time; if the application makes none, no timer starts.
    if (mode == kAlertPageMode && overSpeed && !alertPage && !alertDismissed && app) {
        alertPage = app->NewSpeedAlertPage();
        if (alertPage) {
            alertPage->owner = this;
            timerInterval = kFirstTickMs;
            StartTimer();
        }
    }
}

void TUserControlMaxVelocity::OnTimer(int, int)
{
    timerInterval = kCheckMs;
    UpdateValue();
    if (!alertPage) {
        // Dismissed by the user: keep looking until the speed drops.
        if (!alertDismissed)
            StopTimer();
        return;
    }
    // This is the first tick after the page was created. opened is set before OpenPage so that the
    // destructor and later ticks treat the page as the engine's. Without an engine, the next tick
    // tries again.
    if (!alertPage->opened) {
        if (!engine)
            return;
        alertPage->opened = true;
        engine->OpenPage(alertPage, nullptr, false);
        return;
    }
    // A page that is already closing is left to finish.
    if (overSpeed || alertPage->closing)
        return;
    TSpeedAlertPage* alert = alertPage;
    ReleaseAlert();
    alert->Close(1);
    StopTimer();
}

void TUserControlMaxVelocity::AlertPageGone(TSpeedAlertPage* gone)
{
    if (!gone || gone != alertPage)
        return;
    alertPage = nullptr;
    alertDismissed = true;
}

void TUserControlMaxVelocity::Paint(IDC* dc, int x, int y)
{
    UpdateValue();
    if (!shown)
        return;
    KeepSignsSquare();
    const TPDAUIEngineStyleBorder& border = borders[StateNormal];
    const int content = height - 2 * border.width - padding.top - padding.bottom;
    // For example, a height of 40 with border 1 and padding 2 and 2 gives content 34, which is
    // under 43, so the small label is drawn without its background.
    if (content >= kSmallSignHeight || !lblMaxVelocityValue) {
        TPDAUIEngineElementUserControl::Paint(dc, x, y);
        return;
    }
    TPDAUIEngineStyleBackground& normal = lblMaxVelocityValue->backgrounds.Edit(StateNormal);
    TPDAUIEngineStyleBackground& disabled = lblMaxVelocityValue->backgrounds.Edit(StateDisabled);
    const int normalKind = normal.kind, disabledKind = disabled.kind;
    // Both states are cleared because the alert look uses the disabled one. The kinds are restored
    // right after, so the skin's style is unchanged for later paints.
    normal.kind = disabled.kind = TPDAUIEngineStyleBackground::KindNone;
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
    normal.kind = normalKind;
    disabled.kind = disabledKind;
}

void TUserControlMaxVelocity::SetBounds(int l, int t, int w, int h)
{
    // The labels are placed now, not after the parent's layout, so that they
    // are squared here: a layout alone leaves the sign as the paint shows it.
    SetBoundsLayingOutNow(l, t, w, h);
    KeepSignsSquare();
}

void TUserControlMaxVelocity::KeepSignsSquare()
{
    // Also before each paint: a label shown since the last layout was placed
    // while hidden.
    for (TPDAUIEngineElementLabel* label : {lblMaxVelocityValue, lblMaxVelocityBigValue}) {
        if (!label || !label->visible || label->width == label->height)
            continue;
        // For example, 60 by 40 becomes 40 by 40, moved 10 to the right and 0 down.
        const int side = std::max(0, std::min(label->width, label->height));
        label->SetBounds(label->left + (label->width - side) / 2, label->top + (label->height - side) / 2, side, side);
    }
}

TPDAUIEngineElement* TUserControlMaxVelocity::HitTest(int x, int y)
{
    // shown is as the last UpdateValue left it.
    if (!shown)
        return nullptr;
    return TPDAUIEngineElementUserControl::HitTest(x, y);
}

bool TUserControlMaxVelocity::ShownValue(std::string& value)
{
    // Brought up to date as a paint does: the alert page opens from here too.
    UpdateValue();
    usercontrols::AppendShown(value, shown);
    for (TPDAUIEngineElementLabel* label : {lblMaxVelocityValue, lblMaxVelocityBigValue})
        if (label) {
            usercontrols::AppendShown(value, label->label);
            usercontrols::AppendShown(value, label->enabled);
        }
    return true;
}
