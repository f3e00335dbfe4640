/*
 * Edits the fields of one element as rows cloned from the page's template elements, and answers
 * the library's properties request for the element the page was opened on. OnLoad finds the
 * elements and templates, then BuildFieldRows reads the element's fields and calls BuildRow once
 * for each. TemplateFor picks each row's control, and every control made is recorded in bound with
 * its field, kind and template, so Find can map an element back to its field. current is the
 * element shown and can change to a neighbour, while start stays the requested one; Answer reports
 * about start at most once, and a page built in mode 5 never reports.
 */
#include "pages/properties/TPageProperties.h"

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetElementoGPSAutoPintable.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/TConfigManager.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TUnidades.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/controls/TPDAUIEngineElementTrackBar.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {
// These are the key codes OnKeyDown compares against: Tab and the four arrows.
const int kKeyTab = 9;
const int kKeyLeft = 37;
const int kKeyUp = 38;
const int kKeyRight = 39;
const int kKeyDown = 40;
}

// These entries are indexed alongside templates[]: OnLoad fills templates[i] from the element
// named kTemplateIds[i], and BuildRow finds a clone by comparing the chosen name with these
// entries. Every non-empty name TemplateFor returns must therefore appear here.
const char* const TPageProperties::kTemplateIds[TplCount] = {
    "btnTemplate", "cbbTemplate", "cbbTemplateAutoPintable", "cbbTemplateIconized", "lblTemplate", "txtTemplate",
    "imgTemplate", "chkTemplate", "tkbTrackBar", "tkbTrackBarVolume", "btnStringEncryptTemplate",
};

// current and start begin as the same element. Mode 5 builds a page that never reports to the
// library.
TPageProperties::TPageProperties(TOrbetaAppServices* a, TElementoGPS* element, int m)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), current(element), start(element), mode(m),
      answersLibrary(m != 5)
{
}

// A page that closes without having answered still reports once, with 0.
TPageProperties::~TPageProperties()
{
    if (!answered)
        Answer(0);
}

void TPageProperties::Answer(int code)
{
    // The library hears one answer however many ways the page closes ("zoomto"
    // answers and keeps the page), and it is about the object it asked for:
    // after a walk to another one, that one's answer would leave its request open.
    if (answered)
        return;
    // The flag is set before the library is called, so any later call returns at once.
    answered = true;
    if (app && answersLibrary)
        app->Engine().EndProperties(start, code);
}

// ---- rules ----

std::vector<TPageProperties::ThemeEntry> TPageProperties::ThemeList(const DString& text)
{
    // Entries without "=" are skipped, and an entry is hidden when any part of it, key included,
    // contains "dark" in any case. For example, "day=Day;night=Dark;x" gives {day, Day, shown} and
    // {night, Dark, hidden}.
    std::vector<ThemeEntry> out;
    Vector<DString> entries;
    text.Separa_En_Palabras(";", entries);
    for (int i = 0; i < entries.Count(); ++i) {
        const DString& e = entries[i];
        const int eq = e.strchr('=');
        if (eq < 0)
            continue;
        ThemeEntry t;
        t.key = e.SubString(0, eq);
        t.caption = e.SubString(eq + 1);
        DString lower(e);
        t.hidden = lower.A_Minusculas().Contains("dark");
        out.push_back(t);
    }
    return out;
}

bool TPageProperties::WritesAsText(int kind)
{
    // Kind 49 (a comment) shows its text in a text box: written back as a number
    // it would lose that text.
    return kind == EditorTexto || kind == EditorDialogo || kind == EditorCarpeta || kind == EditorArchivo ||
           kind == EditorTextoLibre || kind == EditorComentario;
}

