/*
 * Runs the main map page. OnLoad binds the skin's elements, adds the gadgets and tool bars and
 * starts a periodic timer. UpdateControls, run from the timer, the mouse wheel and finished menu
 * commands, brings every button, panel and label into line with the configuration and the
 * library's command states. Its changes fall into two flags: changed, for visibility, which
 * reapplies the bounds, and shown, for states and texts, which only repaints. Context menus and
 * tool bars are filled from library command lists and report clicks as menuItemClicked, whose
 * reply refreshes the page; the slider positions persist as text in the configuration.
 */
#include "pages/map/TPageMap.h"
#include "pages/datafields/TPolivalentLayout.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/map/TPageMapParts.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TGraficas_2011B.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementImageBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "pages/menus/TPageMenu.h"
#include "pages/menus/TPageMenuRaw.h"
#include "pages/menus/TPageMenuZeduva.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/controls/TPDAUIEngineElementToolBar.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {

// A whole decimal number in the int range; false for anything else.
bool ParseInt(const std::string& text, int& out) { return TPolivalentLayout::ParseNumber(text, out); }

// The mini-menu's command list: one for the program, released at exit.
TVectorComandas& MiniMenuCommands()
{
    // A function-local static, made on first use and shared by every map page.
    static TVectorComandas commands;
    return commands;
}

// A byte of an element set, noting a change.
void SetByte(unsigned char& field, bool on, bool& changed)
{
    // changed is set only when the value really differs, so a tick with nothing new leaves it
    // false.
    const unsigned char v = on ? 1 : 0;
    if (field != v) {
        field = v;
        changed = true;
    }
}

void SetPressed(TPDAUIEngineElement* e, bool on, bool& changed)
{
    // A null element is ignored and changes nothing.
    if (e && e->pressed != (on ? 1 : 0)) {
        e->pressed = on ? 1 : 0;
        changed = true;
    }
}

void SetLabel(TPDAUIEngineElement* e, const DString& text, bool& changed)
{
    // The text is compared first, so an unchanged label does not count as a change.
    if (e && e->label != text) {
        e->label = text;
        changed = true;
    }
}

// Returns false only for a null element; the return does not say whether the visibility changed.
bool SetVisible(TPDAUIEngineElement* e, bool on, bool& changed)
{
    if (!e)
        return false;
    const unsigned char v = on ? 1 : 0;
    if (e->visible != v) {
        e->visible = v;
        changed = true;
    }
    return true;
}

} // namespace

// ---- helpers without a page ----

std::vector<int> TPageMap::MapPageFields(const char* layout)
{
    // A null layout is read as empty text.
    return TPolivalentLayout::MapPageFields(layout ? layout : "");
}

void TPageMap::ParseSliderState(const char* text, int count1, int count2, int& index1, int& index2)
{
    const std::string s = text ? text : "";
    const size_t bar = s.find('|');
    int a = 0, b = 0;
    if (!ParseInt(s.substr(0, bar), a))
        a = 0;
    // Without a bar the whole text is the first index and the second is 0.
    if (bar == std::string::npos || !ParseInt(s.substr(bar + 1), b))
        b = 0;
    // A stored index may name a slide that no longer exists, or be garbled.
    index1 = count1 < 1 ? -1 : std::max(0, std::min(a, count1 - 1));
    index2 = count2 < 1 ? -1 : std::max(0, std::min(b, count2 - 1));
}

// ---- life ----

TPageMap::TPageMap(TOrbetaAppServices* app) : TPDAUIEngineElementPage(app ? app->UIEngine() : nullptr), app(app)
{
    // Set again in OnLoad, after the page is loaded and before the timer starts.
    timerInterval = kTimerInterval;
}

TPageMap::~TPageMap() = default;

namespace {

// Binds one element of the page by id. A required one that is missing, or of
// another kind, is the skin's fault: the message, then the program ends.
template <class T>
T* Bind(TPDAUIEngineElementBox* root, const char* id, bool required, bool& ok)
{
    // ok drops at the first missing required element and stays false, so only that one is reported
    // before Terminate; a missing optional element just returns null.
    TPDAUIEngineElement* e = root->FindElement(id, false);
    T* typed = dynamic_cast<T*>(e);
    if (!typed && required) {
        // The first one is reported: the program ends with it.
        if (ok && root->engine) {
            DString text("Element '");
            text << id << "' not found in xml.";
            root->engine->MessageBox(text.c_str(), root->engine->skinSettings.applicationName.c_str());
            root->engine->Terminate();
        }
        ok = false;
    }
    return typed;
}

// A user control the application cannot make yet is simply absent from the
// page; one it can make must be in the skin.
template <class T>
T* BindUserControl(TOrbetaAppServices* app, TPDAUIEngineElementBox* root, const char* id, bool& ok)
{
    TPDAUIEngineElement* e = root->FindElement(id, false);
    // An element that is present is returned even when the cast fails, and ok is left alone.
    if (e)
        return dynamic_cast<T*>(e);
    DString tag("usercontrol/");
    tag << id;
    // Missing and not makeable is not an error; missing but makeable goes through Bind as required
    // and ends the program.
    if (!app || !app->CanMakeUserControl(tag.c_str()))
        return nullptr;
    return Bind<T>(root, id, true, ok);
}

} // namespace

