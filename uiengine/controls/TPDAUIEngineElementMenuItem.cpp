/*
 * Implements the "menuitem" element, an entry of a menu or tool bar that shows a label, an image,
 * a check mark and, when its first child is a menu, a sub-menu arrow. Record loading, attributes
 * and Save keep the item's flags and image names; images are resolved through the page's
 * resources. Measuring and painting change for tool-bar items and for the overflow label. A press
 * marks the item pressed. Release then either opens the sub-menu or closes every pop-up and raises
 * onCommand. The sub-menu is placed beside the item and pushed, with its chain of parent menus,
 * onto the page's pop-ups. In repeat mode a timer raises the command while the item is held.
 */
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/StretchData.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineSkinSettings.h"
#include "uiengine/core/TPDAUIEngineValueTypes.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {
const int kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32;
const int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
const int kTextFlags = 0x40020;  // single line, word ellipsis
const int kCenter = 0x1, kRight = 0x2, kVCenter = 0x4, kBottom = 0x8;
const char kOverflowLabel[] = "AAA";  // the tool bar's "more" item

// Saturates a 64-bit value into int, so 3000000000 becomes INT_MAX; sizes are summed in long long
// and passed through here.
int Clamp(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }
bool IsTrue(const char* value) { return CDString(value) == "true"; }
// Truncates toward zero before saturating: 7.9 gives 7 and -0.5 gives 0.
int Scaled(double length) { return Clamp((long long)length); }

// A tool bar is recognised by its tag alone.
bool IsToolBar(const TPDAUIEngineElement* e) { return e && e->tag == "toolbar"; }
} // namespace

TPDAUIEngineElementMenuItem::TPDAUIEngineElementMenuItem()
{
    tag = "menuitem";
    isFocusable = 1;
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
    backgrounds.Edit(StateNormal).colour = TColoresIG::F_White;
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
    borders.Edit(StatePressed).width = 0;
    borders.Edit(StatePressed).style = TPDAUIEngineStyleBorder::StyleNone;
    pack = AlignCenter;
    align = AlignAuto;
    const int s = TPDAUIEngineUIScale::Truncate(GetUIScale());
    padding.left = padding.top = padding.right = padding.bottom = s;
    // The tick interval for raiseMultipleCommandsWhenPressed; OnTimer raises the command once per
    // tick while the item is held.
    timerInterval = 50;
    foregrounds[StateDisabled] = TColorIG(TColoresIG::F_LtGray).color;
    // With no current skin, onCommandSound stays empty and a press plays nothing.
    if (const TPDAUIEngineSkinSettings* settings = TPDAUIEngineSkinSettings::Current())
        onCommandSound = settings->soundClick;
}

TPDAUIEngineElementMenuItem::~TPDAUIEngineElementMenuItem() = default;

TDibIG* TPDAUIEngineElementMenuItem::LookUp(const DString& name) const
{
    // Empty names and items not yet on a page get no image, so a lookup made before the page is
    // set yields null.
    if (name.IsEmpty() || !page)
        return nullptr;
    return page->resources.GetImage(name.c_str(), false, false);
}

float TPDAUIEngineElementMenuItem::EffectiveImageScale() const
{
    // Values of 0.1 or less, including the 0 OnLoad stores for a non-finite scale, fall back to
    // the UI scale.
    return imageScale > 0.1f ? imageScale : GetUIScale();
}

int TPDAUIEngineElementMenuItem::EffectiveAlign() const
{
    // AlignAuto follows the skin: right-to-left gives AlignEnd; anything else, or no skin at all,
    // gives AlignStart.
    if (align != AlignAuto)
        return align;
    const TPDAUIEngineSkinSettings* s = engine ? &engine->skinSettings : TPDAUIEngineSkinSettings::Current();
    return s && s->rightToLeft ? AlignEnd : AlignStart;
}

TPDAUIEngineElementMenu* TPDAUIEngineElementMenuItem::SubMenu() const
{
    // Only the first child counts; a menu at any later index is not treated as a sub-menu.
    return children.Count() ? dynamic_cast<TPDAUIEngineElementMenu*>(children[0]) : nullptr;
}

