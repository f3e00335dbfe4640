#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;

// A row of a one-list picker made from a text: the label, an image (may be
// null) and the picker's value for the row.
TPDAUIEngineElementListBox::ListBoxItem ListBoxItemFromText(const DString& label, TDibIG* image, int32_t value);

// The country picker ("pageChooseCountry"): the countries addresses and points
// of interest are searched in, the current one marked. Ok (only once another
// country is selected) closes with 1; the opener reads chosenName.
class TPageChooseCountry : public TPDAUIEngineElementPage {
public:
    explicit TPageChooseCountry(TOrbetaAppServices* app);
    ~TPageChooseCountry() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    int initialIndex = -1;
    DString chosenName;
};

// The language picker ("pageChooseLanguage"): the library's languages with
// their flags; Ok switches the library to the selected one (the current one
// too) and closes with 1.
class TPageChooseLanguage : public TPDAUIEngineElementPage {
public:
    // The close-command step of the first start's language step: no Cancel.
    static constexpr const char* kFirstStartStep = "stepShowPageIdiomaEnd:always";

    explicit TPageChooseLanguage(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    int initialIndex = -1;
};
