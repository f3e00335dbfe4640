/*
 * Fills a label, an attachments button and an optional compass from global engine fields, choosing
 * one of three layouts. OnLoad finds the children and calls Refresh once. Paint calls Refresh
 * again only after more than kRefreshMs of ticks, and ShownValue reports fresh only inside that
 * window. Refresh shows the named object of field 374 with its button; else, under a nonzero
 * manoeuvre style, the text of field 46 or a receiver-state line; else the compass or the open
 * file's name. The "showMore" command selects that object in the visor and runs command 150 on it.
 */
#include "display/usercontrols/TUserControlMapInfoCurrent.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "display/usercontrols/TUserControlMapInfoNext.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"

namespace {
const int kRefreshMs = 1000;
const int kShowAttachmentsCommand = 150;

using usercontrols::SetVisible;
} // namespace

TUserControlMapInfoCurrent::TUserControlMapInfoCurrent(TOrbetaAppServices* a) : app(a)
{
    tag = "usercontrol/usercontrolMapInfoCurrent";
}

TUserControlMapInfoCurrent::~TUserControlMapInfoCurrent() {}

void TUserControlMapInfoCurrent::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                        TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    lblValue = FindElement("lblValue", true);
    btnMore = FindElement("btnMore", true);
    usercontrolCompass = FindElement("usercontrolCompass", false);
    Refresh();
    // Starting the clock here keeps the first paint from refreshing again straight after load.
    lastRefresh = engine ? engine->GetTickCount() : 0;
}

void TUserControlMapInfoCurrent::Paint(IDC* dc, int x, int y)
{
    const int now = engine ? engine->GetTickCount() : 0;
    // The unsigned difference keeps the test right across a tick wrap. Example: lastRefresh 400
    // and now 1500 give 1100, which is over 1000, so it refreshes.
    if ((unsigned)(now - lastRefresh) > (unsigned)kRefreshMs) {
        lastRefresh = now;
        Refresh();
    }
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
}

DString TUserControlMapInfoCurrent::GpsStatusText(int status)
{
    // Simulating (6) in the user's language too, like the satellites page.
    static const char* const kTexts[] = {"{E225}", "{E225}", "{E221}", "{E219}", "{R61}", "{Q3}", "{R193}"};
    DString text = engine ? engine->TranslateText("{E217}") : DString("{E217}");
    text << ": ";
    // A status outside 0 to 6 leaves only the translated prefix and the colon.
    if (status >= 0 && status <= 6)
        text << (engine ? engine->TranslateText(kTexts[status]) : DString(kTexts[status]));
    return text;
}

void TUserControlMapInfoCurrent::Refresh()
{
    if (!app)
        return;
    const TConfig* config = app->Engine().config;
    // Gathers whether any SetVisible call reported a change, so bounds are reapplied once at the
    // end and not on every refresh.
    bool changed = false;
    TValCampo v;
    TElementoGPS* object = nullptr;
    if (app->Engine().Retorna_Val_Campo_Global(374, v, false, false) && v.objeto)
        object = static_cast<TElementoGPS*>(v.objeto);
    if (object) {
        TValCampo attachments;
        // The button needs both a nonzero field 742 on the object and the hideAttachments setting
        // off.
        const bool hasAttachments = object->Retorna_Val_Campo(742, attachments) && attachments.valor != 0;
        changed |= SetVisible(btnMore, hasAttachments && !(config && config->hideAttachments));
        changed |= SetVisible(lblValue, true);
        if (lblValue)
            lblValue->label = object->GetNombre();
        changed |= SetVisible(usercontrolCompass, false);
    } else if (config && config->manoeuvreStyle != 0) {
        app->Engine().Retorna_Val_Campo_Global(46, v, false, false);
        DString text = v.texto;
        // An empty field 46 falls back to the receiver-state text built from field 330's integer.
        if (text.IsEmpty()) {
            app->Engine().Retorna_Val_Campo_Global(330, v, false, false);
            text = GpsStatusText(v.AsInteger());
        }
        if (lblValue)
            lblValue->label = text;
        changed |= SetVisible(lblValue, true);
        changed |= SetVisible(btnMore, false);
        changed |= SetVisible(usercontrolCompass, false);
    } else {
        changed |= SetVisible(lblValue, false);
        changed |= SetVisible(btnMore, false);
        changed |= SetVisible(usercontrolCompass, true);
        DString name;
        // The label replaces the compass only with the showFileName setting on and a name from the
        // engine; otherwise the compass shows alone.
        if (config && config->showFileName && app->Engine().CurrentFileName(name)) {
            if (lblValue)
                lblValue->label = name;
            changed |= SetVisible(lblValue, true);
            changed |= SetVisible(usercontrolCompass, false);
        }
    }
    if (changed)
        ReapplyBounds();
}

void TUserControlMapInfoCurrent::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "showMore") {
        // The object is looked up afresh, so a tap after it lost its attachments does nothing. A
        // null app yields null here before Engine() is reached.
        TElementoGPS* object = TUserControlMapInfoNext::ObjectWithAttachments(app, 374);
        if (object && app->Engine().visor) {
            app->Engine().visor->SetObjetoSeleccionado(object, -1);
            app->Engine().visor->EjecutaComanda(object, -1, "-2", (TComandasLumorGPS)kShowAttachmentsCommand);
        }
        return;
    }
    TPDAUIEngineElementUserControl::OnCommand(command);
}

bool TUserControlMapInfoCurrent::ShownValue(std::string&)
{
    // Between refreshes it shows what its children hold.
    const int now = engine ? engine->GetTickCount() : 0;
    return (unsigned)(now - lastRefresh) <= (unsigned)kRefreshMs;
}