bool TPDAUIEngineElementMenuItem::IsSubMenuOpen()
{
    TPDAUIEngineElementMenu* sub = SubMenu();
    return sub && sub->IsOpenPopup();
}

// ---- loading and attributes ----

void TPDAUIEngineElementMenuItem::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                         TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    // The box reads its part of the record first; the item's nine fields follow in the order Save
    // writes them.
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        bool toolBar = false, check = true, image = true, text = true, repeat = false;
        int isChecked = 1;
        DString pressedName, disabledName;
        float scale = 0;
        *stream >> toolBar >> isChecked >> check >> image >> text >> pressedName >> disabledName >> repeat >> scale;
        // A short record leaves the item as it was; the caller sees the failed stream.
        if (!stream->Error()) {
            inToolBar = toolBar, checked = isChecked, showcheck = check, showImage = image, showLabel = text;
            imagePressedName = pressedName, imageDisabledName = disabledName;
            raiseMultipleCommandsWhenPressed = repeat;
            // NaN or an infinite scale becomes 0, which EffectiveImageScale turns into the UI
            // scale.
            imageScale = std::isfinite(scale) ? scale : 0.0f;
        }
    }
    // Images are looked up again even with no record, from whatever names the item already holds.
    imagePressed = LookUp(imagePressedName);
    imageDisabled = LookUp(imageDisabledName);
    const TPDAUIEngineSkinSettings* s = engine ? &engine->skinSettings : nullptr;
    // The check mark is the skin's common check image; without an engine no check is ever drawn.
    checkImage = s ? LookUp(s->commonImages[TPDAUIEngineSkinSettings::ImgCheck]) : nullptr;
    // A tool bar's row shows images only: an item is measured so from the
    // moment it is put there, before the bar's first layout (its "more" item
    // keeps its own rule).
    if (IsToolBar(parent)) {
        inToolBar = true;
        if (label != kOverflowLabel)
            showLabel = false;
    }
}

void TPDAUIEngineElementMenuItem::SetAttribute(const char* name, const char* value)
{
    // A null value counts as empty text, which sets every boolean attribute to false.
    CDString n(name);
    if (!value)
        value = "";
    if (n == "checked")
        checked = IsTrue(value) ? 1 : 0;
    else if (n == "showcheck")
        showcheck = IsTrue(value);
    else if (n == "showImage")
        showImage = IsTrue(value);
    else if (n == "showLabel")
        showLabel = IsTrue(value);
    else if (n == "raiseMultipleCommandsWhenPressed")
        raiseMultipleCommandsWhenPressed = IsTrue(value);
    else if (n == "imagePressed")
        imagePressedName = value, imagePressed = LookUp(imagePressedName);
    else if (n == "imageDisabled")
        imageDisabledName = value, imageDisabled = LookUp(imageDisabledName);
    else if (n == "imageScale")
        imageScale = TPDAUIEngineUIScale::Parse(value);
    else
        TPDAUIEngineElementBox::SetAttribute(name, value);
}

DString TPDAUIEngineElementMenuItem::GetAttribute(const char* name)
{
    CDString n(name);
    auto flag = [](bool b) { return DString(b ? "true" : "false"); };
    if (n == "checked")
        return flag(checked != 0);
    if (n == "showcheck")
        return flag(showcheck);
    if (n == "showImage")
        return flag(showImage);
    if (n == "showLabel")
        return flag(showLabel);
    if (n == "raiseMultipleCommandsWhenPressed")
        return flag(raiseMultipleCommandsWhenPressed);
    if (n == "imageScale")
        return TPDAUIEngineUIScale::Text(imageScale);
    return TPDAUIEngineElementBox::GetAttribute(name);
}

void TPDAUIEngineElementMenuItem::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElementBox::CopyFrom(other);
    auto* o = dynamic_cast<TPDAUIEngineElementMenuItem*>(other);
    if (!o)
        return;
    // pressed is copied along with the settings, so a copy made during a press paints as pressed.
    inToolBar = o->inToolBar;
    pressed = o->pressed;
    checked = o->checked;
    showcheck = o->showcheck;
    showImage = o->showImage;
    imagePressedName = o->imagePressedName;
    imagePressed = o->imagePressed;
    raiseMultipleCommandsWhenPressed = o->raiseMultipleCommandsWhenPressed;
    imageScale = o->imageScale;
}

