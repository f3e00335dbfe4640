#pragma once
#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"

class TItemComanda;
class TLumorGPSEngineInterface;
class TOrbetaAppServices;
class TPDAUIEngineElement;
class TPDAUIEngineCommand;
class TPDAUIEngineElementPage;
class TVectorComandas;

// What the command menus share: paging, labels, and a look into the trees they
// show, whose items the library may rebuild while a menu is open.
namespace menus {

// Cells a screen of a grid of columns x rows holds; a grid of fewer than two
// cells cannot page (the next-page cell needs one), so it counts as six.
int CellsPerScreen(const TPDAUIEngineElement* grid);
// Screens for n items at k cells a screen: one when they all fit, else each
// screen holds k - 1 items and the next-page cell, at most four screens.
int ScreenCount(int n, int k);
// An item name for a cell or a row: translation ids replaced, every ">" a
// blank, blanks trimmed at both ends.
DString ItemLabel(TLumorGPSEngineInterface& engine, const DString& name);
// The icon name of a command item: its own, else prefix + number.
DString IconName(const TItemComanda& item, const char* prefix);
// Whether level is the tree itself or the sub-menu of an item under it.
bool LevelInTree(const TVectorComandas* tree, const TVectorComandas* level);
// Whether item is an item of the tree at any depth.
bool ItemInTree(const TVectorComandas* tree, const TItemComanda* item);
// Whether the item that ran command number is still in tree: in it, and not
// another item made since at the same place.
bool ItemStillThere(const TVectorComandas* tree, const TItemComanda* item, int number);
// Whether item is an item of one of the menus' three trees.
bool InMenuTrees(const TLumorGPSEngineInterface& engine, const TItemComanda* item);

// What the map viewer says of an item's command, asked with its parameter
// text: kind 1 is a check item. With invert, an item that asks for it shows
// its check the other way round.
struct TCommandState {
    int kind = 0;
    bool checked = false;
    bool visible = true;
    bool enabled = true;
};
TCommandState StateOf(TLumorGPSEngineInterface& engine, const TItemComanda& item, bool invert);
// A menu cell shown and focusable, then visible and enabled as the viewer says
// of its item (when it has one); the item's state.
TCommandState ShowCell(TLumorGPSEngineInterface& engine, const TItemComanda* item, TPDAUIEngineElement& cell);
// Commands after which a command menu is built again from its skin page.
bool ReloadsMenu(const TItemComanda& item);
// Enter or space: the page's focused element raises its command, when it has
// one. True when it did.
bool RaiseFocusedCommand(TPDAUIEngineElementPage& page, int key);
// A chosen item of a menu with levels: pushed as the pressed item; its sub-menu,
// when it holds items, becomes the new level with its name as title (true: the
// caller shows it); otherwise its command runs with the reply
// "menuItemClickedEnd" to page, which pops the item (false). The reply carries
// the command's number in value1: the command may make the library fill its
// trees anew, and the item with them.
bool OpenOrRun(TOrbetaAppServices& app, TPDAUIEngineElementPage& page, TItemComanda& item,
               VectorP<TVectorComandas>& levels, VectorP<DString>& titles, Vector<TItemComanda*>& pressed);
// Leaving Find (command 3006) after one of its commands ran tells the library
// (command 2462).
void TellLeavingFind(TOrbetaAppServices& app, const Vector<TItemComanda*>& pressed, bool commandRan);
// A reply to a page of menu entries for a command chosen there: done, the page
// closes with 1 (for quit, 506, only when the library agrees, and the program
// then quits; while it quits, whatever the command); failed, it stays. Either
// way the page beneath the top hears of it (the command's opener may be there).
void CloseOnReply(TPDAUIEngineElementPage& page, TOrbetaAppServices* app, const TItemComanda* item,
                  const TPDAUIEngineCommand& reply);
// A copy of a record to the page beneath the top, when that is not page.
void PassBeneath(TPDAUIEngineElementPage& page, const TPDAUIEngineCommand& record);
// A list page's count ("(3 items)") in its info label, when it has one, and
// its notice that the list is empty ("lblEmpty", over the list) shown while it
// has no rows.
void ShowCount(TPDAUIEngineElementPage& page, TPDAUIEngineElement* info, int rows);
// The menu closes with 1 and the main page (the bottom of the stack) hears
// that the speed-camera page ended.
void CloseForRadarsEnd(TPDAUIEngineElementPage& page);

} // namespace menus
