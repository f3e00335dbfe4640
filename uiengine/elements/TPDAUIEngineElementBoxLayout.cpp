// Layout modes and minimum sizes of TPDAUIEngineElementBox.
//
// Intermediate values are 64-bit and held within +-2^40, and every value
// stored into an element is brought back into the int range (TPDAUIEngineSaturate),
// so that a hostile skin (huge sizes, spans or flex values) cannot overflow;
// within ordinary sizes the arithmetic is exactly the 32-bit one.
#include <cmath>
#include <vector>

#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineSaturate.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {

typedef TPDAUIEngineElement Element;
typedef TPDAUIEngineSaturate Sat;

// The layout pass's nesting depth (its number is the box's t_layoutPass_); and
// the box whose layout steps are running.
thread_local int t_passDepth = 0;
thread_local const TPDAUIEngineElementBox* t_placing = nullptr;

// Offered as the available width when a width is asked without a limit.
const int kUnlimited = 99999;

// A length set directly (without the child's SetBounds) is never negative.
int FitLength(double v)
{
    // Sat::Truncate turns the double into an int, and any negative result becomes 0. For example,
    // a cell of 4.0 with margins of 3 and 3 gives -2, which is stored as 0.
    int n = Sat::Truncate(v);
    return n < 0 ? 0 : n;
}

// Margins are widened to 64 bits, so sums of margins, sizes and paddings here are done in long
// long before being clamped back.
struct Margins {
    long long l, t, r, b;
};

Margins MarginsOf(const Element* c)
{
    const TPDAUIEngineMargins& m = c->margins;
    return {m.GetLeft(), m.GetTop(), m.GetRight(), m.GetBottom()};
}

// A child's minimum size; dependent is set when the answer depended on the
// size offered (an element whose measure says nothing is taken to).
long long MinH(Element* c, long long available, bool* dependent = nullptr)
{
    // This presets the measure note to "dependent". A box's GetMinimumHeight overwrites it through
    // NoteMeasure(dependent), so MeasureReadAvailable afterwards gives the callee's own answer, or
    // stays set when the callee reports nothing.
    Element::NoteMeasure(true);
    // The 64-bit offer is clamped into int range first, because children measure in int.
    const int v = c->GetMinimumHeight(Sat::Clamp(available));
    if (dependent && Element::MeasureReadAvailable())
        *dependent = true;
    return v;
}

long long MinW(Element* c, long long available, bool* dependent = nullptr)
{
    Element::NoteMeasure(true);
    const int v = c->GetMinimumWidth(Sat::Clamp(available));
    if (dependent && Element::MeasureReadAvailable())
        *dependent = true;
    return v;
}

void Place(Element* c, long long l, long long t, long long w, long long h)
{
    // All four values are clamped before SetBounds. A child box's SetBounds may defer its own
    // layout, or run it at once, depending on t_placing.
    c->SetBounds(Sat::Clamp(l), Sat::Clamp(t), Sat::Clamp(w), Sat::Clamp(h));
}

// MoveX and MoveY change only left or top, without SetBounds, so moving a child here starts no
// layout of its subtree.
void MoveX(Element* c, long long d) { c->left = Sat::Clamp((long long)c->left + d); }
void MoveY(Element* c, long long d) { c->top = Sat::Clamp((long long)c->top + d); }

// The box's frame: W, H, border width and paddings, and the content size.
struct Frame {
    // innerW and innerH are the content box: the size minus both borders and the two side
    // paddings. For example, W=200, B=2, pL=5, pR=5 gives innerW=186. pI is the gap added between
    // consecutive children.
    long long W, H, B, pL, pT, pR, pB, pI, innerW, innerH;
};

Frame FrameOf(const TPDAUIEngineElementBox* box)
{
    Frame f;
    f.W = box->width;
    f.H = box->height;
    // Only the normal-state border width is used, and it counts once on each side.
    f.B = box->borders[Element::StateNormal].width;
    f.pL = box->padding.left;
    f.pT = box->padding.top;
    f.pR = box->padding.right;
    f.pB = box->padding.bottom;
    f.pI = box->padding.inner;
    f.innerW = f.W - 2 * f.B - f.pL - f.pR;
    f.innerH = f.H - 2 * f.B - f.pT - f.pB;
    return f;
}

bool RightToLeft(const TPDAUIEngineElementBox* box)
{
    // A box attached to an engine takes the direction from that engine's skin settings; otherwise
    // it uses the current skin settings, and with neither it is left-to-right.
    if (box->engine)
        return box->engine->skinSettings.rightToLeft != 0;
    const TPDAUIEngineSkinSettings* s = TPDAUIEngineSkinSettings::Current();
    return s && s->rightToLeft;
}

// Cells of the Table layout: a skin may give 0 (or fewer), which counts as 1.
long long Cells(int n) { return n > 0 ? n : 1; }

} // namespace

bool TPDAUIEngineElementBox::IsVerticalFamily() const
{
    // These three modes are the ones LayoutVerticalFamily lays out and the ones the minimum-size
    // code stacks vertically.
    return layout == LayoutVertical || layout == LayoutVerticalInverted ||
           layout == LayoutVerticalSpaced;
}

bool TPDAUIEngineElementBox::IsHorizontalFamily() const
{
    // These five modes go to LayoutHorizontalFamily; the minimum-size code treats them as one row.
    return layout == LayoutHorizontal || layout == LayoutHorizontalInverted ||
           layout == LayoutHorizontalAutoLeftToRight || layout == LayoutHorizontalSpaced ||
           layout == LayoutHorizontalInvertedSpaced;
}

// ---- frame ----

void TPDAUIEngineElementBox::SetBounds(int l, int t, int w, int h)
{
    // Nested inside a running pass this keeps the pass number, so memos stay valid. A top-level
    // call opens a new pass.
    TLayoutPass pass;
    // The old height is kept to tell whether a Flow box's remembered minimum sizes still hold.
    const int oldHeight = height;
    TPDAUIEngineElement::SetBounds(l, t, w, h);
    // A Flow box measures its children against its own height.
    if (layout == LayoutFlow && height != oldHeight)
        ForgetMinimumSizes();
    // Placed by its parent box in the middle of the parent's layout, which may
    // place it again (flex, overflow, a second scroll pass): its own children
    // wait until the parent is done, so that a subtree is laid out once per
    // pass. The parent reads nothing of the subtree but this rectangle.
    if (parent && parent == t_placing) {
        // The flag is picked up by the parent's LayoutChildren after it restores t_placing, or
        // earlier through SettleBeforeDirectResize.
        layoutPending = 1;
        return;
    }
    // A box not placed by the box whose layout steps are running lays out its children
    // immediately.
    LayoutChildren();
}

