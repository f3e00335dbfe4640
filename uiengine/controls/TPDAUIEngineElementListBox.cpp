/*
 * Holds a list of items and lays them out as a vertical list, a grid (when minimumItemWidth is
 * above zero) or a horizontal strip (when showHorizontal is set), with an embedded scroll bar
 * element for the first two. OnLoad reads a compiled record in the exact order Save writes it, and
 * SetAttribute sets the same fields from markup. SetBounds works out rowHeight and the scroll
 * bar's size and content height, which Paint, ItemAt and EnsureItemVisible then rely on. Mouse and
 * key handlers move selectedIndex and raise the element's commands through Raise, whose alive
 * guard tells them to stop at once when a command destroyed the list. State shared across calls
 * includes selectedIndex, pressed, listPressed, moved, pressedOnScrollBar and
 * scrollShownAfterLayout_.
 */
#include "uiengine/controls/TPDAUIEngineElementListBox.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/core/TPDAUIEngineValueTypes.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

using Settings = TPDAUIEngineSkinSettings;
using Bar = TPDAUIEngineElementVScrollBar;

// Key codes compared in OnKeyDown and OnKeyUp; any other key goes to the base element's handlers.
const int kKeyEnter = 13;
const int kKeySpace = 32;
const int kKeyPageUp = 33;
const int kKeyPageDown = 34;
const int kKeyLeft = 37;
const int kKeyUp = 38;
const int kKeyRight = 39;
const int kKeyDown = 40;

// A press that travels more than 15 pixels on either axis sets moved, and a kinetic release then
// selects nothing.
const int kMoveThreshold = 15;  // pixels, not scaled
// On a kinetic release, the point must be fewer than 10 pixels above or below the scroll bar's
// recorded press for the release to count as a tap.
const int kTapSlop = 10;        // pixels, not scaled

// Text format flags passed to engine->DrawText: single-line rows combine SingleLine, VCenter and
// WordEllipsis, while wrapped rows use WordBreak in place of SingleLine; Right is added for
// end-aligned text.
const int kTextRight = 0x2;
const int kTextVCenter = 0x4;
const int kTextWordBreak = 0x10;
const int kTextSingleLine = 0x20;
const int kTextWordEllipsis = 0x40000;

// Attribute names that contain this prefix go to descriptionFont with everything up to and
// including the prefix removed, so a name such as "fontItemDescriptionColor" reaches the font as
// "Color".
const char kDescriptionFontPrefix[] = "fontItemDescription";

// Only a value equal to "true" gives true; "1", "yes" or an empty value give false.
bool IsTrue(const char* value) { return CDString(value) == "true"; }

// Geometry is summed in 64 bits and clamped back into int here, so large bounds plus paddings
// cannot wrap: Sat(3000000000) gives INT_MAX.
int Sat(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }

int Scaled(long long length, float scale) { return TPDAUIEngineUIScale::Truncate((float)length * scale); }

long long Max(long long a, long long b) { return a > b ? a : b; }

// floor(a / b) for b > 0.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Every edge is clamped on its own, so a rect far off screen keeps its order of edges without
// overflowing.
TRectIG R64(long long l, long long t, long long r, long long b)
{
    return TRectIG(Sat(l), Sat(t), Sat(r), Sat(b));
}

// A name's position is the state slot it sets in itemForegrounds, so this order must stay in step
// with the text-state indices.
const char* const kColourNames[] = {"foregroundItem", "foregroundItemFocus", "foregroundItemHover",
                                    "foregroundItemPressed", "foregroundItemDisabled"};
// Four names only, one per description state; the position is the slot in descriptionForegrounds.
const char* const kDescriptionNames[] = {"foregroundItemDescription", "foregroundItemFocusDescription",
                                         "foregroundItemHoverDescription",
                                         "foregroundItemDisabledDescription"};
// A name's position is its slot in itemBackgrounds; PaintItem reads the slots from TextStateCount
// up for grid and horizontal rows and the lower ones for vertical rows.
const char* const kBackgroundNames[] = {"backgroundItem",         "backgroundItemFocus",
                                        "backgroundItemHover",    "backgroundItemPressed",
                                        "backgroundItemDisabled", "backgroundItemH",
                                        "backgroundItemFocusH",   "backgroundItemHoverH",
                                        "backgroundItemPressedH", "backgroundItemDisabledH"};
// The position is the slot in itemBorders, one per text state.
const char* const kBorderNames[] = {"borderItem", "borderItemFocus", "borderItemHover", "borderItemPressed",
                                    "borderItemDisabled"};

// Linear search over a fixed table; N comes from the array's size, and -1 means the name is not in
// it.
template <class T, int N>
int IndexOf(const T (&names)[N], const CDString& name)
{
    for (int i = 0; i < N; ++i)
        if (name == names[i])
            return i;
    return -1;
}

} // namespace

// Only image, label and data are set here; every other field keeps the default its class declares.
TPDAUIEngineElementListBox::ListBoxItem::ListBoxItem(const DString& text, TDibIG* picture, void* value)
    : image(picture), label(text), data(value)
{
}

// Sets the look used when no skin, markup or compiled record overrides it: a white list with no
// border, focusable, with the skin's click sound on commands.
TPDAUIEngineElementListBox::TPDAUIEngineElementListBox()
{
    tag = "listbox";
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
    backgrounds.Edit(StateNormal).colour = TColoresIG::F_White;
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
    borders.Edit(StateFocus).style = TPDAUIEngineStyleBorder::StyleNone;
    align = AlignAuto;
    isFocusable = 1;
    // The skin names no list sound; the click sound fits a row tap.
    if (Settings* s = Settings::Current())
        onCommandSound = s->soundClick;
    // With smooth scrolling off, SetBounds makes each scroll step exactly one row pitch.
    scrollBar.autoScroll = 1;
    scrollBar.smooth = 0;

    // Normal text is black and every other state white, over the darker state backgrounds set
    // below.
    itemForegrounds[TextNormal] = TColoresIG::F_Black;
    for (int i = TextFocus; i < TextStateCount; ++i)
        itemForegrounds[i] = TColoresIG::F_White;
    for (int i = 0; i < DescStateCount; ++i)
        descriptionForegrounds[i] = TColoresIG::F_Gray;
    // The first TextStateCount entries fill the vertical-row backgrounds and the rest the grid and
    // horizontal ones, matching how PaintItem offsets into itemBackgrounds.
    const TColorIG backs[2 * TextStateCount] = {
        TColoresIG::F_Black, TColoresIG::F_Black, TColoresIG::F_Brown, TColoresIG::F_Brown, TColoresIG::F_Brown,
        TColoresIG::F_White, TColoresIG::F_Black, TColoresIG::F_Brown, TColoresIG::F_Brown, TColoresIG::F_Brown};
    for (int i = 0; i < 2 * TextStateCount; ++i) {
        itemBackgrounds[i].kind = TPDAUIEngineStyleBackground::KindColor;
        itemBackgrounds[i].colour = backs[i];
    }
    for (int i = 0; i < TextStateCount; ++i)
        itemBorders[i].style = TPDAUIEngineStyleBorder::StyleNone;
    // Descriptions use the item font until a compiled font or a fontItemDescription attribute
    // replaces it.
    descriptionFont = font;
}

TPDAUIEngineElementListBox::~TPDAUIEngineElementListBox()
{
}

// ---- loading, attributes, copies, records ----

