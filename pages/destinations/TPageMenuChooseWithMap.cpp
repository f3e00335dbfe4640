/*
 * Lets the user pick a place on an embedded 2D map gadget, or, for the bearing purpose, confirm a
 * bearing. OnLoad builds the gadget, puts the viewer into a picking pointer mode and, without a
 * mouse or touch screen, switches on the map cursor. Taps and Return arrive as "coordSelected",
 * which reads the viewer's selected position into place and enables OK. "ok" then acts on place by
 * purpose, and Finish resets the pointer mode before closing, so exits through ok or cancel leave
 * the viewer out of picking mode.
 */
#include "pages/destinations/TPageMenuChooseWithMap.h"

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetVisor2D.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/destinations/TDestinationPages.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
const int kPickPlace = 19;
const int kPickBearing = 24;
const int kCourseField = 47;
const int kZoomIn = 101;
const int kZoomOut = 102;
const int kVkReturn = 13;

// Asks the viewer for a command's state and returns only its enabled flag; enabled starts true, so
// the command counts as enabled if the viewer leaves the flag untouched.
bool CommandEnabled(TVisor_LumorGPSPocket* visor, int number)
{
    int kind = 0;
    bool checked = false, visible = true, enabled = true;
    visor->EstadoComanda(number, kind, checked, visible, enabled, nullptr);
    return enabled;
}
} // namespace

TPageMenuChooseWithMap::TPageMenuChooseWithMap(TOrbetaAppServices* a, const DString& t, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), title(t), purpose(p)
{
}

// The same query for the cursor command, with "-1" as the last argument and returning the checked
// flag instead; false when there is no app or viewer.
bool TPageMenuChooseWithMap::IsMapCursorActive(TOrbetaAppServices* app)
{
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    if (!visor)
        return false;
    int kind = 0;
    bool checked = false, visible = true, enabled = true;
    visor->EstadoComanda(kCursorCommand, kind, checked, visible, enabled, "-1");
    return checked;
}

// Runs the cursor command on the viewer's current element, which flips the cursor;
// IsMapCursorActive reports the resulting state.
void TPageMenuChooseWithMap::ToggleCursor()
{
    if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr)
        visor->EjecutaComanda(visor->current, 0, "-1", kCursorCommand);
}

void TPageMenuChooseWithMap::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                    TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuChooseWithMap");
    boxGadgetVisor2D = D::FindAny(this, "boxGadgetVisor2D");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lblPosition = D::Find<TPDAUIEngineElementLabel>(this, "lblPosition");
    btnZoomIn = D::FindAny(this, "btnZoomIn");
    btnZoomOut = D::FindAny(this, "btnZoomOut");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    gadget = nullptr;
    // Only a box element can host the gadget; otherwise gadget stays null and wheel events are
    // dropped. Its onCommand makes each pick arrive in OnCommand as "coordSelected".
    if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(boxGadgetVisor2D)) {
        gadget = new TGadgetVisor2D(app);
        box->AddChild(gadget, nullptr, nullptr);
        gadget->onCommand = "coordSelected";
        gadget->flex = 1;
    }
    // OK stays disabled until CoordSelected has read a place; the bearing purpose enables it as
    // soon as the viewer's pointer mode is set, since it needs no place.
    if (btnOk)
        btnOk->enabled = 0;
    if (lblTitle && !title.IsEmpty())
        lblTitle->label = title;
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    if (visor) {
        visor->SetModoPuntero(purpose == PurposeBearing ? kPickBearing : kPickPlace, 0);
        if (purpose == PurposeBearing && btnOk)
            btnOk->enabled = 1;
    }
    // Without a mouse or touch screen the map cursor is the only way to point, so it is switched
    // on if off; Return and cancel later toggle it.
    if (e && !e->HasHardwareMouse() && !e->HasHardwareMouseTouchScreen() && !IsMapCursorActive(app))
        ToggleCursor();
    const TConfig* config = app ? app->Engine().config : nullptr;
    if (config && config->hideZoomButtons) {
        if (btnZoomIn)
            btnZoomIn->visible = 0;
        if (btnZoomOut)
            btnZoomOut->visible = 0;
    }
}

void TPageMenuChooseWithMap::Detach()
{
    // Clearing the element pointers makes the null checks in Paint, CoordSelected and OnCommand
    // skip the elements once the page is detached.
    boxGadgetVisor2D = btnZoomIn = btnZoomOut = btnOk = btnCancel = nullptr;
    lblTitle = lblPosition = nullptr;
    gadget = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuChooseWithMap::Paint(IDC* dc, int x, int y)
{
    // The zoom buttons follow the viewer's state for commands 101 and 102, refreshed on every
    // paint.
    if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr) {
        if (btnZoomIn)
            btnZoomIn->enabled = CommandEnabled(visor, kZoomIn) ? 1 : 0;
        if (btnZoomOut)
            btnZoomOut->enabled = CommandEnabled(visor, kZoomOut) ? 1 : 0;
    }
    TPDAUIEngineElementPage::Paint(dc, x, y);
}

