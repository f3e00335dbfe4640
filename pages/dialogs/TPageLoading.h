#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TMonitorProc;
class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementProgressBar;

// The progress of a slow process of the library: a title, a fixed message, the
// step under way, a bar and Cancel, read from the process's monitor once a
// second. Cancel asks the process to stop; the opener closes the page.
class TPageLoading : public TPDAUIEngineElementPage {
public:
    TPageLoading(TOrbetaAppServices* app, bool closeWhenFinished, bool framed);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // Reads the monitor again and shows it; closes when it has finished and
    // close-when-finished is set.
    void Refresh();
    // The bar's value for a monitor value: whole, and within the bar's range
    // (a value that is not a number gives the minimum).
    static int BarValue(double value, int minimum, int maximum);

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
    TPDAUIEngineElementLabel* lblMessageVariable = nullptr;
    TPDAUIEngineElementProgressBar* pgbProgressBar = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    // The library's; it outlives the page, or the opener takes it away first.
    TMonitorProc* monitor = nullptr;
    DString message;
    DString title;
    int openerValue = 0;
    unsigned char cancelled = 0;
    unsigned char closeWhenFinished = 0;
    unsigned char showCancel = 1;
    unsigned char showBar = 1;
    unsigned char framed = 0;
};