void TPageMap::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                      TFicheroITV*)
{
    // A reload starts from scratch: no gadgets, no data fields and not bound until every required
    // element is found again.
    bound = false;
    gadgetVisor2D = gadgetNextManuobre = gadgetNextDistance = nullptr;
    dataFields_.clear();
    dataContainer_ = nullptr;
    LoadPage(e, nullptr, par, "pageMap");
    timerInterval = kTimerInterval;

    bool ok = true;
    btnZoomIn = Bind<TPDAUIEngineElementButton>(this, "btnZoomIn", true, ok);
    btnZoomOut = Bind<TPDAUIEngineElementButton>(this, "btnZoomOut", true, ok);
    btnShowPageRadars = Bind<TPDAUIEngineElement>(this, "btnShowPageRadars", true, ok);
    btn2D = Bind<TPDAUIEngineElement>(this, "btn2D", true, ok);
    btn3D = Bind<TPDAUIEngineElement>(this, "btn3D", true, ok);
    btn3DPlus = Bind<TPDAUIEngineElement>(this, "btn3DPlus", true, ok);
    btnTMCEventsOn = Bind<TPDAUIEngineElement>(this, "btnTMCEventsOn", true, ok);
    btnTMCEventsOff = Bind<TPDAUIEngineElement>(this, "btnTMCEventsOff", true, ok);
    btnAutoCenter = Bind<TPDAUIEngineElementButton>(this, "btnAutoCenter", true, ok);
    btnMute = Bind<TPDAUIEngineElementButton>(this, "btnMute", true, ok);
    lblTime = Bind<TPDAUIEngineElement>(this, "lblTime", false, ok);
    btnChangeView = Bind<TPDAUIEngineElementButton>(this, "btnChangeView", true, ok);
    ctmContextMenu = Bind<TPDAUIEngineElementMenu>(this, "ctmContextMenu", true, ok);
    boxGadgetVisor2D = Bind<TPDAUIEngineElementBox>(this, "boxGadgetVisor2D", true, ok);
    boxPolivalentDataTemplate = Bind<TPDAUIEngineElementBox>(this, "boxPolivalentDataTemplate", true, ok);
    boxPolivalentDataTemplateContainer = Bind<TPDAUIEngineElement>(this, "boxPolivalentDataTemplateContainer", true, ok);
    usercontrolMapInfoNext = BindUserControl<TPDAUIEngineElement>(app, this, "usercontrolMapInfoNext", ok);
    usercontrolMapInfoCurrent = BindUserControl<TPDAUIEngineElement>(app, this, "usercontrolMapInfoCurrent", ok);
    boxAutoHideMessage = Bind<TPDAUIEngineElementBox>(this, "boxAutoHideMessage", true, ok);
    lblAutoHideMessage = Bind<TPDAUIEngineElement>(this, "lblAutoHideMessage", true, ok);
    boxToolbarContainer = Bind<TPDAUIEngineElement>(this, "boxToolbarContainer", true, ok);
    btnChangeViewButtons = Bind<TPDAUIEngineElement>(this, "btnChangeViewButtons", true, ok);
    tlbMainToolBar = Bind<TPDAUIEngineElementBox>(this, "tlbMainToolBar", true, ok);
    tlbInferiorToolBar = Bind<TPDAUIEngineElementBox>(this, "tlbInferiorToolBar", true, ok);
    mniToolbarItemTemplate = Bind<TPDAUIEngineElement>(this, "mniToolbarItemTemplate", true, ok);
    mniToolbarInferiorItemTemplate = Bind<TPDAUIEngineElement>(this, "mniToolbarInferiorItemTemplate", true, ok);
    boxNavigationNextDistanceGadget = Bind<TPDAUIEngineElementBox>(this, "boxNavigationNextDistanceGadget", true, ok);
    boxNavigationNextDistance = Bind<TPDAUIEngineElement>(this, "boxNavigationNextDistance", true, ok);
    boxMainFotoView = Bind<TPDAUIEngineElementBox>(this, "boxMainFotoView", true, ok);
    boxNavigation = Bind<TPDAUIEngineElement>(this, "boxNavigation", true, ok);
    boxNextManuobreContainerHead = Bind<TPDAUIEngineElement>(this, "boxNextManuobreContainerHead", true, ok);
    boxMenu = Bind<TPDAUIEngineElement>(this, "boxMenu", true, ok);
    sliderBox = Bind<TPDAUIEngineElementSliderBox>(this, "sliderBox", true, ok);
    sliderBoxButtons = Bind<TPDAUIEngineElementSliderBox>(this, "sliderBoxButtons", true, ok);
    boxNextManuobre = Bind<TPDAUIEngineElementBox>(this, "boxNextManuobre", true, ok);
    boxNextManuobreContainer = Bind<TPDAUIEngineElement>(this, "boxNextManuobreContainer", true, ok);
    btnTrackStop = Bind<TPDAUIEngineElement>(this, "btnTrackStop", true, ok);
    btnTrackActivate = Bind<TPDAUIEngineElementButton>(this, "btnTrackActivate", true, ok);
    btnNavigationMenu = Bind<TPDAUIEngineElementButton>(this, "btnNavigationMenu", true, ok);
    usercontrolGraficas_2011B = BindUserControl<TPDAUIEngineElement>(app, this, "usercontrolGraficas_2011B", ok);
    imlFriends = Bind<TPDAUIEngineElement>(this, "imlFriends", false, ok);
    boxOrbetaAds = Bind<TPDAUIEngineElement>(this, "boxOrbetaAds", true, ok);
    // bound stays false, so every method that uses an element returns at once.
    if (!ok || !engine || !app)
        return;  // the program is ending; nothing here is used
    bound = true;

    // These stay hidden until a command or UpdateControls shows them.
    ctmContextMenu->visible = 0;
    boxMainFotoView->visible = 0;
    boxNextManuobreContainer->visible = 0;
    if (usercontrolMapInfoNext)
        usercontrolMapInfoNext->visible = 0;

    TPageMapParts::AddGadgets(*this);

    TConfig* c = app->Engine().config;
    // The mute button's pressed state comes from the configuration at load.
    if (c && c->mute)
        btnMute->pressed = 1;
    // The tool bar container appears only with a hardware mouse or a touch screen.
    boxToolbarContainer->visible = Pointer() ? 1 : 0;

    // The tool bars and the data strip are built by commands sent to this page's own OnCommand;
    // the slider positions are restored after them.
    SendSelf("loadToolbarButtons");
    SendSelf("loadPolivalentDataFields");
    RestoreSliderState();

    // The menu button's image depends on the configuration's onRoad setting.
    const char* menuImage = c && c->onRoad ? "pageMainButtonMenuIconOn" : "pageMainButtonMenuIcon";
    btnNavigationMenu->imageName = menuImage;
    btnNavigationMenu->image = resources.GetImage(menuImage, false, false);

    timerInterval = kTimerInterval;
    StartTimer();
    // Full screen starts from the configuration; UpdateControls hides panels according to this
    // flag.
    fullScreenFlag = c && c->fullScreen ? 1 : 0;
    boxOrbetaAds->visible = 0;
}

