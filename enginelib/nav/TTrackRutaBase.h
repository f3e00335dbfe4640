#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TElementoGPS.h"

// A point of a track or a route: where it is, how far along, how high, and when.
struct TPuntoTrack {
    TDemoRoute::Point at;
    double distance;  // metres from the first point
    double altitude;  // metres
    long long time;   // local seconds since 1970; 0 for a planned route
};

// What tracks and routes share: their points in order. The points change only
// through the calls below, so what is built from them (the map's picture of a
// track) can tell by the version whether it is still good.
class TPuntoRuta;

class TTrackRutaBase : public TElementoGPS {
public:
    explicit TTrackRutaBase(const char* name = "");
    ~TTrackRutaBase() override;
    double Length() const { return puntos_.empty() ? 0 : puntos_.back().distance; }
    const std::vector<TPuntoTrack>& Puntos() const { return puntos_; }
    void AnyadePunto(const TPuntoTrack& p);
    void AsignaPuntos(std::vector<TPuntoTrack> points);

    // A new number at every change of the points, never given to another track,
    // nor to this one before: equal versions mean the same points.
    uint64_t Version() const { return version_; }
    // Stays the same while changes only add points at the end: what was built
    // from the first points still holds for them.
    uint64_t Lineage() const { return lineage_; }

    // ---- as an element of the library's data ----
    struct Colour {
        const char* name;
        unsigned rgb;  // 0xRRGGBB
    };
    static const Colour kColores[];
    static const int kNumColores;
    static const char* const kEstilos[];  // line styles
    static const int kNumEstilos;

    // Seconds from the first point to the last (0 without times).
    long long Duracion() const;
    // The point elements (one per point, made when first asked for and kept while
    // the object lives).
    TPuntoRuta* Punto(int index) const;
    // Those made so far (some may stand for points since taken away).
    int PuntosCreados() const { return (int)elementos_.size(); }
    TPuntoRuta* PuntoCreado(int index) const { return elementos_[(size_t)index].get(); }

    void Descripcion(DString& out) const override;
    void HijosDirectos(std::vector<TElementoGPS*>& out, bool withPoints) const override;
    int NumHijos() const override { return PuntosSonHijos() ? (int)puntos_.size() : 0; }
    void GetCampos(TCampos& out) const override;
    bool Retorna_Val_Campo(int field, TValCampo& v) const override;
    bool LeeCampoOpciones(int field, TValCampo& v, uint32_t& options) const override;
    TElementoGPS* ElementoDeCampo(int field) const override;
    int EsEditable(int field) const override;
    bool EsVisible(int field) const override { return field != CampoIdTrack; }
    bool EscribeCampo(int field, const TValCampo& v, DString& error) override;
    void OpcionesCampo(int field, Vector<TValCampo>& out) const override;
    bool TieneOpciones(int field) const override { return field == CampoColor || field == CampoEstiloLinea; }
    int TipoEditor(int field) const override;
    bool PintaValores(int field) const override { return field == CampoColor; }
    void Pinta_Val_Campo(IDC& dc, const TRectIG& rect, TColorIG back, TColorIG fore, int field,
                         const TValCampo* value, bool selected) const override;
    bool EsGuardable() const override { return true; }
    bool EstaModificado() const override { return modificado || (!puntos_.empty() && version_ != savedVersion_); }
    void Guardado() override;

    int color = 0;      // in kColores
    int estilo = 0;     // in kEstilos
    int grosor = 2;     // pixels, 1 to 4 (the first option byte)
    bool flechas = false;  // arrows along the line (the second option byte)
    DString categoria;
    DString exportar;   // the file it is exported to
    int id = 0;         // the library's own number

protected:
    // Routes are lists of points: their points are their children (but long ones).
    virtual bool PuntosSonHijos() const { return false; }
    bool Chequeable() const override { return true; }
    bool CambiaChequeo(bool on) override;

private:
    static uint64_t NewVersion();
    std::vector<TPuntoTrack> puntos_;
    uint64_t version_ = NewVersion();
    uint64_t lineage_ = version_;
    uint64_t savedVersion_ = version_;
    mutable std::vector<std::unique_ptr<TPuntoRuta>> elementos_;
};

// One point of a track or a route as an element (the route's list shows them).
class TPuntoRuta : public TElementoGPS {
public:
    TPuntoRuta(const TTrackRutaBase* owner, int index);
    int Indice() const { return indice_; }
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    void GetCampos(TCampos& out) const override;
    void CamposLista(TCampos& out) const override;
    bool Retorna_Val_Campo(int field, TValCampo& v) const override;
    int TipoEditor(int field) const override;
    bool PuedeSubir() const override { return true; }

private:
    const TPuntoTrack* Punto() const;
    const TTrackRutaBase* owner_;
    int indice_;
};

// A planned route; its points are its children.
class TRuta : public TTrackRutaBase {
public:
    explicit TRuta(const char* name = "") : TTrackRutaBase(name) { tipo = TipoRuta; }
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    void GetCampos(TCampos& out) const override;
    // The route of a leg of the demo drive, a point every spacing metres.
    static TRuta* DeLaEtapa(int leg, double spacing = 50);
    // A route along a leg of any drive, under a name.
    static TRuta* DeLaEtapa(const TDemoRoute& route, int leg, const char* name, double spacing = 50);

    // A route longer than this keeps its points as data only: as elements each
    // would take its own object and place in every list of children.
    static constexpr size_t kMaximoPuntosHijos = 10000;

protected:
    bool PuntosSonHijos() const override { return Puntos().size() <= kMaximoPuntosHijos; }
    bool Chequeable() const override { return false; }
};

// A driven track: one point every 10 m while recording; or a track opened
// from a file, which stays in its file and is not written to a data list.
class TTrack : public TTrackRutaBase {
public:
    explicit TTrack(const char* name = "") : TTrackRutaBase(name) { tipo = TipoTrack; }
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    bool EsGuardable() const override { return archivo.empty(); }
    static constexpr double kSpacing = 10;
    // Adds a point when at least kSpacing metres were driven since the last one.
    bool Anyade(const TDemoRoute::Point& at, double odometer, double altitude, long long time);

    std::string archivo;  // the file it was opened from; empty for the library's own

private:
    double lastOdometer_ = -1;
};
