#pragma once
#include <memory>

#include "enginelib/nav/TElementoGPS.h"

// A map file the library draws from; checked maps are shown. Its extension
// tells what it holds: ".poi" points of interest, ".vmap" place names, else a map.
class TMapa : public TElementoGPS {
public:
    enum Clase { ClaseMapa, ClasePOI, ClaseNombres };
    static Clase ClaseDe(const char* name);

    TMapa(const char* name, bool checked);
    ~TMapa() override;
    // A map: its own picture (a bitmap, not a cell of the icon strip); the
    // other files: their cells.
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    void Descripcion(DString& out) const override;
    void GetCampos(TCampos& out) const override;
    bool Retorna_Val_Campo(int field, TValCampo& v) const override;
    int TipoEditor(int field) const override { return EditorTexto; }

protected:
    bool Chequeable() const override { return true; }

private:
    mutable std::unique_ptr<TDibIG> picture_;
};

// A picture in the photos folder; its icon is the picture itself.
class TFoto : public TElementoGPS {
public:
    TFoto(const char* name, const char* file);
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    void GetCampos(TCampos& out) const override;
    bool Retorna_Val_Campo(int field, TValCampo& v) const override;

    DString archivo;  // native path
};
