/*
 * A swipeable page of data fields driven by the polivalent layout text. OnLoad caches the skin's
 * named elements, hides the templates and calls BuildPages. For every layout token after the
 * first, BuildPages clones one of five page templates and fills its "fieldContainer" elements with
 * field boxes, recording each one in slots. The slider's index is restored from the config's
 * PolivalentDataCurrentPage after each rebuild and stored back on every move. Context-menu
 * commands find their slot by walking up from the tapped element; a command that reports a result
 * rebuilds the pages.
 */
#include "pages/datafields/TPagePolivalentData.h"

#include <algorithm>
#include <string>

#include "display/TOrbetaAppServices.h"
#include "display/gadgets/TGadgetPolivalentDataItem.h"
#include "display/usercontrols/TUserControlGraficas_2011B.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TItemComanda.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/datafields/TDataFieldBox.h"
#include "pages/datafields/TPolivalentLayout.h"
#include "pages/start/TPageMain.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {
const char* const kPageTemplates[] = {"boxPageTemplate0", "boxPageTemplate1", "boxPageTemplate2", "boxPageTemplate3",
                                      "boxPageTemplate4"};
} // namespace

TPagePolivalentData::TPagePolivalentData(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

TPagePolivalentData::~TPagePolivalentData() = default;

void TPagePolivalentData::Detach()
{
    // Every cached pointer and the slots are cleared, so later calls find null and return early
    // (BuildPages needs boxSlider, RefreshButtons needs lblTitle).
    lblTitle = nullptr;
    boxSlider = nullptr;
    std::fill(std::begin(boxPageTemplate), std::end(boxPageTemplate), nullptr);
    boxFieldTemplate = nullptr;
    btnPrevious = btnNext = btnCancel = btnMap = nullptr;
    ctmContextMenu = nullptr;
    slots.clear();
    TPDAUIEngineElementPage::Detach();
}

void TPagePolivalentData::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pagePolivalentData");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    boxSlider = dynamic_cast<TPDAUIEngineElementSliderBox*>(FindElement("boxSlider", true));
    for (int i = 0; i < 5; ++i)
        boxPageTemplate[i] = dynamic_cast<TPDAUIEngineElementBox*>(FindElement(kPageTemplates[i], true));
    boxFieldTemplate = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxFieldTemplate", true));
    btnPrevious = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnPrevious", true));
    btnNext = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnNext", true));
    btnCancel = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnCancel", true));
    btnMap = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnMap", true));
    ctmContextMenu = dynamic_cast<TPDAUIEngineElementMenu*>(FindElement("ctmContextMenu", true));

    TPDAUIEngine* ui = engine;
    if (ui && ui->GetPageCount() >= 2 && btnCancel && btnMap) {
        // This is the page's own stack position: the top when already pushed, the next position
        // otherwise. The page below it decides the buttons: over the main page Map shows and
        // Cancel hides; over any other page it is the reverse.
        const int self = ui->IsOnStack(this) ? ui->GetPageCount() - 1 : ui->GetPageCount();
        const bool overMain = dynamic_cast<TPageMain*>(ui->GetPage(self - 1)) != nullptr;
        btnCancel->visible = overMain ? 0 : 1;
        btnMap->visible = overMain ? 1 : 0;
    }
    // Templates stay hidden so that only their clones are seen.
    for (TPDAUIEngineElementBox* t : boxPageTemplate)
        if (t)
            t->visible = 0;
    if (boxFieldTemplate)
        boxFieldTemplate->visible = 0;
    // The page shown last is restored once the pages exist (before, the
    // rebuild would throw it away).
    BuildPages();
    // OnTimer only invalidates, so the field values redraw every kRefreshMs.
    timerInterval = kRefreshMs;
    StartTimer();
    SendSelf("refreshButtons");
}

