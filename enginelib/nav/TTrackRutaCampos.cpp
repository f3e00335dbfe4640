// Tracks and routes as elements of the library's data: their fields, their
// points as children, their check mark (shown on the map).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "enginelib/draw/IDC.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TValCampo.h"

const TTrackRutaBase::Colour TTrackRutaBase::kColores[] = {
    {"Red", 0xE02020}, {"Blue", 0x2050E0}, {"Green", 0x20A040}, {"Orange", 0xF08020}, {"Purple", 0x9030C0}};
// Counts come from the arrays, so a new entry in kColores or kEstilos also widens the option lists
// and the range checks below.
const int TTrackRutaBase::kNumColores = sizeof kColores / sizeof kColores[0];
const char* const TTrackRutaBase::kEstilos[] = {"Solid", "Dashed", "Dotted"};
const int TTrackRutaBase::kNumEstilos = sizeof kEstilos / sizeof kEstilos[0];

namespace {

// The option texts in the chosen language.
DString OptionName(int field, int i)
{
    // Looks up the translated text by a key built from the index, with the built-in English name
    // as the fallback. i is used as an array index unchecked, and any field other than CampoColor
    // is read as line style.
    if (field == CampoColor)
        return LibText("colour." + std::to_string(i), TTrackRutaBase::kColores[i].name);
    return LibText("linestyle." + std::to_string(i), TTrackRutaBase::kEstilos[i]);
}

std::string Kilometres(double metres)
{
    char buf[32];
    // Below 1000 m it shows whole metres, such as 850 m. From there it shows kilometres with one
    // decimal: 12345 gives 12.3 km.
    if (metres < 1000)
        std::snprintf(buf, sizeof buf, "%.0f m", metres);
    else
        std::snprintf(buf, sizeof buf, "%.1f km", metres / 1000);
    return buf;
}

std::string Minutes(long long seconds)
{
    // Rounds to the nearest minute: 89 s gives (89 + 30) / 60 = 1 min, and 3725 s gives 62, shown
    // as 1 h 02 min.
    const long long m = (seconds + 30) / 60;
    char buf[32];
    if (m < 60)
        std::snprintf(buf, sizeof buf, "%lld min", m);
    else
        std::snprintf(buf, sizeof buf, "%lld h %02lld min", m / 60, m % 60);
    return buf;
}

void Position(const TDemoRoute::Point& at, DString& out)
{
    double lat, lon;
    // Converts map coordinates to latitude and longitude before TPuntoCoord formats them as text.
    TDemoRoute::ToLatLon(at, lat, lon);
    TPuntoCoord(lat, lon).Coord_a_String(out, false, -1);
}

} // namespace

TTrackRutaBase::TTrackRutaBase(const char* name) : TElementoGPS(name) {}

TTrackRutaBase::~TTrackRutaBase() = default;

long long TTrackRutaBase::Duracion() const
{
    // The duration is 0 with fewer than two points, when the first point has no time (as in a
    // planned route), or when the last time is before the first.
    if (puntos_.size() < 2 || puntos_.front().time <= 0)
        return 0;
    const long long d = puntos_.back().time - puntos_.front().time;
    return d > 0 ? d : 0;
}

TPuntoRuta* TTrackRutaBase::Punto(int index) const
{
    if (index < 0 || (size_t)index >= puntos_.size())
        return nullptr;
    // Creates elements lazily and in index order, filling every gap up to index, so elementos_[i]
    // always stands for point i. Each new element is passed to Conoce when the track belongs to
    // data.
    while (elementos_.size() <= (size_t)index) {
        elementos_.emplace_back(new TPuntoRuta(this, (int)elementos_.size()));
        if (Datos())
            Datos()->Conoce(elementos_.back().get());
    }
    return elementos_[(size_t)index].get();
}

void TTrackRutaBase::Descripcion(DString& out) const
{
    std::string text = Kilometres(Length());
    // The duration is appended only when nonzero, giving text such as 12.3 km, 45 min.
    if (const long long d = Duracion())
        text += ", " + Minutes(d);
    out = text.c_str();
}

