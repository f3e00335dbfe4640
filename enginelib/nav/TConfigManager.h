#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "enginelib/nav/TElementoGPS.h"

class TLumorGPSEngineInterface;
class TvarConfig;

// A group of settings the properties page edits ("audio", "General"...): each
// field reads and writes one of the library's configuration variables, or a
// setting kept elsewhere (the language, Home, the UI theme). A change is kept at
// once (the settings file is written with the others) and told as a data change.
class TConfigManager : public TElementoGPS {
public:
    struct Campo {
        int field;
        int kind;
        TvarConfig* var;           // null: a field the group reads and writes itself
        bool editable = true;
        std::vector<std::pair<int, const char*>> options = {};  // value, text
        int command = -1;          // run after a change, or by a button
        const char* argument = "";
        int maximum = 100;         // track bars
        bool wordOptions = false;  // the options are words, read in the chosen language
    };

    // name: the English; key: its language key, so the group reads in the chosen language.
    TConfigManager(const char* name, const char* key, TLumorGPSEngineInterface& engine);
    // The group of a role: "brightness", "audio", "autonomy", "General",
    // "catfilters" or "GPS"; null for any other.
    static TConfigManager* Crea(const char* role, TLumorGPSEngineInterface& engine);
    void AnyadeCampo(const Campo& c) { campos_.push_back(c); }

    void Icono(TDibIG*& bitmap, int& index, DString& file) const override;
    void GetCampos(TCampos& out) const override;
    bool Retorna_Val_Campo(int field, TValCampo& v) const override;
    TElementoGPS* ElementoDeCampo(int field) const override;
    int EsEditable(int field) const override;
    bool EscribeCampo(int field, const TValCampo& v, DString& error) override;
    void OpcionesCampo(int field, Vector<TValCampo>& out) const override;
    bool TieneOpciones(int field) const override;
    bool SelectorCampos(int field, int& set, TstringConfig*& setting) const override;
    int TipoEditor(int field) const override;
    int ComandoCampo(int field, DString& argument) const override;
    bool CamposDisponibles(DString& out) const override;

    // The child group behind a field (kinds 27 and 30); the group owns it.
    void AnyadeGrupo(int field, TConfigManager* child);

    // The points-of-interest categories the "catfilters" group lists.
    struct Categoria {
        int id;
        const char* name;
    };
    static const Categoria kCategorias[];
    static const int kNumCategorias;
    // "ORB-DEMO-0001": the device's number, read-only.
    static const char* kDeviceId;

protected:
    const Campo* Busca(int field) const;
    TLumorGPSEngineInterface& engine_;
    std::vector<Campo> campos_;
    std::vector<std::pair<int, std::unique_ptr<TConfigManager>>> grupos_;
};

// A settings group holding other groups (the "General" group's sub-groups).
class TContenedorManager : public TConfigManager {
public:
    using TConfigManager::TConfigManager;
    void HijosDirectos(std::vector<TElementoGPS*>& out, bool withPoints) const override;
    int NumHijos() const override { return (int)grupos_.size(); }
    bool EsContenedor() const override { return true; }
};
