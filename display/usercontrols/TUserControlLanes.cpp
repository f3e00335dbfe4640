/*
 * Draws the lane text (field 364) as a row of per-character pictures. It only draws when lanes are
 * enabled in the config and field 300 lies within 0.0001..1000. Long texts are first shortened
 * around their capital letters. The frame's width comes from LaneTextWidth. shown records whether
 * the last paint drew, and HitTest answers null when it did not.
 */
#include "display/usercontrols/TUserControlLanes.h"

#include <algorithm>
#include <string>

#include "display/TOrbetaAppServices.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TConfig.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
const int kMaxUnshortened = 10;
const TColorIG kLaneKey(255, 0, 255);

// Sums are done in long long and clamped, so large offsets cannot overflow when turned back into
// int.
int Clamp(long long v) { return (int)std::max<long long>(-0x3FFFFFFF, std::min<long long>(v, 0x3FFFFFFF)); }
} // namespace

TUserControlLanes::TUserControlLanes(TOrbetaAppServices* a) : app(a) { tag = "usercontrol/usercontrolLanes"; }

TUserControlLanes::~TUserControlLanes() {}

// Letters are lanes, digits 1-9 and parentheses are separators, and anything else, '0' included,
// is other.
TUserControlLanes::Kind TUserControlLanes::KindOf(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return KindLane;
    if ((c >= '1' && c <= '9') || c == '(' || c == ')')
        return KindSeparator;
    return KindOther;
}

DString TUserControlLanes::ShortenLaneText(const DString& text)
{
    std::string s(text.c_str(), text.Length());
    if (!s.empty() && s[0] == '#')
        s.erase(0, 1);
    const int length = (int)s.size();
    if (length <= kMaxUnshortened)
        return DString(s.c_str(), (int)s.size());
    int first = -1, last = -1;
    for (int i = 0; i < length; ++i)
        if (s[i] >= 'A' && s[i] <= 'Z') {
            if (first < 0)
                first = i;
            last = i;
        }
    // Examples: "abCdefghijklm" (13 characters, capital at 2) cuts at 7 to give "abCdefg)";
    // "#abcdefGhijkl" drops '#', starts at 3 and gives "(efGhijkl".
    if (first < 0) {
        // No recommended lane to keep in view: the first ones.
        s.resize(kMaxUnshortened);
    } else if (first < length - last) {
        // The cut stays inside the text even when the last capital ends it.
        const int cut = std::min(std::max(last + 1, 7), length - 1);
        s.resize(cut + 1);
        s[cut] = ')';
    } else {
        const int start = std::max(first - 3, 0);
        s.erase(0, start);
        s[0] = '(';
    }
    return DString(s.c_str(), (int)s.size());
}

// Each run of same-kind characters counts once, and other characters are skipped without ending a
// run; with widths 32 and 4, "ab(C" gives 32+4+32=68.
int TUserControlLanes::LaneTextWidth(const DString& text, int laneWidth, int separatorWidth)
{
    int total = 0;
    Kind previous = KindOther;
    for (int i = 0; i < text.Length(); ++i) {
        const Kind kind = KindOf(text[i]);
        if (kind == KindOther || kind == previous)
            continue;
        total += kind == KindLane ? laneWidth : separatorWidth;
        previous = kind;
    }
    return total;
}

void TUserControlLanes::Paint(IDC* dc, int x, int y)
{
    TConfig* config = app ? app->Engine().config : nullptr;
    if (!app || !config || !config->showLanes) {
        shown = false;
        return;
    }
    TValCampo v;
    app->Engine().Retorna_Val_Campo_Global(300, v, true, false);
    if (!(v.valor >= 0.0001 && v.valor <= 1000.0)) {
        shown = false;
        return;
    }
    app->Engine().Retorna_Val_Campo_Global(364, v, false, false);
    if (v.texto.IsEmpty()) {
        shown = false;
        return;
    }
    // Height only grows, to at least Scale(40).
    height = std::max(height, Scale(40));
    const DString lanes = ShortenLaneText(v.texto);

    const float scale = GetUIScale();
    const int laneWidth = Scale(32), separatorWidth = Scale(4);
    const int ox = Clamp((long long)x + left), oy = Clamp((long long)y + top);
    // The frame spans the text's width plus Scale(8).
    const long long total = (long long)LaneTextWidth(lanes, laneWidth, separatorWidth) + Scale(8);
    const TRectIG frame(ox, oy, Clamp(ox + total), Clamp((long long)oy + height));
    PaintStyle(dc, frame, GetState());

    const int border = borders[StateNormal].width;
    int px = Clamp((long long)ox + border + padding.left);
    const int py = Clamp((long long)oy + border + padding.top + Scale(4));
    Kind previous = KindOther;
    int previousWidth = 0;
    for (int i = 0; i < lanes.Length(); ++i) {
        const char c = lanes[i];
        const TDibIG* picture = app->Engine().GetDibLaneInfoChar(c);
        // Characters without a picture are skipped and leave the run state unchanged.
        if (!picture)
            continue;
        const Kind kind = KindOf(c);
        // x moves on only when the kind changes, by the last picture's width, so characters of the
        // same run are drawn at the same x.
        if (kind != previous && previous != KindOther)
            px = Clamp((long long)px + previousWidth);
        const int w = (int)(picture->Width() * scale), h = (int)(picture->AbsHeight() * scale);
        if (dc)
            dc->StretchDIBits_Transparent(TRectIG(px, py, px + w, py + h),
                                          TRectIG(0, 0, picture->Width(), picture->AbsHeight()), picture,
                                          kLaneKey);
        previous = kind;
        previousWidth = w;
    }
    shown = true;
}

TPDAUIEngineElement* TUserControlLanes::HitTest(int x, int y)
{
    // When the last paint drew nothing, the control takes no hits.
    return shown ? TPDAUIEngineElementUserControl::HitTest(x, y) : nullptr;
}

// Appends the same checks Paint makes, in the same order: the config flag, field 300's range, then
// field 364's text.
bool TUserControlLanes::ShownValue(std::string& value)
{
    const TConfig* config = app ? app->Engine().config : nullptr;
    if (!config || !config->showLanes) {
        usercontrols::AppendShown(value, false);
        return true;
    }
    TValCampo v;
    app->Engine().Retorna_Val_Campo_Global(300, v, true, false);
    usercontrols::AppendShown(value, v.valor >= 0.0001 && v.valor <= 1000.0);
    app->Engine().Retorna_Val_Campo_Global(364, v, false, false);
    usercontrols::AppendShown(value, v.texto);
    return true;
}
