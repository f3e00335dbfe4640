#pragma once
#include "display/usercontrols/TUserControlMaxVelocity.h"

class TOrbetaAppServices;

// The over-speed alert ("pageSpeedAlert") that the speed-limit sign opens and
// closes. The user may close it first ("close"); the sign then learns of it
// from the page itself, when the page goes.
class TPageSpeedAlert : public TSpeedAlertPage {
public:
    explicit TPageSpeedAlert(TOrbetaAppServices* app);
    // Tells the owner, when there still is one, that the page is gone.
    ~TPageSpeedAlert() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;

    TOrbetaAppServices* app;
    TPDAUIEngineElement* imbImage = nullptr;
    TPDAUIEngineElement* lblMessage = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
};
