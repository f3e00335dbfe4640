// A note's blocks as the viewers show them: whatever the bytes, no block of
// lines is empty or starts or ends with a blank line, a heading is one line,
// and a backslash shown is one the note had (no escape of the rich text is
// left over).
#include <cstdint>
#include <string>

#include "enginelib/nav/TTextoEnriquecido.h"
#include "pages/viewers/TViewerPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in(reinterpret_cast<const char*>(data), size);
    const DString rich = TTextoEnriquecido::Convierte(in.data(), in.size());
    for (const TViewerPages::NoteBlock& b : TViewerPages::NoteBlocks(rich)) {
        const std::string text(b.text.c_str(), (size_t)b.text.Length());
        if (!b.heading && text.empty())
            __builtin_trap();
        if (b.heading && text.find('\n') != std::string::npos)
            __builtin_trap();
        if (!b.heading && (text.front() == '\n' || text.back() == '\n'))
            __builtin_trap();
        if (text.find('\\') != std::string::npos && in.find('\\') == std::string::npos)
            __builtin_trap();
    }
    return 0;
}