// The order of checks decides the result. Picker kinds get "cbbTemplate" whatever the flags. After
// them, a chooser gets "" and no control. Then come the fixed kinds, then paintsValues, then
// options. A remaining editable field gets a text box, and any other field a label. For example,
// EditorCheck gives "chkTemplate" without a chooser and "" with one.
const char* TPageProperties::TemplateFor(int kind, bool chooser, bool options, bool paintsValues, bool editable,
                                         bool audioGroup)
{
    switch (kind) {
    case EditorSelector:
    case EditorDialogo:
    case EditorCarpeta:
    case EditorArchivo:
    case EditorRutaArchivo:
    case EditorCoordenadas:
    case EditorCoordenadas2:
        return "cbbTemplate";
    default:
        break;
    }
    // The empty name makes BuildRow build the row without any value control.
    if (chooser)
        return "";
    switch (kind) {
    case EditorIconos:
        return "cbbTemplateIconized";
    case EditorCheck:
        return "chkTemplate";
    case EditorAccion:
    case EditorGeoCode:
    case EditorHijo:
    case EditorHijo2:
        return "btnTemplate";
    case EditorBarra:
    case EditorBarra255:
        return audioGroup ? "tkbTrackBarVolume" : "tkbTrackBar";
    case EditorTema:
        return "cbbTemplate";
    case EditorCifrado:
        return "btnStringEncryptTemplate";
    case EditorTitulo:
        return "lblTemplate";
    default:
        break;
    }
    if (paintsValues)
        return "cbbTemplateAutoPintable";
    if (options)
        return "cbbTemplate";
    return editable ? "txtTemplate" : "lblTemplate";
}

// ---- loading ----

void TPageProperties::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    // Any element may be missing from the loaded page, and each later use checks for null.
    // BuildFieldRows needs boxFields and boxFieldTemplate, so without them no rows are built.
    LoadPage(e, nullptr, par, "pageProperties");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    boxHead = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxHead", true));
    btnElementPrevious = FindElement("btnElementPrevious", true);
    lblElementTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblElementTitle", true));
    btnElementNext = FindElement("btnElementNext", true);
    boxFields = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxFields", true));
    boxFieldTemplate = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxFieldTemplate", true));
    btnZoomTo = FindElement("btnZoomTo", true);
    btnOk = FindElement("btnOk", true);
    btnCancel = FindElement("btnCancel", true);
    boxButtons = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxButtons", true));
    btnItemButtonTemplate = FindElement("btnItemButtonTemplate", true);
    for (int i = 0; i < TplCount; ++i)
        templates[i] = FindElement(kTemplateIds[i], true);
    BuildFieldRows();
    // When asked to focus on load, focus goes to OK, or to Cancel when OK is hidden. Both buttons
    // were set by ApplyModeButtons inside BuildFieldRows.
    if (focusToFirstVisibleElementOnLoad) {
        if (btnOk && btnOk->visible)
            SetFocus(btnOk, true);
        else if (btnCancel && btnCancel->visible)
            SetFocus(btnCancel, true);
    }
    if (btnItemButtonTemplate)
        btnItemButtonTemplate->visible = 0;
}

void TPageProperties::Detach()
{
    // bound is cleared first because its pointers point into this page's elements, which the base
    // Detach lets go.
    bound.clear();
    lblTitle = lblElementTitle = nullptr;
    boxHead = boxFields = boxFieldTemplate = boxButtons = nullptr;
    btnElementPrevious = btnElementNext = btnZoomTo = btnOk = btnCancel = btnItemButtonTemplate = nullptr;
    for (auto& t : templates)
        t = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageProperties::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Either out-pointer may be null, and each is set only when present.
    const auto take = [&] {
        if (handled)
            *handled = 1;
        if (consumed)
            *consumed = 1;
    };
    if (key == kKeyUp) {
        FocusUp();
        take();
    } else if (key == kKeyDown) {
        FocusDown();
        take();
    } else if (key == kKeyTab) {
        // Shift+Tab moves focus backwards and Tab moves it forwards.
        if (engine && engine->keysManager.shift)
            FocusPrevious();
        else
            FocusNext();
        take();
    } else if (key == kKeyLeft && btnElementPrevious && btnElementPrevious->visible) {
        take();
    } else if (key == kKeyRight && btnElementNext && btnElementNext->visible) {
        take();
    } else {
        TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
    }
}

