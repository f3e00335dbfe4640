/*
 * Builds a data-field box from the skin's template and gathers elements by class name. Make clones
 * the template into the given slot and puts the field's short title in "lblTitle". It then
 * replaces "boxValue" with a new data-item gadget that takes over its border, background,
 * foreground, padding and minimum sizes. Finally it shows the field's unit in "lblUnits", or hides
 * that label when there is no unit. CollectByClass fills a caller's fixed array with matching
 * descendants and stops at a cap.
 */
#include "pages/datafields/TDataFieldBox.h"

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetPolivalentDataItem.h"
#include "enginelib/nav/TCampos.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

TDataFieldBox TDataFieldBox::Make(TOrbetaAppServices* app, TPDAUIEngineElementBox* templ, TPDAUIEngineElementBox* slot,
                                  int field, bool bigVariant, bool titleToGadget, bool copyMargins)
{
    TDataFieldBox made;
    // Both the template and the slot must be given, and the clone must be a box. Otherwise the
    // returned struct stays all null, and callers detect this through box.
    auto* box = templ && slot ? dynamic_cast<TPDAUIEngineElementBox*>(templ->Clone()) : nullptr;
    if (!box)
        return made;
    slot->AddChild(box, nullptr, nullptr);
    made.box = box;
    box->visible = 1;
    made.title = box->FindElement("lblTitle", false);
    made.units = box->FindElement("lblUnits", false);
    TPDAUIEngineElement* value = box->FindElement("boxValue", false);
    if (made.title) {
        DString text;
        Abreviacion_Campo(field, text);
        made.title->label = text;
    }
    // The title's numeric id goes to the gadget only when titleToGadget is set and a title label
    // was found; otherwise it gets 0.
    auto* gadget = new TGadgetPolivalentDataItem(app, field, bigVariant,
                                                 titleToGadget && made.title ? made.title->numericId.load() : 0);
    gadget->flag = 0;
    gadget->onContextMenuCommand = "showContextMenu";
    if (value) {
        gadget->borders.Edit(0) = value->borders[0];
        gadget->backgrounds.Edit(0) = value->backgrounds[0];
        gadget->foregrounds[0] = value->foregrounds[0];
        gadget->padding = value->padding;
        gadget->minimumHeight = value->minimumHeight;
        gadget->minimumWidth = value->minimumWidth;
        if (copyMargins)
            gadget->margins = value->margins;
    }
    gadget->flex = 1;
    // The gadget takes boxValue's place: it is inserted at boxValue's index in the parent, then
    // boxValue is removed. With no boxValue, or a parent that is not a box, the gadget is appended
    // to the clone instead.
    auto* parent = value ? dynamic_cast<TPDAUIEngineElementBox*>(value->parent) : nullptr;
    if (parent) {
        const int index = parent->IndexOfChild(value);
        parent->InsertChild(gadget, index, nullptr, nullptr);
        parent->RemoveChild(value);
    } else {
        box->AddChild(gadget, nullptr, nullptr);
    }
    made.gadget = gadget;
    if (made.units) {
        const DString unit = Str_Unidad_Campo(field);
        // An empty unit hides the label rather than leaving the template's own text showing.
        if (!unit.IsEmpty())
            made.units->label = unit;
        else
            made.units->visible = 0;
    }
    box->flex = 1;
    box->onContextMenuCommand = "showContextMenu";
    return made;
}

void TDataFieldBox::CollectByClass(TPDAUIEngineElement* root, const char* className, TPDAUIEngineElement** out,
                                   int& count, int most)
{
    if (!root)
        return;
    VectorP<TPDAUIEngineElement> all(10, 10, false);
    root->CollectDescendants(all, false);
    // count is read and written, so a later call continues after earlier results. Collection stops
    // once count reaches most, so out needs room for most entries.
    for (int i = 0; i < all.Count() && count < most; ++i)
        if (all[i]->className == className)
            out[count++] = all[i];
}