void TPDAUIEngineElementListBox::LoadDefaultImages()
{
    // Images come from the page's resources when there is a page, else from the engine's; skin
    // names from the engine, else the current global skin. With neither a store nor a skin nothing
    // is loaded.
    TPDAUIEngineResources* store = page ? &page->resources : (engine ? &engine->resources : nullptr);
    Settings* settings = engine ? &engine->skinSettings : Settings::Current();
    if (!store || !settings)
        return;
    // An image already set (by CopyFrom or an earlier call) is kept; an empty skin name falls back
    // to the fixed resource name given.
    auto fetch = [&](TDibIG*& image, int which, const char* fallback) {
        if (image)
            return;
        const DString& name = settings->commonImages[which];
        image = store->GetImage(name.IsEmpty() ? fallback : name.c_str());
    };
    fetch(checkBoxImage, Settings::ImgCheckBox, "commonCheckBox");
    fetch(checkImage, Settings::ImgCheck, "commonCheck");
    fetch(moreItemsImage, Settings::ImgMoreItems, "commonMoreItems");
    fetch(moreItemsInverseImage, Settings::ImgMoreItemsInverse, "commonMoreItemsInverse");
    // checkColumnWidth is what InCheckZone measures taps against; it is only updated when a
    // check-box image was found.
    if (checkBoxImage)
        checkColumnWidth = Scaled(checkBoxImage->Width(), GetUIScale());
}

// The base element loads first; the list's own fields follow only when a compiled stream is given,
// and the scroll bar and default images are set up in either case.
void TPDAUIEngineElementListBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElement::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        TFicheroITV& s = *stream;
        const float ui = GetUIScale();
        // This read order is the write order of Save; a field added to one must be added to the
        // other at the same place.
        s >> selectedIndex >> ownerDraw >> showDescription >> showCheckBox >> showImage >> showLabel >>
            showLabelMultilines >> showHorizontal >> showCheckBoxAtRight >> itemWidth;
        // Lengths are scaled by the UI scale as they are read, so 100 at scale 1.5 becomes 150.
        itemWidth = Scaled(itemWidth, ui);
        for (int i = 0; i < TextStateCount; ++i) {
            // Colours travel as unsigned long and are narrowed to 32 bits for TColorIG.
            unsigned long c = 0;
            s >> c;
            itemForegrounds[i] = TColorIG((uint32_t)c);
        }
        // A compiled background holds only its image name; the pointer is cleared and looked up
        // again in the page's resources, and stays null without a page.
        for (int i = 0; i < 2 * TextStateCount; ++i) {
            itemBackgrounds[i].ReadCompiled(s);
            itemBackgrounds[i].image = nullptr;
            if (!itemBackgrounds[i].imageName.IsEmpty() && page)
                itemBackgrounds[i].image = page->resources.GetImage(itemBackgrounds[i].imageName.c_str());
        }
        for (int i = 0; i < TextStateCount; ++i)
            itemBorders[i].ReadCompiled(s);
        for (int i = 0; i < DescStateCount; ++i) {
            unsigned long c = 0;
            s >> c;
            descriptionForegrounds[i] = TColorIG((uint32_t)c);
        }
        s >> onSelectedIndexChangedCommand >> onSelectedCheckedUncheckedCommand;
        // Scroll settings other than the margins are read into locals and applied only after the
        // checks below, so a short or invalid record leaves the bar's current settings in place.
        bool track = false, smooth = false, autoScroll = false, floating = false;
        unsigned int timeout = 0;
        int step = 0, speed = 0, shadow = 0;
        s >> track >> timeout >> smooth >> step >> speed >> shadow >> autoScroll >> floating;
        scrollBar.margins.LoadCompiled(s);
        char barMode = 0;
        s >> raiseCommandOnMouseDown >> barMode;
        itemPadding.LoadCompiled(s);
        itemMargin.LoadCompiled(s);
        s >> minimumItemHeight >> minimumItemWidth >> focusSelectedItemAlways >>
            raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey >> listScale;
        minimumItemHeight = Scaled(minimumItemHeight, ui);
        minimumItemWidth = Scaled(minimumItemWidth, ui);
        // The font is read into a copy and kept only if that read succeeds; its size is then
        // scaled for the screen and its stock font created.
        TPDAUIEngineStyleFont description = descriptionFont;
        if (!s.Error() && description.ReadCompiled(s)) {
            description.size = TPDAUIEngineUIScale::Multiply(description.size, IDC::GetFontScreenScale(ui));
            description.CreateStockFont(nullptr);
            descriptionFont = description;
        }
        // A bar mode or shadow outside the known range is reported through FailCompiled.
        if (barMode < Bar::ModeAuto || barMode > Bar::ModeDefaultSimpleTrackBar ||
            shadow < Bar::ShadowNone || shadow > Bar::ShadowWhite)
            FailCompiled(s);
        // Bar settings are copied only while the stream reports no error.
        if (!s.Error()) {
            scrollBar.trackVisible = track;
            // The unsigned timeout is capped to fit the int interval, so 4000000000 becomes
            // INT_MAX.
            scrollBar.timerInterval = (int)(timeout > INT_MAX ? INT_MAX : timeout);
            scrollBar.smooth = smooth;
            scrollBar.step = step;
            scrollBar.autoScrollPixelsPerSecond = speed;
            scrollBar.iscrollShadowMode = shadow;
            scrollBar.autoScroll = autoScroll;
            scrollBar.scrollShowFloating = floating;
            scrollBar.configuredMode = barMode;
        }
    }
    // The bar is loaded with this list as parent and no markup or stream of its own; its settings
    // come from the list's record or attributes.
    scrollBar.OnLoad(engine, page, this, nullptr, nullptr);
    LoadDefaultImages();
}

// Above a UI scale of 1.5 the list scale is cleared and the UI scale used; otherwise a non-zero
// listScale wins. At UI scale 1.0 with listScale 1.25 this gives 1.25; at 2.0 it gives 2.0 and
// leaves listScale at 0 for later calls and for Save.
float TPDAUIEngineElementListBox::ItemScale()
{
    const float ui = GetUIScale();
    if (ui > 1.5f) {
        listScale = 0.0f;
        return ui;
    }
    return listScale != 0.0f ? listScale : ui;
}

