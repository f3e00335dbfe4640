/*
 * Draws a compass from the library's course field in one of three looks, chosen by the content
 * size and by which skin images exist: a turning dial with orbiting letters and a bearing arrow, a
 * ring whose foreground turns, or a horizontal tape scrolled by the course. Paint stores the
 * course and bearing it drew; a 50 ms timer compares the live values with them and invalidates at
 * once on a large move, or after the tick limit on any change. When keepTurns is set, each turned
 * image is rendered into a kept premultiplied picture and reused while image, version,
 * destination, angle and visible part stay the same.
 */
#include "display/usercontrols/TUserControlCompass.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/TOrbetaAppServices.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/StretchData.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TValCampo.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
const double kPi = 3.14159265358979323846;
const int kFieldCourse = 47;
const int kFieldBearing = 313;
const int kTimerMs = 50;
// A course that moved by this much or less waits for the tick limit.
const int kCourseStep = 5;
// At 50 ms a tick, the limit is passed on the 16th tick (16 × 50 = 800 > 750).
const unsigned kTickLimitMs = 750;
// Sizes in skin pixels that choose the look.
const int kDialAbove = 64, kRoseAbove = 37, kRoseNarrowerThan = 100;
// The tape: a degree a pixel.
const int kTapeWidth = 360, kTapeHeight = 32;
const int kTextCentred = 1 | 4 | 32;  // centre, middle, one line
const int kRotatedKeyed = 33;

// Radians of -degrees, in -pi .. pi.
double TurnOf(double degrees)
{
    // fmod keeps the sign, hence the fold into -pi..pi. Example: 270 degrees gives -3pi/2, which
    // is below -pi and becomes pi/2.
    double a = std::fmod(-degrees * kPi / 180.0, 2 * kPi);
    if (a > kPi)
        a -= 2 * kPi;
    else if (a < -kPi)
        a += 2 * kPi;
    return a;
}

// Height can be negative; the absolute value is the row count.
int ImageHeight(const TDibIG* image) { return std::abs(image->Height()); }

// The largest rectangle of the image's proportions inside area, centred.
TRectIG Fitted(const TDibIG* image, double width, double height, const TRectIG& area)
{
    const double aw = area.right - area.left, ah = area.bottom - area.top;
    double w = width, h = height;
    // Only shrinks: a smaller image stays at its given size. Example: 100×50 in an 80×80 area
    // scales by 0.8 to 80×40, placed 20 pixels below the area's top.
    if (w > aw || h > ah) {
        const double f = std::min(aw / w, ah / h);
        w *= f;
        h *= f;
    }
    const int iw = std::max(0, (int)w), ih = std::max(0, (int)h);
    const int l = area.left + (int)((aw - iw) / 2), t = area.top + (int)((ah - ih) / 2);
    return TRectIG(l, t, l + iw, t + ih);
}

// The whole image turned by angle radians about the centre of dst.
void DrawTurned(IDC* dc, const TDibIG* image, const TRectIG& dst, double angle)
{
    const TRectIG src(0, 0, image->Width(), ImageHeight(image));
    TMatriz3RodAdv m;
    m.SetRotation((float)angle, src, dst);
    dc->StretchDIBits_Adv(dst, src, image, TAdvStetchDIBitsData(kRotatedKeyed, 0, 0, 255, &m, 0, 0));
}

// The pixels the turn of DrawTurned can touch: its corners' bounds.
bool TurnedBox(const TDibIG* image, const TRectIG& dst, double angle, TRectIG& box)
{
    const TRectIG src(0, 0, image->Width(), ImageHeight(image));
    TMatriz3RodAdv m;
    m.SetRotation((float)angle, src, dst);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // Bit 0 of i picks right or left and bit 1 picks bottom or top, so the four passes visit every
    // corner; the first corner seeds the bounds.
    for (int i = 0; i < 4; ++i) {
        double x, y;
        m.Transform(i & 1 ? src.right : src.left, i & 2 ? src.bottom : src.top, x, y);
        x0 = i ? std::min(x0, x) : x;
        x1 = i ? std::max(x1, x) : x;
        y0 = i ? std::min(y0, y) : y;
        y1 = i ? std::max(y1, y) : y;
    }
    // Far outside int range nothing is kept (drawn directly instead).
    const double limit = 1e9;
    if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit))
        return false;
    // floor and ceil keep the pixels the turn only partly covers.
    box = TRectIG((int)std::floor(x0), (int)std::floor(y0), (int)std::ceil(x1), (int)std::ceil(y1));
    // Also false when the box is too large for a bitmap, so the caller draws directly.
    return TDibIG::SizeAllowed(box.right - box.left, box.bottom - box.top);
}