void TTrackRutaBase::HijosDirectos(std::vector<TElementoGPS*>& out, bool withPoints) const
{
    // Points are listed when withPoints asks for them or when this kind counts them as children.
    // Listing creates an element for every point.
    if (!withPoints && !PuntosSonHijos())
        return;
    out.reserve(out.size() + puntos_.size());
    for (size_t i = 0; i < puntos_.size(); ++i)
        out.push_back(Punto((int)i));
}

void TTrackRutaBase::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    // CampoIdTrack is in the list but hidden by EsVisible.
    for (int f : {CampoNombre, CampoColor, CampoVisible, CampoCategoria, CampoLongitudTitulo, CampoLongitud,
                  CampoDuracionTitulo, CampoDuracion, CampoIdTrack, CampoEstiloLinea, CampoInicio, CampoExportar})
        out.Add(new TDatosCampo(f));
}

bool TTrackRutaBase::Retorna_Val_Campo(int field, TValCampo& v) const
{
    // v is cleared first, so a field that returns false leaves it empty.
    v = TValCampo();
    switch (field) {
    case CampoNombre:
        v.texto = nombre;
        return true;
    case CampoColor:
        v.valor = color;
        v.texto = OptionName(CampoColor, color);
        return true;
    case CampoVisible:
        v.valor = EstaChequeado() ? 1 : 0;
        return true;
    case CampoCategoria:
        v.texto = categoria;
        return true;
    case CampoLongitudTitulo:
    case CampoDuracionTitulo:
        // The title fields carry only the field's own name as text.
        Nombre_Campo(field, v.texto, 0);
        return true;
    case CampoLongitud:
        v.valor = Length();
        v.texto = Kilometres(Length()).c_str();
        return true;
    case CampoDuracion:
        // A planned route has no times to measure.
        if (Duracion() <= 0)
            return false;
        v.valor = (double)Duracion();
        v.texto = Minutes(Duracion()).c_str();
        return true;
    case CampoIdTrack:
        v.valor = id;
        v.texto = std::to_string(id).c_str();
        return true;
    case CampoEstiloLinea:
        v.valor = estilo;
        v.texto = OptionName(CampoEstiloLinea, estilo);
        return true;
    case CampoInicio:
        if (puntos_.empty())
            return false;
        Position(puntos_.front().at, v.texto);
        return true;
    case CampoExportar:
        v.texto = exportar;
        return true;
    // This field has no value of its own. It only tells whether there is a first point for
    // ElementoDeCampo to open.
    case CampoPrimerPunto:
        return !puntos_.empty();
    default:
        return false;
    }
}

bool TTrackRutaBase::LeeCampoOpciones(int field, TValCampo& v, uint32_t& options) const
{
    // Only the line style field has options: the thickness goes in the low byte and the arrows
    // flag in the second. For example, grosor 3 with arrows gives 0x103.
    options = field == CampoEstiloLinea ? (uint32_t)grosor | (uint32_t)(flechas ? 1 : 0) << 8 : 0;
    return Retorna_Val_Campo(field, v);
}

TElementoGPS* TTrackRutaBase::ElementoDeCampo(int field) const
{
    // Creates the first point's element on demand. It is nullptr for an empty track, because Punto
    // checks the index.
    return field == CampoPrimerPunto ? Punto(0) : nullptr;
}

int TTrackRutaBase::EsEditable(int field) const
{
    // Length, duration, start position and id are computed or fixed, so they are left out of the
    // editable fields.
    return field == CampoNombre || field == CampoColor || field == CampoVisible || field == CampoCategoria ||
           field == CampoEstiloLinea || field == CampoExportar || field == CampoPrimerPunto;
}

int TTrackRutaBase::TipoEditor(int field) const
{
    switch (field) {
    case CampoColor:
        return EditorAutoPintado;
    case CampoVisible:
        return EditorCheck;
    case CampoCategoria:
        return EditorTextoLibre;
    case CampoLongitudTitulo:
    case CampoDuracionTitulo:
        return EditorTitulo;
    case CampoLongitud:
    case CampoDuracion:
        return EditorValorTitulo;
    case CampoIdTrack:
        return EditorOculto;
    case CampoEstiloLinea:
        return EditorOpciones4;
    case CampoInicio:
        return EditorCoordenadas2;
    case CampoExportar:
        return EditorRutaArchivo;
    case CampoPrimerPunto:
        return EditorHijo2;
    default:
        return EditorTexto;
    }
}

