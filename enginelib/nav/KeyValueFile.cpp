#include "enginelib/nav/KeyValueFile.h"

#include <fstream>

KeyValueRead ReadKeyValueFile(const std::string& path, long long maxSize, const char* kind, const char* item,
                              const std::function<bool(const std::string&, const std::string&, int, std::string&)>& pair,
                              std::string& error, KeyValueBadLine onBadLine)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return KeyValueRead::Missing;
    in.seekg(0, std::ios::end);
    if ((long long)in.tellg() > maxSize) {
        error = path + ": too large for " + kind;
        return KeyValueRead::Failed;
    }
    in.seekg(0);
    std::string line, first;
    int number = 0, bad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        std::string why;
        const bool keyed = eq != std::string::npos && eq != 0 && line.find('\0') == std::string::npos;
        if (!keyed)
            why = path + ": line " + std::to_string(number) + " is not a " + item;
        if (keyed && pair(line.substr(0, eq), line.substr(eq + 1), number, why))
            continue;
        if (onBadLine == KeyValueBadLine::Stop) {
            error = why;
            return KeyValueRead::Failed;
        }
        if (bad++ == 0)
            first = why;
    }
    if (bad == 0)
        return KeyValueRead::Ok;
    error = first;
    if (bad > 1)
        error += " (and " + std::to_string(bad - 1) + (bad == 2 ? " more line" : " more lines") + " that did not read)";
    return KeyValueRead::Skipped;
}
