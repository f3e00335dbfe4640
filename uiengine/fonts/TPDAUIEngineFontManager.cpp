/*
 * Keeps the loaded font renderers and hands each text operation to the one whose family matches
 * the descriptor's name, ignoring case. AddFont chooses renderer kinds from the file's extension
 * and tries the bitmap, TrueType and system makers in that order. Adopt stores the first renderer
 * that comes back valid and rewrites known file-spelled family names. The first renderer stored
 * sets a process-wide default family, and Adopt and Clear bump a generation counter whenever that
 * name may change. The renderer base-class helpers at the end turn text into the UTF-16 string
 * that renderers lay out.
 */
#include "uiengine/fonts/TPDAUIEngineFontManager.h"

#include <atomic>

#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/fonts/TPDAUIEngineFontRendererCFONT.h"
#include "uiengine/fonts/TPDAUIEngineFontRendererGDI.h"
#include "uiengine/fonts/TPDAUIEngineFontRendererTTF.h"
#include "uiengine/fonts/TPDAUIEngineRichText.h"
#include "uiengine/fonts/TPDAUIEngineStyleFont.h"

namespace {

// One process-wide name, made on first use (descriptors may be built early).
DString& DefaultFamilyText()
{
    static DString family;
    return family;
}

// Bumped with release ordering by Adopt and Clear, and read with acquire ordering in
// DefaultFamilyGeneration; a cache compares its saved value with this one to tell whether
// DefaultFamily may have changed.
std::atomic<unsigned> g_defaultFamilyGeneration{0};

// Maps a lower-cased family name as read from a file to the spelling stored in the renderer; Adopt
// matches whole entries only.
struct FamilyRename {
    const char* from;
    const char* to;
};

// Families that a file name spells differently from the name skins use.
const FamilyRename kRenames[] = {
    {"couriernew", "Courier New"},
    {"liberationmono-regular", "Liberation Mono"},
    {"liberationsans-regular", "Liberation Sans"},
    {"freesans", "FreeSans"},
    {"freemono", "Free Mono"},
    {"freeserif", "Free Serif"},
    {"droidsans", "Droid Sans"},
    {"arialuni", "arialuni"},
    {"gbsn00lp", "AR PLSungtil GB"},
};

// Default makers installed by the constructor. Each one only constructs, and TryMake decides from
// valid whether the result is kept.
TPDAUIEngineFontManager::TFontRenderer* MakeBitmapRenderer(const char* path, const char* folder)
{
    return new TPDAUIEngineFontRendererCFONT(path, folder);
}

TPDAUIEngineFontManager::TFontRenderer* MakeTrueTypeRenderer(const char* path, const char* folder)
{
    return new TPDAUIEngineFontRendererTTF(path, folder);
}

TPDAUIEngineFontManager::TFontRenderer* MakeSystemRenderer(const char* path, const char* folder)
{
    return new TPDAUIEngineFontRendererGDI(path, folder);
}

} // namespace

// Worked example: with fontSizeIncrement 3 and no right-to-left language the limit is 5, so size 5
// counts as too small and size 6 is drawn; without skin settings only sizes up to 2 count.
bool TPDAUIEngineFontManager::TFontRenderer::TooSmall(const TPDAUIEngineStyleFont& font)
{
    const TPDAUIEngineSkinSettings* s = TPDAUIEngineSkinSettings::Current();
    int limit = 2;
    if (s) {
        limit += s->fontSizeIncrement;
        if (s->rightToLeft)
            limit += s->fontSizeIncrementRTL;
    }
    return limit >= font.size;
}

// The maker fields are public and start at this file's defaults; AddFont skips any maker that is
// later set to null.
TPDAUIEngineFontManager::TPDAUIEngineFontManager(FuncFontImageRequest request, void* context)
    : imageContext(context),
      imageRequest(request),
      renderers(2, 2, true),
      makeBitmapRenderer(&MakeBitmapRenderer),
      makeTrueTypeRenderer(&MakeTrueTypeRenderer),
      makeSystemRenderer(&MakeSystemRenderer)
{
}

TPDAUIEngineFontManager::~TPDAUIEngineFontManager() { Clear(); }

