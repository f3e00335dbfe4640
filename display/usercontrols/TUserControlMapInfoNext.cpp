/*
 * Shows the next manoeuvre, either as plain text after a leading ':' or through the signpost
 * control; failing that a field text, else an empty label. Taps change how many lines show. Paint
 * calls UpdateContent at most once per kRefreshMs. UpdateContent reads field 318, then 308, and
 * hands the text to NextManoeuvre, FieldText or Empty, each of which sets mode, neededLines and
 * shownLines. It then sets the more arrow and relays out only when the mode, the line count, the
 * arrow box or the shown child changed. OnMouseUp steps shownLines between 1, lineLimit and
 * neededLines.
 */
#include "display/usercontrols/TUserControlMapInfoNext.h"

#include <algorithm>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "display/usercontrols/TUserControlSignpost.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementAutoFitLabel.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"

namespace {
const int kRefreshMs = 1000;
const int kWordBreak = 16;
const int kShowAttachmentsCommand = 150;

using usercontrols::SetVisible;
} // namespace

TUserControlMapInfoNext::TUserControlMapInfoNext(TOrbetaAppServices* a) : app(a)
{
    tag = "usercontrol/usercontrolMapInfoNext";
    // Without a config the limit stays at one line.
    if (app && app->Engine().config)
        configuredLines = app->Engine().config->mapInfoNextLines;
}

TUserControlMapInfoNext::~TUserControlMapInfoNext() {}

void TUserControlMapInfoNext::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                     TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    lblText = FindElement("lblText", true);
    usercontrolSignpost = dynamic_cast<TUserControlSignpost*>(FindElement("usercontrolSignpost", false));
    btnShowAttachments = FindElement("btnShowAttachments", true);
    imbMore = FindElement("imbMore", true);
    imbLess = FindElement("imbLess", true);
    boxMoreLess = FindElement("boxMoreLess", true);
    for (TPDAUIEngineElement* child :
         {lblText, (TPDAUIEngineElement*)usercontrolSignpost, btnShowAttachments, imbMore, imbLess, boxMoreLess})
        if (child)
            child->visible = 0;
    // singleLine is read here, so it must be set before OnLoad to drop the background.
    if (singleLine)
        backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindNone;
    if (boxMoreLess)
        boxMoreLess->pack = engine && engine->skinSettings.rightToLeft ? AlignStart : AlignEnd;
    // Leaves lblText visible and empty, with every line count at 1.
    Empty();
}

void TUserControlMapInfoNext::Paint(IDC* dc, int x, int y)
{
    const int now = engine ? engine->GetTickCount() : 0;
    // Wrap-safe: the tick difference as unsigned.
    if (!refreshed || (unsigned)(now - lastRefresh) > (unsigned)kRefreshMs) {
        refreshed = true;
        lastRefresh = now;
        UpdateContent();
    }
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
}

int TUserControlMapInfoNext::LabelContentWidth()
{
    if (!lblText)
        return 0;
    // A label hidden at the last layout has no width yet: measured text
    // would wrap at every word.
    if (!lblText->visible) {
        lblText->visible = 1;
        ReapplyBounds();
    }
    // Example: width 200, padding 4 and 4 and border 1 give 190; a negative result is held at 0.
    return std::max(0, lblText->width - lblText->padding.left - lblText->padding.right -
                           2 * lblText->borders[StateNormal].width);
}

void TUserControlMapInfoNext::SetMaxLines(TPDAUIEngineElement* label, int lines)
{
    // Other element types keep their own line limit.
    if (auto* l = dynamic_cast<TPDAUIEngineElementLabel*>(label))
        l->maxLines = lines;
    else if (auto* f = dynamic_cast<TPDAUIEngineElementAutoFitLabel*>(label))
        f->maxLines = lines;
}

