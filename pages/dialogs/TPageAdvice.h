#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementCheckBox;
class TPDAUIEngineElementLabel;

// The advice shown at start-up, from the skin's text file in the user's language
// (English when there is none), with a box to stop showing it.
class TPageAdvice : public TPDAUIEngineElementPage {
public:
    explicit TPageAdvice(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblAdvice = nullptr;
    TPDAUIEngineElementCheckBox* chkCheckBox = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    // "ok" or "cancel" once the page has closed.
    DString resultText;
};