// A null name or value is passed straight to the base element.
void TPDAUIEngineElementListBox::SetAttribute(const char* name, const char* value)
{
    if (!name || !value) {
        TPDAUIEngineElement::SetAttribute(name, value);
        return;
    }
    // The scale is taken before the branches, so setting listScale does not change lengths set in
    // the same call.
    const float scale = ItemScale();
    CDString n(name);
    CDString v(value);
    // Parses the value as an integer and scales it; paddings and margins use the UI scale, item
    // sizes the list scale.
    auto length = [&](float s) { return Scaled(v.atoi(), s); };
    const float ui = GetUIScale();
    TPDAUIEngineResources* store = page ? &page->resources : (engine ? &engine->resources : nullptr);
    int i;
    if (n == "listScale") {
        // A value strtod cannot parse gives 0, which ItemScale treats as "use the UI scale".
        listScale = (float)std::strtod(value, nullptr);
    } else if ((i = IndexOf(kColourNames, n)) >= 0) {
        itemForegrounds[i].DecodeFromString(value);
    } else if ((i = IndexOf(kDescriptionNames, n)) >= 0) {
        descriptionForegrounds[i].DecodeFromString(value);
    } else if ((i = IndexOf(kBackgroundNames, n)) >= 0) {
        itemBackgrounds[i].Parse(DString(value), store);
    } else if ((i = IndexOf(kBorderNames, n)) >= 0) {
        itemBorders[i].Parse(DString(value));
    } else if (n == "scrollTrackVisible") {
        scrollBar.trackVisible = IsTrue(value);
    } else if (n == "showDescription") {
        showDescription = IsTrue(value);
    } else if (n == "showCheckBox") {
        showCheckBox = IsTrue(value);
    } else if (n == "showImage") {
        showImage = IsTrue(value);
    } else if (n == "showLabel") {
        showLabel = IsTrue(value);
    } else if (n == "showLabelMultilines") {
        // Stored as a count: below 1 the label is drawn on one line, otherwise that count goes to
        // DrawText with word wrapping.
        showLabelMultilines = v.atoi();
    } else if (n == "onSelectedIndexChangedCommand") {
        onSelectedIndexChangedCommand = value;
    } else if (n == "onSelectedCheckedUncheckedCommand") {
        onSelectedCheckedUncheckedCommand = value;
    } else if (n == "paddingItem") {
        // The shorthand also sets inner padding, which doubles as the gap between rows and
        // columns.
        const int p = length(ui);
        itemPadding.left = itemPadding.top = itemPadding.right = itemPadding.bottom = itemPadding.inner = p;
    } else if (n == "paddingItemTop") {
        itemPadding.top = length(ui);
    } else if (n == "paddingItemLeft") {
        itemPadding.left = length(ui);
    } else if (n == "paddingItemRight") {
        itemPadding.right = length(ui);
    } else if (n == "paddingItemBottom") {
        itemPadding.bottom = length(ui);
    } else if (n == "paddingItemInner") {
        itemPadding.inner = length(ui);
    } else if (n == "marginItem") {
        // The margin shorthand sets the four sides only.
        const int m = length(ui);
        itemMargin.left = itemMargin.top = itemMargin.right = itemMargin.bottom = m;
    } else if (n == "marginItemTop") {
        itemMargin.top = length(ui);
    } else if (n == "marginItemLeft") {
        itemMargin.left = length(ui);
    } else if (n == "marginItemRight") {
        itemMargin.right = length(ui);
    } else if (n == "marginItemBottom") {
        itemMargin.bottom = length(ui);
    } else if (n == "raiseCommandOnMouseDown") {
        raiseCommandOnMouseDown = IsTrue(value);
    } else if (n == "minimumItemHeight") {
        // With listScale 1.25, a value of "80" gives 100.
        minimumItemHeight = length(scale);
    } else if (n == "minimumItemWidth") {
        minimumItemWidth = length(scale);
    } else if (n == "focusSelectedItemAlways") {
        focusSelectedItemAlways = IsTrue(value);
    } else if (n == "raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey") {
        raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey = IsTrue(value);
    } else if (n == "showHorizontal") {
        showHorizontal = IsTrue(value);
    } else if (n == "showCheckBoxAtRight") {
        showCheckBoxAtRight = IsTrue(value);
    } else if (n == "itemWidth") {
        itemWidth = length(scale);
    } else if (n.Contains("scroll")) {
        scrollBar.SetAttribute(name, value);
    } else if (n.Contains(kDescriptionFontPrefix)) {
        // Everything after the prefix is the font's own attribute name.
        const char* at = std::strstr(name, kDescriptionFontPrefix);
        descriptionFont.SetAttribute(at + sizeof kDescriptionFontPrefix - 1, value);
    } else {
        TPDAUIEngineElement::SetAttribute(name, value);
    }
}

// The list adds no readable attributes of its own.
DString TPDAUIEngineElementListBox::GetAttribute(const char* name)
{
    return TPDAUIEngineElement::GetAttribute(name);
}

// Copies style, flags, commands and callbacks from another list box; items and the selection are
// not copied. A different element type, or the list itself, copies only the base fields.
void TPDAUIEngineElementListBox::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElement::CopyFrom(other);
    TPDAUIEngineElementListBox* o = dynamic_cast<TPDAUIEngineElementListBox*>(other);
    if (!o || o == this)
        return;
    for (int i = 0; i < TextStateCount; ++i)
        itemForegrounds[i] = o->itemForegrounds[i];
    for (int i = 0; i < DescStateCount; ++i)
        descriptionForegrounds[i] = o->descriptionForegrounds[i];
    for (int i = 0; i < 2 * TextStateCount; ++i)
        itemBackgrounds[i] = o->itemBackgrounds[i];
    for (int i = 0; i < TextStateCount; ++i)
        itemBorders[i] = o->itemBorders[i];
    itemPadding = o->itemPadding;
    itemMargin = o->itemMargin;
    minimumItemHeight = o->minimumItemHeight;
    minimumItemWidth = o->minimumItemWidth;
    showDescription = o->showDescription;
    showLabelMultilines = o->showLabelMultilines;
    showImage = o->showImage;
    showLabel = o->showLabel;
    showCheckBox = o->showCheckBox;
    showHorizontal = o->showHorizontal;
    onSelectedIndexChangedCommand = o->onSelectedIndexChangedCommand;
    onSelectedCheckedUncheckedCommand = o->onSelectedCheckedUncheckedCommand;
    // Image pointers are copied, so both lists draw the same images.
    checkBoxImage = o->checkBoxImage;
    checkImage = o->checkImage;
    ownerDraw = o->ownerDraw;
    drawItemCallback = o->drawItemCallback;
    callbackData = o->callbackData;
    raiseCommandOnMouseDown = o->raiseCommandOnMouseDown;
    focusSelectedItemAlways = o->focusSelectedItemAlways;
    raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey =
        o->raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey;
    listScale = o->listScale;
    scrollBar.CopyFrom(&o->scrollBar);
}

// Writes the record OnLoad reads, field for field in the same order and widths.
void TPDAUIEngineElementListBox::Save(TFicheroITV& s)
{
    TPDAUIEngineElement::Save(s);
    s << selectedIndex << ownerDraw << showDescription << showCheckBox << showImage << showLabel
      << showLabelMultilines << showHorizontal << showCheckBoxAtRight << itemWidth;
    for (int i = 0; i < TextStateCount; ++i)
        s << (unsigned long)(uint32_t)itemForegrounds[i];
    for (int i = 0; i < 2 * TextStateCount; ++i)
        itemBackgrounds[i].WriteCompiled(s);
    for (int i = 0; i < TextStateCount; ++i)
        itemBorders[i].WriteCompiled(s);
    for (int i = 0; i < DescStateCount; ++i)
        s << (unsigned long)(uint32_t)descriptionForegrounds[i];
    s << onSelectedIndexChangedCommand << onSelectedCheckedUncheckedCommand;
    // The casts give each value the width OnLoad reads it back into: bools, an unsigned int
    // timeout, and a char bar mode below.
    s << (bool)scrollBar.trackVisible << (unsigned int)scrollBar.timerInterval << (bool)scrollBar.smooth
      << scrollBar.step << scrollBar.autoScrollPixelsPerSecond << scrollBar.iscrollShadowMode
      << (bool)scrollBar.autoScroll << (bool)scrollBar.scrollShowFloating;
    scrollBar.margins.SaveCompiled(s);
    s << raiseCommandOnMouseDown << (char)scrollBar.configuredMode;
    itemPadding.SaveCompiled(s);
    itemMargin.SaveCompiled(s);
    s << minimumItemHeight << minimumItemWidth << focusSelectedItemAlways
      << raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey << listScale;
    descriptionFont.WriteCompiled(s);
}

// Items are not elements, so after the list itself only the scroll bar is searched.
TPDAUIEngineElement* TPDAUIEngineElementListBox::FindByNumericId(int id)
{
    if (id == numericId)
        return this;
    return scrollBar.FindByNumericId(id);
}

TPDAUIEngineElement* TPDAUIEngineElementListBox::FindByClassName(const char* name)
{
    if (TPDAUIEngineElement* found = TPDAUIEngineElement::FindByClassName(name))
        return found;
    return scrollBar.FindByClassName(name);
}

// The scroll bar and items are dropped before the base element detaches.
void TPDAUIEngineElementListBox::Detach()
{
    scrollBar.Detach();
    items.RemoveAll();
    TPDAUIEngineElement::Detach();
}

void TPDAUIEngineElementListBox::RemoveAll() { items.RemoveAll(); }

// Layout counts visible items only; a hidden item takes no row or cell in vertical and grid modes.
int TPDAUIEngineElementListBox::CountVisibleItems() const
{
    int n = 0;
    for (int i = 0; i < items.Count(); ++i)
        if (items[i].visible)
            ++n;
    return n;
}

// ---- geometry ----

TPDAUIEngineElementListBox::EMode TPDAUIEngineElementListBox::Mode() const
{
    // Horizontal wins over grid, and grid needs a positive minimumItemWidth.
    if (showHorizontal)
        return ModeHorizontal;
    return minimumItemWidth > 0 ? ModeGrid : ModeVertical;
}

