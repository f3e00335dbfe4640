/*
 * Shows a list of attachments one at a time, each a rich text, a picture, a sound or another file,
 * and lets the user step through them, zoom pictures and play or open the rest. AddAttachment
 * changes the attachments vector, and current indexes the one shown. Every change runs
 * ShowCurrent, which shows one of four boxes by kind, then ReapplyBounds. ShowCurrent touches the
 * skin's elements only after OnLoad has found them, and Detach clears them again.
 */
#include "pages/viewers/TPageAttachmentViewer.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/viewers/TViewerPages.h"
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

// With no application services the base page gets no UI engine.
TPageAttachmentViewer::TPageAttachmentViewer(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

void TPageAttachmentViewer::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                   TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageAttachmentViewer");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    imgImage = dynamic_cast<TPDAUIEngineElementImageZoomeableBox*>(FindElement("imgImage", true));
    lblZoom = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblZoom", true));
    btnZoomIn = FindElement("btnZoomIn", true);
    btnZoomOut = FindElement("btnZoomOut", true);
    btnNext = FindElement("btnNext", true);
    btnPrevious = FindElement("btnPrevious", true);
    btnPlay = FindElement("btnPlay", true);
    btnFull = FindElement("btnFull", true);
    btnOriginal = FindElement("btnOriginal", true);
    lblText = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblText", true));
    boxText = FindElement("boxText", true);
    boxImage = FindElement("boxImage", true);
    boxAudio = FindElement("boxAudio", true);
    boxAttachment = FindElement("boxAttachment", true);
    // Optional: a skin without it shows a note's headings as lines of its text.
    lblHeadingTemplate = FindElement("lblHeadingTemplate", false);
    if (lblHeadingTemplate)
        lblHeadingTemplate->visible = 0;
    TViewerPages::ShowZoomButtons(app, *this, btnZoomIn, btnZoomOut);
    // Attachments added before load are shown here, since ShowCurrent returns early until the
    // elements are found.
    ShowCurrent();
    ReapplyBounds();
}

void TPageAttachmentViewer::Detach()
{
    // These pointers came from FindElement on the loaded page, so they are cleared before the base
    // class detaches it; ShowCurrent and the handlers test each one for null.
    lblTitle = lblZoom = lblText = nullptr;
    imgImage = nullptr;
    btnZoomIn = btnZoomOut = btnNext = btnPrevious = btnPlay = btnFull = btnOriginal = nullptr;
    boxText = boxImage = boxAudio = boxAttachment = lblHeadingTemplate = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageAttachmentViewer::AddAttachment(intptr_t key, const TStringNomFitx& file, const DString& text, int kind)
{
    // Removal walks from the end so that removing an entry does not shift the ones still to be
    // checked; key 0 matches every entry.
    if (kind == KindRemove) {
        for (int i = attachments.Count() - 1; i >= 0; --i)
            if (key == 0 || attachments[i].key == key)
                attachments.Remove(i);
        if (attachments.Count() == 0) {
            current = -1;
            Close(0);
            return;
        }
        // current keeps its index; only an index now past the end is reset to the first
        // attachment.
        if (!HasCurrent())
            current = 0;
    } else {
        Attachment a;
        a.key = key;
        a.file = file;
        a.text = text;
        a.kind = kind;
        attachments.Add(a);
        // An append does not change the shown attachment, except the first one, where current goes
        // from -1 to 0.
        if (current < 0)
            current = 0;
    }
    ShowCurrent();
    ReapplyBounds();
    Invalidate();
}

void TPageAttachmentViewer::ShowCurrent()
{
    // Before OnLoad the elements have not been found yet, and OnLoad calls this again.
    if (!loaded && !lblTitle)
        return;  // shown at load
    if (!HasCurrent()) {
        for (TPDAUIEngineElement* box : {boxText, boxImage, boxAudio, boxAttachment})
            if (box)
                box->visible = 0;
        return;
    }
    const bool many = attachments.Count() > 1;
    for (TPDAUIEngineElement* button : {btnNext, btnPrevious})
        if (button)
            button->visible = many ? 1 : 0;
    const Attachment& a = attachments[current];
    TPDAUIEngineElement* shown = nullptr;
    bool play = false, views = false;
    switch (a.kind) {
    case KindText:
        shown = boxText;
        if (lblText) {
            DString text;
            // The attachment's file holds the rich text; without an engine visor the text stays
            // empty and lblText shows nothing.
            if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr)
                visor->Convierte_Texto_Enriquecido(a.file.c_str(), text);
            TViewerPages::ShowText(lblText, lblHeadingTemplate, text);
        }
        break;
    case KindImage:
        shown = boxImage;
        views = true;
        break;
    case KindSound:
        shown = boxAudio;
        play = true;
        break;
    case KindOther:
        shown = boxAttachment;
        play = true;
        break;
    default:
        return;  // a kind the page does not know: left as it was
    }
    if (btnPlay)
        btnPlay->visible = play ? 1 : 0;
    for (TPDAUIEngineElement* button : {btnFull, btnOriginal})
        if (button)
            button->visible = views ? 1 : 0;
    for (TPDAUIEngineElement* box : {boxText, boxImage, boxAudio, boxAttachment})
        if (box)
            box->visible = box == shown ? 1 : 0;
    if (a.kind == KindImage && imgImage) {
        // The picture comes from the page's own store; when it cannot be loaded the skin's
        // commonError image is shown instead.
        TDibIG* picture = resources.GetOwnImage(a.file.c_str());
        if (!picture)
            picture = resources.GetImage("commonError");
        imgImage->image = picture;
        // Layout runs before ViewFull so the picture is set against the box's laid-out bounds.
        Layout();
        imgImage->ViewFull();
    }
    if (lblTitle) {
        DString title;
        // For example current 1 of 3 attachments gives "2/3 ", then the translated {E124} text, ":
        // " and the attachment's text.
        title << (current + 1) << "/" << attachments.Count() << " ";
        title << (engine ? engine->TranslateText("{E124}") : DString("{E124}")) << ": " << a.text;
        lblTitle->label = title;
    }
}