void TPDAUIEngineElementBox::SetBoundsLayingOutNow(int l, int t, int w, int h)
{
    // This calls the box's own SetBounds explicitly. If that deferred the layout because the
    // parent is placing, the children are laid out now anyway.
    TPDAUIEngineElementBox::SetBounds(l, t, w, h);
    if (layoutPending)
        LayoutChildren();
}

void TPDAUIEngineElementBox::LayoutChildren()
{
    TLayoutPass pass;
    TBoxScaleScope scope(this);
    // The flag is cleared before laying out, so a pending box is not laid out twice by the loop at
    // the end of its parent's LayoutChildren.
    layoutPending = 0;
    // t_placing is saved and restored around the mode's steps, so that a nested LayoutChildren
    // (run for a pending child) hands back the correct outer box.
    const TPDAUIEngineElementBox* outer = t_placing;
    t_placing = this;
    switch (layout) {
    case LayoutVertical:
    case LayoutVerticalInverted:
    case LayoutVerticalSpaced:
        LayoutVerticalFamily();
        break;
    case LayoutHorizontal:
    case LayoutHorizontalInverted:
    case LayoutHorizontalAutoLeftToRight:
    case LayoutHorizontalSpaced:
    case LayoutHorizontalInvertedSpaced:
        LayoutHorizontalFamily();
        break;
    case LayoutFlow:
        LayoutFlowMode();
        break;
    case LayoutAbsolute:
        // Absolute re-applies each visible child's own rectangle through SetBounds, so a child box
        // lays out its content without being moved or resized.
        for (int i = 0; i < children.Count(); ++i) {
            Element* c = children[i];
            if (c->visible)
                c->SetBounds(c->left, c->top, c->width, c->height);
        }
        break;
    case LayoutStack:
    case LayoutStackInverted:
        LayoutStackMode();
        break;
    case LayoutVerticalScroll:
        LayoutVerticalScrollMode();
        break;
    case LayoutTable:
        LayoutTableMode();
        break;
    case LayoutCardVertical:
        LayoutCardVerticalMode();
        break;
    case LayoutCardHorizontal:
        LayoutCardHorizontalMode();
        break;
    case LayoutAuto:
        LayoutAutoMode();
        break;
    default:
        break;
    }
    t_placing = outer;
    // The children placed meanwhile lay out at their final rectangles.
    for (int i = 0; i < children.Count(); ++i)
        if (children[i]->layoutPending)
            static_cast<TPDAUIEngineElementBox*>(children[i])->LayoutChildren();
}

// Callers use this just before writing a child's width or height directly, without SetBounds, so
// that a deferred layout of that child is run first rather than left pending.
void TPDAUIEngineElementBox::SettleBeforeDirectResize(TPDAUIEngineElement* child)
{
    // Only a box placed during this layout waits (see SetBounds).
    if (child->layoutPending)
        static_cast<TPDAUIEngineElementBox*>(child)->LayoutChildren();
}

// A child whose rectangle this layout will not change again lays out its own
// children at once, while what measuring it read is still in the cache, not in
// a later pass over the whole tree.
void TPDAUIEngineElementBox::PlaceFinal(TPDAUIEngineElement* child) { SettleBeforeDirectResize(child); }

// ---- Vertical, VerticalInverted, VerticalSpaced ----

