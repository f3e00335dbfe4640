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
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e);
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
        auto* slider = dynamic_cast<TPDAUIEngineElementSliderBox*>(a);
        if (slider ? slider->InTransition() : !PlainContainer(a))
            return false;
    }
    return true;
}

bool TPDAUIEngineKeptUnder::AllAfter(TPDAUIEngineElement* first) const
{
    for (TPDAUIEngineElement* s : sources_) {
        if (s == first)
            continue;
        // Up from s to the first element it shares with first's line.
        TPDAUIEngineElement* below = nullptr;
        TPDAUIEngineElement* a = s;
        while (a && !Contains(chain_, a)) {
            below = a;
            a = a->parent;
        }
        if (!a || a == s)
            return false;  // apart, or an ancestor of first: painted before it
        if (a == first)
            continue;      // inside first
        const size_t at = std::find(chain_.begin(), chain_.end(), a) - chain_.begin();
        TPDAUIEngineElement* mine = chain_[at - 1];
        if (!PlainContainer(a))
            return false;
        auto* box = static_cast<TPDAUIEngineElementBox*>(a);
        const int i = box->children.IndexOf(below), j = box->children.IndexOf(mine);
        const bool reverse =
            box->layout == TPDAUIEngineElementBox::LayoutStackInverted || box->drawInInvertOrder;
        if (i < 0 || j < 0 || (reverse ? i >= j : i <= j))
            return false;
    }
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
    chain_.clear();
    replayed_ = nullptr;
    reached_ = failed_ = false;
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
            // The pixels under the first source, then nothing drawn until it paints.
            TDibIG& back = dc.GetBackBuffer();
            CopyRows(fit->picture->Row(0), fit->picture->RowStep(), back.Row(r.top) + (size_t)r.left * 4,
                     back.RowStep(), r.Width(), r.Height());
            back.Touch();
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
        return true;
    if (c == chain_.front()) {
        // A container that selected a clip of its own is not what was kept under.
        if (dc_->GetClipRect() != kNowhere) {
            failed_ = true;
            return false;
        }
        dc_->SetBaseClip(part_);
        reached_ = true;
        return true;
    }
    return Contains(chain_, c);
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
    if (reached_ && !failed_) {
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
    chain_.clear();
    replayed_ = nullptr;
}
