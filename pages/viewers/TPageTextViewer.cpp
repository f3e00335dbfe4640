/*
 * Shows a title and a text. The text goes either through ShowText, which can split a rich note
 * into heading and text blocks, or into the label of the signpost control. The constructor stores
 * the title, the text and the mode, and OnLoad fills the elements once.
 */
#include "pages/viewers/TPageTextViewer.h"

#include "display/TOrbetaAppServices.h"
#include "pages/viewers/TViewerPages.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageTextViewer::TPageTextViewer(TOrbetaAppServices* a, const DString& ti, const DString& te, bool sp)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(ti), text(te), signpost(sp ? 1 : 0)
{
}

void TPageTextViewer::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageTextViewer");
    boxContainer = FindElement("boxContainer", true);
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lblText = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblText", true));
    usercontrolSignpost = FindElement("usercontrolSignpost", true);
    // Optional: a skin without it shows a note's headings as lines of its text.
    lblHeadingTemplate = FindElement("lblHeadingTemplate", false);
    if (lblHeadingTemplate)
        lblHeadingTemplate->visible = 0;
    // An empty title leaves the skin's own title.
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
    if (lblText) {
        // In signpost mode the plain label is hidden and the signpost control carries the text.
        if (signpost)
            lblText->visible = 0;
        else
            TViewerPages::ShowText(lblText, lblHeadingTemplate, text);
    }
    // Without the signpost control, signpost mode shows no text at all.
    if (usercontrolSignpost) {
        usercontrolSignpost->visible = signpost ? 1 : 0;
        if (signpost)
            usercontrolSignpost->label = text;
    }
}

void TPageTextViewer::Detach()
{
    boxContainer = lblHeadingTemplate = nullptr;
    lblTitle = lblText = nullptr;
    usercontrolSignpost = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageTextViewer::OnMouseWheel(int x, int y, int delta)
{
    // The wheel goes to boxContainer, which scrolls the text.
    if (!TViewerPages::WheelTo(*this, boxContainer, x, y, delta))
        TPDAUIEngineElementPage::OnMouseWheel(x, y, delta);
}

void TPageTextViewer::OnCommand(TPDAUIEngineCommand& command) { TViewerPages::OnPlainCommand(*this, command); }