void TPDAUIEngineElementBox::LayoutVerticalFamily()
{
    const Frame f = FrameOf(this);
    const int count = children.Count();
    // In this family align places children across the box's width. AlignAuto becomes AlignEnd
    // under right-to-left and AlignStart otherwise.
    int a = align;
    if (a == AlignAuto)
        a = RightToLeft(this) ? AlignEnd : AlignStart;

    // The cursor starts inside the top border and padding. Each visible child then advances it by
    // its height, both vertical margins and the inner padding.
    long long y = f.B + f.pT;
    int n = 0;
    long long flexSum = 0;
    Element* firstVisible = nullptr;
    Element* lastVisible = nullptr;
    // Without weights and without a child taking the difference, where the
    // loop below puts a child is where it stays (only moved, with its subtree).
    bool final = !(overflowY == FlexFirstChild || overflowY == FlexLastChild || underflowY == FlexFirstChild ||
                   underflowY == FlexLastChild);
    // If the visible children's flex values sum to zero (none set, or values that cancel such as 2
    // and -2), no flex step follows, and each child can settle its subtree right after placement.
    if (final) {
        long long weights = 0;
        for (int i = 0; i < count; ++i)
            if (children[i]->visible)
                weights = Sat::Wide(weights + children[i]->flex);
        final = weights == 0;
    }
    for (int i = 0; i < count; ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        ++n;
        if (!firstVisible)
            firstVisible = c;
        lastVisible = c;
        const Margins m = MarginsOf(c);
        // Height is measured first, at the width left inside the child's side margins. For the
        // non-stretch alignments the width is then asked at that height.
        const long long h = MinH(c, f.innerW - m.l - m.r);
        switch (a) {
        case AlignStretch:
            Place(c, f.B + f.pL + m.l, y + m.t, f.innerW - m.l - m.r, h);
            break;
        case AlignStart:
            Place(c, f.B + f.pL + m.l, y + m.t, MinW(c, h), h);
            break;
        case AlignCenter: {
            const long long w = MinW(c, h);
            // For example, innerW=186 and w=50 give 93-25=68. The border, left padding and left
            // margin are then added.
            Place(c, f.innerW / 2 - w / 2 + f.B + f.pL + m.l, y + m.t, w, h);
            break;
        }
        case AlignEnd: {
            const long long w = MinW(c, h);
            // The right edge is W - B - pR - w, plus the left margin. For example, W=200, B=2,
            // pR=5, w=50, m.l=3 gives left 146.
            Place(c, f.W - f.B - f.pR - w + m.l, y + m.t, w, h);
            break;
        }
        default:
            break;  // AutoInvert: left where it is
        }
        if (final)
            PlaceFinal(c);
        // The advance uses the height the child actually ended with after SetBounds, not h.
        y = Sat::Wide(y + c->height + m.t + m.b + f.pI);
        flexSum = Sat::Wide(flexSum + c->flex);
    }
    // This is the room left below the last child; subtracting pI drops the trailing gap. For
    // example, H=300, B=2, pB=5 and y=250 with pI=4 give free = 300-2-5-246 = 47.
    const long long free = f.H - f.B - f.pB - (y - f.pI);

    // Without flex, overflowY or underflowY may give the difference to one child.
    Element* target = nullptr;
    if (flexSum == 0) {
        // A shortfall uses overflowY and spare room uses underflowY. An exact fit gives FlexNone.
        const int rule = free < 0 ? overflowY : (free > 0 ? underflowY : FlexNone);
        if (rule == FlexFirstChild || rule == FlexLastChild) {
            target = rule == FlexFirstChild ? firstVisible : lastVisible;
            // Setting flexSum to 1 makes the division below hand the whole difference to the
            // target, whose weight is taken as 1.
            flexSum = 1;
        }
    }

    // Grow (or shrink) the weighted children; later children follow. Flex
    // values that cancel out give no share to divide.
    if (free != 0 && flexSum != 0) {
        // used sums the weights of children that accepted their change. lowest is the deepest
        // bottom edge, with margin, among the children moved afterwards.
        long long used = 0;
        long long lowest = 0;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const long long k = c == target ? 1 : c->flex;
            if (k == 0)
                continue;
            // The integer division truncates, so the remainder is left unassigned. For example,
            // free=10 with three children of flex 1 gives each 3, leaving 1 pixel.
            const long long change = Sat::Mul(free / flexSum, k);
            // A child with a minimumHeight of 1 or more accepts the change only if it keeps it at
            // or above that minimum. A refused child keeps its height, and the children after it
            // are not moved.
            if (c->minimumHeight < 1 || c->minimumHeight <= (long long)c->height + change) {
                used += k;
                Place(c, c->left, c->top, c->width, (long long)c->height + change);
                // Each later visible, non-popup child moves by the same change, so the stack stays
                // contiguous below the resized child.
                for (int j = count - 1; j > i; --j) {
                    Element* d = children[j];
                    if (!d->visible || d->IsPopup())
                        continue;
                    MoveY(d, change);
                    const long long bottom = (long long)d->top + d->height + d->margins.GetBottom();
                    if (bottom > lowest)
                        lowest = bottom;
                }
            }
        }
        // A child that refused to shrink pushed the others past the bottom:
        // take that much back from the weighted children that can give it.
        if (f.H > 0 && lowest > f.H - f.pB && used != 0) {
            // The excess past the bottom padding is split per accepted weight. For example,
            // lowest=320, pB=5, H=300 gives 25, and with used=2 each weight unit gives back 12.
            const long long unit2 = (lowest + f.pB - f.H) / used;
            for (int i = 0; i < count; ++i) {
                Element* c = children[i];
                if (!c->visible)
                    continue;
                const long long k = c == target ? 1 : c->flex;
                // Children already at exactly their minimumHeight are skipped in this second step.
                if (k == 0 || c->minimumHeight == c->height)
                    continue;
                const long long change = Sat::Mul(unit2, k);
                Place(c, c->left, c->top, c->width, (long long)c->height - change);
                for (int j = count - 1; j > i; --j) {
                    Element* d = children[j];
                    if (d->visible && !d->IsPopup())
                        MoveY(d, -change);
                }
            }
        }
    }

    if (flexSum == 0) {
        // With no flex applied, pack shifts the whole stack. For example, free=40 moves every
        // child down 40 for AlignEnd and 20 for AlignCenter; a negative free moves them up.
        const long long shift = pack == AlignEnd ? free : (pack == AlignCenter ? free / 2 : 0);
        if (shift != 0)
            for (int i = 0; i < count; ++i)
                if (children[i]->visible)
                    MoveY(children[i], shift);
    }

    if (layout == LayoutVerticalSpaced && n > 1 && flexSum == 0) {
        // Spare room is split into n-1 gaps between children. A shortfall is spread over n, which
        // makes gap negative. For example, free=30 with 4 children gives gap 10.
        const float gap = free < 0 ? (float)free / (float)n : (float)free / (float)(n - 1);
        // Only when children overlap (gap < 0) is each given an equal cell of innerH/n.
        const float cell = gap < 0 ? (float)f.innerH / (float)n : 0.0f;
        // The pack shift applied above is taken back from every child, since spacing sets the
        // positions itself.
        const long long undo = pack == AlignEnd ? free : (pack == AlignCenter ? free / 2 : 0);
        bool first = true;
        long long end = 0;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            // Each child after the first starts at the previous child's end (including its bottom
            // margin), plus the gap and its own top margin.
            if (!first)
                c->top = Sat::Truncate((float)m.t + (float)end + gap);
            end = (long long)c->top + c->height + m.b;
            MoveY(c, -undo);
            if (cell != 0.0f) {
                SettleBeforeDirectResize(c);
                c->height = FitLength(cell - (float)m.t - (float)m.b);
                ForgetMinimumSizes();  // set directly: a Flow box inside measures by it
            }
            first = false;
        }
        // The last visible child is pinned to the bottom padding. n > 1 guarantees there is one.
        lastVisible->top = Sat::Clamp(f.H - lastVisible->height - f.pB);
    }
}

// ---- Horizontal, HorizontalInverted, HorizontalAutoLeftToRight, spaced ----

