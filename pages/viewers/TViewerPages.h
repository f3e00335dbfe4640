#pragma once
#include "enginelib/base/DString.h"

class TOrbetaAppServices;
class TPDAUIEngineCommand;
class TPDAUIEngineElement;
class TPDAUIEngineElementImageZoomeableBox;
class TPDAUIEngineElementLabel;
class TPDAUIEngineElementPage;

// What the viewer pages share: the plain command handler of the read-only
// pages, and the zoom buttons and commands of the picture viewers.
class TViewerPages {
public:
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
