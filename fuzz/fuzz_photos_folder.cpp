// The photos folder from fuzzed bytes: each line names an entry ("name" a file,
// "name/" a folder, "name|" a pipe). The library's photos are exactly the regular
// files with a picture's extension, each once, in order of name without regard
// to case, and reading the folder never waits on a pipe.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "fuzz/FuzzEntries.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const testpaths::TempDir folder;
    const std::string photos = folder / "photos";
    fs::create_directory(photos);
    std::set<std::string> expected;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, kind] : MakeFuzzEntries(text, 0, photos)) {
        std::string ext = fs::path(name).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        if (kind == 0 && (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp"))
            expected.insert(name);
    }
    TLumorGPSEngineInterface engine;
    engine.dataFolder = folder.path();
    engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
    engine.Inicializa0();
    const auto* root = engine.datos ? dynamic_cast<const TCarpetaGPS*>(engine.datos->RaizFotos()) : nullptr;
    if (!root)
        abort();
    std::set<std::string> seen;
    std::string previous;
    for (int i = 0; i < root->NumHijos(); ++i) {
        const std::string name = root->Hijo(i)->GetNombre().c_str();
        if (!seen.insert(name).second || (i > 0 && Dstrcmpi(previous.c_str(), name.c_str()) > 0))
            abort();
        previous = name;
    }
    if (seen != expected)
        abort();
    return 0;
}