void TPageMap::OnTimer(int, int)
{
    // The first tick comes after the page's first frame and before a long
    // press (its menu, then the altitude graph) is likely done.
    TGraficas_2011B::PrepareText();
    // timerPass_ is true only while UpdateControls runs for a tick, so only the timer's calls can
    // skip the repaint.
    timerPass_ = true;
    UpdateControls();
    timerPass_ = false;
}

void TPageMap::OnMouseWheel(int x, int y, int delta)
{
    // The wheel is ignored while popups are open on this page or on its outer page.
    if (!bound || GetOuterPage()->popups.Count() > 0 || popups.Count() > 0)
        return;
    if (gadgetVisor2D) {
        // The gadget takes points in its own coordinates.
        const TRectIG own = GetScreenRect(), g = gadgetVisor2D->GetScreenRect();
        // Example: page at (0,20), gadget at (10,60), point (50,100) on the page reaches the
        // gadget as (40,60).
        gadgetVisor2D->OnMouseWheel(x + own.left - g.left, y + own.top - g.top, delta);
    }
    UpdateControls();
}

void TPageMap::OnContextMenu(int, int, unsigned char* handled)
{
    if (!bound)
        return;
    // During a zoom press no menu opens and the event is left unhandled.
    if (btnZoomIn->pressed || btnZoomOut->pressed)
        return;
    if (handled)
        *handled = 1;
    SendSelf("showGadgetVisor2DContextMenu");
}

// Returns 1 only when there is an app and its engine asks for OpenGL.
int TPageMap::RequiresOpenGL() { return app && app->Engine().RequieresOpenGL() ? 1 : 0; }

// ---- small helpers ----

void TPageMap::SendSelf(const char* name)
{
    // The command carries this page as its source and is handled at once, by this page's own
    // OnCommand.
    TPDAUIEngineCommand command(this, name);
    OnCommand(command);
}

bool TPageMap::Run(int id, int value)
{
    // False without an app; otherwise the executor's result.
    return app && app->ExecuteCommand(id, nullptr, value, nullptr, nullptr, -1, nullptr, nullptr);
}

bool TPageMap::RunWithReply(int id, const char* replyName, int value)
{
    if (!app)
        return false;
    // The reply command carries this page as its source, so the executor can answer under
    // replyName.
    TPDAUIEngineCommand reply(this, replyName);
    return app->ExecuteCommand(id, &reply, value, nullptr, nullptr, -1, nullptr, nullptr);
}

void TPageMap::CommandState(int n, bool& checked, bool& visible, bool& enabled)
{
    // Without a visor the defaults stand: unchecked, visible and enabled; the command kind is read
    // and discarded.
    checked = false, visible = true, enabled = true;
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    if (!visor)
        return;
    int kind = 0;
    visor->EstadoComanda(n, kind, checked, visible, enabled, nullptr);
}

bool TPageMap::CommandChecked(int n)
{
    bool checked, visible, enabled;
    CommandState(n, checked, visible, enabled);
    return checked;
}

void TPageMap::Notice(const char* translationId)
{
    if (engine)
        ShowAutoHideMessage(engine->TranslateText(translationId));
}

void TPageMap::Relayout()
{
    ReapplyBounds();
    Invalidate();
}

// True with a hardware mouse or a touch screen that acts as one.
bool TPageMap::Pointer() { return engine && (engine->HasHardwareMouse() || engine->HasHardwareMouseTouchScreen()); }

bool TPageMap::FleetNavigation()
{
    // True only when navigation is on and the fleet control reports active.
    return app && app->Engine().Navegacion_Activada() && app->Engine().ControlFlota_EsActivo();
}

void TPageMap::ShowAutoHideMessage(const DString& text)
{
    if (!bound)
        return;
    // The message label and its box are set before the box's own timer is restarted.
    lblAutoHideMessage->label = text;
    boxAutoHideMessage->visible = 1;
    // Shown again while showing: the second counts from now.
    boxAutoHideMessage->StopTimer();
    boxAutoHideMessage->StartTimer();
    Relayout();
}

// ---- slider state ----

void TPageMap::SaveSliderState()
{
    // Writes "first|second" slide indexes, the form ParseSliderState reads back.
    if (!bound || !app || !app->Engine().config)
        return;
    DString text;
    text << sliderBox->layoutCardIndex << "|" << sliderBoxButtons->layoutCardIndex;
    app->Engine().config->sliderState = text;
}

void TPageMap::SetDataFieldFlagFromSlider()
{
    // The flag drops to 0 only when the current slide's id is
    // boxHidePolivalentDataTemplateContainer; an out-of-range index gives 1.
    const int i = sliderBox->layoutCardIndex;
    TPDAUIEngineElement* slide = i >= 0 && i < sliderBox->children.Count() ? sliderBox->children[i] : nullptr;
    dataFieldContainerFlag = !(slide && slide->id == "boxHidePolivalentDataTemplateContainer") ? 1 : 0;
}

