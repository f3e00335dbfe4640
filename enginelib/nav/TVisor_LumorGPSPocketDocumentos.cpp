// The viewer's documents: opened at start-up, attachments and notes, pictures
// taken for an object.
#include <algorithm>
#include <cctype>

#include "enginelib/base/Path.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TTextoEnriquecido.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

void TVisor_LumorGPS_Comun::Ejecuta_Adjunto(const char* file)
{
    // Only records the request with the engine's recorder; a null name is recorded as empty text.
    engine_->recorder.Call(std::string("attachment ") + (file ? file : ""));
}

void TVisor_LumorGPS_Comun::Convierte_Texto_Enriquecido(const char* file, DString& out)
{
    std::string problem;
    // A failed conversion is logged, not returned; out is left as the converter left it.
    if (!TTextoEnriquecido::ConvierteArchivo(Path::Resolve(file ? file : ""), out, problem))
        engine_->Log(problem.c_str(), false);
}

void TVisor_LumorGPS_Comun::EndImagePicker(const char* path)
{
    // Recorded before any check, so empty and null paths are recorded too.
    engine_->recorder.Call(std::string("image picked ") + (path ? path : ""));
    if (!path || !*path)
        return;
    // With no current object the picture is logged and dropped.
    if (!current) {
        engine_->Log((std::string("picture taken with no object to attach it to: ") + path).c_str(), false);
        return;
    }
    engine_->AnyadeAdjunto(current, Path::Resolve(path));
}

std::vector<std::string> TVisor_LumorGPSPocket::DocumentosDeLinea(const char* line)
{
    static const char* const kExtensions[] = {"gpx", "trk", "jpg", "jpeg", "png", "bmp", "txt"};
    std::vector<std::string> documents;
    const std::string text = line ? line : "";
    size_t i = 0;
    // Splits on whitespace; a double quote toggles quoting and is dropped. Example: `x.gpx "my
    // pic.jpg" readme` gives "x.gpx" and "my pic.jpg", while "readme" has no listed extension. An
    // unclosed quote runs to the end of the line.
    while (i < text.size()) {
        while (i < text.size() && std::isspace((unsigned char)text[i]))
            ++i;
        std::string word;
        bool quoted = false;
        while (i < text.size() && (quoted || !std::isspace((unsigned char)text[i]))) {
            if (text[i] == '"')
                quoted = !quoted;
            else
                word += text[i];
            ++i;
        }
        // Trailing spaces or a bare `""` leave an empty word, which is skipped.
        if (word.empty())
            continue;
        const TStringNomFitx name(word.c_str());
        if (std::any_of(std::begin(kExtensions), std::end(kExtensions),
                        [&](const char* e) { return name.es_extension(e); }))
            documents.push_back(word);
    }
    return documents;
}

void TVisor_LumorGPSPocket::Carga_AutoOpen1(const char* cmdLine, int screenWidth, int screenHeight,
                                            const char* autoOpenText)
{
    engine_->recorder.Call("auto open 1 [" + std::string(cmdLine ? cmdLine : "") + "] " +
                           std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + " [" +
                           (autoOpenText ? autoOpenText : "") + "]");
    // The command line's documents open first, then the auto-open text's; a file named in both is
    // opened twice.
    for (const char* text : {cmdLine, autoOpenText})
        for (const std::string& document : DocumentosDeLinea(text))
            engine_->AbreDocumento(document);
}

// Does nothing but record the stage.
void TVisor_LumorGPSPocket::Carga_AutoOpen2() { engine_->recorder.Call("auto open 2"); }
