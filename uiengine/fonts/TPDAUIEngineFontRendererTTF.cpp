/*
 * Renders text with FreeType faces loaded from memory, keeping per-style, per-size caches of
 * rendered glyph bitmaps. The constructor loads a regular face and looks for bold, italic and
 * bold-italic files by suffix; SlotFor picks the face for a descriptor, GetCachedSize picks a
 * pixel size whose line reaches the requested size, and GetCachedChar renders and stores each
 * glyph as an inverted 8-bit bitmap with a one-pixel border. Measuring and drawing both run
 * LayoutRichText over the text; DrawText then hands the recorded per-line widths, blanks, heights
 * and descenders to a Painter, which walks the text again, handling rich-text escapes, alignment,
 * justification, floating images and rotated text. Size tweaks come from a settings hook when one
 * is set, otherwise from the current skin.
 */
#include "uiengine/fonts/TPDAUIEngineFontRendererTTF.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "enginelib/base/DUString.h"
#include "enginelib/base/TFicheroITV.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/draw/IDC.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/fonts/TPDAUIEngineRichText.h"
#include "uiengine/fonts/TPDAUIEngineStyleFont.h"
#include "uiengine/fonts/TPDAUIEngineTextShaping.h"

namespace {

// Process-wide hook and its user pointer; while a hook is set, ReadSettings asks it and ignores
// the skin.
TPDAUIEngineFontRendererTTF::FuncFontSettings g_settingsHook = nullptr;
void* g_settingsUser = nullptr;

// Font size settings read at each call; all zero when neither a hook nor a current skin exists.
struct Settings {
    int increment = 0;
    uint8_t rightToLeft = 0;
    int incrementRTL = 0;
};

Settings ReadSettings()
{
    Settings s;
    if (g_settingsHook) {
        g_settingsHook(g_settingsUser, s.increment, s.rightToLeft, s.incrementRTL);
    } else if (const TPDAUIEngineSkinSettings* skin = TPDAUIEngineSkinSettings::Current()) {
        s.increment = skin->fontSizeIncrement;
        s.rightToLeft = skin->rightToLeft;
        s.incrementRTL = skin->fontSizeIncrementRTL;
    }
    return s;
}

// Pixels of a 26.6 value, truncated toward zero.
int Pixels(long v) { return (int)(v / 64); }

// Doubles from 2 until reaching n or TDibIG::MaxSide, so for example 12 gives 16; the result can
// be smaller than n when the cap is hit, which callers check.
int PowerOfTwoAtLeast(int n)
{
    int p = 2;
    while (p < n && p < TDibIG::MaxSide)
        p *= 2;
    return p;
}

// Style variants are looked for under these names, in order.
const char* const kBoldSuffixes[] = {"_bold", "BD", "-Bold", "Bold", " Bold"};
const char* const kItalicSuffixes[] = {"_italic", "i", "-Italic", "Oblique", "-Oblique"};
const char* const kBoldItalicSuffixes[] = {"_bold_italic", "bi", "-BoldItalic", "BoldOblique"};

const float kQuarterTurn = 1.5707964f;

// Pixel (column, row) of a rendered FreeType bitmap as coverage 0..255, for
// the grey and mono modes; other modes carry no coverage we can read.
int Coverage(const FT_Bitmap& b, int x, int y)
{
    // Row y of the bitmap; with a negative pitch rows are stored in reverse order, so row y is
    // read from offset (rows - 1 - y) times the absolute pitch.
    const unsigned char* row = b.buffer + (ptrdiff_t)y * b.pitch;
    if (b.pitch < 0)
        row = b.buffer + (ptrdiff_t)(b.rows - 1 - y) * -b.pitch;
    switch (b.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
        // A grey bitmap with other than 256 levels is stretched to 0..255, for example level 15 of
        // 16 gives 15 * 255 / 15 = 255.
        return b.num_grays == 256 || b.num_grays == 0
                   ? row[x]
                   : row[x] * 255 / std::max<int>(b.num_grays - 1, 1);
    case FT_PIXEL_MODE_MONO:
        // Mono pixels are packed eight per byte, leftmost in the high bit, and read as fully
        // covered or empty.
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    default:
        return 0;
    }
}

const int kFirstPixelSize = 9, kLastPixelSize = 110;

// Sets the face to pixel size j. A face already at it is left alone: setting
// it again would make FreeType set the size up anew (hinting program
// included) at the next glyph it renders.
bool SetPixelSize(FT_Face face, int j)
{
    const FT_Size_Metrics& m = face->size->metrics;
    // Comparing both ppem values avoids resetting an identical size, which would redo size setup
    // at the next glyph.
    if (m.x_ppem == j && m.y_ppem == j)
        return true;
    return FT_Set_Pixel_Sizes(face, 0, (FT_UInt)j) == 0;
}

// Whether the face's line at pixel size j (its size metrics' height) is at
// least size tall; a size FreeType refuses ends the search there too.
bool LineReaches(FT_Face face, int j, int size)
{
    // A refused size counts as reaching, so the search stops there instead of going past it.
    return !SetPixelSize(face, j) || Pixels(face->size->metrics.height) >= size;
}

// The first pixel size from 9 on whose line reaches size, or 110; the face is
// left at it. Only the size metrics are asked for, never a glyph: the line of
// a scalable face grows with its pixel size, so halving finds it in a few
// steps; a face of fixed strikes is walked up to its first refused size.
int ChoosePixelSize(FT_Face face, int size)
{
    // The scalable branch assumes the line height grows with pixel size; if 9 already reaches, 9
    // is used without searching.
    int j = kFirstPixelSize;
    if (!FT_IS_SCALABLE(face)) {
        while (j < kLastPixelSize && !LineReaches(face, j, size))
            ++j;
    } else if (!LineReaches(face, j, size)) {
        int below = j, above = kLastPixelSize;  // below does not reach; above does, or is the last
        while (above - below > 1) {
            // For example with size 20 and a face whose line first reaches 20 at pixel 17, the
            // bounds narrow from 9..110 until above is 17.
            const int mid = below + (above - below) / 2;
            if (LineReaches(face, mid, size))
                above = mid;
            else
                below = mid;
        }
        j = above;
    }
    // Leaves the face at j, which binary search may have moved away from while probing.
    SetPixelSize(face, j);
    return j;
}

} // namespace

