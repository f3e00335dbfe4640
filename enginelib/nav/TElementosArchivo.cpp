/*
 * Map files and photos as elements. A map's file extension decides its class, and the class picks
 * its description, its icon cell, or for a plain map a small picture drawn on first request and
 * kept for the element's life. Maps can be checked and may be created checked. A photo keeps a
 * path and gives it as its icon file.
 */
#include "enginelib/nav/TElementosArchivo.h"

#include <cstring>

#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TValCampo.h"

TMapa::TMapa(const char* name, bool checked) : TElementoGPS(name)
{
    tipo = TipoMapa;
    if (checked)
        flag |= kFlagChecked;
}

TMapa::Clase TMapa::ClaseDe(const char* name)
{
    // The last dot counts, with case ignored: "roads.eu.POI" gives ".POI" and so ClasePOI, while a
    // name without a dot, or a null name, is a plain map.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (dot && Dstrcmpi(dot, ".poi") == 0)
        return ClasePOI;
    if (dot && Dstrcmpi(dot, ".vmap") == 0)
        return ClaseNombres;
    return ClaseMapa;
}

void TMapa::Descripcion(DString& out) const
{
    switch (ClaseDe(nombre.c_str())) {
    case ClasePOI:
        out = LibText("data.poifile", "Points of interest");
        break;
    case ClaseNombres:
        out = LibText("data.namesfile", "Place names");
        break;
    default:
        out = LibText("data.mapfile", "Map file");
        break;
    }
}

TMapa::~TMapa() = default;

void TMapa::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    file = "";
    const Clase clase = ClaseDe(nombre.c_str());
    if (clase != ClaseMapa) {
        bitmap = nullptr;
        index = clase == ClasePOI ? celdas::ArchivoPOI : celdas::NombresLugares;
        return;
    }
    // The picture is made only once; later calls hand back the same bitmap, which the map keeps
    // owning.
    if (!picture_) {
        // A small sheet of map: land green with a road across it.
        picture_.reset(new TDibIG());
        if (picture_->Crea(32, 32, 16)) {
            picture_->Fill(TColorIG(200, 230, 190));
            for (int i = 0; i < 32; ++i)
                for (int w = 0; w < 3; ++w)
                    picture_->SetPixel(i, (i + w) % 32, TColorIG(240, 180, 60));
        }
    }
    bitmap = picture_.get();
    index = 0;
}

void TMapa::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    out.Add(new TDatosCampo(CampoNombre));
    out.Add(new TDatosCampo(CampoArchivo));
}

bool TMapa::Retorna_Val_Campo(int field, TValCampo& v) const
{
    v = TValCampo();
    // A map's file is its name, so both fields show the same text.
    if (field == CampoNombre || field == CampoArchivo) {
        v.texto = nombre;
        return true;
    }
    return false;
}

TFoto::TFoto(const char* name, const char* file) : TElementoGPS(name), archivo(file ? file : "")
{
    tipo = TipoFoto;
}

void TFoto::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    // An index of -1 sends the caller to the file given in file.
    index = -1;
    file = archivo;
}

void TFoto::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    out.Add(new TDatosCampo(CampoNombre));
    out.Add(new TDatosCampo(CampoArchivo));
}

bool TFoto::Retorna_Val_Campo(int field, TValCampo& v) const
{
    v = TValCampo();
    if (field == CampoNombre) {
        v.texto = nombre;
        return true;
    }
    // Both field ids answer with the path and set valor to 1.
    if (field == CampoArchivo || field == CampoAdjuntos) {
        v.texto = archivo;
        v.valor = 1;
        return true;
    }
    return false;
}
