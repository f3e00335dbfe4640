/*
 * Shows a combo box's items as a full-page list and writes the user's choice back into that combo
 * box. The constructor decides whether the combo is multi-choice. OnLoad copies the combo's items,
 * checks and selection into lstItems. OnCommand then writes either the checked numbers (into
 * value2) or the selected index back, and closes the page. The combo is reached only through
 * comboRef_ via LiveCombo, so a combo that has left its page meanwhile is neither read nor
 * written. Combos of the self-drawing gadget class get their rows painted by DrawRow.
 */
#include "pages/dialogs/TPageInputComboBox.h"

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetElementoGPSAutoPintable.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageInputComboBox::TPageInputComboBox(TOrbetaAppServices* a, const char* t, TPDAUIEngineElementComboBox* c)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), combo(c), comboRef_(c)
{
    // The properties editor marks its multi-choice combos by class.
    multiChoice = c && ((c->listBox && c->listBox->showCheckBox) || c->className == "kind107");
}

// Splits on commas, trims blanks and tabs, and keeps a word only when it is all digits. For
// example, " 3, x,12,0" with count 10 gives just 3: x is not digits, 12 is above count and 0 is
// below 1. Duplicates are kept, so "2,2" gives 2 twice.
Vector<int> TPageInputComboBox::CheckedNumbers(const CDString& value, int count)
{
    Vector<int> out;
    Vector<DString> words;
    value.Separa_En_Palabras(",", words);
    for (int i = 0; i < words.Count(); ++i) {
        DString w = words[i];
        w.Trim(" \t");
        // At most nine digits means at most 999999999, so atoi cannot overflow an int.
        bool digits = !w.IsEmpty() && w.Length() <= 9;
        for (int c = 0; digits && c < w.Length(); ++c)
            digits = w[c] >= '0' && w[c] <= '9';
        const int n = digits ? w.atoi() : 0;
        if (n >= 1 && n <= count)
            out.Add(n);
    }
    return out;
}

// The list calls this with callbackData set to this page. It returns 0 without painting when the
// combo is gone or is not the self-drawing gadget. Otherwise it paints with the list's own colours
// for the focused or normal state and returns 1.
int TPageInputComboBox::DrawRow(void* data, IDC* dc, int left, int top, int right, int bottom, int, int index,
                                int selected, int)
{
    auto* page = static_cast<TPageInputComboBox*>(data);
    auto* gadget = dynamic_cast<TGadgetElementoGPSAutoPintable*>(page->LiveCombo());
    const TPDAUIEngineElementListBox* list = page->lstItems;
    if (!gadget || !list)
        return 0;
    const int state = selected ? TPDAUIEngineElementListBox::TextFocus : TPDAUIEngineElementListBox::TextNormal;
    gadget->PaintChoice(dc, TRectIG(left, top, right, bottom), index, selected != 0,
                        list->itemBackgrounds[state].colour, list->itemForegrounds[state]);
    return 1;
}

TPDAUIEngineElementComboBox* TPageInputComboBox::LiveCombo() const
{
    return dynamic_cast<TPDAUIEngineElementComboBox*>(comboRef_.Get());
}

void TPageInputComboBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageInputComboBox");
    // Each element pointer stays null when the skin lacks that element or has one of another type,
    // and every use below checks for that.
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
    TPDAUIEngineElementComboBox* c = LiveCombo();
    if (lstItems && c && c->listBox) {
        const TPDAUIEngineElementListBox& from = *c->listBox;
        // The items are copied, so the combo's own list is left as it was until Ok or a row tap
        // writes back.
        lstItems->RemoveAll();
        for (int i = 0; i < from.items.Count(); ++i)
            lstItems->items.Add(from.items[i]);
        lstItems->showImage = from.showImage;
        lstItems->showLabel = from.showLabel;
        lstItems->minimumItemWidth = from.minimumItemWidth;
        if (multiChoice) {
            lstItems->showCheckBox = true;
            // The checks are rebuilt from value2 rather than taken from the copied items. The
            // numbers are 1-based, so "1,3" checks rows 0 and 2. CheckedNumbers has already
            // dropped numbers above the item count.
            for (int i = 0; i < lstItems->items.Count(); ++i)
                lstItems->items[i].checked = false;
            const Vector<int> checked = CheckedNumbers(c->value2, lstItems->items.Count());
            for (int i = 0; i < checked.Count(); ++i)
                lstItems->items[checked[i] - 1].checked = true;
            // Row commands come back to OnCommand as check or checkuncheck, which change the
            // selected row instead of closing the page.
            lstItems->onSelectedCheckedUncheckedCommand = "checkuncheck";
            lstItems->onCommand = "check";
        } else {
            const int selected = c->GetSelectedIndex();
            // A combo index that the copied list does not have becomes -1, which leaves Ok
            // disabled in RefreshButtons.
            lstItems->selectedIndex = lstItems->IsValidIndex(selected) ? selected : -1;
        }
    }
    RefreshButtons();
    ReapplyBounds();
    if (lstItems && lstItems->IsValidIndex(lstItems->selectedIndex))
        lstItems->EnsureItemVisible(lstItems->selectedIndex);
    // A combo that draws its own choices draws them in this list too.
    if (lstItems && dynamic_cast<TGadgetElementoGPSAutoPintable*>(c)) {
        lstItems->ownerDraw = true;
        lstItems->drawItemCallback = &DrawRow;
        lstItems->callbackData = this;
    }
}

void TPageInputComboBox::Detach()
{
    if (!LiveCombo())
        replyCommand.name.Empty();
    lblTitle = nullptr;
    lstItems = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageInputComboBox::RefreshButtons()
{
    // Multi-choice Ok stays enabled even with nothing checked, which writes an empty value2. A
    // single choice needs a valid selected row.
    if (btnOk)
        btnOk->enabled = (multiChoice || (lstItems && lstItems->IsValidIndex(lstItems->selectedIndex))) ? 1 : 0;
}

void TPageInputComboBox::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Once Close has begun, every command is ignored, so a late tap cannot write to the combo a
    // second time.
    if (closing)
        return;
    if (n == "load" || n == "lumorEngine_datosModificados") {
        // nothing
    } else if (n == "refreshbuttons") {
        RefreshButtons();
        Invalidate();
    } else if (n == "check" || n == "checkuncheck") {
        if (lstItems && lstItems->IsValidIndex(lstItems->selectedIndex)) {
            TPDAUIEngineElementListBox::ListBoxItem& item = lstItems->items[lstItems->selectedIndex];
            // check always sets the row; checkuncheck flips it.
            item.checked = n == "check" ? true : !item.checked;
            lstItems->Invalidate();
        }
    } else if (n == "ok" && multiChoice) {
        if (TPDAUIEngineElementComboBox* c = LiveCombo()) {
            // Checked rows are joined in list order as 1-based numbers. For example, rows 0 and 2
            // give "1,3", and no checked rows give an empty value.
            DString value;
            for (int i = 0; lstItems && i < lstItems->items.Count(); ++i)
                if (lstItems->items[i].checked) {
                    if (!value.IsEmpty())
                        value << ",";
                    value << (i + 1);
                }
            c->value2 = value;
        }
        // The page closes with 1 even when the combo has gone and nothing was written.
        Close(1);
    } else if (n == "cancel") {
        Close(0);
    } else if (n == "pageSizeChanged") {
        ReapplyBounds();
        Invalidate();
    } else if (lstItems && lstItems->IsValidIndex(lstItems->selectedIndex)) {
        // A row tapped, or Ok on a single choice.
        if (TPDAUIEngineElementComboBox* c = LiveCombo())
            c->SetSelectedIndex(lstItems->selectedIndex);
        // Every command not named above, single-choice ok included, selects the row and closes,
        // provided a valid row is selected.
        Close(1);
    } else {
        // Unknown commands, and ok or row commands with no valid selection, are marked unhandled.
        command.handled = 0;
    }
}
