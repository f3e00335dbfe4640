#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;

// The UI engine's state as one text ("pageUIEngineStatus"): the engine, the
// images each open page holds, the skin's header, the device's capabilities
// and the folders.
class TPageUIEngineStatus : public TPDAUIEngineElementPage {
public:
    explicit TPageUIEngineStatus(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // "load": nothing; "cancel": closes with 0; anything else is not handled.
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The report of the engine as it stands.
    static DString Report(TPDAUIEngine& engine);

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
};
