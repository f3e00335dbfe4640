#include "uiengine/core/TPDAUIEngineKeptUnder.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "enginelib/draw/IDC.h"
#include "uiengine/elements/TPDAUIEngineElement.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementIFrame.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

thread_local TPDAUIEngineKeptUnder* TPDAUIEngineKeptUnder::active_ = nullptr;
bool TPDAUIEngineKeptUnder::keepPictures = true;

namespace {

// A clip off the bitmap: nothing is drawn while it is the base clip, and a clip
// a container selects under it comes out empty, so it can be told apart.
const TRectIG kNowhere(-2, -2, -1, -1);

// Rows of 32-bit pixels from one bitmap to another.
void CopyRows(const uint8_t* from, ptrdiff_t fromStep, uint8_t* to, ptrdiff_t toStep, int width, int height)
{
    for (int y = 0; y < height; ++y, from += fromStep, to += toStep)
        std::memcpy(to, from, (size_t)width * 4);
}

bool Contains(const std::vector<TPDAUIEngineElement*>& list, const TPDAUIEngineElement* e)
{
    return std::find(list.begin(), list.end(), e) != list.end();
}

// A container whose children paint in the order of its list (or the reverse),
// with no clip of its own: what the parts painted from a picture pass through.
bool PlainContainer(TPDAUIEngineElement* e)
{
    auto* box = AsBox(e);
    if (!box || box->layout == TPDAUIEngineElementBox::LayoutVerticalScroll)
        return false;
    const std::type_info& kind = typeid(*e);
    if (kind == typeid(TPDAUIEngineElementBox) || kind == typeid(TPDAUIEngineElementIFrame) ||
        dynamic_cast<TPDAUIEngineElementPage*>(e))
        return true;
    return false;
}

} // namespace

TPDAUIEngineKeptUnder* TPDAUIEngineKeptUnder::For(const IDC* dc)
{
    return active_ && active_->dc_ == dc && dc->GetDib() == active_->bits_ ? active_ : nullptr;
}

void TPDAUIEngineKeptUnder::Clear()
{
    kept_.clear();
    refused_.clear();
}

void TPDAUIEngineKeptUnder::Drop(const TRectIG& r, const Kept* except)
{
    for (size_t i = kept_.size(); i-- > 0;) {
        TRectIG common;
        if (&kept_[i] != except && common.Intersect(kept_[i].rect, r))
            kept_.erase(kept_.begin() + (ptrdiff_t)i);
    }
}

bool TPDAUIEngineKeptUnder::Reachable(TPDAUIEngineElement* first)
{
    for (TPDAUIEngineElement* a = first->parent; a; a = a->parent) {
        if (PlainContainer(a))
            continue;
        auto* slider = dynamic_cast<TPDAUIEngineElementSliderBox*>(a);
        if (!slider || slider->InTransition())
            return false;
    }
    return true;
}

bool TPDAUIEngineKeptUnder::AllAfter(TPDAUIEngineElement* first) const
{
    for (TPDAUIEngineElement* s : sources_)
        if (s != first && MayPaintBefore(s, first))
            return false;
    return true;
}