void TUserControlMapInfoNext::UpdateContent()
{
    if (!app)
        return;
    // Which of the text and the signpost shows may change within one mode.
    const bool labelShown = lblText && lblText->visible;
    const bool signpostShown = usercontrolSignpost && usercontrolSignpost->visible;
    TValCampo v;
    app->Engine().Retorna_Val_Campo_Global(318, v, false, false);
    if (!v.texto.IsEmpty()) {
        NextManoeuvre(v.texto);
    } else {
        app->Engine().Retorna_Val_Campo_Global(308, v, false, false);
        if (!v.texto.IsEmpty())
            FieldText(v.texto);
        else
            Empty();
    }
    // imbLess is always hidden here; the more arrow shows only when the text needs more lines than
    // are shown.
    const bool more = !singleLine && shownLines < neededLines;
    SetVisible(imbMore, more);
    SetVisible(imbLess, false);
    const bool boxChanged = SetVisible(boxMoreLess, more);
    const bool swapped = labelShown != (lblText && lblText->visible) ||
                         signpostShown != (usercontrolSignpost && usercontrolSignpost->visible);
    // layoutMode and layoutLines start at -1, so the first update always lays out.
    if (mode != layoutMode || shownLines != layoutLines || boxChanged || swapped) {
        layoutMode = mode;
        layoutLines = shownLines;
        if (usercontrolSignpost)
            usercontrolSignpost->lineCount = shownLines;
        if (parent)
            parent->ReapplyBounds();
        // A parent that keeps this control's rectangle does not lay it out
        // again: children shown since then still need their places.
        ReapplyBounds();
    }
}

void TUserControlMapInfoNext::Empty()
{
    mode = ModeEmpty;
    if (lblText) {
        lblText->label.Empty();
        lblText->visible = 1;
    }
    SetVisible(btnShowAttachments, false);
    SetVisible(usercontrolSignpost, false);
    lineLimit = shownLines = neededLines = 1;
}

void TUserControlMapInfoNext::ApplyLineRule(int previousMode)
{
    // Example: configuredLines 3, neededLines 5, coming from another mode, gives lineLimit 3 and
    // shownLines 3. For the same manoeuvre after a tap collapsed it, expanded is false and
    // shownLines stays 1. singleLine shows all 5.
    lineLimit = std::max(1, configuredLines);
    if (expanded)
        shownLines = std::min(neededLines, lineLimit);
    if (previousMode != ModeNextManoeuvre)
        shownLines = lineLimit;
    shownLines = std::min(shownLines, neededLines);
    if (singleLine)
        shownLines = neededLines;
    shownLines = std::max(1, shownLines);
}

void TUserControlMapInfoNext::NextManoeuvre(const DString& text)
{
    // A new manoeuvre is laid out as one coming from another mode: the lines it
    // needs up to the limit from its first frame on, not the count the one
    // before it was left at.
    const bool newText = !lblText || text != shownText_;
    shownText_ = text;
    const int previousMode = newText ? ModeEmpty : mode;
    mode = ModeNextManoeuvre;
    // UpdateContent passes only non-empty text, so the first character exists.
    if (text[0] == ':') {
        if (lblText && engine) {
            lblText->label = text.SubString(1);
            const int textHeight = engine->GetTextExtent(lblText->font, lblText->label, LabelContentWidth(), kWordBreak).cy;
            // One line measured on a sample: the text itself may be empty.
            const int lineHeight = std::max(1, engine->GetTextExtent(lblText->font, "Ag", 0, 0).cy);
            // Example: a wrapped height of 60 over a sample height of 20 gives 3 lines.
            neededLines = std::max(1, textHeight / lineHeight);
        } else {
            neededLines = 1;
        }
        ApplyLineRule(previousMode);
        if (lblText) {
            lblText->visible = 1;
            SetMaxLines(lblText, shownLines);
        }
        SetVisible(usercontrolSignpost, false);
    } else {
        // The signpost is measured only when the text differs from lblText's label. That label
        // keeps the last text even while hidden; otherwise neededLines keeps its last value.
        if (lblText && text != lblText->label) {
            lblText->label = text;
            if (usercontrolSignpost) {
                const int laidOut =
                    usercontrolSignpost->Prepare(text, lblText->font, lblText->foregrounds[StateNormal]);
                // Example: a Prepare result of 90 over font size 26 plus inner padding 4 gives 3
                // lines.
                neededLines = std::max(1, laidOut / std::max(1, lblText->font.size + usercontrolSignpost->padding.inner));
            } else {
                neededLines = 1;
            }
        }
        neededLines = std::max(1, neededLines);
        ApplyLineRule(previousMode);
        SetVisible(lblText, false);
        SetVisible(usercontrolSignpost, true);
        if (usercontrolSignpost) {
            usercontrolSignpost->label = text;
            usercontrolSignpost->lineCount = shownLines;
        }
    }
    // Reached only through UpdateContent, which has already returned on a null app, so app is set
    // here.
    UpdateAttachments();
}