void TPDAUIEngineElementBox::LayoutHorizontalFamily()
{
    const Frame f = FrameOf(this);
    const int count = children.Count();
    // In this family pack (not align) controls the main-axis direction. AlignAuto becomes AlignEnd
    // under right-to-left.
    int p = pack;
    if (p == AlignAuto)
        p = RightToLeft(this) ? AlignEnd : AlignStart;

    long long x = f.B + f.pL;
    const long long y0 = f.B + f.pT;
    int n = 0;
    long long flexSum = 0;
    for (int i = 0; i < count; ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        ++n;
        const Margins m = MarginsOf(c);
        // Width is measured at the height left inside the child's vertical margins. The
        // non-stretch alignments then ask the height at that width.
        const long long w = MinW(c, f.innerH - m.t - m.b);
        switch (align) {
        case AlignStretch:
            Place(c, x + m.l, y0 + m.t, w, f.innerH - m.t - m.b);
            break;
        case AlignStart:
            Place(c, x + m.l, y0 + m.t, w, MinH(c, w));
            break;
        case AlignCenter: {
            const long long h = MinH(c, w);
            Place(c, x + m.l, f.innerH / 2 - h / 2 + y0 + m.t, w, h);
            break;
        }
        case AlignEnd: {
            const long long h = MinH(c, w);
            // The bottom edge is H - B - pB - h, plus the top margin.
            Place(c, x + m.l, f.H - f.B - f.pB - h + m.t, w, h);
            break;
        }
        default:
            break;  // Auto, AutoInvert: left where it is
        }
        // The cursor advances by both side margins, the width the child actually got, and the
        // inner gap.
        x = Sat::Wide(x + m.l + m.r + c->width + f.pI);
        flexSum = Sat::Wide(flexSum + c->flex);
    }
    // Spare room right of the last child, with the trailing gap removed.
    const long long free = f.W - f.B - f.pR - (x - f.pI);

    // Unlike the vertical family, there is no first/last-child rule and no minimum-size check
    // here. Every visible flexed child takes its share.
    if (free != 0 && flexSum != 0) {
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible || c->flex == 0)
                continue;
            // The truncating division leaves a remainder unassigned. Every later child is moved,
            // whether visible or not.
            const long long change = Sat::Mul(free / flexSum, c->flex);
            Place(c, c->left, c->top, (long long)c->width + change, c->height);
            for (int j = i + 1; j < count; ++j)
                MoveX(children[j], change);
        }
    }

    if (flexSum == 0) {
        const long long shift = p == AlignEnd ? free : (p == AlignCenter ? free / 2 : 0);
        if (shift != 0)
            for (int i = 0; i < count; ++i)
                if (children[i]->visible)
                    MoveX(children[i], shift);
    }

    // Under right-to-left each visible child is mirrored across the box width. For example, W=200,
    // left=10, width=50 gives left 140.
    if (layout == LayoutHorizontalAutoLeftToRight && RightToLeft(this)) {
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (c->visible)
                c->left = Sat::Clamp(f.W - c->width - c->left);
        }
    }

    const bool spaced = layout == LayoutHorizontalSpaced || layout == LayoutHorizontalInvertedSpaced;
    if (spaced && n > 1 && flexSum == 0) {
        const float gap = free < 0 ? (float)free / (float)n : (float)free / (float)(n - 1);
        const float cell = gap < 0 ? (float)f.innerW / (float)n : 0.0f;
        const long long undo = p == AlignEnd ? free : (p == AlignCenter ? free / 2 : 0);
        // -1 marks that no position is taken yet. A real start may come from pL or from a flexed
        // child's end.
        float pos = -1.0f;  // no position taken yet; also the previous child's end
        bool first = true;
        Element* lastVisible = nullptr;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            lastVisible = c;
            const Margins m = MarginsOf(c);
            // A nonzero flex here means the weights summed to zero, so no flex was applied.
            if (c->flex != 0) {
                // Only flex values that cancel out get here; such a child stays.
                pos = (float)((long long)c->left + c->width + m.r);
                continue;
            }
            if (cell != 0.0f) {
                // Equal cells start at the left padding alone, without the border.
                if (pos == -1.0f)
                    pos = (float)f.pL;
                SettleBeforeDirectResize(c);
                // The width is written directly; SettleBeforeDirectResize runs first so a deferred
                // layout of the child happens before the size changes.
                c->width = FitLength(cell - (float)m.r - (float)m.l);
                c->left = Sat::Truncate((float)m.l + pos);
                pos += cell;
            } else {
                if (!first)
                    c->left = Sat::Truncate((float)m.l + pos + gap);
                const long long end = (long long)c->left + c->width + m.r;
                MoveX(c, -undo);
                pos = (float)end;
            }
            first = false;
        }
        // The last visible child is pinned against the right padding; n > 1 means one exists.
        lastVisible->left = Sat::Clamp(f.W - lastVisible->width - f.pR);
    }

    const bool inverted = layout == LayoutHorizontalInverted || layout == LayoutHorizontalInvertedSpaced;
    if (inverted && n > 1) {
        // Mirror within the span the children occupy.
        const long long kNone = 999999;
        long long first = kNone;
        long long last = 0;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            if (first == kNone)
                first = c->left;
            // last ends up as the right edge of the last visible child in list order.
            last = (long long)c->left + c->width;
        }
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (c->visible)
                c->left = Sat::Clamp(first + last - c->width - c->left);
        }
    }
}

// ---- Flow ----

void TPDAUIEngineElementBox::LayoutFlowMode()
{
    const Frame f = FrameOf(this);
    const int count = children.Count();
    // Flow positions start inside the padding only; the border is not added.
    long long x = f.pL;
    long long y = f.pT;
    long long rowH = 0;
    int rowStart = 0;

    // Pack and align the children of a finished row, [from, to).
    auto closeRow = [&](int from, int to) {
        if (pack == AlignEnd || pack == AlignCenter) {
            // spare comes from x as it stands when the row closes, which already includes the
            // trailing inner gap after the row's last child.
            const long long spare = f.W - f.pR - f.pL - x;
            if (spare > 0)
                for (int j = from; j < to; ++j)
                    if (children[j]->visible)
                        MoveX(children[j], pack == AlignEnd ? spare : spare / 2);
        }
        if (align == AlignEnd || align == AlignCenter)
            for (int j = from; j < to; ++j) {
                Element* d = children[j];
                // rowH includes margins while d->height does not, so room also absorbs the child's
                // vertical margins. Invisible children in the range are moved too.
                const long long room = rowH - d->height;
                MoveY(d, align == AlignEnd ? room : room / 2);
            }
    };

    for (int i = 0; i < count; ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        const Margins m = MarginsOf(c);
        const long long w = MinW(c, f.innerH - m.t - m.b);
        const long long h = MinH(c, f.innerW - m.l - m.r);
        // A child fits if its right edge, with margins, stays left of the right padding. An empty
        // row (rowH==0) takes even a child wider than the box, so each row holds at least one
        // child.
        if (x + m.l + w + m.r < f.W - f.pR || rowH == 0) {
            Place(c, x + m.l, y + m.t, w, h);
        } else {
            // The finished row is packed and aligned before the cursor moves to the start of the
            // next row.
            closeRow(rowStart, i);
            x = f.pL;
            y = Sat::Wide(y + f.pI + rowH);
            Place(c, x + m.l, y + m.t, w, h);
            rowH = 0;
            rowStart = i;
        }
        // The row's height is the tallest child plus its vertical margins.
        const long long taken = (long long)c->height + m.t + m.b;
        if (taken > rowH)
            rowH = taken;
        x = Sat::Wide(x + c->width + m.l + m.r + f.pI);
    }
    // The last row is closed as well, including when no child is visible.
    closeRow(rowStart, count);
}