void TTrackRutaBase::OpcionesCampo(int field, Vector<TValCampo>& out) const
{
    out.RemoveAll();
    // Any other field gets an empty list. Each option's value is its index, and its text is the
    // translated name.
    const int n = field == CampoColor ? kNumColores : field == CampoEstiloLinea ? kNumEstilos : 0;
    for (int i = 0; i < n; ++i) {
        TValCampo o;
        o.valor = i;
        o.texto = OptionName(field, i);
        out.Add(o);
    }
}

bool TTrackRutaBase::EscribeCampo(int field, const TValCampo& v, DString& error)
{
    switch (field) {
    case CampoNombre: {
        DString name = v.texto;
        name.Trim();
        // The name is trimmed first, so a name made only of spaces is refused and the old name
        // stays.
        if (name.IsEmpty()) {
            error = "A track needs a name";
            return false;
        }
        nombre = name;
        break;
    }
    case CampoColor:
    case CampoEstiloLinea: {
        // By the option's text, or (the text empty) by its number.
        const int n = field == CampoColor ? kNumColores : kNumEstilos;
        int chosen = -1;
        for (int i = 0; i < n; ++i)
            if (v.texto == OptionName(field, i))
                chosen = i;
        // A number is taken only when the text is empty and the number is within 0 to n - 1. For
        // example, valor 2 with the colours selects Green.
        if (chosen < 0 && v.texto.IsEmpty() && v.valor >= 0 && v.valor < n)
            chosen = (int)v.valor;
        if (chosen < 0) {
            error = LibText("error.option", "Not one of the options");
            return false;
        }
        (field == CampoColor ? color : estilo) = chosen;
        break;
    }
    case CampoVisible:
        // Chequea or DesChequea decides. A refusal leaves the mark unchanged and reports an error,
        // and either way the element is not marked modified.
        if (!(v.valor != 0 ? Chequea() : DesChequea())) {
            error = LibText("error.fixed", "This value cannot be changed");
            return false;
        }
        return true;
    case CampoCategoria:
        categoria = v.texto;
        break;
    case CampoExportar:
        exportar = v.texto;
        break;
    default:
        return TElementoGPS::EscribeCampo(field, v, error);
    }
    // Every accepted change of name, colour, style, category or export file marks the element
    // modified.
    Modificado();
    return true;
}

bool TTrackRutaBase::CambiaChequeo(bool on)
{
    TElementoGPS::CambiaChequeo(on);
    // The map shows checked tracks: whoever shows checks looks again.
    if (Datos())
        Datos()->ChequeosCambiados(this);
    // Reports the change as made whatever the base returned.
    return true;
}

void TTrackRutaBase::Guardado()
{
    TElementoGPS::Guardado();
    // Remembering the saved version makes EstaModificado false again until the points change or
    // the element is marked modified.
    savedVersion_ = version_;
}

