#pragma once
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/base/Vector.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementComboBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementListBox;
class TPDAUIEngineElementTextBox;

// A file to open, or a name to save under, picked in a folder tree with a
// file-type filter ("pageFileOpen"). Everything it needs comes in the library's
// request record; the answer goes back through EndFileOpen, or, for a modal
// request, in the page's copy of the record, which the opener reads.
class TPageFileOpen : public TPDAUIEngineElementPage {
public:
    TPageFileOpen(TOrbetaAppServices* app, const TOpenFileNameLumor& request);
    // A modeless request closed from outside still has its one answer: cancelled.
    ~TPageFileOpen() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    void OnKeyUp(int key, unsigned char* handled, int heldTime) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    void Refresh();
    void FillList(bool addParent);

    // ---- rules, without a page ----
    // text split at sep, empty parts kept ("" gives one empty part).
    static std::vector<DString> Split(const DString& text, char sep);
    // The patterns of file type index; a type without its pattern list takes
    // every file.
    static std::vector<DString> Patterns(const DString& filter, int index);
    // Whether a file name passes the patterns.
    static bool Matches(const TStringNomFitx& name, const std::vector<DString>& patterns);
    // One folder (with what lies in it) of a list, or any path when the list is
    // not restricted.
    static bool Inside(const DString& path, const Vector<DString>& folders);

    TOrbetaAppServices* app;
    TOpenFileNameLumor request;
    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElement* boxFile = nullptr;
    TPDAUIEngineElementTextBox* txtFolder = nullptr;
    TPDAUIEngineElementTextBox* txtFile = nullptr;
    TPDAUIEngineElementComboBox* cbbFileType = nullptr;
    TPDAUIEngineElementListBox* lstElements = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnOpenFolderParent = nullptr;
    TStringNomFitx currentFolder;
    TStringNomFitx chosenPath;
    Vector<DString> rowNames;
    Vector<DString> allowedFolders;
    bool nameTyped = false;
    bool folderListShown = false;
    bool unreadable = false;  // the current folder could not be read
    DString root{"\\"};
    // Whether the page stands for a file request of the library; one a page
    // opens for itself must not answer (it would answer another request).
    bool answersLibrary = true;

private:
    void Answer(int ok);
    void SendSelf(const char* name);
    void OpenParent();
    void Activate();
    void Confirm();
    void Accept();
    void SetAllowed(const DString& list);
    bool Allowed(const DString& path) const;
    DString NameWithoutExtension(const DString& name) const;
    static bool IsRoot(const DString& folder);

    bool answered_ = false;
    bool keyTaken_ = false;
};
