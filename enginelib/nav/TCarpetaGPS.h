#pragma once
#include "enginelib/nav/TElementoGPS.h"

// A folder of the library's data: its children in order, owned, or (a view) only
// shown here while another folder holds them.
class TCarpetaGPS : public TElementoGPS {
public:
    explicit TCarpetaGPS(const char* name, TTipoObjetoGPS type = TipoCarpeta, bool owning = true);
    ~TCarpetaGPS() override;

    void HijosDirectos(std::vector<TElementoGPS*>& out, bool withPoints) const override;
    int NumHijos() const override { return hijos_.Count(); }
    bool EsContenedor() const override { return true; }
    void Descripcion(DString& out) const override;

    // Appends (or inserts at index) a child; an owning folder becomes its parent
    // and deletes it at the end. Answers its index, -1 when not added.
    int Anyade(TElementoGPS* child, int index = -1);
    // Takes a child out without deleting it; false when it is not here.
    bool Quita(TElementoGPS* child);
    int IndexOf(const TElementoGPS* child) const { return hijos_.IndexOf(child); }
    TElementoGPS* Hijo(int index) const { return hijos_[index]; }
    bool EsVista() const { return !owning_; }

private:
    VectorP<TElementoGPS> hijos_{10, 10, false};
    bool owning_;
};
