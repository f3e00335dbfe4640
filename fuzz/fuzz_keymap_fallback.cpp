// The user's key map from fuzzed bytes, with the skin's map behind it: either
// the user's map reads whole and is used as it reads, with nothing kept aside,
// or the skin's map is used, the user is told, and the bytes as they were are
// kept as ObKeys.cxml.damaged.
#include "enginelib/base/DString.h"
#include "tests/support/QuietEngine.h"
#include "tests/support/TestPaths.h"
#include "uiengine/core/TPDAUIEngineKeysManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string g_user, g_skin;

// The tables in one text, to compare two loads.
std::string Tables(const TPDAUIEngineKeysManager& k)
{
    std::string out;
    for (int i = 0; i < k.replacements.Count(); ++i)
        out += "R" + std::to_string(k.replacements[i].from) + ">" + std::to_string(k.replacements[i].to) + "\n";
    for (int i = 0; i < k.definitions.Count(); ++i) {
        const TPDAUIEngineKeysManager::TKeyDefinition& d = k.definitions[i];
        out += "D" + std::to_string(d.key) + "," + std::to_string(d.when) + "," + d.command.c_str() + "," +
               d.title.c_str() + "\n";
    }
    return out;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The user's map and what is kept aside go to a folder of this run's own.
    static const testpaths::TempDir folder;
    g_user = folder / "ObKeys.cxml";
    g_skin = testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::remove((g_user + ".damaged").c_str());
    {
        std::ofstream out(g_user, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            return 0;
    }
    static QuietEngine* engine = new QuietEngine;
    TPDAUIEngineKeysManager& keys = engine->keysManager;
    std::string problem;
    if (!keys.LoadUserKeys(DString(g_user.c_str()), DString(g_skin.c_str()), problem))
        abort();  // the skin's map reads
    const std::string used = Tables(keys);
    TPDAUIEngineKeysManager alone(engine);
    if (problem.empty()) {
        // The user's map, as it reads by itself, and nothing kept aside.
        if (!alone.LoadKeys(DString(g_user.c_str())) || Tables(alone) != used)
            abort();
        if (std::ifstream(g_user + ".damaged").good())
            abort();
    } else {
        // The skin's map; the file named; the bytes kept as they were, and the user's file too.
        if (!alone.LoadKeys(DString(g_skin.c_str())) || Tables(alone) != used)
            abort();
        if (problem.compare(0, g_user.size(), g_user) != 0)
            abort();
        if (ReadAll(g_user + ".damaged") != bytes || ReadAll(g_user) != bytes)
            abort();
    }
    return 0;
}
