#pragma once
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementComboBox;
class TPDAUIEngineElementLabel;

// Key assignment ("pageKeysSelector"): one row per editable key definition of
// the engine's key map, each with a choice of library commands. "ok" writes the
// choices into the live definitions and saves the whole key map.
class TPageKeysSelector : public TPDAUIEngineElementPage {
public:
    // The key map's file, in the application-data folder.
    static constexpr const char* kKeyMapFile = "ObKeys.cxml";
    // Stands in the available commands for "no command".
    enum { NoCommand = -1 };

    explicit TPageKeysSelector(TOrbetaAppServices* app);
    ~TPageKeysSelector() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // One row per editable definition, in the keys manager's order.
    void BuildRows();
    // A key with a repeating command on one row locks its other rows unless
    // they carry repeating commands too.
    void UpdateRowStates();

    // "<translated title>:" with its press kind's word translated.
    DString RowTitle(const DString& title);
    // "\lumorrichtext;\i;" and the translated "{H367}".
    DString NoneText();
    // The command a combo shows for a definition's command text.
    DString CommandText(const DString& command);
    // The available command the row's combo has chosen; false without a choice.
    bool ChosenCommand(int row, int& command) const;

    TOrbetaAppServices* app;
    TPDAUIEngineElementBox* rptRepeater = nullptr;
    TPDAUIEngineElement* rpiRepeaterItem = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    Vector<int> available;
    bool changed = false;
    // The rows, in the order of the editable definitions.
    struct Row {
        TPDAUIEngineElementComboBox* combo;
        TPDAUIEngineElementLabel* title;
        int key;
        int definition;  // its index in the keys manager's definitions
    };
    std::vector<Row> rows;
    // Why the last save failed; empty after a save that worked.
    DString saveError;

private:
    void StoreAndSave();
};
