/*
 * Serves the properties page one group of settings at a time: Crea builds a group for a role as a
 * list of Campo entries, and the page then asks it for fields, values, options and editor kinds
 * and writes changes back through EscribeCampo. Most fields read and write a TvarConfig of the
 * engine's configuration, handled by its dynamic type. The language, Home, the screenshot folder,
 * the UI theme, the device number and the POI categories are instead handled by field number. A
 * group owns its child groups, and a TContenedorManager lists them as its children.
 */
#include "enginelib/nav/TConfigManager.h"

#include <charconv>
#include <cstring>
#include <strings.h>
#include <string>

#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TCoordTexto.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TValCampo.h"

// Field CampoCategoriaPOI + i stands for entry i, so the order here fixes the order of the
// catfilters fields.
const TConfigManager::Categoria TConfigManager::kCategorias[] = {
    {4613, "Fuel"}, {4619, "Parking"}, {4620, "Parking garage"}, {5001, "Restaurant"}, {5002, "Cafe"}, {5003, "Hotel"}};
const int TConfigManager::kNumCategorias = sizeof kCategorias / sizeof kCategorias[0];
const char* TConfigManager::kDeviceId = "ORB-DEMO-0001";

namespace {

// An option's text: words in the chosen language, names and numbers as they are.
DString OptionText(const TConfigManager::Campo& c, const std::pair<int, const char*>& o)
{
    // Without wordOptions the text is shown as written; otherwise it is looked up under
    // "option.<field>.<value>" (value 32 of field F reads "option.F.32"), with the English text as
    // the fallback.
    if (!c.wordOptions)
        return DString(o.second);
    return LibText("option." + std::to_string(c.field) + "." + std::to_string(o.first), o.second);
}

// The autonomy threshold's -1 warns never: shown as a word, and that word or
// nothing typed back gives it.
DString OffText() { return LibText("option.off", "Off"); }

bool IsOffText(const std::string& text)
{
    // Blank or all-space text counts as off too, so clearing the box turns the warning off;
    // otherwise the trimmed text is compared with the translated word, ignoring case.
    const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    return a == std::string::npos || strcasecmp(text.substr(a, b - a + 1).c_str(), OffText().c_str()) == 0;
}

bool ParseInt(const std::string& text, int& value)
{
    size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    if (a == std::string::npos)
        return false;
    const char* first = text.data() + a;
    const char* last = text.data() + b + 1;
    // from_chars must consume the whole trimmed text: " 42 " gives 42, while "42x", "+5" and a
    // number out of int range give false.
    const auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last;
}

// The ids of the hidden categories, "," between them.
bool CategoryHidden(const DString& list, int id)
{
    // Commas on both ends make an id match only whole: in "4613,5001", id 5001 finds ",5001," but
    // id 500 finds nothing.
    const std::string l = std::string(",") + list.c_str() + ",";
    return l.find("," + std::to_string(id) + ",") != std::string::npos;
}

std::string WithCategory(const DString& list, int id, bool hidden)
{
    std::string out;
    Vector<DString> words;
    // Every occurrence of id is dropped and, when hidden, appended once at the end: with
    // "4613,5001", showing 4613 gives "5001" and hiding 5003 gives "4613,5001,5003".
    CDString(list.c_str()).Separa_En_Palabras(",", words);
    for (int i = 0; i < words.Count(); ++i)
        if (words[i].atoi() != id)
            out += (out.empty() ? "" : ",") + std::string(words[i].c_str());
    if (hidden)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

} // namespace

TConfigManager::TConfigManager(const char* name, const char* key, TLumorGPSEngineInterface& engine)
    : TElementoGPS(name), engine_(engine)
{
    tipo = TipoConfigManager;
    // A null key becomes empty.
    claveNombre = key ? key : "";
}

TConfigManager* TConfigManager::Crea(const char* role, TLumorGPSEngineInterface& engine)
{
    TConfig* c = engine.config;
    // No configuration, no role or an unknown role gives null; otherwise the caller receives a
    // newly allocated group.
    if (!c || !role)
        return nullptr;
    const std::string r = role;
    TConfigManager* m = nullptr;
    if (r == "brightness") {
        m = new TConfigManager("Brightness", "settings.brightness", engine);
        m->AnyadeCampo({CampoBrillo, EditorBarra, &c->backlight});
        // The night backlight bar runs to 255 instead of the default maximum of 100, and
        // EscribeCampo checks against that bound.
        m->AnyadeCampo({CampoBrilloNoche, EditorBarra255, &c->nightBacklight, true, {}, -1, "", 255});
    } else if (r == "audio") {
        m = new TConfigManager("Audio", "settings.audio", engine);
        m->AnyadeCampo({CampoVolumen, EditorBarra, &c->volume});
        m->AnyadeCampo({CampoSilencio, EditorCheck, &c->mute});
        m->AnyadeCampo({CampoSonidos, EditorCheck, &c->soundsEnabled});
    } else if (r == "autonomy") {
        m = new TConfigManager("Autonomy", "settings.autonomy", engine);
        m->AnyadeCampo({CampoAutonomia, EditorTexto, &c->autonomyThreshold});
        m->AnyadeCampo({CampoEnergiaFija, EditorCheck, &c->fixedPower});
        m->AnyadeCampo({CampoAlarmaEnergia, EditorCheck, &c->powerAlarm});
    } else if (r == "catfilters") {
        m = new TConfigManager("POI categories", "settings.catfilters", engine);
        for (int i = 0; i < kNumCategorias; ++i)
            m->AnyadeCampo({CampoCategoriaPOI + i, EditorCheck, nullptr});
    } else if (r == "GPS") {
        m = new TConfigManager("GPS", "settings.gps", engine);
        m->AnyadeCampo({CampoPuerto, EditorOpciones, &c->gpsPort, true,
                        {{0, "COM1"}, {1, "COM2"}, {2, "COM3"}, {3, "COM4"}, {4, "USB"}}});
        m->AnyadeCampo({CampoBaudios, EditorOpciones, &c->gpsBaud, true,
                        {{4800, "4800"}, {9600, "9600"}, {38400, "38400"}, {115200, "115200"}}});
        m->AnyadeCampo({CampoSimulaReceptor, EditorCheck, &c->simulateReceiver});
    } else if (r == "General") {
        // Only this group is a container, so the map display group added below is listed as its
        // child.
        m = new TContenedorManager("General", "settings.general", engine);
        m->AnyadeCampo({CampoIdioma, EditorOpciones, nullptr});
        m->AnyadeCampo({CampoModoPantalla, EditorOpciones, &c->screenMode, true,
                        {{1, "Portrait"}, {2, "Landscape"}, {3, "Full screen"}, {4, "Window"}, {5, "Fixed size"}},
                        -1, "", 100, true});
        m->AnyadeCampo({CampoUnidades, EditorOpciones, &c->unitSettings, true,
                        {{0, "Metric"}, {1, "Imperial"}, {2, "Nautical"}}, -1, "", 100, true});
        m->AnyadeCampo({CampoFormatoCoord, EditorOpciones, &c->coordFormat, true,
                        {{0, "Decimal degrees"},
                         {1, "Degrees and minutes"},
                         {2, "Degrees, minutes and seconds"},
                         {32, "As the map shows it"}},
                        -1, "", 100, true});
        m->AnyadeCampo({CampoTemaUI, EditorTema, &c->uiTheme});
        m->AnyadeCampo({CampoCarpetaSkin, EditorCarpeta, &c->skinName});
        m->AnyadeCampo({CampoCarpetaCapturas, EditorCarpeta, nullptr});
        m->AnyadeCampo({CampoArchivoTrack, EditorArchivo, &c->trackFile});
        m->AnyadeCampo({CampoCasa, EditorCoordenadas, nullptr});
        // The device number and the stored login are shown, but EscribeCampo refuses to change
        // them.
        m->AnyadeCampo({CampoDeviceID, EditorTexto, nullptr, false});
        m->AnyadeCampo({CampoListaCampos, EditorSelector, &c->dataFieldChooser});
        m->AnyadeCampo({CampoTeclas, EditorDialogo, nullptr, true, {}, 546});
        m->AnyadeCampo({CampoReiniciar, EditorAccion, nullptr, true, {}, 595});
        m->AnyadeCampo({CampoLogin, EditorCifrado, &c->storedLoginNimbox, false});
        m->AnyadeCampo({CampoGrupoMapa, EditorHijo, nullptr});
        TConfigManager* display = new TConfigManager("Map display", "settings.mapdisplay", engine);
        display->AnyadeCampo({CampoNoche, EditorCheck, &c->nightColours});
        display->AnyadeCampo({CampoCarriles, EditorCheck, &c->showLanes});
        display->AnyadeCampo({CampoOcultaZoom, EditorCheck, &c->hideZoomButtons});
        // The General group takes ownership of the display group and becomes its parent.
        m->AnyadeGrupo(CampoGrupoMapa, display);
    }
    return m;
}

void TConfigManager::AnyadeGrupo(int field, TConfigManager* child)
{
    child->padre = this;
    grupos_.emplace_back(field, std::unique_ptr<TConfigManager>(child));
}

void TContenedorManager::HijosDirectos(std::vector<TElementoGPS*>& out, bool) const
{
    // Lists only the child groups, not the fields; withPoints is not used.
    for (const auto& g : grupos_)
        out.push_back(g.second.get());
}

const TConfigManager::Campo* TConfigManager::Busca(int field) const
{
    for (const Campo& c : campos_)
        if (c.field == field)
            return &c;
    return nullptr;
}

void TConfigManager::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    // Containers show the open-folder cell and other groups the settings cell; no bitmap or file
    // is given.
    index = EsContenedor() ? celdas::CarpetaAbierta : celdas::Ajustes;
    file = "";
}