// AlignAuto resolves to AlignEnd for a right-to-left skin and to AlignStart otherwise.
int TPDAUIEngineElementListBox::EffectiveAlign() const
{
    if (align != AlignAuto)
        return align;
    const Settings* s = engine ? &engine->skinSettings : Settings::Current();
    return s && s->rightToLeft ? AlignEnd : AlignStart;
}

// Content box in the element's own coordinates, inside the normal-state border and the padding:
// width 200, border 1 and padding 4 give left 5 and right 195.
TPDAUIEngineElementListBox::TContent TPDAUIEngineElementListBox::Content() const
{
    const long long b = borders[StateNormal].width;
    return {b + padding.left, b + padding.top, (long long)width - b - padding.right,
            (long long)height - b - padding.bottom};
}

// Rows are rowHeight apart plus the inner padding, which acts as the gap.
int TPDAUIEngineElementListBox::Pitch() const { return Sat((long long)rowHeight + padding.inner); }

int TPDAUIEngineElementListBox::GetRowPitch() { return Pitch(); }

// Divides the content width, less the bar when it was shown at the last layout, by the cell width
// plus gap, with at least one column. Content 300, bar 20, minimumItemWidth 80 and gap 10 give
// 280/90 = 3 columns.
int TPDAUIEngineElementListBox::Columns() const
{
    if (Mode() != ModeGrid)
        return 1;
    const TContent c = Content();
    long long w = c.right - c.left;
    // This is the previous SetBounds result, so a layout that first shows the bar only narrows the
    // grid on the next one.
    if (scrollShownAfterLayout_)
        w -= scrollBar.width;
    const long long cell = (long long)minimumItemWidth + padding.inner;
    if (cell <= 0)
        return 1;
    return Sat(Max(1, FloorDiv(w, cell)));
}

// Rows needed, rounded up: 7 items in 3 columns take 3 rows.
int TPDAUIEngineElementListBox::RowsFor(int visibleCount, int columns) const
{
    if (columns <= 1)
        return visibleCount;
    return (int)(((long long)visibleCount + columns - 1) / columns);
}

// Whole rows that fit inside the borders and padding: height 200, border 1, padding 4 and 4, pitch
// 40 give 190/40 = 4. A pitch of zero or less gives 0.
int TPDAUIEngineElementListBox::RowsPerView() const
{
    const int pitch = Pitch();
    if (pitch <= 0)
        return 0;
    const long long view = (long long)height - 2LL * borders[StateNormal].width - padding.top - padding.bottom;
    return Sat(FloorDiv(view, pitch));
}

// Recomputes rowHeight and the bar's bounds, content height and visibility; Columns, Paint and hit
// testing read these afterwards.
void TPDAUIEngineElementListBox::SetBounds(int l, int t, int w, int h)
{
    TPDAUIEngineElement::SetBounds(l, t, w, h);
    const TContent c = Content();
    // A horizontal strip uses the whole content height for its row and never shows the bar.
    if (Mode() == ModeHorizontal) {
        rowHeight = Sat(Max(minimumHeight, c.bottom - c.top));
        scrollBar.visible = 0;
        scrollShownAfterLayout_ = false;
        return;
    }
    // The height of "A" in the item font stands for one text line; without an engine it is 0 and
    // margins and paddings alone decide.
    const long long textHeight = engine ? engine->GetTextExtent(font, CDString("A")).cy : 0;
    // Margins 2+2, item padding 4+4, text 16 and no description give 2+2+4+4+2+16 = 30, unless
    // minimumItemHeight is larger.
    rowHeight = Sat(Max(minimumItemHeight, (long long)itemMargin.top + itemMargin.bottom + itemPadding.top +
                                               itemPadding.bottom + 2 + textHeight * (showDescription ? 2 : 1)));

    const long long border = borders[StateNormal].width;
    const long long barWidth = scrollBar.minimumWidth;
    // The bar sits at the right edge inside the border and its right margin, spanning the content
    // height less its top and bottom margins.
    scrollBar.SetBounds(Sat((long long)width - barWidth - border - scrollBar.margins.right),
                        Sat((long long)scrollBar.margins.top + padding.top + border), Sat(barWidth),
                        Sat((long long)height - 2 * border - padding.top - padding.bottom - scrollBar.margins.top -
                            scrollBar.margins.bottom));

    // Columns here still sees the bar visibility of the previous layout.
    const long long rows = RowsFor(CountVisibleItems(), Columns());
    const long long content = rows * Pitch();
    scrollBar.contentHeight = Sat(content);
    scrollBar.viewHeight = Sat(c.bottom - c.top);
    if (!scrollBar.smooth)
        scrollBar.step = Pitch();
    // Shown only when content exceeds the view by a pixel or more: 10 rows at pitch 30 give 300
    // against a view of 190, so the bar shows.
    scrollBar.visible = content >= 1 && content - scrollBar.viewHeight >= 1;
    scrollShownAfterLayout_ = scrollBar.visible != 0;
}

// Height needed to show every visible item at the given width, clamped so that minimumHeight wins
// over maximumHeight when the two cross.
int TPDAUIEngineElementListBox::GetMinimumHeight(int availableWidth)
{
    const long long vertical = 2LL * borders[StateNormal].width + padding.top + padding.bottom;
    long long h;
    if (Mode() == ModeHorizontal) {
        h = (long long)rowHeight + vertical;
    } else {
        int columns = 1;
        // Columns here come from the width given, without allowance for a scroll bar: width 200,
        // minimumItemWidth 60 and gap 10 give 2 columns, so 5 items take 3 rows.
        const long long cell = (long long)minimumItemWidth + padding.inner;
        if (Mode() == ModeGrid && cell > 0)
            columns = Sat(Max(1, FloorDiv((long long)availableWidth - padding.left - padding.right, cell)));
        h = (long long)RowsFor(CountVisibleItems(), columns) * Pitch() + vertical;
    }
    if (h > maximumHeight)
        h = maximumHeight;
    if (h < minimumHeight)
        h = minimumHeight;
    return Sat(h);
}

// Hit testing keeps room for the bar's width only; painting also keeps the right padding, and
// keeps nothing for a floating bar. Content 300, 3 columns, gap 10 and bar 20 in hit testing give
// (300-20-20)/3 = 86.
long long TPDAUIEngineElementListBox::CellWidth(int columns, bool paint) const
{
    const TContent c = Content();
    long long s = 0;
    if (ScrollShown()) {
        if (!paint)
            s = scrollBar.width;
        else if (!scrollBar.scrollShowFloating)
            s = (long long)scrollBar.width + padding.right;
    }
    const long long w = c.right - c.left - (long long)padding.inner * (columns - 1) - s;
    return columns > 0 ? w / columns : w;
}

// Returns an item's rect in element coordinates. The strip places by item index i; list and grid
// place by visible position v, shifted up by the scroll position.
TRectIG TPDAUIEngineElementListBox::RowRect(int i, int v, int columns, long long cellWidth) const
{
    const TContent c = Content();
    if (Mode() == ModeHorizontal) {
        const long long l = c.left + (long long)i * ((long long)itemWidth + padding.inner) + itemMargin.left;
        return R64(l, c.top + itemMargin.top, l + itemWidth - itemMargin.left - itemMargin.right,
                   c.bottom - itemMargin.bottom);
    }
    // v = 4 in 3 columns with cell 86, gap 10 and pitch 30 lands in column 1, row 1: left is
    // content left + 96 + left margin, top is content top + 30 + top margin less the scroll.
    const long long col = v % columns;
    const long long row = v / columns;
    const long long l = c.left + col * (cellWidth + padding.inner) + itemMargin.left;
    const long long t = c.top + row * Pitch() + itemMargin.top - ScrollPosition();
    return R64(l, t, l + cellWidth - itemMargin.right, t + rowHeight - itemMargin.top - itemMargin.bottom);
}

