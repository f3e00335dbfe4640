// A command tree's saved file from fuzzed bytes, read as at start-up: it reads
// whole, as its text reads, or it is named and the built-in tree stands.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "enginelib/nav/TDefaultTrees.h"
#include "enginelib/nav/TVectorComandas.h"
#include "tests/support/TestPaths.h"

namespace {
std::string g_file;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const testpaths::TempDir folder;
    g_file = folder / "tree5.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            return 0;
    }
    TVectorComandas tree(g_file, [](TVectorComandas& t) { FillDefaultTree(5, t); });
    std::string error;
    const bool read = tree.Lee(&error);
    TVectorComandas expected;
    std::string why;
    if (read) {
        // What the text alone reads to.
        if (!expected.FromXml(bytes, why) || expected.ToXml() != tree.ToXml())
            abort();
    } else {
        FillDefaultTree(5, expected);
        if (expected.ToXml() != tree.ToXml() || error.compare(0, g_file.size(), g_file) != 0)
            abort();
    }
    return 0;
}