void TPagePolivalentData::BuildPages()
{
    if (!boxSlider || !app)
        return;
    // The layout is read again on every rebuild. Token 0 is not a data page, so clone t shows
    // token t and its slots record page t-1.
    const std::vector<std::string> tokens = TPolivalentLayout::SplitPages(TPolivalentLayout::Read(app->Engine()));
    slots.clear();
    boxSlider->RemoveAllChildren();
    // The layout holds at most ten pages; more would be pages nobody can edit.
    const size_t pages = std::min(tokens.size(), (size_t)TPolivalentLayout::kMaximumPages);
    for (size_t t = 1; t < pages; ++t) {
        const TPolivalentLayout::Page page = TPolivalentLayout::ParsePage(tokens[t]);
        const int templ = page.DataPageTemplate();
        // A template number outside 0 to 4 falls back to template 0. A page whose template is
        // missing or does not clone is skipped.
        TPDAUIEngineElementBox* source = boxPageTemplate[templ >= 0 && templ < 5 ? templ : 0];
        auto* clone = source ? dynamic_cast<TPDAUIEngineElementBox*>(source->Clone()) : nullptr;
        if (!clone)
            continue;
        clone->visible = 1;
        boxSlider->AddChild(clone, nullptr, nullptr);
        // Only the first 64 containers of a page can be filled.
        TPDAUIEngineElement* free[64];
        int freeCount = 0;
        TDataFieldBox::CollectByClass(clone, "fieldContainer", free, freeCount, 64);
        std::vector<std::string> entries = page.entries;
        // Short pages are padded with "-1" entries up to the template's field count. For example,
        // a six-field template with four entries gets two "-1" boxes.
        while ((int)entries.size() < TPolivalentLayout::TemplateFieldCount(templ))
            entries.push_back("-1");
        int used = 0;
        for (size_t e = 0; e < entries.size() && used < freeCount; ++e) {
            const int field = TPolivalentLayout::FieldOf(entries[e]);
            // A field of 0 takes no container, so the next entry fills the one it would have used.
            if (field == 0)
                continue;
            // The container counts as used even if Make then fails, and it stays empty.
            auto* slot = dynamic_cast<TPDAUIEngineElementBox*>(free[used++]);
            TDataFieldBox made = TDataFieldBox::Make(app, boxFieldTemplate, slot, field, false, true, false);
            if (!made.box)
                continue;
            // For -1 and 47 the title and units are hidden; 47 also gets a solid colour background
            // at alpha 1, and 346 hides only the units.
            if (field == -1 || field == 47) {
                if (made.title)
                    made.title->visible = 0;
                if (made.units)
                    made.units->visible = 0;
            }
            if (field == 47) {
                TPDAUIEngineStyleBackground& b = made.box->backgrounds.Edit(0);
                b.kind = TPDAUIEngineStyleBackground::KindColor;
                b.colour = TColorIG(0xFFFFu);
                b.alpha = 1;
            }
            if (field == 346 && made.units)
                made.units->visible = 0;
            // e is the entry's position in the padded list, so it counts skipped 0 entries too.
            slots.push_back({made.box, made.gadget, (int)t - 1, (int)e, field});
        }
    }
    if (focusToFirstVisibleElementOnLoad && btnNext)
        SetFocus(btnNext, false);
    const int count = boxSlider->children.Count();
    TConfig* c = app->Engine().config;
    const int kept = c ? (int)c->PolivalentDataCurrentPage : 0;
    // The kept page is clamped into range: kept 7 with three pages gives index 2, and no pages
    // gives -1.
    boxSlider->SetCurrentIndex(count == 0 ? -1 : std::max(0, std::min(kept, count - 1)));
    boxSlider->EndTransition();
    Layout();
}

// Gives the slider's layout index clamped into the pages, or -1 when there are none.
int TPagePolivalentData::ShownPage() const
{
    if (!boxSlider || boxSlider->children.Count() == 0)
        return -1;
    return std::max(0, std::min(boxSlider->layoutCardIndex, boxSlider->children.Count() - 1));
}

// Walks from the element up through its parents, so a tap on any descendant of a field box finds
// its slot. The returned pointer points into slots and is valid only until the next rebuild clears
// them.
const TPagePolivalentData::Slot* TPagePolivalentData::SlotOf(TPDAUIEngineElement* element) const
{
    for (TPDAUIEngineElement* e = element; e; e = e->parent)
        for (const Slot& s : slots)
            if (s.box == e || s.gadget == e)
                return &s;
    return nullptr;
}

void TPagePolivalentData::OnTimer(int, int) { Invalidate(); }

void TPagePolivalentData::SendSelf(const char* name)
{
    TPDAUIEngineCommand command(this, name);
    OnCommand(command);
}

void TPagePolivalentData::ShowNextView()
{
    SendSelf("changeView");
    // The page closes when, after the advance, the first page or no page is shown.
    if (ShownPage() <= 0)
        Close(0);
}

void TPagePolivalentData::KeepShownPage()
{
    TConfig* c = app ? app->Engine().config : nullptr;
    // Only a valid index is stored; with no pages the config keeps its earlier value.
    if (c && ShownPage() >= 0)
        c->PolivalentDataCurrentPage = ShownPage();
    RefreshButtons();
}

void TPagePolivalentData::RefreshButtons()
{
    if (!lblTitle || !app || !boxSlider)
        return;
    TPDAUIEngine* ui = engine;
    DString title;
    const std::vector<std::string> tokens = TPolivalentLayout::SplitPages(TPolivalentLayout::Read(app->Engine()));
    const int shown = ShownPage();
    // Without a data page there is no token to name.
    if (shown >= 0 && shown + 1 < (int)tokens.size()) {
        const TPolivalentLayout::Page page = TPolivalentLayout::ParsePage(tokens[shown + 1]);
        DString name(page.Name().c_str());
        if (page.hasHeader && !name.IsEmpty()) {
            if (ui)
                ui->TranslateLanguageIds(name);
            title << name << " ";
        }
    }
    if (btnPrevious && btnNext) {
        // The arrows appear only with at least two data pages, that is, more than two tokens.
        btnPrevious->visible = tokens.size() > 2 ? 1 : 0;
        btnNext->visible = tokens.size() > 2 ? 1 : 0;
    }
    if (title.IsEmpty() && ui)
        title << ui->TranslateText("{H166}") << " ";
    int visibleCount = 0;
    for (int i = 0; i < boxSlider->children.Count(); ++i)
        visibleCount += boxSlider->children[i]->visible ? 1 : 0;
    // For example, "Name 2/3" on the second of three visible pages; with no pages the count reads
    // "0/0".
    title << (shown + 1) << "/" << visibleCount;
    lblTitle->label = title;
    Layout();
    Invalidate();
}

