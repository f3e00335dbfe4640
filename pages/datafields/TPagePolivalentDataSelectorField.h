#pragma once
#include <vector>

#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementListBox;

// The data-field chooser ("pagePolivalentDataSelectorField"): the available
// fields in collapsible groups; "ok" writes the chosen field into one slot of
// the layout and closes with 1, or with 0 when it wrote nothing.
class TPagePolivalentDataSelectorField : public TPDAUIEngineElementPage {
public:
    // slotAddress: 0 replaces currentField where it first appears, else
    // (1-based position) + 256 x (layout page).
    TPagePolivalentDataSelectorField(TOrbetaAppServices* app, int slotAddress, int currentField);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    void FillList();
    // Writes the selected field; false when nothing was written.
    bool WriteChoice();

    TOrbetaAppServices* app;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    int slotAddress;
    int currentField;
    std::vector<bool> expanded;
    bool firstFill = true;
};

// The template chooser ("pagePolivalentDataSelectorTemplate"): templates 1 to
// 4; "ok" closes with 1 and leaves the choice in templ.
class TPagePolivalentDataSelectorTemplate : public TPDAUIEngineElementPage {
public:
    TPagePolivalentDataSelectorTemplate(TOrbetaAppServices* app, int currentTemplate);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    int templ;
};