void TPageMap::RestoreSliderState()
{
    if (!bound)
        return;
    const char* text = app && app->Engine().config ? app->Engine().config->sliderState.c_str() : "";
    int first = -1, second = -1;
    ParseSliderState(text, sliderBox->children.Count(), sliderBoxButtons->children.Count(), first, second);
    // -1 means the slider has no slides, and its index is left as it was.
    if (first >= 0)
        sliderBox->layoutCardIndex = first;
    if (second >= 0)
        sliderBoxButtons->layoutCardIndex = second;
    // A restored graph slide that is not available moves on to the next slide.
    if (first > 0 && sliderBox->children[first] == usercontrolGraficas_2011B && usercontrolGraficas_2011B &&
        !usercontrolGraficas_2011B->IsAvailable())
        sliderBox->ShowNext();
    // A theme list naming that theme forces slide 1 whenever there are at least two slides.
    if (engine && std::strstr(engine->skinSettings.themeList.c_str(), "Morvex") && sliderBox->children.Count() > 1)
        sliderBox->layoutCardIndex = 1;
    // In portrait the data-field container is always shown; in landscape the current slide
    // decides.
    if (engine && engine->skinSettings.landscape)
        SetDataFieldFlagFromSlider();
    else
        dataFieldContainerFlag = 1;
}

// ---- UpdateControls ----

int TPageMap::CountVisibleSlides(int& currentOrdinal)
{
    // Example: visibility yes, no, yes, yes with index 3 counts two visible slides before it, so
    // ordinal 3 of 3; a hidden current slide gives the ordinal of the next visible one.
    int count = 0;
    currentOrdinal = 0;
    for (int i = 0; i < sliderBox->children.Count(); ++i) {
        if (!sliderBox->children[i]->visible)
            continue;
        if (i < sliderBox->layoutCardIndex)
            ++currentOrdinal;
        ++count;
    }
    currentOrdinal += 1;
    return count;
}