// Within the clip already set (if any) and r.
class TClipScope {
public:
    // outer_ is taken before the clip changes, so the destructor can put it back.
    TClipScope(IDC* dc, const TRectIG& r) : dc_(dc), outer_(dc->GetClipRect())
    {
        hadClip_ = dc->HasClip();  // an empty one hides everything
        TRectIG clip = r;
        if (hadClip_)
            clip.IntersectWith(outer_);
        dc_->SelectClipRect(clip);
    }
    // Restores the earlier clip, or removes the clip when there was none.
    ~TClipScope()
    {
        if (hadClip_)
            dc_->SelectClipRect(outer_);
        else
            dc_->Fin_SelectClipRgn();
    }
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    IDC* dc_;
    TRectIG outer_;
    bool hadClip_ = false;
};
} // namespace

TUserControlCompass::TUserControlCompass(TOrbetaAppServices* app) : app(app)
{
    tag = "usercontrol/usercontrolCompass";
    font.size = 18;
    font.bold = true;
    timerInterval = kTimerMs;
}

void TUserControlCompass::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    // Without an engine no images are loaded and the timer is not started.
    if (!engine)
        return;
    TPDAUIEngineResources& store = engine->resources;
    image = store.GetImage("commonCompas");
    imgBackground2 = store.GetImage("commonCompas2Background");
    imgForeground2 = store.GetImage("commonCompas2Foreground");
    imgForeground2b = store.GetImage("commonCompas2Foreground2");
    imgArrow = store.GetImage("commonCompasArrow1");
    imgBackground3 = store.GetImage("commonCompas3Background");
    imgForeground3 = store.GetImage("commonCompas3Foreground");
    timerInterval = kTimerMs;
    StartTimer();
}

int TUserControlCompass::ReadCourse() const
{
    TValCampo v;
    // An unreadable course paints as 0.
    if (!app || !app->Engine().Retorna_Val_Campo_Global(kFieldCourse, v, false, false))
        return 0;
    return v.AsInteger();
}

float TUserControlCompass::ReadBearing() const
{
    TValCampo v;
    // -1000 lies outside any bearing, so OnTimer sees the bearing appearing or vanishing as a
    // change.
    if (!app || !app->Engine().Retorna_Val_Campo_Global(kFieldBearing, v, false, false) || !std::isfinite(v.valor))
        return -1000.0f;
    return (float)v.valor;
}

// Checked in order. At scale 1: height 70 with the dial image gives the dial; height 40, or width
// 80 at any height, gives the ring when both ring images exist; otherwise the tape when its
// background exists.
TUserControlCompass::EStyle TUserControlCompass::StyleForSize() const
{
    const float s = GetUIScale();
    if ((float)height > kDialAbove * s && image)
        return StyleDial;
    if (imgBackground3 && imgForeground3 && ((float)height > kRoseAbove * s || (float)width < kRoseNarrowerThan * s))
        return StyleRose;
    if (imgBackground2)
        return StyleTape;
    return StyleNone;
}

void TUserControlCompass::Paint(IDC* dc, int x, int y)
{
    // The base paints first, so the compass lies over it.
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
    // These become the values OnTimer compares against, and ticks restarts from this paint.
    course = ReadCourse();
    bearing = ReadBearing();
    ticks = 0;
    if (!dc)
        return;
    // Computed in 64 bits; an empty content rectangle, or one outside int range, paints nothing.
    const long long ox = (long long)x + left, oy = (long long)y + top;
    const long long b = borders[StateNormal].width;
    const long long l = ox + b + padding.left, t = oy + b + padding.top;
    const long long r = ox + width - b - padding.right, btm = oy + height - b - padding.bottom;
    if (l >= r || t >= btm || l < INT_MIN || r > INT_MAX || t < INT_MIN || btm > INT_MAX)
        return;
    const TRectIG content((int)l, (int)t, (int)r, (int)btm);
    switch (StyleForSize()) {
    case StyleDial:
        PaintDial(dc, content);
        break;
    case StyleRose:
        PaintRose(dc, content);
        break;
    case StyleTape:
        PaintTape(dc, content);
        break;
    case StyleNone:
        break;
    }
}