// ---- caches ---------------------------------------------------------------------------

TPDAUIEngineFontRendererTTF::TCachedChar* TPDAUIEngineFontRendererTTF::TCachedSize::Find(
    uint16_t code) const
{
    // index maps a character code to its position in glyphs; a missing code gives null.
    auto it = index.find(code);
    return it == index.end() ? nullptr : glyphs[it->second];
}

// ---- settings -------------------------------------------------------------------------

void TPDAUIEngineFontRendererTTF::SetFontSettingsHook(FuncFontSettings hook, void* user)
{
    g_settingsHook = hook;
    g_settingsUser = user;
}

bool TPDAUIEngineFontRendererTTF::RightToLeft() { return ReadSettings().rightToLeft != 0; }

// A size at or below 2 plus the increment (plus the RTL increment in right-to-left mode) is too
// small to draw; with increment 4, RTL on and RTL increment 2 the limit is 8.
bool TPDAUIEngineFontRendererTTF::TooSmall(int size)
{
    const Settings s = ReadSettings();
    int limit = s.increment + 2;
    if (s.rightToLeft)
        limit += s.incrementRTL;
    return size <= limit;
}

// ---- faces ----------------------------------------------------------------------------

TPDAUIEngineFontRendererTTF::TPDAUIEngineFontRendererTTF(const char* file, const char* folder)
    : fontFolder(folder ? folder : ""),
      sizeCaches{VectorP<TCachedSize>(20, 20, true), VectorP<TCachedSize>(20, 20, true),
                 VectorP<TCachedSize>(20, 20, true), VectorP<TCachedSize>(20, 20, true)}
{
    // path stays empty and valid false unless every step below succeeds.
    path.Empty();
    TStringNomFitx found(file ? file : "");
    // As for the GDI renderer, the file is looked for as given, then after cd("..") and
    // cd("base").
    if (!found.Verifica_Existencia_Archivo()) {
        found.cd("..");
        found.cd("base");
        if (!found.Verifica_Existencia_Archivo())
            return;
    }
    // On failure library is reset to null so the destructor does not release it.
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return;
    }
    // Without a regular face the renderer stays invalid; style variants are optional.
    if (!LoadFace(SlotRegular, found.c_str()))
        return;
    path = found;
    fileNames.Add(found.nom_fitx_ext());

    struct Variant {
        int slot;
        const char* const* suffixes;
        int count;
    };
    const Variant variants[] = {
        {SlotBold, kBoldSuffixes, (int)(sizeof kBoldSuffixes / sizeof *kBoldSuffixes)},
        {SlotItalic, kItalicSuffixes, (int)(sizeof kItalicSuffixes / sizeof *kItalicSuffixes)},
        {SlotBoldItalic, kBoldItalicSuffixes,
         (int)(sizeof kBoldItalicSuffixes / sizeof *kBoldItalicSuffixes)},
    };
    TStringNomFitx stem(found);
    // A name like X-Regular is stripped to X so variant names such as X-Bold are formed from the
    // base name.
    stem.Sustituye("-Regular", "");
    const DString folderPart = stem.carpeta();
    const DString name = stem.nom_fitx();
    const DString ext = stem.ext();
    for (const Variant& v : variants)
        for (int k = 0; k < v.count; ++k) {
            // Each suffix is tried in order and the first file that exists and loads fills the
            // slot; the inner loop stops there.
            DString candidate = folderPart + name + v.suffixes[k];
            if (!ext.IsEmpty())
                candidate += "." + ext;
            // A variant that exists but fails to load is skipped and the next suffix is tried.
            if (TFitxUtils::Verifica_Existencia_Archivo(candidate.c_str()) && LoadFace(v.slot, candidate.c_str())) {
                fileNames.Add(TStringNomFitx(candidate).nom_fitx_ext());
                break;
            }
        }

    valid = true;
    const DString stemName = found.nom_fitx_ext();
    const int dot = stemName.strchr('.');
    // The family is the found file's name up to its first dot.
    family = dot < 0 ? stemName : stemName.SubString(0, dot);
}

TPDAUIEngineFontRendererTTF::~TPDAUIEngineFontRendererTTF()
{
    // Size caches are cleared before faces are released; cached glyph bitmaps are plain copies and
    // need no face.
    for (VectorP<TCachedSize>& cache : sizeCaches)
        cache.RemoveAll();
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (faces[slot])
            FT_Done_Face(faces[slot]);
        delete[] fontData[slot];
    }
    if (library)
        FT_Done_FreeType(library);
}