// A linear scan, so when two renderers share a family the one stored first wins.
int TPDAUIEngineFontManager::IndexOf(const char* family) const
{
    for (int i = 0; i < renderers.Count(); ++i)
        if (Dstrcmpi(renderers[i]->family.c_str(), family) == 0)
            return i;
    return -1;
}

TPDAUIEngineFontManager::TFontRenderer*
TPDAUIEngineFontManager::TryMake(FuncMakeRenderer make, const char* path, const char* folder)
{
    if (!make)
        return nullptr;
    TFontRenderer* r = make(path, folder);
    // A renderer that was constructed but failed to load is deleted here, so callers get either
    // null or a usable renderer.
    if (r && !r->valid) {
        delete r;
        r = nullptr;
    }
    return r;
}

// The extension tests match anywhere in the path. For "a.cfont" whose bitmap load fails, p is
// rewritten for the TrueType source and tried with the TrueType maker, then the system maker. An
// ".otf" file gets only the TrueType maker.
bool TPDAUIEngineFontManager::AddFont(const char* path, const char* folder)
{
    if (!path)
        return false;
    DString p(path);
    TFontRenderer* r = nullptr;
    if (p.Contains(".cfont")) {
        r = TryMake(makeBitmapRenderer, p.c_str(), folder);
        // A bitmap font that does not load is looked for as its TrueType source.
        if (!r)
            p.Sustituye(".cfont", ".ttf");
    }
    if (!r && (p.Contains(".ttf") || p.Contains(".otf")))
        r = TryMake(makeTrueTypeRenderer, p.c_str(), folder);
    if (!r && p.Contains(".ttf"))
        r = TryMake(makeSystemRenderer, p.c_str(), folder);
    if (!r)
        return false;
    Adopt(r);
    return true;
}

void TPDAUIEngineFontManager::Adopt(TFontRenderer* renderer)
{
    if (!renderer)
        return;
    // Adopt owns the renderer from here on: one the vector does not take is deleted at once.
    if (renderers.Add(renderer) < 0) {
        delete renderer;
        return;
    }
    // The lower-cased family is compared against whole rename entries, so a family "CourierNew"
    // becomes "Courier New" while "CourierNewBold" keeps its name.
    DString lower = renderer->family;
    lower.A_Minusculas();
    for (const FamilyRename& r : kRenames)
        if (lower == r.from) {
            renderer->family = r.to;
            break;
        }
    renderer->manager = this;
    // Only the renderer that makes the count one sets the default family; later ones leave it
    // alone until Clear empties it.
    if (renderers.Count() == 1)
    {
        DefaultFamilyText() = renderer->family;
        g_defaultFamilyGeneration.fetch_add(1, std::memory_order_release);
    }
}

TPDAUIEngineFontManager::TFontRenderer*
TPDAUIEngineFontManager::Find(const TPDAUIEngineStyleFont& font) const
{
    // The lookup uses the descriptor's name as the family.
    int i = IndexOf(font.name.c_str());
    return i < 0 ? nullptr : renderers[i];
}

void TPDAUIEngineFontManager::AdjustFont(TPDAUIEngineStyleFont& font)
{
    if (TFontRenderer* r = Find(font))
        r->AdjustFont(font);
}

void TPDAUIEngineFontManager::GetTextExtent(int& width, int& height,
                                            const TPDAUIEngineStyleFont& font,
                                            const CDString& text, int maxWidth, int flags)
{
    // The outputs are reset before the lookup, so an unknown family reports 0 x 0.
    width = 0;
    height = 0;
    if (TFontRenderer* r = Find(font))
        r->GetTextExtent(width, height, font, text, maxWidth, flags);
}

int TPDAUIEngineFontManager::FitFontSize(const TPDAUIEngineStyleFont& font, const CDString& text,
                                         const TRectIG& rect, int flags, int maxLines)
{
    TFontRenderer* r = Find(font);
    // With no matching renderer the descriptor's own size is returned, as if it already fits.
    return r ? r->FitFontSize(font, text, rect, flags, maxLines) : font.size;
}

int TPDAUIEngineFontManager::DrawText(IDC* dc, const TPDAUIEngineStyleFont& font, TColorIG color,
                                      const TColorIG* background, const CDString& text,
                                      TRectIG& rect, int flags, int maxLines)
{
    TFontRenderer* r = Find(font);
    return r ? r->DrawText(dc, font, color, background, text, rect, flags, maxLines) : 0;
}

