#pragma once
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementLabel;

// The low-battery warning: critical below 5 %, low otherwise; it closes by
// itself once the level is back at 10 % or more.
class TPageBatteryLow : public TPDAUIEngineElementPage {
public:
    explicit TPageBatteryLow(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // Reads the battery level (data field 98) and shows it.
    void Refresh();

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElement* imgImageLow = nullptr;
    TPDAUIEngineElement* imgImageCritical = nullptr;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
    TPDAUIEngineElementLabel* lblSubMessageLow = nullptr;
    TPDAUIEngineElementLabel* lblSubMessageCritical = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    // Whether the critical pictures and texts show.
    bool critical = false;

private:
    bool loadFinished_ = false;
};