void TUserControlCompass::PaintDial(IDC* dc, const TRectIG& content)
{
    const float s = GetUIScale();
    TRectIG area = content;
    const int inset = (int)(2 * s);
    area.Inflate(-inset, -inset);
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // The dial is the image at UI scale, shrunk to fit the inset area.
    const TRectIG dial = Fitted(image, image->Width() * s, ImageHeight(image) * s, area);
    if (dial.right <= dial.left || dial.bottom <= dial.top)
        return;
    const double turn = TurnOf(course);
    if (keepTurns)
        keptDial.Draw(dc, image, dial, turn);
    else
        DrawTurned(dc, image, dial, turn);

    // The letters go round with the dial, upright, inside its rim.
    if (engine) {
        TPDAUIEngineStyleFont letterFont = font;
        // Half the smaller side, less half the font size, keeps the letters inside the rim.
        // Example: a 60-pixel dial with size 18 gives 21, so the font drops to 12 and the radius
        // grows to 25.
        double radius = std::min(dial.right - dial.left, dial.bottom - dial.top) / 2.0 - font.size / 2.0;
        if (radius <= 24) {
            letterFont.size = std::max(1, font.size - 6);
            radius += 4;
        }
        const double cx = (dial.left + dial.right) / 2.0, cy = (dial.top + dial.bottom) / 2.0;
        const char* letters[] = {"N", "E", "S", "W"};
        for (int i = 0; i < 4; ++i) {
            const DString letter(letters[i]);
            const TSizeIG size = engine->GetTextExtent(letterFont, letter);
            // sin for x and -cos for y put angle 0 straight up and turn clockwise on screen.
            // Example: course 90 gives a turn of -pi/2, which places N left of centre.
            const double a = i * kPi / 2 + turn;
            const int px = (int)std::lround(cx + radius * std::sin(a)), py = (int)std::lround(cy - radius * std::cos(a));
            const int w = std::max(1, size.cx), h = std::max(1, size.cy);
            TRectIG box(px - w / 2, py - h / 2, px - w / 2 + w, py - h / 2 + h);
            engine->DrawText(dc, letterFont, TColorIG(foregrounds[StateNormal]), nullptr, letter, box, kTextCentred);
        }
    }

    // A second, fresh read; the arrow draws only when the value is finite and not below -360.
    TValCampo bearing;
    if (imgArrow && app && app->Engine().Retorna_Val_Campo_Global(kFieldBearing, bearing, false, false) &&
        (float)bearing.valor >= -360.0f && std::isfinite(bearing.valor)) {
        // fmod keeps the sign, so -90 turns the arrow by -pi/2; the arrow turns by +bearing,
        // unlike the dial's -course.
        const double a = std::fmod((double)(float)bearing.valor, 360.0) * kPi / 180.0;
        if (keepTurns)
            keptArrow.Draw(dc, imgArrow, dial, a);
        else
            DrawTurned(dc, imgArrow, dial, a);
    }
}

