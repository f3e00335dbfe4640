#pragma once
// The program on the default skin run headless from a test's own folder: the
// skins and the key map in place beside it, its settings and locks in the
// folder, the library's demo data from the source tree.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "enginelib/nav/TConfig.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "support/TestPaths.h"
#include "wincore/WinApi.h"

namespace demoprogram {

class App : public TOrbetaAppWinCE {
public:
    explicit App(const std::string& folder)
    {
        programFolder = folder.c_str();
        engine.dataFolder.clear();
        engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
        engine.config = new TConfig("");
    }
};

// Lays out the program's folder under root and points the settings and the
// locks there; answers the program's folder.
inline std::filesystem::path Prepare(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    const fs::path program = root / "program";
    fs::create_directories(program / "symbols");
    fs::create_directory_symlink(testpaths::SourceDir() + "/skins", program / "symbols/skins");
    fs::copy_file(testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
    fs::create_directories(root / "locks");
    WinSetLockFolder(root / "locks");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    return program;
}

} // namespace demoprogram
