/*
 * Implements the "menu" element, a vertical box that pops up at a point. Popup takes one of two
 * paths by mode. Window hands the menu to the engine's context-menu call. Default sizes the menu
 * to its minimum, clamps it with ClampToScreen, cuts it to the page and pushes it onto the page's
 * pop-up list. IsOpenPopup looks for the menu in that list, and the key handlers use it so Escape
 * closes only an open menu. onHideCommand, showImages and mode are read after the box's record
 * data, and Save writes them back in that same order.
 */
#include "uiengine/controls/TPDAUIEngineElementMenu.h"

#include <cstring>

#include "enginelib/base/TFicheroITV.h"
#include "uiengine/controls/TPDAUIEngineElementCanvas.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

TPDAUIEngineElementMenu::TPDAUIEngineElementMenu()
{
    tag = "menu";
    layout = LayoutVertical;
    padding.left = padding.top = padding.right = 0;
    // Only the bottom gets padding: twice the UI scale, truncated, so 3 pixels at scale 1.5.
    padding.bottom = (int)(2 * GetUIScale());
    padding.inner = 0;
    margins = TPDAUIEngineMargins();
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleSolid;
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
    backgrounds.Edit(StateNormal).colour = TColoresIG::F_White;
    borders.Edit(StatePressed).style = TPDAUIEngineStyleBorder::StyleNone;
}

TPDAUIEngineElementMenu::~TPDAUIEngineElementMenu() = default;

void TPDAUIEngineElementMenu::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p,
                                     TPDAUIEngineElement* par, TPDAUIEngineXml* xmlNode,
                                     TFicheroITV* stream)
{
    // The box's fields come first in the record, so they must be read before the menu's three.
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        DString hide;
        bool images = true;
        // mode is read as a raw int and is not checked against MenuMode; a value other than 0 or 1
        // makes Popup do nothing.
        int m = Default;
        *stream >> hide >> images >> m;
        // A short record leaves the menu as it was; the caller sees the failed stream.
        if (!stream->Error()) {
            onHideCommand = hide;
            showImages = images;
            mode = m;
        }
    }
}

void TPDAUIEngineElementMenu::SetAttribute(const char* name, const char* value)
{
    if (!name)
        return;
    // A null value counts as empty text, so showImages becomes false and mode stays as it was.
    const char* v = value ? value : "";
    if (!strcmp(name, "onHideCommand"))
        onHideCommand = v;
    else if (!strcmp(name, "showImages"))
        showImages = !strcmp(v, "true");
    else if (!strcmp(name, "mode")) {
        // The match is exact and case-sensitive; any other text leaves mode unchanged.
        if (!strcmp(v, "Default"))
            mode = Default;
        else if (!strcmp(v, "Window"))
            mode = Window;
    } else
        TPDAUIEngineElementBox::SetAttribute(name, value);
}

DString TPDAUIEngineElementMenu::GetAttribute(const char* name)
{
    // Only showImages and mode are answered here; every other name, onHideCommand included, goes
    // to the box.
    if (name && !strcmp(name, "showImages"))
        return DString(showImages ? "true" : "false");
    if (name && !strcmp(name, "mode"))
        return DString(mode == Window ? "Window" : "Default");
    return TPDAUIEngineElementBox::GetAttribute(name);
}

void TPDAUIEngineElementMenu::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // 9 and 37 to 40 are the codes the menu item names Tab, Left, Up, Right and Down; the box
    // never sees them.
    if (key == 9 || (key >= 37 && key <= 40)) {
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementBox::OnKeyDown(key, handled, consumed);
}

void TPDAUIEngineElementMenu::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    // Enter (13) and Space (32) are marked handled on release, with no action taken here.
    if (key == 13 || key == 32) {
        if (handled)
            *handled = 1;
        return;
    }
    // Escape (27) closes the menu only while it is in its page's pop-up list; otherwise it goes on
    // to the box.
    if (key == 27 && IsOpenPopup()) {
        page->ClosePopup(this);
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementBox::OnKeyUp(key, handled, heldTime);
}

