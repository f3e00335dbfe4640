/*
 * Lays a signpost text out into wrapped panels and paints them with cairo. NewSignPost cuts each
 * source line into shield, exit and word pieces, measures them with the painter's font, and fills
 * lines_ and height_. Pinta only reads that layout, so it paints whatever the last NewSignPost
 * left. The font file name is shared by all painters behind g_fontMutex, and each painter reopens
 * its font at its next layout when that name has changed.
 */
#include "enginelib/nav/TSignPostPaint.h"

#include <cairo.h>

#include <algorithm>
#include <mutex>

#include "enginelib/base/Path.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/CairoSurface.h"
#include "enginelib/nav/TCairoFont.h"

namespace {
std::mutex g_fontMutex;
std::string& FontFile()
{
    static std::string file = Path::ProgramFolder() + "/symbols/enginelib/fonts/DejaVuSans.ttf";
    return file;
}
const double kPanelGap = 4;
const double kShieldPad = 4;

cairo_t* Measurer(cairo_surface_t*& s)
{
    // A 1x1 surface is enough, because the context is used only to ask for text extents, never to
    // draw.
    s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    return cairo_create(s);
}
} // namespace

void TSignPostPaint::SetFontFile(const std::string& file)
{
    std::lock_guard<std::mutex> lock(g_fontMutex);
    FontFile() = file;
}

TSignPostPaint::TSignPostPaint()
{
    std::lock_guard<std::mutex> lock(g_fontMutex);
    font_ = new TCairoFont(FontFile());
}

TSignPostPaint::~TSignPostPaint() { delete font_; }

void TSignPostPaint::FollowFontFile()
{
    std::lock_guard<std::mutex> lock(g_fontMutex);
    if (font_->File() == FontFile())
        return;
    delete font_;
    font_ = new TCairoFont(FontFile());
}

void TSignPostPaint::Measure(Piece& piece) const
{
    if (!font_->Face()) {
        // Without a font face, the width is guessed at 0.6 of the font size per byte: "Leeds" at
        // size 14 is 5 × 8.4 = 42.
        piece.width = piece.text.size() * fontSize_ * 0.6;
        return;
    }
    cairo_surface_t* s;
    cairo_t* cr = Measurer(s);
    cairo_set_font_face(cr, font_->Face());
    cairo_set_font_size(cr, fontSize_);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, piece.text.c_str(), &ext);
    // Shields and exits get kShieldPad on each side, which matches Pinta drawing their text
    // kShieldPad in from the box's left edge.
    piece.width = ext.x_advance + (piece.kind == Piece::Text ? 0 : 2 * kShieldPad);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

