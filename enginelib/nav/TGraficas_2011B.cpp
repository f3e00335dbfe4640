/*
 * Draws a track's altitude profile with cairo straight into the drawing context's target bitmap,
 * and turns mouse actions into changes of the visible window. The window (x0_..x1_ metres,
 * y0_..y1_ altitude) is mapped onto lastPlot_, the plot rectangle saved by the last Pinta. Hit
 * testing, selection zoom, pan and zoom all convert pixels through lastPlot_, so they do nothing
 * useful before a successful paint. FitToTrack sets the window from the actual track; zoomed_
 * records a user change that updateTrackData keeps. The first entry of tracks_ is the slot the
 * library fills through SetFirstObject.
 */
#include "enginelib/nav/TGraficas_2011B.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/draw/TFontIG.h"
#include "enginelib/nav/CairoSurface.h"
#include "enginelib/nav/TCairoFont.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TTrackRutaBase.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"

namespace {
// Room for the axis labels.
const int kLeftMargin = 40, kBottomMargin = 18, kTopMargin = 6, kRightMargin = 6;
// The smallest window width in metres, so that the divisions by x1_ - x0_ in the mapping functions
// never meet zero.
const double kMinimumSpan = 1e-3;

// cairo takes channels from 0 to 1, so each 0 to 255 channel is divided by 255.
void Rgb(cairo_t* cr, TColorIG c) { cairo_set_source_rgb(cr, c.R() / 255.0, c.G() / 255.0, c.B() / 255.0); }

// A round step for about n marks over span.
double NiceStep(double span, int n)
{
    // n is held at 1 or more to avoid dividing by zero; span 2300 and n 5 give raw 460, p 100, and
    // step 500 since 460 <= 500.
    const double raw = span / std::max(1, n);
    const double p = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p)
            return m * p;
    return 10 * p;
}
} // namespace

TGraficas_2011B::TGraficas_2011B() = default;
TGraficas_2011B::~TGraficas_2011B() = default;

void TGraficas_2011B::setFont(TFontIG* value, TFontIG* axis)
{
    // Sizes of zero or less are ignored, and larger ones are capped at 72.
    if (value && value->Size() > 0)
        valueFont_ = std::min(value->Size(), 72);
    if (axis && axis->Size() > 0)
        axisFont_ = std::min(axis->Size(), 72);
}

void TGraficas_2011B::addVuelo(TTrackRutaBase* track, bool)
{
    // Null and already-held tracks are ignored; the first track added becomes the shown one when
    // none is shown yet.
    if (!track || std::find(tracks_.begin(), tracks_.end(), track) != tracks_.end())
        return;
    tracks_.push_back(track);
    if (!actual_)
        setActualTrack(track);
}

void TGraficas_2011B::SetFirstObject(TTrackRutaBase* track)
{
    if (GetFirstObject() == track)
        return;
    // Read before the first slot changes, so the new track replaces the old first track on screen
    // only if the old one was being shown.
    const bool wasActual = actual_ == GetFirstObject();
    if (!tracks_.empty())
        tracks_.erase(tracks_.begin());
    // Any other copy of the new track is removed so it appears once, at the front; with null the
    // list just loses its first entry.
    tracks_.erase(std::remove(tracks_.begin(), tracks_.end(), track), tracks_.end());
    if (track)
        tracks_.insert(tracks_.begin(), track);
    if (wasActual || !actual_)
        setActualTrack(track);
}

void TGraficas_2011B::setActualTrack(TTrackRutaBase* track)
{
    actual_ = track;
    // A track set this way is also held, and the zoom is always reset to the whole track.
    if (track && std::find(tracks_.begin(), tracks_.end(), track) == tracks_.end())
        tracks_.push_back(track);
    resetZoom();
}

void TGraficas_2011B::updateTrackData()
{
    if (!zoomed_)
        FitToTrack();
}

void TGraficas_2011B::FitToTrack()
{
    // The window is 0..1 on both axes when there is no track or no points, so the mappings keep a
    // nonzero span.
    x0_ = 0, x1_ = 1, y0_ = 0, y1_ = 1;
    if (!actual_ || actual_->Puntos().empty())
        return;
    double lo = actual_->Puntos()[0].altitude, hi = lo;
    for (const TPuntoTrack& p : actual_->Puntos())
        lo = std::min(lo, p.altitude), hi = std::max(hi, p.altitude);
    // The window runs from 0 to the track's length, at least kMinimumSpan.
    x1_ = std::max(actual_->Length(), kMinimumSpan);
    // Some air above and below the profile.
    const double pad = std::max(5.0, (hi - lo) * 0.1);
    y0_ = lo - pad, y1_ = hi + pad;
}

void TGraficas_2011B::resetZoom()
{
    zoomed_ = false;
    FitToTrack();
}

