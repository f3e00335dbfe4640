/*
 * Shows a one-second notice for locking or unlocking input or the screen, and on load applies the
 * mode's side effects: the UI engine's input-blocked and screen-blocked flags, and the screen
 * power. The constructor cleans the caller's texts with TPageInputBox::CleanText. OnLoad picks the
 * text for the mode, falling back to a translated one when the caller's is empty, swaps the lock
 * picture when unlocking, and starts a timer. The first tick closes the page with 1, and the flags
 * it set stay as they are.
 */
#include "pages/dialogs/TPageBlocker.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TPageInputBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
const int kShownMs = 1000;

// How to unlock, naming the key the key map gives it: the screen lock is undone
// only by its own command, the input lock by the blocker's.
DString UnlockHint(TPDAUIEngine& ui)
{
    // The key named depends on the screen-blocked flag at the time of the call. The hint gets "
    // (title)" only when the key map has a key with a non-empty title for that command; otherwise
    // it is the translated text alone.
    DString hint = ui.TranslateText("{R234}");
    const char* command =
        TOrbetaAppServices::ScreenBlocked(ui) ? "LumorEngCommand:549" : "LumorEngCommand:551";
    const TPDAUIEngineKeysManager::TKeyDefinition* key = ui.keysManager.FindByCommand(command);
    if (key && !key->title.IsEmpty())
        hint << " (" << key->title << ")";
    return hint;
}
} // namespace

TPageBlocker::TPageBlocker(TOrbetaAppServices* a, int m, const char* t, const char* locked, const char* unlocked,
                           const char* fourth)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), mode(m), text(TPageInputBox::CleanText(CDString(t))),
      lockedText(TPageInputBox::CleanText(CDString(locked))), unlockedText(TPageInputBox::CleanText(CDString(unlocked))),
      fourthText(fourth)
{
}

void TPageBlocker::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                          TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageBlocker");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    imgLock = FindElement("imgLock", true);
    lblText = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblText", true));
    lblSubtext = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblSubtext", true));
    TPDAUIEngine* ui = engine;
    if (lblTitle && lblTitle->label.IsEmpty() && ui)
        lblTitle->label = ui->skinSettings.applicationName;
    // A given text wins. Without a UI engine, an empty given text stays empty instead of being
    // translated.
    auto orTranslation = [ui](const DString& given, const char* id) {
        return !given.IsEmpty() || !ui ? given : ui->TranslateText(id);
    };
    DString shown, sub;
    switch (mode) {
    case ModeLock:
    case ModeLockScreen:
        shown = orTranslation(text, "{R205}");
        if (ui) {
            // Both lock modes block input. Only ModeLockScreen sets screen-blocked, and ModeLock
            // clears it, so an input lock after a screen lock leaves the screen flag off.
            ui->inputBlocked = 1;
            TOrbetaAppServices::ScreenBlocked(*ui) = mode == ModeLockScreen ? 1 : 0;
        }
        if (mode == ModeLockScreen && app)
            app->Engine().SetVideoPower(0, 1);
        break;
    case ModeLocked:
        shown = orTranslation(lockedText, "{R203}");
        // The unlock hint is added only under the translated default, never under the caller's own
        // locked text.
        if (lockedText.IsEmpty() && ui)
            sub = UnlockHint(*ui);
        break;
    case ModeUnlock:
    case ModeUnlockScreen:
        shown = orTranslation(unlockedText, "{R214}");
        if (ui) {
            // Both unlock modes clear both flags. Only ModeUnlockScreen also repaints the whole UI
            // and switches the screen power back.
            ui->inputBlocked = 0;
            TOrbetaAppServices::ScreenBlocked(*ui) = 0;
        }
        if (mode == ModeUnlockScreen) {
            if (ui)
                ui->Invalidate(1);
            if (app)
                app->Engine().SetVideoPower(1, 0);
        }
        break;
    default:
        break;
    }
    // Unlocking shows the lock open.
    if (imgLock && (mode == ModeUnlock || mode == ModeUnlockScreen)) {
        imgLock->imageName = "pageBlockerUnlock";
        imgLock->image = resources.GetImage("pageBlockerUnlock", false, false);
    }
    if (lblText)
        lblText->label = shown;
    if (lblSubtext)
        lblSubtext->label = sub;
    timerInterval = kShownMs;
    StartTimer();
}

void TPageBlocker::Detach()
{
    lblTitle = lblText = lblSubtext = nullptr;
    imgLock = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageBlocker::OnTimer(int, int)
{
    // The timer is stopped before closing, and the closing check keeps a late tick from closing
    // the page a second time.
    StopTimer();
    if (!closing)
        Close(1);
}

void TPageBlocker::OnCommand(TPDAUIEngineCommand& command)
{
    // Every command except load is passed back as unhandled.
    if (command.name != "load")
        command.handled = 0;
}
