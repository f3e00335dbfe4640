/*
 * Implements the message box page. OnLoad picks the icon and buttons from the type and the
 * countdown. OnCommand turns yes, no and cancel into a result code and delivers it, and a
 * one-second timer runs the countdown down to an automatic cancel. An answer can leave by several
 * routes: reply commands to the page beneath, the callback record, the library's EndMessageBox for
 * a non-modal box, and the base Close. answeredLibrary_ makes EndMessageBox run at most once,
 * whether from Close or from the destructor.
 */
#include "pages/dialogs/TPageMessageBox.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TPageInputSaveFiles.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

// One icon per type, indexed by type 0 to 6; OnLoad checks the range before indexing.
const char* const kIcons[] = {"commonInformation", "commonWarning",  "commonError",      "commonQuestion",
                              "commonQuestion",    "commonQuestion", "commonInformation"};

void Show(TPDAUIEngineElement* e, bool shown)
{
    if (e)
        e->visible = shown ? 1 : 0;
}

} // namespace

// secondsLeft counts down on each tick; secondsAtStart stays fixed and decides the seconds label
// and the short-countdown rule.
TPageMessageBox::TPageMessageBox(TOrbetaAppServices* app, int seconds)
    : TPDAUIEngineElementPage(app ? app->UIEngine() : nullptr), app(app), secondsLeft(seconds), secondsAtStart(seconds)
{
}

TPageMessageBox::~TPageMessageBox()
{
    if (!modalFlag && type != TypeQuit && !answeredLibrary_ && app) {
        answeredLibrary_ = true;
        app->Engine().EndMessageBox(AnswerCancel);
    }
}

void TPageMessageBox::SetRequestFlags(int flags)
{
    // Example: flags 0x1003 gives low bits 3, so yes/no/cancel, and the 0x1000 bit clears
    // modalFlag, so the answer goes to EndMessageBox.
    switch (flags & 0xF) {
    case 0:
        type = TypeInformation;
        break;
    case 1:
    case 2:
    case 4:
    case 5:
        type = TypeYesNo;
        break;
    case 3:
        type = TypeYesNoCancel;
        break;
    default:
        break;
    }
    modalFlag = (flags & 0x1000) ? 0 : 1;
}

TPageMessageBox* TPageMessageBox::OpenForPage(TOrbetaAppServices* app, int type, const DString& text,
                                              const char* closeName)
{
    TPDAUIEngine* ui = app ? app->UIEngine() : nullptr;
    if (!ui)
        return nullptr;
    // A zero countdown starts no timer, and modalFlag stays 1, so EndMessageBox is never called
    // for this box.
    auto* box = new TPageMessageBox(app, 0);
    box->type = type;
    box->message = text;
    if (closeName)
        box->replyCommand.name = closeName;
    ui->OpenPage(box);
    return box;
}

void TPageMessageBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* pg, TPDAUIEngineElement* par,
                             TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    LoadPage(e, nullptr, par, "pageMessageBox");
    imgIcon = FindElement("imgIcon", true);
    lblTitle = FindElement("lblTitle", true);
    boxBody = FindElement("boxBody", true);
    boxMessage = FindElement("boxMessage", true);
    boxImage = FindElement("boxImage", true);
    lblText = FindElement("lblText", true);
    lblSubText = FindElement("lblSubText", true);
    lblSeconds = FindElement("lblSeconds", true);
    btnYes = FindElement("btnYes", true);
    btnNo = FindElement("btnNo", true);
    btnCancel = FindElement("btnCancel", true);

    if (lblText)
        lblText->label = message;
    // An out-of-range type keeps the text but leaves the icon, buttons and title as the skin
    // loaded them.
    if (type < TypeInformation || type > TypeWait)
        return;
    if (imgIcon) {
        imgIcon->imageName = kIcons[type];
        imgIcon->image = resources.GetImage(kIcons[type], false, false);
    }
    // Example: an information box with 3 seconds shows no button and waits for its time-out; with
    // 10 seconds, or with none, it shows OK.
    const bool shortCountdown = secondsAtStart != 0 && secondsAtStart <= 5;
    Show(btnYes, type != TypeWait && !(type == TypeInformation && shortCountdown));
    // A box that only tells something is acknowledged, not answered: its one
    // button reads OK; questions keep the skin's Yes.
    if (btnYes && type <= TypeError)
        btnYes->label = "OK";
    // No shows for yes/no, yes/no/cancel and the quit question.
    Show(btnNo, type >= TypeYesNo && type <= TypeQuit);
    Show(btnCancel, type == TypeYesNoCancel);
    Show(lblSubText, false);
    // The seconds label needs a countdown above 3; ShowSeconds uses the same threshold.
    Show(lblSeconds, secondsAtStart > 3);
    if (lblTitle) {
        lblTitle->label = title;
        if (title.IsEmpty() && engine)
            lblTitle->label = engine->TranslateText("{E1}");
    }
}

