/*
 * Shows one level of a command tree as list rows, opening a deeper level as another page of this
 * class. OnLoad finds the title and list in the "pageMenuRaw" layout, then FillList builds a row
 * for each item of the parent's sub-menu, or of the root tree when there is no parent. Each row
 * stores its item pointer, and "ok" reads it back to open a sub-menu or run the command.
 */
#include "pages/menus/TPageMenuRaw.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/menus/TMenuCommon.h"
#include "pages/menus/TPageMenu.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageMenuRaw::TPageMenuRaw(TOrbetaAppServices* a, TItemComanda* parent)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), parentItem(parent)
{
}

TPageMenuRaw::~TPageMenuRaw() = default;

void TPageMenuRaw::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                          TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuRaw");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    boxCaption = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxCaption", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    FillList();
}

void TPageMenuRaw::Detach()
{
    lblTitle = nullptr;
    boxCaption = nullptr;
    lstItems = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuRaw::FillList()
{
    if (!lblTitle || !lstItems || !app)
        return;
    TLumorGPSEngineInterface& nav = app->Engine();
    TPDAUIEngine* ui = engine;
    // The library may have read its trees again since the page opened.
    if (parentItem && !menus::InMenuTrees(nav, parentItem))
        parentItem = nullptr;
    if (parentItem) {
        level = parentItem->SubMenu();
        lblTitle->label = ui ? ui->TranslateText(parentItem->Nombre().c_str()) : parentItem->Nombre();
    } else {
        level = TPageMenu::MenuTree(app);
        lblTitle->label = ui ? ui->TranslateText("{G86}") : DString("{G86}");
    }
    lstItems->RemoveAll();
    // level is null when the parent has no sub-menu, and the list is then left empty under the
    // title.
    for (int i = 0; level && i < level->Count(); ++i) {
        TItemComanda* item = level->Get(i);
        if (!item)
            continue;
        TPDAUIEngineElementListBox::ListBoxItem row;
        row.label = menus::ItemLabel(nav, item->Nombre());
        const menus::TCommandState state = menus::StateOf(nav, *item, true);
        row.visible = state.visible;
        row.enabled = state.enabled;
        row.checked = state.checked;
        row.showCheckBox = state.kind == 1;
        DString icon = menus::IconName(*item, "pageMenuIcon");
        // For command 269 the icon gets a suffix from Get3DMode: mode 1 appends "Checked", mode 2
        // appends "Checked2", and any other mode keeps the plain icon.
        if (item->Comanda() == 269) {
            const int mode = nav.Get3DMode();
            if (mode == 1 || mode == 2)
                icon << (mode == 1 ? "Checked" : "Checked2");
        }
        row.image = resources.GetImage(icon.c_str(), false, false);
        // "ok" reads this pointer back from the selected row.
        row.data = item;
        lstItems->items.Add(row);
    }
    lstItems->ReapplyBounds();
    Invalidate();
}

void TPageMenuRaw::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Both count as handled with nothing to do; "okEnd" is the reply sent with a leaf command
    // below.
    if (n == "load" || n == "okEnd") {
    } else if (n == "ok") {
        if (!lstItems || !app || !lstItems->IsValidIndex(lstItems->selectedIndex))
            return;
        auto* item = static_cast<TItemComanda*>(lstItems->items[lstItems->selectedIndex].data);
        if (!item || !menus::InMenuTrees(app->Engine(), item)) {
            FillList();  // the library filled its trees anew since the rows were built
            return;
        }
        TVectorComandas* sub = item->SubMenu();
        // Only a non-empty sub-menu opens a page; an empty one runs the item's command like a
        // leaf.
        if (sub && sub->Count() > 0) {
            if (engine)
                engine->OpenPage(new TPageMenuRaw(app, item));
            return;
        }
        // The item pointer travels in the reply as an integer; the "okEnd" branch above ignores
        // it.
        TPDAUIEngineCommand reply(this, "okEnd", reinterpret_cast<intptr_t>(item));
        app->ExecuteCommand(item->Comanda(), &reply, -1, item->Parametro().c_str(), nullptr, 0, nullptr, nullptr);
    } else if (n == "lumorEngine_datosModificados") {
        FillList();
    } else if (n == "cancel") {
        Close(0);
    } else if (n == "returnToMap") {
        if (engine)
            engine->ClosePagesUntilFirst();
    } else {
        // Marks the command as not taken by this page.
        command.handled = 0;
    }
}
