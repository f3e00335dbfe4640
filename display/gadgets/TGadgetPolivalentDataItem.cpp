/*
 * Fills a box with whatever shows one engine data field. A self-drawing field gets a dedicated
 * user control or gadget. Field 2103 gets a label over a progress bar, and field 19 a two-line
 * position label. Any other field, or one whose control cannot be made, gets a plain auto-fit
 * label. OnLoad builds this content once from the field number and records whether the label is a
 * fallback. Each Paint reads the field's value again and passes it to Refresh, which writes only
 * into the first child label (and the bar or units label) before the box paints its children. The
 * static helpers are public so that other code can build and refresh the same content.
 */
#include "display/gadgets/TGadgetPolivalentDataItem.h"

#include <new>

#include "uiengine/core/TPDAUIEngineSaturate.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/gadgets/TGadgetArrowGoto.h"
#include "display/gadgets/TGadgetNextManuobre.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "display/usercontrols/TUserControlMapInfoNext.h"
#include "display/usercontrols/TUserControlMaxVelocity.h"
#include "enginelib/draw/TColorIG.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TUnidades.h"
#include "enginelib/nav/TValCampo.h"
#include "uiengine/controls/TPDAUIEngineElementAutoFitLabel.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineValueTypes.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// Fields whose content draws itself: the paint leaves them alone.
bool DrawsItself(int field, bool bigVariant)
{
    // A field listed here is painted as PaintNothing unless OnLoad set labelFallback.
    switch (field) {
    case 21: case 47: case 66: case 99: case 313: case 314: case 318: case 319: case 339: case 351:
    case 352: case 372: case 805: case 1502: case 1503:
    // A graph control and the satellites control: not labels to write into.
    case 373: case 379:
        return true;
    case 98:
        // Field 98 draws itself only in the big variant, where it is the battery control.
        // Otherwise it is an ordinary label.
        return bigVariant;
    default:
        return false;
    }
}

void OwnColour(TPDAUIEngineElement* child, const TPDAUIEngineElement* box)
{
    // Only the normal-state foreground is copied; the other states keep their own.
    child->foregrounds[TPDAUIEngineElement::StateNormal] = box->foregrounds[TPDAUIEngineElement::StateNormal];
}

void LogGraph(TOrbetaAppServices* app, const char* what)
{
    if (!app)
        return;
    DString line("TGadgetPolivalentDataItem::OnLoad campo==");
    line << what;
    // The line is, for example, "TGadgetPolivalentDataItem::OnLoad
    // campo==CAMPOGPS_altimetria_track", recorded with level argument 1.
    app->Engine().RegistraGPS2(line.c_str(), 1);
}

// The units label beside a data field: in its parent, else in the parent's parent.
TPDAUIEngineElement* FindUnitsLabel(TPDAUIEngineElement* box)
{
    TPDAUIEngineElement* parent = box->parent;
    // The parent is searched for the specific name first, then for the generic one. The
    // grandparent is searched only for "lblUnits".
    if (TPDAUIEngineElementBox* p = AsBox(parent)) {
        if (TPDAUIEngineElement* e = p->FindElement("lblPolivalentDataItemUnits", false))
            return e;
        if (TPDAUIEngineElement* e = p->FindElement("lblUnits", false))
            return e;
    }
    if (parent)
        if (TPDAUIEngineElementBox* g = AsBox(parent->parent))
            return g->FindElement("lblUnits", false);
    return nullptr;
}

} // namespace

TGadgetPolivalentDataItem::TGadgetPolivalentDataItem(TOrbetaAppServices* application, int f, bool big, int titleId)
    : app(application), field(f), bigVariant(big), titleLabelId(titleId)
{
    tag = "gadgetPolivalentDataItem";
    showsLiveData = 1;
    // Only the normal state gets the solid one-pixel border.
    borders.Edit(StateNormal).width = 1;
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleSolid;
}

TGadgetPolivalentDataItem::~TGadgetPolivalentDataItem() = default;

TPDAUIEngineElement* TGadgetPolivalentDataItem::MakeUserControl(TOrbetaAppServices* app, const char* name)
{
    // Without the application there is no control to make (skin tools, fuzzing).
    if (!app)
        return nullptr;
    DString tagText("usercontrol/");
    // For example, "usercontrolCompass" becomes the tag "usercontrol/usercontrolCompass".
    tagText << name;
    return app->MakeUserControl(tagText.c_str());
}

