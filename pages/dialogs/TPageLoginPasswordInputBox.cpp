/*
 * Shows a login-and-password page for an online service and returns the password to whoever asked,
 * as a command. The constructor decodes the opener's argument text into the service, the reply
 * route, the file and provider id and a message. OnLoad binds the skin's elements and prefills the
 * login for the one stored service. OnCommand routes the on-screen keyboard's commands to
 * whichever text box has focus. RefreshButtons keeps the keyboard's edit keys and Ok in step with
 * the caret and the contents after every edit. Ok saves the login where it applies, sends the
 * answer and closes with 1; Cancel closes with 0 and sends nothing.
 */
#include "pages/dialogs/TPageLoginPasswordInputBox.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TDialogPages.h"
#include "pages/dialogs/TLoginText.h"
#include "pages/dialogs/TPageInputBox.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

// Key codes handed to TDialogPages::PressKey for the keyboard's back, left and right commands.
const int kVkBack = 8;
const int kVkLeft = 0x25;
const int kVkRight = 0x27;
// The one service whose login the library keeps.
const char kStoredService[] = "Nimbox";

} // namespace

// With a null app the page has no UI engine, but every text field is still filled from the
// arguments; only the message's language substitution is skipped.
TPageLoginPasswordInputBox::TPageLoginPasswordInputBox(TOrbetaAppServices* a, const char* arguments)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
    const TLoginText::Arguments args = TLoginText::Read(CDString(arguments));
    // Only the service name and the message are passed through CleanText; the commands, file and
    // provider id are kept as read.
    serviceName = TPageInputBox::CleanText(args.service);
    engineCommand = args.command;
    uiCommand = args.uiCommand;
    file = args.file;
    providerId = args.providerId;
    message = TPageInputBox::CleanText(args.message);
    // The message goes through the engine's Sustituye_Id_Idioma before OnLoad puts it on the
    // label.
    if (app)
        app->Engine().Sustituye_Id_Idioma(message);
}

void TPageLoginPasswordInputBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml*, TFicheroITV*)
{
    // Each element is looked up in the loaded skin page and cast; a missing element or one of
    // another kind gives null, so every later use checks for null.
    LoadPage(e, nullptr, par, "pageLoginPasswordInputBox");
    lblService = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblService", true));
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    txtLogin = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement("txtLogin", true));
    txtPassword = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement("txtPassword", true));
    chkRemember = dynamic_cast<TPDAUIEngineElementCheckBox*>(FindElement("chkRemember", true));
    kbbKeyboardBox = dynamic_cast<TPDAUIEngineElementKeyboardBox*>(FindElement("kbbKeyboardBox", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    // The opener's close-command quits the program; Ok and Cancel drop it, and so
    // does any other way out (the library closing its pages must not quit).
    replyCommand.name.Empty();

    TConfig* config = app ? app->Engine().config : nullptr;
    // For the stored service the login is prefilled from the configuration and the remember box is
    // forced on and disabled, because Ok writes the login back for that service whatever the box
    // shows.
    if (serviceName == kStoredService) {
        if (txtLogin && config)
            txtLogin->value = TPageInputBox::CleanText(config->storedLoginNimbox.GetValor());
        if (chkRemember) {
            chkRemember->checked = true;
            chkRemember->enabled = 0;
        }
    }
    // Without a service the title still says what the page is for.
    if (lblService)
        lblService->label = serviceName.IsEmpty() && engine ? engine->TranslateText("{K3}") : serviceName;
    if (lblMessage) {
        lblMessage->label = message;
        // An empty message hides its label rather than showing a blank line.
        lblMessage->visible = message.IsEmpty() ? 0 : 1;
    }
    if (kbbKeyboardBox) {
        // TDialogPages::ShowKeyboard decides whether the built-in keyboard is shown; it always
        // starts on its letters.
        kbbKeyboardBox->visible = TDialogPages::ShowKeyboard(engine) ? 1 : 0;
        kbbKeyboardBox->ShowLetterView();
    }
    // A value change in either box raises refreshButtons, so typing that bypasses the on-screen
    // keys still updates Ok; the caret goes to the end so keys add to a prefilled login.
    for (TPDAUIEngineElementTextBox* box : {txtLogin, txtPassword})
        if (box) {
            box->showVirtualKeyboardOnlyOnClick = false;
            box->onCommandValueChanged = "refreshButtons";
            box->caretPosition = box->value.Length();
        }
    if (txtLogin)
        SetFocus(txtLogin, true);
    // Sets Ok's first state: disabled unless both boxes already hold text.
    RefreshButtons();
}

void TPageLoginPasswordInputBox::Detach()
{
    // The elements stop being the page's at detach; clearing the pointers first makes any later
    // command find them null and skip them.
    lblService = lblMessage = nullptr;
    txtLogin = txtPassword = nullptr;
    chkRemember = nullptr;
    kbbKeyboardBox = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// Any focus other than the password box, a key or button included, sends keyboard input to the
// login box.
TPDAUIEngineElementTextBox* TPageLoginPasswordInputBox::FocusedBox() const
{
    if (txtPassword && focusedElement == txtPassword)
        return txtPassword;
    return txtLogin;
}

void TPageLoginPasswordInputBox::RefreshButtons()
{
    // Example: value "abc" with the caret at 3 enables back and left and disables right; at 0 only
    // right is enabled.
    TPDAUIEngineElementTextBox* box = FocusedBox();
    if (box && kbbKeyboardBox) {
        const bool afterStart = box->caretPosition > 0;
        const bool beforeEnd = box->caretPosition < box->value.Length();
        if (kbbKeyboardBox->backKey)
            kbbKeyboardBox->backKey->enabled = afterStart ? 1 : 0;
        if (kbbKeyboardBox->leftKey)
            kbbKeyboardBox->leftKey->enabled = afterStart ? 1 : 0;
        if (kbbKeyboardBox->rightKey)
            kbbKeyboardBox->rightKey->enabled = beforeEnd ? 1 : 0;
        // The keyboard is told to redraw its keys after their enabled states change.
        TPDAUIEngineCommand repaint(this, "refreshkeys");
        kbbKeyboardBox->OnCommand(repaint);
    }
    if (btnOk)
        btnOk->enabled = (txtLogin && txtPassword && !txtLogin->value.IsEmpty() && !txtPassword->value.IsEmpty()) ? 1 : 0;
    Invalidate();
}

void TPageLoginPasswordInputBox::SendAnswer()
{
    TPDAUIEngine* ui = engine;
    if (!ui)
        return;
    // The answer is built from the password, file and provider id; the login is not part of it.
    const DString answer = TLoginText::Answer(password, file, providerId);
    // A positive engine command wins: one text of the engine-command prefix, the number, a comma
    // and the answer is posted. Otherwise a non-empty UI command plus the answer is handed
    // straight to every open page. With neither, nothing is sent.
    if (engineCommand > 0) {
        DString command("LumorEngCommand:");
        command << engineCommand << "," << answer;
        ui->PostCommand(TPDAUIEngineCommand(nullptr, command.c_str()));
    } else if (!uiCommand.IsEmpty()) {
        DString name = uiCommand;
        name << answer;
        // By index, the count read again each turn: a page may open or close pages.
        for (int i = 0; i < ui->GetPageCount(); ++i)
            if (TPDAUIEngineElementPage* page = ui->GetPage(i)) {
                TPDAUIEngineCommand command(nullptr, name.c_str());
                page->OnCommand(command);
            }
    }
}

void TPageLoginPasswordInputBox::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Once closing, a second ok or cancel is dropped, so the answer goes out only once.
    if (closing && (n == "ok" || n == "cancel"))
        return;
    int code = 0;
    TPDAUIEngineElementTextBox* box = FocusedBox();
    if (n == "load") {
        if (txtLogin)
            SetFocus(txtLogin, true);
        RefreshButtons();
    } else if (TDialogPages::KeyCode(n, &code)) {
        if (box) {
            if (focusedElement != box)
                SetFocus(box, true);
            unsigned char handled = 1, consumed = 0;
            box->OnKeyPress(code, &handled, &consumed, 0);
        }
        RefreshButtons();
    } else if (n == "space") {
        if (box) {
            unsigned char handled = 1, consumed = 0;
            box->OnKeyPress(' ', &handled, &consumed, 0);
        }
        RefreshButtons();
    } else if (n == "back" || n == "left" || n == "right") {
        if (box)
            TDialogPages::PressKey(box, n == "back" ? kVkBack : n == "left" ? kVkLeft : kVkRight);
        RefreshButtons();
    } else if (n == "refreshButtons") {
        RefreshButtons();
    } else if (n == "ok") {
        // An ok with either field empty does nothing and the page stays open.
        if (!txtLogin || !txtPassword || txtLogin->value.IsEmpty() || txtPassword->value.IsEmpty())
            return;
        login = txtLogin->value;
        password = txtPassword->value;
        replyCommand.name.Empty();
        TConfig* config = app ? app->Engine().config : nullptr;
        // The login is saved to the configuration before the answer is sent, and only for the
        // stored service.
        if (config && serviceName == kStoredService)
            config->storedLoginNimbox = login;
        SendAnswer();
        // The page closes with 1 only after the answer has gone out.
        Close(1);
    } else if (n == "cancel") {
        replyCommand.name.Empty();
        Close(0);
    } else {
        // Commands this page does not know are marked unhandled for the caller.
        command.handled = 0;
    }
}
