/*
 * Edits one latitude or longitude in the notation its initial text already uses. OnLoad has
 * TCoordinatesText::Read split the cleaned text into up to four numeric boxes with unit labels and
 * an N/S or E/W direction, then sets up the numeric keyboard. Every edit, caret move or direction
 * change ends in RefreshButtons. That rebuilds resultText with TCoordinatesText::Build, checks it
 * with TCoordinatesText::Check, and enables OK only when there is no error. Caret moves cross
 * between shown boxes at their edges, and typing into a box's last slot moves on to the next box.
 */
#include "pages/dialogs/TPageCoordinatesInputBox.h"

#include "display/TOrbetaAppServices.h"
#include "pages/dialogs/TCoordinatesText.h"
#include "pages/dialogs/TDialogPages.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

const int kVkBack = 8;
const int kVkLeft = 0x25;

} // namespace

TPageCoordinatesInputBox::TPageCoordinatesInputBox(TOrbetaAppServices* a, DString& t, DString& value)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t),
      text(TPageInputBox::CleanText(value))
{
}

void TPageCoordinatesInputBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                      TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageCoordinatesInputBox");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    // Element ids are numbered from 1: box b binds txtValue and lblUnit with b+1 appended, so box
    // 0 is txtValue1 and lblUnit1.
    for (int b = 0; b < kBoxes; ++b) {
        DString id("txtValue");
        id << (b + 1);
        txtValue[b] = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement(id.c_str(), true));
        DString unit("lblUnit");
        unit << (b + 1);
        lblUnit[b] = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement(unit.c_str(), true));
    }
    cbbDirection = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cbbDirection", true));
    kbbKeyboardBox = dynamic_cast<TPDAUIEngineElementKeyboardBox*>(FindElement("kbbKeyboardBox", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));

    // Read parses the text once into the format, the latitude kind, the direction index, and each
    // box's length, width, visibility and value. The format then picks the unit row and the
    // allowed keys.
    const TCoordinatesText::Parts parts = TCoordinatesText::Read(text);
    format = parts.format;
    if (cbbDirection && cbbDirection->listBox) {
        cbbDirection->listBox->RemoveAll();
        // The two items are N and S for a latitude and E and W otherwise, and the parsed direction
        // index selects one. The combo box is hidden in the plain format.
        const char* items[2] = {parts.latitude ? "N" : "E", parts.latitude ? "S" : "W"};
        for (const char* item : items)
            cbbDirection->listBox->items.Add(TPDAUIEngineElementListBox::ListBoxItem(item, nullptr, nullptr));
        cbbDirection->SetSelectedIndex(parts.direction);
        cbbDirection->visible = format == TCoordinatesText::Plain ? 0 : 1;
    }
    const DString degree = engine ? engine->TranslateText("{E97}") : DString("\xBA");
    // One row per format and one column per box. units[format][b] is appended to the label the
    // skin gave box b's unit. Row 1, for example, puts the degree text after box 0, a dot after
    // box 1 and ' after box 2. The plain format appends nothing.
    DString units[4][kBoxes] = {{".", degree, "", ""}, {degree, ".", "'", ""}, {degree, "'", ".", "''"},
                                {"", "", "", ""}};
    for (int b = 0; b < kBoxes; ++b) {
        TPDAUIEngineElementTextBox* box = txtValue[b];
        if (box) {
            box->maxLength = parts.maxLength[b];
            if (parts.minWidth[b] > 0)
                box->minimumWidth = TPDAUIEngineElement::Scale(parts.minWidth[b]);
            box->visible = parts.visible[b] ? 1 : 0;
            box->showVirtualKeyboardOnlyOnClick = false;
            box->onlyAcceptKeyCharNumbers = format != TCoordinatesText::Plain;
            // A box takes its parsed part only when the text filled the boxes, and a hidden box is
            // emptied. Otherwise the box keeps the value from the skin.
            if (parts.filled || !parts.visible[b])
                box->value = parts.filled ? parts.box[b] : DString();
            box->caretPosition = 0;
            box->selectionAnchor = -1;
        }
        if (lblUnit[b]) {
            if (!parts.visible[b])
                lblUnit[b]->label.Empty();
            else if (format != TCoordinatesText::Plain)
                lblUnit[b]->label << units[format][b];
            lblUnit[b]->visible = parts.visible[b] ? 1 : 0;
        }
    }
    if (lblTitle)
        lblTitle->label = title;
    if (kbbKeyboardBox) {
        // The keyboard's allowed keys follow the same digits-only rule the boxes get from
        // onlyAcceptKeyCharNumbers.
        kbbKeyboardBox->visible = TDialogPages::ShowKeyboard(engine) ? 1 : 0;
        kbbKeyboardBox->ShowNumbersView();
        // A plain value keeps its fraction: it needs the decimal mark too.
        kbbKeyboardBox->SetAllowedCharacters(format == TCoordinatesText::Plain ? "1234567890-+." : "1234567890-+");
    }
}

