// The facade's side of the library's data: roots, neighbours, field writes, the
// file requests of file fields, the pictures pages lend it.
#include <string>

#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TValCampo.h"

TElementoGPS* TLumorGPSEngineInterface::GetRaizDatos(int command) const
{
    // Without data every lookup answers null.
    return datos ? datos->Raiz(command) : nullptr;
}

bool TLumorGPSEngineInterface::ElementoGPS_Siguientes_Info(TElementoGPS* current, DString& text, bool& previous,
                                                           bool& next) const
{
    // Without data the answer is empty text and no neighbour in either direction.
    if (!datos) {
        text = "";
        previous = next = false;
        return false;
    }
    return datos->SiguientesInfo(current, text, previous, next);
}

TElementoGPS* TLumorGPSEngineInterface::ElementoGPS_Siguiente_Elem(TElementoGPS* current, int direction) const
{
    return datos ? datos->Siguiente(current, direction) : nullptr;
}

bool TLumorGPSEngineInterface::Modifica_Campo_Global3(TElementoGPS* element, int field, TValCampo& value,
                                                      DString& error)
{
    error = "";
    if (!element) {
        // There is no element to name, so the message names the field's number.
        error = LibTextWith("error.field", "Field %s cannot be changed", std::to_string(field));
        return false;
    }
    // An element gone from the data takes no more changes.
    if (element->Enterrado()) {
        error = LibText("error.gone", "This object no longer exists");
        return false;
    }
    // The element decides whether the value fits, and fills error when it does not.
    return element->EscribeCampo(field, value, error);
}

void TLumorGPSEngineInterface::GetOpenDataCampo(int field, TOpenFileNameLumor& request) const
{
    // The mode starts at 0 and is changed only for CampoExportar below.
    request.mode = 0;
    request.title = Nombre_Campo(field, 0);
    // With an empty data folder, the paths below start at the root, e.g. '/photos'.
    const std::string root = dataFolder.empty() ? "" : dataFolder;
    switch (field) {
    case CampoFoto:
        request.folders = (root + "/photos").c_str();
        request.filter = LibFilter("filter.pictures", "Pictures", "*.jpg;*.jpeg;*.png;*.bmp");
        break;
    case CampoArchivoTrack:
    case CampoExportar:
        request.folders = (root + "/data").c_str();
        request.filter = LibFilter("filter.tracks", "Tracks", "*.trk;*.gpx;*.txt");
        request.mode = field == CampoExportar ? 3 : 0;
        break;
    default:
        request.folders = root.c_str();
        // Any other field gets the data folder itself and a filter built from a null key, title
        // and pattern.
        request.filter = LibFilter(nullptr, nullptr, nullptr);
        break;
    }
}

void TLumorGPSEngineInterface::CacheBMP_SetDIB(const char* name, TDibIG* picture)
{
    const std::string key = name ? name : "";
    // The cache is searched linearly by name; a null name is stored under the empty key.
    for (auto it = bitmapCache_.begin(); it != bitmapCache_.end(); ++it)
        if (it->first == key) {
            // A non-null picture replaces the entry, and a null one removes it. The return follows
            // the erase at once, so the loop goes no further.
            if (picture)
                it->second = picture;
            else
                bitmapCache_.erase(it);
            return;
        }
    // A new name is added only together with a picture; removing an unknown name does nothing.
    if (picture)
        bitmapCache_.emplace_back(key, picture);
}

TDibIG* TLumorGPSEngineInterface::CacheBMP_GetDIB(const char* name) const
{
    const std::string key = name ? name : "";
    for (const auto& p : bitmapCache_)
        if (p.first == key)
            return p.second;
    return nullptr;
}

bool TLumorGPSEngineInterface::EliminaElemento(TElementoGPS* element)
{
    if (!datos || !datos->Elimina(element))
        return false;
    // Listeners are told only after the data has actually removed the element.
    InvokeDatosModif(nullptr, false);
    return true;
}
