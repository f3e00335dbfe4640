/*
 * Implements two map pages, each hosting a TGadgetVisor2D gadget in a box found by name after the
 * page's layout loads. TPageShowInMap centres the viewer on one object at load and again on its
 * first paint. On every paint it sets the zoom buttons' enabled state from the viewer. Each time
 * the map asks, it rebuilds the context menu from the engine and pauses moving-map centring until
 * the menu's end command arrives. Its closing commands reset the pointer mode set at load.
 * TPageWhereIAm fills its coordinate and address labels from the engine's current geocode when
 * "load" arrives, and both pages null their element pointers in Detach before the base detaches.
 */
#include "pages/datafields/TPageShowInMap.h"

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetVisor2D.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/datafields/TViewerCommand.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Command numbers for the viewer and the app. kMapCursor works as a toggle: OnKeyDown and OnLoad
// run it when it is unchecked, and cancel runs it when it is checked.
const int kZoomIn = 101, kZoomOut = 102, kShowObject = 123, kMapCursor = 130;

// The map gadget, filling its host box.
TPDAUIEngineElement* AddMap(TOrbetaAppServices* app, TPDAUIEngineElementBox* host, const char* command,
                            const char* contextCommand)
{
    // Without a host box no gadget is made, and the page keeps a null gadget, which OnMouseWheel
    // checks.
    if (!host)
        return nullptr;
    auto* gadget = new TGadgetVisor2D(app);
    host->AddChild(gadget, nullptr, nullptr);
    // The gadget reports by name: command for its ordinary input, and contextCommand, when given,
    // to ask for a context menu, which TPageShowInMap answers in its "showContextMenu" branch.
    gadget->onCommand = command;
    if (contextCommand)
        gadget->onContextMenuCommand = contextCommand;
    // flex 1 lets the gadget take all of the host box's space in layout.
    gadget->flex = 1;
    return gadget;
}
} // namespace

// ---- show in map ----

TPageShowInMap::TPageShowInMap(TOrbetaAppServices* a, TElementoGPS* o)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), object(o)
{
}

// Every element pointer is dropped before the base detaches, so later Paint, key or command
// handlers see null instead of elements of the detached tree.
void TPageShowInMap::Detach()
{
    boxGadgetVisor2D = nullptr;
    btnZoomIn = btnZoomOut = btnCancel = nullptr;
    ctmContextMenu = nullptr;
    gadget = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// Does nothing when there is no app or viewer; the same holds for PointerMode below.
void TPageShowInMap::RunOnViewer(int command, TElementoGPS* on)
{
    if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr)
        visor->EjecutaComanda(on, 0, nullptr, command);
}

void TPageShowInMap::PointerMode(int mode, int value)
{
    if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr)
        visor->SetModoPuntero(mode, value);
}

void TPageShowInMap::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                            TFicheroITV*)
{
    // The layout must be built first, because every FindElement below depends on it. An element
    // that is missing or of another type stays null through the dynamic_cast.
    LoadPage(e, nullptr, par, "pageShowInMap");
    boxGadgetVisor2D = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxGadgetVisor2D", true));
    btnZoomIn = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnZoomIn", true));
    btnZoomOut = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnZoomOut", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    ctmContextMenu = dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("ctmContextMenu", true));
    gadget = AddMap(app, boxGadgetVisor2D, "asd", "showContextMenu");
    // Pointer mode 20 stays set while the page is open; "gotoMap", "ok" and "cancel" set it back
    // to 0, 0.
    PointerMode(20, 1);
    // The object is shown now and shown again on the first paint (see Paint).
    RunOnViewer(kShowObject, object);
    TPDAUIEngine* ui = engine;
    // With neither a hardware mouse nor a touch screen, the map cursor is turned on, unless it is
    // already checked.
    if (ui && !ui->HasHardwareMouse() && !ui->HasHardwareMouseTouchScreen() &&
        !TViewerCommand::Checked(app, kMapCursor))
        RunOnViewer(kMapCursor, nullptr);
    TConfig* c = app ? app->Engine().config : nullptr;
    // The setting only hides the zoom buttons; they stay in the tree, so Paint still sets their
    // enabled state.
    if (c && c->hideZoomButtons) {
        if (btnZoomIn)
            btnZoomIn->visible = 0;
        if (btnZoomOut)
            btnZoomOut->visible = 0;
    }
}

void TPageShowInMap::Paint(IDC* dc, int x, int y)
{
    // The enabled state is taken from the viewer before each paint, so the buttons always show
    // whether zooming in or out is possible at that moment.
    if (btnZoomIn)
        btnZoomIn->enabled = TViewerCommand::Enabled(app, kZoomIn) ? 1 : 0;
    if (btnZoomOut)
        btnZoomOut->enabled = TViewerCommand::Enabled(app, kZoomOut) ? 1 : 0;
    TPDAUIEngineElementPage::Paint(dc, x, y);
    // firstPaint is never set again, so only the first paint runs the show-object command a second
    // time.
    if (firstPaint) {
        firstPaint = false;
        RunOnViewer(kShowObject, object);
    }
}

void TPageShowInMap::OnMouseWheel(int x, int y, int delta)
{
    // Wheel input goes straight to the map, but not while a popup such as the context menu is
    // open.
    if (popups.Count() == 0 && gadget)
        gadget->OnMouseWheel(x, y, delta);
}

void TPageShowInMap::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Key 13 with the map cursor off turns the cursor on and marks the key handled and consumed.
    // Any other key, or key 13 while the cursor is on, goes to the base page.
    if (key == 13 && !TViewerCommand::Checked(app, kMapCursor)) {
        RunOnViewer(kMapCursor, nullptr);
        Invalidate();
        if (handled)
            *handled = 1;
        if (consumed)
            *consumed = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}