void TPDAUIEngineElementMenuItem::Save(TFicheroITV& stream)
{
    TPDAUIEngineElementBox::Save(stream);
    // This order is the one OnLoad reads; a new field has to go in at the same place in both.
    stream << inToolBar << checked << showcheck << showImage << showLabel << imagePressedName << imageDisabledName
           << raiseMultipleCommandsWhenPressed << imageScale;
}

// ---- sizes ----

int TPDAUIEngineElementMenuItem::GetMinimumHeight(int availableWidth)
{
    // Only the normal border's width counts, once on each side, whatever state is shown.
    const long long b = borders[StateNormal].width;
    // Text height is measured with 10000 as the available width; with no engine the label adds 0.
    long long h = engine ? engine->GetTextExtent(font, label, 10000, 0).cy : 0;
    if (image)
        h = std::max<long long>(h, (long long)(std::abs(image->Height()) * EffectiveImageScale()));
    h += (long long)padding.top + padding.bottom + 2 * b;
    h = std::max<long long>(h, minimumHeight);
    // A negative maximumHeight means no cap.
    if (maximumHeight >= 0)
        h = std::min<long long>(h, maximumHeight);
    return Clamp(h);
}

int TPDAUIEngineElementMenuItem::GetMinimumWidth(int availableHeight)
{
    const long long b = borders[StateNormal].width;
    const float s = EffectiveImageScale();
    long long w;
    // With no label shown, the width is only the scaled image plus padding and borders, so a
    // tool-bar icon is as wide as its picture.
    if (label.IsEmpty() || !showLabel) {
        w = (image ? (long long)(image->Width() * s) : 0) + padding.left + padding.right + 2 * b;
    } else if (label == kOverflowLabel) {
        const long long a = engine ? engine->GetTextExtent(font, DString("A"), 0, 0).cx : 0;
        w = (long long)(a + padding.left + 2 * b + padding.right + 4.0 * GetUIScale());
    } else {
        // Example at scale 1: text 60, image 16 plus padding.inner 4, sub-menu 8, padding 2 + 2
        // and border 1 twice give 94; outside a tool bar 8 more gives 102.
        w = engine ? engine->GetTextExtent(font, label, 10000, 0).cx : 0;
        if (showImage && image)
            w += (long long)(image->Width() * s) + padding.inner;
        if (SubMenu())
            w += (long long)(8 * GetUIScale());
        w += (long long)padding.left + padding.right + 2 * b;
        if (!inToolBar)
            w += 8;
    }
    w = std::max<long long>(w, minimumWidth);
    if (maximumWidth >= 0)
        w = std::min<long long>(w, maximumWidth);
    return Clamp(w);
}

TPDAUIEngineElement* TPDAUIEngineElementMenuItem::HitTest(int x, int y)
{
    // Calls TPDAUIEngineElement's test directly, passing over whatever the box class does, so the
    // item answers for its own rectangle.
    return TPDAUIEngineElement::HitTest(x, y);
}

// ---- painting ----

