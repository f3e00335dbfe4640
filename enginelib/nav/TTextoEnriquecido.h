#pragma once
#include <string>

#include "enginelib/base/DString.h"

// Plain text notes (attachments) as the UI engine's rich text: the rich-text
// marker first, a line starting "# " in bold (without the "# "), lines joined
// by line-break escapes, backslashes kept as written. Bytes are code page 1252.
class TTextoEnriquecido {
public:
    static DString Convierte(const char* data, size_t size);
    // Reads a file (a native path); false with problem naming the file when it
    // cannot be read or is too large for a note.
    static bool ConvierteArchivo(const std::string& path, DString& out, std::string& problem);
    static const long long kMaximumSize = 4ll << 20;
};
