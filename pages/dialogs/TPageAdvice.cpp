/*
 * Shows a one-time advice page whose check box turns off future advice. OnLoad builds
 * "pageAdvice", finds its elements, fills the advice text and sets the box from the config's
 * showAdvice, inverted. On "ok" the box is written back to the config and the page closes with 1;
 * "cancel" closes with 0.
 */
#include "pages/dialogs/TPageAdvice.h"

#include "display/SkinTextFile.h"
#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageAdvice::TPageAdvice(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a) {}

void TPageAdvice::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                         TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageAdvice");
    // A missing element stays null, and each later use checks for it.
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblAdvice = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblAdvice", true));
    chkCheckBox = dynamic_cast<TPDAUIEngineElementCheckBox*>(FindElement("chkCheckBox", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    if (lblAdvice)
        lblAdvice->label = app ? SkinTextInLanguage(*app, "advice_") : DString();
    TConfig* config = app ? app->Engine().config : nullptr;
    if (chkCheckBox)
        chkCheckBox->checked = config && !config->showAdvice.GetValor();
    if (btnCancel)
        btnCancel->visible = 0;
}

void TPageAdvice::Detach()
{
    // The elements go with the base detach, so the pointers are cleared first.
    lblTitle = lblAdvice = nullptr;
    chkCheckBox = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageAdvice::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // While closing, a repeated "ok" or "cancel" is ignored, so the config is not written twice.
    if (closing && (n == "ok" || n == "cancel"))
        return;
    if (n == "load") {
        // nothing
    } else if (n == "ok") {
        TConfig* config = app ? app->Engine().config : nullptr;
        if (config && chkCheckBox)
            config->showAdvice = !chkCheckBox->checked;
        resultText = "ok";
        Close(1);
    } else if (n == "cancel") {
        resultText = "cancel";
        Close(0);
    } else {
        // Any other command is passed on unhandled.
        command.handled = 0;
    }
}