// ---- Stack, StackInverted ----

void TPDAUIEngineElementBox::LayoutStackMode()
{
    const Frame f = FrameOf(this);
    for (int i = 0; i < children.Count(); ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        const Margins m = MarginsOf(c);
        // Every visible child gets the whole content box minus its own margins, so the children
        // overlap. StackInverted is placed the same way here.
        Place(c, f.B + f.pL + m.l, f.B + f.pT + m.t, f.innerW - m.l - m.r, f.innerH - m.t - m.b);
    }
}

// ---- VerticalScroll ----

long long TPDAUIEngineElementBox::StackVertically(long long reduce, Element* flexChild, long long delta, EStack how)
{
    const Frame f = FrameOf(this);
    long long y = f.B + f.pT;
    for (int i = 0; i < children.Count(); ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        const Margins m = MarginsOf(c);
        // reduce is the width given up to a scroll bar (0 on the first stacking).
        const long long w = f.innerW - reduce - m.l - m.r;
        long long h = MinH(c, w);
        // Only the chosen child gets delta added to its measured height, to take up the room left
        // below.
        if (c == flexChild)
            h += delta;
        Place(c, f.B + f.pL + m.l, y + m.t, w, h);
        if (how == StackFinal)
            PlaceFinal(c);
        y = Sat::Wide(y + m.t + m.b + c->height + f.pI);
        // Past the bottom, with nothing after that can bring the end back up:
        // the bar shows and the children are stacked again beside it.
        if (how == StackUntilOverflow && y > f.H && EndOnlyGrows(i + 1))
            return y;
    }
    return y;
}

// This answers whether the stack's end can only move down from child from onward. It is false if
// the inner gap is negative, or if a later visible child's top and bottom margins sum below zero.
bool TPDAUIEngineElementBox::EndOnlyGrows(int from)
{
    if (padding.inner < 0)
        return false;
    for (int i = from; i < children.Count(); ++i) {
        const Element* c = children[i];
        if (c->visible && c->margins.GetTop() + (long long)c->margins.GetBottom() < 0)
            return false;
    }
    return true;
}

void TPDAUIEngineElementBox::LayoutVerticalScrollMode()
{
    const Frame f = FrameOf(this);
    TPDAUIEngineScrollBarBase* bar = scrollBar;
    // With a first/last-child underflow rule, the first stacking may be redone with a taller
    // child, so its children are not settled yet.
    const bool underflowRule = underflowY == FlexFirstChild || underflowY == FlexLastChild;
    // The first stacking stands when no bar can take room from it and no child
    // takes the room left over; with a bar that takes room, it need only go
    // as far as the bottom.
    const EStack first =
        bar && !overlay ? StackUntilOverflow : (underflowRule ? StackPlaced : StackFinal);
    // The first stacking uses full width; its return value is the bottom of the content, including
    // the trailing gap.
    long long y = StackVertically(0, nullptr, 0, first);
    if (y > f.H && bar) {
        const Margins sm = MarginsOf(bar);
        const TPDAUIEngineStyleBorder& border = borders[StateNormal];
        // The bar sits against the right border and its own right margin, at its minimumWidth,
        // spanning the height between the top and bottom borders minus its vertical margins.
        Place(bar, f.W - sm.r - border.GetRightWidth() - bar->minimumWidth, sm.t + border.GetTopWidth(),
              bar->minimumWidth,
              f.H - sm.t - sm.b - border.GetTopWidth() - border.GetBottomWidth());
        // contentHeight is the stacked height without the trailing gap and top padding; viewHeight
        // is the inner height.
        bar->contentHeight = Sat::Clamp(y - f.pI - f.pT);
        bar->viewHeight = Sat::Clamp(f.H - 2 * f.B - f.pB - f.pT);
        bar->step = 10;
        bar->visible = 1;
        bar->isFocusable = bar->mode == 2 && children.Count() < 2;
        if (!overlay) {
            // The children make room for the bar.
            y = StackVertically(bar->width, nullptr, 0, StackFinal);
            bar->contentHeight = Sat::Clamp(y - f.pI - f.pT);
            bar->viewHeight = Sat::Clamp(f.H - 2 * f.B - f.pB - f.pT);
        }
        return;
    }
    if (bar)
        bar->visible = 0;
    if (underflowY == FlexFirstChild || underflowY == FlexLastChild) {
        Element* target = nullptr;
        // This loop picks the first visible child for FlexFirstChild and the last visible child
        // otherwise.
        for (int i = 0; i < children.Count(); ++i)
            if (children[i]->visible) {
                target = children[i];
                if (underflowY == FlexFirstChild)
                    break;
            }
        if (target)
            StackVertically(0, target, f.H - f.B - f.pB - y, StackFinal);
    }
}

// ---- Table ----

