/*
 * Computes a destination from a typed bearing and distance. Each "refresh" reads both text boxes
 * as numbers and enables OK only when Valid accepts them. The bearing can also be filled from the
 * current course field, or from a TPageMenuChooseWithMap opened for a bearing whose reply returns
 * as "setBearingByMapEnd". On "ok", Start picks the origin and the library projects the point,
 * which purpose 0 shows on the map and purpose 1 keeps in place.
 */
#include "pages/destinations/TPageMenuGotoByCourseAndDistance.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/destinations/TDestinationPages.h"
#include "pages/destinations/TPageMenuChooseWithMap.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
const int kCourseField = 47;
// Degrees to radians (pi/180): a bearing of 90 becomes about 1.5708 before it is passed to the
// library.
const float kDegreesToRadians = 0.017453292f;
} // namespace

TPageMenuGotoByCourseAndDistance::TPageMenuGotoByCourseAndDistance(TOrbetaAppServices* a, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(p)
{
}

void TPageMenuGotoByCourseAndDistance::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                              TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuGotoByCourseAndDistance");
    txtBearing = D::Find<TPDAUIEngineElementTextBox>(this, "txtBearing");
    txtDistance = D::Find<TPDAUIEngineElementTextBox>(this, "txtDistance");
    btnSetCurrentBearing = D::FindAny(this, "btnSetCurrentBearing");
    btnSetBearingByMap = D::FindAny(this, "btnSetBearingByMap");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    // OK starts disabled; Refresh enables it once both values pass Valid.
    if (btnOk)
        btnOk->enabled = 0;
}

void TPageMenuGotoByCourseAndDistance::Detach()
{
    txtBearing = txtDistance = nullptr;
    btnSetCurrentBearing = btnSetBearingByMap = btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// A missing text box reads as -1, which Valid rejects for either value.
int TPageMenuGotoByCourseAndDistance::Bearing() const { return txtBearing ? D::ReadNumber(txtBearing->value) : -1; }
int TPageMenuGotoByCourseAndDistance::Distance() const
{
    return txtDistance ? D::ReadNumber(txtDistance->value) : -1;
}

void TPageMenuGotoByCourseAndDistance::Refresh()
{
    if (btnOk)
        btnOk->enabled = Valid(Bearing(), Distance()) ? 1 : 0;
    Invalidate();
}

void TPageMenuGotoByCourseAndDistance::SetBearing(const DString& text)
{
    if (!txtBearing)
        return;
    txtBearing->value = text;
    // The caret is moved to the end so further typing appends to the new value; Refresh then
    // re-checks OK against it.
    txtBearing->caretPosition = text.Length();
    txtBearing->Invalidate();
    Refresh();
}

bool TPageMenuGotoByCourseAndDistance::Start(TGeoCode& start) const
{
    TLumorGPSEngineInterface& lib = app->Engine();
    // The route is the current element itself or, failing that, its parent; the route's last point
    // becomes the origin, converted to latitude and longitude.
    const TElementoGPS* current = lib.visor ? lib.visor->current : nullptr;
    const TRuta* route = dynamic_cast<const TRuta*>(current);
    if (!route && current)
        route = dynamic_cast<const TRuta*>(current->padre);
    if (route && !route->Puntos().empty()) {
        double lat, lon;
        TDemoRoute::ToLatLon(route->Puntos().back().at, lat, lon);
        start.Reset();
        start.coordinates = TPuntoCoord(lat, lon);
        return true;
    }
    // Without a fix there is nothing to measure from.
    return lib.GetGeocode(start, 0) && start.coordinates.Rellenado();
}

void TPageMenuGotoByCourseAndDistance::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "cancel") {
        Close(0);
    } else if (n == "refresh") {
        Refresh();
    } else if (n == "setCurrentBearing") {
        if (!app)
            return;
        TValCampo value;
        app->Engine().Retorna_Val_Campo_Global(kCourseField, value, false, false);
        // The field's text carries the degree sign: the digits are the bearing.
        DString digits;
        // Only the leading digits are kept: "245°" gives "245", and text starting with a non-digit
        // gives an empty bearing.
        for (int i = 0; i < value.texto.Length() && value.texto[i] >= '0' && value.texto[i] <= '9'; ++i)
            digits << value.texto[i];
        SetBearing(digits);
    } else if (n == "setBearingByMap") {
        if (!engine)
            return;
        auto* map = new TPageMenuChooseWithMap(app, DString(), TPageMenuChooseWithMap::PurposeBearing);
        // The map page's reply comes back to this page's OnCommand as "setBearingByMapEnd", with
        // the map page as its target.
        map->replyCommand = TPDAUIEngineCommand(nullptr, "setBearingByMapEnd");
        engine->OpenPage(map);
    } else if (n == "setBearingByMapEnd") {
        auto* map = dynamic_cast<TPageMenuChooseWithMap*>(command.target);
        // The bearing is copied only when the map page closed with a nonzero result, that is
        // through its "ok".
        if (command.result && map) {
            DString text;
            text << map->bearing;
            SetBearing(text);
        }
    } else if (n == "ok") {
        // The values are checked again because "ok" may arrive whatever the button's state.
        if (!app || closing || !Valid(Bearing(), Distance()))
            return;
        TGeoCode start;
        // With neither a route end nor a position fix nothing is computed and the page stays open.
        if (!Start(start))
            return;
        TGeoCode destination;
        app->Engine().GetPointByCourseAndDistance(start.coordinates, destination.coordinates,
                                                  (double)(Bearing() * kDegreesToRadians), (double)Distance());
        if (purpose == 0) {
            app->Engine().Moving_Map_Goto_Geocode(destination);
            Close(1);
        } else if (purpose == 1) {
            place = destination;
            Close(1);
        }
    } else {
        command.handled = 0;
    }
}
