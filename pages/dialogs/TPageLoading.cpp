/*
 * Shows the progress of a TMonitorProc as its text, a bar and a Cancel button, with a timer
 * started in OnLoad refreshing them every second. On each tick Refresh reads the monitor's state
 * and decides what is visible. With closeWhenFinished set, it closes the page with 1 once the
 * monitor reports it has ended. Cancel asks the monitor to stop and hides the button, and later
 * ticks keep the button hidden while a bar is shown.
 */
#include "pages/dialogs/TPageLoading.h"

#include <cmath>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TMonitorProc.h"
#include "pages/dialogs/TDialogPages.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// The labels and bar lag the monitor by at most this many milliseconds.
const int kRefreshMs = 1000;
}

TPageLoading::TPageLoading(TOrbetaAppServices* a, bool whenFinished, bool f)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), closeWhenFinished(whenFinished ? 1 : 0),
      framed(f ? 1 : 0)
{
}

// Clamps into the range from minimum to maximum. NaN gives minimum, and a reversed range collapses
// to minimum. With a range of 0 to 100, 57.9 gives 57 (truncated), -3 gives 0 and 250 gives 100.
// Clamping before the cast keeps an out-of-range double from being converted to int.
int TPageLoading::BarValue(double value, int minimum, int maximum)
{
    if (maximum < minimum)
        maximum = minimum;
    if (std::isnan(value) || value <= minimum)
        return minimum;
    if (value >= maximum)
        return maximum;
    return (int)value;
}

void TPageLoading::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                          TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageLoading");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    lblMessageVariable = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessageVariable", true));
    pgbProgressBar = dynamic_cast<TPDAUIEngineElementProgressBar*>(FindElement("pgbProgressBar", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    // showBar and showCancel hide the bar and Cancel only here; each later Refresh sets their
    // visibility from the monitor again.
    Refresh();
    if (framed) {
        // The inset scales with the UI: 5 at scale 1, 10 at scale 2.
        const int m = (int)(5 * GetUIScale());
        TDialogPages::PlaceInset(this, m, m, m, m);
    }
    if (pgbProgressBar && !showBar)
        pgbProgressBar->visible = 0;
    if (btnCancel && !showCancel)
        btnCancel->visible = 0;
    timerInterval = kRefreshMs;
    StartTimer();
}

void TPageLoading::Detach()
{
    lblTitle = lblMessage = lblMessageVariable = nullptr;
    pgbProgressBar = nullptr;
    btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageLoading::Refresh()
{
    if (closing)
        return;
    TPDAUIEngine* ui = engine;
    if (lblTitle)
        lblTitle->label = !title.IsEmpty() || !ui ? title : ui->skinSettings.applicationName;
    if (lblMessage) {
        lblMessage->label = message;
        lblMessage->visible = message.IsEmpty() ? 0 : 1;
    }
    bool bar = false, cancel = false;
    if (monitor) {
        if (lblMessageVariable)
            lblMessageVariable->label = monitor->Texto_Proceso(true);
        // The state is read once through load(), so every decision below uses the same value even
        // if the monitor changes it meanwhile.
        const int state = monitor->estadoProgreso.load();
        // EstadoSinBarra shows Cancel without a bar, and EstadoNada shows neither. Any other state
        // shows the bar, plus Cancel until it has been pressed.
        if (state == TMonitorProc::EstadoSinBarra) {
            cancel = true;
        } else if (state != TMonitorProc::EstadoNada) {
            bar = true;
            cancel = !cancelled;
            if (pgbProgressBar)
                pgbProgressBar->value =
                    BarValue(monitor->Progreso(), pgbProgressBar->minimumValue, pgbProgressBar->maximumValue);
        }
    }
    if (pgbProgressBar)
        pgbProgressBar->visible = bar ? 1 : 0;
    if (btnCancel)
        btnCancel->visible = cancel ? 1 : 0;
    ReapplyBounds();
    Invalidate();
    // The finished check comes after the page is redrawn, so the last state is painted before
    // closing.
    if (monitor && closeWhenFinished && monitor->Terminado())
        Close(1);
}

void TPageLoading::OnTimer(int, int) { Refresh(); }

void TPageLoading::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        // nothing
    } else if (n == "cancel") {
        // A repeated Cancel, or one arriving while the page is closing, returns at once, so
        // Cancela is not called again.
        if (cancelled || closing)
            return;
        cancelled = 1;
        if (monitor)
            monitor->Cancela();
        if (btnCancel) {
            btnCancel->visible = 0;
            btnCancel->Invalidate();
        }
        Invalidate();
    } else {
        command.handled = 0;
    }
}
