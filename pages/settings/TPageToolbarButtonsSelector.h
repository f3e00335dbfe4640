#pragma once
#include <vector>

#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementCheckBox;
class TVectorComandas;

// The map toolbar's buttons ("pageToolbarButtonsSelector"): every command the
// toolbar may carry, checked when it is on it, the checked ones in toolbar
// order with buttons to move them. The rows work on a copy; "ok" rewrites the
// library's toolbar tree and saves it.
class TPageToolbarButtonsSelector : public TPDAUIEngineElementPage {
public:
    explicit TPageToolbarButtonsSelector(TOrbetaAppServices* app);
    ~TPageToolbarButtonsSelector() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // Left and right arrows on a focused check box move its command.
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // The toolbar tree in force: on-road, else the routing mode 3 one, else
    // the off-road one.
    TVectorComandas* ToolbarTree();
    void BuildRow(int command, bool checked, bool showUp, bool showDown);
    // Rebuilds every row; focuses the row at position when it lies within the
    // rows, else the row of command (none for -1).
    void FillList(int command, int position);

    TOrbetaAppServices* app;
    TPDAUIEngineElementBox* boxElements = nullptr;
    TPDAUIEngineElement* boxElementTemplate = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    Vector<int> toolbar;  // the working copy
    bool changed = false;
    // The rows in order: the row box, its check box and buttons, its command.
    struct Row {
        TPDAUIEngineElement* box;
        TPDAUIEngineElementCheckBox* check;
        TPDAUIEngineElement* up;
        TPDAUIEngineElement* down;
        int command;
    };
    std::vector<Row> rows;

private:
    // The command of the row holding element, or false.
    bool CommandOf(TPDAUIEngineElement* element, int& command) const;
    void Move(int command, int by);
    void Save();
};
