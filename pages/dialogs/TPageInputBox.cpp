/*
 * Edits one line of text for a caller, optionally a live text box on another page, and can report
 * the answer to the engine library. OnLoad binds the skin's elements, restores what was typed
 * before a reload from lastText, lastCaret and lastAnchor, and sets up the keyboard for the
 * numeric or letter mode. Each keyboard command acts on the text box; then RefreshKeys updates the
 * keys and KeepText or KeepCaret records the state. OK and cancel go through Answer, which tells
 * the library at most once. If no answer was sent, the destructor sends a cancel with the latest
 * text.
 */
#include "pages/dialogs/TPageInputBox.h"

#include <cstdlib>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/CodePage.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

const int kVkBack = 8;
const int kVkLeft = 0x25;
const int kVkRight = 0x27;

// True for a UTF-8 continuation byte, whose top two bits are 10.
bool IsContinuation(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

} // namespace

TPageInputBox::TPageInputBox(TOrbetaAppServices* a, const char* t, const char* m, const char* initial,
                             TPDAUIEngineElementTextBox* targetBox, int f, bool all, bool untilFirst)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), message(m),
      text(CleanText(CDString(initial))), flags(f), selectAll(all ? 1 : 0), closeUntilFirst(untilFirst ? 1 : 0),
      target(targetBox), targetRef_(targetBox)
{
}

TPageInputBox::~TPageInputBox()
{
    // A page destroyed without an answer still ends the library's input, with 0 and the latest
    // text.
    if (answersLibrary && !answered_ && app) {
        answered_ = true;
        app->Engine().EndInputText(0, (edited ? lastText : text).c_str());
    }
}

DString TPageInputBox::CleanText(const CDString& in)
{
    DString out(in);
    const bool utf8 = CodePage::Effective(out.GetCodepage()) == CodePage::Utf8;
    // Text longer than kMostTextLength bytes is cut there. In UTF-8 the cut moves back while the
    // first removed byte is a continuation, so a character is dropped whole instead of split. If a
    // two-byte character starts one byte before the cut, the cut moves to that first byte.
    if (out.Length() > kMostTextLength) {
        int cut = kMostTextLength;
        while (utf8 && cut > 0 && IsContinuation(out[cut]))
            --cut;
        out.Delete(cut, out.Length() - cut);
    }
    // Control bytes below 0x20 and 0x7F are each replaced by a space, so the length does not
    // change.
    for (int i = 0; i < out.Length(); ++i) {
        const unsigned char c = (unsigned char)out[i];
        if (c < 0x20 || c == 0x7F)
            out[i] = ' ';
    }
    return out;
}

void TPageInputBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                           TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageInputBox");
    imgIcon = FindElement("imgIcon", true);
    TDialogPages::DefaultIcon(this, imgIcon, "commonQuestion");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    txtValue = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement("txtValue", true));
    kbbKeyboardBox = dynamic_cast<TPDAUIEngineElementKeyboardBox*>(FindElement("kbbKeyboardBox", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCopy = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCopy", true));
    btnPaste = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnPaste", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));

    DString shownTitle = title;
    // A title taken from the label tied to the live target replaces the given title, and an empty
    // result falls back to a translated default.
    TPDAUIEngineElementTextBox* live = LiveTarget();
    if (live) {
        const DString labelTitle = TDialogPages::LabelFor(live);
        if (!labelTitle.IsEmpty())
            shownTitle = labelTitle;
    }
    if (lblTitle)
        lblTitle->label = shownTitle.IsEmpty() && engine ? engine->TranslateText("{E1}") : shownTitle;
    if (lblMessage) {
        lblMessage->label = message;
        // With no message, both the message and the icon are hidden.
        lblMessage->visible = message.IsEmpty() ? 0 : 1;
    }
    if (imgIcon)
        imgIcon->visible = message.IsEmpty() ? 0 : 1;

    // The low four bits hold the mode; higher bits hold flags such as FlagAppendOnly.
    const int mode = flags & 0xF;
    if (txtValue) {
        txtValue->onCommandValueChanged = "textboxchanged";
        txtValue->onCommandCursorChanged = "textboxcursorchanged";
        txtValue->value = edited ? lastText : text;
        // What was typed before a reload comes back with its caret and selection.
        const int caret = edited ? lastCaret : txtValue->value.Length();
        const int anchor = edited ? lastAnchor : -1;
        txtValue->caretPosition = caret;
        txtValue->selectionAnchor = anchor;
        // Select-all applies only before the user has edited, not after a reload.
        if (selectAll && !edited)
            txtValue->SelectAll();
        txtValue->showVirtualKeyboardOnlyOnClick = false;
        // The target's own append-only and digits-only settings carry over. The numeric modes and
        // FlagAppendOnly can only turn them on.
        if (live) {
            txtValue->onlyAllowAppend = live->onlyAllowAppend;
            txtValue->onlyAcceptKeyCharNumbers = live->onlyAcceptKeyCharNumbers;
        }
        if (mode == ModeNumericRestricted || mode == ModeNumeric)
            txtValue->onlyAcceptKeyCharNumbers = true;
        if (flags & FlagAppendOnly)
            txtValue->onlyAllowAppend = true;
        txtValue->UpdateScroll();
    }
    TConfig* config = app ? app->Engine().config : nullptr;
    // The copy and paste buttons show only when the engine's configuration enables copy and paste.
    const bool copyPaste = config && config->copyPaste.GetValor();
    if (btnCopy)
        btnCopy->visible = copyPaste ? 1 : 0;
    if (btnPaste)
        btnPaste->visible = copyPaste ? 1 : 0;
    if (kbbKeyboardBox) {
        kbbKeyboardBox->visible = TDialogPages::ShowKeyboard(engine) ? 1 : 0;
        if (mode == ModeNumericRestricted)
            kbbKeyboardBox->ToggleNumbersView();
        else if (mode == ModeNumeric)
            kbbKeyboardBox->ShowNumbersView();
        else
            kbbKeyboardBox->ShowLetterView();
    }
    // From here on, flags holds only the mode, which RefreshKeys compares directly with
    // ModeNumericRestricted.
    flags = mode;
}

void TPageInputBox::Detach()
{
    imgIcon = nullptr;
    lblTitle = lblMessage = nullptr;
    txtValue = nullptr;
    kbbKeyboardBox = nullptr;
    btnOk = btnCopy = btnPaste = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageInputBox::SetBounds(int l, int t, int w, int h)
{
    if (txtValue)
        txtValue->GetMinimumHeight(w);
    // The icon gives way to the text once the page knows its size.
    if (imgIcon)
        imgIcon->visible = 0;
    TPDAUIEngineElementPage::SetBounds(l, t, w, h);
}

TPDAUIEngineElementTextBox* TPageInputBox::LiveTarget() const
{
    // Gives null when the reference holds no element or one that is not a text box, so callers
    // check it each time instead of using target.
    return dynamic_cast<TPDAUIEngineElementTextBox*>(targetRef_.Get());
}

// Without a bound text box, the last kept text, or else the initial text, stands in.
DString TPageInputBox::CurrentText() const { return txtValue ? txtValue->value : (edited ? lastText : text); }

void TPageInputBox::KeepText()
{
    // edited makes OnLoad and load restore lastText, lastCaret and lastAnchor, and makes cancel
    // ask before dropping non-empty text.
    edited = 1;
    if (txtValue)
        lastText = txtValue->value;
    KeepCaret();
}

void TPageInputBox::KeepCaret()
{
    if (!txtValue)
        return;
    lastCaret = txtValue->caretPosition;
    lastAnchor = txtValue->selectionAnchor;
}

void TPageInputBox::TypeCharacter(int code)
{
    if (!txtValue)
        return;
    unsigned char handled = 1, consumed = 0;
    txtValue->OnKeyPress(code, &handled, &consumed, 0);
}

void TPageInputBox::Paste()
{
    if (!txtValue || !engine)
        return;
    DString clip = CleanText(engine->GetClipboardText());
    if (txtValue->onlyAcceptKeyCharNumbers) {
        // What the box would have taken typed: digits, a leading minus, one mark.
        DString kept;
        const DString& v = txtValue->value;
        // mark starts set when the value already has a decimal mark. A minus is kept only as the
        // first kept character, and only with the caret at 0 and no minus in the value. Pasting
        // -12.3.4a into an empty box at caret 0 keeps -12.34.
        bool mark = v.Contains(".") || v.Contains(",");
        bool minusAllowed = txtValue->caretPosition == 0 && !v.Contains("-");
        for (int i = 0; i < clip.Length(); ++i) {
            const char c = clip[i];
            if (c >= '0' && c <= '9') {
                kept << c;
            } else if ((c == '.' || c == ',') && !mark) {
                kept << c;
                mark = true;
            } else if (c == '-' && minusAllowed && kept.IsEmpty()) {
                kept << c;
                continue;
            } else {
                continue;
            }
            // Any kept digit or mark ends the chance of a minus. A kept minus skips this line, and
            // the kept.IsEmpty test then blocks a second minus.
            minusAllowed = false;
        }
        clip = kept;
    }
    if (txtValue->maxLength > 0) {
        const int selected = txtValue->GetSelectedText().Length();
        // The selection will be replaced, so it counts as free room. With maxLength 10, a value of
        // 8 characters and 2 selected, room is 4, and a 6-character clip is cut to 4.
        const int room = txtValue->maxLength - (txtValue->value.Length() - selected);
        if (room < clip.Length())
            clip = CleanText(clip.SubString(0, room < 0 ? 0 : room));
    }
    // The whole text is also held to kMostTextLength, here counting the selected characters as
    // kept.
    if (txtValue->value.Length() + clip.Length() > kMostTextLength)
        clip = clip.SubString(0, kMostTextLength - txtValue->value.Length() < 0 ? 0
                                                                               : kMostTextLength - txtValue->value.Length());
    if (!clip.IsEmpty())
        txtValue->InsertText(clip.c_str());
}

void TPageInputBox::RefreshKeys()
{
    if (txtValue) {
        // Back and left are off at the start of the text, and right is off at its end.
        const int caret = txtValue->caretPosition;
        const bool atStart = caret <= 0;
        const bool atEnd = caret >= txtValue->value.Length();
        if (kbbKeyboardBox) {
            if (kbbKeyboardBox->backKey)
                kbbKeyboardBox->backKey->enabled = atStart ? 0 : 1;
            if (kbbKeyboardBox->leftKey)
                kbbKeyboardBox->leftKey->enabled = atStart ? 0 : 1;
            if (kbbKeyboardBox->rightKey)
                kbbKeyboardBox->rightKey->enabled = atEnd ? 0 : 1;
            // In the restricted numeric mode, a minus is offered only at caret 0 when the value
            // has none, and a decimal mark only past the start when it has none. A value of 12
            // with caret 2 allows digits plus . and , while -5 with caret 0 allows digits only.
            if (flags == ModeNumericRestricted) {
                const DString& v = txtValue->value;
                DString allowed("1234567890");
                if (caret == 0 && !v.Contains("-"))
                    allowed << "-";
                else if (caret > 0 && !v.Contains(".") && !v.Contains(","))
                    allowed << ".,";
                kbbKeyboardBox->SetAllowedCharacters(allowed.c_str());
            }
        }
        // Copy is enabled only while text is selected; paste is always enabled.
        if (btnCopy)
            btnCopy->enabled = txtValue->GetSelectedText().IsEmpty() ? 0 : 1;
    }
    if (btnPaste)
        btnPaste->enabled = 1;
    if (kbbKeyboardBox) {
        TPDAUIEngineCommand repaint(this, "refreshkeys");
        kbbKeyboardBox->OnCommand(repaint);
    }
    Invalidate();
}

void TPageInputBox::Answer(int ok)
{
    // resultText is set on every answer, and the library is told at most once. answered_ is set
    // even without the library, so the destructor sends nothing afterwards.
    resultText = CurrentText();
    if (answersLibrary && !answered_ && app) {
        answered_ = true;
        app->Engine().EndInputText(ok, resultText.c_str());
    }
    answered_ = true;
}

void TPageInputBox::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // One answer per page: what arrives while it leaves changes nothing.
    if (closing && (n == "ok" || n == "cancel" || n == "showCancelAdviceEnd"))
        return;
    int code = 0;
    if (n == "load") {
        if (txtValue) {
            SetFocus(txtValue, true);
            if (edited) {
                txtValue->caretPosition = lastCaret;
                txtValue->selectionAnchor = lastAnchor;
                txtValue->UpdateScroll();
            }
        }
        RefreshKeys();
    } else if (n == "textboxchanged") {
        // Changes made in the box itself are recorded like keyboard edits, and caret moves like
        // arrow keys.
        KeepText();
    } else if (n == "textboxcursorchanged") {
        KeepCaret();
    } else if (n == "btnBackPressed") {
        if (kbbKeyboardBox) {
            // Back is forwarded to the keyboard with the command's original target, and the
            // resulting text is then recorded.
            TPDAUIEngineCommand back(command.target, "back");
            kbbKeyboardBox->OnCommand(back);
        }
        KeepText();
    } else if (n == "btnBackUnpressed") {
        if (kbbKeyboardBox) {
            // unkey is forwarded to the keyboard when the back button is released.
            TPDAUIEngineCommand unkey(command.target, "unkey");
            kbbKeyboardBox->OnCommand(unkey);
        }
    } else if (n == "space") {
        TypeCharacter(' ');
        RefreshKeys();
        KeepText();
    } else if (n == "back") {
        TDialogPages::PressKey(txtValue, kVkBack);
        RefreshKeys();
        KeepText();
    } else if (n == "left" || n == "right") {
        // Arrow keys change only the caret, so only the caret and selection are recorded.
        TDialogPages::PressKey(txtValue, n == "left" ? kVkLeft : kVkRight);
        KeepCaret();
        RefreshKeys();
    } else if (TDialogPages::KeyCode(n, &code)) {
        TypeCharacter(code);
        RefreshKeys();
        KeepText();
    } else if (n == "copy") {
        if (txtValue && engine)
            engine->SetClipboardText(txtValue->GetSelectedText().c_str());
    } else if (n == "paste") {
        Paste();
        KeepText();
        RefreshKeys();
    } else if (n == "refreshkeys") {
        RefreshKeys();
    } else if (n == "lumorEngine_datosModificados") {
        if (kbbKeyboardBox)
            kbbKeyboardBox->Rebuild();
    } else if (n == "ok") {
        Answer(1);
        // On OK, the answer is written into the live target with the caret at its end and no
        // selection, and the target's own command is raised when it has one.
        if (TPDAUIEngineElementTextBox* live = LiveTarget()) {
            live->value = resultText;
            live->caretPosition = live->value.Length();
            live->selectionAnchor = -1;
            live->UpdateScroll();
            live->Invalidate();
            if (!live->onCommand.IsEmpty())
                live->RaiseCommand(live->onCommand.c_str(), 0, 0, false);
        }
        // closeUntilFirst closes every page down to the first instead of only this one.
        if (closeUntilFirst && engine)
            engine->ClosePagesUntilFirst();
        else
            Close(1);
    } else if (n == "cancel") {
        // Cancel after editing to a non-empty text first asks, by dispatching showCancelAdvice to
        // this page. The yes/no box it opens later sends showCancelAdviceEnd, and only Yes answers
        // 0 and closes.
        if (edited && !CurrentText().IsEmpty()) {
            TPDAUIEngineCommand advice(this, "showCancelAdvice");
            OnCommand(advice);
        } else {
            Answer(0);
            Close(0);
        }
    } else if (n == "showCancelAdvice") {
        TPageMessageBox::OpenForPage(app, TPageMessageBox::TypeYesNo, engine ? engine->TranslateText("{E318}") : DString(),
                                     "showCancelAdviceEnd");
    } else if (n == "showCancelAdviceEnd") {
        auto* box = dynamic_cast<TPageMessageBox*>(command.target);
        // Any answer other than Yes leaves the page open with its text.
        if (box && box->resultCode == TPageMessageBox::AnswerYes) {
            Answer(0);
            Close(0);
        }
    } else if (n == "pageSizeChanged") {
        // After a size change, the bounds are applied again and the page is repainted.
        ReapplyBounds();
        Invalidate();
    } else {
        // Any other command is marked unhandled.
        command.handled = 0;
    }
}
