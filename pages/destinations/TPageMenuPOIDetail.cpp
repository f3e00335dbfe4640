/*
 * Shows one place, as title/value rows beside its symbol, without changing it. On load the place
 * is first resolved again through the library, either by itself or from the reference's
 * coordinates. Each non-empty value then becomes a row cloned from a hidden template. The place's
 * coordinates are also turned back into an address for further rows, and the place's symbol, when
 * it has one, goes into imgDetail. Detach clears the found element pointers, and the only commands
 * handled are load, which does nothing, and cancel, which closes the page.
 */
#include "pages/destinations/TPageMenuPOIDetail.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {
using D = TDestinationPages;
const int kResolve = 1;
const int kNearReference = 9;
} // namespace

// With a null app the page gets no engine, and OnLoad stops after finding its elements.
TPageMenuPOIDetail::TPageMenuPOIDetail(TOrbetaAppServices* a, const TGeoCode& p, const TGeoCode& ref, bool use)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), place(p), reference(ref), useReference(use)
{
}

DString TPageMenuPOIDetail::StreetText(const TGeoCode& a)
{
    DString source(a.sourceName);
    source.A_Minusculas();
    DString text;
    // The source name is compared in lower case, so any case of "France" matches. With number 12
    // and street "Rue Haute" that gives "12 Rue Haute"; any other source gives "Rue Haute 12", and
    // a number of -1 leaves just "Rue Haute".
    if (source.Contains("france") && a.houseNumber >= 0) {
        text << a.houseNumber << " " << a.street;
    } else {
        text = a.street;
        if (a.houseNumber >= 0)
            text << " " << a.houseNumber;
    }
    return text;
}

void TPageMenuPOIDetail::AddRow(const DString& title, const DString& value)
{
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(boxResult);
    if (!box || !boxResultTemplate)
        return;
    // Each row is a fresh clone of the template, which OnLoad hides, so the clone must be made
    // visible. Rows are appended in call order, so the order of the row() calls in OnLoad is the
    // order on screen.
    auto* row = dynamic_cast<TPDAUIEngineElementBox*>(boxResultTemplate->Clone());
    if (!row)
        return;
    row->visible = 1;
    box->AddChild(row, nullptr, nullptr);
    if (TPDAUIEngineElement* t = row->FindElement("lblResultTemplateTitle", false))
        t->label = title;
    if (TPDAUIEngineElement* v = row->FindElement("lblResultTemplateValue", false)) {
        v->label = value;
        // A 30-character value is longer than kLongValue (25), so its minimum height becomes twice
        // the height it needs at its width. That height is measured at 200 when no width is laid
        // out yet.
        if (value.Length() > kLongValue) {
            const int natural = v->GetMinimumHeight(v->width > 0 ? v->width : 200);
            v->minimumHeight = 2 * natural;
        }
    }
}

void TPageMenuPOIDetail::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuPOIDetail");
    imgDetail = D::FindAny(this, "imgDetail");
    boxResult = D::FindAny(this, "boxResult");
    boxResultTemplate = D::FindAny(this, "boxResultTemplate");
    if (boxResultTemplate)
        boxResultTemplate->visible = 0;
    if (!app)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    // The distance is read before the lookup because a match replaces place as a whole.
    const double distance = place.distance;
    if (place.matchCount < 0)
        place.matchCount = 1;
    // Around a reference the place is looked for from the reference's position;
    // when nothing is found there it keeps its own.
    TGeoCode query(place);
    int mode = kResolve;
    if (useReference) {
        query.coordinates = reference.coordinates;
        mode = kNearReference;
    }
    VectorP<TGeoCode> found(10, 10, true);
    DString scratch;
    // Only the first match is taken; when the call returns 0 or finds nothing, place keeps its own
    // data.
    if (lib.Geocode_a_Coords(query, found, mode, 10, scratch) > 0 && found.Count() > 0)
        place = *found[0];
    // A field with an empty value adds no row, so rows appear only for what is known.
    auto row = [&](const char* title, const DString& value) {
        if (!value.IsEmpty()) {
            DString t = D::Tr(app, title);
            t << ": ";
            AddRow(t, value);
        }
    };
    row("{R135}", place.heading);
    row("{B19}", place.label);
    TGeoCode address;
    // The address rows need filled coordinates and a successful reverse lookup; a street of "..."
    // counts as no street.
    if (place.coordinates.Rellenado() && lib.Coords_a_Geocode(place.coordinates, 0.0, address, 16, 0, 0.0, -1.0)) {
        row("{E279}", address.city);
        row("{R185}", address.extraText);
        if (!address.street.IsEmpty() && address.street != "...")
            row("{U65}", StreetText(address));
        row("{H244}", address.region);
    }
    row("{H245}", place.detail);
    if (distance > 0)
        row("{E7}", D::Length(distance));
    TDibIG* image = nullptr;
    DString text;
    if (imgDetail && place.GetSimbolo(image, text) && image)
        imgDetail->image = image;
    // Bounds are applied again so the layout takes in the rows just added.
    ReapplyBounds();
}

void TPageMenuPOIDetail::Detach()
{
    imgDetail = boxResult = boxResultTemplate = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuPOIDetail::OnCommand(TPDAUIEngineCommand& command)
{
    // Commands other than load and cancel are marked unhandled.
    if (command.name == "load") {
    } else if (command.name == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
