/*
 * Draws a numbered badge straight onto the device context's own bitmap. GetThis hands out one
 * shared instance, made on first use. Pinta_IconoBadgeNumber wraps the target in a cairo surface,
 * fills a circle in the given colour, centres white text on it in the visor's font, and then marks
 * the bitmap as changed.
 */
#include "enginelib/nav/TAppIcon.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/CairoSurface.h"
#include "enginelib/nav/TCairoFont.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

TAppIcon* TAppIcon::GetThis()
{
    static TAppIcon icon;
    return &icon;
}

void TAppIcon::Pinta_IconoBadgeNumber(IDC& dc, TRectIG rect, const char* text, TColorIG colour)
{
    TDibIG* target = dc.GetTargetForDirectDrawing();
    // With no direct-draw target, or no surface made from it, the call returns with nothing drawn
    // and nothing to release.
    cairo_surface_t* surface = target ? CreateCairoSurface(*target) : nullptr;
    if (!surface)
        return;
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w > 0 && h > 0) {
        cairo_t* cr = cairo_create(surface);
        const TRectIG clip = dc.GetClipRect();
        if (dc.HasClip()) {  // an empty clip too: then nothing shows
            cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
            cairo_clip(cr);
        }
        // The circle fits the shorter side: a 40 x 24 rectangle gives radius 12, centred 20 across
        // and 12 down from its corner, and text 14.4 units high.
        const double r = std::min(w, h) / 2;
        const double cx = rect.left + w / 2, cy = rect.top + h / 2;
        cairo_arc(cr, cx, cy, r, 0, 6.2831853);
        cairo_set_source_rgb(cr, colour.R() / 255.0, colour.G() / 255.0, colour.B() / 255.0);
        cairo_fill(cr);
        const TLumorGPSEngineInterface* f = TLumorGPSEngineInterface::Instance();
        std::unique_ptr<TCairoFont> font;
        if (f && f->visor)
            font = std::make_unique<TCairoFont>(f->visor->fontFile);
        // The font file is opened on every call; with no visor, no face or empty text only the
        // circle is drawn.
        if (font && font->Face() && text && *text) {
            cairo_set_font_face(cr, font->Face());
            cairo_set_font_size(cr, r * 1.2);
            cairo_text_extents_t e;
            cairo_text_extents(cr, text, &e);
            cairo_move_to(cr, cx - e.x_advance / 2, cy + e.height / 2);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_show_text(cr, text);
        }
        cairo_destroy(cr);
    }
    // Flushing before destroying makes cairo's writes reach the bitmap; this and Touch also run
    // when the rectangle was empty.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    target->Touch();
}
