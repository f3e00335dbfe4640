#pragma once
#include <vector>

#include "enginelib/base/DString.h"

class TOrbetaAppServices;
class TPDAUIEngineCommand;
class TPDAUIEngineElement;
class TPDAUIEngineElementImageZoomeableBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementPage;

// What the viewer pages share: the plain command handler of the read-only
// pages, the zoom buttons and commands of the picture viewers, and the text of
// notes.
class TViewerPages {
public:
    // One heading of a note, or the lines between two headings.
    struct NoteBlock {
        bool heading;
        DString text;
    };
    // A note as the library gives it (rich text, its "# " headings in bold):
    // headings apart from the lines under them, escapes gone, and a file named
    // by a path ("\Walks\summit.gpx") shown by its name. Empty for any text
    // that is not rich text.
    static std::vector<NoteBlock> NoteBlocks(const DString& text);
    // Shows text in label; a note's blocks go instead into clones of
    // headingTemplate and of label, in order, after label in its box (the
    // clones of an earlier text go first). label then keeps the note's lines
    // but is hidden.
    static void ShowText(TPDAUIEngineElement* label, TPDAUIEngineElement* headingTemplate, const DString& text);
    // "load": nothing; "cancel": closes with 0; anything else is not handled.
    static void OnPlainCommand(TPDAUIEngineElementPage& page, TPDAUIEngineCommand& command);

    // The zoom buttons show only with a mouse or a touch screen, and while the
    // library's setting does not hide them.
    static void ShowZoomButtons(TOrbetaAppServices* app, TPDAUIEngineElementPage& page, TPDAUIEngineElement* zoomIn,
                                TPDAUIEngineElement* zoomOut);
    // "load", "viewFull", "viewOriginal", "zoomIn", "zoomOut" and
    // "refreshControls" on the picture; false for any other command.
    static bool OnZoomCommand(TPDAUIEngineElementPage& page, const DString& name,
                              TPDAUIEngineElementImageZoomeableBox* picture, TPDAUIEngineElementLabel* lblZoom);
    // "<zoom x 100> %".
    static DString ZoomText(double zoom);
    // Whether (x, y), in page coordinates, lies inside the element's rectangle.
    static bool Inside(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y);
    // Page coordinates to the element's own.
    static void ToElement(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int& x, int& y);
    // The wheel or a double click, in page coordinates, given to element;
    // false without one.
    static bool WheelTo(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y, int delta);
    static bool DoubleClickTo(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y, int a, int b);
};
