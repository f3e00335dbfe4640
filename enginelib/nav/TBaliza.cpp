/*
 * Makes a waypoint an element that the library's field pages can show and edit. Its position is
 * kept as a route point and turned into latitude and longitude on each read. Each field number is
 * answered by the field queries: value, editability, editor kind, options and command.
 * EscribeCampo checks the input, stores it and marks the waypoint modified. Fields it does not
 * handle go to the base element.
 */
#include "enginelib/nav/TBaliza.h"

#include <cstdio>

#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TCoordTexto.h"
#include "enginelib/nav/TGeoCode.h"

// The stored symbol is always one of these texts; its index in the list is the number the icon
// field reports and the options offer.
const char* const TBaliza::kSimbolos[] = {"symbols\\flag", "symbols\\pin", "symbols\\star", "symbols\\camera",
                                          "symbols\\house"};
const int TBaliza::kNumSimbolos = sizeof kSimbolos / sizeof kSimbolos[0];

TBaliza::TBaliza(const char* name, TDemoRoute::Point p, bool attachments)
    : TElementoGPS(name), at(p), simbolo(kSimbolos[0]), hasAttachments(attachments)
{
    // The base element's kind is set here, after its constructor has run.
    tipo = TipoBaliza;
}

void TBaliza::GetPosicion(TPuntoCoord& out) const
{
    double lat, lon;
    TDemoRoute::ToLatLon(at, lat, lon);
    out = TPuntoCoord(lat, lon);
}

void TBaliza::SetPosicion(const TPuntoCoord& p)
{
    // An unfilled position is ignored, so the waypoint stays where it was.
    if (p.Rellenado())
        at = TDemoRoute::FromLatLon(p.latitude, p.longitude);
}

void TBaliza::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    index = celdas::Baliza;
    file = "";
}

void TBaliza::Descripcion(DString& out) const
{
    // A comment, when there is one, stands in for the description; otherwise the position is
    // written out as coordinates.
    if (!comentario.IsEmpty()) {
        out = comentario;
        return;
    }
    TPuntoCoord p;
    GetPosicion(p);
    p.Coord_a_String(out, false, -1);
}

void TBaliza::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    // The order here is the order the field page lists them; the attachments field is answered on
    // request but is not in this list.
    for (int f : {CampoNombre, CampoIcono, CampoPosicion, CampoAltitud, CampoFoto, CampoComentario, CampoNavegarA,
                  CampoDireccion})
        out.Add(new TDatosCampo(f));
}

bool TBaliza::Retorna_Val_Campo(int field, TValCampo& v) const
{
    // The value is reset first, so fields that set nothing answer empty text and value 0.
    v = TValCampo();
    switch (field) {
    case CampoNombre:
        v.texto = nombre;
        return true;
    case CampoIcono:
        v.texto = simbolo;
        // A symbol that is in no entry of the list leaves the value at 0 from the reset.
        for (int i = 0; i < kNumSimbolos; ++i)
            if (simbolo == kSimbolos[i])
                v.valor = i;
        return true;
    case CampoPosicion: {
        TPuntoCoord p;
        GetPosicion(p);
        p.Coord_a_String(v.texto, false, -1);
        // Only the latitude goes into the number; the whole position is in the text.
        v.valor = p.latitude;
        return true;
    }
    case CampoAltitud: {
        char buf[32];
        // Altitude is shown in whole metres: 1234.6 gives "1235".
        std::snprintf(buf, sizeof buf, "%.0f", altitud);
        v.valor = altitud;
        v.texto = buf;
        v.unidades = UnidadMetros;
        return true;
    }
    case CampoFoto:
        v.texto = foto;
        return true;
    case CampoComentario:
        v.texto = comentario;
        return true;
    case CampoNavegarA:
    case CampoDireccion:
        // These two fields carry no value; they stand for the navigate action and the address
        // editor.
        return true;
    case CampoAdjuntos:
        // The waypoint counts as having attachments when it was flagged at construction or when a
        // photo file is set.
        v.valor = hasAttachments || !foto.IsEmpty() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

int TBaliza::EsEditable(int field) const
{
    // Altitude has a numeric editor kind but is not editable, so its editor is never offered
    // through this class.
    return field == CampoNombre || field == CampoIcono || field == CampoPosicion || field == CampoFoto ||
           field == CampoComentario || field == CampoNavegarA || field == CampoDireccion;
}

int TBaliza::TipoEditor(int field) const
{
    switch (field) {
    case CampoIcono:
        return EditorIconos;
    case CampoPosicion:
        return EditorCoordenadas;
    case CampoAltitud:
        return EditorNumero;
    case CampoFoto:
        return EditorArchivo;
    case CampoComentario:
        return EditorComentario;
    case CampoNavegarA:
        return EditorAccion;
    case CampoDireccion:
        return EditorGeoCode;
    default:
        return EditorTexto;
    }
}

void TBaliza::OpcionesCampo(int field, Vector<TValCampo>& out) const
{
    out.RemoveAll();
    if (field != CampoIcono)
        return;
    for (int i = 0; i < kNumSimbolos; ++i) {
        TValCampo o;
        o.valor = i;
        o.texto = kSimbolos[i];
        out.Add(o);
    }
}

int TBaliza::ComandoCampo(int field, DString& argument) const
{
    argument = "";
    // Only the navigate-to field runs a command, 758, with no argument; -1 means no command.
    return field == CampoNavegarA ? 758 : -1;
}

bool TBaliza::EscribeCampo(int field, const TValCampo& v, DString& error)
{
    switch (field) {
    case CampoNombre: {
        DString name = v.texto;
        // Surrounding blanks are trimmed before the check, so a name made only of spaces is
        // refused and the old name kept.
        name.Trim();
        if (name.IsEmpty()) {
            error = "A waypoint needs a name";
            return false;
        }
        nombre = name;
        break;
    }
    case CampoIcono: {
        int chosen = -1;
        for (int i = 0; i < kNumSimbolos; ++i)
            if (v.texto == kSimbolos[i])
                chosen = i;
        if (chosen < 0) {
            error = LibText("error.symbol", "Not a symbol of waypoints");
            return false;
        }
        simbolo = kSimbolos[chosen];
        break;
    }
    case CampoPosicion: {
        TPuntoCoord p;
        // An unreadable position leaves the waypoint where it was and reports a translated error.
        if (!LeeCoordenadas(v.texto.c_str(), p)) {
            error = LibText("error.position", "Not a position");
            return false;
        }
        SetPosicion(p);
        break;
    }
    case CampoFoto:
        foto = v.texto;
        break;
    case CampoComentario:
        comentario = v.texto;
        break;
    default:
        // Other fields go to the base class, which gives the answer; they do not reach the
        // Modificado call below.
        return TElementoGPS::EscribeCampo(field, v, error);
    }
    // Reached only after a successful write to a field this class handles.
    Modificado();
    return true;
}
