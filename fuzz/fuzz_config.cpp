// The library's settings file: whatever any bytes leave in the settings (the
// lines that read, defaults for the rest) saves and loads back unchanged.
#include <cstdio>
#include <fstream>
#include <string>

#include "enginelib/nav/TConfig.h"
#include "tests/support/TestPaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const testpaths::TempDir folder;
    const std::string in = folder / "config.in", out = folder / "config.out";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    TConfig config;
    std::string error;
    const bool clean = config.Load(in, error);
    if (!clean && error.find(in) == std::string::npos)
        __builtin_trap();  // a refused line is told with its file
    if (!config.Save(out, error))
        __builtin_trap();
    TConfig again;
    if (!again.Load(out, error))
        __builtin_trap();
    for (size_t i = 0; i < config.Variables().size(); ++i)
        if (config.Variables()[i]->Text() != again.Variables()[i]->Text())
            __builtin_trap();
    std::remove(in.c_str());
    std::remove(out.c_str());
    return 0;
}