void TPDAUIEngineElementBox::LayoutTableMode()
{
    const Frame f = FrameOf(this);
    const long long cols = Cells(layoutColumns);
    const long long rows = Cells(layoutRows);
    const bool resize = layoutTableOnCellOverflowYResizeCell != 0;
    // Cell width is floored after float division. For example, W=300, no border or side padding,
    // pI=10 and 3 columns give (300-20)/3 = 93.33, so 93.
    const long long cellW = Sat::Wide((long long)std::floor(
        (double)((float)(f.W - 2 * f.B - Sat::Mul(cols - 1, f.pI) - f.pL - f.pR) / (float)cols)));
    const long long availH = f.H - 2 * f.B - Sat::Mul(rows - 1, f.pI) - f.pT - f.pB;
    // Cell height is floored the same way. The rounding loss goes to the first row.
    const long long cellH = Sat::Wide((long long)std::floor((double)((float)availH / (float)rows)));

    long long x = f.B + f.pL;
    long long y = f.B + f.pT;
    long long row = 0;
    long long col = 0;
    // Skipped cells move the start. For example, 5 skipped cells with 3 columns start at row 1,
    // column 2.
    if (layoutTableSkipCells > 0) {
        row = layoutTableSkipCells / cols;
        col = layoutTableSkipCells % cols;
        y = Sat::Wide(y + Sat::Mul(f.pI + cellH, row));
        x = Sat::Wide(x + Sat::Mul(f.pI + cellW, col));
    }
    long long rowMax = 0;
    for (int i = 0; i < children.Count(); ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        const Margins m = MarginsOf(c);
        const long long colspan = c->colspan;
        const long long rowspan = c->rowspan;
        // The first row takes what the rounding of the cell height left over.
        long long ch = row == 0 ? availH - Sat::Mul(rows - 1, cellH) : cellH;
        // With resize, a cell grows to its child's measured height, and rowMax keeps the tallest
        // cell seen in the current row.
        if (resize) {
            const long long need = MinH(c, Sat::Mul(colspan, cellW) - m.r - m.l);
            if (need > ch)
                ch = need;
            if (ch > rowMax)
                rowMax = ch;
        }
        // Width is colspan cells without the gaps between them. Height covers rowspan cells plus
        // the gaps between them. Both are reduced by the child's margins.
        Place(c, x + m.l, y + m.t, Sat::Mul(colspan, cellW) - m.r - m.l,
              Sat::Mul(ch, rowspan) + Sat::Mul(rowspan - 1, f.pI) - m.b - m.t);
        col = Sat::Wide(col + colspan);
        x = Sat::Wide(x + Sat::Mul(cellW, colspan) + f.pI);
        if (col >= cols) {
            // The child that ends the row decides how far the next row starts.
            x = f.B + f.pL;
            // Without resize the row height comes from the child that ends the row, not from the
            // tallest.
            if (!resize)
                rowMax = ch;
            // The next row starts after the ending child's rowspan rows, each one gap plus rowMax
            // high.
            y = Sat::Wide(y + Sat::Mul(f.pI + rowMax, rowspan));
            row = Sat::Wide(row + rowspan);
            col = 0;
            rowMax = 0;
        }
    }
    // Only a single partial row is shifted. For example, 4 columns with 2 filled move the row by 2
    // cells for AlignEnd, or 1 cell for AlignCenter.
    if (row == 0 && col < cols && (align == AlignCenter || align == AlignEnd)) {
        long long shift = Sat::Mul(cols - col, cellW);
        if (align == AlignCenter)
            shift /= 2;
        for (int i = 0; i < children.Count(); ++i)
            if (children[i]->visible)
                MoveX(children[i], shift);
    }
}

// ---- CardVertical, CardHorizontal ----

void TPDAUIEngineElementBox::LayoutCardVerticalMode()
{
    const Frame f = FrameOf(this);
    // The card index is clamped to the last child. With no children it becomes -1.
    if (layoutCardIndex > children.Count() - 1) {
        layoutCardIndex = children.Count() - 1;
        ForgetMinimumSizes();  // the card measured is another one now
    }
    // Every visible child is placed in the same content box, not only the one at layoutCardIndex.
    // A child with flex 0 takes its minimum width; otherwise it takes the full inner width.
    for (int i = 0; i < children.Count(); ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        const Margins m = MarginsOf(c);
        const long long h = f.innerH - m.b - m.t;
        const long long w = c->flex == 0 ? MinW(c, h) : f.innerW - m.l - m.r;
        Place(c, f.B + f.pL + m.l, f.B + f.pT + m.t, w, h);
        // The unused width within the content box lets pack push the child right or centre it.
        const long long spare = f.innerW - m.l - m.r - w;
        if (pack == AlignEnd)
            MoveX(c, spare);
        else if (pack == AlignCenter)
            MoveX(c, spare / 2);
    }
}

void TPDAUIEngineElementBox::LayoutCardHorizontalMode()
{
    const Frame f = FrameOf(this);
    if (layoutCardIndex > children.Count() - 1) {
        layoutCardIndex = children.Count() - 1;
        ForgetMinimumSizes();  // the card measured is another one now
    }
    // This catches -1 from an empty box and any negative index from the skin.
    if (layoutCardIndex < 0 || layoutCardIndex >= children.Count())
        return;
    Element* c = children[layoutCardIndex];
    if (!c->visible)
        return;
    const Margins m = MarginsOf(c);
    const long long w = f.innerW - m.l - m.r;
    // A child with flex 0 takes its minimum height at the full inner width; otherwise it takes the
    // full inner height.
    const long long h = c->flex == 0 ? MinH(c, w) : f.innerH - m.t - m.b;
    const long long l = f.B + f.pL + m.l;
    switch (align) {
    case AlignStretch:
        Place(c, l, f.B + f.pT + m.t, w, f.innerH - m.t - m.b);
        break;
    case AlignStart:
        Place(c, l, f.B + f.pT + m.t, w, h);
        break;
    case AlignCenter:
        Place(c, l, f.B + f.pT + m.t + (f.innerH - m.t - m.b - h) / 2, w, h);
        break;
    case AlignEnd:
        // The bottom edge is H - B - pB - h, minus the top margin.
        Place(c, l, f.H - f.B - f.pB - h - m.t, w, h);
        break;
    default:
        break;
    }
}

// ---- Auto ----