bool TPDAUIEngineKeptUnder::Begin(IDCdir& dc, const TRectIG& r, const TPDAUIEngineDamage& painted)
{
    dc_ = &dc;
    back_ = &dc;
    bits_ = &dc.GetBackBuffer();
    part_ = r;
    mode_ = Plain;
    sources_.clear();
    marked_.clear();
    chain_.clear();
    replayed_ = nullptr;
    reached_ = failed_ = false;
    painted_ = &painted;
    plan_.clear();
    keeping_ = nullptr;
    unchanged_ = false;
    active_ = this;

    bool named = keepPictures && !painted.unnamed && (long long)r.Width() * r.Height() <= MaxPixels;
    for (const TPDAUIEngineDamage::Source& s : painted.sources) {
        TRectIG common;
        if (!common.Intersect(s.rect, r))
            continue;
        if (!s.element)
            named = false;
        else if (!Contains(sources_, s.element))
            sources_.push_back(s.element);
        if (s.element && !s.live && !Contains(marked_, s.element))
            marked_.push_back(s.element);
    }
    Kept* fit = nullptr;
    if (named)
        for (Kept& k : kept_)
            if (k.rect == r && Contains(sources_, k.first))
                fit = &k;
    // The way to the first source was looked at when its picture was kept; a
    // container on it that has begun to clip is seen as it is reached.
    if (fit && !Contains(refused_, fit->first)) {
        for (TPDAUIEngineElement* a = fit->first; a; a = a->parent)
            chain_.push_back(a);
        if (AllAfter(fit->first)) {
            Drop(r, fit);
            // What was dropped moved the one kept.
            for (Kept& k : kept_)
                if (k.rect == r && k.first == chain_.front())
                    fit = &k;
            replayed_ = fit;
            mode_ = Replay;
            Plan();
            // Every element there shows what it showed at the last paint of
            // the part, which the screen still holds.
            unchanged_ = true;
            for (const Source& s : plan_)
                unchanged_ = unchanged_ && s.laid;
            if (unchanged_) {
                ++replays;
                shownReplays += (int)plan_.size();
                return false;
            }
            // Nothing drawn until the first source paints, over the pixels
            // under it (or laid with it).
            dc.SetBaseClip(kNowhere);
            return true;
        }
        chain_.clear();
    }
    Drop(r, nullptr);
    if (named && (int)kept_.size() < MostParts && dc.GetBackBuffer().Bpp() == 32)
        mode_ = Capture;
    dc.SetBaseClip(r);
    return false;
}

bool TPDAUIEngineKeptUnder::Enter(TPDAUIEngineElement* c)
{
    if (mode_ == Plain || !c)
        return true;
    if (mode_ == Capture) {
        if (Contains(sources_, c)) {
            // The part whole under the clip: no container has narrowed it.
            if (dc_->GetClipRect() == part_ && !Contains(refused_, c) && Reachable(c))
                Take(c);
            mode_ = Plain;
        }
        return true;
    }
    if (reached_)
        return !LayShown(c);
    if (c == chain_.front()) {
        // A container that selected a clip of its own is not what was kept under.
        if (dc_->GetClipRect() != kNowhere) {
            failed_ = true;
            return false;
        }
        dc_->SetBaseClip(part_);
        reached_ = true;
        LayUnder();
        return !LayShown(c);
    }
    return Contains(chain_, c);
}

bool TPDAUIEngineKeptUnder::ValueOf(TPDAUIEngineElement* c, std::string& value)
{
    if (c->showsLiveData && !c->ShownValue(value))
        return false;
    auto* box = AsBox(c);
    if (!box)
        return true;
    for (int i = 0; i < box->children.Count(); ++i) {
        TPDAUIEngineElement* d = box->children[i];
        if (!d || !d->visible)
            continue;
        value.push_back('\x1f');
        if (!ValueOf(d, value))
            return false;
    }
    return true;
}

void TPDAUIEngineKeptUnder::Lay(const TDibIG& picture, const TRectIG& at)
{
    TDibIG& back = back_->GetBackBuffer();
    CopyRows(picture.Row(0), picture.RowStep(), back.Row(at.top) + (size_t)at.left * 4, back.RowStep(), at.Width(),
             at.Height());
    back.Touch();
}

bool TPDAUIEngineKeptUnder::MarkedInside(TPDAUIEngineElement* c) const
{
    for (TPDAUIEngineElement* s : sources_) {
        if (s == c && !Contains(marked_, s))
            continue;
        for (TPDAUIEngineElement* a = s; a; a = a->parent)
            if (a == c)
                return true;
    }
    return false;
}

TRectIG TPDAUIEngineKeptUnder::MarkedArea(const TPDAUIEngineElement* c) const
{
    TRectIG area;
    for (const TPDAUIEngineDamage::Source& s : painted_->sources) {
        TRectIG common;
        if (s.element == c && common.Intersect(s.rect, part_))
            area = area.IsEmpty() ? common : TRectIG::Joined(area, common);
    }
    return area;
}

