#pragma once
#include "enginelib/base/DString.h"
#include "pages/dialogs/TDialogPages.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class IDC;
class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementComboBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;

// A combo box's items as a page-sized list, for combo boxes in "Window" mode:
// the choice is written back into the combo box (its selected index, or for a
// multi-choice box its second value: the checked items' 1-based numbers joined
// by ","), and closing raises the combo's own command to the page beneath.
class TPageInputComboBox : public TPDAUIEngineElementPage {
public:
    TPageInputComboBox(TOrbetaAppServices* app, const char* title, TPDAUIEngineElementComboBox* combo);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    // A combo box gone meanwhile gets no reply.
    void Detach() override;

    // The checked numbers of a multi-choice value: "2,5" gives 2 and 5; blanks
    // around a number are ignored, anything else and numbers outside 1 to count
    // are dropped.
    static Vector<int> CheckedNumbers(const CDString& value, int count);

    TOrbetaAppServices* app;
    DString title;
    TPDAUIEngineElementComboBox* combo = nullptr;
    // Whether the combo holds several choices (its list shows check boxes).
    bool multiChoice = false;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;

private:
    // The list's row painter for a combo that draws its own choices.
    static int DrawRow(void* data, IDC* dc, int left, int top, int right, int bottom, int part, int index,
                       int selected, int showLabel);
    TPDAUIEngineElementComboBox* LiveCombo() const;
    void RefreshButtons();

    TElementOnPage comboRef_;
};