void TGadgetPolivalentDataItem::FreeSize(TPDAUIEngineElement* child)
{
    child->minimumHeight = 0;
    child->minimumWidth = 0;
    child->flex = 1;
}

TPDAUIEngineElementAutoFitLabel* TGadgetPolivalentDataItem::AddDefaultLabel(TPDAUIEngineElementBox* box)
{
    auto* label = new TPDAUIEngineElementAutoFitLabel();
    label->label = "";
    OwnColour(label, box);
    label->font = box->font;
    // With the minimum at the box's own size, fitting can only keep the text at that size or
    // larger.
    label->minimumFontSize = box->font.size;
    label->flex = 1;
    box->AddChild(label, nullptr, nullptr);
    return label;
}

void TGadgetPolivalentDataItem::AddLabelAndBar(TPDAUIEngineElementBox* box)
{
    // Clearing the box's margins lets the table of label and bar use the whole box.
    box->margins = TPDAUIEngineMargins();
    auto* label = new TPDAUIEngineElementAutoFitLabel();
    OwnColour(label, box);
    label->align = AlignCenter;
    label->flex = 1;
    label->font = box->font;
    label->minimumFontSize = 12;
    label->padding.left = 2;
    label->padding.right = 2;
    box->AddChild(label, nullptr, nullptr);

    auto* bar = new TPDAUIEngineElementProgressBar();
    // 50 is only a starting value; each Refresh replaces it with the field's integer value.
    bar->value = 50;
    bar->flex = 1;
    TPDAUIEngineStyleBackground& back = bar->backgrounds.Edit(StateNormal);
    back.kind = TPDAUIEngineStyleBackground::KindImage;
    back.imageName = "commonProgressBar";
    // The page's resources are tried first, then the engine's. With neither, the background image
    // stays unset and only its name is kept.
    if (box->page)
        back.image = box->page->resources.GetImage("commonProgressBar", false, false);
    else if (box->engine)
        back.image = box->engine->resources.GetImage("commonProgressBar", false, false);
    bar->imageName = "commonProgressBarFull";
    const float scale = GetUIScale();
    // 16 and 5 pixels are base sizes multiplied by the UI scale.
    bar->maximumHeight = TPDAUIEngineUIScale::Truncate(16 * scale);
    const int m = TPDAUIEngineUIScale::Truncate(5 * scale);
    bar->margins.left = bar->margins.top = bar->margins.right = bar->margins.bottom = m;
    box->AddChild(bar, nullptr, nullptr);

    box->layout = LayoutTable;
    box->layoutColumns = 1;
    // Two rows at first. Refresh switches to one row and hides the bar when the box is short or
    // the value is not positive.
    box->layoutRows = 2;
}

DString TGadgetPolivalentDataItem::RespacePosition(const DString& text)
{
    const int n = text.Length();
    // Texts under 11 characters come back unchanged, so the offsets below stay inside the text.
    if (n < 11)
        return text;
    // Characters 0-2, 3-4, 5-9 and 10-98: zone and band, square, easting, northing.
    const char* s = text.c_str();
    DString out;
    // Example: "ABCDEFGHIJKLM" (13 characters) becomes "ABC DE FGHIJ KLM". Anything after 99
    // characters is dropped.
    out.Append(s, 3);
    out << " ";
    out.Append(s + 3, 2);
    out << " ";
    out.Append(s + 5, 5);
    out << " ";
    out.Append(s + 10, n - 10 < 89 ? n - 10 : 89);
    return out;
}

int TGadgetPolivalentDataItem::CoordinateFormat(TOrbetaAppServices* app)
{
    // Without the application or its config the format is 0, which never equals
    // kGridReferenceFormat, so positions are not re-spaced.
    if (!app || !app->Engine().config)
        return 0;
    app->Engine().config->coordFormat.ReadVal2();
    return app->Engine().config->coordFormat.GetValor();
}