bool TPDAUIEngineFontRendererTTF::LoadFace(int slot, const char* file)
{
    TFicheroITV in;
    if (!in.Abre(file, ITV_MODO_LECTURA))
        return false;
    const uint32_t size = in.FileSize();
    // A zero-size file gets no buffer, so loading fails below.
    unsigned char* data = size ? new (std::nothrow) unsigned char[size] : nullptr;
    bool ok = data && in.Lee(data, size) == size;
    in.Cierra();
    FT_Face face = nullptr;
    if (ok)
        ok = FT_New_Memory_Face(library, data, (FT_Long)size, 0, &face) == 0;
    // The font data must outlive the face, which reads from memory; it is only freed here when the
    // face was not created.
    if (!ok) {
        delete[] data;
        return false;
    }
    faces[slot] = face;
    fontData[slot] = data;
    return true;
}

// Falls back to the nearest loaded style, ending at regular, so a missing bold-italic file gives
// italic, then bold, then regular.
int TPDAUIEngineFontRendererTTF::SlotFor(bool bold, bool italic) const
{
    if (bold && italic && faces[SlotBoldItalic])
        return SlotBoldItalic;
    if (italic && faces[SlotItalic])
        return SlotItalic;
    if (bold && faces[SlotBold])
        return SlotBold;
    return SlotRegular;
}

TPDAUIEngineFontRendererTTF::TCachedSize*
TPDAUIEngineFontRendererTTF::GetCachedSize(const TPDAUIEngineStyleFont& font)
{
    return GetCachedSize(SlotFor(font.bold, font.italic), font.size);
}

TPDAUIEngineFontRendererTTF::TCachedSize* TPDAUIEngineFontRendererTTF::GetCachedSize(int slot,
                                                                                      int size)
{
    // A slot without a loaded face yields no cache entry.
    if (slot < 0 || slot >= SlotCount || !faces[slot])
        return nullptr;
    VectorP<TCachedSize>& cache = sizeCaches[slot];
    // Entries are keyed on the requested size, found by a linear scan.
    for (int k = 0; k < cache.Count(); ++k)
        if (cache[k]->requestedSize == size)
            return cache[k];

    TCachedSize* entry = new (std::nothrow) TCachedSize();
    if (!entry)
        return nullptr;
    entry->requestedSize = size;
    entry->slot = slot;
    FT_Face face = faces[slot];
    // ChoosePixelSize leaves the face at the chosen size, so the metrics read next belong to it.
    entry->pixelSize = ChoosePixelSize(face, size);
    entry->ascender = Pixels(face->size->metrics.ascender);
    entry->descender = Pixels(face->size->metrics.descender);
    // Underline values come from the face, divided by 64 and at least 1 thick before the
    // small-size halving.
    entry->underlinePosition = face->underline_position / 64;
    entry->underlineThickness = std::max(face->underline_thickness / 64, 1);
    // At sizes up to 20 both are halved, so a thickness of 1 becomes 0; drawing later raises the
    // pen width back to at least 1.
    if (size <= 20) {
        entry->underlinePosition /= 2;
        entry->underlineThickness /= 2;
    }
    // The line height derives from the requested size, not from the face metrics: size 14 gives
    // 15.
    entry->lineHeight = size + 1;
    // A failed insert frees the entry so nothing leaks.
    if (cache.Add(entry) < 0) {
        delete entry;
        return nullptr;
    }
    return entry;
}

TPDAUIEngineFontRendererTTF::TCachedChar* TPDAUIEngineFontRendererTTF::GetCachedChar(TCachedSize& size,
                                                                                      uint16_t code)
{
    // Each code is rendered once per size entry.
    if (TCachedChar* hit = size.Find(code))
        return hit;
    TCachedChar* g = new (std::nothrow) TCachedChar();
    if (!g)
        return nullptr;
    g->code = code;
    FT_Face face = faces[size.slot];
    // The face is shared by all sizes of a slot, so its pixel size is set back to this entry's
    // before rendering.
    if (face && SetPixelSize(face, size.pixelSize) &&
        FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        g->width = Pixels(slot->metrics.width);
        g->advance = Pixels(slot->advance.x);
        g->bitmapTop = slot->bitmap_top;
        // A tab is given no left bearing so it does not shift the pen.
        g->bitmapLeft = code == '\t' ? 0 : slot->bitmap_left;
        CopyGlyphBitmap(b, *g);
    }
    // A glyph that failed to render is still cached with its zero metrics, so the failing code is
    // not rendered again.
    const int at = size.glyphs.Add(g);
    if (at < 0) {
        delete g;
        return nullptr;
    }
    size.index[code] = at;
    return g;
}

void TPDAUIEngineFontRendererTTF::CopyGlyphBitmap(const FT_Bitmap& b, TCachedChar& g)
{
    g.bitmapWidth = (int)b.width;
    g.bitmapRows = (int)b.rows;
    // The bitmap gets a one-pixel border on each side and power-of-two sides; a 10x14 glyph
    // becomes a 16x16 bitmap with the glyph at (1,1)..(11,15).
    const int w = PowerOfTwoAtLeast(g.bitmapWidth + 2);
    const int h = PowerOfTwoAtLeast(g.bitmapRows + 2);
    // If the padded size passes the cap or creation fails, the glyph keeps zero bitmap dimensions
    // and DrawGlyph skips it.
    if (g.bitmapWidth + 2 > w || g.bitmapRows + 2 > h || !g.bitmap.Crea(w, h, 8)) {
        g.bitmapWidth = g.bitmapRows = 0;
        return;
    }
    // 0xFF means no ink: coverage is stored inverted, darker meaning more ink, which
    // ModeColourByDarkness reads when drawing.
    for (int y = 0; y < h; ++y)
        std::fill_n(g.bitmap.Row(y), w, (uint8_t)0xFF);
    if (b.buffer)
        for (int y = 0; y < g.bitmapRows; ++y) {
            // Glyph rows are written one row and one column in, inside the border.
            uint8_t* out = g.bitmap.Row(y + 1) + 1;
            for (int x = 0; x < g.bitmapWidth; ++x)
                out[x] = (uint8_t)(255 - Coverage(b, x, y));
        }
    g.bitmap.Touch();
}

