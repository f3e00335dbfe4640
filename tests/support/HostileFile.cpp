/*
 * Makes each of the three hostile kinds at a path with one POSIX call and names it for test
 * messages; MakeHostile answers whether that call succeeded.
 */
#include "support/HostileFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace testpaths {

const char* HostileName(Hostile kind)
{
    switch (kind) {
    case Hostile::Folder: return "a folder";
    case Hostile::Pipe: return "a pipe";
    case Hostile::EndlessDevice: return "an endless device";
    }
    // Reached only by a value outside the three enumerators, which the switch does not cover.
    return "?";
}

bool MakeHostile(const std::string& path, Hostile kind)
{
    switch (kind) {
    case Hostile::Folder: return ::mkdir(path.c_str(), 0700) == 0;
    case Hostile::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
    case Hostile::EndlessDevice: return ::symlink("/dev/zero", path.c_str()) == 0;
    }
    return false;
}

} // namespace testpaths
