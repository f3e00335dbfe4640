#pragma once
class TOrbetaAppServices;
class TPDAUIEngineElement;
class TPDAUIEngineElementBox;

// A field box as the data pages and the speed-camera page make it: a visible
// clone of the skin's field-box template whose "lblTitle" shows the field's
// short title, whose "boxValue" is replaced by the field's data-field gadget
// and whose "lblUnits" shows the unit (hidden without one).
struct TDataFieldBox {
    TPDAUIEngineElementBox* box = nullptr;       // the clone, not yet placed
    TPDAUIEngineElement* gadget = nullptr;       // in place of "boxValue"
    TPDAUIEngineElement* title = nullptr;        // "lblTitle", when there is one
    TPDAUIEngineElement* units = nullptr;        // "lblUnits", when there is one

    // The clone is appended to slot first. bigVariant is the gadget's;
    // titleToGadget hands it the title's numeric id; copyMargins copies
    // boxValue's margins too. Empty when the template does not clone.
    static TDataFieldBox Make(TOrbetaAppServices* app, TPDAUIEngineElementBox* templ, TPDAUIEngineElementBox* slot,
                              int field, bool bigVariant, bool titleToGadget, bool copyMargins);
    // The element's descendants (itself first) of the class, in the box's order.
    static void CollectByClass(TPDAUIEngineElement* root, const char* className,
                               TPDAUIEngineElement** out, int& count, int most);
};