// ---- measuring ------------------------------------------------------------------------

namespace {

// The descriptor a renderer works on: the caller's is never changed.
TPDAUIEngineStyleFont WorkingCopy(const TPDAUIEngineStyleFont& font, const DUString& text)
{
    // The rich-text flag is also switched on when the text itself carries a rich-text marker.
    TPDAUIEngineStyleFont f(font);
    f.richText = f.richText || HasRichTextMarker(text);
    return f;
}

} // namespace

void TPDAUIEngineFontRendererTTF::GetTextExtent(int& width, int& height,
                                                const TPDAUIEngineStyleFont& font,
                                                const CDString& text, int maxWidth, int flags)
{
    width = height = 0;
    // An invalid renderer or too-small font measures 0 by 0.
    if (!valid || TooSmall(font.size))
        return;
    DUString u = TextToLayOut(font, text);
    TPDAUIEngineStyleFont f = WorkingCopy(font, u);
    TCachedSize* size = nullptr;
    TSizeIG extent;
    LayoutRichText(*this, extent, f, size, u, flags, maxWidth, nullptr, nullptr, nullptr, nullptr,
                   nullptr, -1);
    width = extent.cx;
    height = extent.cy;
    // Text turned a quarter turn either way swaps its width and height.
    if (font.orientation == 90 || font.orientation == -90)
        std::swap(width, height);
}

int TPDAUIEngineFontRendererTTF::GetLinesHeight(const TPDAUIEngineStyleFont& font,
                                                const CDString& text, int lineCount, int width)
{
    // lineCount -1 asks for the whole text's height; other non-positive counts give 0.
    if (!valid || (lineCount <= 0 && lineCount != -1))
        return 0;
    DUString u = TextToLayOut(font, text);
    TPDAUIEngineStyleFont f = WorkingCopy(font, u);
    TCachedSize* size = nullptr;
    TSizeIG extent;
    std::vector<int> heights;
    LayoutRichText(*this, extent, f, size, u, RichTextWordBreak, width, nullptr, nullptr, nullptr,
                   &heights, nullptr, lineCount);
    // Otherwise the first lineCount recorded line heights are summed, fewer if the text has fewer
    // lines.
    if (lineCount == -1)
        return extent.cy;
    int total = 0;
    for (int k = 0; k < lineCount && k < (int)heights.size(); ++k)
        total += heights[k];
    return total;
}

int TPDAUIEngineFontRendererTTF::FitFontSize(const TPDAUIEngineStyleFont& font,
                                             const CDString& text, const TRectIG& rect, int flags,
                                             int maxLines)
{
    if (!valid)
        return font.size;
    const DUString original = TextToLayOut(font, text);
    // Searches sizes from 100 down: a size that does not fit is halved, one that fits moves up by
    // half the gap to the last size tried, until a step leaves the size unchanged. For example
    // with a largest fitting size of 30: 100, 50, 25 fit, 37, 18 fit, 27, 31, 15, 23, 27, 29, 30,
    // 30.
    int candidate = 100, previous = 0;
    bool first = true;
    while (candidate != previous) {
        DUString u = original;
        TPDAUIEngineStyleFont f = WorkingCopy(font, u);
        f.size = candidate;
        TCachedSize* size = nullptr;
        TSizeIG extent;
        LayoutRichText(*this, extent, f, size, u, flags, rect.Width(), nullptr, nullptr, nullptr,
                       nullptr, nullptr, maxLines);
        // One pixel of width overflow is tolerated.
        const bool fits = extent.cx - 1 <= rect.Width() && extent.cy <= rect.Height();
        if (!fits) {
            previous = candidate;
            candidate /= 2;
        } else {
            // If 100 already fits it is returned at once, without trying larger sizes.
            if (first)
                return 100;
            const int next = candidate + std::abs(candidate - previous) / 2;
            previous = candidate;
            candidate = next;
        }
        first = false;
    }
    return candidate;
}

// ---- memory and single glyphs ---------------------------------------------------------

int TPDAUIEngineFontRendererTTF::GetMemoryUsage()
{
    // An estimate built from fixed per-renderer, per-size and per-glyph amounts plus each glyph
    // bitmap's reported memory, clamped to the largest int.
    size_t total = 200;
    for (const VectorP<TCachedSize>& cache : sizeCaches)
        for (int k = 0; k < cache.Count(); ++k) {
            const TCachedSize* s = cache[k];
            total += 56;
            for (int g = 0; g < s->glyphs.Count(); ++g)
                total += 140 + s->glyphs[g]->bitmap.GetMemoryUsed();
        }
    return (int)std::min<size_t>(total, 0x7FFFFFFF);
}

