/*
 * Works out where tests read and write files. The source tree comes from the ORBETA_SOURCE_DIR
 * environment variable when it is set, and otherwise from the build-time macro of that name.
 * Fixtures sit under its tests/fixtures folder. TempDir makes a unique folder through mkdtemp and
 * deletes it, with its contents, when destroyed.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testpaths {

std::string SourceDir()
{
    if (const char* env = std::getenv("ORBETA_SOURCE_DIR"))
        return env;
    return ORBETA_SOURCE_DIR;
}

std::string Fixture(const std::string& relative)
{
    return SourceDir() + "/tests/fixtures/" + relative;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream out;
    out << f.rdbuf();
    return out.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orbeta-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace testpaths