void TPageShowInMap::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    TLumorGPSEngineInterface* lib = app ? &app->Engine() : nullptr;
    TVisor_LumorGPSPocket* visor = lib ? lib->visor : nullptr;
    // "load" needs no work here, but it is caught so that it is not marked unhandled.
    if (n == "load") {
    } else if (n == "zoomIn" || n == "zoomOut") {
        if (app)
            app->ExecuteCommand(n == "zoomIn" ? kZoomIn : kZoomOut, nullptr, command.value1, nullptr, nullptr, 0,
                                nullptr, nullptr);
        Invalidate();
    } else if (n == "showContextMenu") {
        // The menu appears only when the settings allow it and the viewer, the menu element and
        // the settings all exist.
        if (!lib || !visor || !ctmContextMenu || !lib->config || !lib->config->mapContextMenu)
            return;
        // The viewer's focus is set from the cursor before the list is asked for; the list is then
        // built for visor->current.
        visor->SetFocus_Objeto_Coords(visor->cursor);
        ctmContextMenu->RemoveAllChildren();  // the old items point into the list
        contextMenuCommands.RemoveAll();
        lib->GetContextMenuMapa(contextMenuCommands, (EFlagsContextMenuElemGPS)1, visor->current);
        // Every item is built to send "menuItemClicked" when chosen.
        app->FillCommandButtons(ctmContextMenu, nullptr, &contextMenuCommands, 0, "menuItemClicked", 0, 0, 0, false);
        // Centring stays paused while the menu is open; the popup's end command,
        // "showContextMenuEnd", resumes it.
        visor->PauseMovingMapCentering(true);
        ctmContextMenu->Popup(visor->cursor.x, visor->cursor.y, "showContextMenuEnd");
    } else if (n == "showContextMenuEnd") {
        if (visor)
            visor->PauseMovingMapCentering(false);
    } else if (n == "menuItemClicked") {
        auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(command.target);
        // userData holds the TItemComanda the item was built from, an entry of
        // contextMenuCommands, so that list must not change while these items exist.
        TItemComanda* entry = item ? reinterpret_cast<TItemComanda*>(item->userData) : nullptr;
        if (!entry || !app)
            return;
        // The reply carries the entry and comes back as "menuItemClickedEnd", where a nonzero
        // result repaints the page.
        TPDAUIEngineCommand reply(this, "menuItemClickedEnd", (intptr_t)entry);
        DString first;
        // The item's first user value is passed as text; for example, 7 becomes "7".
        first << item->userValue1;
        app->ExecuteCommand(entry->Comanda(), &reply, -1, entry->Parametro().c_str(), first.c_str(), item->userValue2,
                            nullptr, nullptr);
    } else if (n == "menuItemClickedEnd") {
        if (command.result)
            Invalidate();
    } else if (n == "gotoMap") {
        // "gotoMap" resets the pointer mode, closes this page with 1 and closes pages back to the
        // first. It then ends the object's properties with 2.
        PointerMode(0, 0);
        Close(1);
        if (engine)
            engine->ClosePagesUntilFirst();
        if (lib)
            lib->EndProperties(object, 2);
    } else if (n == "ok") {
        Close(1);
        PointerMode(0, 0);
    } else if (n == "cancel") {
        // With the map cursor on, cancel only turns the cursor off and repaints; a second cancel
        // closes the page with 0.
        if (TViewerCommand::Checked(app, kMapCursor)) {
            RunOnViewer(kMapCursor, nullptr);
            Invalidate();
            return;
        }
        Close(0);
        PointerMode(0, 0);
        // On cancel, properties end with 0 only when the setting asks for it.
        if (lib && lib->config && lib->config->endPropertiesOnCancel != 0)
            lib->EndProperties(object, 0);
    } else {
        command.handled = 0;
    }
}

// ---- where am I ----

TPageWhereIAm::TPageWhereIAm(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a) {}

void TPageWhereIAm::Detach()
{
    boxVisor2D = nullptr;
    lblCurrentAddress = lblCoordinates = nullptr;
    gadget = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageWhereIAm::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                           TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageWhereIAm");
    boxVisor2D = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxVisor2D", true));
    lblCurrentAddress = FindElement("lblCurrentAddress", true);
    lblCoordinates = FindElement("lblCoordinates", true);
    // Map taps arrive as "coordSelected", which OnCommand leaves to its else branch and so marks
    // unhandled.
    gadget = AddMap(app, boxVisor2D, "coordSelected", nullptr);
    if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr)
        visor->SetModoPuntero(20, 1);
}

void TPageWhereIAm::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        TGeoCode here;
        // Without a geocode from the engine nothing changes, and the labels keep their layout
        // text.
        if (app && app->Engine().GetGeocode(here, 0)) {
            DString coordinates;
            here.A_StrTot(coordinates, false, nullptr);
            if (lblCoordinates)
                lblCoordinates->label = coordinates;
            // One part a line: the parts carry no separators of their own.
            if (lblCurrentAddress) {
                // The address starts from the label's current text. For example, label "Address",
                // country "Spain", an empty city and street "Main" give "Address\nSpain\nMain".
                DString address = lblCurrentAddress->label;
                for (const DString* part : {&here.country, &here.city, &here.street}) {
                    if (part->IsEmpty())
                        continue;
                    if (!address.IsEmpty())
                        address << "\n";
                    address << *part;
                }
                lblCurrentAddress->label = address;
            }
            // Layout runs again because the labels' new text can change their size.
            Layout();
            Invalidate();
        }
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