int TPDAUIEngineFontManager::GetLinesHeight(const TPDAUIEngineStyleFont& font,
                                            const CDString& text, int lineCount, int width)
{
    // disabled is checked only here; the other operations still reach the renderers.
    if (disabled)
        return 0;
    TFontRenderer* r = Find(font);
    return r ? r->GetLinesHeight(font, text, lineCount, width) : 0;
}

TDibIG* TPDAUIEngineFontManager::GetGlyph(const char* family, int code, int size,
                                          TRectIG& source, int& advance, int& top)
{
    if (renderers.IsEmpty())
        return nullptr;
    // A null family is looked up as an empty name. Any name that matches no renderer falls back to
    // the first renderer loaded.
    int i = IndexOf(family ? family : "");
    return renderers[i < 0 ? 0 : i]->GetGlyph(code, size, source, advance, top);
}

void TPDAUIEngineFontManager::Clear()
{
    // The default family is emptied and the generation bumped even when no renderer was loaded.
    renderers.RemoveAll();
    DefaultFamilyText().Empty();
    g_defaultFamilyGeneration.fetch_add(1, std::memory_order_release);
}

bool TPDAUIEngineFontManager::HasTTFFont() const
{
    // path is the file that was actually opened, so a ".cfont" that fell back to its ".ttf" source
    // counts here as TrueType.
    for (int i = 0; i < renderers.Count(); ++i)
        if (renderers[i]->path.Contains(".ttf"))
            return true;
    return false;
}

bool TPDAUIEngineFontManager::HasCFONTFont() const
{
    for (int i = 0; i < renderers.Count(); ++i)
        if (renderers[i]->path.Contains(".cfont"))
            return true;
    return false;
}

int TPDAUIEngineFontManager::GetMemoryUsage() const
{
    // A fixed amount for the manager plus what each renderer reports.
    int total = 40;
    for (int i = 0; i < renderers.Count(); ++i)
        total += renderers[i]->GetMemoryUsage();
    return total;
}

void TPDAUIEngineFontManager::SetImageLoader(FuncFontImageRequest request, void* context)
{
    imageRequest = request;
    imageContext = context;
}

TDibIG* TPDAUIEngineFontManager::RequestImage(const char* name)
{
    // Both the loader and its context must be set; a loader with a null context yields null.
    if (imageRequest && imageContext)
        return imageRequest(imageContext, name);
    return nullptr;
}

const DString& TPDAUIEngineFontManager::DefaultFamily() { return DefaultFamilyText(); }

unsigned TPDAUIEngineFontManager::DefaultFamilyGeneration()
{
    return g_defaultFamilyGeneration.load(std::memory_order_acquire);
}

// Always returns 1. Worked example: for rect (10, 20, 110, 60) and text measuring 37 x 12 inside
// width 100, rect becomes (10, 20, 47, 32).
int TPDAUIEngineFontManager::TFontRenderer::MeasureIntoRect(const TPDAUIEngineStyleFont& font, const CDString& text,
                                                           TRectIG& rect, int flags)
{
    int w = 0, h = 0;
    GetTextExtent(w, h, font, text, rect.Width(), flags);
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    return 1;
}

DUString TPDAUIEngineFontManager::TFontRenderer::PlainTextToLayOut(const TPDAUIEngineStyleFont& font,
                                                                  const CDString& text)
{
    // Characters are simplified first, and rich-text escapes are stripped from that result.
    return AsPlainText(font, TextToLayOut(font, text));
}

DUString TPDAUIEngineFontManager::TFontRenderer::AsPlainText(const TPDAUIEngineStyleFont& font, DUString text)
{
    // Either the descriptor's rich-text flag or a marker found in the text itself is enough to
    // strip the escapes.
    if (font.richText || HasRichTextMarker(text))
        return RichTextPlainText(text);
    return text;
}

DUString TPDAUIEngineFontManager::TFontRenderer::TextToLayOut(const TPDAUIEngineStyleFont& font,
                                                             const CDString& text)
{
    // Without the flag the text is only converted to UTF-16. With it, simplification runs on a
    // copy, so the caller's text stays unchanged.
    if (!font.simplifyCharacters)
        return DUString(text);
    DString copy(text);
    copy.SimplificaAcentosEnyesEtc();
    return DUString(copy);
}
