/*
 * Declares the login-and-password page: the opener's decoded arguments, the bound skin elements,
 * and the login and password captured when Ok is accepted.
 */
#pragma once
#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementCheckBox;
class TPDAUIEngineElementKeyboardBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementTextBox;

// A login and a password for an online service the library works with; the
// password goes back to the library as a command (see TLoginText).
class TPageLoginPasswordInputBox : public TPDAUIEngineElementPage {
public:
    // arguments is the encoded text that TLoginText::Read splits into the fields below; app may be
    // null.
    TPageLoginPasswordInputBox(TOrbetaAppServices* app, const char* arguments);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    TOrbetaAppServices* app;
    DString serviceName;
    // Above zero, the answer is posted as an engine command; otherwise uiCommand names a command
    // sent to every page.
    int engineCommand = 0;
    DString uiCommand;
    DString file;
    DString providerId;
    DString message;
    TPDAUIEngineElementLabel* lblService = nullptr;
    TPDAUIEngineElementLabel* lblMessage = nullptr;
    TPDAUIEngineElementTextBox* txtLogin = nullptr;
    TPDAUIEngineElementTextBox* txtPassword = nullptr;
    TPDAUIEngineElementCheckBox* chkRemember = nullptr;
    TPDAUIEngineElementKeyboardBox* kbbKeyboardBox = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    // Filled only when Ok is accepted with both fields non-empty.
    DString login;
    DString password;

private:
    // The password box while it has focus, otherwise the login box.
    TPDAUIEngineElementTextBox* FocusedBox() const;
    void RefreshButtons();
    void SendAnswer();
};