void TPDAUIEngineElementMenuItem::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    // The item's rectangle on the device is the paint origin plus its own offset, saturated to
    // int.
    const int ox = Clamp((long long)x + left), oy = Clamp((long long)y + top);
    const TRectIG r(ox, oy, Clamp((long long)ox + width), Clamp((long long)oy + height));
    const bool subOpen = IsSubMenuOpen();
    // Style and text colour by state.
    int style = StateNormal, ink = StateNormal;
    // Disabled wins. A tool-bar item then checks open sub-menu, press, check and hover in that
    // order. A menu item gives pressed, an open sub-menu and checked the same pressed look, and
    // focus beats hover.
    if (!enabled) {
        style = ink = StateDisabled;
    } else if (inToolBar) {
        // A held button keeps its normal ink even when it is checked.
        if (subOpen)
            style = StatePressed, ink = StatePressed;
        else if (pressed)
            style = StatePressed, ink = StateNormal;
        else if (checked)
            style = StatePressed, ink = StatePressed;
        else if (hover)
            style = ink = StateHover;
    } else {
        if (pressed || subOpen || checked)
            style = ink = StatePressed;
        else if (IsFocused())
            style = ink = StateFocus;
        else if (hover)
            style = ink = StateHover;
    }
    backgrounds[style].Draw(dc, r);
    borders[style].Draw(dc, r);
    const TColorIG colour(foregrounds[ink]);
    const long long b = borders[StateNormal].width;
    // q is the content box inside the normal border and the padding; the arrows and the check mark
    // are placed from it.
    const TRectIG q(Clamp(r.left + b + padding.left), Clamp(r.top + b + padding.top),
                    Clamp(r.right - b - padding.right), Clamp(r.bottom - b - padding.bottom));
    const float s = EffectiveImageScale();
    const int alignment = EffectiveAlign();
    // The overflow item never draws its label; it gets an arrow, or its image when it has one.
    const bool overflowItem = label == kOverflowLabel;

    // The label, after the image when both show.
    TRectIG text = q;
    // The image's scaled width plus padding.inner is taken from the side the image sits on: the
    // right for AlignEnd, otherwise the left.
    if (showImage && image) {
        const int iw = Scaled(image->Width() * s) + padding.inner;
        if (alignment == AlignEnd)
            text.right = Clamp((long long)text.right - iw);
        else
            text.left = Clamp((long long)text.left + iw);
    }
    if (!overflowItem && showLabel && engine && !label.IsEmpty()) {
        // Horizontal flags follow the effective alignment and vertical ones follow pack; start and
        // top add no flag.
        int flags = kTextFlags;
        if (alignment == AlignCenter)
            flags |= kCenter;
        else if (alignment == AlignEnd)
            flags |= kRight;
        if (pack == AlignCenter)
            flags |= kVCenter;
        else if (pack == AlignEnd)
            flags |= kBottom;
        // A copy is handed to DrawText, so text keeps its bounds for placing the check and the
        // image below.
        TRectIG t = text;
        engine->DrawText(dc, font, colour, nullptr, label, t, flags, -1);
    }
    // Brush and pen take the chosen state's text colour, for both kinds of arrow.
    dc->SetBrush(colour);
    dc->SetPen(colour, 1);
    if (overflowItem && !image) {
        // An arrow instead of a label: left at the right of the screen, else up or down.
        const int bx = Scaled(q.left + s), by = Scaled(q.top + 2 * s);
        const int bw = Scaled(8 * s), bh = Scaled(4 * s);
        TPointIG tri[3];
        // x and y are the paint origin passed in, not the item's own offset. Above 200 on x the
        // tip points left; otherwise y of 50 or more puts the tip at the top, and below that at
        // the bottom.
        if (x > 200) {
            tri[0] = TPointIG(bx + bw, by - 2), tri[1] = TPointIG(bx + bw, by + bh + 2), tri[2] = TPointIG(bx, by + bh / 2);
        } else if (y >= 50) {
            tri[0] = TPointIG(bx, by + bh), tri[1] = TPointIG(bx + bw, by + bh), tri[2] = TPointIG(bx + bw / 2, by);
        } else {
            tri[0] = TPointIG(bx, by), tri[1] = TPointIG(bx + bw, by), tri[2] = TPointIG(bx + bw / 2, by + bh);
        }
        dc->Polygon(tri, 3);
    }
    if (!inToolBar && SubMenu()) {
        // The sub-menu arrow near the right edge.
        const int ax = Scaled(r.right - 8 * s), aw = Scaled(4 * s), ah = Scaled(8 * s);
        // Centred on the content box. At s = 2 the triangle is 8 wide and 16 high, its tip
        // pointing right at ax + 8.
        const int ay = (q.top + q.bottom) / 2 - ah / 2;
        TPointIG tri[3] = {TPointIG(ax, ay), TPointIG(ax, ay + ah), TPointIG(ax + aw, ay + ah / 2)};
        dc->Polygon(tri, 3);
    }
    // Pixels of this colour are skipped when the check and image are drawn; magenta is used when
    // there is no engine.
    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColorIG(TColoresIG::F_Magenta);
    if (showcheck && checked && checkImage) {
        const TRectIG src(0, 0, checkImage->Width(), std::abs(checkImage->Height()));
        TRectIG dst;
        // An item set to show an image but having none puts the check in the image's place. That
        // place is a square as tall as the row at the left, moved past the label area plus 4 units
        // when aligned to the end.
        if (showImage && !image) {
            long long dx = 0;
            if (alignment == AlignEnd && !label.IsEmpty())
                dx = (long long)text.Width() + (long long)(4 * s);
            dst = TRectIG(Clamp(r.left + dx), r.top, Clamp((long long)r.left + r.Height() + dx), r.bottom);
        } else {
            // Otherwise the check sits at the content box's right edge at its own width, stretched
            // to the row's full height.
            dst = TRectIG(Clamp((long long)q.right - checkImage->Width()), r.top, q.right, r.bottom);
        }
        dc->StretchDIBits_Transparent(dst, src, checkImage, key);
    }
    if (showImage && image) {
        const TDibIG* picture = image;
        std::unique_ptr<TDibIG> faded;
        if (enabled) {
            // Pressed artwork shows when the item is pressed or checked, or when it is a tool-bar
            // item whose sub-menu is open.
            if (imagePressed && ((inToolBar && subOpen) || checked || pressed))
                picture = imagePressed;
        } else if (imageDisabled) {
            picture = imageDisabled;
        }
        // Bitmap heights may be stored negative; the absolute value is the size used.
        const double iw = picture->Width() * s, ih = std::abs(picture->Height()) * s;
        double px = r.left + b, py = r.top + b;
        // With a label the image is centred vertically just inside the left border; without one it
        // is centred both ways, one pixel higher.
        if (showLabel) {
            py += r.Height() / 2.0 - ih / 2;
        } else {
            px += width / 2.0 - iw / 2;
            py += height / 2.0 - ih / 2 - 1;
        }
        if (alignment == AlignEnd && !label.IsEmpty() && showLabel)
            px += text.Width() + 4 * s;
        const TRectIG dst(Scaled(px), Scaled(py), Scaled(px + iw), Scaled(py + ih));
        const TRectIG src(0, 0, picture->Width(), std::abs(picture->Height()));
        // When disabled with no disabled artwork, the normal image is blended at alpha 128 instead
        // of drawn with the transparent key.
        if (!enabled && !imageDisabled) {
            TAdvStetchDIBitsData half;
            half.modo = TAdvStetchDIBitsData::ModeKeyColour;
            half.alpha = 128;
            dc->StretchDIBits_Adv(dst, src, picture, half);
        } else {
            dc->StretchDIBits_Transparent(dst, src, picture, key);
        }
    }
}