void TGadgetPolivalentDataItem::Refresh(TPDAUIEngineElementBox* box, TOrbetaAppServices* app, EPaintKind kind,
                                        const TValCampo& v)
{
    if (kind == PaintNothing || box->children.Count() == 0)
        return;
    // An alarm value turns the text light red. Otherwise the box's normal foreground is used, and
    // the label is recoloured on each paint.
    const TColorIG colour = v.alarma ? TColorIG(TColoresIG::F_LtRed) : TColorIG(box->foregrounds[StateNormal]);
    // Only the label this box built is written into.
    auto* label = dynamic_cast<TPDAUIEngineElementAutoFitLabel*>(box->children[0]);
    if (!label)
        return;

    if (kind == PaintLabelAndBar) {
        label->label = v.texto;
        label->foregrounds[StateNormal] = colour;
        auto* bar = box->children.Count() > 1 ? dynamic_cast<TPDAUIEngineElementProgressBar*>(box->children[1])
                                              : nullptr;
        if (!bar)
            return;
        bar->value = v.AsInteger();
        // The bar shows only when the box is at least kBarMinimumHeight (32 pixels) tall and the
        // value is above 0. For example, a 40-pixel box with value 0 gets one row.
        const int rows = box->height >= kBarMinimumHeight && v.valor > 0 ? 2 : 1;
        bar->visible = rows == 2;
        // The box is laid out again only when the row count changes, not on every paint.
        if (rows != box->layoutRows) {
            box->layoutRows = rows;
            box->ReapplyBounds();
        }
        return;
    }
    if (kind == PaintPosition) {
        // Position text keeps the label's colour and line count; only the text is set.
        label->label = CoordinateFormat(app) == kGridReferenceFormat ? RespacePosition(v.texto) : v.texto;
        return;
    }

    label->label = v.texto;
    label->foregrounds[StateNormal] = colour;
    // -1 is replaced by 2 once. A count set anywhere else is left alone.
    if (label->maxLines == -1)
        label->maxLines = 2;
    const DString units = TUnidades::Nombre_Unidad(v.unidades, false);
    // The unit name goes to a units label beside the box when one is found. Otherwise it is
    // appended after a blank, as in "12 km". An empty unit name leaves the value alone.
    if (TPDAUIEngineElement* unitsLabel = FindUnitsLabel(box)) {
        usercontrols::SetUnitsText(unitsLabel, units);
    } else if (!units.IsEmpty()) {
        DString text(v.texto);
        text << " " << units;
        label->label = text;
    }
}

TGadgetPolivalentDataItem::EPaintKind TGadgetPolivalentDataItem::PaintKindOfField() const
{
    // The checks run in order: self-drawing fields first, then the bar field 2103, then the
    // position field 19.
    if (DrawsItself(field, bigVariant))
        return PaintNothing;
    if (field == 2103)
        return PaintLabelAndBar;
    if (field == 19)
        return PaintPosition;
    return PaintLabel;
}

