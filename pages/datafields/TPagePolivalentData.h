#pragma once
#include <vector>

#include "enginelib/nav/TVectorComandas.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementMenu;
class TPDAUIEngineElementSliderBox;

// The data pages ("pagePolivalentData"): every layout page after the first
// becomes one card of the slider, built on the skin's page template of its
// number with a data-field gadget per field. The user slides between them and
// edits the layout from each field's context menu. Repaints every 200 ms.
class TPagePolivalentData : public TPDAUIEngineElementPage {
public:
    static const int kRefreshMs = 200;

    explicit TPagePolivalentData(TOrbetaAppServices* app);
    ~TPagePolivalentData() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnTimer(int interval, int now) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // "changeView", then closes with 0 when the slider is back at its first page.
    void ShowNextView();
    // Every data page again from the layout.
    void BuildPages();

    // A field box built on a data page: its gadget, the data page's index (0 =
    // layout page 1), the entry's index in that page's list and its field.
    struct Slot {
        TPDAUIEngineElementBox* box;
        TPDAUIEngineElement* gadget;
        int page, entry, field;
    };
    // The slot of an element (a field box, its gadget or anything inside);
    // null for any other element.
    const Slot* SlotOf(TPDAUIEngineElement* element) const;
    // The slot address the field chooser takes for a slot: its entry's
    // 1-based position + 256 x its layout page.
    static int SlotAddress(const Slot& slot) { return slot.entry + 1 + 256 * (slot.page + 1); }
    // The index of the data page shown; -1 without one.
    int ShownPage() const;

    TOrbetaAppServices* app;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementSliderBox* boxSlider = nullptr;
    TPDAUIEngineElementBox* boxPageTemplate[5] = {};
    TPDAUIEngineElementBox* boxFieldTemplate = nullptr;
    TPDAUIEngineElementButton* btnPrevious = nullptr;
    TPDAUIEngineElementButton* btnNext = nullptr;
    TPDAUIEngineElementButton* btnCancel = nullptr;
    TPDAUIEngineElementButton* btnMap = nullptr;
    TPDAUIEngineElementMenu* ctmContextMenu = nullptr;
    TVectorComandas contextMenuCommands;
    std::vector<Slot> slots;

private:
    void SendSelf(const char* name);
    void RefreshButtons();
    void ShowContextMenu(TPDAUIEngineCommand& command);
    void MenuItemClicked(TPDAUIEngineCommand& command);
    void KeepShownPage();
    // The graph controls of the shown data page.
    template <class F>
    void ForEachGraph(F f);
};