void TConfigManager::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    for (const Campo& c : campos_)
        out.Add(new TDatosCampo(c.field));
}

bool TConfigManager::Retorna_Val_Campo(int field, TValCampo& v) const
{
    // v is cleared first so nothing from an earlier field survives; the name is answered even
    // though no Campo carries it.
    v = TValCampo();
    if (field == CampoNombre) {
        v.texto = GetNombre();
        return true;
    }
    const Campo* c = Busca(field);
    if (!c)
        return false;
    TConfig* config = engine_.config;
    switch (field) {
    // Fields handled by number come first, since most of them have no variable.
    case CampoIdioma:
        v.valor = config->languageId;
        v.texto = engine_.GetIdioma_Name(config->languageId);
        return true;
    case CampoCarpetaCapturas: {
        const std::string list = config->folders.c_str();
        // Only the first ';'-separated folder is shown: "shots;old" shows "shots".
        v.texto = list.substr(0, list.find(';')).c_str();
        // No folder: screenshots are not kept, and the box says so.
        if (v.texto.IsEmpty())
            v.texto = LibText("option.notset", "Not set");
        return true;
    }
    case CampoCasa: {
        TGeoCode home;
        // Without a home the text stays empty, while valor still takes the latitude of the geocode
        // as it was built.
        if (engine_.GetHomeGeocode(home))
            home.coordinates.Coord_a_String(v.texto, false, -1);
        v.valor = home.coordinates.latitude;
        return true;
    }
    case CampoDeviceID:
        v.texto = kDeviceId;
        return true;
    default:
        break;
    }
    // This check must come before the null-variable check below, because category fields have no
    // variable; valor is 1 when the category is shown and 0 when it is hidden.
    if (field >= CampoCategoriaPOI && field < CampoCategoriaPOI + kNumCategorias) {
        v.valor = CategoryHidden(config->hiddenPoiCategories.GetValor(), kCategorias[field - CampoCategoriaPOI].id)
                      ? 0
                      : 1;
        return true;
    }
    if (!c->var)
        return true;  // a button or a group: nothing to show
    if (auto* b = dynamic_cast<TboolConfig*>(c->var)) {
        v.valor = b->GetValor() ? 1 : 0;
    } else if (auto* i = dynamic_cast<TintConfig*>(c->var)) {
        v.valor = i->GetValor();
        v.texto = std::to_string(i->GetValor()).c_str();
        // The number's text is replaced by the text of a matching option: coordFormat 32 reads "As
        // the map shows it" or its translation.
        for (const auto& o : c->options)
            if (o.first == i->GetValor())
                v.texto = OptionText(*c, o);
        // Any negative autonomy threshold reads as the off word, not only -1.
        if (field == CampoAutonomia && i->GetValor() < 0)
            v.texto = OffText();
    } else if (auto* s = dynamic_cast<TstringConfig*>(c->var)) {
        v.texto = s->GetValor();
        // None set: the program takes its default skin.
        if (field == CampoCarpetaSkin && v.texto.IsEmpty())
            v.texto = "default";
    } else {
        // Float settings and any other kinds show their stored text.
        v.texto = c->var->Text().c_str();
    }
    return true;
}

