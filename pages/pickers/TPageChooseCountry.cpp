/*
 * Two one-list pickers built the same way. OnLoad loads the page layout, finds the list and
 * buttons, and fills one row per library entry, marking and selecting the current entry and
 * keeping its index in initialIndex. Selection changes arrive as
 * "listBoxElementSelectedIndexChanged"; they move the mark and set whether Ok is enabled. "ok"
 * stores the choice (country) or applies it (language) and closes with 1, and "cancel" closes with
 * 0. Detach clears the element pointers, so later commands see null and return.
 */
#include "pages/pickers/TPageChooseCountry.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Passed as both width and height of each cell taken from the "languageFlags" image.
const int kFlagSize = 32;

// Every row's mark follows the selection.
void MarkSelected(TPDAUIEngineElementListBox* list)
{
    // When selectedIndex is valid, exactly one row is marked; when it is -1, no row is.
    for (int i = 0; i < list->items.Count(); ++i)
        list->items[i].mark = i == list->selectedIndex;
}

void ShowSelected(TPDAUIEngineElementListBox* list)
{
    // Does nothing for a null list or an index of -1, so it can be called before a row is
    // selected.
    if (list && list->IsValidIndex(list->selectedIndex))
        list->EnsureItemVisible(list->selectedIndex);
}
} // namespace

TPDAUIEngineElementListBox::ListBoxItem ListBoxItemFromText(const DString& label, TDibIG* image, int32_t value)
{
    TPDAUIEngineElementListBox::ListBoxItem row(label, image, nullptr);
    // The row's id carries the caller's value; pickers read it back from the selected row instead
    // of relying on its position.
    row.id = value;
    return row;
}

// ---- countries ----

TPageChooseCountry::TPageChooseCountry(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

TPageChooseCountry::~TPageChooseCountry() = default;

void TPageChooseCountry::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageChooseCountry");
    // dynamic_cast yields null if the element is not a list box; OnLoad then stops, and every
    // command that needs the list returns.
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    btnOk = FindElement("btnOk", true);
    btnCancel = FindElement("btnCancel", true);
    // Reset before the early return so that a reload never keeps a stale index.
    initialIndex = -1;
    if (!lstItems || !app)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    lib.GetAdvGeocodingCaps();
    Vector<DString> names;
    int current = -1;
    // current starts at -1; if the library leaves it that way, no row is marked or selected.
    lib.GetCountryList(names, current);
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    for (int i = 0; i < names.Count(); ++i) {
        // Row i gets id i, so the id equals the list index.
        TPDAUIEngineElementListBox::ListBoxItem row = ListBoxItemFromText(names[i], nullptr, i);
        row.mark = i == current;
        lstItems->items.Add(row);
    }
    // Only a valid index is selected. For example, current 5 with 3 names leaves both
    // selectedIndex and initialIndex at -1.
    if (lstItems->IsValidIndex(current)) {
        lstItems->selectedIndex = current;
        initialIndex = current;
    }
    // Ok starts disabled because the only row selected so far is the country already in use.
    if (btnOk)
        btnOk->enabled = 0;
    ReapplyBounds();
    ShowSelected(lstItems);
}

void TPageChooseCountry::Detach()
{
    lstItems = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageChooseCountry::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        ShowSelected(lstItems);
        Invalidate();
    } else if (n == "listBoxElementSelectedIndexChanged") {
        if (!lstItems)
            return;
        const bool selected = lstItems->IsValidIndex(lstItems->selectedIndex);
        if (btnOk)
            btnOk->enabled = selected && lstItems->selectedIndex != initialIndex ? 1 : 0;
        MarkSelected(lstItems);
        Invalidate();
    } else if (n == "ok") {
        // Ok is only for another country than the one in use.
        if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex) || (btnOk && !btnOk->enabled))
            return;
        // The opener gets the row's label text, not its index.
        chosenName = lstItems->items[lstItems->selectedIndex].label;
        Close(1);
    } else if (n == "cancel") {
        Close(0);
    } else {
        // Unknown commands are marked unhandled for the engine.
        command.handled = 0;
    }
}

// ---- languages ----

TPageChooseLanguage::TPageChooseLanguage(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

void TPageChooseLanguage::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageChooseLanguage");
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    btnOk = FindElement("btnOk", true);
    btnCancel = FindElement("btnCancel", true);
    initialIndex = -1;
    if (!lstItems || !app)
        return;
    TLumorGPSEngineInterface& lib = app->Engine();
    // The current language comes from the engine's skin settings; without an engine it is -1 and
    // nothing is preselected.
    const int current = e ? e->skinSettings.languageId : -1;
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    for (int i = 0; i < lib.GetIdioma_Count(); ++i) {
        // Flag i is the i-th cell of the flag image, in the library's language order; without an
        // engine, rows have no image.
        TDibIG* flag = e ? e->resources.GetImageCell("languageFlags", i, kFlagSize, kFlagSize) : nullptr;
        TPDAUIEngineElementListBox::ListBoxItem row = ListBoxItemFromText(lib.GetIdioma_Name(i), flag, i);
        row.mark = i == current;
        lstItems->items.Add(row);
    }
    if (lstItems->IsValidIndex(current)) {
        lstItems->selectedIndex = current;
        initialIndex = current;
    }
    if (btnOk)
        btnOk->enabled = lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
    ReapplyBounds();
    ShowSelected(lstItems);
    // replyCommand is set by the opener; on the first-start step Cancel is hidden, so the page can
    // only close through Ok.
    if (btnCancel && replyCommand.name == kFirstStartStep)
        btnCancel->visible = 0;
}

void TPageChooseLanguage::Detach()
{
    lstItems = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageChooseLanguage::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        ShowSelected(lstItems);
        Invalidate();
    } else if (n == "listBoxElementSelectedIndexChanged") {
        if (!lstItems)
            return;
        if (btnOk)
            btnOk->enabled = lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
        MarkSelected(lstItems);
        Invalidate();
    } else if (n == "ok") {
        if (!lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex) || !app)
            return;
        // The list index is passed as the language index, since row i was built from library
        // language i.
        app->Engine().CambiaIdioma(lstItems->selectedIndex);
        Close(1);
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