TPDAUIEngineKeptUnder::Kept::Shown* TPDAUIEngineKeptUnder::ShownOf(const TPDAUIEngineElement* c)
{
    for (Kept::Shown& k : replayed_->shown)
        if (k.element == c)
            return &k;
    return nullptr;
}

TPDAUIEngineKeptUnder::Source* TPDAUIEngineKeptUnder::SourceOf(const TPDAUIEngineElement* c)
{
    for (Source& s : plan_)
        if (s.element == c)
            return &s;
    return nullptr;
}

void TPDAUIEngineKeptUnder::Plan()
{
    plan_.clear();
    for (TPDAUIEngineElement* e : sources_) {
        Source s;
        s.element = e;
        s.area = MarkedArea(e);
        s.told = e->showsLiveData && ValueOf(e, s.value);
        const Kept::Shown* kept = ShownOf(e);
        // Every container on its way tells when it comes to it and when it
        // is done, so what lies under it can be left for its picture.
        s.laid = s.told && kept && kept->rect == s.area && kept->value == s.value && !MarkedInside(e) &&
                 Reachable(e);
        plan_.push_back(std::move(s));
    }
    // A picture holds what was painted before its element there as it was
    // then: one whose place meets that of an element painted anew before it
    // is painted anew too.
    for (bool again = true; again;) {
        again = false;
        for (Source& s : plan_) {
            if (!s.laid)
                continue;
            for (const Source& o : plan_) {
                TRectIG common;
                if (!o.laid && common.Intersect(o.area, s.area) && MayPaintBefore(o.element, s.element)) {
                    s.laid = false;
                    again = true;
                    break;
                }
            }
        }
    }
}

bool TPDAUIEngineKeptUnder::MayPaintBefore(TPDAUIEngineElement* a, TPDAUIEngineElement* b)
{
    std::vector<TPDAUIEngineElement*> up;
    for (TPDAUIEngineElement* x = a; x; x = x->parent)
        up.push_back(x);
    TPDAUIEngineElement* below = nullptr;
    TPDAUIEngineElement* y = b;
    while (y && !Contains(up, y)) {
        below = y;
        y = y->parent;
    }
    if (!y || y == a)
        return true;   // apart, or b inside a
    if (y == b)
        return false;  // a inside b: b begins first
    if (!PlainContainer(y))
        return true;
    TPDAUIEngineElement* mine = up[std::find(up.begin(), up.end(), y) - up.begin() - 1];
    auto* box = static_cast<TPDAUIEngineElementBox*>(y);
    const int i = box->children.IndexOf(mine), j = box->children.IndexOf(below);
    const bool reverse = box->layout == TPDAUIEngineElementBox::LayoutStackInverted || box->drawInInvertOrder;
    return i < 0 || j < 0 || (reverse ? i > j : i < j);
}

void TPDAUIEngineKeptUnder::LayUnder()
{
    // The pixels under the first source, but where a picture of an element
    // will be laid: row by row, the spans between those places.
    const TDibIG& picture = *replayed_->picture;
    TDibIG& back = back_->GetBackBuffer();
    std::vector<std::pair<int, int>> spans;
    for (int y = part_.top; y < part_.bottom; ++y) {
        spans.clear();
        for (const Source& s : plan_)
            if (s.laid && y >= s.area.top && y < s.area.bottom)
                spans.emplace_back(s.area.left, s.area.right);
        std::sort(spans.begin(), spans.end());
        const uint8_t* from = picture.Row(y - part_.top);
        uint8_t* to = back.Row(y);
        int x = part_.left;
        spans.emplace_back(part_.right, part_.right);
        for (const std::pair<int, int>& span : spans) {
            if (span.first > x)
                std::memcpy(to + (size_t)x * 4, from + (size_t)(x - part_.left) * 4, (size_t)(span.first - x) * 4);
            x = std::max(x, span.second);
        }
    }
    back.Touch();
}

