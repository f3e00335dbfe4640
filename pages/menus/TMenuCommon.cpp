/*
 * Helpers shared by the command-menu pages. They size a paged grid, label and find icons for
 * command items, and check by address alone whether an item or level pointer still belongs to the
 * library's command trees. They also ask the map viewer for a command's state and route a
 * command's reply. OpenOrRun either opens the chosen item's sub-menu as a new level or runs its
 * command with a "menuItemClickedEnd" reply to the page. CloseOnReply later closes the page on
 * that reply and forwards it beneath through PassBeneath.
 */
#include "pages/menus/TMenuCommon.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace menus {

namespace {
// Used whenever a grid's own layout cannot give a usable cell count.
const int kDefaultCells = 6;
// ScreenCount's loop only tries two and three screens; anything more returns this cap.
const int kMostScreens = 4;
// Trees come from files the user's edits write: deeper levels are not walked.
const int kMostDepth = 32;

// Depth-first and in order: each item is tested before its sub-menu, and the first match ends the
// walk. A level beyond kMostDepth counts as no match, so sub-menus that lead back into themselves
// end the walk instead of recursing without end.
template <class Match>
bool Walk(const TVectorComandas* tree, int depth, Match match)
{
    if (!tree || depth > kMostDepth)
        return false;
    for (int i = 0; i < tree->Count(); ++i) {
        const TItemComanda* item = tree->Get(i);
        if (!item)
            continue;
        if (match(item) || Walk(item->SubMenu(), depth + 1, match))
            return true;
    }
    return false;
}
} // namespace

int CellsPerScreen(const TPDAUIEngineElement* grid)
{
    const auto* box = dynamic_cast<const TPDAUIEngineElementBox*>(grid);
    if (!box || box->layout != TPDAUIEngineElementBox::LayoutTable)
        return kDefaultCells;
    if (box->layoutColumns < 1 || box->layoutRows < 1)
        return kDefaultCells;
    // Multiplied in 64 bits so a huge columns × rows cannot wrap before the range check. For
    // example, 3 × 2 gives 6, 1 × 1 falls back to 6, and 50 × 50 = 2500 falls back to 6 as well.
    const long long cells = (long long)box->layoutColumns * box->layoutRows;
    return cells < 2 || cells > 1000 ? kDefaultCells : (int)cells;
}

// Traced with k = 6: n up to 6 gives 1 screen, n from 7 to 10 gives 2, n from 11 to 15 gives 3,
// and 16 or more gives 4.
int ScreenCount(int n, int k)
{
    if (n <= k)
        return 1;
    // Screen count s is taken while n is below s·k − (s − 1), that is below 11 for s = 2 and below
    // 16 for s = 3.
    for (int s = 2; s < kMostScreens; ++s)
        if (n < s * k - (s - 1))
            return s;
    return kMostScreens;
}

DString ItemLabel(TLumorGPSEngineInterface& engine, const DString& name)
{
    DString label(name);
    // Translation ids are replaced before '>' is blanked, so a '>' brought in by a translation is
    // blanked too.
    engine.Sustituye_Id_Idioma(label);
    label.Sustituye(">", " ");
    label.Trim(" ");
    return label;
}

DString IconName(const TItemComanda& item, const char* prefix)
{
    if (!item.Icono().IsEmpty())
        return item.Icono();
    DString name(prefix);
    name << item.Comanda();
    return name;
}

bool LevelInTree(const TVectorComandas* tree, const TVectorComandas* level)
{
    if (!tree || !level)
        return false;
    return level == tree || Walk(tree, 0, [level](const TItemComanda* i) { return i->SubMenu() == level; });
}

bool ItemInTree(const TVectorComandas* tree, const TItemComanda* item)
{
    return item && Walk(tree, 0, [item](const TItemComanda* i) { return i == item; });
}

bool ItemStillThere(const TVectorComandas* tree, const TItemComanda* item, int number)
{
    // ItemInTree runs first and short-circuits, so the item is read only once its address is found
    // in the tree; the number then tells it apart from a new item at the same address.
    return ItemInTree(tree, item) && item->Comanda() == number;
}

bool InMenuTrees(const TLumorGPSEngineInterface& engine, const TItemComanda* item)
{
    // Null trees go to Walk, which treats them as no match.
    for (int t = 0; t < 3; ++t)
        if (ItemInTree(engine.trees[t], item))
            return true;
    return false;
}

TCommandState StateOf(TLumorGPSEngineInterface& engine, const TItemComanda& item, bool invert)
{
    TCommandState s;
    // Without a viewer the state keeps its defaults: kind 0, unchecked, visible and enabled.
    if (engine.visor)
        engine.visor->EstadoComanda(item.Comanda(), s.kind, s.checked, s.visible, s.enabled, item.Parametro().c_str());
    if (invert && item.Invertido())
        s.checked = !s.checked;
    return s;
}

