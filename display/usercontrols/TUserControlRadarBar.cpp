/*
 * Draws a vertical bar for the engine's radar-bar record: a pointer image and a camera image, each
 * placed by how far its value lies from the record's reference, with the record's text in a yellow
 * box beside the camera image. OnLoad must run first, since it finds the five skin images and sets
 * ready only when all exist. Paint recomputes the bar's geometry into members on every call, and
 * ValueToY reads that geometry, so it answers for the last paint.
 */
#include "display/usercontrols/TUserControlRadarBar.h"

#include <cmath>

#include "display/TOrbetaAppServices.h"
#include "display/usercontrols/TUserControlCommon.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

const int kTextBox = 40;
// The pointer's box starts this far left of the content, so the pointer image is drawn stretched 6
// pixels wider than it is.
const int kPointerOverhang = 6;
const int kRadarRight = 16;
const unsigned kTextFlags = 16;  // word break

// Page resources win whenever there is a page, with no fall-back to the engine's when the page
// lacks the name; null with neither.
TDibIG* Lookup(TPDAUIEngine* engine, TPDAUIEngineElementPage* page, const char* name)
{
    if (page)
        return page->resources.GetImage(name);
    return engine ? engine->resources.GetImage(name) : nullptr;
}

TRectIG Whole(const TDibIG* image) { return TRectIG(0, 0, image->Width(), image->AbsHeight()); }

} // namespace

TUserControlRadarBar::TUserControlRadarBar(TOrbetaAppServices* app) : app(app) { tag = "usercontrol/usercontrolRadarBar"; }

void TUserControlRadarBar::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                  TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    // The lookups below read the engine and page members rather than the arguments, so they come
    // after the base load.
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    imgBase = Lookup(engine, page, "userControlRadaBarBase");
    imgDist = Lookup(engine, page, "userControlRadaBarDist");
    imgPointer1 = Lookup(engine, page, "userControlRadaBarPointer1");
    imgPointer2 = Lookup(engine, page, "userControlRadaBarPointer2");
    imgRadar = Lookup(engine, page, "userControlRadaBarRadar");
    ready = imgBase && imgDist && imgPointer1 && imgPointer2 && imgRadar;
}

// Larger values sit higher: a bar from y 100 to 300 has centre 200 and 2 pixels a unit, so
// reference + 30 maps to 140 and reference + 80 to 40, clamped to 100; a NaN fails the first test
// and also gives the top.
int TUserControlRadarBar::ValueToY(double value) const
{
    const double y = centre - (value - reference) * pixelsPerUnit;
    // Clamped before the truncation, so that no value leaves the int range.
    if (!(y > topLimit))
        return topLimit;
    if (y >= bottomLimit)
        return bottomLimit;
    return (int)y;
}

void TUserControlRadarBar::Paint(IDC* dc, int x, int y)
{
    TLumorGPSEngineInterface::TRadarBarRecord record;
    // Nothing is drawn, not even the background, unless the images are there and the engine
    // reports the bar visible; that call also fills record.
    if (!ready || !app || !dc || !app->Engine().SpeedRadarBar_Visible(&record))
        return;
    const TPDAUIEngineStyleBorder& border = borders[StateNormal];
    const int contentLeft = x + left + border.width + padding.left;
    topLimit = y + top + border.width + padding.top;
    bottomLimit = y + top + height - border.width - padding.bottom;
    if (bottomLimit < topLimit)
        bottomLimit = topLimit;
    centre = topLimit + (bottomLimit - topLimit) / 2;
    // A hundredth of the bar height per unit, so values 50 units either side of the reference
    // reach the ends.
    pixelsPerUnit = 0.01 * (bottomLimit - topLimit);
    reference = record.reference;

    // The stored normal-state background is rewritten on every paint as a nine-slice of the base
    // image, then drawn as wide as that image between the limits.
    TPDAUIEngineStyleBackground& back = backgrounds.Edit(StateNormal);
    back.kind = TPDAUIEngineStyleBackground::KindNineSlice;
    back.image = imgBase;
    back.imageName = "userControlRadaBarBase";
    back.x = back.y = 0;
    back.w = back.h = 10;
    back.Draw(dc, TRectIG(contentLeft, topLimit, contentLeft + imgBase->Width(), bottomLimit));

    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColorIG(TColoresIG::F_Magenta);
    const TDibIG* pointer = record.pointer > record.reference ? imgPointer2 : imgPointer1;
    const int pointerY = ValueToY(record.pointer) - pointer->AbsHeight() / 2;
    dc->StretchDIBits_Transparent(TRectIG(contentLeft - kPointerOverhang, pointerY, contentLeft + pointer->Width(),
                                          pointerY + pointer->AbsHeight()),
                                  Whole(pointer), pointer, key);

    const int radarY = ValueToY(record.camera) - imgRadar->AbsHeight() / 2;
    const int radarRight = contentLeft + kRadarRight;
    dc->StretchDIBits_Transparent(TRectIG(radarRight - imgRadar->Width(), radarY, radarRight,
                                          radarY + imgRadar->AbsHeight()),
                                  Whole(imgRadar), imgRadar, key);

    TRectIG textBox(radarRight, radarY, radarRight + kTextBox, radarY + kTextBox);
    // Black on an opaque yellow box, in the control's font.
    const TColorIG yellow = TColoresIG::F_Yellow;
    // Only this path passes the control's font; the fallback draws with whatever font the device
    // context holds and puts back the background colour and mode it changed.
    if (engine) {
        engine->DrawText(dc, font, TColoresIG::F_Black, &yellow, CDString(record.text.c_str()), textBox, kTextFlags);
        return;
    }
    const TColorIG oldColour = dc->GetBkColor();
    const int oldMode = dc->GetBkMode();
    dc->SetBkColor(yellow);
    dc->SetBkMode(IDC::BkOpaque);
    dc->DrawTextA(record.text.c_str(), -1, textBox, kTextFlags);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldColour);
}

// Always true; the record's fields are appended whether or not the bar is shown.
bool TUserControlRadarBar::ShownValue(std::string& value)
{
    TLumorGPSEngineInterface::TRadarBarRecord record;
    const bool shown = ready && app && app->Engine().SpeedRadarBar_Visible(&record);
    usercontrols::AppendShown(value, shown);
    usercontrols::AppendShown(value, record.pointer);
    usercontrols::AppendShown(value, record.reference);
    usercontrols::AppendShown(value, record.camera);
    usercontrols::AppendShown(value, record.text);
    return true;
}
