#pragma once
#include "enginelib/nav/TGeoCode.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TListaGeoCodes;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;

// The recent places ("pageMenuHistoric"), as the library keeps them; "ok" goes
// to the chosen one (purpose 0) or hands it back (purpose 1).
class TPageMenuHistoric : public TPDAUIEngineElementPage {
public:
    TPageMenuHistoric(TOrbetaAppServices* app, int purpose);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    void FillList();

    TOrbetaAppServices* app;
    int purpose;
    TGeoCode place;
    TListaGeoCodes* recentList = nullptr;  // the library's
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementLabel* lblInfo = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
};