void TPageMessageBox::ShowSeconds()
{
    if (!lblSeconds)
        return;
    DString text;
    // With a countdown of 3 or less the label is set to empty text.
    if (secondsAtStart > 3 && app)
        app->Engine().FormateaTiempo(secondsLeft, false, secondsLeft > 60, true, text);
    lblSeconds->label = text;
}

void TPageMessageBox::OnTimer(int interval, int now)
{
    // The count drops before it is shown: with 10 seconds the ticks show 9 down to 1, and the
    // tenth tick reaches 0 and ends the box.
    --secondsLeft;
    if (secondsLeft > 0) {
        ShowSeconds();
        Invalidate();
        return;
    }
    // A time-out answers as cancel: the cancel reply goes to the page beneath, then Close(0),
    // which also answers the library for a non-modal box.
    StopTimer();
    resultCode = AnswerCancel;
    PassCommand(cancelCommand, cancelArgument);
    Close(0);
}

void TPageMessageBox::PassCommand(const DString& name, const DString& argument)
{
    TPDAUIEngine* e = engine;
    if (!e)
        return;
    // The box itself is taken to be the top page, so the one beneath sits at count minus 2; with
    // one page open, nothing is sent.
    const int index = e->GetPageCount() - 2;
    TPDAUIEngineElementPage* beneath = index >= 0 ? e->GetPage(index) : nullptr;
    if (!beneath)
        return;
    TPDAUIEngineCommand reply(nullptr, name.c_str());
    beneath->OnCommand(reply);
    const TPDAUIEngineCallbacks& cb = e->callbacks;
    // The application's UI-command callback gets the name and argument only when the page beneath
    // left the reply unhandled.
    if (!reply.handled && cb.uiCommand)
        cb.uiCommand(cb.userData, name.c_str(), argument.c_str(), 0, &reply.handled, 0);
}

void TPageMessageBox::NotifyCallback()
{
    if (!callback.fn)
        return;
    // The result code is written into the record before its function is called with it.
    callback.code = resultCode;
    callback.fn(&callback);
}

void TPageMessageBox::Close(int result)
{
    // The library gets resultCode, not the close value: a No answer sends 7 and then closes with
    // 0.
    if (!modalFlag && type != TypeQuit && !answeredLibrary_ && app) {
        answeredLibrary_ = true;
        app->Engine().EndMessageBox(resultCode);
    }
    StopTimer();
    TPDAUIEngineElementPage::Close((unsigned char)result);
}

void TPageMessageBox::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // One answer per box: a second press while the page is leaving is ignored.
    if (closing && (n == "yes" || n == "no" || n == "cancel"))
        return;
    if (n == "load") {
        // The countdown timer starts only after layout, and only when a countdown was given.
        Layout();
        if (secondsLeft != 0) {
            timerInterval = 1000;
            StartTimer();
        }
    } else if (n == "yes") {
        resultCode = AnswerYes;
        if (!yesCommand.IsEmpty())
            PassCommand(yesCommand, yesArgument);
        // A warning's yes runs the yes reply and the callback, then closes with 0.
        if (type == TypeWarning) {
            NotifyCallback();
            Close(0);
        } else if (commandNumber != -1) {
            if (app)
                app->ExecuteCommand(commandNumber, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
            NotifyCallback();
            Close(1);
        } else if (type == TypeQuit) {
            TPDAUIEngineCommand save(nullptr, "showPageInputSaveFiles");
            OnCommand(save);
        } else {
            NotifyCallback();
            Close(1);
        }
    } else if (n == "no") {
        resultCode = AnswerNo;
        NotifyCallback();
        Close(0);
    } else if (n == "cancel") {
        resultCode = AnswerCancel;
        PassCommand(cancelCommand, cancelArgument);
        NotifyCallback();
        Close(0);
    } else if (n == "showPageInputSaveFiles") {
        // The changed data is offered for saving before the program quits; this
        // box stays beneath until that page closes.
        if (engine) {
            auto* save = new TPageInputSaveFiles(app, TPageInputSaveFiles::ModeSaveThenQuit, nullptr, nullptr);
            // Names the close-command that is handled just below, which closes the box with 1.
            save->replyCommand.name = "showPageInputSaveFilesEnd";
            engine->OpenPage(save);
        }
    } else if (n == "showPageInputSaveFilesEnd") {
        NotifyCallback();
        Close(1);
    } else {
        // Commands this box does not know are marked unhandled for the caller.
        command.handled = 0;
    }
}
