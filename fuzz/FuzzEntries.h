#pragma once
// Folder entries made from fuzzed lines, for the targets that read a folder.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// From `start` on, each line of `text` names an entry made in `folder`: "name"
// a file holding "x", "name/" a folder, "name|" a pipe. At most 32 lines are
// read; a name that is empty, longer than 100 bytes, "." or "..", holds '/',
// NUL or one of `refused`, or is already there, makes nothing. Answers each
// made name with its kind: '/', '|' or 0 for a file.
inline std::map<std::string, char> MakeFuzzEntries(const std::string& text, size_t start, const std::string& folder,
                                                   const std::string& refused = "")
{
    namespace fs = std::filesystem;
    const std::string forbidden = std::string("/\0", 2) + refused;
    std::map<std::string, char> made;
    for (int count = 0; start <= text.size() && count < 32; ++count) {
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
        const std::string path = folder + "/" + name;
        if (name.empty() || name.size() > 100 || name == "." || name == ".." ||
            name.find_first_of(forbidden) != std::string::npos || fs::exists(path))
            continue;
        if (kind == '/')
            fs::create_directory(path);
        else if (kind == '|')
            ::mkfifo(path.c_str(), 0600);
        else
            std::ofstream(path, std::ios::binary) << "x";
        made[name] = kind;
    }
    return made;
}
