// The file chooser's listing of a folder made from fuzzed bytes: the first line
// is the request's filter ("description|patterns|..."), each further line names
// an entry ("name" a file, "name/" a folder, "name|" a pipe). Reading the folder
// never waits on a pipe; every entry but "." and ".." comes once, a folder as a
// folder and anything else as a file; and what the filter keeps is every folder
// and exactly the files its patterns match.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "enginelib/base/TIteradorFitx.h"
#include "fuzz/FuzzEntries.h"
#include "pages/pickers/TPageFileOpen.h"
#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0;
    size_t start = text.find('\n');
    const DString filter(text.substr(0, start).c_str());
    start = start == std::string::npos ? text.size() + 1 : start + 1;

    const testpaths::TempDir folder;
    const std::string listed = folder / "listed";
    fs::create_directory(listed);
    std::map<std::string, bool> made;  // name: whether a folder
    for (const auto& [name, kind] : MakeFuzzEntries(text, start, listed, "\\*?"))
        made[name] = kind == '/';

    const std::vector<DString> patterns = TPageFileOpen::Patterns(filter, 0);
    TIteradorFitx it((listed + "/*").c_str());
    if (!it.Legible())
        abort();
    std::map<std::string, bool> seen;
    size_t kept = 0, expected = 0;
    while (it.Siguiente()) {
        const std::string name = it.Nombre().c_str();
        if (name == "." || name == "..")
            continue;
        if (!seen.emplace(name, it.EsCarpeta()).second)
            abort();
        kept += it.EsCarpeta() || TPageFileOpen::Matches(TStringNomFitx(name.c_str()), patterns);
    }
    if (seen != made)
        abort();
    for (const auto& [name, isFolder] : made)
        expected += isFolder || TPageFileOpen::Matches(TStringNomFitx(name.c_str()), patterns);
    if (kept != expected)
        abort();
    return 0;
}