void TPDAUIEngineElementBox::LayoutAutoMode()
{
    const Frame f = FrameOf(this);
    const int count = children.Count();
    // The grid depends on the child count: 1 gives 1x1, 2 gives 1x2, 3-4 give 2x2 and 5-6 give
    // 2x3. Any other count, including 0 or more than 9, gives 3x3, with extra children running
    // onto further rows.
    int cols = 3, rows = 3;
    if (count == 1)
        cols = 1, rows = 1;
    else if (count == 2)
        cols = 1, rows = 2;
    else if (count == 3 || count == 4)
        cols = 2, rows = 2;
    else if (count == 5 || count == 6)
        cols = 2, rows = 3;
    // The chosen grid overwrites the box's column and row settings.
    layoutColumns = cols;
    layoutRows = rows;

    // Auto cells keep their fractions in double. Each position is only truncated when passed to
    // SetBounds.
    const double cellW = (double)(f.W - 2 * f.B - (cols - 1) * f.pI - f.pL - f.pR) / cols;
    const double cellH = (double)(f.H - 2 * f.B - (rows - 1) * f.pI - f.pT - f.pB) / rows;
    double x = (double)(f.B + f.pL);
    double y = (double)(f.B + f.pT);
    int col = 0;
    for (int i = 0; i < count; ++i) {
        Element* c = children[i];
        if (!c->visible)
            continue;
        const Margins m = MarginsOf(c);
        // The special case applies only when the last child in the list is visible. Its width runs
        // from x to the right inner edge plus pR. For example, W=300, B=0, pL=pR=10, x=155 gives
        // 280-155+10 = 135.
        if (i == count - 1) {
            // The last child takes the rest of its row (its margins not taken off).
            c->SetBounds(Sat::Truncate(m.l + x), Sat::Truncate(m.t + y),
                         Sat::Truncate((double)(f.W - 2 * f.B - f.pR - f.pL) - x + f.pR),
                         Sat::Truncate(cellH - m.t - m.b));
            continue;
        }
        c->SetBounds(Sat::Truncate(m.l + x), Sat::Truncate(m.t + y), Sat::Truncate(cellW - m.l - m.r), Sat::Truncate(cellH - m.t - m.b));
        // The column cursor advances one cell plus the gap. After cols cells it wraps to the next
        // row.
        x += cellW + f.pI;
        if (++col == cols) {
            x = (double)(f.B + f.pL);
            y += cellH + f.pI;
            col = 0;
        }
    }
}

// ---- minimum sizes ----

// ---- remembered minimum sizes ----
//
// Every level of a layout asks its children's minimum sizes, and a box's
// minimum size asks its own children's: without memory a pass costs far more
// than linear time in the depth. Within one pass nothing a minimum size reads
// changes, except where the layout itself says so (ForgetMinimumSizes).


TPDAUIEngineElementBox::TLayoutPass::TLayoutPass()
{
    // Only the outermost scope opens a new pass number, so all measures nested inside share it.
    // The number is bumped again when the outermost scope ends, so memos from that pass never
    // match later.
    if (t_passDepth++ == 0)
        ++t_layoutPass_;
}

TPDAUIEngineElementBox::TLayoutPass::~TLayoutPass()
{
    if (--t_passDepth == 0)
        ++t_layoutPass_;
}

int TPDAUIEngineElementBox::Recall(const TMinimumMemos& memos, int available, float scale) const
{
    // A Flow box's answer depends on its own height, as its children's widths are measured against
    // it, so that height is part of the key.
    const int ownHeight = layout == LayoutFlow ? height : 0;
    for (int i = 0; i < kMemos; ++i) {
        const TMinimumMemo& m = memos.items[i];
        // A slot matches on pass, scale and Flow height. Its available size must also match unless
        // the stored answer did not depend on it.
        if (m.pass == t_layoutPass_ && (!memos.dependent[i] || m.available == available) && m.scale == scale &&
            m.ownHeight == ownHeight)
            return i;
    }
    return -1;
}

void TPDAUIEngineElementBox::Remember(TMinimumMemos& memos, int available, float scale, bool dependent,
                                      int value)
{
    const int i = memos.next;
    // The slots form a ring of kMemos entries; each new answer overwrites the oldest.
    memos.next = (unsigned char)((i + 1) % kMemos);
    TMinimumMemo& m = memos.items[i];
    m.pass = t_layoutPass_;
    m.scale = scale;
    m.available = available;
    memos.dependent[i] = dependent;
    m.ownHeight = layout == LayoutFlow ? height : 0;
    m.value = value;
}

// ---- minimum sizes ----

int TPDAUIEngineElementBox::GetMinimumHeight(int availableWidth)
{
    TLayoutPass pass;
    TBoxScaleScope scope(this);
    // The scale is read inside TBoxScaleScope, so a box measured under a different scale is not
    // served another scale's memo.
    const float scale = TPDAUIEngineSkinSettings::CurrentScale();
    const int known = Recall(heightMemos_, availableWidth, scale);
    if (known >= 0) {
        // A remembered answer re-reports the dependence stored with it, so the caller's MinH sees
        // the same flag as on a fresh measurement.
        NoteMeasure(heightMemos_.dependent[known] != 0);
        return heightMemos_.items[known].value;
    }
    bool dependent = false;
    const TPDAUIEngineStyleBorder& border = borders[StateNormal];
    // The content height gets the top and bottom border widths and paddings added. The total is
    // passed to LimitSize with minimumHeight and maximumHeight, and the limited value is what is
    // remembered.
    const int value = LimitSize((long long)border.GetTopWidth() + border.GetBottomWidth() + padding.top +
                                    padding.bottom + ContentMinimumHeight(availableWidth, dependent),
                                minimumHeight, maximumHeight);
    Remember(heightMemos_, availableWidth, scale, dependent, value);
    NoteMeasure(dependent);
    return value;
}

int TPDAUIEngineElementBox::GetMinimumWidth(int availableHeight)
{
    TLayoutPass pass;
    TBoxScaleScope scope(this);
    const float scale = TPDAUIEngineSkinSettings::CurrentScale();
    const int known = Recall(widthMemos_, availableHeight, scale);
    if (known >= 0) {
        NoteMeasure(widthMemos_.dependent[known] != 0);
        return widthMemos_.items[known].value;
    }
    bool dependent = false;
    // Unlike the height, the width adds the normal border width twice, together with the side
    // paddings.
    const int value = LimitSize((long long)padding.left + 2LL * borders[StateNormal].width + padding.right +
                                    ContentMinimumWidth(availableHeight, dependent),
                                minimumWidth, maximumWidth);
    Remember(widthMemos_, availableHeight, scale, dependent, value);
    NoteMeasure(dependent);
    return value;
}

