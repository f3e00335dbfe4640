/*
 * Builds the speed-camera page from its skin. It collects every element whose class names one of
 * four field templates and fills those slots in document order with the fixed field list, hiding
 * the templates themselves. The timer only invalidates the page. Each Paint re-reads the camera
 * field and swaps the two alternative boxes, running Layout only when their visibility has to
 * change. Commands open the status or options pages, close the page, or run the application's quit
 * command.
 */
#include "pages/datafields/TPageRadars.h"

#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TValCampo.h"
#include "pages/datafields/TDataFieldBox.h"
#include "pages/menus/TPageMenu.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

// SlotFields places these into slots in this order. A zero entry would be skipped rather than take
// a slot.
const int TPageRadars::kFields[10] = {47, 352, 351, 319, 21, 98, 379, 306, 41, 86};

namespace {
const char* const kTemplates[] = {"boxFieldTemplate1", "boxFieldTemplate2", "boxFieldTemplate3", "boxFieldTemplate4"};
} // namespace

// A null app gives the base page a null engine. The app uses in Paint and OnCommand check for it.
TPageRadars::TPageRadars(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a) {}

void TPageRadars::Detach()
{
    // Clears each cached element pointer before the base class detaches, so the null checks in
    // Paint see nothing stale.
    lblTitle = boxBiestable1 = boxBiestable2 = nullptr;
    for (auto*& t : boxFieldTemplate)
        t = nullptr;
    btnOptions = btnQuit = btnMap = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageRadars::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                         TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageRadars");
    lblTitle = FindElement("lblTitle", true);
    boxBiestable1 = FindElement("boxBiestable1", true);
    boxBiestable2 = FindElement("boxBiestable2", true);
    for (int i = 0; i < 4; ++i) {
        // The templates are hidden models: FillSlots hands them to TDataFieldBox::Make and never
        // shows them itself.
        boxFieldTemplate[i] = dynamic_cast<TPDAUIEngineElementBox*>(FindElement(kTemplates[i], true));
        if (boxFieldTemplate[i])
            boxFieldTemplate[i]->visible = 0;
    }
    btnOptions = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOptions", true));
    btnQuit = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnQuit", true));
    btnMap = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnMap", true));
    // Slots are filled before the timer starts, so the first tick already repaints a populated
    // page.
    FillSlots();
    timerInterval = kRefreshMs;
    StartTimer();
}

void TPageRadars::FillSlots()
{
    // At most 256 matching slots are collected; later matches are ignored.
    TPDAUIEngineElement* slots[256];
    int count = 0;
    VectorP<TPDAUIEngineElement> all(10, 10, false);
    CollectDescendants(all, false);
    for (int i = 0; i < all.Count() && count < 256; ++i)
        for (const char* name : kTemplates)
            if (all[i]->className == name) {
                slots[count++] = all[i];
                break;
            }
    // Gives one field per slot. With 12 slots this gives the 10 fixed fields and then -1 twice.
    const std::vector<int> fields = SlotFields(count);
    shown.clear();
    for (size_t f = 0; f < fields.size(); ++f) {
        TPDAUIEngineElement* slot = slots[f];
        // The slot's own class picks its template; the first template stands until a match
        // replaces it.
        TPDAUIEngineElementBox* templ = boxFieldTemplate[0];
        for (int t = 0; t < 4; ++t)
            if (slot->className == kTemplates[t])
                templ = boxFieldTemplate[t];
        TDataFieldBox made =
            TDataFieldBox::Make(app, templ, dynamic_cast<TPDAUIEngineElementBox*>(slot), fields[f], true, false, true);
        // A field is recorded in shown only when Make produced a box for it.
        if (made.box)
            shown.push_back(fields[f]);
    }
    Layout();
}

std::vector<int> TPageRadars::SlotFields(int slots)
{
    // For example, SlotFields(3) gives 47, 352, 351. A count of zero or less gives an empty
    // vector.
    std::vector<int> fields;
    for (int f : kFields)
        if (f != 0 && (int)fields.size() < slots)
            fields.push_back(f);
    while ((int)fields.size() < slots)
        fields.push_back(-1);
    return fields;
}

void TPageRadars::Paint(IDC* dc, int x, int y)
{
    TValCampo camera;
    if (app)
        app->Engine().Retorna_Val_Campo_Global(319, camera, false, false);
    // Read on every paint, so the timer's Invalidate turns this into a poll at kRefreshMs.
    const bool ahead = camera.valor != 0;
    // Visibility and Layout change only when the state flips, so steady repaints skip the
    // relayout.
    if (boxBiestable1 && boxBiestable2 &&
        (boxBiestable2->visible != (ahead ? 1 : 0) || boxBiestable1->visible != (ahead ? 0 : 1))) {
        boxBiestable2->visible = ahead ? 1 : 0;
        boxBiestable1->visible = ahead ? 0 : 1;
        Layout();
    }
    TPDAUIEngineElementPage::Paint(dc, x, y);
}

void TPageRadars::OnTimer(int, int) { Invalidate(); }

void TPageRadars::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // load is accepted without doing anything, so it is not marked unhandled.
    if (n == "load") {
    } else if (n == "showStatusPage") {
        if (app) {
            // The reply comes back as showStatusPageEnd, which repaints this page.
            TPDAUIEngineCommand reply(this, "showStatusPageEnd");
            app->ExecuteCommand(600, &reply, -1, nullptr, nullptr, 0, nullptr, nullptr);
        }
    } else if (n == "showStatusPageEnd") {
        Invalidate();
    } else if (n == "options") {
        if (app && engine)
            engine->OpenPage(new TPageMenu(app, 3059));
    } else if (n == "cancel") {
        Close(0);
    } else if (n == "quit") {
        if (app)
            app->ExecuteCommand(506, nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
    } else {
        // Any other name is marked unhandled.
        command.handled = 0;
    }
}