// Returns the item under a point, or -1. In the strip, disabled items are skipped only when both
// enabledOnly and release are set, and a point exactly on a cell boundary goes to the higher index
// because the scan runs from the end.
int TPDAUIEngineElementListBox::ItemAt(int x, int y, bool enabledOnly, bool release) const
{
    if (Mode() == ModeHorizontal) {
        const long long cell = (long long)itemWidth + padding.inner;
        for (int i = items.Count() - 1; i >= 0; --i) {
            if (!items[i].visible || (enabledOnly && release && !items[i].enabled))
                continue;
            // Strip cells are measured from x = 0, without the content offset.
            if (x >= i * cell && x <= (i + 1) * cell)
                return i;
        }
        return -1;
    }
    const int columns = Columns();
    const long long cellWidth = CellWidth(columns, false);
    int found = -1;
    // Rows wholly above the point are skipped as a count of visible items.
    const long long skip = RowsAbove(y) * columns;
    // The last row that contains the point wins, as when testing from the end.
    for (int i = 0, v = 0; i < items.Count(); ++i) {
        const ListBoxItem& item = items[i];
        if (!item.visible)
            continue;
        if (v < skip) {
            ++v;
            continue;
        }
        const TRectIG r = RowRect(i, v++, columns, cellWidth);
        // Rows come in top-to-bottom order, so once one starts below the point none later can hold
        // it.
        if (r.top > y)
            break;
        if (enabledOnly && !item.enabled)
            continue;
        // On release the gap to the right of a cell also counts for that cell.
        const long long right = (long long)r.left + cellWidth + (release ? padding.inner : 0);
        if (x >= r.left && x < right && y >= r.top && y < r.bottom)
            found = i;
    }
    return found;
}

// Rows above y that hit testing and painting may skip, one fewer than the division gives: y 100,
// content top 5, scroll 0 and pitch 30 give floor(95/30) - 1 = 2.
long long TPDAUIEngineElementListBox::RowsAbove(long long y) const
{
    const long long pitch = Pitch();
    // A row taller than its pitch may reach down into the next one: skip none.
    if (Mode() == ModeHorizontal || pitch <= 0 || rowHeight > pitch)
        return 0;
    const long long rows = FloorDiv(y - Content().top + ScrollPosition(), pitch) - 1;
    return rows > 0 ? rows : 0;
}

// Counts the visible items before i; -1 for an invalid or hidden item.
int TPDAUIEngineElementListBox::VisiblePosition(int i) const
{
    if (!IsValidIndex(i) || !items[i].visible)
        return -1;
    int v = 0;
    for (int k = 0; k < i; ++k)
        if (items[k].visible)
            ++v;
    return v;
}

// The point is moved into the bar's coordinates; a hidden bar never contains it.
bool TPDAUIEngineElementListBox::InScrollBar(int x, int y)
{
    return ScrollShown() && scrollBar.ContainsPoint(Sat((long long)x - scrollBar.left),
                                                    Sat((long long)y - scrollBar.top));
}

// Sets the bar's position so the item's row is in view; an invalid, hidden or strip item resets it
// to 0.
void TPDAUIEngineElementListBox::EnsureItemVisible(int i)
{
    if (!IsValidIndex(i) || !items[i].visible || Mode() == ModeHorizontal) {
        scrollBar.position = 0;
        return;
    }
    const int columns = Mode() == ModeGrid ? Columns() : 1;
    const long long rows = RowsFor(CountVisibleItems(), columns);
    const long long perView = RowsPerView();
    const long long pitch = Pitch();
    // When all rows fit there is nothing to scroll.
    if (rows <= perView || pitch <= 0) {
        scrollBar.position = 0;
        return;
    }
    const long long v = VisiblePosition(i);
    const long long row = v / columns;
    const long long rowTop = row * pitch + borders[StateNormal].width + padding.top + itemMargin.top;
    long long pos = scrollBar.position;
    // Position that makes the item's row the last one in view: v 10, 4 rows per view, 1 column and
    // pitch 30 give k = 7 and position 210, showing rows 7 to 10. A negative k rounds toward zero.
    auto atBottom = [&] {
        const long long k = v - perView * columns + 1;
        return (k > 0 ? (k + columns - 1) / columns : -((-k) / columns)) * pitch;
    };
    // A row above the view scrolls to its own top; one below the view scrolls it to the bottom.
    if (rowTop < pos)
        pos = row * pitch;
    else if (rowTop > pos + scrollBar.viewHeight - rowHeight)
        pos = atBottom();
    // A position that would leave empty space under the last row is pulled back to bottom
    // alignment.
    if (rows >= perView && rows * pitch < pos + perView * pitch)
        pos = atBottom();
    // The last item scrolls to the end of the content including padding and bottom margin; the
    // first always to the top.
    if (i == items.Count() - 1)
        pos = (long long)scrollBar.contentHeight + padding.top + padding.bottom + itemMargin.bottom - height;
    if (i == 0)
        pos = 0;
    // The result is clamped to between 0 and content height less view height.
    const long long most = Max(0, (long long)scrollBar.contentHeight - scrollBar.viewHeight);
    if (pos > most)
        pos = most;
    if (pos < 0)
        pos = 0;
    scrollBar.position = Sat(pos);
}

// ---- painting ----

void TPDAUIEngineElementListBox::Paint(IDC* dc, int x, int y)
{
    // Origin of this element in the coordinates the caller paints in.
    const long long ox = (long long)x + left;
    const long long oy = (long long)y + top;
    const int state = !enabled ? StateDisabled : (IsFocused() ? StateFocus : StateNormal);
    const TRectIG r = R64(ox, oy, ox + width, oy + height);
    TRectIG inner = r;
    // The background fills the area inside the border, and the border is drawn over the full rect
    // after it.
    borders[state].DeflateRect(inner);
    backgrounds[state].Draw(dc, inner);
    borders[state].Draw(dc, r);

    // Kinetic scrolling advances on each paint while the bar is shown; without the bar the
    // position is reset to 0.
    if (ScrollShown())
        scrollBar.UpdateKineticScroll();
    else
        scrollBar.position = 0;
    // Indentation is half a row per level; InCheckZone reads this value, so it holds the height of
    // the last paint.
    indentStep = (int)(rowHeight * 0.5);
    focusSelectedItemAlways = true;

    const TContent c = Content();
    const TRectIG content = R64(ox + c.left, oy + c.top, ox + c.right, oy + c.bottom);
    // Item drawing is clipped to the content box within any clip the caller set, and that clip is
    // put back afterwards.
    const TRectIG outer = dc ? dc->GetClipRect() : TRectIG();
    const bool hadClip = !outer.IsEmpty();
    if (dc) {
        TRectIG clip = content;
        if (hadClip)
            clip.IntersectWith(outer);
        dc->SelectClipRect(clip);
    }

    const int alignment = EffectiveAlign();
    const int columns = Columns();
    const long long cellWidth = CellWidth(columns, true);
    const bool strip = Mode() == ModeHorizontal;
    // Rows scrolled past are skipped, less one: scroll 95 at pitch 30 skips 2 rows.
    const long long skip = strip ? 0 : RowsAbove(c.top) * columns;
    for (int i = 0, v = 0; i < items.Count(); ++i) {
        if (!items[i].visible)
            continue;
        if (v < skip) {
            ++v;
            continue;
        }
        TRectIG row = RowRect(i, v++, columns, cellWidth);
        row.Offset(Sat(ox), Sat(oy));
        // Strip items share one top, so the strip keeps going; list rows below the content end the
        // loop.
        if (row.top >= content.bottom) {
            if (strip)
                continue;
            break;
        }
        if (row.bottom <= content.top)
            continue;
        PaintItem(dc, i, row, alignment);
    }

    // Restores the caller's clip, or removes clipping when there was none.
    if (dc) {
        if (hadClip)
            dc->SelectClipRect(outer);
        else
            dc->Fin_SelectClipRgn();
    }
    // The bar is painted after the items and outside their clip, so it lies over them.
    if (ScrollShown())
        scrollBar.Paint(dc, Sat(ox), Sat(oy));
}