TElementoGPS* TConfigManager::ElementoDeCampo(int field) const
{
    for (const auto& g : grupos_)
        if (g.first == field)
            return g.second.get();
    return nullptr;
}

int TConfigManager::EsEditable(int field) const
{
    const Campo* c = Busca(field);
    // An unknown field is not editable.
    return c && c->editable ? 1 : 0;
}

int TConfigManager::TipoEditor(int field) const
{
    const Campo* c = Busca(field);
    // An unknown field reports the text editor.
    return c ? c->kind : EditorTexto;
}

bool TConfigManager::TieneOpciones(int field) const
{
    const Campo* c = Busca(field);
    // The language field has no option list of its own; OpcionesCampo fills it from the engine.
    return c && (!c->options.empty() || field == CampoIdioma);
}

void TConfigManager::OpcionesCampo(int field, Vector<TValCampo>& out) const
{
    out.RemoveAll();
    const Campo* c = Busca(field);
    if (!c)
        return;
    if (field == CampoIdioma) {
        // The language options are the indices 0 to count − 1, the same range EscribeCampo
        // accepts.
        for (int i = 0; i < engine_.GetIdioma_Count(); ++i) {
            TValCampo o;
            o.valor = i;
            o.texto = engine_.GetIdioma_Name(i);
            out.Add(o);
        }
        return;
    }
    for (const auto& p : c->options) {
        TValCampo o;
        o.valor = p.first;
        o.texto = OptionText(*c, p);
        out.Add(o);
    }
}