// Applies f only to the graphs on the shown page, searching that page's whole subtree.
template <class F>
void TPagePolivalentData::ForEachGraph(F f)
{
    const int shown = ShownPage();
    if (shown < 0)
        return;
    VectorP<TPDAUIEngineElement> all(10, 10, false);
    boxSlider->children[shown]->CollectDescendants(all, true);
    for (int i = 0; i < all.Count(); ++i)
        if (auto* graph = dynamic_cast<TUserControlGraficas_2011B*>(all[i]))
            f(graph);
}

void TPagePolivalentData::ShowContextMenu(TPDAUIEngineCommand& command)
{
    if (!app || !ctmContextMenu || !app->Engine().CanShowContextMenu())
        return;
    // The command's target is used unless it is missing or is the page itself; then the focused
    // element is used.
    TPDAUIEngineElement* source = command.target && command.target != this ? command.target : focusedElement;
    const Slot* slot = SlotOf(source);
    if (!slot || slot->field == 0)
        return;
    contextMenuCommands.RemoveAll();
    // A -1 slot offers only command 2464. Other slots get the engine's list with 240 and 230
    // removed, walking backwards so a removal does not skip the next entry.
    if (slot->field == -1) {
        contextMenuCommands.Anyade_Comanda(2464);
    } else {
        app->Engine().GetContextMenuPolivData(contextMenuCommands, slot->field);
        for (int i = contextMenuCommands.Count() - 1; i >= 0; --i) {
            const int n = contextMenuCommands[i]->Comanda();
            if (n == 240 || n == 230)
                contextMenuCommands.Remove(i);
        }
    }
    // The entries know their slot by address: the tapped one, not the first
    // with the same field.
    ctmContextMenu->RemoveAllChildren();
    app->FillCommandButtons(ctmContextMenu, nullptr, &contextMenuCommands, 0, "menuItemClicked", SlotAddress(*slot),
                            slot->field, 0, false);
    ctmContextMenu->Popup(command.value1, command.value2, "showGadgetVisor2DContextMenuEnd");
}

void TPagePolivalentData::MenuItemClicked(TPDAUIEngineCommand& command)
{
    auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(command.target);
    TItemComanda* commandItem = item ? reinterpret_cast<TItemComanda*>(item->userData) : nullptr;
    if (!commandItem || !app)
        return;
    const int id = commandItem->Comanda();
    int argument = item->userValue1;
    // 230 receives the shown page counted from 1, 2464 keeps the item's userValue1, and every
    // other command gets 0.
    if (id == 230)
        argument = ShownPage() + 1;
    else if (id != 2464)
        argument = 0;
    // The reply carries the command item, and its "menuItemClickedEnd" rebuilds the pages only
    // when a result is set.
    TPDAUIEngineCommand reply(this, "menuItemClickedEnd", (intptr_t)commandItem);
    DString extra;
    extra << argument;
    app->ExecuteCommand(id, &reply, -1, commandItem->Parametro().c_str(), extra.c_str(), item->userValue2, nullptr,
                        nullptr);
}

void TPagePolivalentData::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // "load" is accepted and left handled without any action.
    if (n == "load") {
    } else if (n == "previous") {
        if (boxSlider)
            boxSlider->ShowPrevious();
        KeepShownPage();
    } else if (n == "next" || n == "changeView") {
        if (boxSlider)
            boxSlider->ShowNext();
        KeepShownPage();
    } else if (n == "refreshButtons") {
        RefreshButtons();
    } else if (n == "showContextMenu") {
        ShowContextMenu(command);
    } else if (n == "menuItemClicked") {
        MenuItemClicked(command);
    } else if (n == "menuItemClickedEnd") {
        if (command.result) {
            Invalidate();
            BuildPages();
            RefreshButtons();
        }
    } else if (n == "zoomIn" || n == "zoomOut") {
        const bool in = n == "zoomIn";
        ForEachGraph([in](TUserControlGraficas_2011B* g) { in ? g->ZoomIn() : g->ZoomOut(); });
    } else if (n == "lumorEngine_loadGraphData") {
        ForEachGraph([](TUserControlGraficas_2011B* g) { g->LoadTrackData(); });
    } else if (n == "lumorEngine_datosModificados") {
        // Another page changed the layout.
        BuildPages();
        RefreshButtons();
    } else if (n == "cancel") {
        Close(0);
    } else {
        // Only unknown names are marked unhandled.
        command.handled = 0;
    }
}