int TPDAUIEngineElementBox::ContentMinimumHeight(int available, bool& dependent)
{
    const Frame f = FrameOf(this);
    const long long w = available;
    const int count = children.Count();
    long long content = 0;

    if (IsHorizontalFamily()) {
        // Each child is measured at its own width plus all the room left over.
        std::vector<long long> widths(count > 0 ? count : 0, 0);
        // rest is the width offered, minus borders and side paddings, minus every visible child's
        // width.
        long long rest = w - 2 * f.B - f.pR - f.pL;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            // A child's set minimumWidth is used when positive; otherwise it is measured with the
            // kUnlimited height.
            widths[i] = c->minimumWidth >= 1 ? c->minimumWidth : MinW(c, kUnlimited);
            rest = Sat::Wide(rest - widths[i]);
        }
        bool any = false;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            // Each child is measured at its own width plus all of rest. For example, 300 offered
            // with children of 100 and 80 gives rest=120, so they are measured at 220 and 200.
            const long long h = m.t + MinH(c, widths[i] + rest, &dependent) + m.b;
            if (!any || h > content)
                content = h;
            any = true;
        }
        return Sat::Clamp(content);
    }
    if (IsVerticalFamily()) {
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            // The sum includes one inner gap per child, the last one included. Children are
            // measured at the offered width minus side paddings and their margins; the borders are
            // not subtracted.
            content = Sat::Wide(content + m.t + MinH(c, w - m.l - m.r - f.pR - f.pL, &dependent) + m.b + f.pI);
        }
        return Sat::Clamp(content);
    }
    switch (layout) {
    case LayoutFlow: {
        dependent = true;  // rows break by the width offered
        long long x = f.pL;
        long long y = f.pT;
        long long rowH = 0;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            // Widths are measured against the box's own height; that is why Recall keys a Flow box
            // by its height.
            const long long cw = MinW(c, f.H - 2 * f.B - m.b - m.t - f.pB - f.pT);
            const long long ch = MinH(c, w - 2 * f.B - m.r - m.l - f.pR - f.pL);
            // A child starts a new row when its right edge would reach the right padding, unless
            // the row is still empty.
            if (w - f.pR <= x + m.l + cw + m.r && rowH != 0) {
                x = f.pL;
                y = Sat::Wide(y + f.pI + rowH);
                rowH = 0;
            }
            if (m.t + ch + m.b > rowH)
                rowH = m.t + ch + m.b;
            x = Sat::Wide(x + m.l + m.r + f.pI + cw);
        }
        // The result is the rows' total: the top of the last row, relative to the top padding,
        // plus that row's height.
        return Sat::Clamp(y - f.pT + rowH);
    }
    case LayoutTable: {
        // Without resize, cells take a share of the box's height, so the content asks for nothing.
        if (!layoutTableOnCellOverflowYResizeCell)
            return 0;
        dependent = true;  // cells are a share of the width offered
        const long long cols = Cells(layoutColumns);
        const long long cellW = Sat::Wide(
            (long long)std::floor((double)((float)(w - 2 * f.B - Sat::Mul(cols - 1, f.pI) - f.pR - f.pL) /
                                           (float)cols)));
        // Only the column offset of skipped cells is used; skipped rows add no height here.
        long long col = layoutTableSkipCells > 0 ? layoutTableSkipCells % cols : 0;
        long long total = 0;
        long long rowMax = 0;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            const long long h = MinH(c, Sat::Mul(c->colspan, cellW) - m.r - m.l);
            if (h > rowMax)
                rowMax = h;
            col = Sat::Wide(col + c->colspan);
            if (col >= cols) {
                col = 0;
                // A completed row adds one gap plus its tallest cell for each row its ending child
                // spans.
                total = Sat::Wide(total + Sat::Mul(f.pI + rowMax, c->rowspan));
                rowMax = 0;
            }
        }
        // With no partial row the trailing gap is dropped; otherwise the partial row's height is
        // added. For example, two full rows of 20 with pI=4 give 48-4 = 44.
        return Sat::Clamp(rowMax < 1 ? total - f.pI : total + rowMax);
    }
    case LayoutCardVertical:
    case LayoutCardHorizontal: {
        if (layoutCardIndex < 0 || layoutCardIndex >= count)
            return 0;
        Element* c = children[layoutCardIndex];
        if (!c->visible)
            return 0;
        const Margins m = MarginsOf(c);
        // The shown card is measured at the full width offered, without the box's borders or
        // padding taken off.
        return Sat::Clamp(m.t + MinH(c, w, &dependent) + m.b);
    }
    default:
        return 0;  // Absolute, Stack, StackInverted, VerticalScroll, Auto
    }
}

int TPDAUIEngineElementBox::ContentMinimumWidth(int available, bool& dependent)
{
    const int count = children.Count();
    long long content = 0;
    const long long pI = padding.inner;
    // Horizontal modes and CardHorizontal add up every visible child's width, margins and one
    // inner gap each, the last gap included.
    if (IsHorizontalFamily() || layout == LayoutCardHorizontal) {
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            content = Sat::Wide(content + m.l + MinW(c, available, &dependent) + m.r + pI);
        }
        return Sat::Clamp(content);
    }
    if (IsVerticalFamily()) {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            Element* c = children[i];
            if (!c->visible)
                continue;
            const Margins m = MarginsOf(c);
            // Vertical modes need the widest visible child, with its side margins.
            const long long w = m.l + MinW(c, available, &dependent) + m.r;
            if (!any || w > content)
                content = w;
            any = true;
        }
        return Sat::Clamp(content);
    }
    if (layout == LayoutCardVertical) {
        if (layoutCardIndex < 0 || layoutCardIndex >= count)
            return 0;
        Element* c = children[layoutCardIndex];
        if (!c->visible)
            return 0;
        const Margins m = MarginsOf(c);
        // CardVertical measures only the card at layoutCardIndex, whether its index is in range
        // and whether it is visible.
        return Sat::Clamp(m.l + MinW(c, available, &dependent) + m.r);
    }
    return 0;
}