void TPageCoordinatesInputBox::Detach()
{
    lblTitle = nullptr;
    for (int b = 0; b < kBoxes; ++b) {
        txtValue[b] = nullptr;
        lblUnit[b] = nullptr;
    }
    cbbDirection = nullptr;
    kbbKeyboardBox = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

bool TPageCoordinatesInputBox::Shown(int box) const
{
    // A box counts as shown only when it is bound and visible. Indexes outside 0 to 3 give false
    // instead of reading past txtValue.
    return box >= 0 && box < kBoxes && txtValue[box] && txtValue[box]->visible;
}

int TPageCoordinatesInputBox::FocusedBox() const
{
    // Falls back to box 0 when no box has the focus, so callers get a valid index into txtValue,
    // though that entry may still be null.
    for (int b = 0; b < kBoxes; ++b)
        if (txtValue[b] && focusedElement == txtValue[b])
            return b;
    return 0;
}

void TPageCoordinatesInputBox::FocusBox(int box, int caret)
{
    TPDAUIEngineElementTextBox* t = txtValue[box];
    if (!t)
        return;
    SetFocus(t, true);
    // The caret is clamped to 0 through the value's length. A request for maxLength-1 therefore
    // lands at the end of a shorter value: caret 2 on a value of 5 becomes 1.
    t->caretPosition = caret < 0 ? 0 : (caret > t->value.Length() ? t->value.Length() : caret);
    t->selectionAnchor = -1;
    t->UpdateScroll();
    t->Invalidate();
}

DString TPageCoordinatesInputBox::Direction() const
{
    if (!cbbDirection || !cbbDirection->listBox)
        return DString();
    const int i = cbbDirection->GetSelectedIndex();
    // Returns the selected item's label, or an empty text when nothing valid is selected or the
    // combo box is missing.
    return cbbDirection->listBox->IsValidIndex(i) ? cbbDirection->listBox->items[i].label : DString();
}

void TPageCoordinatesInputBox::RefreshButtons()
{
    // Hidden boxes contribute empty parts, so text left in them never reaches resultText or the
    // check.
    DString boxes[kBoxes];
    for (int b = 0; b < kBoxes; ++b)
        if (Shown(b))
            boxes[b] = txtValue[b]->value;
    const DString direction = Direction();
    const DString degree = engine ? engine->TranslateText("{E97}") : DString("\xBA");
    // resultText and errorText are rebuilt on each call. The error is shown in parentheses after
    // the title, and OK stays disabled while there is one.
    resultText = TCoordinatesText::Build(format, boxes, direction.c_str(), degree);
    errorText = TCoordinatesText::Check(format, boxes, direction.c_str());
    if (lblTitle) {
        DString shown = title;
        if (!errorText.IsEmpty())
            shown << "(" << errorText << ")";
        lblTitle->label = shown;
    }
    if (btnOk)
        btnOk->enabled = errorText.IsEmpty() ? 1 : 0;
    if (kbbKeyboardBox) {
        const int focused = FocusedBox();
        TPDAUIEngineElementTextBox* box = txtValue[focused];
        // last is the highest shown box. Left is disabled only at caret 0 of box 0. Right is
        // disabled only when the caret is at or past maxLength-1 in the last shown box: with boxes
        // 0 to 2 shown and box 2 of length 2, right turns off at caret 1.
        int last = 0;
        for (int b = 0; b < kBoxes; ++b)
            if (Shown(b))
                last = b;
        const int caret = box ? box->caretPosition : 0;
        const int lastPosition = box ? box->maxLength - 1 : 0;
        if (kbbKeyboardBox->leftKey)
            kbbKeyboardBox->leftKey->enabled = (focused == 0 && caret <= 0) ? 0 : 1;
        if (kbbKeyboardBox->rightKey)
            kbbKeyboardBox->rightKey->enabled = (focused == last && caret >= lastPosition) ? 0 : 1;
        // The keyboard is sent refreshkeys so that it redraws its keys with the new enabled
        // states.
        TPDAUIEngineCommand repaint(this, "refreshkeys");
        kbbKeyboardBox->OnCommand(repaint);
    }
    Invalidate();
}

void TPageCoordinatesInputBox::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    const int focused = FocusedBox();
    TPDAUIEngineElementTextBox* box = txtValue[focused];
    // A hardware left at the start of a box jumps to the last slot of the previous shown box, and
    // the key goes no further.
    if (key == kVkLeft && focused > 0 && box && focusedElement == box && box->caretPosition <= 0 && Shown(focused - 1)) {
        FocusBox(focused - 1, txtValue[focused - 1]->maxLength - 1);
        RefreshButtons();
        if (handled)
            *handled = 1;
        return;
    }
    // Left in the first box leaves the focus where it is.
    if (key == kVkLeft && focused == 0 && box && focusedElement == box) {
        if (handled)
            *handled = 1;
        return;
    }
    // Every other key gets the page's default handling.
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}