// ---- input ----

bool TPDAUIEngineElementMenuItem::CloseAndRaise(bool sound)
{
    // Closing the pop-ups can destroy this item. The guard tells whether it still exists before
    // onCommand is read, and the return value tells callers whether they may still touch it.
    TPDAUIEngineAliveGuards::Guard guard(alive_);
    if (TPDAUIEngineElementPage* p = GetPage())
        p->CloseAllPopups();
    if (!guard.alive)
        return false;
    // Sound is passed through; Release calls this with false because the press already played its
    // sound.
    RaiseCommand(onCommand.c_str(), 0, 0, sound);
    return guard.alive;
}

void TPDAUIEngineElementMenuItem::OnMouseDown(int x, int y, int kind, int a, int b)
{
    if (!enabled)
        return;
    // Repeat mode plays no sound on press and ignores a second press while the timer runs.
    if (raiseMultipleCommandsWhenPressed) {
        // Cleared so Release can tell whether any tick has raised the command yet.
        repeatRaised = false;
        if (timerRunning)
            return;
        pressed = 1;
        StartTimer();
        Invalidate();
        return;
    }
    // Normal mode gives its feedback on press; the command waits for Release.
    pressed = 1;
    if (engine && !onCommandSound.IsEmpty())
        engine->PlaySound(onCommandSound.c_str());
    Invalidate();
}

