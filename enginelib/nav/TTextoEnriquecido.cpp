/*
 * Turns a plain text note into the engine's rich text. Convierte writes the marker, then each line
 * with escapes for line breaks and bold headings. ConvierteArchivo reads a file whole before
 * handing its bytes to it.
 */
#include "enginelib/nav/TTextoEnriquecido.h"

#include "enginelib/base/ReadWhole.h"

DString TTextoEnriquecido::Convierte(const char* data, size_t size)
{
    std::string out = "\\lumorrichtext;";
    size_t start = 0;
    bool first = true;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        size_t stop = end;
        if (stop > start && data[stop - 1] == '\r')
            --stop;
        if (!first)
            out += "\\n;";
        first = false;
        const bool heading = stop - start >= 2 && data[start] == '#' && data[start + 1] == ' ';
        if (heading)
            out += "\\b;";
        for (size_t i = start + (heading ? 2 : 0); i < stop; ++i) {
            // A NUL would end the text early: shown as a blank.
            const char c = data[i] ? data[i] : ' ';
            // Each backslash is written twice.
            if (c == '\\')
                out += '\\';
            out += c;
        }
        if (heading)
            out += "\\-b;";
        start = end + 1;
    }
    return DString(out.data(), (int)out.size());
}

bool TTextoEnriquecido::ConvierteArchivo(const std::string& path, DString& out, std::string& problem)
{
    std::string bytes;
    const ReadWholeResult r = ReadFileWhole(path, kMaximumSize, "a note", bytes, problem);
    if (r != ReadWholeResult::Ok) {
        problem = path + ": " + (r == ReadWholeResult::Missing ? "no such file" : problem);
        out.Empty();
        return false;
    }
    out = Convierte(bytes.data(), bytes.size());
    return true;
}