void TPageMap::UpdateControls()
{
    if (!bound || !app || !engine)
        return;
    TConfig* c = app->Engine().config;
    if (!c)
        return;
    // changed gathers visibility changes, which need new bounds.
    bool changed = false;
    // What else changed that shows (states, texts): a repaint only then.
    bool shown = false;
    // Controls that read the library as they paint show new values when its
    // simulated time has moved.
    if (app->Engine().simulation) {
        // The first simulated time seen, or a new one, counts as shown, so a tick then repaints.
        const double dataTime = app->Engine().simulation->Now();
        shown = dataTime != dataTime_;
        dataTime_ = dataTime;
    }
    const bool pointer = Pointer();
    const bool fleet = FleetNavigation();
    bool checked, visible, enabled;

    // 1
    btnZoomIn->raiseMultipleCommandsWhenPressed = btnZoomOut->raiseMultipleCommandsWhenPressed = c->zoomRepeat;
    // Only the enabled state of commands 101 and 102 is used; the zoom buttons' visibility comes
    // from the pointer and the configuration.
    CommandState(101, checked, visible, enabled);
    SetByte(btnZoomIn->enabled, enabled, shown);
    CommandState(102, checked, visible, enabled);
    SetByte(btnZoomOut->enabled, enabled, shown);
    SetVisible(btnZoomIn, pointer && !c->hideZoomButtons, changed);
    SetVisible(btnZoomOut, pointer && !c->hideZoomButtons, changed);
    // 2
    SetVisible(btnShowPageRadars, false, changed);
    // 3
    const int mode3D = app->Engine().Get3DMode();
    SetVisible(btn2D, mode3D == 0, changed);
    SetVisible(btn3D, mode3D == 1, changed);
    SetVisible(btn3DPlus, mode3D == 2, changed);
    // 4
    if (pointer) {
        // Command 2512's checked, enabled and visible states drive the auto-centre button, which
        // needs a pointer at all.
        CommandState(2512, checked, visible, enabled);
        SetPressed(btnAutoCenter, checked, shown);
        SetByte(btnAutoCenter->enabled, enabled, shown);
        SetVisible(btnAutoCenter, visible, changed);
    } else {
        SetVisible(btnAutoCenter, false, changed);
    }
    // 5: blocking the screen at speed
    if (c->blockingSpeed > 0.0f) {
        TValCampo speedValue;
        int speed = 0;
        // If global field 21 cannot be read, the speed stays 0, which never blocks.
        if (app->Engine().Retorna_Val_Campo_Global(21, speedValue, false, false))
            speed = speedValue.AsInteger();
        const int limit = (int)c->blockingSpeed.GetValor();
        const DString blocker = engine->TranslateText("{H301}");
        DString& remembered = TOrbetaAppServices::BlockerText(*engine);
        // Example with limit 50: at 60 km-worth of the field, unblocked, command 551 blocks and
        // the blocker text is remembered; once below 50 and still blocked with that text, command
        // 547 runs. A block started with any other text is left alone.
        if (speed > 0 && speed >= limit && !engine->inputBlocked) {
            const DString text = engine->TranslateText("{R232}");
            const DString unlocked = engine->TranslateText("{R214}");
            const DString last = engine->TranslateText("{R204}");
            app->ExecuteBlockerCommand(551, text.c_str(), blocker.c_str(), unlocked.c_str(), last.c_str());
            remembered = blocker;
        } else if (engine->inputBlocked && remembered == blocker) {
            Run(547, -1);
        }
    }
    // 6
    const bool panel = c->showNavigationPanel || fleet;
    SetVisible(boxNavigationNextDistance, panel, changed);
    SetVisible(usercontrolMapInfoNext, panel && !fullScreenFlag, changed);
    // The menu box takes the place of the panel when the panel is off.
    SetVisible(boxMenu, !panel, changed);
    // 7
    const bool nextManoeuvre = !fullScreenFlag && panel;
    SetVisible(boxNextManuobre, nextManoeuvre, changed);
    SetVisible(boxNextManuobreContainer, nextManoeuvre, changed);
    // Reads the visibility just set above, so the head follows the same pass.
    SetVisible(boxNextManuobreContainerHead, boxNextManuobre->visible && dataFieldContainerFlag, changed);
    // 8: the search is bounded by the slide count
    const int slides = sliderBox->children.Count();
    // Mode 1 moves on until slide 1 or 2 is current and needs at least three slides; mode 2 moves
    // to slide 1 and needs at least two.
    if (c->sliderMode == 1 && slides >= 3) {
        for (int n = 0; n < slides && sliderBox->layoutCardIndex != 1 && sliderBox->layoutCardIndex != 2; ++n)
            sliderBox->ShowNext();
    } else if (c->sliderMode == 2 && slides >= 2) {
        for (int n = 0; n < slides && sliderBox->layoutCardIndex != 1; ++n)
            sliderBox->ShowNext();
    }
    // 9
    if (engine->skinSettings.landscape)
        SetDataFieldFlagFromSlider();
    // 10
    SetVisible(usercontrolGraficas_2011B, c->rtngMode != 3, changed);
    if (imlFriends) {
        TValCampo friends;
        // The friends list is shown whenever global field 391 can be read.
        SetVisible(imlFriends, app->Engine().Retorna_Val_Campo_Global(391, friends, false, false), changed);
    }
    // 11
    SetVisible(sliderBox, !fullScreenFlag, changed);
    SetVisible(boxPolivalentDataTemplate, !fullScreenFlag, changed);
    SetVisible(boxPolivalentDataTemplateContainer, dataFieldContainerFlag, changed);
    SetVisible(btnTMCEventsOn, false, changed);
    SetVisible(btnTMCEventsOff, false, changed);
    if (lblTime) {
        TValCampo time;
        // The read's result is not checked; the label takes whatever text the value holds.
        app->Engine().Retorna_Val_Campo_Global(86, time, false, false);
        SetLabel(lblTime, time.texto, shown);
    }
    SetVisible(btnMute, true, changed);
    // 12
    int ordinal = 0;
    const int visibleSlides = CountVisibleSlides(ordinal);
    DString counter;
    // Example: the third of four visible slides reads "3/4" on the change-view button.
    counter << ordinal << "/" << visibleSlides;
    SetLabel(btnChangeView, counter, shown);
    // 13
    if (fullScreenFlag) {
        SetVisible(boxNavigation, false, changed);
        SetVisible(btnChangeView, false, changed);
    } else {
        SetVisible(btnChangeView, true, changed);
        SetVisible(boxNavigation, true, changed);
        SetVisible(btnNavigationMenu, !c->hideMenuButton, changed);
    }
    // 14
    CommandState(708, checked, visible, enabled);
    SetVisible(btnTrackStop, visible, changed);
    CommandState(202, checked, visible, enabled);
    SetPressed(btnTrackActivate, checked, shown);
    SetVisible(btnTrackActivate, visible, changed);
    // 15
    if (c->miniMenu) {
        SetVisible(boxNavigation, false, changed);
        SetVisible(boxPolivalentDataTemplate, false, changed);
        SetVisible(btnChangeView, false, changed);
        SetVisible(imlFriends, false, changed);
    }
    // 16
    UpdateGadgetFullScreen();
    app->PeriodicScreenUpdate();
    // 17
    SetVisible(tlbMainToolBar, !c->hideMainToolbar, changed);
    SetVisible(btnChangeViewButtons, !c->hideMainToolbar, changed);
    bool menuChanged = false;
    // Either tool bar's refresh can report a change, which then forces new bounds too.
    app->RefreshMenuItems(tlbMainToolBar, menuChanged);
    changed = changed || menuChanged;
    menuChanged = false;
    app->RefreshMenuItems(tlbInferiorToolBar, menuChanged);
    changed = changed || menuChanged;
    // 18
    if (changed)
        ReapplyBounds();
    // The timer's look with nothing new to show paints nothing: the library
    // asks for its own repaints (the map, the live values) as its data changes.
    if ((changed || shown || !timerPass_) && app->Engine().IsOkToRepaint())
        Invalidate();
}

void TPageMap::UpdateGadgetFullScreen() { TPageMapParts::SetGadgetFullScreen(*this, fullScreenFlag != 0); }

// ---- tool bars ----

void TPageMap::LoadToolbarButtons()
{
    if (!bound || !app)
        return;
    TConfig* c = app->Engine().config;
    // An open overflow sub-menu goes with its items; the tool bar opens the new
    // one at its next layout.
    auto* mainBar = dynamic_cast<TPDAUIEngineElementToolBar*>(tlbMainToolBar);
    const bool subMenuOpen = mainBar && mainBar->SubMenuOpen();
    // A real tool bar drops its items; any other box loses all its children.
    if (mainBar)
        mainBar->RemoveAllItems();
    else
        tlbMainToolBar->RemoveAllChildren();

    TVectorComandas* tree = MainToolbarTree();
    // Each button made from the tree reports its click as menuItemClicked.
    app->FillCommandButtons(tlbMainToolBar, mniToolbarItemTemplate, tree, 0, "menuItemClicked", 0, 0, 0, false);
    // The change-view buttons show only when the tree holds at least one command.
    btnChangeViewButtons->visible = tree && tree->Count() > 0 ? 1 : 0;
    if (subMenuOpen)
        mainBar->reopenSubMenu = true;

    if (c && c->miniMenu) {
        tlbInferiorToolBar->visible = 1;
        TVectorComandas& mini = MiniMenuCommands();
        // Emptied before the five fixed rows are added, so a reload does not repeat them.
        mini.RemoveAll();
        struct {
            int command;
            const char* parameter;
            const char* name;
        } const rows[] = {{3007, nullptr, "miniMenuCommand3007"},
                          {2480, "/start", "miniMenuCommand2480"},
                          {193, nullptr, "miniMenuCommand193"},
                          {202, nullptr, "miniMenuCommand202"},
                          {12, nullptr, "miniMenuCommand12"}};
        for (const auto& row : rows)
            mini.Anyade_Comanda(row.command, false, row.name, row.parameter, nullptr, -1, false);
        if (auto* bar = dynamic_cast<TPDAUIEngineElementToolBar*>(tlbInferiorToolBar))
            bar->RemoveAllItems();
        else
            tlbInferiorToolBar->RemoveAllChildren();
        app->FillCommandButtons(tlbInferiorToolBar, mniToolbarInferiorItemTemplate, &mini, 0, "menuItemClicked", 0, 0,
                                0, false);
        // The same elements UpdateControls hides for the mini menu are hidden at once here.
        boxNavigation->visible = 0;
        boxPolivalentDataTemplate->visible = 0;
        btnChangeView->visible = 0;
    } else {
        tlbInferiorToolBar->visible = 0;
    }
    Relayout();
}

