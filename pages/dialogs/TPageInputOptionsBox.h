#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementRadioButton;

// One of several options, picked with radio buttons, for the library's
// ask-radio request; answered through EndAskRadio. Ok waits for a choice.
class TPageInputOptionsBox : public TPDAUIEngineElementPage {
public:
    TPageInputOptionsBox(TOrbetaAppServices* app, const char* title, const char* message, Vector<DString>& options,
                         int defaultIndex, bool longForm, int plain);
    // Closed from outside without an answer: the library hears a refusal.
    ~TPageInputOptionsBox() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The position among every child of boxOptions of the last checked radio
    // button; -1 when none is checked.
    int CheckedIndex() const;

    TOrbetaAppServices* app;
    DString title;
    DString message;
    Vector<DString> options;
    int defaultIndex = -1;
    unsigned char longForm = 0;
    int plain = 0;
    TPDAUIEngineElement* imgIcon = nullptr;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
    TPDAUIEngineElementBox* boxOptions = nullptr;
    TPDAUIEngineElementRadioButton* rbtTemplate = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;

private:
    void Answer(int ok, int index);

    bool answered_ = false;
};
