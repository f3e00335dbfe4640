#pragma once
#include <vector>

#include "enginelib/base/DString.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TVectorComandas.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TElementoGPS;
class TItemComanda;
class TOrbetaAppServices;
class TPDAUIEngineElementBox;
class TPDAUIEngineElementComboBox;
class TPDAUIEngineElementLabel;
class TValCampo;

// One of the library's objects (a waypoint, a track, a settings group ...)
// edited field by field ("pageProperties"): one row per visible field with the
// widget its editor kind wants, every change written back at once, walks to
// the neighbouring, child and parent objects, and the object's context-menu
// commands as buttons. The library hears one answer, through EndProperties.
class TPageProperties : public TPDAUIEngineElementPage {
public:
    TPageProperties(TOrbetaAppServices* app, TElementoGPS* element, int mode);
    // Closed from outside without an answer (every page above the first
    // closed, say): the library hears a refusal.
    ~TPageProperties() override;

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override;
    // A wheel turned over the fields scrolls them wherever the focus is (at
    // open it is on the head's arrows, outside the fields).
    void OnMouseWheel(int x, int y, int delta) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // Title, rows and buttons built again from the current element.
    void BuildFieldRows();
    void RefreshAllRows() { BuildFieldRows(); }

    // The theme list of the skin ("key=caption;..."), entry by entry.
    struct ThemeEntry {
        DString key;
        DString caption;
        bool hidden = false;
    };
    static std::vector<ThemeEntry> ThemeList(const DString& text);
    // A field's text written as text (else as a number read from the text).
    static bool WritesAsText(int kind);
    // The template a row's widget is cloned from, by the rules of the row table
    // (empty: the row has only its title); asks nothing of the page.
    static const char* TemplateFor(int kind, bool chooser, bool options, bool paintsValues, bool editable,
                                   bool audioGroup);

    TOrbetaAppServices* app;
    TElementoGPS* current;
    TElementoGPS* start;
    int mode;
    TCampos fields{true};
    TVectorComandas contextCommands;
    bool answered = false;       // the library had its answer
    // Whether the page stands for a request of the library (its opener's
    // object in mode 5, otherwise) and so answers it once, about the object
    // the request named.
    bool answersLibrary;
    bool closedForData = false;  // closed because the element vanished

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementBox* boxHead = nullptr;
    TPDAUIEngineElement* btnElementPrevious = nullptr;
    TPDAUIEngineElementLabel* lblElementTitle = nullptr;
    TPDAUIEngineElement* btnElementNext = nullptr;
    TPDAUIEngineElementBox* boxFields = nullptr;
    TPDAUIEngineElementBox* boxFieldTemplate = nullptr;
    TPDAUIEngineElement* btnZoomTo = nullptr;
    TPDAUIEngineElement* btnOk = nullptr;
    TPDAUIEngineElement* btnCancel = nullptr;
    TPDAUIEngineElementBox* boxButtons = nullptr;
    TPDAUIEngineElement* btnItemButtonTemplate = nullptr;
    enum {
        TplButton, TplCombo, TplComboAutoPintable, TplComboIconized, TplLabel, TplText, TplImage, TplCheck,
        TplTrackBar, TplTrackBarVolume, TplStringEncrypt, TplCount
    };
    static const char* const kTemplateIds[TplCount];
    TPDAUIEngineElement* templates[TplCount] = {};

    // Each row widget with its field, and each command button with its item: a
    // command from one of them finds its field or item here.
    struct Bound {
        TPDAUIEngineElement* element;
        int field;
        int kind;
        TItemComanda* item;
        const char* templ;  // the template the widget came from ("" for none)
    };
    std::vector<Bound> bound;
    // The field a picker was opened for; its answer writes there.
    int pickerField = -1;
    // A kind 105 field shown in the row of the kind 104 field before it.
    int consumedField = -1;
    // The last theme list shown, for the theme combo's answer.
    std::vector<ThemeEntry> themes;

private:
    void Answer(int code);
    void BuildRow(TDatosCampo* record, int index);
    void ApplyModeButtons();
    void SplitTitle();
    void ShowContextMenuAsButtons();
    const Bound* Find(const TPDAUIEngineElement* element) const;
    // The field's write with its failure report; true when it took.
    bool Write(int field, const TValCampo& value);
    bool WriteGlobal(int field, TValCampo& value);
    void Report(const DString& error);
    void RunFieldCommand(int field);
    void MakeCurrent(TElementoGPS* element);
    bool HeldByViewer() const;
    void OpenFileChooser(int field, const DString& value);
    void OpenFolderChooser(int field, const DString& value);
    void FillOptions(TPDAUIEngineElementComboBox* combo, int field);
    void WriteChosenOption(TPDAUIEngineElementComboBox* combo, const Bound& b);
    void WriteTheme(TPDAUIEngineElementComboBox* combo, const Bound& b);
    void Ok();
    void Cancel();
    void CloseUntilFirst();
    void SendSelf(const char* name, intptr_t data = 0);
};