void TPageMenuChooseWithMap::OnMouseWheel(int x, int y, int delta)
{
    // Wheel events reach the map only while no popup is open over the page.
    if (gadget && popups.IsEmpty())
        gadget->OnMouseWheel(x, y, delta);
}

void TPageMenuChooseWithMap::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Return works in two steps: the first press turns the cursor on, the next reports the
    // cursor's position as a pick; marking it handled keeps the base page from acting on it too.
    if (key == kVkReturn) {
        if (IsMapCursorActive(app)) {
            TPDAUIEngineCommand selected(this, "coordSelected");
            OnCommand(selected);
        } else {
            ToggleCursor();
        }
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
}

void TPageMenuChooseWithMap::CoordSelected()
{
    // For a bearing nothing is read here; the bearing is taken from the course field when "ok"
    // arrives.
    if (purpose == PurposeBearing) {
        if (btnOk)
            btnOk->enabled = 1;
        if (lblPosition)
            lblPosition->Invalidate();
        return;
    }
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    // A pick that yields no position disables OK, so an earlier place cannot be confirmed after a
    // failed pick.
    if (!visor || !visor->GetSelectedPos(place)) {
        if (btnOk)
            btnOk->enabled = 0;
        Invalidate();
        return;
    }
    if (lblPosition) {
        // The label shows the street and house number, e.g. street "Main" and number 12 give
        // "Main, 12"; number -1 adds nothing. It is hidden when the street is empty or "...", even
        // if a number was appended.
        DString text(place.street);
        const bool shown = !text.IsEmpty() && text != "...";
        if (place.houseNumber != -1)
            text << ", " << place.houseNumber;
        lblPosition->label = text;
        const unsigned char was = lblPosition->visible;
        lblPosition->visible = shown ? 1 : 0;
        // A change of visibility changes the layout, so the parent re-applies its children's
        // bounds.
        if (was != lblPosition->visible && lblPosition->parent)
            lblPosition->parent->ReapplyBounds();
        lblPosition->Invalidate();
    }
    if (btnOk)
        btnOk->enabled = 1;
    Invalidate();
}

void TPageMenuChooseWithMap::Finish(int result)
{
    // Pointer mode 0 ends the picking set up in OnLoad before the page closes; the result byte
    // tells the reply whether "ok" was confirmed.
    if (TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr)
        visor->SetModoPuntero(0, 0);
    Close((unsigned char)result);
}

void TPageMenuChooseWithMap::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // "load" is accepted without action so it is not marked unhandled.
    if (n == "load") {
    } else if (n == "zoomIn" || n == "zoomOut") {
        if (app)
            app->ExecuteCommand(n == "zoomIn" ? kZoomIn : kZoomOut, nullptr, command.elapsed, nullptr, nullptr, -1,
                                nullptr, nullptr);
        Invalidate();
    } else if (n == "coordSelected") {
        CoordSelected();
    } else if (n == "ok") {
        // The disabled-OK check stops an "ok" sent before a place was picked; closing stops it
        // from acting twice.
        if (!app || closing || (btnOk && !btnOk->enabled))
            return;
        // For PurposeReturnPlace nothing is sent to the library; place, marked as picked, stays in
        // the member after the page closes.
        place.kind = TGeoCode::KindPicked;
        TLumorGPSEngineInterface& lib = app->Engine();
        if (purpose == PurposeGoTo) {
            lib.Moving_Map_Goto_Geocode(place);
        } else if (purpose == PurposeSetHome) {
            lib.SetHomePosition(place, true);
        } else if (purpose == PurposeBearing) {
            TValCampo value;
            lib.Retorna_Val_Campo_Global(kCourseField, value, false, false);
            // The bearing is the course field's integer value at confirmation time, left in
            // bearing for the reply handler.
            bearing = value.AsInteger();
        }
        Finish(1);
    } else if (n == "cancel") {
        if (closing)
            return;
        // Cancel first turns an active cursor off and keeps the page open; only a cancel with the
        // cursor off closes it with result 0.
        if (IsMapCursorActive(app)) {
            ToggleCursor();
            Invalidate();
        } else {
            Finish(0);
        }
    } else {
        // Any other command is marked unhandled.
        command.handled = 0;
    }
}
