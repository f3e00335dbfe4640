/*
 * Puts the library's ask-radio question as one radio button per option, each cloned from a hidden
 * template, and answers through EndAskRadio. Answer is guarded by answered_, so Ok, Cancel and the
 * destructor together send at most one answer. Option texts pass through TPageInputBox::CleanText
 * in the constructor before they are shown. Ok stays disabled until a radio is checked, either by
 * defaultIndex or by an optionSelected command.
 */
#include "pages/dialogs/TPageInputOptionsBox.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TDialogPages.h"
#include "pages/dialogs/TPageInputBox.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementRadioButton.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

TPageInputOptionsBox::TPageInputOptionsBox(TOrbetaAppServices* a, const char* t, const char* m,
                                           Vector<DString>& opts, int def, bool lf, int pl)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), message(m), defaultIndex(def),
      longForm(lf ? 1 : 0), plain(pl)
{
    for (int i = 0; i < opts.Count(); ++i)
        options.Add(TPageInputBox::CleanText(opts[i]));
}

TPageInputOptionsBox::~TPageInputOptionsBox() { Answer(0, 0); }

void TPageInputOptionsBox::Answer(int ok, int index)
{
    // A Cancel followed by the destructor sends one refusal, not two.
    if (answered_)
        return;
    answered_ = true;
    // Without app, the answer is marked as sent but goes nowhere.
    if (app)
        app->Engine().EndAskRadio(ok, index);
}

void TPageInputOptionsBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                  TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageInputOptionsBox");
    imgIcon = FindElement("imgIcon", true);
    TDialogPages::DefaultIcon(this, imgIcon, "commonQuestion");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    boxOptions = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxOptions", true));
    rbtTemplate = dynamic_cast<TPDAUIEngineElementRadioButton*>(FindElement("rbtTemplate", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    if (rbtTemplate)
        rbtTemplate->visible = 0;
    if (lblTitle)
        lblTitle->label = title;
    if (lblMessage)
        lblMessage->label = message;
    // Only the long form is inset, and only once the page has an engine.
    if (longForm && engine)
        TDialogPages::PlaceInset(this, 13, 10, 7, 10);
    // Ok starts disabled and is enabled below only when defaultIndex names a created option. A
    // defaultIndex of -1, or one past the end, therefore leaves nothing checked and Ok off.
    if (btnOk)
        btnOk->enabled = 0;
    if (boxOptions && rbtTemplate) {
        for (int i = 0; i < options.Count(); ++i) {
            // Each clone takes the template's look. A clone of another type stops the loop, so the
            // later options are not shown.
            auto* option = dynamic_cast<TPDAUIEngineElementRadioButton*>(rbtTemplate->Clone());
            if (!option)
                break;
            // Clones are appended in option order, which is what lets CheckedIndex's child
            // position serve as the option index.
            boxOptions->AddChild(option, nullptr, nullptr);
            option->label = options[i];
            option->onCommand = "optionSelected";
            option->visible = 1;
            option->AdjustFont();
            if (i == defaultIndex) {
                option->checked = true;
                if (btnOk)
                    btnOk->enabled = 1;
            }
            if (i == 0 && focusToFirstVisibleElementOnLoad)
                SetFocus(option, true);
        }
    }
    // A plain value of 1 hides the icon and sets a padding of 10 at top and bottom; any other
    // value keeps the skin's.
    if (plain == 1) {
        if (imgIcon)
            imgIcon->visible = 0;
        padding.top = padding.bottom = 10;
    }
    ReapplyBounds();
    Invalidate();
}

void TPageInputOptionsBox::Detach()
{
    imgIcon = nullptr;
    lblTitle = lblMessage = nullptr;
    boxOptions = nullptr;
    rbtTemplate = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

int TPageInputOptionsBox::CheckedIndex() const
{
    int index = -1;
    // All children are scanned and the last checked one wins. For example, with children 1 and 3
    // checked the result is 3. The position counts every child, so it matches the option index
    // only while boxOptions holds nothing but the clones.
    for (int i = 0; boxOptions && i < boxOptions->children.Count(); ++i) {
        auto* radio = dynamic_cast<TPDAUIEngineElementRadioButton*>(boxOptions->children[i]);
        if (radio && radio->checked)
            index = i;
    }
    return index;
}

void TPageInputOptionsBox::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Only ok and cancel are ignored while closing; optionSelected can still enable Ok.
    if (closing && (n == "ok" || n == "cancel"))
        return;
    if (n == "optionSelected") {
        if (btnOk) {
            btnOk->enabled = 1;
            btnOk->Invalidate();
        }
    } else if (n == "ok") {
        // Ok is only enabled with a choice; a key that still raises it without
        // one changes nothing.
        const int index = CheckedIndex();
        if (index < 0)
            return;
        // Answering before Close means the destructor's Answer(0, 0) later finds answered_ set and
        // sends nothing.
        Answer(1, index);
        Close(1);
    } else if (n == "cancel") {
        // Cancel is sent as a refusal with index 0.
        Answer(0, 0);
        Close(0);
    } else {
        command.handled = 0;
    }
}