void TPageCoordinatesInputBox::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (closing && (n == "ok" || n == "cancel"))
        return;
    int code = 0;
    if (n == "load") {
        // Loading disables the keyboard's back key and puts the focus at the start of box 0 before
        // the first result is built.
        if (kbbKeyboardBox && kbbKeyboardBox->backKey)
            kbbKeyboardBox->backKey->enabled = 0;
        FocusBox(0, 0);
        RefreshButtons();
    } else if (TDialogPages::KeyCode(n, &code)) {
        const int focused = FocusedBox();
        TPDAUIEngineElementTextBox* box = txtValue[focused];
        if (box) {
            // caretBefore is taken before the key is applied. A key typed at the last slot,
            // maxLength-1, moves on to the next shown box. With maxLength 3, the third digit typed
            // at caret 2 sends the focus to the next box at caret 0.
            const int caretBefore = box->caretPosition;
            if (focusedElement != box)
                FocusBox(focused, caretBefore);
            unsigned char handled = 1, consumed = 0;
            box->OnKeyPress(code, &handled, &consumed, 0);
            if (caretBefore == box->maxLength - 1 && focused + 1 < kBoxes && Shown(focused + 1))
                FocusBox(focused + 1, 0);
        }
        RefreshButtons();
    } else if (n == "back") {
        const int focused = FocusedBox();
        // Back in an empty box steps to the end of the previous shown box without deleting
        // anything; otherwise it acts as a backspace in the current box.
        if (focused > 0 && txtValue[focused] && txtValue[focused]->value.IsEmpty() && Shown(focused - 1))
            FocusBox(focused - 1, txtValue[focused - 1]->value.Length());
        else if (txtValue[focused])
            TDialogPages::PressKey(txtValue[focused], kVkBack);
        RefreshButtons();
    } else if (n == "left") {
        const int focused = FocusedBox();
        TPDAUIEngineElementTextBox* box = txtValue[focused];
        // Left and right move the caret inside a box and cross into the neighbouring shown box at
        // its edges. Right treats maxLength-1 as the edge, and crossing left lands at the previous
        // box's last slot.
        if (box && box->caretPosition > 0)
            FocusBox(focused, box->caretPosition - 1);
        else if (focused > 0 && Shown(focused - 1))
            FocusBox(focused - 1, txtValue[focused - 1]->maxLength - 1);
        RefreshButtons();
    } else if (n == "right") {
        const int focused = FocusedBox();
        TPDAUIEngineElementTextBox* box = txtValue[focused];
        if (box && box->caretPosition < box->maxLength - 1)
            FocusBox(focused, box->caretPosition + 1);
        else if (focused + 1 < kBoxes && Shown(focused + 1))
            FocusBox(focused + 1, 0);
        RefreshButtons();
    } else if (n == "directionChanged") {
        if (cbbDirection)
            cbbDirection->SetSelectedIndex(cbbDirection->GetSelectedIndex());
        RefreshButtons();
    } else if (n == "refreshButtons") {
        RefreshButtons();
    } else if (n == "lumorEngine_datosModificados") {
        // When the engine's data change, the keyboard is rebuilt.
        if (kbbKeyboardBox)
            kbbKeyboardBox->Rebuild();
    } else if (n == "ok") {
        // The result is rebuilt before the check so OK judges the current boxes. An error opens an
        // information box and leaves the page open, so only a valid value closes with 1.
        RefreshButtons();
        if (!errorText.IsEmpty())
            TPageMessageBox::OpenForPage(app, TPageMessageBox::TypeInformation, errorText, nullptr);
        else
            Close(1);
    } else if (n == "cancel") {
        // Cancel closes with 0 without rebuilding resultText.
        Close(0);
    } else {
        command.handled = 0;
    }
}
