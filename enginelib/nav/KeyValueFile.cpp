/*
 * Reads the whole file, splits it at '\n' and hands each keyed line to pair. Bad lines either stop
 * the read, or are counted so that error gets the first reason and a tally of the rest.
 */
#include "enginelib/nav/KeyValueFile.h"

#include "enginelib/base/ReadWhole.h"

KeyValueRead ReadKeyValueFile(const std::string& path, long long maxSize, const char* kind, const char* item,
                              const std::function<bool(const std::string&, const std::string&, int, std::string&)>& pair,
                              std::string& error, KeyValueBadLine onBadLine)
{
    std::string text, problem;
    const ReadWholeResult read = ReadFileWhole(path, maxSize, kind, text, problem);
    if (read == ReadWholeResult::Missing)
        return KeyValueRead::Missing;
    if (read == ReadWholeResult::Failed) {
        error = path + ": " + problem;
        return KeyValueRead::Failed;
    }
    std::string line, first;
    int number = 0, bad = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, start, end - start);
        start = end + 1;
        // Line numbers count every line, blank and comment lines included, so messages match the
        // file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        std::string why;
        // A key needs at least one character before the first '='; a NUL byte anywhere makes the
        // line unkeyed.
        const bool keyed = eq != std::string::npos && eq != 0 && line.find('\0') == std::string::npos;
        if (!keyed)
            why = path + ": line " + std::to_string(number) + " is not a " + item;
        // A refused line falls through carrying the reason pair put in why.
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