// ---- the data-field strip ----

void TPageMap::LoadPolivalentDataFields()
{
    if (!bound || !app || !app->Engine().config)
        return;
    // The field numbers come from the stored layout text, in strip order.
    const std::vector<int> fields = TPolivalentLayout::MapPageFields(TPolivalentLayout::Read(app->Engine()));

    dataFields_.clear();
    dataContainer_ = nullptr;
    // Every child but the first is removed, dropping the strip a previous load added.
    while (boxPolivalentDataTemplate->children.Count() > 1)
        boxPolivalentDataTemplate->RemoveChild(boxPolivalentDataTemplate->children[1]);
    TPDAUIEngineElement* found = boxPolivalentDataTemplate->FindElement("boxPolivalentDataContainer", false);
    auto* container = dynamic_cast<TPDAUIEngineElementBox*>(found);
    // A skin without the container or its item template gets no strip.
    if (!container || !container->FindElement("boxPolivalentDataItemTemplate", false)) {
        Relayout();
        return;
    }
    // The skin's container stays as a hidden template; the strip is built in a clone of it.
    auto* clone = dynamic_cast<TPDAUIEngineElementBox*>(container->Clone());
    if (!clone) {
        Relayout();
        return;
    }
    auto* itemTemplate = dynamic_cast<TPDAUIEngineElementBox*>(clone->FindElement("boxPolivalentDataItemTemplate", false));
    boxPolivalentDataTemplate->AddChild(clone, nullptr, nullptr);
    container->visible = 0;
    clone->visible = 1;
    const int n = (int)fields.size();
    // Example: 4 fields lay out as 4 columns by 1 row in portrait, 1 column by 4 rows in
    // landscape; an empty list still gets one cell.
    clone->layout = TPDAUIEngineElementBox::LayoutTable;
    if (engine->skinSettings.landscape) {
        clone->layoutColumns = 1;
        clone->layoutRows = std::max(1, n);
    } else {
        clone->layoutColumns = std::max(1, n);
        clone->layoutRows = 1;
    }
    if (!itemTemplate) {
        Relayout();
        return;
    }
    // Set only once the item template is found; DataFieldSlot relies on this container.
    dataContainer_ = clone;
    for (int field : fields) {
        auto* item = dynamic_cast<TPDAUIEngineElementBox*>(itemTemplate->Clone());
        if (!item)
            continue;
        clone->AddChild(item, nullptr, nullptr);
        item->visible = 1;
        TPDAUIEngineElement* title = item->FindElement("lblPolivalentDataItemTitle", false);
        if (title)
            title->label = Nombre_Campo(field, n < 3 ? 1 : 2);
        // Only items whose gadget was placed are recorded, pairing the gadget with its field
        // number.
        TPDAUIEngineElement* gadget = TPageMapParts::PlaceDataField(*this, item, field);
        item->onContextMenuCommand = "showGadgetPolivalentDataFieldContextMenu";
        if (gadget) {
            gadget->onContextMenuCommand = "showGadgetPolivalentDataFieldContextMenu";
            dataFields_.push_back({gadget, field});
        }
        // Field 47 hides its title and units and gets fixed margins for its gadget.
        if (field == 47) {
            if (title)
                title->visible = 0;
            if (TPDAUIEngineElement* units = item->FindElement("lblUnits", false))
                units->visible = 0;
            if (gadget) {
                gadget->margins.left = 2, gadget->margins.top = 3;
                gadget->margins.right = 0, gadget->margins.bottom = 0;
            }
        }
    }
    // The template is removed only after every item has been cloned from it, so only items remain
    // in the strip.
    clone->RemoveChild(itemTemplate);
    Relayout();
}

// ---- context menus ----

void TPageMap::ShowMapContextMenu()
{
    TConfig* c = app ? app->Engine().config : nullptr;
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    // Nothing opens unless the configuration enables the map context menu.
    if (!bound || !c || !visor || !c->mapContextMenu)
        return;
    // The object at the cursor gets the focus before the menu is filled for it.
    visor->SetFocus_Objeto_Coords(visor->cursor);
    ctmContextMenu->RemoveAllChildren();  // the old items point into the list
    contextMenuCommands.RemoveAll();
    app->Engine().GetContextMenuMapa(contextMenuCommands, (EFlagsContextMenuElemGPS)1, visor->current);
    // An empty list opens no menu and leaves the map centring running.
    if (contextMenuCommands.Count() == 0)
        return;
    app->FillCommandButtons(ctmContextMenu, nullptr, &contextMenuCommands, 0, "menuItemClicked", 0, 0, 0, false);
    // Map centring is paused before the menu pops up at the cursor with its end command.
    visor->PauseMovingMapCentering(true);
    ctmContextMenu->Popup(visor->cursor.x, visor->cursor.y, "showGadgetVisor2DContextMenuEnd");
}