void TPDAUIEngineElementListBox::PaintItem(IDC* dc, int index, const TRectIG& row, int alignment)
{
    const ListBoxItem& item = items[index];
    // Selection wins over the disabled look, and a selected row shows the pressed look while
    // pressed is set.
    const bool selected = index == selectedIndex;
    int st;
    int desc;
    if (selected) {
        st = pressed ? TextPressed : TextFocus;
        desc = DescFocus;
    } else if (item.enabled) {
        st = TextNormal;
        desc = DescNormal;
    } else {
        st = TextDisabled;
        desc = DescDisabled;
    }
    // Grid and strip rows use the second half of the backgrounds.
    const int h = Mode() == ModeVertical ? 0 : TextStateCount;
    itemBackgrounds[h + st].Draw(dc, row);
    TRectIG framed = row;
    // The border is drawn on a rect grown by its own width, so it lies outside the row's
    // background.
    framed.Inflate(itemBorders[st].width, itemBorders[st].width);
    itemBorders[st].Draw(dc, framed);

    const bool start = alignment == AlignStart;
    const bool end = alignment == AlignEnd;
    // Content box inside the item padding; indentation then moves the leading edge, left for start
    // alignment and right for end alignment.
    long long cl = (long long)row.left + itemPadding.left;
    long long ct = (long long)row.top + itemPadding.top;
    long long cr = (long long)row.right - itemPadding.right;
    long long cb = (long long)row.bottom - itemPadding.bottom;
    if (item.indent > 0) {
        const long long shift = (long long)item.indent * indentStep;
        if (start)
            cl += shift;
        else if (end)
            cr -= shift;
    }
    const float ui = GetUIScale();
    // Transparent colour for images: the engine's skin, else the current skin, else magenta.
    const TColorIG key = engine ? engine->skinSettings.transparentColor
                                : (Settings::Current() ? Settings::Current()->transparentColor
                                                       : TColorIG(TColoresIG::F_Magenta));
    // Stretches the whole bitmap; heights are taken as absolute values because bottom-up DIBs
    // store a negative height.
    auto draw = [&](const TDibIG* picture, long long l, long long t, long long w, long long hh) {
        if (dc && picture)
            dc->StretchDIBits_Transparent(R64(l, t, l + w, t + hh),
                                          TRectIG(0, 0, picture->Width(), std::abs(picture->Height())), picture,
                                          key);
    };
    auto width = [&](const TDibIG* p) { return (long long)Scaled(p->Width(), ui); };
    auto height = [&](const TDibIG* p) { return (long long)Scaled(std::abs(p->Height()), ui); };

    // The box is drawn, then the check mark over it when checked, both centred vertically; they go
    // to the right for showCheckBoxAtRight or end alignment.
    if (showCheckBox || item.showCheckBox) {
        const bool right = showCheckBoxAtRight || end;
        for (const TDibIG* p : {checkBoxImage, item.checked ? checkImage : nullptr}) {
            if (!p)
                continue;
            const long long w = width(p), hh = height(p);
            draw(p, right ? cr - w : cl, ct + (cb - ct - hh) / 2, w, hh);
        }
        // The room taken is the width of the check image when checked, else of the box, plus the
        // inner padding.
        if (const TDibIG* taken = item.checked ? checkImage : checkBoxImage) {
            if (right)
                cr -= width(taken) + itemPadding.inner;
            else
                cl += width(taken) + itemPadding.inner;
        }
    }

    // A row whose description is empty (and drawn by no one) shows its name
    // alone, centred like a list without descriptions.
    const bool described = (showDescription || item.showDescription) &&
                           (drawDescriptionCallback || !item.description.IsEmpty());
    // With no label the image is centred and clipped to the content box; otherwise it is only
    // drawn for start or end alignment.
    if ((showImage || item.showImage) && !ownerDraw && item.image) {
        const TDibIG* p = item.image;
        const long long w = width(p), hh = height(p);
        if (!showLabel) {
            const long long l = cl + (cr - cl - w) / 2, t = ct + (cb - ct - hh) / 2;
            TRectIG target = R64(l, t, l + w, t + hh);
            target.IntersectWith(R64(cl, ct, cr, cb));
            if (dc && !target.IsEmpty())
                dc->StretchDIBits_Transparent(target, TRectIG(0, 0, p->Width(), std::abs(p->Height())), p, key);
        } else if (start || end) {
            // Start alignment puts the image left and end alignment right, each swapped when
            // imageOnOtherSide is set.
            const bool leftSide = start != imageOnOtherSide;
            if (leftSide) {
                long long t = ct + 1, dw = w, dh = hh;
                // An image taller than the content is shrunk keeping its ratio: 40 by 60 in a
                // content 48 high gives height 47 and width 40*47/60 = 31. A fitting image without
                // a description is centred vertically.
                if (hh > cb - ct) {
                    dh = cb - t;
                    dw = hh > 0 ? w * Max(0, dh) / hh : 0;
                } else if (!described) {
                    t = ct + (cb - ct - hh) / 2;
                }
                draw(p, cl, t, dw, Max(0, dh));
                cl += dw + itemPadding.inner;
            } else {
                draw(p, cr - w, ct, w, hh);
                cr -= w + itemPadding.inner;
            }
        }
    }

    // The more-items arrow goes at the right for start alignment, and its inverse image at the
    // left for end alignment.
    if (item.moreItems && moreItemsImage) {
        if (start) {
            const long long w = width(moreItemsImage), hh = height(moreItemsImage);
            draw(moreItemsImage, cr - w, ct + (cb - ct - hh) / 2, w, hh);
            cr -= w;
        } else if (end && moreItemsInverseImage) {
            const long long w = width(moreItemsInverseImage), hh = height(moreItemsInverseImage);
            draw(moreItemsInverseImage, cl, ct + (cb - ct - hh) / 2, w, hh);
            cl += w;
        }
    }

    // What remains of the content box is the text area.
    TRectIG text = R64(cl, ct, cr, cb);
    // Owner drawing hands the text area to the callback with part 0 and draws no label; the
    // description callback is called with part 1.
    if (ownerDraw) {
        if (drawItemCallback)
            drawItemCallback(callbackData, dc, text.left, text.top, text.right, text.bottom, 0, index, selected,
                             showLabel);
        return;
    }
    // Text is drawn through the engine, so without one nothing more is drawn.
    if (!showLabel || !engine)
        return;
    // Text is right-aligned for end alignment or an item that asks for it.
    const int rightFlag = end || item.align == AlignEnd ? kTextRight : 0;
    const int oneLine = kTextSingleLine | kTextVCenter | kTextWordEllipsis | rightFlag;
    const TColorIG colour = itemForegrounds[st];
    // The label takes the upper half and the description the lower; a description callback
    // returning non-zero means it drew, and the default text is skipped.
    if (described) {
        const int middle = Sat(ct + (cb - ct) / 2);
        TRectIG upper(text.left, text.top, text.right, middle);
        TRectIG lower(text.left, middle, text.right, text.bottom);
        engine->DrawText(dc, font, colour, nullptr, item.label, upper, oneLine, 0);
        const int drew = drawDescriptionCallback
                             ? drawDescriptionCallback(callbackData, dc, lower.left, lower.top, lower.right,
                                                       lower.bottom, 1, index, selected, showLabel)
                             : 0;
        if (!drew)
            engine->DrawText(dc, descriptionFont, descriptionForegrounds[desc], nullptr, item.description, lower,
                             oneLine, 0);
    } else if (showLabelMultilines < 1) {
        engine->DrawText(dc, font, colour, nullptr, item.label, text, oneLine, 0);
    } else {
        engine->DrawText(dc, font, colour, nullptr, item.label, text,
                         kTextWordBreak | kTextVCenter | kTextWordEllipsis | rightFlag, showLabelMultilines);
    }
}