void TPageProperties::OnMouseWheel(int x, int y, int delta)
{
    if (boxFields && boxFields->visible) {
        // The box's own rectangle: its GetScreenRect is its scrolled content's.
        const TRectIG page = TPDAUIEngineElement::GetScreenRect();
        const TRectIG box = boxFields->TPDAUIEngineElement::GetScreenRect();
        // x and y are relative to the page and are moved into the box's frame. For example, with
        // the page at left 0, the box at left 10 and x at 25, bx is 15. long long keeps these sums
        // and differences from overflowing int.
        const long long bx = (long long)x + page.left - box.left;
        const long long by = (long long)y + page.top - box.top;
        if (bx >= 0 && by >= 0 && bx < (long long)box.right - box.left && by < (long long)box.bottom - box.top) {
            boxFields->OnMouseWheel((int)bx, (int)by, delta);
            return;
        }
    }
    TPDAUIEngineElementPage::OnMouseWheel(x, y, delta);
}

// ---- the rows ----

void TPageProperties::BuildFieldRows()
{
    // Without the field boxes, the app or an engine, the previous rows are left untouched.
    if (!boxFields || !boxFieldTemplate || !app || !engine)
        return;
    bound.clear();
    boxFields->RemoveAllChildren();
    TLumorGPSEngineInterface& lib = app->Engine();

    DString engineText;
    bool previous = false, next = false;
    // Both buttons show only when the library gives neighbour information for current, and each is
    // enabled only when its side has an element.
    const bool neighbours = current && lib.ElementoGPS_Siguientes_Info(current, engineText, previous, next);
    if (btnElementPrevious) {
        btnElementPrevious->visible = neighbours ? 1 : 0;
        btnElementPrevious->enabled = previous ? 1 : 0;
    }
    if (btnElementNext) {
        btnElementNext->visible = neighbours ? 1 : 0;
        btnElementNext->enabled = next ? 1 : 0;
    }

    DString title;
    if (current) {
        if (current->padre) {
            DString parentName;
            current->padre->NombreParaHijo(current, parentName);
            if (!parentName.IsEmpty())
                title << parentName << " > ";
        }
        title << current->GetNombre();
        if (!engineText.IsEmpty())
            title << " " << engineText;
    }
    // The title is cut at the first "|", so "Roads > Main St|extra" becomes "Roads > Main St".
    const int bar = title.strchr('|');
    if (bar >= 0)
        title = title.SubString(0, bar);
    if (lblTitle)
        lblTitle->label = title;
    if (lblElementTitle)
        lblElementTitle->label.Empty();

    fields.RemoveAll();
    // consumedField is reset before the rows are built, because BuildRow sets it when a title row
    // takes the next field's value.
    consumedField = -1;
    if (current)
        current->GetCampos(fields);
    fields.Cancela_Forma_Arbol();
    for (int i = 0; current && i < fields.Count(); ++i)
        BuildRow(fields[i], i);

    // ApplyModeButtons must run first, since boxButtons is shown only if OK or Cancel ended up
    // visible. SplitTitle then works on the title set above.
    ApplyModeButtons();
    SplitTitle();
    if (boxButtons)
        boxButtons->visible = ((btnOk && btnOk->visible) || (btnCancel && btnCancel->visible)) ? 1 : 0;
    // This goes through this page's own OnCommand, synchronously.
    if (boxButtons && boxButtons->visible)
        SendSelf("showContextMenuAsButtons");
    ReapplyBounds();
    ReapplyBounds();
    Invalidate();
}

