/*
 * Loads a font file through the system font service and measures and draws text with it. The
 * constructor finds the file (next to the given path, else after moving up one folder and into
 * "base"), copies it into the given folder and registers that copy; the destructor unregisters it.
 * Measuring and drawing each select the descriptor's stock font into a device context, pass the
 * text through AsPlainText, and hand the system a font spec built by SystemFont. Measuring reuses
 * one lazily created context that the renderer deletes on destruction.
 */
#include "uiengine/fonts/TPDAUIEngineFontRendererGDI.h"

#include <new>

#include "enginelib/base/DUString.h"
#include "enginelib/base/TFicheroITV.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TSystemFonts.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/fonts/TPDAUIEngineStyleFont.h"

namespace {

// The system font of a descriptor: its stock font prepared at scale 1.
TSystemFonts::FontSpec SystemFont(const TPDAUIEngineStyleFont& font)
{
    // Starts from a default spec; the stock font is used only when it exists and Prepare(1.0f)
    // succeeds, otherwise the descriptor's face, size and weight fill it.
    TSystemFonts::FontSpec spec;
    if (font.stockFont && font.stockFont->Prepare(1.0f)) {
        spec = TSystemFonts::FontSpec::FromFont(*font.stockFont);
    } else {
        // No stock font (a size below 1): described the way the stock font would be.
        spec.face = font.name.c_str();
        spec.pixelHeight = font.size;
        spec.bold = font.bold;
    }
    // Stock fonts are shared by name, size and weight; underlining (an anchor
    // under the pointer) is the descriptor's own.
    spec.underline = font.underline;
    return spec;
}

// Copies src to dst through memory; false when anything fails.
bool CopyFile(TFicheroITV& src, const char* dst)
{
    const uint32_t size = src.FileSize();
    // A zero-size file still gets a one-byte buffer, so the null test below means only an
    // allocation failure.
    unsigned char* bytes = new (std::nothrow) unsigned char[size ? size : 1];
    if (!bytes)
        return false;
    bool ok = src.Lee(bytes, size) == size;
    if (ok) {
        TFicheroITV out;
        ok = out.Abre(dst, ITV_MODO_CREACION);
        if (ok) {
            ok = out.Escribe(bytes, size);
            // Cierra runs even after a failed write, and a failed close also makes the copy fail.
            ok = out.Cierra() && ok;
        }
    }
    delete[] bytes;
    return ok;
}

} // namespace

TPDAUIEngineFontRendererGDI::TPDAUIEngineFontRendererGDI(const char* file, const char* folder)
{
    // A null file or folder is read as an empty string.
    const TStringNomFitx given(file ? file : "");
    const DString nameExt = given.nom_fitx_ext();
    family = given.nom_fitx();
    TStringNomFitx copy;
    // The copy keeps the source's name and extension but lives in the given folder.
    copy.Set_Path_y_Fitx(folder ? folder : "", nameExt.c_str());
    copyPath = copy;

    TFicheroITV in;
    TStringNomFitx found = given;
    // The given path is tried first, then the same name after cd("..") and cd("base"); if both
    // fail, path stays unset and nothing is copied or registered.
    if (!in.Abre(found.c_str(), ITV_MODO_LECTURA)) {
        found.cd("..");
        found.cd("base");
        if (!in.Abre(found.c_str(), ITV_MODO_LECTURA))
            return;
    }
    // path records where the file was found, which may be the fallback location.
    path = found;
    const bool copied = CopyFile(in, copyPath.c_str());
    in.Cierra();
    // valid is set only when the copy succeeded and the system accepted the copy; the destructor
    // unregisters only in that case.
    if (copied)
        if (TSystemFonts* system = TSystemFonts::Instance())
            valid = system->AddFontResource(DUString(copyPath.c_str()).c_str()) != 0;
    // The name is recorded once the file was found, whether or not registration succeeded.
    fileNames.Add(nameExt);
}

TPDAUIEngineFontRendererGDI::~TPDAUIEngineFontRendererGDI()
{
    // Only a registered copy is removed, so a renderer whose registration failed leaves the system
    // fonts untouched.
    if (valid) {
        if (TSystemFonts* system = TSystemFonts::Instance())
            system->RemoveFontResource(DUString(copyPath.c_str()).c_str());
        valid = false;
    }
    delete measureDC;
}

void TPDAUIEngineFontRendererGDI::GetTextExtent(int& width, int& height,
                                                const TPDAUIEngineStyleFont& font,
                                                const CDString& text, int maxWidth, int flags)
{
    width = 0;
    height = 0;
    // Empty text measures zero wide and one line tall at the descriptor's size.
    if (text.IsEmpty()) {
        height = font.size;
        return;
    }
    TSystemFonts* system = TSystemFonts::Instance();
    if (system) {
        // Read as DrawText reads it, so that both agree.
        const DUString wide = AsPlainText(font, DUString(text));
        // A maxWidth below 1 means no limit; 99999 is the width and height used as an unbounded
        // box.
        TRectIG r(0, 0, maxWidth < 1 ? 99999 : maxWidth, 99999);
        // Created on first use and kept until destruction, so repeated measuring reuses one
        // context.
        if (!measureDC)
            measureDC = new IDC();
        // The previous font is kept so the context is restored after measuring.
        TFontIG* previous = measureDC->SelectFont(font.stockFont);
        // Measuring only, whatever flags the caller gave.
        if (system->DrawText(measureDC, SystemFont(font), wide.c_str(), wide.Length(), r,
                             unsigned(flags) | TSystemFonts::FmtCalcRect, TColorIG()) != 0) {
            // r is only read when DrawText returns nonzero; otherwise width and height stay 0.
            width = r.Width();
            height = r.Height();
        }
        measureDC->SelectFont(previous);
    }
    // The height is never below the font size, for example a measured 11 for size 14 becomes 14.
    if (height < font.size)
        height = font.size;
}

int TPDAUIEngineFontRendererGDI::FitFontSize(const TPDAUIEngineStyleFont& font,
                                             const CDString& text, const TRectIG& rect,
                                             int flags, int maxLines)
{
    // The descriptor's size is returned unchanged; rect, flags and maxLines do not influence it.
    return font.size;
}

int TPDAUIEngineFontRendererGDI::DrawText(IDC* dc, const TPDAUIEngineStyleFont& font,
                                          TColorIG color, const TColorIG* background,
                                          const CDString& text, TRectIG& rect, int flags,
                                          int maxLines)
{
    // Nothing is drawn and 0 returned for a too-small font or a null context.
    if (TooSmall(font) || !dc)
        return 0;
    // Drawing goes to the context that Obten_hdc returns, not to dc itself.
    IDC* target = static_cast<IDC*>(dc->Obten_hdc());
    const DUString wide = AsPlainText(font, DUString(text));
    TFontIG* previous = target->SelectFont(font.stockFont);
    // Only glyph pixels are painted; the background parameter is not used here.
    target->SetBkMode(IDC::BkTransparent);
    if (TSystemFonts* system = TSystemFonts::Instance())
        system->DrawText(target, SystemFont(font), wide.c_str(), wide.Length(), rect,
                         unsigned(flags), TColorIG(color.R(), color.G(), color.B()));
    target->SelectFont(previous);
    return 1;
}

int TPDAUIEngineFontRendererGDI::GetLinesHeight(const TPDAUIEngineStyleFont& font,
                                                const CDString& text, int lineCount, int width)
{
    // Each line counts as exactly the font size tall; text and width do not change the result.
    return lineCount * font.size;
}