bool TUserControlCompass::TKeptTurn::Make(const TDibIG* image, const TRectIG& dst, double angle, const TRectIG& part)
{
    valid_ = false;
    const int w = part.right - part.left, h = part.bottom - part.top;
    // A picture of the same size with alpha is reused and zeroed; otherwise a 32-bit picture with
    // alpha is created.
    if (picture_.Width() == w && picture_.AbsHeight() == h && picture_.Tiene_Alphas()) {
        for (int y = 0; y < h; ++y)
            std::memset(picture_.Row(y), 0, (size_t)w * 4);
        picture_.Touch();
    } else if (!picture_.Crea(w, h, 32, true)) {
        return false;
    }
    // The same turn onto transparent black, moved by whole pixels so that the
    // part drawn starts where the picture does, as on the target: what it
    // lays over the target, premultiplied.
    IDC off;
    if (!off.BeginPaintDib(&picture_))
        return false;
    // Shifting dst by the part's top-left makes target pixel (part.left, part.top) land on picture
    // pixel (0, 0).
    DrawTurned(&off, image,
               TRectIG(dst.left - part.left, dst.top - part.top, dst.right - part.left, dst.bottom - part.top), angle);
    off.EndPaintDib();
    picture_.SetPreMultipliedFlag(true);
    // Only the rectangle around what the turn covered is copied: laying a
    // transparent pixel over the target leaves it as it is.
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    // Any nonzero top (alpha) byte counts as covered; rows are scanned downward, so y + 1 is
    // always the newest bottom.
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(picture_.Row(y));
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
    }
    // Nothing covered gives an empty rectangle, and Draw then copies nothing.
    covered_ = x0 < x1 ? TRectIG(x0, y0, x1, y1) : TRectIG();
    ++turns;
    part_ = part;
    dst_ = dst;
    angle_ = angle;
    image_ = image;
    // Storing the version means an edited image is rendered again.
    version_ = image->Version();
    valid_ = true;
    return true;
}

void TUserControlCompass::TKeptTurn::Draw(IDC* dc, const TDibIG* image, const TRectIG& dst, double angle)
{
    // The part of the turn the target holds, whatever the clip: the turn's
    // samples are placed from its box's corner alike in the picture and on
    // the target (a paint of part of the screen gives the pixels of a whole one).
    TRectIG box, part;
    const TDibIG* target = dc->GetDib();
    // Without a target bitmap, or with an unusable box, the turn is drawn directly.
    if (!target || !TurnedBox(image, dst, angle, box)) {
        DrawTurned(dc, image, dst, angle);
        return;
    }
    const TRectIG shown(0, 0, target->Width(), target->AbsHeight());
    // The part is the turn's box cut to the whole target bitmap, not to the clip, so a partial
    // repaint reuses the same picture.
    if (!part.Intersect(box, shown))
        return;
    const TRectIG clip = dc->GetClipRect();
    TRectIG seen;
    // A clip that misses the part only skips the drawing; the kept picture is left as it is.
    if (dc->HasClip() && !seen.Intersect(clip, part))
        return;
    // The angle is compared exactly, so any course change renders again.
    const bool same = valid_ && image == image_ && image->Version() == version_ && dst == dst_ && angle == angle_ &&
                      part == part_;
    if (!same && !Make(image, dst, angle, part)) {
        DrawTurned(dc, image, dst, angle);
        return;
    }
    if (covered_.IsEmpty())
        return;
    TRectIG to = covered_;
    to.Offset(part_.left, part_.top);
    // Only the covered rectangle is copied, moved back into target coordinates by the part's
    // corner.
    dc->StretchDIBits_Adv(to, covered_, &picture_, TAdvStetchDIBitsData());
}

void TUserControlCompass::PaintRose(IDC* dc, const TRectIG& content)
{
    // As large as the content allows, in the ring's own proportions.
    const double iw = imgBackground3->Width(), ih = ImageHeight(imgBackground3);
    // Unlike Fitted alone, this also enlarges. Example: a 50×50 ring in 100×80 content grows by
    // 1.6 to 80×80, centred 10 pixels in from the left.
    const double grow =
        iw > 0 && ih > 0 ? std::min((content.right - content.left) / iw, (content.bottom - content.top) / ih) : 0.0;
    const TRectIG ring = Fitted(imgBackground3, iw * grow, ih * grow, content);
    if (ring.right <= ring.left || ring.bottom <= ring.top)
        return;
    // Without an engine, magenta is the transparent key.
    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColoresIG::F_Magenta;
    dc->StretchDIBits_Transparent(ring, TRectIG(0, 0, imgBackground3->Width(), ImageHeight(imgBackground3)),
                                  imgBackground3, key);
    if (keepTurns)
        keptRose.Draw(dc, imgForeground3, ring, TurnOf(course));
    else
        DrawTurned(dc, imgForeground3, ring, TurnOf(course));
}

