#include "pages/viewers/TViewerPages.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

void TViewerPages::OnPlainCommand(TPDAUIEngineElementPage& page, TPDAUIEngineCommand& command)
{
    if (command.name == "load")
        return;
    if (command.name == "cancel") {
        page.Close(0);
        return;
    }
    command.handled = 0;
}

void TViewerPages::ShowZoomButtons(TOrbetaAppServices* app, TPDAUIEngineElementPage& page, TPDAUIEngineElement* zoomIn,
                                   TPDAUIEngineElement* zoomOut)
{
    TPDAUIEngine* e = page.engine;
    bool show = e && (e->HasHardwareMouse() || e->HasHardwareMouseTouchScreen());
    if (TConfig* c = app ? app->Engine().config : nullptr) {
        if (!c->hideZoomButtons.IsRead())
            c->hideZoomButtons.ReadVal2();
        show = show && !c->hideZoomButtons.GetValor();
    }
    for (TPDAUIEngineElement* button : {zoomIn, zoomOut})
        if (button)
            button->visible = show ? 1 : 0;
}

DString TViewerPages::ZoomText(double zoom)
{
    DString text;
    text << (int)(zoom * 100.0) << " %";
    return text;
}

bool TViewerPages::OnZoomCommand(TPDAUIEngineElementPage& page, const DString& name,
                                 TPDAUIEngineElementImageZoomeableBox* picture, TPDAUIEngineElementLabel* lblZoom)
{
    if (name == "load") {
        DString refresh("refreshControls");
        OnZoomCommand(page, refresh, picture, lblZoom);
        page.Layout();
        if (picture)
            picture->ViewFull();
    } else if (name == "viewFull") {
        if (picture)
            picture->ViewFull();
    } else if (name == "viewOriginal") {
        if (picture)
            picture->ViewOriginal();
    } else if (name == "zoomIn") {
        if (picture)
            picture->ZoomIn();
    } else if (name == "zoomOut") {
        if (picture)
            picture->ZoomOut();
    } else if (name == "refreshControls") {
        if (lblZoom && picture) {
            const DString text = ZoomText(picture->zoom);
            if (lblZoom->label != text) {
                lblZoom->label = text;
                lblZoom->Invalidate();
            }
        }
    } else {
        return false;
    }
    return true;
}

bool TViewerPages::Inside(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y)
{
    if (!element || !element->IsShown())
        return false;
    const TRectIG r = element->GetScreenRect();
    const TRectIG p = page.GetScreenRect();
    x += p.left;
    y += p.top;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void TViewerPages::ToElement(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int& x, int& y)
{
    const TRectIG r = element->GetScreenRect();
    const TRectIG p = page.GetScreenRect();
    x += p.left - r.left;
    y += p.top - r.top;
}

bool TViewerPages::WheelTo(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y, int delta)
{
    if (!element)
        return false;
    ToElement(page, element, x, y);
    element->OnMouseWheel(x, y, delta);
    return true;
}

bool TViewerPages::DoubleClickTo(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y, int a,
                                 int b)
{
    if (!element)
        return false;
    ToElement(page, element, x, y);
    element->OnMouseDoubleClick(x, y, a, b);
    return true;
}
