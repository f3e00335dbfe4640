#pragma once
#include <string>
#include <vector>

#include "enginelib/base/DString.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementButton;
class TPDAUIEngineElementCheckBox;
class TPDAUIEngineElementComboBox;
class TstringConfig;

// The layout editor ("pagePolivalentDataSelector"): pick a page of the
// data-field layout, check, uncheck and reorder its fields, add and remove
// pages, and save. In plain-list mode it edits one field list held in a
// string setting instead (the properties editor's data-field chooser). It
// works on copies; nothing reaches the setting before "ok".
class TPagePolivalentDataSelector : public TPDAUIEngineElementPage {
public:
    // Layout mode; startPage is the token index shown first.
    TPagePolivalentDataSelector(TOrbetaAppServices* app, int startPage);
    // Plain-list mode on setting; available is the fields offered as ","
    // separated numbers (null: every field of the map's views).
    TPagePolivalentDataSelector(TOrbetaAppServices* app, const char* available, TstringConfig* setting);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The text "ok" writes: every page (with its header and ":" in layout
    // mode; an empty list as "86"), then the pages beyond the tenth as read.
    // A plain list left empty is saved as empty text; one holding only "86"
    // stays "86".
    std::string SavedText() const;

    // A row of the box: the check box carries a field, or a group for a group row.
    struct Row {
        TPDAUIEngineElementBox* box;
        TPDAUIEngineElementCheckBox* check;
        TPDAUIEngineElement* up;
        TPDAUIEngineElement* down;
        int number;
        bool group;
    };
    const Row* RowOf(TPDAUIEngineElement* element) const;

    TOrbetaAppServices* app;
    TPDAUIEngineElementComboBox* cbbPanels = nullptr;
    TPDAUIEngineElement* boxType = nullptr;
    TPDAUIEngineElementBox* boxElements = nullptr;
    TPDAUIEngineElementBox* boxElementTemplate = nullptr;
    TPDAUIEngineElementButton* btnOk = nullptr;
    TPDAUIEngineElementButton* btnAddPage = nullptr;
    TPDAUIEngineElementButton* btnRemovePage = nullptr;

    int startPage;
    int fieldCount = 0;
    bool modified = false;
    bool layoutMode;
    std::vector<bool> expanded;
    DString available;
    bool availableGiven = false;
    TstringConfig* setting = nullptr;
    // One entry per page: header and field list.
    std::vector<std::string> headers, lists;
    // Layout pages after the tenth, kept as they were read.
    std::vector<std::string> beyond;
    DString newPageName;
    std::vector<Row> rows;

private:
    void SendSelf(const char* name);
    int Selected() const;
    void PanelChanged();
    void AddItem(const std::string& header);
    void FieldChecked(int field);
    void FieldUnchecked(int field);
    void Move(TPDAUIEngineCommand& command, bool up);
};
