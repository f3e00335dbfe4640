/*
 * Turns FreeType faces into CFontWriter's bitmap tables. For each requested pixel height it picks
 * the largest FreeType size whose line fits in that height. It then renders every wanted code of
 * each 256-code block into a cell px rows tall, on a baseline shared by the whole height. The
 * regular face and then the bold face fill the same height. A block in which no glyph loads comes
 * back as a bare Range, and Make skips it when it reports Empty.
 */
#include "tools/cfont/CFontFromFreeType.h"

#include <algorithm>

namespace CFontFromFreeType {

namespace {

// Rounds a 26.6 fixed-point value up to whole pixels: 65 gives 2 and 64 gives 1.
int Ceil26(FT_Pos v) { return int((v + 63) >> 6); }

int LineHeight(FT_Face face)
{
    // The descender is negative in FreeType, so negating it gives the rows below the baseline.
    return Ceil26(face->size->metrics.ascender) + Ceil26(-face->size->metrics.descender);
}

} // namespace

// Tries sizes 1 to 2*px and keeps the last one whose line height is at most px. It stops at the
// first size FreeType refuses or that is too tall, and answers 1 if none fits.
int SetPixelSize(FT_Face face, int px)
{
    int size = 1;
    for (int j = 1; j <= px * 2; ++j) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(j)) != 0)
            break;
        if (LineHeight(face) > px)
            break;
        size = j;
    }
    // The loop may leave the face at the size that broke it, so the kept size is set again.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    return size;
}

int Baseline(FT_Face face, int px)
{
    const int ascent = Ceil26(face->size->metrics.ascender);
    const int line = LineHeight(face);
    // The spare rows, if any, go half above and half below.
    return ascent + std::max(0, px - line) / 2;
}

CFontWriter::Range MakeRange(FT_Face face, int px, int firstCode, bool bold,
                             const CodeFilter& wanted)
{
    CFontWriter::Range range(firstCode, bold);
    const int baseline = Baseline(face, px);
    // A space is px/2 wide unless the space glyph loads, in which case its rounded advance is
    // used. A tab is four spaces, whether or not it is wanted.
    int space = px / 2;
    if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
        space = int((face->glyph->advance.x + 32) >> 6);
    bool any = false;
    std::vector<uint8_t> cell;
    for (int i = 0; i < 256; ++i) {
        const int code = firstCode + i;
        // A code outside the filter or not wanted gets index 0 and becomes a blank px/2 wide.
        const bool want = size_t(code) < wanted.size() && wanted[size_t(code)];
        const FT_UInt index = want ? FT_Get_Char_Index(face, FT_ULong(code)) : 0;
        if (code == '\t') {
            range.Blank(code, px, 4 * space);
            continue;
        }
        // Light hinting: the full hinter snaps small bold digits into a
        // slab-like face unlike the font's other sizes.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
            range.Blank(code, px, px / 2);
            continue;
        }
        any = true;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        const int advance = int((slot->advance.x + 32) >> 6);
        // A glyph that loads with no ink, or not as 8-bit gray, keeps its advance but gets no
        // bitmap.
        if (b.width == 0 || b.rows == 0 || b.pixel_mode != FT_PIXEL_MODE_GRAY) {
            range.Blank(code, px, advance);
            continue;
        }
        // Marks (no advance) are placed by the renderer from their own left edge.
        const int x0 = advance == 0 ? slot->bitmap_left : std::min(0, slot->bitmap_left);
        const int inkX = slot->bitmap_left - x0;
        const int inkY = baseline - slot->bitmap_top;
        const int width = std::max(1, std::min(129, inkX + int(b.width)));
        cell.assign(size_t(width) * size_t(px), 0);
        for (int y = 0; y < int(b.rows); ++y) {
            const int row = inkY + y;
            // Rows above the cell or below px are cut off.
            if (row < 0 || row >= px)
                continue;
            const uint8_t* src = b.buffer + long(y) * b.pitch;
            for (int x = 0; x < int(b.width) && inkX + x < width; ++x)
                cell[size_t(row) * size_t(width) + size_t(inkX + x)] = src[x];
        }
        range.Place(code, width, px, cell.data(), width, advance);
    }
    // any counts glyphs that loaded, even blank ones; with none, a fresh Range is returned.
    if (!any)
        return CFontWriter::Range(firstCode, bold);
    range.used = true;
    return range;
}

CFontWriter Make(FT_Face regular, FT_Face bold, const std::vector<int>& heights,
                 const CodeFilter& wanted)
{
    std::vector<int> firstCodes;
    // Collects the start of each 256-code block that holds a wanted code. Codes ascend, so each
    // start appears once: wanted codes 65 and 300 give 0 and 256.
    for (size_t code = 0; code < wanted.size(); ++code)
        if (wanted[code] && (firstCodes.empty() || firstCodes.back() != int(code & ~size_t(255))))
            firstCodes.push_back(int(code & ~size_t(255)));
    CFontWriter out;
    std::vector<int> sorted = heights;
    // Sorting and removing duplicates gives one Height per distinct px, in ascending order.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int px : sorted) {
        CFontWriter::Height h;
        h.px = px;
        for (FT_Face face : {regular, bold}) {
            if (!face)
                continue;
            SetPixelSize(face, px);
            for (int first : firstCodes) {
                CFontWriter::Range r = MakeRange(face, px, first, face == bold, wanted);
                if (!r.Empty())
                    h.ranges.push_back(std::move(r));
            }
        }
        out.heights.push_back(std::move(h));
    }
    return out;
}

} // namespace CFontFromFreeType
