// Coordinate texts as the library hands them to the coordinates page: any text
// reads without fault into boxes no longer than it needs, and the text the page
// builds from those boxes reads back in the same notation with the same boxes.
#include <string>

#include "pages/dialogs/TCoordinatesText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DString input(text.c_str(), (int)text.size());
    const TCoordinatesText::Parts p = TCoordinatesText::Read(input);
    if (p.format < 0 || p.format > 3)
        __builtin_trap();
    for (int b = 0; b < TCoordinatesText::kBoxes; ++b)
        if (p.box[b].Length() > input.Length() + 16)
            __builtin_trap();
    if (!p.filled)
        return 0;
    const char* direction = p.format == 3 ? "" : (p.latitude ? (p.direction ? "S" : "N") : (p.direction ? "W" : "E"));
    const DString built = TCoordinatesText::Build(p.format, p.box, direction, DString("\xBA"));
    const TCoordinatesText::Parts again = TCoordinatesText::Read(built);
    // A plain value's own text is the text itself; the marked notations come
    // back as they were built.
    if (!again.filled || again.format != p.format || again.direction != p.direction)
        __builtin_trap();
    for (int b = 0; b < TCoordinatesText::kBoxes; ++b)
        if (again.box[b] != p.box[b])
            __builtin_trap();
    TCoordinatesText::Check(p.format, p.box, direction);
    return 0;
}