// ---- input ----

bool TPDAUIEngineElementListBox::Raise(const DString& name, int x, int y, bool sound)
{
    // An empty command raises nothing and reports the list still alive.
    if (name.IsEmpty())
        return true;
    // Returns false when the command destroyed this list; every caller then returns at once
    // without touching members.
    TPDAUIEngineAliveGuards::Guard guard(alive_);
    RaiseCommand(name.c_str(), x, y, sound);
    return guard.alive;
}

void TPDAUIEngineElementListBox::RepaintNow()
{
    if (engine)
        engine->Invalidate(1);
}

// GetPage is not const, hence the cast.
bool TPDAUIEngineElementListBox::PopupsOpen() const
{
    TPDAUIEngineElementPage* p = const_cast<TPDAUIEngineElementListBox*>(this)->GetPage();
    return p && !p->popups.IsEmpty();
}

// A checked item counts as a check row even where no box is shown.
bool TPDAUIEngineElementListBox::IsCheckRow(const ListBoxItem& item) const
{
    return showCheckBox || item.showCheckBox || item.checked;
}

// True when a tap on the item lands in the check-box column: start alignment with padding 4,
// indent 1, indentStep 15, item padding 6, check column 24 and gap 4 gives x up to 53. End
// alignment mirrors this from the right with one more indent step; the strip measures along y.
bool TPDAUIEngineElementListBox::InCheckZone(const ListBoxItem& item, int x, int y) const
{
    const int alignment = EffectiveAlign();
    if (alignment != AlignStart && alignment != AlignEnd)
        return false;
    const long long reach = (long long)checkColumnWidth + itemPadding.inner;
    if (Mode() == ModeHorizontal) {
        if (alignment == AlignStart)
            return y <= padding.top + (long long)item.indent * indentStep + itemPadding.top + reach;
        return y >= (long long)height - padding.bottom - ((long long)item.indent + 1) * indentStep -
                        itemPadding.bottom - reach;
    }
    if (alignment == AlignStart)
        return x <= padding.left + (long long)item.indent * indentStep + itemPadding.left + reach;
    return x >= (long long)width - padding.right - ((long long)item.indent + 1) * indentStep - itemPadding.right -
                    reach;
}

// Only kind 0 selects or goes to the bar; the press position and flags are recorded for every
// kind.
void TPDAUIEngineElementListBox::OnMouseDown(int x, int y, int kind, int a, int b)
{
    if (kind == 0) {
        // During kinetic scrolling with the bar shown, presses anywhere go to the bar so it can
        // drag the content.
        if (InScrollBar(x, y) || (ScrollShown() && Kinetic())) {
            pressedOnScrollBar = InScrollBar(x, y);
            scrollBar.OnMouseDown(Sat((long long)x - scrollBar.left), y, kind, a, b);
        } else {
            // Selection happens on the press, enabled items only outside the strip; the release
            // then activates the item when it lands on the same one.
            const int hit = ItemAt(x, y, Mode() != ModeHorizontal, false);
            if (hit >= 0) {
                selectedIndex = hit;
                if (!Raise(onSelectedIndexChangedCommand, 0, 0, false))
                    return;
                pressed = 1;
                Invalidate();
            }
        }
    }
    pressX = x;
    pressY = y;
    listPressed = true;
    moved = false;
}

// The bar keeps getting moves after a press that began on it, even once the pointer leaves.
void TPDAUIEngineElementListBox::OnMouseMove(int x, int y, int flags, unsigned char* handled, int a, int b)
{
    if (Mode() != ModeHorizontal && (InScrollBar(x, y) || pressedOnScrollBar || (ScrollShown() && Kinetic())))
        scrollBar.OnMouseMove(Sat((long long)x - scrollBar.left), y, flags, handled, a, b);
    if (listPressed && (std::abs((long long)x - pressX) > kMoveThreshold ||
                        std::abs((long long)y - pressY) > kMoveThreshold))
        moved = true;
}

// The wheel always scrolls through the bar.
void TPDAUIEngineElementListBox::OnMouseWheel(int x, int y, int delta)
{
    scrollBar.OnMouseWheel(Sat((long long)x - scrollBar.left), y, delta);
}

// A release of any other kind only clears the press flags.
void TPDAUIEngineElementListBox::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    pressed = 0;
    TPDAUIEngineAliveGuards::Guard guard(alive_);
    const int barX = Sat((long long)x - scrollBar.left);
    const bool kinetic = Kinetic();
    auto finish = [&] {
        listPressed = false;
        pressedOnScrollBar = false;
    };
    if (kind != 0) {
        finish();
        return;
    }
    // Without kinetic scrolling, a release on the bar or after a press on it goes to the bar
    // alone.
    if (!kinetic && (InScrollBar(x, y) || pressedOnScrollBar)) {
        // A thumb drag that leaves the bar still ends on the bar.
        scrollBar.OnMouseUp(barX, y, kind, handled);
        RepaintNow();
        if (guard.alive)
            finish();
        return;
    }
    if (kinetic) {
        // A kinetic release counts as a tap only if the content was not dragged, the press did not
        // stop a flick, the pointer did not move past the threshold and it stayed near the press;
        // a tap selects the enabled item under it.
        if (!scrollBar.draggingContent && !scrollBar.pressStoppedFlick && !moved &&
            std::abs((long long)y - scrollBar.pressY) < kTapSlop) {
            const int hit = ItemAt(x, y, true, true);
            if (hit >= 0) {
                selectedIndex = hit;
                if (!Raise(onSelectedIndexChangedCommand, 0, 0, false))
                    return;
            }
        }
        if (InScrollBar(x, y)) {
            scrollBar.OnMouseUp(barX, y, kind, handled);
            return;
        }
    }
    const int hit = ItemAt(x, y, false, true);
    // A release on the selected, enabled item activates it unless the content is being dragged:
    // the check command inside the check zone, otherwise the main command only when
    // raiseCommandOnMouseDown is set, with screen coordinates.
    if (hit >= 0 && hit == selectedIndex && items[hit].enabled &&
        !(ScrollShown() && kinetic && scrollBar.draggingContent)) {
        if (Mode() != ModeHorizontal) {
            RepaintNow();
            if (!guard.alive)
                return;
        }
        const ListBoxItem& item = items[hit];
        if (IsCheckRow(item) && InCheckZone(item, x, y) && !onSelectedCheckedUncheckedCommand.IsEmpty()) {
            if (!Raise(onSelectedCheckedUncheckedCommand, 0, 0, false))
                return;
        } else if (raiseCommandOnMouseDown) {
            const TRectIG screen = GetScreenRect();
            if (!Raise(onCommand, Sat((long long)x + screen.left), Sat((long long)y + screen.top), true))
                return;
        }
    }
    // Kinetic scrolling gets the release so its motion can finish.
    if (kinetic)
        scrollBar.OnMouseUp(barX, y, kind, handled);
    RepaintNow();
    if (guard.alive)
        finish();
}

void TPDAUIEngineElementListBox::OnContextMenu(int x, int y, unsigned char* handled)
{
    if (InScrollBar(x, y)) {
        scrollBar.OnContextMenu(Sat((long long)x - scrollBar.left), y, handled);
        return;
    }
    // A point with a zero coordinate selects nothing.
    if (x != 0 && y != 0) {
        const int hit = ItemAt(x, y, Mode() != ModeHorizontal, false);
        if (hit >= 0)
            selectedIndex = hit;
    }
    // A kinetic press still held on the bar is ended with a point outside it.
    if (Kinetic() && (scrollBar.pressed || scrollBar.upHeld || scrollBar.downHeld)) {
        unsigned char ignored = 0;
        scrollBar.OnMouseUp(-1, -1, 0, &ignored);
    }
    // A local flag stands in for a null pointer; it is cleared so the base's own answer can be
    // read, and the caller's earlier value is ORed back in.
    unsigned char local = 0;
    unsigned char* h = handled ? handled : &local;
    const unsigned char before = *h;
    *h = 0;
    TPDAUIEngineAliveGuards::Guard guard(alive_);
    TPDAUIEngineElement::OnContextMenu(x, y, h);
    if (guard.alive && *h)
        pressed = 0;
    *h = *h || before;
}

