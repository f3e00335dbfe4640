#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "enginelib/draw/Geometry.h"
#include "enginelib/draw/TColorIG.h"
#include "enginelib/nav/TCamposElementos.h"
#include "enginelib/nav/TLumorGPSTypes.h"

class IDC;
class TCampos;
class TDatos_LumorGPS;
class TDibIG;
class TFontIG;
class TValCampo;
class TstringConfig;

// What a children query asks for. The data tree passes
// (false, false, false, true, option, points, true, false).
struct TOpcionesHijos {
    TOpcionesHijos(bool checkedOnly = false, bool foldersOnly = false, bool recursive = false,
                   bool withHidden = true, bool sorted = false, bool withPoints = false, bool withEmpty = true,
                   bool modifiedOnly = false, int maximum = -1)
        : soloChequeados(checkedOnly), soloCarpetas(foldersOnly), recursivo(recursive), incluirOcultos(withHidden),
          ordenados(sorted), conPuntos(withPoints), incluirVacias(withEmpty), soloModificados(modifiedOnly),
          maximo(maximum)
    {
    }
    bool soloChequeados;   // only checked elements (and folders holding some)
    bool soloCarpetas;     // only elements that hold others
    bool recursivo;        // every descendant, depth first, not only the children
    bool incluirOcultos;   // hidden elements too (the caller hides them)
    bool ordenados;        // by name, case ignored; else in the folder's order
    bool conPuntos;        // tracks and routes give their points as children
    bool incluirVacias;    // folders with nothing in them too
    bool soloModificados;  // only elements changed since they were saved (and folders holding some)
    int maximo;            // at most this many (< 0: all)
};

// Editor kinds of a field, as the properties page builds its rows.
enum TTipoEditorCampo {
    EditorTexto = 0,
    EditorNumero = 1,        // a number with its unit
    EditorOpciones = 14,     // a choice among options
    EditorAutoPintado = 15,  // options the element draws itself
    EditorSelector = 18,
    EditorIconos = 19,
    EditorCheck = 22,
    EditorDialogo = 25,
    EditorAccion = 26,
    EditorHijo = 27,
    EditorCarpeta = 28,
    EditorArchivo = 29,
    EditorHijo2 = 30,
    EditorTextoLibre = 32,
    EditorCoordenadas = 33,
    EditorCoordenadas2 = 34,
    EditorBarra = 36,
    EditorBarra255 = 40,
    EditorRutaArchivo = 42,
    EditorGeoCode = 47,
    EditorComentario = 49,
    EditorCifrado = 100,
    EditorTema = 101,
    EditorTitulo = 104,
    EditorValorTitulo = 105,
    EditorOculto = 106,
    EditorOpciones4 = 107,
};

// Element types; types at or above 1000 are the library's own.
enum : TTipoObjetoGPS {
    TipoCarpeta = 1,
    TipoBaliza = 2,  // a waypoint; its children (none) are always shown
    TipoTrack = 3,
    TipoRuta = 4,
    TipoMapa = 5,
    TipoFoto = 6,
    TipoPuntoRuta = 7,
    TipoPlace = 8,
    TipoRaizTracks = 26,
    TipoRaizMapas = 67,
    TipoRaizFotos = 72,
    TipoConfigManager = 2354,
};

// An object of the library's data (a waypoint, a track, a route, a folder, a
// settings group...): a name, a parent, a flag byte (0x08 expanded, 0x40 checked)
// and fields the properties page edits. Every query here has an answer for any
// element; kinds change what they need. Elements the data model holds are known
// to it until deleted; a deleted one stays in memory (its graveyard) until the
// library closes, so a pointer a page still holds can be asked whether it lives.
class TElementoGPS {
public:
    static const unsigned char kFlagExpanded = 0x08;
    static const unsigned char kFlagChecked = 0x40;

    TElementoGPS() = default;
    explicit TElementoGPS(const char* name) : nombre(name ? name : "") {}
    virtual ~TElementoGPS();
    TElementoGPS(const TElementoGPS&) = delete;
    TElementoGPS& operator=(const TElementoGPS&) = delete;

    // ---- what lists and trees show ----
    // The library's own names (its folders, its settings groups) read in the
    // chosen language; a name the user gave or a file brought reads as it is.
    virtual DString GetNombre() const;
    void Nombre(DString& out) const { out = GetNombre(); }
    // The name shown for one of its children in a path ("Tracks > Morning walk").
    virtual void NombreParaHijo(const TElementoGPS* child, DString& out) const { out = GetNombre(); }
    virtual void Descripcion(DString& out) const { out = descripcion; }
    // A bitmap (the element's, not the caller's), else a cell of "toolbar_lumor_ob2"
    // (9 a folder), else (index < 0) an image file.
    virtual void Icono(TDibIG*& bitmap, int& index, DString& file) const;
    virtual TTipoObjetoGPS Tipo() const { return tipo; }
    virtual bool EstaOculto() const { return oculto; }
    // Draws its own row; false lets the list draw it.
    virtual bool PintaItem(IDC& dc, TRectIG rect, TFontIG* font, TColorIG colour) { return false; }