void TSignPostPaint::NewSignPost(const char* text, int fontSize, bool bold, TColorIG fore, int maxWidth,
                                 int paddingInner)
{
    FollowFontFile();
    lines_.clear();
    fontSize_ = std::max(6, std::min(fontSize, 200));
    bold_ = bold;
    fore_ = fore;
    padding_ = std::max(0, std::min(paddingInner, 100));
    width_ = std::max(1, maxWidth);
    const std::string all = text ? text : "";
    size_t start = 0;
    // Testing start <= size makes an empty text, and a text ending in '\n', still give a last
    // panel with no pieces. So lines_ is never empty, and height_'s (size - 1) cannot wrap.
    while (start <= all.size()) {
        const size_t nl = all.find('\n', start);
        const std::string source = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Cut the line into shields, exit boxes and words.
        std::vector<Piece> pieces;
        bool green = false;
        for (size_t i = 0; i < source.size();) {
            const char open = source[i];
            const size_t close = open == '[' ? source.find(']', i) : open == '<' ? source.find('>', i) : std::string::npos;
            if (close != std::string::npos) {
                Piece p{open == '[' ? Piece::Shield : Piece::Exit, source.substr(i + 1, close - i - 1), 0};
                // A single exit box, or a shield starting with 'M', turns the whole source line
                // green, including every panel it wraps into.
                green = green || p.kind == Piece::Exit || (!p.text.empty() && p.text[0] == 'M');
                pieces.push_back(p);
                i = close + 1;
                continue;
            }
            if (source[i] == ' ') {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < source.size() && source[end] != ' ' && source[end] != '[' && source[end] != '<')
                ++end;
            // A word stops at '[' or '<', so at an unmatched one end equals i. Taking that single
            // byte as a word keeps i moving.
            if (end == i)
                ++end;
            pieces.push_back({Piece::Text, source.substr(i, end - i), 0});
            i = end;
        }
        // Wrap at pieces to the width.
        Line line;
        line.green = green;
        const double space = fontSize_ * 0.35;
        const double room = width_ - 2.0 * padding_;
        for (Piece& p : pieces) {
            Measure(p);
            const double needed = (line.pieces.empty() ? 0 : space) + p.width;
            // A piece starts a fresh line only when the current line already has pieces, so a
            // piece wider than room sits alone. With width 200, padding 4 and size 14, room is
            // 192, and 4.9 is added before each later piece.
            if (!line.pieces.empty() && line.width + needed > room) {
                lines_.push_back(line);
                line = Line();
                line.green = green;
            }
            line.width += (line.pieces.empty() ? 0 : space) + p.width;
            line.pieces.push_back(p);
        }
        lines_.push_back(line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    const double lineHeight = fontSize_ * 1.4 + 2 * padding_;
    // At size 14 and padding 4, a panel is 27.6 high; three panels with two 4 px gaps give 90.8,
    // truncated to 90.
    height_ = (int)(lines_.size() * lineHeight + (lines_.size() - 1) * kPanelGap);
}

void TSignPostPaint::Pinta(IDC& dc, TPointIG topLeft, int lineCount)
{
    TDibIG* target = dc.GetTargetForDirectDrawing();
    cairo_surface_t* surface = target ? CreateCairoSurface(*target) : nullptr;
    if (!surface)
        return;
    cairo_t* cr = cairo_create(surface);
    const TRectIG clip = dc.GetClipRect();
    if (dc.HasClip()) {  // an empty clip too: then nothing shows
        cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        cairo_clip(cr);
    }
    if (font_->Face())
        cairo_set_font_face(cr, font_->Face());
    cairo_set_font_size(cr, fontSize_);
    const double lineHeight = fontSize_ * 1.4 + 2 * padding_;
    const double space = fontSize_ * 0.35;
    double y = topLeft.y;
    const int count = std::min<int>(std::max(0, lineCount), (int)lines_.size());
    for (int i = 0; i < count; ++i) {
        const Line& line = lines_[i];
        if (line.green)
            cairo_set_source_rgb(cr, 0.05, 0.45, 0.2);
        else
            cairo_set_source_rgb(cr, 0.1, 0.3, 0.7);
        cairo_rectangle(cr, topLeft.x, y, width_, lineHeight);
        cairo_fill(cr);
        double x = topLeft.x + padding_;
        // Boxes fill the panel's inner height of 1.4 font sizes, and text sits on a baseline 1.05
        // font sizes below the inner top.
        const double baseline = y + padding_ + fontSize_ * 1.05;
        for (const Piece& p : line.pieces) {
            if (p.kind != Piece::Text) {
                const bool motorway = p.kind == Piece::Shield && !p.text.empty() && p.text[0] == 'M';
                if (p.kind == Piece::Exit)
                    cairo_set_source_rgb(cr, 1, 0.85, 0.1);
                else if (motorway)
                    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
                else
                    cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
                cairo_rectangle(cr, x, y + padding_, p.width, lineHeight - 2 * padding_);
                cairo_fill(cr);
                if (p.kind == Piece::Exit)
                    cairo_set_source_rgb(cr, 0, 0, 0);
                else
                    cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_move_to(cr, x + kShieldPad, baseline);
            } else {
                cairo_set_source_rgb(cr, fore_.R() / 255.0, fore_.G() / 255.0, fore_.B() / 255.0);
                cairo_move_to(cr, x, baseline);
            }
            // Without a face, panels and boxes are still filled but no text is shown, and x still
            // advances by the estimated width.
            if (font_->Face())
                cairo_show_text(cr, p.text.c_str());
            x += p.width + space;
        }
        y += lineHeight + kPanelGap;
    }
    // The context is destroyed first and the surface flushed, so cairo's drawing is written to the
    // target's memory before the surface is released.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    target->Touch();
}