void TPDAUIEngineElementMenuItem::OnTimer(int interval, int now)
{
    // Each tick while held raises onCommand without sound and marks repeatRaised, so the release
    // adds no extra command.
    if (!raiseMultipleCommandsWhenPressed || !enabled)
        return;
    repeatRaised = true;
    RaiseCommand(onCommand.c_str(), 0, 0, false);
}

void TPDAUIEngineElementMenuItem::Release(int x, int y)
{
    if (!enabled)
        return;
    pressed = 0;
    // In repeat mode the release raises the command only when no tick did, with sound this time,
    // so a short tap still gives one command. The position is not checked.
    if (raiseMultipleCommandsWhenPressed) {
        StopTimer();
        // The command may destroy the item, so Invalidate waits on the guard.
        TPDAUIEngineAliveGuards::Guard guard(alive_);
        if (!repeatRaised)
            RaiseCommand(onCommand.c_str(), 0, 0, true);
        if (guard.alive)
            Invalidate();
        return;
    }
    // A release outside the item's rectangle cancels, with just a repaint and no command or
    // sub-menu; width and height themselves still count as inside.
    if (x < 0 || x > width || y < 0 || y > height) {
        Invalidate();
        return;
    }
    // When the engine reports popupClosingPress, a tool-bar item with a sub-menu skips opening it
    // and closes the pop-ups and raises its command instead; a menu item opens its sub-menu
    // regardless.
    const bool justClosed = engine && engine->popupClosingPress;
    if (SubMenu() && (!inToolBar || !justClosed)) {
        OpenSubMenu(y);
        Invalidate();
        return;
    }
    // Invalidate only while the item still exists after the command.
    if (CloseAndRaise(false))
        Invalidate();
}

void TPDAUIEngineElementMenuItem::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    Release(x, y);
}

void TPDAUIEngineElementMenuItem::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    auto mark = [&] {
        if (handled)
            *handled = 1;
    };
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(parent);
    switch (key) {
    case kKeyEnter:
    case kKeySpace:
        mark();
        // Acts as a release at (0, 0), which is inside the bounds, so it opens the sub-menu or
        // raises the command as a click does.
        Release(0, 0);
        return;
    case kKeyEscape: {
        // Escape is only marked here; the closing is done in OnKeyUp.
        auto* menu = dynamic_cast<TPDAUIEngineElementMenu*>(parent);
        if (menu && menu->IsOpenPopup())
            mark();
        return;
    }
    case kKeyUp:
    case kKeyDown: {
        mark();
        if (!box)
            return;
        const int step = key == kKeyUp ? -1 : 1;
        // Walks from the neighbouring sibling toward one end, skipping anything not focusable,
        // visible and enabled. There is no wrap, so Down on the last usable item keeps the focus.
        for (int i = box->IndexOfChild(this) + step; i >= 0 && i < box->children.Count(); i += step) {
            TPDAUIEngineElement* c = box->children[i];
            if (c->isFocusable && c->visible && c->enabled) {
                if (TPDAUIEngineElementPage* p = GetPage())
                    p->SetFocus(c, true);
                break;
            }
        }
        return;
    }
    // Tab and the sideways arrows are swallowed and do nothing in an item.
    case kKeyTab:
    case kKeyLeft:
    case kKeyRight:
        mark();
        return;
    default:
        TPDAUIEngineElementBox::OnKeyDown(key, handled, consumed);
    }
}

void TPDAUIEngineElementMenuItem::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    if (key == kKeyEnter || key == kKeySpace) {
        if (handled)
            *handled = 1;
        return;
    }
    // Escape closes only the parent menu, not the chain beneath it, and is marked handled whether
    // or not a menu closed.
    if (key == kKeyEscape) {
        auto* menu = dynamic_cast<TPDAUIEngineElementMenu*>(parent);
        if (menu && menu->IsOpenPopup()) {
            if (TPDAUIEngineElementPage* p = GetPage())
                p->ClosePopup(menu);
        }
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementBox::OnKeyUp(key, handled, heldTime);
}

// ---- the sub-menu ----

