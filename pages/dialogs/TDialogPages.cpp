/*
 * Helpers shared by the dialog pages: the rule for showing the on-screen keyboard, parsing
 * "key<code>" commands, feeding a key press into a text box, placing a page inset, finding an
 * element's label and filling a default icon. TElementOnPage keeps a pointer to another page's
 * element together with that page and the element's number. On each use it checks that both still
 * match before handing the pointer back.
 */
#include "pages/dialogs/TDialogPages.h"

#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

bool TDialogPages::ShowKeyboard(TPDAUIEngine* engine)
{
    return engine && !engine->HasHardwareKeyboard() && engine->HasHardwareKeyboardMultiplexed() == 0;
}

bool TDialogPages::KeyCode(const CDString& command, int* code)
{
    // At most 7 digits after "key", so the long cannot overflow before the range test: "key65"
    // gives 65, while "key" and "key0" give false.
    if (!command.StartsWith("key") || command.Length() <= 3 || command.Length() > 10)
        return false;
    long value = 0;
    for (int i = 3; i < command.Length(); ++i) {
        const char c = command[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 0x10FFFF)
        return false;
    if (code)
        *code = (int)value;
    return true;
}

void TDialogPages::PressKey(TPDAUIEngineElementTextBox* box, int virtualKey)
{
    if (!box)
        return;
    unsigned char handled = 1, consumed = 0;
    box->OnKeyDown(virtualKey, &handled, &consumed);
    // OnKeyDown may change handled, so it is set again before the release.
    handled = 1;
    box->OnKeyUp(virtualKey, &handled, 30);
}

void TDialogPages::PlaceInset(TPDAUIEngineElementPage* page, int left, int top, int right, int bottom)
{
    if (!page)
        return;
    // Zero minimum and a large maximum let the margins alone decide the size once Layout runs.
    page->minimumWidth = page->minimumHeight = 0;
    page->maximumWidth = page->maximumHeight = 9999;
    page->margins.Clear();
    page->margins.left = left;
    page->margins.top = top;
    page->margins.right = right;
    page->margins.bottom = bottom;
    page->Layout();
}

DString TDialogPages::LabelFor(TPDAUIEngineElement* element)
{
    TPDAUIEngineElementPage* page = element ? element->GetPage() : nullptr;
    if (!page || element->id.IsEmpty())
        return DString();
    VectorP<TPDAUIEngineElement> all(20, 20, false);
    page->CollectDescendants(all, false);
    for (int i = 0; i < all.Count(); ++i) {
        auto* label = dynamic_cast<TPDAUIEngineElementLabel*>(all[i]);
        // The first label found on the page whose target matches wins.
        if (label && label->forTarget == element->id) {
            DString text = label->label;
            for (int c = 0; c < text.Length(); ++c)
                if (text[c] == ':')
                    text[c] = ' ';
            return text;
        }
    }
    return DString();
}

void TDialogPages::DefaultIcon(TPDAUIEngineElementPage* page, TPDAUIEngineElement* icon, const char* name)
{
    // An image name already set is kept.
    if (!page || !icon || !icon->imageName.IsEmpty())
        return;
    icon->imageName = name;
    icon->image = page->resources.GetImage(name, false, false);
}

TElementOnPage::TElementOnPage(TPDAUIEngineElement* element) : element_(element)
{
    if (element) {
        page_ = element->GetPage();
        id_ = element->numericId;
    }
}

TPDAUIEngineElementPage* TElementOnPage::Page() const
{
    // The page is checked to be live before its pointer is returned or used.
    return TPDAUIEngineElementPage::IsLive(page_) ? page_ : nullptr;
}

TPDAUIEngineElement* TElementOnPage::Get() const
{
    TPDAUIEngineElementPage* page = Page();
    if (!page || !element_)
        return nullptr;
    // A rebuilt page may give the number to a new element; the pointer comparison then yields
    // null.
    return page->FindByNumericId(id_) == element_ ? element_ : nullptr;
}