// Scans from i toward stopAt, inclusive, for the first valid, enabled and visible item; -1 when
// none.
int TPDAUIEngineElementListBox::FindSelectable(int i, int dir, int stopAt) const
{
    for (; dir < 0 ? i >= stopAt : i <= stopAt; i += dir)
        if (IsValidIndex(i) && items[i].enabled && items[i].visible)
            return i;
    return -1;
}

// Moves the selection by one view less one row, counted in visible items: with 5 rows per view in
// one column, selection 10 goes to 14 when it is enabled. Downward with no selection stays at -1.
void TPDAUIEngineElementListBox::KeyPage(int dir)
{
    const int count = items.Count();
    if (rowHeight > 0 && count > 0) {
        const long long n = (long long)Columns() * (RowsPerView() - 1);
        int sel = selectedIndex;
        // A selection past the end starts from the last item.
        if (sel >= count)
            sel = count - 1;
        if (dir < 0) {
            if (sel < 0)
                sel = 0;
            int i = sel;
            for (long long passed = 0; passed < n && i > 0;) {
                --i;
                if (items[i].visible) {
                    ++passed;
                    if (items[i].enabled)
                        sel = i;
                }
            }
            // Upward, the extra search stops at 1, leaving index 0 to the fallback below.
            const int found = FindSelectable(i, -1, 1);
            if (found >= 0)
                sel = found;
            if (sel < 0)
                sel = 0;
        } else if (sel >= 0) {
            int i = sel;
            for (long long passed = 0; passed < n && i < count - 1;) {
                ++i;
                if (items[i].visible) {
                    ++passed;
                    if (items[i].enabled)
                        sel = i;
                }
            }
            const int found = FindSelectable(i, 1, count - 1);
            if (found >= 0)
                sel = found;
            if (sel >= count)
                sel = count - 1;
        } else {
            sel = -1;
        }
        selectedIndex = sel;
        EnsureItemVisible(selectedIndex);
        // The change command is raised even when the selection did not move.
        if (!Raise(onSelectedIndexChangedCommand, 0, 0, false))
            return;
    }
    Invalidate();
}

int TPDAUIEngineElementListBox::KeyStart() const
{
    // A stale selection starts from just outside the items.
    const int count = items.Count();
    // Clamps to between -1 and the count: selection 50 with 10 items starts at 10, so Up goes to
    // 9.
    return selectedIndex < -1 ? -1 : (selectedIndex > count ? count : selectedIndex);
}

bool TPDAUIEngineElementListBox::SelectByKey(int i)
{
    selectedIndex = i;
    EnsureItemVisible(i);
    return Raise(onSelectedIndexChangedCommand, 0, 0, false);
}

// Focusing another element may destroy this list, hence the guard; without a page there is nothing
// to move.
bool TPDAUIEngineElementListBox::MoveFocus(void (TPDAUIEngineElementPage::*move)())
{
    TPDAUIEngineElementPage* p = GetPage();
    if (!p)
        return true;
    TPDAUIEngineAliveGuards::Guard guard(alive_);
    (p->*move)();
    return guard.alive;
}

// At the first item (Up) or last (Down) with no popup open, focus moves to the neighbouring
// element. Otherwise it steps one row of visible items, then finds the next selectable one:
// selection 4 in 3 columns passes 5, 6 and 7 going down.
void TPDAUIEngineElementListBox::KeyRow(int dir, unsigned char* handled)
{
    if (handled)
        *handled = 1;
    const int count = items.Count();
    const int edge = dir < 0 ? 0 : count - 1;
    if (selectedIndex != edge || PopupsOpen()) {
        int i = KeyStart();
        const int columns = Columns();
        for (int passed = 0; passed < columns;) {
            i += dir;
            if (i < 0 || i >= count)
                break;
            if (items[i].visible)
                ++passed;
        }
        const int found = FindSelectable(i, dir, edge);
        if (found >= 0 && !SelectByKey(found))
            return;
    } else if (!MoveFocus(dir < 0 ? &TPDAUIEngineElementPage::FocusUp : &TPDAUIEngineElementPage::FocusDown)) {
        return;
    }
    Invalidate();
}

// In a popup left and right are swallowed; with fewer than two columns they go to the base
// element.
void TPDAUIEngineElementListBox::KeyColumn(int dir, unsigned char* handled)
{
    if (IsPopup()) {
        if (handled)
            *handled = 1;
        return;
    }
    if (Columns() < 2) {
        TPDAUIEngineElement::OnKeyDown(dir < 0 ? kKeyLeft : kKeyRight, handled, nullptr);
        return;
    }
    if (handled)
        *handled = 1;
    // The neighbouring selectable item in the direction; past the end focus moves to the previous
    // or next element, unless a popup is open.
    const int found = FindSelectable(KeyStart() + dir, dir, dir < 0 ? 0 : items.Count() - 1);
    if (found >= 0) {
        if (!SelectByKey(found))
            return;
    } else if (!PopupsOpen() &&
               !MoveFocus(dir < 0 ? &TPDAUIEngineElementPage::FocusPrevious : &TPDAUIEngineElementPage::FocusNext)) {
        return;
    }
    Invalidate();
}

void TPDAUIEngineElementListBox::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    if (!enabled) {
        TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
        return;
    }
    switch (key) {
    // Enter only shows the press; the command is raised on key up.
    case kKeyEnter:
        pressed = 1;
        Invalidate();
        if (handled)
            *handled = 1;
        return;
    case kKeyPageUp:
    case kKeyPageDown:
        if (handled)
            *handled = 1;
        KeyPage(key == kKeyPageUp ? -1 : 1);
        return;
    case kKeyUp:
    case kKeyDown:
        KeyRow(key == kKeyUp ? -1 : 1, handled);
        return;
    case kKeyLeft:
    case kKeyRight:
        KeyColumn(key == kKeyLeft ? -1 : 1, handled);
        return;
    default:
        TPDAUIEngineElement::OnKeyDown(key, handled, consumed);
    }
}

void TPDAUIEngineElementListBox::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    // Only Enter and Space act on key up.
    if (key != kKeyEnter && key != kKeySpace) {
        TPDAUIEngineElement::OnKeyUp(key, handled, heldTime);
        return;
    }
    // Without a valid selection, a pending Enter press is cleared and consumed, and any other case
    // goes to the base.
    if (!IsValidIndex(selectedIndex)) {
        if (!pressed) {
            TPDAUIEngineElement::OnKeyUp(key, handled, heldTime);
            return;
        }
        pressed = 0;
        Invalidate();
        if (handled)
            *handled = 1;
        return;
    }
    if (handled)
        *handled = 1;
    const ListBoxItem& item = items[selectedIndex];
    const bool checkCommand = !onSelectedCheckedUncheckedCommand.IsEmpty();
    // Space toggles through the check command for an enabled item that shows a box or is checked;
    // otherwise it raises the main command.
    if (key == kKeySpace) {
        if ((item.showCheckBox || item.checked) && checkCommand && item.enabled)
            Raise(onSelectedCheckedUncheckedCommand, 0, 0, false);
        else
            Raise(onCommand, 0, 0, true);
        return;
    }
    pressed = 0;
    if (item.enabled) {
        bool alive;
        // Enter raises the check command only when
        // raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey is set; a disabled item raises
        // nothing.
        if (IsCheckRow(item) && checkCommand && raiseSelectedCheckedUncheckedCommandWhenUncheckedByKey)
            alive = Raise(onSelectedCheckedUncheckedCommand, 0, 0, false);
        else
            alive = Raise(onCommand, 0, 0, true);
        if (!alive)
            return;
    }
    Invalidate();
}