void TUserControlCompass::PaintTape(IDC* dc, const TRectIG& content)
{
    const float s = GetUIScale();
    // At scale 2 the tape is 720×64; one degree spans tapeW / 360 pixels.
    const int tapeW = std::max(1, (int)(kTapeWidth * s)), tapeH = std::max(1, (int)(kTapeHeight * s));
    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColoresIG::F_Magenta;
    const int contentW = content.right - content.left, contentH = content.bottom - content.top;
    const int top = content.top + (contentH - tapeH) / 2;
    const int centre = content.left + contentW / 2;
    // The course's degree stands under the centre; the copies either side make
    // the tape wrap at 0 and 360.
    int degrees = course % 360;
    if (degrees < 0)
        degrees += 360;
    // Example: scale 2 and 90 degrees give a shift of 180, so the tape starts 180 pixels left of
    // centre and its degree 90 sits at the centre.
    const int shift = (int)std::lround(degrees * (double)tapeW / kTapeWidth);
    const long long start = (long long)centre - shift;
    // The source is cut to the image when the image is smaller than 360×32.
    const TRectIG src(0, 0, std::min(kTapeWidth, imgBackground2->Width()),
                      std::min(kTapeHeight, ImageHeight(imgBackground2)));
    // The clip restores when the function returns, after all three layers are drawn.
    TClipScope clip(dc, content);
    // Copies at start - tapeW, start and start + tapeW; any copy wholly outside the content is
    // skipped.
    for (int k = -1; k <= 1; ++k) {
        const long long l = start + (long long)k * tapeW;
        if (l >= content.right || l + tapeW <= content.left)
            continue;
        dc->StretchDIBits_Transparent(TRectIG((int)l, top, (int)(l + tapeW), top + tapeH), src, imgBackground2, key);
    }
    if (imgForeground2)
        dc->StretchDIBits_Transparent(TRectIG(centre - tapeW / 2, top, centre - tapeW / 2 + tapeW, top + tapeH),
                                      TRectIG(0, 0, kTapeWidth, kTapeHeight), imgForeground2, key);
    // The second foreground draws only when the content is wider than the tape, stretched over the
    // content's height.
    if (imgForeground2b && contentW > tapeW)
        dc->StretchDIBits_Transparent(
            TRectIG(centre - tapeW / 2, content.top + 1, centre - tapeW / 2 + tapeW, content.top + 1 + contentH),
            TRectIG(0, 0, kTapeWidth, kTapeHeight), imgForeground2b, key);
}

void TUserControlCompass::OnTimer(int interval, int now)
{
    // Hidden (on a card not shown, in a hidden box) it shows nothing: no ticks,
    // no repaint, until it shows again, and then it is painted whole.
    settled = true;
    if (!engine)
        return;
    // The stamp is taken before the visibility check, so a hidden control can still count as idle.
    tickStamp = engine->LiveDataStamp();
    if (engine->GetTopPage() != GetPage() || !IsShown())
        return;
    const int current = ReadCourse();
    if (ticks < INT_MAX)
        ++ticks;
    // Degrees moved the short way round: 358 to 2 is a move of 4.
    long long moved = std::llabs(((long long)current - course) % 360);
    moved = std::min(moved, 360 - moved);
    const bool bearingMoved = ReadBearing() != bearing;
    settled = moved == 0 && !bearingMoved;
    // Example: a move of 6 repaints at once; a move of 3 waits until ticks × 50 > 750. At that
    // point any change repaints, and no change restarts the count.
    if (moved > kCourseStep) {
        Invalidate();
    } else if ((unsigned long long)(unsigned)ticks * (unsigned)timerInterval > kTickLimitMs) {
        // The time is up: a repaint only when it would show something new.
        if (moved > 0 || bearingMoved)
            Invalidate();
        else
            ticks = 0;
    }
}

bool TUserControlCompass::TimerIdle(uint64_t stamp)
{
    // Idle only when the last tick found nothing moved, the engine has a nonzero live-data stamp,
    // and that stamp has not changed since the tick.
    return settled && engine && engine->liveDataStamp && stamp == tickStamp;
}

bool TUserControlCompass::ShownValue(std::string& value)
{
    // The course is read live; the bearing's raw value is appended, which is the cleared value
    // when the field is unreadable.
    usercontrols::AppendShown(value, ReadCourse());
    TValCampo v;
    usercontrols::ReadField(app, kFieldBearing, v);
    usercontrols::AppendShown(value, v.valor);
    return true;
}
