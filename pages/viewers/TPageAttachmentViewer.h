#pragma once
#include <cstdint>

#include "enginelib/base/DString.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/base/Vector.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

class TOrbetaAppServices;
class TPDAUIEngineElementImageZoomeableBox;
class TPDAUIEngineElementLabel;

// The attachments of the library's objects, one at a time
// ("pageAttachmentViewer"): rich texts, pictures, sounds and other files the
// library opens. The application keeps at most one and feeds it.
class TPageAttachmentViewer : public TPDAUIEngineElementPage {
public:
    enum Kind { KindRemove = -1, KindText = 1, KindImage = 2, KindSound = 3, KindOther = 100 };

    struct Attachment {
        intptr_t key = 0;  // the requester's; removal goes by it
        TStringNomFitx file;
        DString text;
        int kind = 0;
    };

    explicit TPageAttachmentViewer(TOrbetaAppServices* app);

    void OnLoad(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, TPDAUIEngineElement* parent,
                TPDAUIEngineXml* xmlNode, TFicheroITV* stream) override;
    // The wheel and double clicks zoom a picture attachment.
    void OnMouseWheel(int x, int y, int delta) override;
    void OnMouseDoubleClick(int x, int y, int a, int b) override;
    void OnCommand(TPDAUIEngineCommand& command) override;
    void Detach() override;

    // Appends an attachment; kind -1 instead removes those of key (all for
    // key 0), and the page closes when none remain. Then shows the current one.
    void AddAttachment(intptr_t key, const TStringNomFitx& file, const DString& text, int kind);
    void ShowCurrent();
    bool HasCurrent() const { return current >= 0 && current < attachments.Count(); }

    TOrbetaAppServices* app;
    Vector<Attachment> attachments{5, 5};
    int current = -1;

    TPDAUIEngineElementLabel* lblTitle = nullptr;
    TPDAUIEngineElementImageZoomeableBox* imgImage = nullptr;
    TPDAUIEngineElementLabel* lblZoom = nullptr;
    TPDAUIEngineElement* btnZoomIn = nullptr;
    TPDAUIEngineElement* btnZoomOut = nullptr;
    TPDAUIEngineElement* btnNext = nullptr;
    TPDAUIEngineElement* btnPrevious = nullptr;
    TPDAUIEngineElement* btnPlay = nullptr;
    TPDAUIEngineElement* btnFull = nullptr;
    TPDAUIEngineElement* btnOriginal = nullptr;
    TPDAUIEngineElementLabel* lblText = nullptr;
    TPDAUIEngineElement* boxText = nullptr;
    TPDAUIEngineElement* boxImage = nullptr;
    TPDAUIEngineElement* boxAudio = nullptr;
    TPDAUIEngineElement* boxAttachment = nullptr;
    TPDAUIEngineElement* lblHeadingTemplate = nullptr;  // optional: a note's headings

private:
    void Step(int by);
    bool ShowingImage() const;
};
