// Notes shown as rich text: whatever the bytes, the text starts with the
// rich-text marker, holds no escape but bold on and off, line breaks and
// doubled backslashes, and read back gives the note as written (its "# "
// headings, its lines without a carriage return at their end, a NUL as a
// blank, no line break after the last line).
#include <cstdint>
#include <string>

#include "enginelib/nav/TTextoEnriquecido.h"

namespace {
const std::string kMarker = "\\lumorrichtext;";

bool StartsAt(const std::string& s, size_t i, const char* what)
{
    return s.compare(i, std::char_traits<char>::length(what), what) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in(reinterpret_cast<const char*>(data), size);
    const DString converted = TTextoEnriquecido::Convierte(in.data(), in.size());
    const std::string out(converted.c_str(), (size_t)converted.Length());
    if (out.rfind(kMarker, 0) != 0)
        __builtin_trap();
    std::string decoded;
    for (size_t i = kMarker.size(); i < out.size();) {
        if (out[i] != '\\') {
            decoded += out[i++];
        } else if (StartsAt(out, i, "\\\\")) {
            decoded += '\\', i += 2;
        } else if (StartsAt(out, i, "\\b;")) {
            decoded += "# ", i += 3;
        } else if (StartsAt(out, i, "\\-b;")) {
            i += 4;
        } else if (StartsAt(out, i, "\\n;")) {
            decoded += '\n', i += 3;
        } else {
            __builtin_trap();  // an escape the note never makes
        }
    }
    std::string expected;
    for (size_t i = 0; i < in.size(); ++i) {
        const bool lineEnd = i + 1 == in.size() || in[i + 1] == '\n';
        if (in[i] == '\r' && lineEnd)
            continue;
        expected += in[i] ? in[i] : ' ';
    }
    if (!expected.empty() && expected.back() == '\n' && !in.empty() && in.back() == '\n')
        expected.pop_back();
    if (decoded != expected)
        __builtin_trap();
    return 0;
}