TPDAUIEngineElement* TPageMap::FirstDataFieldGadget(TPDAUIEngineElement* from)
{
    // The element itself when it is a recorded gadget; otherwise the first recorded gadget among
    // its descendants; null for anything else.
    for (const auto& entry : dataFields_)
        if (entry.first == from)
            return from;
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(from);
    if (!box)
        return nullptr;
    VectorP<TPDAUIEngineElement> all(10, 10, false);
    box->CollectDescendants(all, false);
    for (int i = 0; i < all.Count(); ++i)
        for (const auto& entry : dataFields_)
            if (entry.first == all[i])
                return all[i];
    return nullptr;
}

int TPageMap::DataFieldSlot(TPDAUIEngineElement* gadget)
{
    // Walks up to the child of the strip and returns its index; -1 outside the strip or when there
    // is no strip.
    for (TPDAUIEngineElement* e = gadget; e && e != this; e = e->parent)
        if (e->parent == dataContainer_ && dataContainer_)
            return dataContainer_->IndexOfChild(e);
    return -1;
}

int TPageMap::DataFieldOf(TPDAUIEngineElement* gadget)
{
    for (const auto& entry : dataFields_)
        if (entry.first == gadget)
            return entry.second;
    return -1;
}

void TPageMap::ShowDataFieldContextMenu(TPDAUIEngineCommand& command)
{
    // The menu needs the engine's flagMemberB set.
    if (!bound || !app || !engine || !engine->flagMemberB)
        return;
    TPDAUIEngineElement* gadget = FirstDataFieldGadget(command.target);
    if (!gadget)
        return;
    const int slot = DataFieldSlot(gadget);
    const int field = DataFieldOf(gadget);
    ctmContextMenu->RemoveAllChildren();
    contextMenuCommands.RemoveAll();
    app->Engine().GetContextMenuPolivData(contextMenuCommands, field);
    // Example: a gadget in the third cell gives slot 2, passed as 3; a gadget outside the strip
    // gives 0.
    app->FillCommandButtons(ctmContextMenu, nullptr, &contextMenuCommands, 0, "menuItemClicked", slot + 1, field, 0,
                            false);
    if (app->Engine().visor)
        app->Engine().visor->PauseMovingMapCentering(true);
    // The menu pops up at the point the command carried.
    ctmContextMenu->Popup(command.value1, command.value2, "showGadgetPolivalentDataFieldContextMenuEnd");
}

// ---- menu items ----

void TPageMap::MenuItemClicked(TPDAUIEngineCommand& command)
{
    auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(command.target);
    // The menu item's user data holds its command item; an item without one is ignored.
    TItemComanda* commandItem = item ? reinterpret_cast<TItemComanda*>(item->userData) : nullptr;
    if (!commandItem || !app)
        return;
    // The reply carries the command item, which MenuItemClickedEnd reads back.
    TPDAUIEngineCommand reply(this, "menuItemClickedEnd", (intptr_t)commandItem);
    DString first;
    // A zero first value passes no text; the second value is passed as it is.
    if (item->userValue1)
        first << item->userValue1;
    app->ExecuteCommand(commandItem->Comanda(), &reply, -1, commandItem->Parametro().c_str(),
                        first.IsEmpty() ? nullptr : first.c_str(), item->userValue2, nullptr, nullptr);
}

void TPageMap::MenuItemClickedEnd(TPDAUIEngineCommand& command)
{
    auto* item = reinterpret_cast<TItemComanda*>(command.data);
    // A command that reports no result changes nothing.
    if (!item || !command.result || !engine || !app)
        return;
    if (engine->quit) {
        Close(1);
        return;
    }
    if (item->Comanda() == 506) {
        TVisor_LumorGPSPocket* visor = app->Engine().visor;
        // Command 506 quits only when the visor allows leaving; otherwise nothing more happens.
        if (visor && visor->PuedeSalir(1, 506)) {
            app->Engine().RegistraGPS2("----> SHUTDOWN TPageMap::OnCommand menuItemClickedEnd", 1);
            engine->RequestQuit();
            Close(1);
        }
        return;
    }
    // Any other finished command refreshes the controls and may schedule a reload.
    UpdateControls();
    if (NeedsReload())
        ReloadSoon();
    Invalidate();
}

// ---- other commands ----

void TPageMap::ChangeMovingMapArrows()
{
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    if (!bound || !visor)
        return;
    // Open popups close first.
    GetOuterPage()->CloseAllPopups();
    // With command 130 checked, a click at the cursor is played to the gadget in its own
    // coordinates; otherwise command 130 is run through the visor.
    if (CommandChecked(130)) {
        if (gadgetVisor2D) {
            const TRectIG g = gadgetVisor2D->GetScreenRect();
            const int x = visor->cursor.x - g.left, y = visor->cursor.y - g.top;
            unsigned char handled = 0;
            gadgetVisor2D->OnMouseDown(x, y, 0, 0, 0);
            gadgetVisor2D->OnMouseUp(x, y, 0, &handled);
        }
    } else {
        visor->EjecutaComanda(visor->current, 0, "", 130);
        Invalidate();
    }
}

void TPageMap::ShowMenu()
{
    if (!engine || !app)
        return;
    const DString& skin = engine->skinSettings.skinName;
    TPDAUIEngineElementPage* menu = nullptr;
    // The skin name chooses the menu page; its close-command refresh comes back when it closes.
    if (skin.Contains("zeduva"))
        menu = new TPageMenuZeduva(app, -1);
    else if (skin.Contains("android"))
        menu = new TPageMenuRaw(app, nullptr);
    else
        menu = new TPageMenu(app, -1);
    menu->replyCommand = TPDAUIEngineCommand(nullptr, "refresh");
    engine->OpenPage(menu);
}

