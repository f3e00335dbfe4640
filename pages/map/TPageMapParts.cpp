/*
 * Builds the map page's gadgets inside the skin's boxes and reaches the display classes on the
 * page's behalf. Each new gadget copies the per-state foregrounds and layout of the skin element
 * it joins, so it looks as the skin drew that spot. PlaceDataField swaps a skin placeholder for a
 * data-field gadget in the same slot. The other helpers cast to the concrete class first and do
 * nothing when the cast fails.
 */
#include "pages/map/TPageMapParts.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/gadgets/TGadgetNextManuobre.h"
#include "display/gadgets/TGadgetPolivalentDataItem.h"
#include "display/gadgets/TGadgetVisor2D.h"
#include "pages/map/TPageMap.h"
#include "pages/map/TPageMapToolbar.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "uiengine/core/TPDAUIEngine.h"

void TPageMapParts::AddGadgets(TPageMap& page)
{
    {
        TPDAUIEngineElementBox* host = page.boxGadgetVisor2D;
        // The gadget takes the host's margins and the host's own are cleared, so the space is not
        // left twice.
        auto* gadget = new TGadgetVisor2D(page.app);
        // All five style states are copied, so the gadget's text colour matches the skin in each
        // state.
        for (int s = 0; s < 5; ++s)
            gadget->foregrounds[s] = host->foregrounds[s];
        gadget->margins = host->margins;
        host->margins.Clear();
        host->AddChild(gadget, nullptr, nullptr);
        gadget->onContextMenuCommand = "showGadgetVisor2DContextMenu";
        gadget->flex = 1;
        page.gadgetVisor2D = gadget;
    }
    {
        TPDAUIEngineElementBox* host = page.boxNextManuobre;
        // 314 is the field the gadget shows; it takes the host's pack and align so it sits where
        // the skin places content.
        auto* gadget = new TGadgetNextManuobre(page.app, 314);
        gadget->flex = 1;
        for (int s = 0; s < 5; ++s)
            gadget->foregrounds[s] = host->foregrounds[s];
        gadget->pack = host->pack;
        gadget->align = host->align;
        host->AddChild(gadget, nullptr, nullptr);
        page.gadgetNextManuobre = gadget;
    }
    {
        TPDAUIEngineElementBox* host = page.boxNavigationNextDistanceGadget;
        auto* gadget = new TGadgetPolivalentDataItem(page.app, 300, false, 0);
        gadget->flex = 1;
        for (int s = 0; s < 5; ++s) {
            gadget->foregrounds[s] = host->foregrounds[s];
            // Backgrounds are turned off for all five states, so the host's background shows
            // through; padding is cleared for the same reason.
            gadget->backgrounds.Edit(s).kind = TPDAUIEngineStyleBackground::KindNone;
        }
        gadget->align = host->align;
        gadget->pack = host->pack;
        gadget->font = host->font;
        gadget->padding.Clear();
        host->AddChild(gadget, nullptr, nullptr);
        page.gadgetNextDistance = gadget;
    }
}

TPDAUIEngineElement* TPageMapParts::PlaceDataField(TPageMap& page, TPDAUIEngineElementBox* item, int field)
{
    TPDAUIEngineElement* value = item->FindElement("boxPolivalentDataItemValue", false);
    // When the placeholder is missing, or its parent is not a box, the gadget is appended to the
    // item instead.
    auto* parent = value ? dynamic_cast<TPDAUIEngineElementBox*>(value->parent) : nullptr;
    auto* gadget = new TGadgetPolivalentDataItem(page.app, field, false, 0);
    for (int s = 0; s < 5; ++s) {
        // Without a placeholder the gadget keeps its own style, since there is nothing to copy.
        if (value) {
            gadget->borders.Edit(s) = value->borders[s];
            gadget->backgrounds.Edit(s) = value->backgrounds[s];
            gadget->foregrounds[s] = value->foregrounds[s];
        }
    }
    if (value) {
        gadget->flex = value->flex;
        gadget->font = value->font;
        gadget->margins = value->margins;
    }
    if (parent) {
        // The index is taken before removal, so the gadget goes into the slot the placeholder
        // held.
        const int index = parent->IndexOfChild(value);
        parent->RemoveChild(value);
        parent->InsertChild(gadget, index, nullptr, nullptr);
    } else {
        item->AddChild(gadget, nullptr, nullptr);
    }
    return gadget;
}

void TPageMapParts::SetGadgetFullScreen(TPageMap& page, bool on)
{
    // Does nothing when gadgetVisor2D is null or not a TGadgetVisor2D.
    if (auto* gadget = dynamic_cast<TGadgetVisor2D*>(page.gadgetVisor2D))
        gadget->fullScreen = on ? 1 : 0;
}

void TPageMapParts::LoadGraphData(TPageMap& page)
{
    if (auto* graph = dynamic_cast<TUserControlGraficas_2011B*>(page.usercontrolGraficas_2011B))
        graph->LoadTrackData();
}

bool TPageMapParts::OpenMapToolbar(TPageMap& page, TVectorComandas* tree)
{
    // Fails without a UI engine or a tree; otherwise the engine is given a new toolbar page for
    // the tree.
    if (!page.engine || !tree)
        return false;
    page.engine->OpenPage(new TPageMapToolbar(page.app, tree));
    return true;
}

// A reference, so whoever writes through it changes the engine's field directly.
unsigned char& TPageMapParts::MapRepaintFlag(TPDAUIEngine& engine) { return engine.mapRepaint; }