void TUserControlMapInfoNext::FieldText(const DString& text)
{
    mode = ModeFieldText;
    if (lblText) {
        lblText->label = text;
        const int textWidth = engine ? engine->GetTextExtent(lblText->font, text, 0, 0).cx : 0;
        int lines = 1;
        // The text is measured unwrapped. A text at least as wide as the room, or any text in
        // single-line use, needs two lines, but it shows two only if more than one was already
        // shown. Example: width 300 in room 250 with shownLines 1 stays at 1 and offers the more
        // arrow.
        if (textWidth >= LabelContentWidth() || singleLine) {
            neededLines = 2;
            lines = shownLines > 1 || singleLine ? 2 : 1;
        } else {
            neededLines = 1;
        }
        shownLines = lines;
        lblText->visible = 1;
        SetMaxLines(lblText, lines);
    }
    SetVisible(btnShowAttachments, false);
    SetVisible(usercontrolSignpost, false);
}

TElementoGPS* TUserControlMapInfoNext::ObjectWithAttachments(TOrbetaAppServices* app, int field)
{
    if (!app)
        return nullptr;
    TValCampo v;
    if (!app->Engine().Retorna_Val_Campo_Global(field, v, false, false) || !v.objeto)
        return nullptr;
    auto* object = static_cast<TElementoGPS*>(v.objeto);
    TValCampo attachments;
    // Null unless the field reads, carries an object, and that object's field 742 reads nonzero.
    return object->Retorna_Val_Campo(742, attachments) && attachments.valor != 0 ? object : nullptr;
}

void TUserControlMapInfoNext::UpdateAttachments()
{
    const bool hidden = app->Engine().config && app->Engine().config->hideAttachments;
    const bool show = ObjectWithAttachments(app, 380) && !hidden;
    if (SetVisible(btnShowAttachments, show))
        ReapplyBounds();
}

void TUserControlMapInfoNext::OnMouseUp(int x, int y, int kind, unsigned char* handled)
{
    // The element's own way first (its command, or up to its parent); the
    // lines change for a tap nothing there took.
    TPDAUIEngineElementUserControl::OnMouseUp(x, y, kind, handled);
    // Only a tap of kind 0 that the base left unhandled, on an enabled control outside single-line
    // use, changes the lines; handled may be null.
    if ((handled && *handled) || !enabled || kind != 0 || singleLine)
        return;
    // Example with lineLimit 3 and neededLines 5: a tap from 1 line shows 3 and sets expanded, and
    // the next tap, in manoeuvre mode, opens the viewer and collapses to 1. With lineLimit 1 and
    // neededLines 2 in field mode, taps alternate between 2 and 1.
    if (shownLines == lineLimit) {
        if (lineLimit >= neededLines) {
            shownLines = 1;
            expanded = false;
        } else if (mode != ModeNextManoeuvre) {
            shownLines = neededLines;
            expanded = true;
        } else {
            // The whole manoeuvre text in the text viewer, as the signpost
            // when that is what shows.
            if (app && engine && lblText) {
                const bool signpost = usercontrolSignpost && usercontrolSignpost->visible;
                if (TPDAUIEngineElementPage* viewer = app->NewTextViewerPage(viewerTitle, lblText->label, signpost))
                    engine->OpenPage(viewer);
            }
            shownLines = 1;
            expanded = false;
        }
    } else if (shownLines != neededLines) {
        shownLines = lineLimit;
        expanded = true;
    } else {
        shownLines = 1;
        expanded = false;
    }
    Invalidate();
    // The fields are read at once. With the text unchanged, expanded and the current count make
    // ApplyLineRule and FieldText keep the count just chosen.
    UpdateContent();
}

void TUserControlMapInfoNext::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "showAttachments") {
        TElementoGPS* object = ObjectWithAttachments(app, 380);
        if (object && app->Engine().visor) {
            app->Engine().visor->SetObjetoSeleccionado(object, -1);
            app->Engine().visor->EjecutaComanda(object, -1, "-2", (TComandasLumorGPS)kShowAttachmentsCommand);
        }
        return;
    }
    TPDAUIEngineElementUserControl::OnCommand(command);
}

bool TUserControlMapInfoNext::ShownValue(std::string&)
{
    // Between refreshes it shows what its children hold.
    const int now = engine ? engine->GetTickCount() : 0;
    // False until the first paint has read the fields.
    return refreshed && (unsigned)(now - lastRefresh) <= (unsigned)kRefreshMs;
}