void TGraficas_2011B::setDeslizador(TTrackRutaBase* track, double position, bool byTime)
{
    slider_ = position;
    sliderByTime_ = byTime;
}

double TGraficas_2011B::ScreenX(double metres) const
{
    // Linear map from metres to pixels: window 0..10000 m on a plot from 40 to 240 puts 2500 m at
    // 90.
    return lastPlot_.left + (metres - x0_) / (x1_ - x0_) * (lastPlot_.right - lastPlot_.left);
}

double TGraficas_2011B::ScreenY(double altitude) const
{
    // Screen y grows downward, so higher altitudes are placed nearer the top.
    return lastPlot_.bottom - (altitude - y0_) / (y1_ - y0_) * (lastPlot_.bottom - lastPlot_.top);
}

void TGraficas_2011B::PrepareText()
{
    // prepared is set only after a font with a face is found, so calls made before the viewer and
    // its font exist try again later.
    static bool prepared = false;  // once for the run
    const TLumorGPSEngineInterface* f = TLumorGPSEngineInterface::Instance();
    const TCairoFont* font = !prepared && f && f->visor ? &TCairoFont::Kept(f->visor->fontFile) : nullptr;
    if (!font || !font->Face())
        return;
    prepared = true;
    // The axis numbers at the graphs' own size, written where they show (text
    // outside the picture writes nothing): cairo keeps their glyphs.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, font->Face());
    cairo_set_font_size(cr, kAxisFontDefault * kAxisScale);
    cairo_move_to(cr, 2, 12);
    cairo_show_text(cr, "0123456789.");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

bool TGraficas_2011B::Pinta(IDC& dc, TRectIG rect)
{
    TDibIG* target = dc.GetTargetForDirectDrawing();
    cairo_surface_t* surface = target ? CreateCairoSurface(*target) : nullptr;
    // Without a target bitmap or with an empty rectangle nothing is drawn and any surface made is
    // released.
    if (!surface || rect.right <= rect.left || rect.bottom <= rect.top) {
        if (surface)
            cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
    const TRectIG clip = dc.GetClipRect();
    // The context's clip is intersected with rect, so drawing stays inside both.
    if (dc.HasClip()) {  // an empty clip too: then nothing shows
        cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        cairo_clip(cr);
    }
    Rgb(cr, background_);
    cairo_paint(cr);
    // Margins, text, lines and marks at the context's scale.
    const double s = dc.GetScale();
    auto px = [s](int n) { return (int)(n * s); };
    // View mode 0 adds no top margin; any other mode adds 4 units at the top.
    const int margin = viewMode_ == 0 ? 0 : 1;  // the interactive views leave room for their buttons
    // Margins are in units scaled by s: at s = 2 the left margin is 80 pixels.
    lastPlot_ = TRectIG(rect.left + px(kLeftMargin), rect.top + px(kTopMargin + margin * 4),
                        rect.right - px(kRightMargin), rect.bottom - px(kBottomMargin));
    // A plot too small, or a track with fewer than two points, clears lastPlot_, so getWidth gives
    // 0 and the mouse functions do nothing until a later paint succeeds.
    if (lastPlot_.right <= lastPlot_.left || lastPlot_.bottom <= lastPlot_.top || !actual_ ||
        actual_->Puntos().size() < 2) {
        lastPlot_ = TRectIG();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // The background has been painted, so the bitmap is marked changed even on this path.
        target->Touch();
        return false;
    }
    const TLumorGPSEngineInterface* f = TLumorGPSEngineInterface::Instance();
    if (!font_ && f && f->visor)
        font_ = &TCairoFont::Kept(f->visor->fontFile);
    if (font_ && font_->Face())
        cairo_set_font_face(cr, font_->Face());

    // Grid and axis labels; thin lines stay on whole pixels.
    const double thin = std::max(1.0, std::round(s)), half = std::fmod(thin, 2) / 2;
    cairo_set_line_width(cr, thin);
    cairo_set_font_size(cr, axisFont_ * kAxisScale * s);
    const double xStep = NiceStep(x1_ - x0_, 5), yStep = NiceStep(y1_ - y0_, 4);
    // Numbers and grid follow the background: dark on a light one, light on a dark one.
    const bool dark = background_.R() * 299 + background_.G() * 587 + background_.B() * 114 < 128000;
    const TColorIG ink = dark ? TColorIG(225, 230, 240) : TColorIG(51, 51, 51);
    // On a dark background the grid lies a quarter of the way to white: channel 0 becomes 63.
    const TColorIG grid = dark ? TColorIG((background_.R() * 3 + 255) / 4, (background_.G() * 3 + 255) / 4,
                                          (background_.B() * 3 + 255) / 4)
                               : TColorIG(204, 204, 204);
    // Marks start at the first multiple of the step at or past x0_; the 1e-9 slack keeps a mark
    // that falls exactly on x1_ despite rounding.
    for (double m = std::ceil(x0_ / xStep) * xStep; m <= x1_ + 1e-9; m += xStep) {
        const double x = std::floor(ScreenX(m)) + half;
        Rgb(cr, grid);
        cairo_move_to(cr, x, lastPlot_.top);
        cairo_line_to(cr, x, lastPlot_.bottom);
        cairo_stroke(cr);
        char label[32];
        // Labels are in kilometres, with one decimal when the step is under 1000 m: 2500 m with
        // step 500 shows "2.5".
        std::snprintf(label, sizeof label, xStep >= 1000 ? "%.0f" : "%.1f", m / 1000);
        Rgb(cr, ink);
        cairo_move_to(cr, x - 8 * s, rect.bottom - 4 * s);
        cairo_show_text(cr, label);
    }
    for (double a = std::ceil(y0_ / yStep) * yStep; a <= y1_ + 1e-9; a += yStep) {
        const double y = std::floor(ScreenY(a)) + half;
        Rgb(cr, grid);
        cairo_move_to(cr, lastPlot_.left, y);
        cairo_line_to(cr, lastPlot_.right, y);
        cairo_stroke(cr);
        char label[32];
        std::snprintf(label, sizeof label, "%.0f", a);
        Rgb(cr, ink);
        cairo_move_to(cr, rect.left + 2 * s, y + 4 * s);
        cairo_show_text(cr, label);
    }
    // The profile, filled below.
    cairo_save(cr);
    cairo_rectangle(cr, lastPlot_.left, lastPlot_.top, lastPlot_.right - lastPlot_.left,
                    lastPlot_.bottom - lastPlot_.top);
    cairo_clip(cr);
    const auto& pts = actual_->Puntos();
    // The fill path starts on the bottom edge under the first point and returns to it under the
    // last, so the area below the profile is closed; the plot clip keeps it inside.
    cairo_move_to(cr, ScreenX(pts[0].distance), lastPlot_.bottom);
    for (const TPuntoTrack& p : pts)
        cairo_line_to(cr, ScreenX(p.distance), ScreenY(p.altitude));
    cairo_line_to(cr, ScreenX(pts.back().distance), lastPlot_.bottom);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.35, 0.6, 0.3, 0.45);
    cairo_fill(cr);
    // The fill used up the path, so the line is traced again to stroke it.
    for (size_t i = 0; i < pts.size(); ++i)
        i ? cairo_line_to(cr, ScreenX(pts[i].distance), ScreenY(pts[i].altitude))
          : cairo_move_to(cr, ScreenX(pts[i].distance), ScreenY(pts[i].altitude));
    cairo_set_source_rgb(cr, 0.15, 0.4, 0.15);
    cairo_set_line_width(cr, 2 * s);
    cairo_stroke(cr);
    // The selection band.
    if (drawSelection_ && selStart_ >= 0 && selEnd_ >= 0) {
        // The selection is held in screen pixels and may run in either direction.
        cairo_rectangle(cr, std::min(selStart_, selEnd_), lastPlot_.top, std::abs(selEnd_ - selStart_),
                        lastPlot_.bottom - lastPlot_.top);
        cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.25);
        cairo_fill(cr);
    }
    // The slider: a distance, or the point reached at a time.
    double sliderMetres = -1;
    if (sliderByTime_) {
        // By time, the mark goes at the distance of the last point, in list order, whose nonzero
        // time is at or before the slider; with none it stays -1 and nothing is drawn.
        for (const TPuntoTrack& p : pts)
            if (p.time && p.time <= (long long)slider_)
                sliderMetres = p.distance;
    } else {
        sliderMetres = slider_;
    }
    if (sliderMetres >= 0) {
        const double x = std::floor(ScreenX(sliderMetres)) + 0.5;
        cairo_move_to(cr, x, lastPlot_.top);
        cairo_line_to(cr, x, lastPlot_.bottom);
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        cairo_set_line_width(cr, 2 * s);
        cairo_stroke(cr);
    }
    if (ball_) {
        // The ball sits on the profile under the mouse; only its x chooses the point.
        const PuntoGrafica p = findPuntoCoords(ballX_, ballY_, true);
        if (p.Found()) {
            cairo_arc(cr, p.x, p.y, (highlight_ ? 5 : 4) * s, 0, 6.2832);
            cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
            cairo_fill(cr);
        }
    }
    // The plot clip ends here, so the hint box may reach into the top margin.
    cairo_restore(cr);
    // The hint box: distance and altitude.
    if (hint_) {
        const PuntoGrafica p = findPuntoCoords(hintAt_.x, hintAt_.y, true);
        if (p.Found()) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f km  %.0f m", p.distance / 1000, p.altitude);
            const double size = valueFont_ * s;
            cairo_set_font_size(cr, size);
            cairo_text_extents_t ext;
            cairo_text_extents(cr, text, &ext);
            // The box is pushed left when needed so its right edge stays 8 units inside the plot's
            // right edge.
            const double bx = std::min(p.x + 6 * s, lastPlot_.right - ext.x_advance - 8 * s), by = lastPlot_.top + 2 * s;
            cairo_rectangle(cr, bx, by, ext.x_advance + 8 * s, size + 8 * s);
            cairo_set_source_rgb(cr, 1, 1, 0.85);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
            cairo_set_line_width(cr, thin);
            cairo_stroke(cr);
            cairo_move_to(cr, bx + 4 * s, by + size + 2 * s);
            cairo_show_text(cr, text);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    target->Touch();
    return false;
}

TGraficas_2011B::PuntoGrafica TGraficas_2011B::findPuntoCoords(int x, int y, bool) const
{
    PuntoGrafica out;
    // Uses lastPlot_ from the last paint; an x outside the plot finds nothing.
    if (!actual_ || actual_->Puntos().size() < 2 || getWidth() <= 0 || x < lastPlot_.left || x > lastPlot_.right)
        return out;
    // The inverse of ScreenX: on a plot from 40 to 240 with window 0..10000 m, x = 90 gives 2500
    // m.
    const double metres = x0_ + (double)(x - lastPlot_.left) / getWidth() * (x1_ - x0_);
    const auto& pts = actual_->Puntos();
    // Distances before the first point or after the last give nothing.
    if (metres < pts.front().distance || metres > pts.back().distance)
        return out;
    // The two points around the distance.
    auto it = std::lower_bound(pts.begin(), pts.end(), metres,
                               [](const TPuntoTrack& p, double m) { return p.distance < m; });
    // lower_bound gives the first point at or past the distance; at the start it moves on one so a
    // previous point exists.
    if (it == pts.begin())
        ++it;
    const TPuntoTrack& b = *it;
    const TPuntoTrack& a = *(it - 1);
    // Two points at the same distance give f = 0 and the earlier point's altitude.
    const double f = b.distance > a.distance ? (metres - a.distance) / (b.distance - a.distance) : 0;
    out.distance = metres;
    out.altitude = a.altitude + (b.altitude - a.altitude) * f;
    out.x = x;
    out.y = ScreenY(out.altitude);
    return out;
}

void TGraficas_2011B::activaHint(TPointIG point, bool found)
{
    hint_ = found;
    hintAt_ = point;
}

void TGraficas_2011B::zoomToSelection()
{
    if (getWidth() <= 0 || selStart_ < 0 || selEnd_ < 0 || selStart_ == selEnd_)
        return;
    // Both ends of the band use the same inverse mapping; only the horizontal window changes, and
    // a span under kMinimumSpan is ignored.
    const double a = x0_ + (double)(std::min(selStart_, selEnd_) - lastPlot_.left) / getWidth() * (x1_ - x0_);
    const double b = x0_ + (double)(std::max(selStart_, selEnd_) - lastPlot_.left) / getWidth() * (x1_ - x0_);
    if (b - a < kMinimumSpan)
        return;
    x0_ = a, x1_ = b;
    zoomed_ = true;
}

void TGraficas_2011B::setMove(int dx, int dy)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // Pixels become window units; a positive dx moves the window toward smaller distances, so the
    // profile follows a drag to the right.
    const double mx = dx * (x1_ - x0_) / getWidth(), my = dy * (y1_ - y0_) / getHeight();
    x0_ -= mx, x1_ -= mx;
    y0_ += my, y1_ += my;
    zoomed_ = true;
}

void TGraficas_2011B::setZoom(double fx, double fy, bool, int, int)
{
    if (getWidth() <= 0 || getHeight() <= 0 || !std::isfinite(fx) || !std::isfinite(fy))
        return;
    // On a plot 200 pixels wide, fx = 10 gives (200 + 20) / 200 = 1.1, a window 10% wider about
    // its centre; the factor never falls below 0.05.
    const double sx = std::max(0.05, (getWidth() + 2 * fx) / getWidth());
    const double sy = std::max(0.05, (getHeight() + 2 * fy) / getHeight());
    const double cx = (x0_ + x1_) / 2, cy = (y0_ + y1_) / 2;
    const double hx = std::max(kMinimumSpan, (x1_ - x0_) * sx / 2), hy = std::max(kMinimumSpan, (y1_ - y0_) * sy / 2);
    x0_ = cx - hx, x1_ = cx + hx, y0_ = cy - hy, y1_ = cy + hy;
    zoomed_ = true;
}

void TGraficas_2011B::mouseLeave()
{
    // The hint and the ball are hidden until the mouse sets them again.
    hint_ = false;
    ball_ = false;
}
