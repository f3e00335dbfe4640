/*
 * Two small pickers. The field chooser lists the map view's fields, grouped under collapsible rows
 * when they span more than one group, and preselects the field in use. On "ok" it writes the
 * chosen field into the stored layout at its slot address and closes with 1 only if that write
 * took place. The template chooser lists templates 1 to kTemplateCount - 1, and on "ok" leaves the
 * pick in templ before closing with 1; callers read templ from the reply's target.
 */
#include "pages/datafields/TPagePolivalentDataSelectorField.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/datafields/TPolivalentLayout.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Same cells as the layout editor's group rows, one for open and one for closed.
const int kIconSize = 32;
const int kGroupOpenIcon = 9;
const int kGroupClosedIcon = 31;
} // namespace

// ---- the field chooser ----

TPagePolivalentDataSelectorField::TPagePolivalentDataSelectorField(TOrbetaAppServices* a, int address, int current)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), slotAddress(address), currentField(current)
{
}

// With the list gone, FillList and WriteChoice return without doing anything.
void TPagePolivalentDataSelectorField::Detach()
{
    lstItems = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPagePolivalentDataSelectorField::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                              TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pagePolivalentDataSelectorField");
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    FillList();
    if (lstItems && lstItems->selectedIndex < 0)
        FillList();
}

void TPagePolivalentDataSelectorField::FillList()
{
    if (!lstItems)
        return;
    TCampos fields;
    fields.Set_Campos_Disponibles_MovingMap(3);
    // The collapsed flags are built only on the first fill, one per run of equal grupo values, so
    // later fills keep the user's toggles.
    if (firstFill) {
        for (int i = 0; i < fields.Count(); ++i)
            if (i == 0 || fields[i]->grupo != fields[i - 1]->grupo)
                expanded.push_back(false);
        firstFill = false;
    }
    const int sel = lstItems->selectedIndex;
    // The selection survives a rebuild by field id; with nothing selected, the field in use is the
    // one sought.
    const int wanted = lstItems->IsValidIndex(sel) ? lstItems->items[sel].id : currentField;
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    bool groups = false;
    // Group rows appear only when some field's grupo differs from the first field's; otherwise
    // every field is listed flat.
    for (int i = 1; i < fields.Count() && !groups; ++i)
        groups = fields[i]->grupo != fields[0]->grupo;
    int groupIndex = -1;
    for (int i = 0; i < fields.Count(); ++i) {
        const bool newGroup = i == 0 || fields[i]->grupo != fields[i - 1]->grupo;
        if (newGroup)
            ++groupIndex;
        const bool open = groupIndex < (int)expanded.size() && expanded[groupIndex];
        if (newGroup && groups) {
            TPDAUIEngineElementListBox::ListBoxItem row;
            TDatosCampo::GetDescripcionGrupo(fields[i]->grupo, row.label);
            // An id of 0 marks a group row, and extra carries its group index for toggling.
            row.id = 0;
            row.extra = groupIndex;
            row.image = resources.GetImageCell("toolbar_lumor_ob2", open ? kGroupOpenIcon : kGroupClosedIcon, kIconSize,
                                               kIconSize);
            row.showImage = row.image != nullptr;
            lstItems->items.Add(row);
        }
        if (groups && !open)
            continue;
        TPDAUIEngineElementListBox::ListBoxItem row;
        Nombre_Campo(fields[i]->campo, row.label, 0);
        row.id = fields[i]->campo;
        row.extra = groupIndex;
        row.indent = groups ? 1 : 0;
        lstItems->items.Add(row);
        // The sought field is selected only if its row was added, that is, if its group is open or
        // there are no groups.
        if (row.id == wanted)
            lstItems->selectedIndex = lstItems->items.Count() - 1;
    }
    Layout();
    if (lstItems->selectedIndex >= 0)
        lstItems->EnsureItemVisible(lstItems->selectedIndex);
}

bool TPagePolivalentDataSelectorField::WriteChoice()
{
    if (!lstItems || !app || !lstItems->IsValidIndex(lstItems->selectedIndex))
        return false;
    // A group row (id 0) is not a choice.
    const int chosen = lstItems->items[lstItems->selectedIndex].id;
    if (chosen == 0)
        return false;
    // The layout is read from the engine at the moment of "ok" and rewritten only if WriteChoice
    // accepts the slot address and current field.
    std::string text = TPolivalentLayout::Read(app->Engine());
    if (!TPolivalentLayout::WriteChoice(text, slotAddress, currentField, chosen))
        return false;
    TPolivalentLayout::Write(*app, text);
    app->BroadcastDataModified(nullptr);
    return true;
}

void TPagePolivalentDataSelectorField::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
    } else if (n == "showHideall") {
        FillList();
        Invalidate();
    } else if (n == "listboxSelectedIndexChanged") {
        const int sel = lstItems ? lstItems->selectedIndex : -1;
        if (lstItems && lstItems->IsValidIndex(sel) && lstItems->items[sel].id == 0) {
            const int group = lstItems->items[sel].extra;
            if (group >= 0 && group < (int)expanded.size())
                expanded[group] = !expanded[group];
            const int kept = lstItems->scrollBar.position;
            // Clearing the selection makes FillList look for the field in use again, instead of
            // the group row just clicked.
            lstItems->selectedIndex = -1;
            FillList();
            lstItems->scrollBar.position = kept;
            Invalidate();
        }
    } else if (n == "ok") {
        // The page closes with 1 only when the layout was actually rewritten.
        Close(WriteChoice() ? 1 : 0);
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}

// ---- the template chooser ----

TPagePolivalentDataSelectorTemplate::TPagePolivalentDataSelectorTemplate(TOrbetaAppServices* a, int current)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), templ(current)
{
}

void TPagePolivalentDataSelectorTemplate::Detach()
{
    lstItems = nullptr;
    btnOk = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPagePolivalentDataSelectorTemplate::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pagePolivalentDataSelectorTemplate");
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    btnOk = FindElement("btnOk", true);
    if (!lstItems)
        return;
    // Row index t - 1 holds template t, and its id is t.
    for (int t = 1; t < TPolivalentLayout::kTemplateCount; ++t) {
        TPDAUIEngineElementListBox::ListBoxItem row;
        row.label = engine ? engine->TranslateText("{H410}") : DString();
        row.label << " " << t;
        DString image("pagePolivalentDataTemplate");
        image << t;
        row.image = resources.GetImage(image.c_str(), false, false);
        row.showImage = row.image != nullptr;
        row.id = t;
        lstItems->items.Add(row);
    }
    // A templ of 0, as "addPage" passes, selects nothing, so Ok stays disabled until the user
    // picks a template.
    lstItems->selectedIndex = lstItems->IsValidIndex(templ - 1) ? templ - 1 : -1;
    if (btnOk)
        btnOk->enabled = lstItems->selectedIndex >= 0;
}

void TPagePolivalentDataSelectorTemplate::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
    } else if (n == "listboxSelectedIndexChanged") {
        if (btnOk && lstItems)
            btnOk->enabled = lstItems->selectedIndex >= 0;
        Invalidate();
    } else if (n == "ok") {
        if (lstItems && lstItems->selectedIndex >= 0) {
            // The list index maps back to the template number, which the caller reads from templ.
            templ = lstItems->selectedIndex + 1;
            Close(1);
        }
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