void TPageProperties::BuildRow(TDatosCampo* record, int index)
{
    if (!record)
        return;
    const int field = record->campo;
    if (!current->EsVisible(field))
        return;
    const int kind = current->TipoEditor(field);
    // Hidden fields, fields of kind EditorOculto and a title value already shown by the row before
    // are skipped.
    if (kind == EditorOculto || (kind == EditorValorTitulo && field == consumedField))
        return;
    const DString name = Nombre_Campo(field, 0);
    TValCampo v;
    const bool readable = current->LeeCampo(field, v, true, false);
    // A title field, or the value paired with one, that cannot be read gets no row at all.
    if ((kind == EditorTitulo || kind == EditorValorTitulo) && !readable)
        return;
    DString value(v.texto);
    value.Trim();

    // Each row is a clone of boxFieldTemplate and is added to boxFields before its parts are
    // looked up in it. A clone that is not a box gives no row.
    auto* row = dynamic_cast<TPDAUIEngineElementBox*>(boxFieldTemplate->Clone());
    if (!row)
        return;
    row->visible = 1;
    row->enabled = 1;
    boxFields->AddChild(row, nullptr, nullptr);
    auto* valueBox = dynamic_cast<TPDAUIEngineElementBox*>(row->FindElement("boxFieldValue", false));
    auto* titleLabel = dynamic_cast<TPDAUIEngineElementLabel*>(row->FindElement("lblFieldTitle", false));
    TPDAUIEngineElement* units = row->FindElement("lblFieldUnits", false);
    TPDAUIEngineElement* remove = row->FindElement("btnFieldRemove", false);
    // The field name gets a trailing ":" unless it already has one, so "Speed" becomes "Speed:".
    if (titleLabel) {
        DString t(name);
        t.Trim();
        if (!t.EndsWith(":"))
            t << ":";
        titleLabel->label = t;
    }
    if (units)
        units->visible = 0;
    const int editable = current->EsEditable(field);
    const bool removable = current->EsEliminable(field);
    int chooserSet = 0;
    TstringConfig* chooserSetting = nullptr;
    const bool chooser = current->SelectorCampos(field, chooserSet, chooserSetting);
    const bool options = current->TieneOpciones(field);
    const bool paints = current->PintaValores(field);
    const auto* manager = dynamic_cast<const TConfigManager*>(current);
    // The library's own name, whatever language the title reads in.
    const bool audio = manager && manager->nombre.Strcmpi("audio") == 0;
    const char* templName = TemplateFor(kind, chooser, options, paints, editable != 0, audio);
    const DString templ = templName;

    TPDAUIEngineElement* widget = nullptr;
    bool enabledAnyway = false;
    // A value that paints itself gets a new TGadgetElementoGPSAutoPintable that takes its look
    // from the template. Every other template name gets a clone of the matching template element,
    // and when that template is missing there is no widget.
    if (templ == "cbbTemplateAutoPintable") {
        auto* gadget = new TGadgetElementoGPSAutoPintable(app, current, field);
        if (TPDAUIEngineElement* t = templates[TplComboAutoPintable])
            gadget->CopyFrom(t);
        widget = gadget;
    } else if (!templ.IsEmpty()) {
        for (int t = 0; t < TplCount; ++t)
            if (templ == kTemplateIds[t] && templates[t])
                widget = templates[t]->Clone();
    }
    if (widget) {
        widget->visible = 1;
        widget->enabled = 1;
        // Ids are numbered by field position, such as "fieldValue3", and the title label is tied
        // to the widget through forTarget.
        widget->id = "fieldValue";
        widget->id << index;
        if (titleLabel)
            titleLabel->forTarget = widget->id;
    }
    auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(widget);
    auto* label = dynamic_cast<TPDAUIEngineElementLabel*>(widget);
    switch (kind) {
    case EditorSelector:
    case EditorDialogo:
        if (combo) {
            // An empty value with a chooser shows translated text in place of the value. The list
            // command opens either the data-field chooser or the property's dialog.
            combo->value = value.IsEmpty() && chooser ? engine->TranslateText("{E174}") : value;
            combo->beforeShowListCommand = chooser ? "showDataFieldChooser" : "showEjecutaDialogPropiedad";
        }
        break;
    case EditorCarpeta:
        if (combo) {
            combo->value = value;
            combo->beforeShowListCommand = "showFolderOpen";
        }
        break;
    case EditorArchivo:
    case EditorRutaArchivo:
        if (combo) {
            // EditorArchivo shows only the file's name and extension, while EditorRutaArchivo
            // shows the whole path.
            combo->value = kind == EditorArchivo ? TStringNomFitx(value).nom_fitx_ext() : value;
            combo->beforeShowListCommand = "showFileOpen";
        }
        break;
    case EditorCoordenadas:
    case EditorCoordenadas2:
        if (combo) {
            combo->value = value;
            combo->beforeShowListCommand = "showCoordinatesInputBox";
        }
        break;
    default:
        break;
    }
    // Picker kinds were set up in the switch above, so only the other kinds are dressed below.
    const bool pickerKind = kind == EditorSelector || kind == EditorDialogo || kind == EditorCarpeta ||
                            kind == EditorArchivo || kind == EditorRutaArchivo || kind == EditorCoordenadas ||
                            kind == EditorCoordenadas2;
    if (!pickerKind && widget) {
        if (templ == "cbbTemplateIconized" && combo) {
            // The value is an image path, and the combo shows a space followed by the part after
            // the last "\". For example, "icons\car.png" shows " car.png" beside the picture.
            const int slash = value.strrchr('\\');
            combo->value = " ";
            combo->value << value.SubString(slash + 1);
            combo->imageName = value;
            combo->image = resources.GetImage(value.c_str(), false, false);
            // The closed combo shows the picture beside the name, not the name alone.
            combo->hideImageInSelectedItem = false;
            combo->listBox->showLabel = false;
            combo->listBox->showImage = true;
            combo->listBox->minimumItemWidth = TPDAUIEngineElement::Scale(40);
            combo->beforeShowListCommand = "fillElementFieldOptionsCombo";
            combo->onCommand = "comboBoxValueChanged";
        } else if (templ == "chkTemplate") {
            if (auto* check = dynamic_cast<TPDAUIEngineElementCheckBox*>(widget))
                check->checked = v.valor != 0;
            widget->onCommand = "checkBoxValueChanged";
        } else if (templ == "btnTemplate") {
            widget->label = name;
            if (titleLabel)
                titleLabel->visible = 0;
            if (kind == EditorAccion && v.objeto)
                widget->image = static_cast<TDibIG*>(v.objeto);
            // The command depends on the kind: EditorAccion runs the action, EditorGeoCode edits
            // the geocode, and the child kinds show the element.
            widget->onCommand = kind == EditorAccion   ? "ejecutaAccion"
                                : kind == EditorGeoCode ? "editGeocode"
                                                        : "showElement";
        } else if (templ == "tkbTrackBar" || templ == "tkbTrackBarVolume") {
            if (auto* bar = dynamic_cast<TPDAUIEngineElementTrackBar*>(widget)) {
                // EditorBarra255 widens the bar's range to 255. Other bars keep the template's
                // maximum.
                if (kind == EditorBarra255)
                    bar->maximumValue = 255;
                bar->value = v.AsInteger();
            }
            widget->onCommand = "trackBarValueChanged";
        } else if (templ == "cbbTemplate" && kind == EditorTema && combo) {
            // A theme whose entry mentions "dark" is added but not shown. The selection is the
            // entry whose key matches the chosen name regardless of case, and the combo then shows
            // that entry's translated caption.
            themes = ThemeList(engine->skinSettings.themeList);
            combo->listBox->RemoveAll();
            // No theme chosen: the one the skin shows, as its name was found.
            const DString chosen = value.IsEmpty() ? engine->skinSettings.theme1Name : value;
            for (size_t t = 0; t < themes.size(); ++t) {
                // A skin may name its themes by translation id.
                themes[t].caption = engine->TranslateText(themes[t].caption.c_str());
                TPDAUIEngineElementListBox::ListBoxItem item(themes[t].caption, nullptr, nullptr);
                item.visible = !themes[t].hidden;
                combo->listBox->items.Add(item);
                if (Dstrcmpi(themes[t].key.c_str(), chosen.c_str()) == 0) {
                    combo->listBox->selectedIndex = (int)t;
                    combo->value = themes[t].caption;
                }
            }
            combo->onCommand = "comboBoxValueUIThemeChanged";
        } else if (templ == "btnStringEncryptTemplate") {
            widget->label = engine->TranslateText("{R239}");
            widget->onCommand = "showStringEncriptValue";
        } else if (kind == EditorTitulo && label) {
            enabledAnyway = true;
            if (titleLabel)
                titleLabel->label = value;
            label->label.Empty();
            // A title field takes the value of the field right after it when that field is of kind
            // EditorValorTitulo and can be read. For example, if field 4 is a title and field 5
            // its value, row 4 shows both, and BuildRow for field 5 returns early because
            // consumedField names it.
            if (index + 1 < fields.Count() && fields[index + 1] &&
                current->TipoEditor(fields[index + 1]->campo) == EditorValorTitulo) {
                TValCampo second;
                if (current->LeeCampo(fields[index + 1]->campo, second, true, false)) {
                    label->label = second.texto;
                    label->label.Trim();
                    // The paired field is shown here, not in a row of its own.
                    consumedField = fields[index + 1]->campo;
                }
            }
        } else if (templ == "cbbTemplateAutoPintable" && combo) {
            combo->value = value;
            combo->beforeShowListCommand = "fillElementFieldOptionsComboAutoPintable";
            combo->onCommand = "comboBoxValueChanged";
        } else if (templ == "cbbTemplate" && combo) {
            TValCampo shown;
            // The field is read again with the last flag set, and that text is the one the combo
            // shows.
            current->LeeCampo(field, shown, true, true);
            combo->value = shown.texto;
            combo->value.Trim();
            // EditorOpciones4 also shows its option text in value2, and gets the class "kind107".
            if (kind == EditorOpciones4) {
                TValCampo four;
                uint32_t set = 0;
                if (current->LeeCampoOpciones(field, four, set))
                    combo->value2 = four.texto;
                combo->className = "kind107";
            }
            combo->beforeShowListCommand = "fillElementFieldOptionsCombo";
            combo->onCommand = "comboBoxValueChanged";
        } else if (templ == "lblTemplate" && label) {
            enabledAnyway = true;
            DString text(value);
            // Except for plain text, a unit is appended: the unit of the read value when it has
            // one, otherwise the field's own unit.
            if (kind != EditorTexto) {
                const DString unit = v.unidades ? TUnidades::Nombre_Unidad(v.unidades, false) : Str_Unidad_Campo(field);
                if (!unit.IsEmpty())
                    text << " " << unit;
            }
            label->label = text;
            // The field named "DeviceID" gets a vertical row layout.
            if (name == "DeviceID")
                row->layout = TPDAUIEngineElementBox::LayoutVertical;
        } else if (templ == "txtTemplate") {
            enabledAnyway = true;
            if (auto* box = dynamic_cast<TPDAUIEngineElementTextBox*>(widget)) {
                box->value = value;
                // Text boxes for non-text kinds accept only number keys and show their unit in the
                // row's units label.
                if (kind != EditorTexto && kind != EditorTextoLibre && kind != EditorComentario) {
                    box->onlyAcceptKeyCharNumbers = true;
                    const DString unit =
                        v.unidades ? TUnidades::Nombre_Unidad(v.unidades, false) : Str_Unidad_Campo(field);
                    if (units && !unit.IsEmpty()) {
                        units->label = unit;
                        units->visible = 1;
                    }
                }
            }
            widget->onCommand = "textBoxValueChanged";
        }
    }
    // A read-only field's value box is made focusable.
    if (editable == 0 && valueBox)
        valueBox->isFocusable = 1;
    if (widget) {
        // Labels, titles and text boxes stay enabled even when the field is not editable. Every
        // other read-only widget is disabled.
        if (editable == 0 && !enabledAnyway)
            widget->enabled = 0;
        // Each control made is recorded with its field, kind and template name. The remove button
        // below is recorded with an empty template name.
        bound.push_back({widget, field, kind, nullptr, templName});
        if (valueBox)
            valueBox->AddChild(widget, nullptr, nullptr);
        else
            row->AddChild(widget, nullptr, nullptr);
        // An image name set on a combo is loaded again from the engine's resources once the widget
        // sits in the row.
        if (combo && !combo->imageName.IsEmpty())
            combo->image = engine->resources.GetImage(combo->imageName.c_str());
    }
    if (titleLabel && titleLabel->label.IsEmpty())
        titleLabel->visible = 0;
    if (remove) {
        // The remove button shows only for a field that is both removable and editable.
        if (removable && editable) {
            remove->visible = 1;
            remove->onCommand = "eliminaPropiedad";
            bound.push_back({remove, field, kind, nullptr, ""});
        } else {
            remove->visible = 0;
        }
    }
}