TDibIG* TPDAUIEngineFontRendererTTF::GetGlyph(int code, int size, TRectIG& source, int& advance,
                                              int& top)
{
    // Single glyphs always come from the regular face.
    TCachedSize* s = valid ? GetCachedSize(SlotRegular, size) : nullptr;
    TCachedChar* g = s ? GetCachedChar(*s, (uint16_t)code) : nullptr;
    if (!g || g->bitmap.IsEmpty())
        return nullptr;
    // source skips the one-pixel border around the glyph bitmap.
    source = TRectIG(1, 1, g->bitmapWidth + 1, g->bitmapRows + 1);
    advance = g->advance;
    // top is the glyph's offset below the line top, the ascender minus the glyph's height above
    // the baseline.
    top = s->ascender - g->bitmapTop;
    return &g->bitmap;
}

// ---- drawing --------------------------------------------------------------------------

void TPDAUIEngineFontRendererTTF::DrawGlyph(IDC& dc, const TCachedChar& g, const TCachedSize& size,
                                            int fontSize, int x, int y, TColorIG colour,
                                            int orientation, int cx, int cy)
{
    // Tabs and glyphs without ink draw nothing.
    if (g.code == '\t' || g.bitmapWidth <= 0 || g.bitmapRows <= 0 || g.bitmap.IsEmpty())
        return;
    const TRectIG src(1, 1, g.bitmapWidth + 1, g.bitmapRows + 1);
    const int left = x + g.bitmapLeft;
    // The glyph's top from the line top: fontSize plus the (usually negative) descender gives the
    // baseline, then bitmapTop is subtracted.
    const int top = y + fontSize + size.descender - g.bitmapTop;
    // Upright text is stretched straight into its box, colour applied by darkness.
    if (orientation != 90 && orientation != -90) {
        const TAdvStetchDIBitsData data(TAdvStetchDIBitsData::ModeColourByDarkness, colour, 0, 255,
                                        nullptr, 0, 0);
        dc.StretchDIBits_Adv(TRectIG(left, top, left + g.bitmapWidth, top + g.bitmapRows), src,
                             &g.bitmap, data);
        return;
    }
    // The glyph's centre turned about the text's centre, a quarter turn
    // clockwise for 90 and back for -90; the glyph turns with it.
    const int gx2 = 2 * left + g.bitmapWidth - 2 * cx;  // doubled offsets keep halves exact
    const int gy2 = 2 * top + g.bitmapRows - 2 * cy;
    const int tx2 = orientation == 90 ? -gy2 : gy2;
    const int ty2 = orientation == 90 ? gx2 : -gx2;
    // A turned glyph's box swaps width and height.
    const int w = g.bitmapRows, h = g.bitmapWidth;
    // For example cx 20, cy 10 and a glyph box (10,5) 4 wide, 6 tall give gx2 -16, gy2 -4; at 90
    // that becomes (4,-16) and the destination (19,0)..(25,4), centred at (22,2).
    const int dl = (2 * cx + tx2 - w) / 2, dt = (2 * cy + ty2 - h) / 2;
    const TRectIG dst(dl, dt, dl + w, dt + h);
    TMatriz3RodAdv turn;
    turn.SetRotation(orientation == 90 ? kQuarterTurn : -kQuarterTurn, src, dst);
    const TAdvStetchDIBitsData data(TAdvStetchDIBitsData::ModeColourByDarkness, colour, 0, 255,
                                    &turn, 0, 0);
    dc.StretchDIBits_Adv(dst, src, &g.bitmap, data);
}

namespace {

typedef TPDAUIEngineFontRendererTTF::TCachedSize TCachedSize;
typedef TPDAUIEngineFontRendererTTF::TCachedChar TCachedChar;

// A colour counts as light only when all three channels exceed 125; shadow and border colours are
// chosen against it.
bool Light(TColorIG c) { return c.R() > 125 && c.G() > 125 && c.B() > 125; }

// A colour escape's value into colour; false (colour unchanged) when it is none.
bool Decode(const DString& value, TColorIG& colour)
{
    // The decoded alpha is read but not kept.
    int alpha = 255;
    TColorIG decoded;
    if (!decoded.DecodeFromString(value.c_str(), &alpha))
        return false;
    colour = decoded;
    return true;
}

// What the layout recorded of every line.
struct Lines {
    // Parallel per-line records from LayoutRichText: width, count of blanks, height and descender,
    // and whether a break ended the line rather than wrapping.
    std::vector<int> widths, blanks, heights, descenders;
    std::vector<bool> ended;

    void Clear()
    {
        widths.clear();
        blanks.clear();
        heights.clear();
        descenders.clear();
        ended.clear();
    }
    int Count() const { return (int)heights.size(); }
    int SumHeights(int count) const
    {
        int total = 0;
        for (int k = 0; k < count && k < Count(); ++k)
            total += heights[k];
        return total;
    }
};

// The drawing pass over a laid-out text.
class Painter {
public:
    enum Align { AlignLeft, AlignRight, AlignCenter };

