/*
 * Shows one picture file with zoom. OnLoad loads the picture and reduces it into imgImage, and the
 * wheel, double clicks and zoom commands reach it through the TViewerPages helpers. Commands that
 * are not zoom commands go to the plain handler, so "cancel" closes with 0.
 */
#include "pages/viewers/TPageImageViewer.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/draw/TDibIG.h"
#include "pages/viewers/TViewerPages.h"
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageImageViewer::TPageImageViewer(TOrbetaAppServices* a, const TStringNomFitx& f, const DString& t)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), file(f), title(t)
{
}

void TPageImageViewer::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                              TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageImageViewer");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    imgImage = dynamic_cast<TPDAUIEngineElementImageZoomeableBox*>(FindElement("imgImage", true));
    lblZoom = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblZoom", true));
    btnZoomIn = FindElement("btnZoomIn", true);
    btnZoomOut = FindElement("btnZoomOut", true);
    if (lblTitle)
        lblTitle->label = title.IsEmpty() ? file.nom_fitx_ext() : title;
    // The page's own store: a photo goes with the page, not kept for the run.
    if (imgImage && !file.IsEmpty()) {
        TDibIG* picture = resources.GetOwnImage(file.c_str());
        // The picture is reduced with MaxSide as its limit; one that fails to load leaves imgImage
        // with no image.
        if (picture)
            picture->ReduceImageSizeMax(MaxSide, false);
        imgImage->image = picture;
    }
    TViewerPages::ShowZoomButtons(app, *this, btnZoomIn, btnZoomOut);
}

void TPageImageViewer::Detach()
{
    lblTitle = lblZoom = nullptr;
    imgImage = nullptr;
    btnZoomIn = btnZoomOut = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageImageViewer::OnMouseWheel(int x, int y, int delta)
{
    // Whenever the picture box exists, the wheel goes to it, wherever the pointer is.
    if (!TViewerPages::WheelTo(*this, imgImage, x, y, delta))
        TPDAUIEngineElementPage::OnMouseWheel(x, y, delta);
}

void TPageImageViewer::OnMouseDoubleClick(int x, int y, int a, int b)
{
    // Double clicks on a shown zoom button reach the page, so the button handles them rather than
    // the picture.
    const bool onButton = TViewerPages::Inside(*this, btnZoomIn, x, y) || TViewerPages::Inside(*this, btnZoomOut, x, y);
    if (onButton || !TViewerPages::DoubleClickTo(*this, imgImage, x, y, a, b))
        TPDAUIEngineElementPage::OnMouseDoubleClick(x, y, a, b);
}

void TPageImageViewer::OnCommand(TPDAUIEngineCommand& command)
{
    if (TViewerPages::OnZoomCommand(*this, command.name, imgImage, lblZoom))
        return;
    TViewerPages::OnPlainCommand(*this, command);
}