void TPageMap::WindowClose(TPDAUIEngineCommand& command)
{
    if (!app || !engine)
        return;
    // Any value other than 1 runs command 172 and nothing else.
    if (command.value1 != 1) {
        Run(172, -1);
        return;
    }
    uint8_t& screenOff = TOrbetaAppServices::ScreenBlocked(*engine);
    // A blocked screen with pages open is unblocked, repainted and given video power back.
    if (screenOff && engine->GetPageCount() > 0) {
        engine->inputBlocked = 0;
        screenOff = 0;
        engine->Invalidate(1);
        app->Engine().SetVideoPower(1, 0);
    } else if (!engine->inputBlocked) {
        // Unblocked input runs command 506 when SetVideoPowerOnIfOff returns false; blocked input
        // runs command 548.
        if (!app->Engine().SetVideoPowerOnIfOff())
            Run(506, -1);
    } else {
        Run(548, -1);
    }
}

void TPageMap::ShowMainPhotoView(const DString& imageName, const DString& text, int textLength, bool speedSign)
{
    if (!bound)
        return;
    // The view is rebuilt from nothing on every call.
    boxMainFotoView->RemoveAllChildren();
    // A photo read from its own path goes with the view that showed it.
    if (!shownPhoto_.IsEmpty() && shownPhoto_ != imageName) {
        resources.ForgetOwnImage(shownPhoto_.c_str());
        shownPhoto_.Empty();
    }
    // textLength, not the text, decides whether the view is shown; below 1 it is hidden and
    // emptied.
    if (textLength < 1) {
        boxMainFotoView->visible = 0;
        Relayout();
        return;
    }
    // In full screen the view is built but stays hidden.
    boxMainFotoView->visible = fullScreenFlag ? 0 : 1;
    const float scale = engine ? engine->skinSettings.uiScale : 1.0f;

    TPDAUIEngineElementLabel* label = nullptr;
    if (!text.IsEmpty()) {
        // Line breaks become spaces so the text stays on one line.
        DString flat(text);
        for (int i = 0; i < flat.Length(); ++i)
            if (flat[i] == '\n' || flat[i] == '\r')
                flat[i] = ' ';
        label = new TPDAUIEngineElementLabel();
        boxMainFotoView->AddChild(label, nullptr, nullptr);
        label->label = flat;
        label->font = boxMainFotoView->font;
        // The label takes the box's font and all five state colours.
        for (int s = 0; s < 5; ++s)
            label->foregrounds[s] = boxMainFotoView->foregrounds[s];
        // Example: at scale 1.5 the padding is 15 on the left and 12 elsewhere, and the minimum
        // size is the sign image's size times 1.5.
        if (speedSign) {
            TPDAUIEngineStyleBackground& back = label->backgrounds.Edit(StateNormal);
            back.kind = TPDAUIEngineStyleBackground::KindCentredScaled;
            back.imageName = "pageMainMaxVelocity2";
            back.image = resources.GetImage("pageMainMaxVelocity2", false, false);
            if (back.image) {
                label->minimumWidth = (int)(back.image->Width() * scale);
                label->minimumHeight = (int)(back.image->AbsHeight() * scale);
            }
            label->padding.left = (int)(10 * scale);
            label->padding.top = (int)(8 * scale);
            label->padding.right = (int)(8 * scale);
            label->padding.bottom = (int)(8 * scale);
        } else {
            label->SetAttribute("wordBreak", "false");
            label->flex = 1;
        }
    }
    auto* picture = new TPDAUIEngineElementImageBox();
    boxMainFotoView->AddChild(picture, nullptr, nullptr);
    picture->imageName = imageName;
    // No name gives no image; a full path is read as an own image and remembered so it can be
    // forgotten later; any other name comes from the skin.
    if (imageName.IsEmpty()) {
        picture->image = nullptr;
    } else if (TPDAUIEngineResources::IsFullPath(imageName)) {
        picture->image = resources.GetOwnImage(imageName.c_str());
        shownPhoto_ = imageName;
    } else {
        picture->image = resources.GetImage(imageName.c_str(), false, false);
    }
    // Example: a maximum width of 200 with border 2 and padding 5 on each side gives the picture
    // 186; a negative maximum leaves it unlimited.
    const int border = boxMainFotoView->borders[StateNormal].width;
    if (boxMainFotoView->maximumWidth >= 0)
        picture->maximumWidth = std::max(0, boxMainFotoView->maximumWidth - 2 * border - boxMainFotoView->padding.left -
                                                boxMainFotoView->padding.right);
    if (boxMainFotoView->maximumHeight >= 0)
        picture->maximumHeight = std::max(0, boxMainFotoView->maximumHeight - 2 * border - boxMainFotoView->padding.top -
                                                 boxMainFotoView->padding.bottom);
    picture->imageScale = 1.0f;
    picture->pack = picture->align = AlignCenter;
    // The picture and label share space 1 to 2, and empty labels at both ends act as spacers.
    if (speedSign) {
        picture->flex = 1;
        if (label)
            label->flex = 2;
        boxMainFotoView->layout = LayoutHorizontalInvertedSpaced;
        boxMainFotoView->AddChild(new TPDAUIEngineElementLabel(), nullptr, nullptr);
        boxMainFotoView->InsertChild(new TPDAUIEngineElementLabel(), 0, nullptr, nullptr);
    } else {
        boxMainFotoView->pack = AlignStart;
        boxMainFotoView->layout = LayoutHorizontalInverted;
    }
    Relayout();
}
