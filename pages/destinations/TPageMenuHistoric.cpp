/*
 * Lists the library's recent places and acts on the chosen one. FillList rebuilds the rows from
 * that list, each row's id being its index there, and selects the first. "listBoxElementSelected"
 * keeps OK enabled only for a valid selection. "ok" re-reads the list and copies the selected
 * entry into place, then goes there (purpose 0) or just closes (purpose 1).
 */
#include "pages/destinations/TPageMenuHistoric.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TListaGeoCodes.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/destinations/TDestinationPages.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
using D = TDestinationPages;
} // namespace

TPageMenuHistoric::TPageMenuHistoric(TOrbetaAppServices* a, int p)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), purpose(p)
{
}

void TPageMenuHistoric::FillList()
{
    if (!lstItems || !app)
        return;
    // The rows are rebuilt from scratch, and the selection is cleared so a shorter list never
    // keeps a stale index.
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    recentList = app->Engine().GetListaBalizasHistorics();
    // All rows share one image looked up by the skin name "commonHistoric"; it is null when there
    // is no engine.
    TDibIG* image = engine ? engine->resources.GetImage("commonHistoric", false, false) : nullptr;
    for (int i = 0; recentList && i < recentList->Count(); ++i) {
        TPDAUIEngineElementListBox::ListBoxItem row;
        D::PlaceTexts(app, *(*recentList)[i], row.label, row.description);
        row.image = image;
        row.id = i;
        lstItems->items.Add(row);
    }
    // With rows, the first is selected and focused; with none the selection stays -1 and the count
    // label shows zero.
    if (!lstItems->items.IsEmpty()) {
        lstItems->selectedIndex = 0;
        SetFocus(lstItems, true);
    }
    D::ShowCount(app, this, lblInfo, lstItems->items.Count());
}

void TPageMenuHistoric::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                               TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuHistoric");
    lblTitle = D::Find<TPDAUIEngineElementLabel>(this, "lblTitle");
    lstItems = D::Find<TPDAUIEngineElementListBox>(this, "lstItems");
    lblInfo = D::Find<TPDAUIEngineElementLabel>(this, "lblInfo");
    btnOk = D::FindAny(this, "btnOk");
    btnCancel = D::FindAny(this, "btnCancel");
    FillList();
    const bool rows = lstItems && !lstItems->items.IsEmpty();
    // Only when the page asks for first-element focus: the first row gets it, or cancel when the
    // list is empty.
    if (focusToFirstVisibleElementOnLoad) {
        if (rows) {
            lstItems->selectedIndex = 0;
            SetFocus(lstItems, true);
        } else if (btnCancel) {
            SetFocus(btnCancel, true);
        }
    }
    if (btnOk)
        btnOk->enabled = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
}

void TPageMenuHistoric::Detach()
{
    lblTitle = lblInfo = nullptr;
    lstItems = nullptr;
    btnOk = btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuHistoric::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "listBoxElementSelected") {
        if (btnOk)
            btnOk->enabled = lstItems && lstItems->IsValidIndex(lstItems->selectedIndex) ? 1 : 0;
        Invalidate();
    } else if (n == "ok") {
        if (!app || closing || !lstItems || !lstItems->IsValidIndex(lstItems->selectedIndex))
            return;
        // The list is fetched again and the index checked against its count, so an index beyond
        // the current list's end is refused.
        recentList = app->Engine().GetListaBalizasHistorics();
        const int index = lstItems->selectedIndex;
        if (!recentList || index >= recentList->Count())
            return;
        // The entry is copied into place; with purpose 1 nothing else is done with it before the
        // page closes with result 1.
        place = *(*recentList)[index];
        if (purpose == 0) {
            app->Engine().Moving_Map_Goto_Geocode(place);
            Close(1);
        } else if (purpose == 1) {
            Close(1);
        }
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
