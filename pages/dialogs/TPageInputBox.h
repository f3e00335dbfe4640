#pragma once
#include "enginelib/base/DString.h"
#include "pages/dialogs/TDialogPages.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementKeyboardBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementTextBox;

// One line of text typed on the on-screen keyboard: for the library's text
// request (answered through EndInputText), for a text box of another page
// (written into it) and for pages that read the text when it closes. Cancel on
// an edited text asks before the text is thrown away.
class TPageInputBox : public TPDAUIEngineElementPage {
public:
    // The low four bits of flags: the keyboard mode; 0x80: append only.
    enum { ModeLetters = 0, ModeNumericRestricted = 1, ModeNumeric = 2, FlagAppendOnly = 0x80 };
    // Text longer than this is cut: a line of input never needs more, and a
    // hostile one must not cost a paint per megabyte.
    static constexpr int kMostTextLength = 4096;

    TPageInputBox(TOrbetaAppServices* app, const char* title, const char* message, const char* text,
                  TPDAUIEngineElementTextBox* target, int flags, bool selectAll, bool closeUntilFirst);
    // A page opened for the library's request that was closed from outside (not
    // by Ok or Cancel) answers it now as refused.
    ~TPageInputBox() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void SetBounds(int left, int top, int width, int height) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The text as typed so far (the text box's value once loaded).
    DString CurrentText() const;
    // Control characters become blanks and the text is cut at kMostTextLength
    // (on a character start in UTF-8 text).
    static DString CleanText(const CDString& text);

    TOrbetaAppServices* app;
    DString title;
    DString message;
    DString text;
    int flags = 0;
    unsigned char selectAll = 0;
    unsigned char edited = 0;
    DString lastText;
    int lastCaret = 0;
    int lastAnchor = -1;
    unsigned char closeUntilFirst = 0;
    DString resultText;
    TPDAUIEngineElementTextBox* target = nullptr;
    // Set by the library's text request only: Ok and Cancel then answer it.
    // Pages and text boxes that open the page have no library request waiting.
    unsigned char answersLibrary = 0;

    TPDAUIEngineElement* imgIcon = nullptr;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
    TPDAUIEngineElementTextBox* txtValue = nullptr;
    TPDAUIEngineElementKeyboardBox* kbbKeyboardBox = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCopy = nullptr;
    TPDAUIEngineElementButton* btnPaste = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;

private:
    void Answer(int ok);
    void KeepText();
    void KeepCaret();
    void RefreshKeys();
    void TypeCharacter(int code);
    void Paste();
    // The target text box, when it is still on its page.
    TPDAUIEngineElementTextBox* LiveTarget() const;

    bool answered_ = false;
    TElementOnPage targetRef_;
};
