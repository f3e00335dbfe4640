#pragma once
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;

// A folder picked in the folder tree ("pageFolderOpen"): one indented list,
// expanded along the path to the current folder, so that its parents, itself
// and its sub-folders show together. The opener reads currentFolder once the
// page has closed with 1.
class TPageFolderOpen : public TPDAUIEngineElementPage {
public:
    TPageFolderOpen(TOrbetaAppServices* app, const char* startFolder);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    void SelectFolder();
    void FillFolders(const TStringNomFitx& folder, int level);
    void FillDrives();

    // The path cut to its first level + 1 parts ("\" the first), each ending in
    // a separator.
    static DString Prefix(const DString& path, int level);
    // A folder as the choosers show it: "/" between its parts, none at its end
    // but the root's, and "My Documents" for the documents folder.
    static DString ShownFolder(const DString& folder);

    TOrbetaAppServices* app;
    TStringNomFitx currentFolder;
    Vector<TStringNomFitx> rowFolders;
    TPDAUIEngineElementLabel* lblFolder = nullptr;
    TPDAUIEngineElementListBox* lstItems = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TPDAUIEngineElement* btnOpenFolderParent = nullptr;
};