bool TConfigManager::SelectorCampos(int field, int& set, TstringConfig*& setting) const
{
    const Campo* c = Busca(field);
    if (!c || c->kind != EditorSelector)
        return false;
    // The answer is false when the field's variable is not a string setting.
    set = 3;
    setting = dynamic_cast<TstringConfig*>(c->var);
    return setting != nullptr;
}

int TConfigManager::ComandoCampo(int field, DString& argument) const
{
    const Campo* c = Busca(field);
    // An unknown field gives command -1 and an empty argument.
    argument = c ? c->argument : "";
    return c ? c->command : -1;
}

bool TConfigManager::CamposDisponibles(DString& out) const
{
    TCampos fields;
    fields.Set_Campos_Disponibles_MovingMap(3);
    std::string text;
    // Field numbers are joined by commas: fields 21, 47 and 86 give "21,47,86".
    for (int i = 0; i < fields.Count(); ++i)
        text += (i ? "," : "") + std::to_string(fields[i]->campo);
    out = text.c_str();
    return true;
}

bool TConfigManager::EscribeCampo(int field, const TValCampo& v, DString& error)
{
    const Campo* c = Busca(field);
    // Unknown fields and read-only fields are refused with the same message.
    if (!c || !c->editable) {
        error = LibText("error.fixed", "This value cannot be changed");
        return false;
    }
    TConfig* config = engine_.config;
    const std::string text = v.texto.c_str();
    // A number comes as the value, or typed as text.
    int number = v.AsInteger();
    const bool typed = !text.empty() && ParseInt(text, number);
    switch (field) {
    case CampoIdioma:
        // Accepts exactly the indices OpcionesCampo lists, and returns before the data-change
        // notice at the end.
        if (number < 0 || number >= engine_.GetIdioma_Count()) {
            error = LibText("error.option", "Not one of the options");
            return false;
        }
        engine_.CambiaIdioma(number);
        return true;
    case CampoCarpetaCapturas: {
        std::string list = config->folders.c_str();
        const size_t semi = list.find(';');
        // Only the first entry is replaced and the rest is kept: "shots;old" with "pics" becomes
        // "pics;old", and empty text leaves ";old".
        list = text + (semi == std::string::npos ? "" : list.substr(semi));
        config->folders = list.c_str();
        break;
    }
    case CampoCasa: {
        TGeoCode home;
        // Text that does not read as coordinates leaves Home unchanged.
        if (!LeeCoordenadas(text.c_str(), home.coordinates)) {
            error = LibText("error.position", "Not a position");
            return false;
        }
        home.kind = TGeoCode::KindHome;
        home.name = LibText("R109", "Home");
        engine_.SetHomePosition(home, false);
        break;
    }
    case CampoTemaUI:
        config->uiTheme = text.c_str();
        engine_.InvokeChangeUITheme(v.texto);
        break;
    default:
        if (field >= CampoCategoriaPOI && field < CampoCategoriaPOI + kNumCategorias) {
            const int id = kCategorias[field - CampoCategoriaPOI].id;
            // valor 0 unticks the box and hides the category; any other value shows it.
            config->hiddenPoiCategories = WithCategory(config->hiddenPoiCategories.GetValor(), id, v.valor == 0).c_str();
            break;
        }
        if (!c->var) {
            error = LibText("error.fixed", "This value cannot be changed");
            return false;
        }
        if (auto* b = dynamic_cast<TboolConfig*>(c->var)) {
            *b = v.valor != 0;
        } else if (auto* i = dynamic_cast<TintConfig*>(c->var)) {
            // For autonomy, text that is not a number but is the off word, or is blank, stores -1.
            if (field == CampoAutonomia && !typed && IsOffText(text)) {
                number = -1;
            } else if (c->kind == EditorTexto && !typed) {
                error = LibText("error.number", "Not a number");
                return false;
            }
            // A listed option must match exactly, and a bar must lie between 0 and its maximum:
            // 300 on the night backlight bar is refused with "A value from 0 to 255".
            if (!c->options.empty()) {
                bool listed = false;
                for (const auto& o : c->options)
                    listed = listed || o.first == number;
                if (!listed) {
                    error = LibText("error.option", "Not one of the options");
                    return false;
                }
            } else if ((c->kind == EditorBarra || c->kind == EditorBarra255) &&
                       (number < 0 || number > c->maximum)) {
                error = LibTextWith("error.range", "A value from 0 to %s", std::to_string(c->maximum));
                return false;
            }
            *i = number;
        } else if (auto* s = dynamic_cast<TstringConfig*>(c->var)) {
            *s = v.texto;
        } else if (!c->var->SetText(text)) {
            error = LibText("error.setting", "Not a value of this setting");
            return false;
        }
        break;
    }
    // Every stored change except the language reaches this point and is reported to the engine as
    // a data change.
    engine_.InvokeDatosModif(this, false);
    return true;
}