void TTrackRutaBase::Pinta_Val_Campo(IDC& dc, const TRectIG& rect, TColorIG back, TColorIG fore, int field,
                                     const TValCampo* value, bool selected) const
{
    if (field != CampoColor) {
        TElementoGPS::Pinta_Val_Campo(dc, rect, back, fore, field, value, selected);
        return;
    }
    TValCampo own;
    // With no value given, it paints the element's own colour.
    if (!value) {
        Retorna_Val_Campo(field, own);
        value = &own;
    }
    const int index = value->AsInteger();
    // Indices out of range fall back to the base painting, so kColores is never read outside its
    // bounds.
    if (value->valor < 0 || index >= kNumColores) {
        TElementoGPS::Pinta_Val_Campo(dc, rect, back, fore, field, value, selected);
        return;
    }
    // A swatch of the colour, then its name.
    if (back != TColorIG(TColoresIG::F_Magenta)) {
        dc.SetBrush(back);
        dc.SetPen(back, 1);
        dc.Rectangle(rect);
    }
    // The swatch is a square 2 pixels inside the row: a 20-pixel row gives 16 by 16, and the side
    // is never negative.
    const int side = std::max(0, rect.Height() - 4);
    const TRectIG swatch(rect.left + 2, rect.top + 2, rect.left + 2 + side, rect.top + 2 + side);
    const unsigned rgb = kColores[index].rgb;
    // Splits 0xRRGGBB into its channels: 0xE02020 gives 224, 32, 32.
    dc.SetBrush(TColorIG((int)(rgb >> 16), (int)(rgb >> 8 & 0xFF), (int)(rgb & 0xFF)));
    dc.SetPen(fore, 1);
    dc.Rectangle(swatch);
    TValCampo name = *value;
    name.texto = OptionName(CampoColor, index);
    TRectIG text(swatch.right + 4, rect.top, rect.right, rect.bottom);
    // Passes magenta as the background, the same value this method treats as meaning no fill, so
    // only the name is drawn beside the swatch.
    TElementoGPS::Pinta_Val_Campo(dc, text, TColorIG(TColoresIG::F_Magenta), fore, field, &name, selected);
}

void TTrack::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    index = celdas::Track;
    file = "";
}

void TPuntoRuta::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    index = celdas::PuntoRuta;
    file = "";
}

void TRuta::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    index = celdas::Ruta;
    file = "";
}

void TRuta::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    // Routes show fewer fields: no visibility, category, duration, id, style, start or export.
    for (int f : {CampoNombre, CampoColor, CampoLongitudTitulo, CampoLongitud, CampoPrimerPunto})
        out.Add(new TDatosCampo(f));
}

// ---- points ----

TPuntoRuta::TPuntoRuta(const TTrackRutaBase* owner, int index) : owner_(owner), indice_(index)
{
    tipo = TipoPuntoRuta;
    // The owner becomes the parent. The const_cast is needed because points are created from const
    // methods.
    padre = const_cast<TTrackRutaBase*>(owner);
    // Numbers from 1, so index 0 gives Point 1 in the default text.
    nombre = LibTextWith("data.point", "Point %s", std::to_string(index + 1));
}

const TPuntoTrack* TPuntoRuta::Punto() const
{
    const std::vector<TPuntoTrack>& p = owner_->Puntos();
    // Looks the point up by index on every call, so this returns nullptr once the track has fewer
    // points than the index.
    return (size_t)indice_ < p.size() ? &p[(size_t)indice_] : nullptr;
}

void TPuntoRuta::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    for (int f : {CampoNombre, CampoDistancia, CampoAltitud, CampoPosicion})
        out.Add(new TDatosCampo(f));
}

void TPuntoRuta::CamposLista(TCampos& out) const
{
    out.RemoveAll();
    for (int f : {CampoNombre, CampoDistancia, CampoAltitud})
        out.Add(new TDatosCampo(f));
}

bool TPuntoRuta::Retorna_Val_Campo(int field, TValCampo& v) const
{
    v = TValCampo();
    const TPuntoTrack* p = Punto();
    // The name is answered even when the point is gone.
    if (field == CampoNombre) {
        v.texto = nombre;
        return true;
    }
    if (!p)
        return false;
    char buf[32];
    switch (field) {
    case CampoDistancia:
        v.valor = p->distance;
        v.texto = Kilometres(p->distance).c_str();
        v.unidades = UnidadMetros;
        return true;
    case CampoAltitud:
        // Altitude is rounded to whole metres.
        std::snprintf(buf, sizeof buf, "%.0f m", p->altitude);
        v.valor = p->altitude;
        v.texto = buf;
        v.unidades = UnidadMetros;
        return true;
    case CampoPosicion:
        Position(p->at, v.texto);
        return true;
    default:
        return false;
    }
}

int TPuntoRuta::TipoEditor(int field) const
{
    // Position gets the coordinate editor, the name gets plain text, and every other field gets a
    // number editor.
    return field == CampoPosicion ? EditorCoordenadas : field == CampoNombre ? EditorTexto : EditorNumero;
}