// This needs OK, Cancel, zoom-to and an engine, and otherwise changes nothing. Mode 0 shows only
// OK. Mode 1 also shows Cancel. Mode 2 shows only Cancel, dressed as OK. Mode 3 leaves the buttons
// as loaded. Mode 4 shows Cancel and zoom-to. Mode 5 and any other mode show OK and Cancel. Under
// a skin whose name contains "zeduva", a button that would be hidden in modes 0 and 1 is shown but
// disabled instead.
void TPageProperties::ApplyModeButtons()
{
    if (!btnOk || !btnCancel || !btnZoomTo || !engine)
        return;
    const bool zeduva = engine->skinSettings.skinName.Contains("zeduva");
    switch (mode) {
    case 0:
        btnOk->visible = btnOk->enabled = 1;
        btnCancel->visible = zeduva ? 1 : 0;
        btnCancel->enabled = 0;
        btnZoomTo->visible = 0;
        break;
    case 1:
        // OK is active only while the page still shows the element it was opened on. After a walk
        // to another element, only Cancel can close the page.
        if (current == start) {
            btnOk->visible = btnOk->enabled = 1;
        } else {
            btnOk->visible = zeduva ? 1 : 0;
            btnOk->enabled = 0;
        }
        btnCancel->visible = btnCancel->enabled = 1;
        btnZoomTo->visible = 0;
        break;
    case 2: {
        btnOk->visible = 0;
        btnCancel->visible = btnCancel->enabled = 1;
        btnCancel->image = btnOk->image;
        btnCancel->imageName = btnOk->imageName;
        btnCancel->font = btnOk->font;
        btnCancel->className = btnOk->className;
        // Five states each of foreground, background and border are copied, so Cancel looks like
        // OK in every state.
        for (int s = 0; s < 5; ++s) {
            btnCancel->foregrounds[s] = btnOk->foregrounds[s];
            btnCancel->backgrounds.Edit(s) = btnOk->backgrounds[s];
            btnCancel->borders.Edit(s) = btnOk->borders[s];
        }
        btnZoomTo->visible = 0;
        break;
    }
    case 3:
        break;
    case 4:
        btnOk->visible = 0;
        btnCancel->visible = btnCancel->enabled = 1;
        btnZoomTo->visible = btnZoomTo->enabled = 1;
        break;
    case 5:
    default:
        btnOk->visible = btnOk->enabled = 1;
        btnCancel->visible = btnCancel->enabled = 1;
        btnZoomTo->visible = 0;
        break;
    }
}

