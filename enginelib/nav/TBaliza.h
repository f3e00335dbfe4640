#pragma once
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TValCampo.h"

class TPuntoCoord;

// A waypoint: a named point with a symbol, an altitude, a comment and a photo
// (its attachment).
class TBaliza : public TElementoGPS {
public:
    TBaliza(const char* name, TDemoRoute::Point at, bool attachments = false);

    // 0: its name.
    DString GetSubString(int index) const { return index == 0 ? nombre : DString(); }
    void GetPosicion(TPuntoCoord& out) const;
    void SetPosicion(const TPuntoCoord& p);

    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    void Descripcion(DString& out) const override;
    void GetCampos(TCampos& out) const override;
    bool Retorna_Val_Campo(int field, TValCampo& v) const override;
    int EsEditable(int field) const override;
    bool EscribeCampo(int field, const TValCampo& v, DString& error) override;
    bool EsEliminable(int field) const override { return field == CampoFoto || field == CampoComentario; }
    void OpcionesCampo(int field, Vector<TValCampo>& out) const override;
    bool TieneOpciones(int field) const override { return field == CampoIcono; }
    int TipoEditor(int field) const override;
    int ComandoCampo(int field, DString& argument) const override;
    bool EsGuardable() const override { return true; }

    // The symbols a waypoint may take (skin image names).
    static const char* const kSimbolos[];
    static const int kNumSimbolos;

    TDemoRoute::Point at;
    double altitud = 0;
    DString simbolo;     // a skin image name
    DString comentario;
    DString foto;        // a picture file; the waypoint's attachment
    bool hasAttachments;
};