void TPDAUIEngineElementMenu::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElementBox::CopyFrom(other);
    // From another menu only onHideCommand is taken; showImages and mode keep this menu's values.
    if (auto* menu = dynamic_cast<TPDAUIEngineElementMenu*>(other))
        onHideCommand = menu->onHideCommand;
}

void TPDAUIEngineElementMenu::Save(TFicheroITV& s)
{
    TPDAUIEngineElementBox::Save(s);
    // Must match OnLoad's read order: hide command, showImages, then mode.
    s << onHideCommand << showImages << mode;
}

DString TPDAUIEngineElementMenu::GetPopupHideCommand()
{
    return onHideCommand;
}

void TPDAUIEngineElementMenu::ClampToScreen(int x, int y, int w, int h, int screenWidth,
                                            int screenHeight, int* outLeft, int* outTop)
{
    // Compared as 64-bit so a point near INT_MAX cannot wrap past the edge test.
    long long l = x, t = y;
    // Right and bottom overflow are fixed first, then negatives are raised to 0, so a menu larger
    // than the screen lands at the left or top edge. Example: x 300, w 100, screen 320 wide gives
    // 400 > 320, so l is 220; with w 400, l is -80 and then 0.
    if (l + w > screenWidth)
        l = (long long)screenWidth - w;
    if (t + h > screenHeight)
        t = (long long)screenHeight - h;
    if (l < 0)
        l = 0;
    if (t < 0)
        t = 0;
    *outLeft = (int)l;
    *outTop = (int)t;
}

bool TPDAUIEngineElementMenu::IsOpenPopup() const
{
    // A nested page's pop-ups are kept by its outer page.
    const TPDAUIEngineElementPage* holder = page && page->parent ? page->parent->page : page;
    if (!holder)
        return false;
    for (int i = 0; i < holder->popups.Count(); ++i)
        if (holder->popups[i] == this)
            return true;
    return false;
}

void TPDAUIEngineElementMenu::HideSpareSeparators(TPDAUIEngineElementBox* box)
{
    // afterSeparator starts false, so a separator at the very start stays visible. Example:
    // separator A, item, B, C, item, D: C is hidden as a repeat of B and D as the last visible.
    bool afterSeparator = false;
    TPDAUIEngineElement* lastVisible = nullptr;
    for (int i = 0; box && i < box->children.Count(); ++i) {
        TPDAUIEngineElement* child = box->children[i];
        // Hidden children are skipped entirely, so two separators with only hidden items between
        // them count as adjacent.
        if (!child->visible)
            continue;
        const bool separator = dynamic_cast<TPDAUIEngineElementSeparator*>(child) != nullptr;
        if (separator && afterSeparator) {
            child->visible = 0;
            continue;
        }
        afterSeparator = separator;
        lastVisible = child;
    }
    if (lastVisible && dynamic_cast<TPDAUIEngineElementSeparator*>(lastVisible))
        lastVisible->visible = 0;
}

void TPDAUIEngineElementMenu::Popup(int x, int y, const DString& hideCommand)
{
    TPDAUIEngine* e = engine;
    // Window mode stores the hide command and hands over, skipping sizing, clamping and the page's
    // pop-up list.
    if (mode == Window) {
        onHideCommand = hideCommand;
        if (e)
            e->ShowContextMenu(this, x, y);
        return;
    }
    // Any other mode, or a missing engine or page, leaves the menu unshown and onHideCommand
    // unchanged.
    if (mode != Default || !e || !page)
        return;
    const int w = GetMinimumWidth(-1);
    const int h = GetMinimumHeight(w);
    int l = 0, t = 0;
    ClampToScreen(x, y, w, h, e->ScreenWidth(), e->ScreenHeight(), &l, &t);
    // Clamping uses the screen size, but the size given to SetBounds is cut to the page's size;
    // the position is not checked against the page again.
    SetBounds(l, t, w < page->width ? w : page->width, h < page->height ? h : page->height);
    page->PushPopup(this);
    onHideCommand = hideCommand;
    Invalidate();
}