TCommandState ShowCell(TLumorGPSEngineInterface& engine, const TItemComanda* item, TPDAUIEngineElement& cell)
{
    // Set before the item is asked, so a cell with no item stays shown and focusable with enabled
    // untouched, and the state returned is the default.
    cell.visible = 1;
    cell.isFocusable = 1;
    TCommandState state;
    if (item) {
        state = StateOf(engine, *item, true);
        cell.visible = state.visible ? 1 : 0;
        cell.enabled = state.enabled ? 1 : 0;
    }
    return state;
}

bool ReloadsMenu(const TItemComanda& item)
{
    const int n = item.Comanda();
    // Any other command, including 566 with another parameter, leaves the menu as built.
    return n == 129 || n == 276 || n == 595 || (n == 566 && item.Parametro() == "Windows|WindowsMenus_Rtng");
}

bool RaiseFocusedCommand(TPDAUIEngineElementPage& page, int key)
{
    TPDAUIEngineElement* focused = page.focusedElement;
    if ((key != 13 && key != 32) || !focused || focused->onCommand.IsEmpty())
        return false;
    focused->RaiseCommand(focused->onCommand.c_str(), 0, 0, true);
    return true;
}

bool OpenOrRun(TOrbetaAppServices& app, TPDAUIEngineElementPage& page, TItemComanda& item,
               VectorP<TVectorComandas>& levels, VectorP<DString>& titles, Vector<TItemComanda*>& pressed)
{
    // Pushed on both paths, so pressed always ends with the item just chosen, which
    // TellLeavingFind reads.
    pressed.Add(&item);
    TVectorComandas* sub = item.SubMenu();
    // A sub-menu with no items runs the item's own command instead of opening an empty level.
    if (sub && !sub->IsEmpty()) {
        levels.Add(sub);
        titles.Add(new DString(item.Nombre()));
        return true;
    }
    // The item's address rides in the reply's data so the page can tell which item the reply is
    // for.
    TPDAUIEngineCommand reply(&page, "menuItemClickedEnd", reinterpret_cast<intptr_t>(&item));
    reply.value1 = item.Comanda();
    app.ExecuteCommand(item.Comanda(), &reply, -1, item.Parametro().c_str(), nullptr, 0, nullptr, nullptr);
    return false;
}

void TellLeavingFind(TOrbetaAppServices& app, const Vector<TItemComanda*>& pressed, bool commandRan)
{
    const int kFindCommand = 3006, kFindLeftCommand = 2462;
    // Only the last pressed item counts, and only after a command actually ran.
    if (!pressed.IsEmpty() && commandRan && pressed.Last() && pressed.Last()->Comanda() == kFindCommand)
        app.ExecuteCommand(kFindLeftCommand, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
}

void CloseOnReply(TPDAUIEngineElementPage& page, TOrbetaAppServices* app, const TItemComanda* item,
                  const TPDAUIEngineCommand& reply)
{
    const int kQuitCommand = 506;
    TPDAUIEngine* ui = page.engine;
    // A failed reply closes nothing but is still passed beneath below.
    if (reply.result && ui) {
        if (ui->quit) {
            page.Close(1);
        } else if (item && item->Comanda() == kQuitCommand) {
            TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
            // Without a viewer, or when the viewer refuses, the page stays open and nothing quits.
            if (visor && visor->PuedeSalir(1, kQuitCommand)) {
                app->Engine().RegistraGPS2("----> SHUTDOWN TPageContextMenu::OnLoad", 1);
                ui->RequestQuit();
                page.Close(1);
            }
        } else {
            page.Close(1);
        }
    }
    PassBeneath(page, reply);
}

void PassBeneath(TPDAUIEngineElementPage& page, const TPDAUIEngineCommand& record)
{
    TPDAUIEngine* ui = page.engine;
    // With fewer than two pages there is nothing beneath the top.
    if (!ui || ui->GetPageCount() < 2)
        return;
    TPDAUIEngineElementPage* beneath = ui->GetPage(ui->GetPageCount() - 2);
    if (beneath && beneath != &page) {
        // Copied because OnCommand takes a command it may change, while record is const.
        TPDAUIEngineCommand copy(record);
        beneath->OnCommand(copy);
    }
}

void ShowCount(TPDAUIEngineElementPage& page, TPDAUIEngineElement* info, int rows)
{
    if (info && page.engine) {
        DString count;
        count.Dsprintf(page.engine->TranslateText("{E224}").c_str(), rows);
        info->label = DString("(") << count << ")";
        info->Invalidate();
    }
    // Looked up on each call, so the empty notice follows the row count even when the page has no
    // info label.
    if (TPDAUIEngineElement* notice = page.FindElement("lblEmpty", true))
        notice->visible = rows == 0 ? 1 : 0;
}

void CloseForRadarsEnd(TPDAUIEngineElementPage& page)
{
    // The page closes before page 0 is told, and page 0 is skipped when it is this page.
    page.Close(1);
    TPDAUIEngine* ui = page.engine;
    TPDAUIEngineElementPage* main = ui ? ui->GetPage(0) : nullptr;
    if (main && main != &page) {
        TPDAUIEngineCommand radars(nullptr, "showPageRadarsEnd");
        main->OnCommand(radars);
    }
}

} // namespace menus
