#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementComboBox;
class TPDAUIEngineElementKeyboardBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementTextBox;

// One latitude or longitude edited in the notation its text already uses (see
// TCoordinatesText): a numeric box per part, a direction and a numeric keyboard.
// The ranges are checked as the user types; the page closes with 1 only with a
// valid value, whose text the opener reads from resultText.
class TPageCoordinatesInputBox : public TPDAUIEngineElementPage {
public:
    enum { kBoxes = 4 };

    TPageCoordinatesInputBox(TOrbetaAppServices* app, DString& title, DString& text);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    DString title;
    DString text;
    DString resultText;
    DString errorText;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    int format = 3;
    TPDAUIEngineElementTextBox* txtValue[kBoxes] = {};
    TPDAUIEngineElementLabel* lblUnit[kBoxes] = {};
    TPDAUIEngineElementComboBox* cbbDirection = nullptr;
    TPDAUIEngineElementKeyboardBox* kbbKeyboardBox = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;

private:
    // The box with the focus, 0 to 3; box 1 when none has it.
    int FocusedBox() const;
    bool Shown(int box) const;
    void FocusBox(int box, int caret);
    void RefreshButtons();
    DString Direction() const;
};
