#pragma once
#include "enginelib/base/DString.h"

class TPDAUIEngine;
class TPDAUIEngineElement;
class TPDAUIEngineElementPage;
class TPDAUIEngineElementTextBox;

// What the dialog pages share: the keyboard rules, placing a page inset on the
// screen, and an element of another page held so that it is only used while
// that page still holds it.
class TDialogPages {
public:
    // The keyboard shows only where there is no hardware keyboard of either kind.
    static bool ShowKeyboard(TPDAUIEngine* engine);
    // For "key" followed by a decimal character code: true with the code. Any
    // other text, or a code outside 1 to 0x10FFFF, gives false.
    static bool KeyCode(const CDString& command, int* code);
    // A key pressed and released in a text box (Backspace, the arrows), as the
    // on-screen keyboard's special keys do.
    static void PressKey(TPDAUIEngineElementTextBox* box, int virtualKey);
    // The page covers the screen less the given margins (no maximum size).
    static void PlaceInset(TPDAUIEngineElementPage* page, int left, int top, int right, int bottom);
    // The text of the label on element's page whose "for" names element, with
    // every ':' made a blank; empty when there is none.
    static DString LabelFor(TPDAUIEngineElement* element);
    // Gives an icon element the named image when the skin gave it none.
    static void DefaultIcon(TPDAUIEngineElementPage* page, TPDAUIEngineElement* icon, const char* name);
};

// An element of another page, found again by its number on use: a page that
// closed, rebuilt itself or dropped the element gives null.
class TElementOnPage {
public:
    explicit TElementOnPage(TPDAUIEngineElement* element = nullptr);
    TPDAUIEngineElement* Get() const;
    TPDAUIEngineElementPage* Page() const;

private:
    TPDAUIEngineElement* element_ = nullptr;
    TPDAUIEngineElementPage* page_ = nullptr;
    int id_ = 0;
};
