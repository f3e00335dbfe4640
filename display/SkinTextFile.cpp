/*
 * Tries the current language's file first, then the English one, and stops at the first that has
 * text; without a UI engine it returns an empty text.
 */
#include "display/SkinTextFile.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/core/TPDAUIEngine.h"

DString SkinTextInLanguage(TOrbetaAppServices& app, const char* prefix)
{
    DString text;
    TPDAUIEngine* ui = app.UIEngine();
    if (!ui)
        return text;
    for (const DString& language : {app.Engine().NomCurtIdioma2(), DString("en")}) {
        DString file(prefix);
        file << language << ".txt";
        ui->resources.ReadSkinTextFile(text, file);
        if (!text.IsEmpty())
            break;
    }
    return text.Trim("\r\n");
}