    // ---- children (the caller's vector does not own them) ----
    // The children the options ask for, appended to out in order.
    virtual void Hijos(VectorP<TElementoGPS>& out, const TOpcionesHijos& options = TOpcionesHijos()) const;
    // The element's own children as held (points too for tracks and routes when asked).
    virtual void HijosDirectos(std::vector<TElementoGPS*>& out, bool withPoints) const {}
    virtual int NumHijos() const { return 0; }
    virtual bool EsContenedor() const { return false; }
    // The fields a list row shows: the first is its label, the others its description.
    virtual void CamposLista(TCampos& out) const;

    // ---- check marks (a deleted element is never checkable nor checked) ----
    bool EsChequeable() const { return !enterrado_ && Chequeable(); }
    bool EstaChequeado() const { return !enterrado_ && (flag & kFlagChecked) != 0; }
    // Each answers whether the element took the change. An uncheck that answers
    // true leaves the other rows as they are.
    bool Chequea() { return EsChequeable() && CambiaChequeo(true); }
    bool DesChequea() { return EsChequeable() && CambiaChequeo(false); }
    // Deleted: no longer in the data, kept in memory until the library closes.
    bool Enterrado() const { return enterrado_; }

    // ---- fields (properties) ----
    // The fields, in the order the properties page shows them.
    virtual void GetCampos(TCampos& out) const;
    // A field of this object into v; false when the object has no such field.
    virtual bool Retorna_Val_Campo(int field, TValCampo& v) const;
    // The same with the reader's two flags (the second: as the option list shows it).
    virtual bool LeeCampo(int field, TValCampo& v, bool forDisplay, bool asOption) const
    {
        return Retorna_Val_Campo(field, v);
    }
    // A field that carries a set of four option bytes beside its value.
    virtual bool LeeCampoOpciones(int field, TValCampo& v, uint32_t& options) const;
    virtual TElementoGPS* ElementoDeCampo(int field) const { return nullptr; }
    virtual bool PuedeSubir() const { return padre != nullptr; }
    virtual int EsEditable(int field) const { return 0; }
    virtual bool EsVisible(int field) const { return true; }
    virtual bool EsEliminable(int field) const { return false; }
    // Writes a field; false with a text to show when the value is refused.
    virtual bool EscribeCampo(int field, const TValCampo& v, DString& error);
    virtual void OpcionesCampo(int field, Vector<TValCampo>& out) const;
    virtual bool TieneOpciones(int field) const { return false; }
    // A field edited with the data-field chooser: its set (3, the map's) and the setting.
    virtual bool SelectorCampos(int field, int& set, TstringConfig*& setting) const { return false; }
    virtual int TipoEditor(int field) const { return EditorTexto; }
    // The command a field runs (-1 none) and its argument text.
    virtual int ComandoCampo(int field, DString& argument) const;
    // Whether the element draws the values of a field (Pinta_Val_Campo).
    virtual bool PintaValores(int field) const { return false; }
    // Draws a field's value into rect: value when given, else the object's
    // own. back fills the rectangle unless it is magenta; fore is the text's.
    virtual void Pinta_Val_Campo(IDC& dc, const TRectIG& rect, TColorIG back, TColorIG fore, int field,
                                 const TValCampo* value, bool selected) const;
    // Numbered queries: 705 the object the properties page edits for this one.
    virtual TElementoGPS* Consulta(int number) { return number == 705 ? this : nullptr; }
    // The fields that may be chosen for a list setting, "," between them.
    virtual bool CamposDisponibles(DString& out) const { return false; }

    // ---- saving ----
    // Whether the element is written to a data list.
    virtual bool EsGuardable() const { return false; }
    virtual bool EstaModificado() const { return modificado; }
    // Marks it changed (and so to be saved) and tells its data model.
    void Modificado();
    // Saved as it is now.
    virtual void Guardado() { modificado = false; }

    // The data model that knows it, null when none (or after it was deleted).
    TDatos_LumorGPS* Datos() const { return datos_; }

    DString nombre;
    // The language key of a name the library gives (nombre is then its English).
    std::string claveNombre;
    DString descripcion;
    TElementoGPS* padre = nullptr;  // not owned
    unsigned char flag = 0;
    TTipoObjetoGPS tipo = 0;
    bool oculto = false;
    bool modificado = false;

protected:
    virtual bool Chequeable() const { return false; }
    // Sets or clears the check mark; the kinds that show it on the map say so.
    virtual bool CambiaChequeo(bool on);

private:
    friend class TDatos_LumorGPS;
    TDatos_LumorGPS* datos_ = nullptr;
    bool enterrado_ = false;
};

// One of the library's own elements, given the language key of its name.
template <class T>
T* ConClaveNombre(T* e, const std::string& key)
{
    e->claveNombre = key;
    return e;
}