bool TPDAUIEngineKeptUnder::LayShown(TPDAUIEngineElement* c)
{
    // Inside a source being kept: part of its picture.
    Source* s = keeping_ ? nullptr : SourceOf(c);
    if (!s)
        return false;
    if (s->laid) {
        Lay(*ShownOf(c)->picture, s->area);
        s->done = true;
        ++shownReplays;
        return true;
    }
    if (s->told && !s->area.IsEmpty())
        keeping_ = c;
    else if (Kept::Shown* kept = ShownOf(c))
        replayed_->shown.erase(replayed_->shown.begin() + (kept - replayed_->shown.data()));
    return false;
}

void TPDAUIEngineKeptUnder::KeepShown()
{
    TPDAUIEngineElement* c = keeping_;
    keeping_ = nullptr;
    const Source* s = SourceOf(c);
    if (!replayed_ || failed_ || !s)
        return;
    const TRectIG area = s->area;
    Kept::Shown* kept = ShownOf(c);
    if (!kept || kept->rect != area) {
        const long long others = PixelsKept() - (kept ? (long long)kept->rect.Width() * kept->rect.Height() : 0);
        if (kept)
            replayed_->shown.erase(replayed_->shown.begin() + (kept - replayed_->shown.data()));
        if (others + (long long)area.Width() * area.Height() > MostPixelsKept)
            return;
        Kept::Shown added{c, area, std::string(), std::make_unique<TDibIG>()};
        if (!added.picture->Crea(area.Width(), area.Height(), 32))
            return;
        replayed_->shown.push_back(std::move(added));
        kept = &replayed_->shown.back();
    }
    const TDibIG& back = back_->GetBackBuffer();
    CopyRows(back.Row(area.top) + (size_t)area.left * 4, back.RowStep(), kept->picture->Row(0),
             kept->picture->RowStep(), area.Width(), area.Height());
    kept->value = s->value;
}

long long TPDAUIEngineKeptUnder::PixelsKept() const
{
    long long n = 0;
    for (const Kept& k : kept_) {
        n += (long long)k.rect.Width() * k.rect.Height();
        for (const Kept::Shown& shown : k.shown)
            n += (long long)shown.rect.Width() * shown.rect.Height();
    }
    return n;
}

void TPDAUIEngineKeptUnder::Take(TPDAUIEngineElement* first)
{
    const TDibIG& back = back_->GetBackBuffer();
    Kept k;
    k.rect = part_;
    k.first = first;
    k.picture = std::make_unique<TDibIG>();
    if (!k.picture->Crea(part_.Width(), part_.Height(), 32))
        return;
    CopyRows(back.Row(part_.top) + (size_t)part_.left * 4, back.RowStep(), k.picture->Row(0),
             k.picture->RowStep(), part_.Width(), part_.Height());
    kept_.push_back(std::move(k));
}

bool TPDAUIEngineKeptUnder::End(bool replay)
{
    if (!replay)
        return false;
    // An element whose place was left for its picture and never came: its
    // place holds the last frame.
    bool allLaid = true;
    for (const Source& s : plan_)
        allLaid = allLaid && (s.done || !s.laid);
    if (reached_ && !failed_ && allLaid) {
        ++replays;
        return false;
    }
    // The first source was not reached through the containers that know of
    // the picture: the part is painted as it stands, and never again this way
    // until the next whole paint.
    if (replayed_) {
        if (refused_.size() >= MostParts)
            refused_.clear();
        refused_.push_back(replayed_->first);
        kept_.erase(kept_.begin() + (replayed_ - kept_.data()));
    }
    replayed_ = nullptr;
    mode_ = Plain;
    dc_->SetBaseClip(part_);
    return true;
}

void TPDAUIEngineKeptUnder::Finish()
{
    if (dc_)
        dc_->ClearBaseClip();
    active_ = nullptr;
    dc_ = nullptr;
    back_ = nullptr;
    bits_ = nullptr;
    mode_ = Plain;
    sources_.clear();
    marked_.clear();
    chain_.clear();
    replayed_ = nullptr;
    keeping_ = nullptr;
    painted_ = nullptr;
    plan_.clear();
    unchanged_ = false;
}
