#pragma once
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TItemComanda;
class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;
class TVectorComandas;

// The plain-list command menu ("pageMenuRaw"): one level of a command tree as
// rows with the item's check mark, icon and name. A sub-menu opens as another
// of these pages on top, so the page stack is the stack of levels.
class TPageMenuRaw : public TPDAUIEngineElementPage {
public:
    // parent: the item whose sub-menu the page shows; null for the root.
    TPageMenuRaw(TOrbetaAppServices* app, TItemComanda* parent);
    ~TPageMenuRaw() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;
    // The title and the rows, built again.
    void FillList();

    TOrbetaAppServices* app;
    TItemComanda* parentItem;
    TVectorComandas* level = nullptr;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementBox* boxCaption = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
};