bool TPageAttachmentViewer::ShowingImage() const { return HasCurrent() && attachments[current].kind == KindImage; }

void TPageAttachmentViewer::OnMouseWheel(int x, int y, int delta)
{
    // With no picture shown the wheel goes to the page as usual.
    if (!ShowingImage() || !TViewerPages::WheelTo(*this, imgImage, x, y, delta))
        TPDAUIEngineElementPage::OnMouseWheel(x, y, delta);
}

void TPageAttachmentViewer::OnMouseDoubleClick(int x, int y, int a, int b)
{
    // Double clicks on a shown zoom button go to the page, so the button handles them instead of
    // the picture.
    const bool onButton = TViewerPages::Inside(*this, btnZoomIn, x, y) || TViewerPages::Inside(*this, btnZoomOut, x, y);
    if (onButton || !ShowingImage() || !TViewerPages::DoubleClickTo(*this, imgImage, x, y, a, b))
        TPDAUIEngineElementPage::OnMouseDoubleClick(x, y, a, b);
}

void TPageAttachmentViewer::Step(int by)
{
    const int count = attachments.Count();
    if (count == 0)
        return;
    // Adding count keeps the left operand of % non-negative: current 0, by -1, count 3 gives (0 -
    // 1 + 3) % 3 = 2, the last one; current -1 counts as 0.
    current = ((current < 0 ? 0 : current) + by + count) % count;
    ShowCurrent();
    ReapplyBounds();
    Invalidate();
}

void TPageAttachmentViewer::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Zoom commands, and also "load", are handled by OnZoomCommand first and never reach the
    // branches below.
    if (TViewerPages::OnZoomCommand(*this, n, imgImage, lblZoom))
        return;
    if (n == "previous") {
        Step(-1);
    } else if (n == "next") {
        Step(1);
    } else if (n == "showPageInitialStepsEnd") {
        // Jumps to the last attachment; with none, current becomes -1 and ShowCurrent hides every
        // box.
        current = attachments.Count() - 1;
        ShowCurrent();
        ReapplyBounds();
    } else if (n == "play") {
        if (!HasCurrent())
            return;
        const Attachment& a = attachments[current];
        // Sounds are played by the UI engine and other files are opened by the visor; text and
        // picture attachments do nothing here.
        if (a.kind == KindSound && engine)
            engine->PlaySound(a.file.c_str(), 0);
        else if (a.kind == KindOther && app && app->Engine().visor)
            app->Engine().visor->Ejecuta_Adjunto(a.file.c_str());
    } else if (n == "cancel") {
        Close(0);
    } else {
        // Marks the command as not handled by this page.
        command.handled = 0;
    }
}
