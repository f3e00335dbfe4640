#pragma once
// Any bytes as one of the library's data lists, read as the program reads it at
// start: the list's folder keeps what reads (its own kind only), a list that
// does not read whole is told in one problem that names it, and what was kept
// saves and reads back whole, element for element and point for point.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enginelib/nav/TCarpetaGPS.h"
#include "enginelib/nav/TDataListFile.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "tests/support/TestPaths.h"

namespace datalistfuzz {

inline std::string Written(const TDatos_LumorGPS& d, const char* file)
{
    std::vector<TElementoGPS*> children;
    d.CarpetaDeLista(file)->HijosDirectos(children, false);
    return WriteDataList(std::vector<const TElementoGPS*>(children.begin(), children.end()));
}

inline int Run(const uint8_t* data, size_t size, const char* file)
{
    static const testpaths::TempDir folder;
    static TLumorGPSEngineInterface engine;
    engine.dataFolder = "";
    std::filesystem::create_directories(folder / "data");
    const std::string path = folder / ("data/" + std::string(file));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

    std::string kept;
    {
        TDatos_LumorGPS d(engine);
        const std::vector<std::string> problems = d.Carga(folder.path());
        if (problems.size() > 1 || (problems.size() == 1 && problems[0].compare(0, path.size() + 1, path + " ") != 0))
            __builtin_trap();
        kept = Written(d, file);
        std::string error;
        if (!d.GuardaLista(file, error))
            __builtin_trap();
    }
    TDatos_LumorGPS again(engine);
    if (!again.Carga(folder.path()).empty())
        __builtin_trap();
    if (Written(again, file) != kept)
        __builtin_trap();

    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder / "data", ec))
        std::filesystem::remove_all(e.path(), ec);
    return 0;
}

} // namespace datalistfuzz