// The head shows when a walk button is visible or the element title has text. A title starting
// with ">" is left whole.
void TPageProperties::SplitTitle()
{
    if (!boxHead || !lblTitle || !lblElementTitle)
        return;
    const bool shown = (btnElementPrevious && btnElementPrevious->visible) ||
                       (btnElementNext && btnElementNext->visible) || !lblElementTitle->label.IsEmpty();
    boxHead->visible = shown ? 1 : 0;
    if (!shown || lblTitle->label.StartsWith(">"))
        return;
    const DString whole = lblTitle->label;
    const int mark = whole.strrchr('>');
    if (mark < 0) {
        // With no mark the whole path is the element's own title.
        lblElementTitle->label = whole;
        lblTitle->label.Empty();
        return;
    }
    // The title is split at its last ">". For example, "Layers > Roads > Main St" gives the
    // element title "Main St" and the title "Layers > Roads", both trimmed.
    DString after = whole.SubString(mark + 1);
    DString before = whole.SubString(0, mark);
    lblElementTitle->label = after.Trim();
    lblTitle->label = before.Trim();
}

// This is a linear search over bound, and a null element always gives nullptr. The result points
// into bound, so it is valid only until bound is next cleared.
const TPageProperties::Bound* TPageProperties::Find(const TPDAUIEngineElement* element) const
{
    for (const Bound& b : bound)
        if (element && b.element == element)
            return &b;
    return nullptr;
}

// The command runs at once through this page's OnCommand and does not pass through the engine.
void TPageProperties::SendSelf(const char* name, intptr_t data)
{
    TPDAUIEngineCommand c(this, name, data);
    OnCommand(c);
}
