/*
 * Lays out rich text: backslash escapes ending in ';' switch style, size, colour and alignment,
 * add inline or left-floating images, and stand for line breaks and tabs, while glyph metrics come
 * from the TTF renderer. LayoutRichText builds one Layout pass. Its Run walks the text and hands
 * each character to Glyph. Wrap, EndLine and FinishLast close lines and add one LineRecords entry
 * per line to whichever caller vectors are given. Wrapping inserts '\n' into the text, an ellipsis
 * overwrites the tail with dots, and style escapes change the font in place, so the caller's text
 * and font both come back altered.
 */
#include "uiengine/fonts/TPDAUIEngineRichText.h"

#include <algorithm>
#include <string>

#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/fonts/TPDAUIEngineStyleFont.h"
#include "uiengine/fonts/TPDAUIEngineTextShaping.h"

namespace {

typedef TPDAUIEngineFontRendererTTF::TCachedSize TCachedSize;
typedef TPDAUIEngineFontRendererTTF::TCachedChar TCachedChar;

// HasRichTextMarker checks for this escape at the very start of a text.
const std::u16string kMarker = u"\\lumorrichtext;";
// Values longer than this (counted from the escape's name start) are cut.
const int kValueEnd = 50;
// Sizes and image extents a text may ask for are kept within these, so that
// sums over lines stay far from overflowing.
const int kMaxFontSize = 1000;
const int kMaxImageSide = TDibIG::MaxSide;

// Always leaves the prefix length in length, even when there is no match, so the caller can skip
// the prefix without measuring it again.
bool StartsWith(const std::u16string& name, const char16_t* prefix, size_t& length)
{
    length = std::char_traits<char16_t>::length(prefix);
    return name.compare(0, length, prefix) == 0;
}

bool IsBreakOpportunity(char16_t c)
{
    // Not after an opening bracket: "(waiting)" would lose its "(" to the line
    // above; the blank before the bracket is where such a line breaks.
    switch (c) {
    case ' ': case '-': case '_': case '+': case '.': case ')': case ']':
    case ':':
        return true;
    default:
        return false;
    }
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Widest is mutable so that Layout can update it through its const reference. Each vector left
// null is simply not filled.
struct LineRecords {
    mutable int widest;
    std::vector<int>* widths;
    std::vector<int>* blankCounts;
    std::vector<bool>* endsWithBreak;
    std::vector<int>* heights;
    std::vector<int>* descenders;

    void Add(int width, int blanks, bool ended, int height, int descender) const
    {
        widest = std::max(widest, width);
        if (widths)
            widths->push_back(width);
        if (blankCounts)
            blankCounts->push_back(blanks);
        if (endsWithBreak)
            endsWithBreak->push_back(ended);
        if (heights)
            heights->push_back(height);
        if (descenders)
            descenders->push_back(descender);
    }
};

// One layout pass over a text.
class Layout {
public:
    // A maxWidth of zero or less gives limit_ 0, which turns off wrapping and the ellipsis.
    Layout(TPDAUIEngineFontRendererTTF& renderer, TPDAUIEngineStyleFont& font, TCachedSize*& size,
           DUString& text, int flags, int maxWidth, const LineRecords& records, int maxLines)
        : r_(renderer), font_(font), size_(size), text_(text), maxWidth_(maxWidth),
          limit_(maxWidth > 0 ? maxWidth : 0), maxLines_(maxLines), records_(records),
          wrap_((flags & RichTextWordBreak) != 0), ellipsis_((flags & RichTextWordEllipsis) != 0),
          room_(RichTextMinimumLineRoom())
    {
    }

    TSizeIG Run();

private:
    // The last six glyphs placed on the line are kept in a ring, so Ellipsis can put its dots in
    // their place.
    struct Met {
        int pen;    // pen x before the glyph
        int index;  // its place in the text
    };

    void StartLine(int pen);
    void FetchSize() { size_ = r_.GetCachedSize(font_); }
    enum Step { Placed, Wrapped, Ended };
    Step Glyph(int& i, char16_t c);
    void Wrap(int& i, int penBefore);
    void EndLine();
    void FinishLast();
    void Image(const TRichTextEscape& e);
    bool Ellipsis(int i);

    TPDAUIEngineFontRendererTTF& r_;
    TPDAUIEngineStyleFont& font_;
    TCachedSize*& size_;
    DUString& text_;
    const int maxWidth_;
    const int limit_;  // 0: none
    const int maxLines_;
    const LineRecords& records_;
    const bool wrap_;
    const bool ellipsis_;
    // The narrowest width worth starting a line in beside a floating image.
    const int room_;
    const bool rtl_ = TPDAUIEngineFontRendererTTF::RightToLeft();
    // The clamped starting size that a "reset" font size goes back to.
    int baseSize_ = 0;

    int penX_ = 0;
    int lineStartX_ = 0;
    int lineTop_ = 0;
    int lineHeight_ = 0;
    int descender_ = 0;
    int blanks_ = 0;
    // -1 while the current line has no break opportunity yet.
    int breakIndex_ = -1;
    int breakWidth_ = 0;
    int breakHeight_ = 0;
    int breakSize_ = 0;  // the size in force at the break opportunity
    bool breakBold_ = false, breakItalic_ = false;
    // 0xFFFF means no previous glyph, so no pair spacing is applied.
    char16_t previous_ = 0xFFFF;
    int lines_ = 0;
    // While non-zero, new lines start this far right until lineTop_ passes floatBottom_.
    int floatIndent_ = 0;
    int floatBottom_ = 0;
    bool firstGlyph_ = true;
    Met history_[6] = {};
    int historyCount_ = 0;
    int historyNext_ = 0;
};

void Layout::StartLine(int pen)
{
    penX_ = pen;
    lineStartX_ = pen;
    blanks_ = 0;
    breakIndex_ = -1;
    firstGlyph_ = true;
    // The ellipsis only takes glyphs back on its own line.
    historyCount_ = 0;
    ++lines_;
}

TSizeIG Layout::Run()
{
    // Arabic is shaped before any measuring, and the text is reversed again once layout is done.
    if (rtl_)
        ShapeArabic(text_);
    else
        ReverseHebrewRuns(text_);
    font_.size = Clamp(font_.size, 1, kMaxFontSize);
    baseSize_ = font_.size;
    // A size the caller already cached is reused; if none can be fetched, the text measures as
    // zero.
    if (!size_)
        FetchSize();
    if (!size_)
        return TSizeIG(0, 0);
    lineHeight_ = size_->lineHeight;
    descender_ = size_->descender;

    const bool rich = font_.richText;
    // Wrapping lays characters out again; the cap keeps any text finite.
    const long cap = 3L * text_.Length() + 3;
    long steps = 0;
    int i = 0;
    while (i < text_.Length() && steps++ < cap) {
        char16_t c = text_[i];
        // Escapes are read only when the font asks for rich text; otherwise a backslash is an
        // ordinary glyph.
        if (rich && c == '\\') {
            TRichTextEscape e;
            ParseRichTextEscape(text_, i, e);
            switch (e.kind) {
            case TRichTextEscape::Backslash:
                break;  // a glyph, below
            case TRichTextEscape::LineBreak:
                c = '\n';
                break;
            case TRichTextEscape::Tab:
                c = '\t';
                break;
            case TRichTextEscape::Image:
                Image(e);
                i = e.end;
                continue;
            default:
                // Only changes that alter metrics (bold, italic, size) return true and need a new
                // cached size; underline and colour do not.
                if (ApplyRichTextStyle(e, font_, baseSize_)) {
                    FetchSize();
                    if (!size_)
                        return TSizeIG(0, 0);
                }
                i = e.end;
                continue;
            }
            // The escape stands for one character; the wrap works at its start.
            const int start = i;
            if (c == '\n') {
                if (wrap_)
                    EndLine();
                else
                    ++lines_;
                i = e.end;
                continue;
            }
            int at = start;
            const Step step = Glyph(at, c);
            if (step == Ended)
                break;
            // A wrap with no break opportunity leaves at just past the inserted newline, on the
            // backslash, so the escape is read again on the new line.
            i = step == Placed ? e.end : at;
            continue;
        }
        // NUL and carriage return take no room.
        if (c == 0 || c == '\r') {
            ++i;
            continue;
        }
        // A newline closes a line record only when wrapping; otherwise it just counts toward
        // maxLines.
        if (c == '\n') {
            if (wrap_)
                EndLine();
            else
                ++lines_;
            ++i;
            continue;
        }
        int at = i;
        const Step step = Glyph(at, c);
        if (step == Ended)
            break;
        i = step == Placed ? i + 1 : at;
    }
    FinishLast();

    if (rtl_)
        text_.ReverseFrase();
    // The height reaches the bottom of a floating image that is still in force if that lies lower
    // than the last line.
    return TSizeIG(records_.widest, std::max(lineTop_ + lineHeight_, floatIndent_ ? floatBottom_ : 0));
}

// Places one glyph at index i; after a wrap i is where layout goes on.
Layout::Step Layout::Glyph(int& i, char16_t c)
{
    const int penBefore = penX_;
    TCachedChar* g = r_.GetCachedChar(*size_, c);
    // Characters the renderer has no glyph for are skipped but count as placed.
    if (!g)
        return Placed;
    AdjustPairSpacing(previous_, c, font_.bold, penX_);
    int advance;
    if (c == '\t') {
        // Tab stops every four widths of "a"; a font without one has none.
        const TCachedChar* a = r_.GetCachedChar(*size_, 'a');
        const int stop = a ? 4 * a->bitmapWidth : 0;
        // With an "a" 5 wide the stop is 20; from pen 27 the advance is 2*20-27 = 13, so the pen
        // lands on 40.
        advance = stop > 0 ? (penX_ / stop + 1) * stop - penX_ : 0;
    } else {
        advance = g->advance + (font_.bordered ? 2 : 0);
    }
    // The first glyph of a line moves left by its bearing, so its ink starts at the line start.
    if (firstGlyph_)
        penX_ -= g->bitmapLeft;

    if (limit_ > 0) {
        // With maxLines 3 this holds from lines_ 2 on, that is on the third line, where wrapping
        // stops and only the ellipsis may cut.
        const bool lastLine = maxLines_ > 0 && lines_ >= maxLines_ - 1;
        // A glyph wider than the whole line stays on it: wrapping it again
        // would only make empty lines.
        const bool alone = penBefore <= lineStartX_;
        if (penX_ + advance > limit_ && wrap_ && !lastLine && !alone) {
            penX_ = penBefore;
            Wrap(i, penBefore);
            return Wrapped;
        }
        // The ellipsis test uses the glyph's ink width, where the wrap test uses its advance.
        if (penX_ + g->width > limit_ && ellipsis_) {
            // With no line limit (negative), dots need a break opportunity on the line; with a
            // limit, only the last line of wrapped text gets them.
            const bool allowed = maxLines_ < 0 ? breakIndex_ >= 0 : (lastLine && wrap_);
            if (allowed && Ellipsis(i))
                return Ended;
        }
    }

    penX_ += advance;
    lineHeight_ = std::max(lineHeight_, size_->lineHeight);
    descender_ = std::min(descender_, size_->descender);
    // Each placed glyph's start pen and index go into the ring, with the oldest dropped after six.
    history_[historyNext_] = Met{penBefore, i};
    historyNext_ = (historyNext_ + 1) % 6;
    historyCount_ = std::min(historyCount_ + 1, 6);
    firstGlyph_ = false;
    if (c == ' ')
        ++blanks_;
    // The style is saved too, so that Wrap can restore it for text laid out again after the break.
    if ((wrap_ || ellipsis_) && IsBreakOpportunity(c)) {
        breakIndex_ = i;
        // A blank ends the line before it; other break characters stay on it.
        breakWidth_ = c == ' ' ? penBefore : penX_;
        breakHeight_ = lineHeight_;
        breakSize_ = font_.size;
        breakBold_ = font_.bold;
        breakItalic_ = font_.italic;
    }
    if (c != 0)
        previous_ = c;
    return Placed;
}

void Layout::Wrap(int& i, int penBefore)
{
    // A blank that overflows is itself where the line breaks.
    const bool hasBreak = breakIndex_ >= 0 && text_[i] != ' ';
    const int height = hasBreak ? breakHeight_ : lineHeight_;
    // The blank the line breaks at is not one of the line's inner blanks.
    const bool trailingBlank = hasBreak && text_[breakIndex_] == ' ';
    // The line's width runs to its break, or to the overflow point if it has none, and a blank it
    // breaks at is not counted among its inner blanks.
    records_.Add(hasBreak ? breakWidth_ : penBefore, std::max(blanks_ - (trailingBlank ? 1 : 0), 0),
                 false, height, descender_);
    lineTop_ += height;
    // Lines past the image's bottom drop the indent; if the room left beside the image is too
    // narrow, layout jumps below it.
    if (floatIndent_) {
        if (lineTop_ >= floatBottom_) {
            floatIndent_ = 0;
        } else if (floatIndent_ + room_ > limit_) {
            lineTop_ = floatBottom_;
            floatIndent_ = 0;
        }
    }
    // With no break opportunity the line is cut at the overflow itself: an overflowing blank turns
    // into the newline, and any other character gets one inserted before it.
    if (!hasBreak) {
        if (i > 0) {
            if (text_[i] == ' ') {
                text_[i] = '\n';
                ++i;
            } else {
                text_.Insert(i, u'\n');
                ++i;
            }
        }
    } else {
        // The newline goes after the break character, and layout resumes just after it, so the
        // rest of the line's characters are measured again.
        text_.Insert(breakIndex_ + 1, u'\n');
        i = breakIndex_ + 2;
        // The characters after the break are laid out again in the style they
        // started with.
        if (font_.size != breakSize_ || font_.bold != breakBold_ || font_.italic != breakItalic_) {
            font_.size = breakSize_;
            font_.bold = breakBold_;
            font_.italic = breakItalic_;
            FetchSize();
        }
    }
    StartLine(floatIndent_);
    lineHeight_ = size_ ? size_->lineHeight : 0;
    descender_ = 0;
    previous_ = 0xFFFF;
}

// An explicit newline always ends a record marked as ended by a break.
void Layout::EndLine()
{
    records_.Add(penX_, blanks_, true, lineHeight_, descender_);
    lineTop_ += lineHeight_;
    lineHeight_ = size_->lineHeight;
    descender_ = size_->descender;
    int pen = 0;
    if (floatIndent_) {
        if (floatBottom_ < lineTop_) {
            floatIndent_ = 0;
        } else if (maxWidth_ != -1 && floatIndent_ + room_ > maxWidth_) {
            lineTop_ = floatBottom_;
            floatIndent_ = 0;
        } else {
            pen = floatIndent_;
        }
    }
    StartLine(pen);
    previous_ = 0xFFFF;
}

void Layout::FinishLast()
{
    records_.Add(penX_, blanks_, true, lineHeight_, descender_);
}

void Layout::Image(const TRichTextEscape& e)
{
    TRichTextImage image;
    ParseRichTextImage(e.value, image);
    // Images are skipped when unnamed, when the pen is already beyond maxWidth, or when the
    // renderer has no manager to load them from.
    if (image.name.IsEmpty() || maxWidth_ < penX_ || !r_.manager)
        return;
    TDibIG* bitmap = r_.manager->RequestImage(image.name.c_str());
    if (!bitmap || bitmap->IsEmpty())
        return;
    int w, h;
    RichTextImageSize(image, *bitmap, maxWidth_, w, h);
    // An inline image moves the pen and can only make its line taller.
    if (!image.floating) {
        lineHeight_ = std::max(lineHeight_, h);
        penX_ += w;
        return;
    }
    // A floating image indents each following line by its width plus margin until lineTop_ reaches
    // its bottom plus vertical margin.
    floatIndent_ = w + image.hMargin;
    floatBottom_ = lineTop_ + h + image.vMargin;
    penX_ += w + image.hMargin;
    // If the line beside the image is too narrow, it is closed and the next line starts below the
    // image with no indent.
    if (maxWidth_ > 0 && wrap_ && penX_ + room_ >= maxWidth_) {
        const bool hasBreak = breakIndex_ >= 0;
        records_.Add(hasBreak ? breakWidth_ : 0, std::max(blanks_ - 1, 0), false,
                     hasBreak ? breakHeight_ : lineHeight_, descender_);
        lineTop_ = floatBottom_;
        floatIndent_ = 0;
        StartLine(0);
        lineHeight_ = size_->lineHeight;
        descender_ = 0;
    }
}

bool Layout::Ellipsis(int i)
{
    int dotsWidth = 0, dotsHeight = 0;
    // The dots are measured in the current font, so their width follows the style in force.
    r_.GetTextExtent(dotsWidth, dotsHeight, font_, CDString("..."), 999, 0);
    const int padding = font_.paddingEllipsis;
    const int end = penX_ + padding + dotsWidth;
    int at = i;
    int dotsPen = penX_;  // where the dots start
    // Example: limit 100, padding 2, dots 12, and recent pens 95, 88, 80 from newest to oldest; a
    // pen must be below 86, so the glyph at pen 80 gives way to the dots.
    if (end >= limit_) {
        // Dots put in place of the last glyphs start where the first of them
        // started; the fewest that make room are taken.
        for (int k = 1; k <= historyCount_; ++k) {
            const Met& p = history_[(historyNext_ - k + 6) % 6];
            if (p.pen + padding + dotsWidth < limit_) {
                at = p.index;
                dotsPen = p.pen;
                break;
            }
        }
    }
    // The dots always exist in full: the text grows when they reach its end.
    while (text_.Length() < at + 3)
        text_ += u' ';
    for (int k = 0; k < 3; ++k)
        text_[at + k] = '.';
    // Everything after the dots is blanked: spaces, or newlines for right-to-left text.
    for (int k = at + 3; k < text_.Length(); ++k)
        text_[k] = rtl_ ? u'\n' : u' ';
    // The line ends where its dots do.
    penX_ = dotsPen + dotsWidth;
    return true;
}

} // namespace

// A text shorter than the marker compares as unequal.
bool HasRichTextMarker(const DUString& text)
{
    return text.Text().compare(0, kMarker.size(), kMarker) == 0;
}

// A doubled backslash becomes one backslash, a line break a newline, and a tab a single space; all
// other escapes are dropped.
DUString RichTextPlainText(const DUString& text)
{
    const int n = text.Length();
    std::u16string plain;
    plain.reserve((size_t)n);
    TRichTextEscape e;
    for (int i = 0; i < n;) {
        const char16_t c = text[i];
        if (c != u'\\') {
            plain += c;
            ++i;
            continue;
        }
        ParseRichTextEscape(text, i, e);
        if (e.kind == TRichTextEscape::Backslash)
            plain += u'\\';
        else if (e.kind == TRichTextEscape::LineBreak)
            plain += u'\n';
        else if (e.kind == TRichTextEscape::Tab)
            plain += u' ';
        // Moves on by at least one character whatever the escape reports.
        i = std::max(e.end, i + 1);
    }
    return DUString(plain.data(), (int)plain.size());
}

// index points at the backslash, and e.end is set to the first character after the escape.
void ParseRichTextEscape(const DUString& text, int index, TRichTextEscape& e)
{
    const int n = text.Length();
    const int start = index + 1;
    e.value.Empty();
    if (start < n && text[start] == '\\') {
        e.kind = TRichTextEscape::Backslash;
        e.end = start + 1;
        return;
    }
    // An escape runs to the next ';'. Without one it takes the rest of the text, and a valued
    // escape's value is then that rest, cut as below.
    const int semi = start < n ? text.Find(u';', start) : -1;
    const int nameEnd = semi < 0 ? n : semi;
    e.end = semi < 0 ? n : semi + 1;
    const std::u16string name =
        start < nameEnd ? text.Text().substr((size_t)start, (size_t)(nameEnd - start)) : std::u16string();

    struct Plain {
        const char16_t* name;
        TRichTextEscape::Kind kind;
    };
    static const Plain kPlain[] = {
        {u"b", TRichTextEscape::Bold},      {u"-b", TRichTextEscape::NoBold},
        {u"i", TRichTextEscape::Italic},    {u"-i", TRichTextEscape::NoItalic},
        {u"u", TRichTextEscape::Underline}, {u"-u", TRichTextEscape::NoUnderline},
        {u"n", TRichTextEscape::LineBreak}, {u"t", TRichTextEscape::Tab},
        {u"left", TRichTextEscape::Left},   {u"right", TRichTextEscape::Right},
        {u"center", TRichTextEscape::Center}, {u"justify", TRichTextEscape::Justify},
    };
    // Plain escapes match only the whole name.
    for (const Plain& p : kPlain)
        if (name == p.name) {
            e.kind = p.kind;
            return;
        }
    struct Valued {
        const char16_t* prefix;
        TRichTextEscape::Kind kind;
        bool capped;
    };
    static const Valued kValued[] = {
        {u"fontsize:", TRichTextEscape::FontSize, true},
        {u"color:", TRichTextEscape::Color, true},
        {u"bgcolor:", TRichTextEscape::BgColor, true},
        {u"image:", TRichTextEscape::Image, false},
    };
    for (const Valued& v : kValued) {
        size_t length;
        if (StartsWith(name, v.prefix, length)) {
            e.kind = v.kind;
            size_t count = name.size() - length;
            if (v.capped)
                count = std::min(count, length < (size_t)kValueEnd ? kValueEnd - length : 0);
            e.value = DUString(name.c_str() + length, (int)count).ToDString();
            return;
        }
    }
    // Unknown escapes are still consumed, up to their ';'.
    e.kind = TRichTextEscape::Unknown;
}

// "+" or "-" values change the size by their own length in characters, so "++" adds 2 and "-"
// takes off 1. Anything else is read as a number.
int RichTextFontSize(const DString& value, int current, int base)
{
    int size;
    if (value == "reset")
        size = base;
    else if (value.c_str()[0] == '+')
        size = current + value.Length();
    else if (value.c_str()[0] == '-')
        size = current - value.Length();
    else
        size = value.atoi();
    // A result of zero or less, which includes a value that is not a number, keeps the current
    // size.
    return size > 0 ? std::min(size, kMaxFontSize) : current;
}

// The fields are name|width|height|float|hMargin|vMargin|angle. Missing trailing fields keep their
// earlier values, and only "left" makes the image float.
void ParseRichTextImage(const DString& fields, TRichTextImage& image)
{
    Vector<DString> parts;
    // Empty fields count: split by hand.
    int from = 0;
    for (int k = 0; k < 7; ++k) {
        const int bar = fields.strchr('|', from);
        const int end = bar < 0 ? fields.Length() : bar;
        const DString part = fields.SubString(from, end - from);
        switch (k) {
        case 0: image.name = part; break;
        case 1: image.width = Clamp(part.atoi(), 0, kMaxImageSide); break;
        case 2: image.height = Clamp(part.atoi(), 0, kMaxImageSide); break;
        case 3: image.floating = part == "left"; break;
        case 4: image.hMargin = Clamp(part.atoi(), 0, kMaxImageSide); break;
        case 5: image.vMargin = Clamp(part.atoi(), 0, kMaxImageSide); break;
        case 6: image.angle = part.atoi(); break;
        }
        if (bar < 0)
            break;
        from = bar + 1;
    }
    // A zero margin, given or left out, becomes 10 across or 5 down.
    if (image.hMargin == 0)
        image.hMargin = 10;
    if (image.vMargin == 0)
        image.vMargin = 5;
}

// A zero width or height from the escape takes the bitmap's. Example: a 200x100 bitmap with 150
// available becomes 150x75.
void RichTextImageSize(const TRichTextImage& image, const TDibIG& bitmap, int available, int& width,
                       int& height)
{
    width = image.width ? image.width : bitmap.Width();
    height = image.height ? image.height : bitmap.AbsHeight();
    available = std::max(available, 0);
    if (width > available) {
        height = (int)((double)available * height / width);
        width = available;
    }
}

// Returns true only when the change needs new glyph metrics; a size escape that leaves the size as
// it was returns false.
bool ApplyRichTextStyle(const TRichTextEscape& e, TPDAUIEngineStyleFont& font, int baseSize)
{
    switch (e.kind) {
    case TRichTextEscape::Bold: font.bold = true; return true;
    case TRichTextEscape::NoBold: font.bold = false; return true;
    case TRichTextEscape::Italic: font.italic = true; return true;
    case TRichTextEscape::NoItalic: font.italic = false; return true;
    case TRichTextEscape::Underline: font.underline = true; return false;
    case TRichTextEscape::NoUnderline: font.underline = false; return false;
    case TRichTextEscape::FontSize: {
        const int size = RichTextFontSize(e.value, font.size, baseSize);
        if (size == font.size)
            return false;
        font.size = size;
        return true;
    }
    default:
        return false;
    }
}

int RichTextMinimumLineRoom()
{
    // 50 for each whole unit of the current skin scale.
    return 50 * (int)TPDAUIEngineSkinSettings::CurrentScale();
}

TSizeIG LayoutRichText(TPDAUIEngineFontRendererTTF& renderer, TSizeIG& extent,
                       TPDAUIEngineStyleFont& font, TCachedSize*& size, DUString& text, int flags,
                       int maxWidth, std::vector<int>* widths, std::vector<int>* blankCounts,
                       std::vector<bool>* endsWithBreak, std::vector<int>* heights,
                       std::vector<int>* descenders, int maxLines)
{
    // widest starts at 0, so an empty layout reports zero width; extent gets the same size that is
    // returned.
    const LineRecords records{0, widths, blankCounts, endsWithBreak, heights, descenders};
    Layout layout(renderer, font, size, text, flags, maxWidth, records, maxLines);
    extent = layout.Run();
    return extent;
}
