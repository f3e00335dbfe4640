// The photos folder from fuzzed bytes: each line names an entry ("name" a file,
// "name/" a folder, "name|" a pipe). The library's photos are exactly the regular
// files with a picture's extension, each once, in order of name without regard
// to case, and reading the folder never waits on a pipe.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const testpaths::TempDir folder;
    const std::string photos = folder / "photos";
    fs::create_directory(photos);
    std::set<std::string> expected;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int made = 0; start <= text.size() && made < 32; ++made) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(start, end - start);
        start = end + 1;
        char kind = 0;
        if (!name.empty() && (name.back() == '/' || name.back() == '|')) {
            kind = name.back();
            name.pop_back();
        }
        if (name.empty() || name.size() > 100 || name == "." || name == ".." ||
            name.find_first_of(std::string("/\0", 2)) != std::string::npos || fs::exists(photos + "/" + name))
            continue;
        const std::string path = photos + "/" + name;
        if (kind == '/') {
            fs::create_directory(path);
        } else if (kind == '|') {
            ::mkfifo(path.c_str(), 0600);
        } else {
            std::ofstream(path, std::ios::binary) << "x";
            std::string ext = fs::path(name).extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
            if (ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp")
                expected.insert(name);
        }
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