    // Keeps the pen position, current line, colours, alignment and float state while Run walks the
    // laid-out text; lines_ and text_ are referenced, not copied, so both must outlive the
    // painter.
    Painter(TPDAUIEngineFontRendererTTF& r, IDC& dc, const TPDAUIEngineStyleFont& font,
            TColorIG colour, const DUString& text, const Lines& lines, const TRectIG& rect,
            int top, int flags, int maxLines, int measuredWidth, Align align)
        : r_(r), dc_(dc), font_(font), colour_(colour), callerColour_(colour), text_(text),
          lines_(lines), rect_(rect), top_(top), maxLines_(maxLines),
          measuredWidth_(measuredWidth), align_(align),
          wrap_((flags & RichTextWordBreak) != 0),
          ellipsis_((flags & RichTextWordEllipsis) != 0),
          justify_((flags & RichTextJustify) != 0), room_(RichTextMinimumLineRoom()),
          turned_(font.orientation == 90 || font.orientation == -90)
    {
        // An empty client rectangle gives 0, which turns off the client-bottom check in Run.
        const TRectIG client = dc.GetClientRect();
        clientBottom_ = client.IsEmpty() ? 0 : client.bottom;
        // The rectangle's centre is the pivot about which turned glyphs are placed.
        cx_ = (rect.left + rect.right) / 2;
        cy_ = (rect.top + rect.bottom) / 2;
    }

    void Run();

private:
    int LineWidth(int line) const { return line < (int)lines_.widths.size() ? lines_.widths[line] : 0; }
    int LineX(int line) const;
    void StartLine(int line);
    bool NextLine(bool atImageBottom);
    void Glyph(char16_t c, int index);
    void Image(const TRichTextEscape& e);
    void Fetch() { size_ = r_.GetCachedSize(font_); }

