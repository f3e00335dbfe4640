#include "enginelib/base/ReadWhole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

ReadWholeResult ReadFileWhole(const std::string& path, long long maxSize, const char* kind, std::string& bytes,
                              std::string& problem)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT)
            return ReadWholeResult::Missing;
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return ReadWholeResult::Failed;
    }
    char buf[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if ((long long)(bytes.size() + n) > maxSize) {
            problem = std::string("too large for ") + kind;
            ok = false;
            break;
        }
        bytes.append(buf, n);
    }
    if (ok && std::ferror(f)) {
        problem = std::string("cannot be read (") + std::strerror(errno ? errno : EIO) + ")";
        ok = false;
    }
    std::fclose(f);
    return ok ? ReadWholeResult::Ok : ReadWholeResult::Failed;
}
