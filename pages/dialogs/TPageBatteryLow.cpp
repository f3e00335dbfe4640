/*
 * Shows a low-battery warning that reads the battery field again every second. OnLoad binds the
 * skin's elements, runs one Refresh while loadFinished_ is false, then starts the timer, and each
 * tick calls Refresh again. Refresh switches between the critical and the low set of picture and
 * text, and closes the page with 1 once the level has recovered. The ok and cancel commands close
 * it with 1 and 0.
 */
#include "pages/dialogs/TPageBatteryLow.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TValCampo.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
const int kBatteryField = 98;
const int kRefreshMs = 1000;
const double kCriticalBelow = 5.0;
const double kRecoveredFrom = 10.0;
} // namespace

TPageBatteryLow::TPageBatteryLow(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

void TPageBatteryLow::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageBatteryLow");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    imgImageLow = FindElement("imgImageLow", true);
    imgImageCritical = FindElement("imgImageCritical", true);
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    lblSubMessageLow = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblSubMessageLow", true));
    lblSubMessageCritical = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblSubMessageCritical", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    // When the skin leaves the title empty, it takes the application name.
    if (lblTitle && lblTitle->label.IsEmpty() && engine)
        lblTitle->label = engine->skinSettings.applicationName;
    // Refresh closes the page only once loadFinished_ is set, so it never closes inside OnLoad. A
    // level already at 10 when the page opens closes it on the first tick, one second later.
    loadFinished_ = false;
    Refresh();
    loadFinished_ = true;
    timerInterval = kRefreshMs;
    StartTimer();
}

void TPageBatteryLow::Detach()
{
    lblTitle = lblMessage = lblSubMessageLow = lblSubMessageCritical = nullptr;
    imgImageLow = imgImageCritical = nullptr;
    btnOk = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageBatteryLow::Refresh()
{
    if (closing)
        return;
    // The level is critical only above 0 and below 5, so a reading of 0 or less shows the low set.
    // For example, 3 shows the critical set, 7 shows the low set and stays open, and 12 shows the
    // low set and closes the page.
    TValCampo level;
    if (app)
        app->Engine().Retorna_Val_Campo_Global(kBatteryField, level, false, false);
    const double v = level.valor;
    critical = v > 0 && v < kCriticalBelow;
    for (TPDAUIEngineElement* e : {imgImageCritical, (TPDAUIEngineElement*)lblSubMessageCritical})
        if (e)
            e->visible = critical ? 1 : 0;
    for (TPDAUIEngineElement* e : {imgImageLow, (TPDAUIEngineElement*)lblSubMessageLow})
        if (e)
            e->visible = critical ? 0 : 1;
    if (!critical && v >= kRecoveredFrom && loadFinished_)
        Close(1);
    ReapplyBounds();
    Invalidate();
}

void TPageBatteryLow::OnTimer(int, int) { Refresh(); }

void TPageBatteryLow::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // While closing, further ok or cancel commands are ignored, so the page closes once, with its
    // first answer.
    if (closing && (n == "ok" || n == "cancel"))
        return;
    if (n == "load") {
        // nothing
    } else if (n == "ok") {
        Close(1);
    } else if (n == "cancel") {
        Close(0);
    } else {
        // Any other command is marked unhandled.
        command.handled = 0;
    }
}