void TPDAUIEngineElementMenuItem::OpenSubMenu(int y)
{
    // Without a sub-menu or a page this falls back to closing the pop-ups and raising onCommand.
    TPDAUIEngineElementMenu* sub = SubMenu();
    TPDAUIEngineElementPage* p = GetPage();
    if (!sub || !p) {
        CloseAndRaise(false);
        return;
    }
    const TRectIG P = p->GetScreenRect();
    const TRectIG I = GetScreenRect();
    // The sub-menu is measured as a plain vertical list, then given the scrolling layout for
    // display at the bounds set below.
    sub->layout = LayoutVertical;
    const long long h = sub->GetMinimumHeight(1024);
    const long long w = sub->GetMinimumWidth(Clamp(h));
    // Starting rectangle: the item's screen left less 2, the top below the sub-menu's top margin
    // plus 2, and the measured size.
    long long l = (long long)I.left - 2, t = (long long)I.top + sub->margins.top + 2;
    long long rr = l + w, bb = (long long)I.top + 2 + h;
    sub->layout = LayoutVerticalScroll;
    // In a menu the sub-menu opens to the right, overlapping the item by 2 pixels, and its width
    // becomes w - 2.
    if (!inToolBar) {
        l = (long long)I.right - 2;
        rr = (long long)I.right + w - 4;
    } else if (y > 49) {
        const long long height = bb - t;
        bb = (long long)I.top + 1;
        t = bb - height;
    } else {
        l += 2, rr += 2;
        t += height - 3, bb += height - 3;
    }
    // Keep it on the page.
    if (bb > P.bottom) {
        // The menu is pulled up and left to end one pixel inside the page's bottom and right.
        // Example: page bottom 320 and bb 340 move t up 21 and set bb to 319.
        t -= bb - (P.bottom - 1);
        bb = P.bottom - 1;
    }
    if (rr > P.right) {
        l -= rr - (P.right - 1);
        rr = P.right - 1;
    }
    if (l < 0)
        l = 0;
    // 30 is the lowest top allowed.
    if (t < 30) {
        // Moved down whole, so that nothing of it is cut.
        bb += 30 - t;
        t = 30;
    }
    rr = std::min<long long>(rr, P.right);
    bb = std::min<long long>(bb, P.bottom);
    // The bottom is then held 22 pixels above the page's bottom, cutting the height if needed: 319
    // becomes 298 in the example above. A negative height becomes 0 by setting bb to t.
    bb = std::min<long long>(bb, (long long)P.bottom - 22);
    if (bb < t)
        bb = t;
    sub->SetBounds(Clamp(l), Clamp(t), Clamp(rr - l), Clamp(bb - t));
    // The chain of menus up to the tool bar or the root stays open beneath it.
    std::vector<TPDAUIEngineElementMenu*> chain;
    // The walk starts at the sub-menu itself and stops at the first tool-bar item, skipping
    // elements tagged toolbar. Example: root menu, item, menu A, item, sub gives sub, A, root.
    for (TPDAUIEngineElement* e = sub; e; e = e->parent) {
        if (auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(e))
            if (item->inToolBar)
                break;
        if (auto* menu = dynamic_cast<TPDAUIEngineElementMenu*>(e))
            if (!IsToolBar(menu))
                chain.push_back(menu);
    }
    bool actionable = false;
    for (int i = 0; i < sub->children.Count(); ++i) {
        TPDAUIEngineElement* c = sub->children[i];
        actionable = actionable || (c->enabled && c->tag != "separator");
    }
    // isFocusable becomes 0 when this item has more than one child or the sub-menu has an enabled
    // entry that is not a separator, and 1 otherwise.
    sub->isFocusable = (children.Count() > 1 || actionable) ? 0 : 1;
    TPDAUIEngineAliveGuards::Guard guard(alive_);
    // Every pop-up is closed first, then the chain is pushed back outermost first so the sub-menu
    // ends on top. The guard stops here if closing destroyed this item.
    p->CloseAllPopups();
    if (!guard.alive)
        return;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p->PushPopup(*it);
    sub->visible = 1;
    sub->Invalidate();
}