void TGadgetPolivalentDataItem::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                       TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);

    TPDAUIEngineElement* control = nullptr;
    bool contentBuilt = false;
    // Reset so that a reload of the same gadget decides the fallback again.
    labelFallback = false;
    switch (field) {
    case 21:
        control = MakeUserControl(app, bigVariant ? "usercontrolVelocityBig" : "usercontrolVelocity");
        if (control)
            FreeSize(control);
        break;
    case 47:
        control = MakeUserControl(app, "usercontrolCompass");
        if (control) {
            OwnColour(control, this);
            FreeSize(control);
        }
        break;
    case 66:
        // The track profile on the shared graph, interactive.
        LogGraph(app, "CAMPOGPS_altimetria_track");
        if (app)
            control = new TUserControlGraficas_2011B(app, nullptr, 1, titleLabelId, app->Engine().graph);
        break;
    case 339:
        // The route profile on a graph of its own, a still picture.
        LogGraph(app, "CAMPOGPS_altimetria_ruta");
        if (app)
            control = new TUserControlGraficas_2011B(app, nullptr, 0, 0, nullptr);
        break;
    case 373:
        // What the shared graph shows first (none while it is empty).
        LogGraph(app, "CAMPOGPS_altimetria_graphs");
        if (app) {
            // The first object of the shared graph, or null while the graph has none.
            TTrackRutaBase* first = app->Engine().graph ? app->Engine().graph->GetFirstObject() : nullptr;
            control = new TUserControlGraficas_2011B(app, first, 1, titleLabelId, app->Engine().graph);
        }
        break;
    case 98:
        if (bigVariant) {
            control = MakeUserControl(app, "usercontrolBattery");
            if (control) {
                control->id = "usercontrolBattery";
                control->minimumHeight = 0;
                control->minimumWidth = 0;
                // Large maximum sizes let the battery control grow with the box.
                control->maximumHeight = 99999;
                control->maximumWidth = 9999;
            }
        }
        break;
    case 99:
    case 352:
        control = MakeUserControl(app, "usercontrolMaxVelocity");
        // Only a speed-limit control takes the field, so it knows whether it shows 99 or 352.
        if (auto* sign = dynamic_cast<TUserControlMaxVelocity*>(control))
            sign->limitField = field;
        if (control)
            FreeSize(control);
        break;
    case 313:
        // The gadgets for 313, 314, 319 and 372 are created directly and never depend on the
        // factory.
        control = new TGadgetArrowGoto(app);
        control->flex = 1;
        OwnColour(control, this);
        break;
    case 314:
    case 319:
    case 372:
        control = new TGadgetNextManuobre(app, field);
        control->flex = 1;
        OwnColour(control, this);
        break;
    case 318:
        control = MakeUserControl(app, "usercontrolMapInfoNext");
        if (auto* next = dynamic_cast<TUserControlMapInfoNext*>(control))
            next->singleLine = true;
        if (control) {
            control->font.SetAttribute("Size", "16");
            control->font.bold = true;
            control->flex = 1;
            OwnColour(control, this);
            control->backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindColor;
            control->backgrounds.Edit(StateNormal).alpha = 1;
            // The info control is put in a vertical scroller instead of the box. control is then
            // cleared so that the common step below does not add it a second time.
            auto* scroller = new TPDAUIEngineElementBox();
            scroller->layout = LayoutVerticalScroll;
            scroller->flex = 1;
            AddChild(scroller, nullptr, nullptr);
            scroller->AddChild(control, nullptr, nullptr);
            control = nullptr;
            contentBuilt = true;
        }
        break;
    case 351:
        control = MakeUserControl(app, "usercontrolDistNextRadar");
        if (control) {
            OwnColour(control, this);
            FreeSize(control);
        }
        break;
    case 379:
        control = MakeUserControl(app, "usercontrolSatellites");
        if (control)
            control->id = "usercontrolSatellites";
        break;
    case 805:
    case 1502:
    case 1503:
        control = MakeUserControl(app, "usercontrolMapScale");
        if (control)
            control->flex = 0;
        break;
    case 2103:
        AddLabelAndBar(this);
        contentBuilt = true;
        break;
    case 19: {
        auto* label = new TPDAUIEngineElementAutoFitLabel();
        label->label = "";
        OwnColour(label, this);
        label->font = font;
        label->maxLines = 2;
        label->autoCalculateMaxLines = true;
        label->flex = 1;
        AddChild(label, nullptr, nullptr);
        contentBuilt = true;
        break;
    }
    default:
        break;
    }
    if (control) {
        AddChild(control, nullptr, nullptr);
        contentBuilt = true;
    }
    // Reached by fields with no case of their own, by 98 when not big, and by any field whose
    // factory control came back null.
    if (!contentBuilt) {
        // Other fields, and dedicated controls the application cannot make.
        AddDefaultLabel(this);
        // The graph fields 66, 339 and 373 are left out: their control is null only without the
        // application, and Paint refreshes nothing then. For any other self-drawing field the
        // fallback label is filled as an ordinary label.
        labelFallback = DrawsItself(field, bigVariant) && field != 66 && field != 339 && field != 373;
    }
    // Saved after the content is built, from the background as the loading left it.
    savedBackgroundKind = backgrounds[StateNormal].kind;
    savedBackgroundColour = backgrounds[StateNormal].colour;
}

void TGadgetPolivalentDataItem::Paint(IDC* dc, int x, int y)
{
    if (app) {
        TValCampo value;
        // The text is cleared first so that the label does not show an earlier value if the engine
        // leaves the text unset.
        value.texto = "";
        app->Engine().Retorna_Val_Campo_Global(field, value, false, false);
        // The refresh runs before the box paints, so the children draw this paint's value.
        Refresh(this, app, labelFallback ? PaintLabel : PaintKindOfField(), value);
    }
    TPDAUIEngineElementBox::Paint(dc, x, y);
}

void TGadgetPolivalentDataItem::OnContextMenu(int x, int y, unsigned char* handled)
{
    if (onContextMenuCommand.IsEmpty())
        return;
    const TRectIG screen = GetScreenRect();
    // x and y are made screen coordinates with saturating adds. handled is set only when a command
    // was raised.
    RaiseCommand(onContextMenuCommand.c_str(), TPDAUIEngineSaturate::Add(x, screen.left),
                 TPDAUIEngineSaturate::Add(y, screen.top), true);
    if (handled)
        *handled = 1;
}