    TPDAUIEngineFontRendererTTF& r_;
    IDC& dc_;
    TPDAUIEngineStyleFont font_;
    TColorIG colour_;
    const TColorIG callerColour_;
    const DUString& text_;
    const Lines& lines_;
    const TRectIG rect_;
    int top_;
    const int maxLines_;
    const int measuredWidth_;
    Align align_;
    const bool wrap_, ellipsis_;
    bool justify_;
    const int room_;
    const bool turned_;
    int clientBottom_ = 0;
    int cx_ = 0, cy_ = 0;
    TCachedSize* size_ = nullptr;
    int baseSize_ = 0;
    bool background_ = false;
    TColorIG backgroundColour_;
    int x_ = 0;
    int line_ = 0;
    bool firstGlyph_ = true;
    char16_t previous_ = 0xFFFF;
    int floatIndent_ = 0, floatBottom_ = 0;
    int extra_ = 0, remainder_ = 0;  // justification of the line
    bool firstBlank_ = true;
    bool stopped_ = false;
};

int Painter::LineX(int line) const
{
    const int w = LineWidth(line);
    switch (align_) {
    case AlignRight: return rect_.right - w;
    case AlignCenter: return rect_.left + (rect_.Width() - w) / 2;
    default: return rect_.left;
    }
}

void Painter::StartLine(int line)
{
    // Lines beside a floating image start after its indent.
    x_ = LineX(line) + floatIndent_;
    firstGlyph_ = true;
    previous_ = 0xFFFF;
    extra_ = remainder_ = 0;
    firstBlank_ = true;
    // Only wrapped lines with blanks are justified; a line ended by a break keeps its natural
    // spacing. For example a 200-wide rect, a 170-wide line and 4 blanks give 7 extra per blank,
    // plus 2 on the first.
    if (justify_ && line < lines_.Count() && !lines_.ended[line] && lines_.blanks[line] > 0) {
        const int free = rect_.Width() - lines_.widths[line];
        if (free > 0) {
            extra_ = free / lines_.blanks[line];
            remainder_ = free % lines_.blanks[line];
        }
    }
}

// False when drawing ends here.
bool Painter::NextLine(bool atImageBottom)
{
    // Whether the line being left was ended by a break is read before moving on, for the float
    // rule below.
    const bool ended = line_ < lines_.Count() && lines_.ended[line_];
    top_ += line_ < lines_.Count() ? lines_.heights[line_] : (size_ ? size_->lineHeight : 0);
    ++line_;
    // Drawing stops at maxLines (when positive) or after the last recorded line.
    if ((maxLines_ > 0 && line_ >= maxLines_) || line_ >= lines_.Count())
        return false;
    // After a floating image filled the line, the next line starts under the image with no indent.
    if (atImageBottom) {
        top_ = floatBottom_;
        floatIndent_ = 0;
    } else if (floatIndent_) {
        // As the layout did: a line ended by a break keeps the indent down to
        // the image's bottom, a wrapped one stops there.
        const bool reached = ended ? floatBottom_ < top_ : floatBottom_ <= top_;
        if (reached) {
            floatIndent_ = 0;
        } else if (floatIndent_ + room_ > rect_.Width()) {
            top_ = floatBottom_;
            floatIndent_ = 0;
        }
    }
    StartLine(line_);
    return true;
}

void Painter::Run()
{
    // baseSize_ is the starting size that style escapes resize against.
    baseSize_ = font_.size;
    Fetch();
    if (!size_)
        return;
    StartLine(0);
    const bool rich = font_.richText;
    const int n = text_.Length();
    for (int i = 0; i < n && !stopped_;) {
        // Drawing stops when fewer than 3 pixels of height remain in the rectangle, or in the
        // client area for upright text.
        if (top_ + 3 > rect_.bottom || (clientBottom_ > 0 && !turned_ && top_ + 3 > clientBottom_))
            break;
        char16_t c = text_[i];
        // Escapes are read only when the descriptor is rich text; otherwise a backslash is an
        // ordinary glyph.
        if (rich && c == '\\') {
            TRichTextEscape e;
            ParseRichTextEscape(text_, i, e);
            const int at = i;
            i = e.end;
            switch (e.kind) {
            case TRichTextEscape::Backslash: Glyph('\\', at); continue;
            case TRichTextEscape::Tab: Glyph('\t', at); continue;
            // Without word wrap, line breaks are skipped rather than starting a new line.
            case TRichTextEscape::LineBreak:
                if (wrap_ && !NextLine(false))
                    return;
                continue;
            case TRichTextEscape::Color:
                // "reset" restores the colour the caller passed in; an undecodable value leaves
                // the colour as it was.
                if (e.value == "reset")
                    colour_ = callerColour_;
                else
                    Decode(e.value, colour_);
                continue;
            case TRichTextEscape::BgColor:
                // Background filling is on only while a decodable colour is set; "reset" or a bad
                // value turns it off.
                background_ = e.value != "reset" && Decode(e.value, backgroundColour_);
                continue;
            case TRichTextEscape::Left: align_ = AlignLeft; continue;
            case TRichTextEscape::Right: align_ = AlignRight; continue;
            case TRichTextEscape::Center: align_ = AlignCenter; continue;
            case TRichTextEscape::Justify: justify_ = true; continue;
            case TRichTextEscape::Image: Image(e); continue;
            default:
                // A style change that alters the font needs the matching size cache; if none can
                // be made, drawing stops.
                if (ApplyRichTextStyle(e, font_, baseSize_)) {
                    Fetch();
                    if (!size_)
                        return;
                }
                continue;
            }
        }
        ++i;
        // NUL and carriage return are never drawn.
        if (c == 0 || c == '\r')
            continue;
        if (c == '\n') {
            if (wrap_ && !NextLine(false))
                return;
            continue;
        }
        Glyph(c, i - 1);
    }
}

void Painter::Glyph(char16_t c, int index)
{
    TCachedChar* g = r_.GetCachedChar(*size_, c);
    if (!g)
        return;
    // AdjustPairSpacing may move the pen between the previous and current characters.
    AdjustPairSpacing(previous_, c, font_.bold, x_);
    int advance;
    if (c == '\t') {
        // Tab stops lie every four widths of the 'a' glyph from the rectangle's left; with stops
        // of 24 and the pen at 30, the tab advances 18 to 48.
        const TCachedChar* a = r_.GetCachedChar(*size_, 'a');
        const int stop = a ? 4 * a->bitmapWidth : 0;
        const int pen = x_ - rect_.left;
        // When no 'a' width is known the tab advances nothing.
        advance = stop > 0 ? (pen / stop + 1) * stop - pen : 0;
    } else {
        advance = g->advance + (font_.bordered ? 2 : 0);
    }
    // Justified lines spread their free room over the inner blanks.
    if (c == ' ' && (extra_ || remainder_) && text_[index + 1] != '\n') {
        advance += extra_;
        if (firstBlank_)
            advance += remainder_;
        firstBlank_ = false;
    }
    // The first glyph of a line is shifted left by its bearing so its ink starts at the line's x.
    if (firstGlyph_)
        x_ -= g->bitmapLeft;
    // Past the right edge a glyph is still drawn when neither wrap nor ellipsis is set and it lies
    // within the measured width.
    const bool drawn = x_ <= rect_.right ||
                       (!wrap_ && !ellipsis_ && x_ - rect_.left <= measuredWidth_);
    if (drawn && c != '\t') {
        int y = top_;
        // In rich text, a glyph smaller than its line is moved down so its baseline matches the
        // line's recorded height and descender.
        if (font_.richText && line_ < lines_.Count() && size_->lineHeight != lines_.heights[line_])
            y += lines_.heights[line_] + lines_.descenders[line_] - size_->lineHeight -
                 size_->descender;
        const int o = font_.orientation;
        if (background_ && !turned_) {
            dc_.SetBrush(backgroundColour_);
            dc_.SetPen(backgroundColour_);
            dc_.Rectangle(x_, top_, x_ + g->width + advance, top_ + font_.size);
        }
        // The shadow is drawn one pixel right and down before the glyph, dark for light text and
        // light for dark text.
        if (font_.shadowed)
            r_.DrawGlyph(dc_, *g, *size_, font_.size, x_ + 1, y + 1,
                         Light(colour_) ? TColorIG(0x323232) : TColorIG(0xE1E1E1), o, cx_, cy_);
        // The border draws the glyph in a contrasting colour at the four neighbouring pixels, then
        // the glyph itself on top.
        if (font_.bordered) {
            const TColorIG edge = Light(colour_) ? TColorIG(0, 0, 0) : TColorIG(255, 255, 255);
            static const int kAround[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (const auto& d : kAround)
                r_.DrawGlyph(dc_, *g, *size_, font_.size, x_ + d[0], y + d[1], edge, o, cx_, cy_);
        }
        r_.DrawGlyph(dc_, *g, *size_, font_.size, x_, y, colour_, o, cx_, cy_);
        // The underline is skipped for turned text and drawn at least one pixel thick.
        if (font_.underline && !turned_) {
            const int uy = top_ + size_->ascender - size_->underlinePosition;
            dc_.SetPen(colour_, std::max(size_->underlineThickness, 1));
            dc_.Line(x_, uy, x_ + advance, uy);
        }
    }
    // The pen moves even for glyphs left undrawn, so later positions stay consistent with the
    // layout.
    x_ += advance;
    firstGlyph_ = false;
    previous_ = c;
}

void Painter::Image(const TRichTextEscape& e)
{
    TRichTextImage image;
    ParseRichTextImage(e.value, image);
    // Images need a manager, a name, and a pen still inside the rectangle.
    if (image.name.IsEmpty() || !r_.manager || x_ > rect_.right)
        return;
    TDibIG* bitmap = r_.manager->RequestImage(image.name.c_str());
    if (!bitmap || bitmap->IsEmpty())
        return;
    int w, h;
    RichTextImageSize(image, *bitmap, rect_.right - x_, w, h);
    const TRectIG dst(x_, top_, x_ + w, top_ + h);
    const TRectIG src(0, 0, bitmap->Width(), bitmap->AbsHeight());
    // An angle of 1 or more draws the image rotated by it; otherwise it is copied straight.
    if (image.angle >= 1) {
        TMatriz3RodAdv turn;
        turn.SetRotation((float)image.angle, src, dst);
        dc_.StretchDIBits_Adv(dst, src, bitmap,
                              TAdvStetchDIBitsData(33, TColorIG(), 0, 255, &turn, 0, 0));
    } else {
        dc_.StretchDIBits(dst, src, bitmap, IDC::RopSrcCopy);
    }
    // An inline image just moves the pen by its width.
    if (!image.floating) {
        x_ += w;
        return;
    }
    // A floating image indents the following lines until floatBottom_, its bottom plus vertical
    // margin.
    floatIndent_ = w + image.hMargin;
    floatBottom_ = top_ + h + image.vMargin;
    x_ += w + image.hMargin;
    // When too little room is left beside the image, the line moves below it; if no line remains,
    // drawing ends.
    if (wrap_ && x_ + room_ >= rect_.right && !NextLine(true))
        stopped_ = true;
}

} // namespace

int TPDAUIEngineFontRendererTTF::DrawText(IDC* dc, const TPDAUIEngineStyleFont& font,
                                          TColorIG color, const TColorIG* background,
                                          const CDString& text, TRectIG& rect, int flags,
                                          int maxLines)
{
    // An invalid renderer or too-small font draws nothing and returns 0.
    if (!valid || TooSmall(font.size))
        return 0;
    // Simplified characters are drawn; the caller's text stays as it is.
    const DUString original = TextToLayOut(font, text);
    const TPDAUIEngineStyleFont start = WorkingCopy(font, original);
    DUString u = original;
    TPDAUIEngineStyleFont f = start;
    TCachedSize* size = nullptr;
    Lines lines;
    TSizeIG extent;
    // LayoutRichText takes the text, font and size cache by reference and may change them, so it
    // works on copies and a second pass starts again from original and start.
    LayoutRichText(*this, extent, f, size, u, flags, rect.Width(), &lines.widths, &lines.blanks,
                   &lines.ended, &lines.heights, &lines.descenders, maxLines);
    // Text that lays out to nothing draws nothing.
    if (u.IsEmpty())
        return 0;
    // With the calculate flag nothing is drawn; the result comes from MeasureIntoRect.
    if (flags & RichTextCalcRect)
        return MeasureIntoRect(font, text, rect, flags);
    if (!dc)
        return 0;
    // The background rectangle is filled before any glyph.
    if (background) {
        dc->SetBrush(*background);
        dc->SetPen(*background);
        dc->Rectangle(rect);
    }

    const bool turned = font.orientation == 90 || font.orientation == -90;
    const bool wrap = (flags & RichTextWordBreak) != 0;
    Painter::Align align = (flags & RichTextRight)    ? Painter::AlignRight
                           : (flags & RichTextCenter) ? Painter::AlignCenter
                                                      : Painter::AlignLeft;
    // A centred text wider than its box reads from its start, cut by the ellipsis.
    if (!turned && align == Painter::AlignCenter && extent.cx > rect.Width() &&
        lines.Count() <= 3) {
        // Centred upright text of at most 3 lines that is wider than its box is drawn from the
        // left, laid out again with the ellipsis flag if it was not already set.
        align = Painter::AlignLeft;
        if (!(flags & RichTextWordEllipsis)) {
            flags |= RichTextWordEllipsis;
            u = original;
            f = start;
            size = nullptr;
            lines.Clear();
            LayoutRichText(*this, extent, f, size, u, flags, rect.Width(), &lines.widths,
                           &lines.blanks, &lines.ended, &lines.heights, &lines.descenders,
                           maxLines);
        }
    }

    int top = rect.top;
    // Lines counted for vertical placement: all of them, or at most maxLines when positive.
    const int shown = maxLines > 0 ? std::min(lines.Count(), maxLines) : lines.Count();
    if (flags & RichTextVCenter) {
        if (wrap) {
            // Wrapped text is centred by its shown lines' total height, but with a line limit it
            // never starts above the rectangle.
            top += (rect.Height() - lines.SumHeights(shown)) / 2;
            if (maxLines > 0)
                top = std::max(top, rect.top);
        } else {
            // Single-line text is centred by its font size: a 50-tall rect and size 20 start 16
            // below the top.
            top += (rect.Height() - start.size) / 2 + 1;
        }
    } else if (flags & RichTextBottom) {
        // Bottom alignment of unwrapped text places its first line against the bottom; wrapped
        // text is moved only when maxLines limits it.
        if (!wrap)
            top = rect.bottom - (lines.Count() ? lines.heights[0] : 0);
        else if (maxLines > 0)
            top = rect.bottom - lines.SumHeights(shown);
    }
    // The painter starts from the unaltered descriptor and walks the laid-out text, replaying
    // style escapes itself.
    Painter painter(*this, *dc, start, color, u, lines, rect, top, flags, maxLines, extent.cx,
                    align);
    painter.Run();
    return 1;
}
