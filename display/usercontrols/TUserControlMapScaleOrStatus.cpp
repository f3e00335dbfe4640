/*
 * Stacks the map scale and the map status as cards of a slider box. The status card shows while
 * the status control reports something to show, the scale card otherwise. Update runs before each
 * paint and each ShownValue and slides to the other card when they disagree. A timer, started only
 * when both the slider and the status exist, asks for a repaint when the status text, the progress
 * or the wanted card changes. TimerIdle tells when a tick found no new live data. The minimum
 * sizes take the largest visible card, so sliding does not resize the control.
 */
#include "display/usercontrols/TUserControlMapScaleOrStatus.h"

#include <algorithm>

#include "display/usercontrols/TUserControlCommon.h"
#include "display/usercontrols/TUserControlMapScale.h"
#include "display/usercontrols/TUserControlMapStatus.h"
#include "uiengine/controls/TPDAUIEngineElementProgressBar.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

TUserControlMapScaleOrStatus::TUserControlMapScaleOrStatus(TOrbetaAppServices* a) : app(a)
{
    tag = "usercontrol/usercontrolMapScaleOrStatus";
}

TUserControlMapScaleOrStatus::~TUserControlMapScaleOrStatus() {}

void TUserControlMapScaleOrStatus::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                          TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    boxSliderBox = dynamic_cast<TPDAUIEngineElementSliderBox*>(FindElement("boxSliderBox", true));
    // A nested control the factory could not make is absent: the slider then
    // keeps whatever card it has.
    usercontrolMapScale = dynamic_cast<TUserControlMapScale*>(FindElement("usercontrolMapScale", false));
    usercontrolMapStatus = dynamic_cast<TUserControlMapStatus*>(FindElement("usercontrolMapStatus", false));
    // The status comes from the library as it works: nothing else would ask
    // for the repaint that shows it.
    if (boxSliderBox && usercontrolMapStatus) {
        timerInterval = kTimerMs;
        StartTimer();
    }
}

void TUserControlMapScaleOrStatus::OnTimer(int, int)
{
    TUserControlMapStatus* status = usercontrolMapStatus;
    // Stamped before the early return, so TimerIdle sees each tick even while the control is
    // hidden.
    ticked_ = engine != nullptr;
    tickStamp_ = engine ? engine->LiveDataStamp() : 0;
    if (!boxSliderBox || !status || !IsShown())
        return;
    // Text and progress are copied before UpdateStatus so that a change it makes can be detected.
    const DString text = status->lblValue ? status->lblValue->label : DString();
    const int progress = status->pgbProgressBar ? status->pgbProgressBar->value : 0;
    const bool shown = status->UpdateStatus();
    const int card = boxSliderBox->layoutCardIndex;
    // Card 1 is the status. A status to show while on card 0, or none while on card 1, needs a
    // repaint, whose Update then slides.
    if ((status->lblValue && status->lblValue->label != text) ||
        (status->pgbProgressBar && status->pgbProgressBar->value != progress) || (shown && card == 0) ||
        (!shown && card == 1))
        Invalidate();
}

bool TUserControlMapScaleOrStatus::TimerIdle(uint64_t stamp)
{
    // True only after a tick that had an engine, while the engine's liveDataStamp is nonzero and
    // the stamp is the one that tick read.
    return ticked_ && engine->liveDataStamp && stamp == tickStamp_;
}

void TUserControlMapScaleOrStatus::Update()
{
    if (boxSliderBox && usercontrolMapStatus) {
        const bool status = usercontrolMapStatus->UpdateStatus();
        // ShowNext from card 0 and ShowPrevious from card 1; any other card index is left alone.
        if (status && boxSliderBox->layoutCardIndex == 0)
            boxSliderBox->ShowNext();
        else if (!status && boxSliderBox->layoutCardIndex == 1)
            boxSliderBox->ShowPrevious();
    }
}

int TUserControlMapScaleOrStatus::GetMinimumWidth(int availableHeight)
{
    return AsLargestCard(TPDAUIEngineElementUserControl::GetMinimumWidth(availableHeight), availableHeight, false,
                         minimumWidth, maximumWidth);
}

int TUserControlMapScaleOrStatus::GetMinimumHeight(int availableWidth)
{
    return AsLargestCard(TPDAUIEngineElementUserControl::GetMinimumHeight(availableWidth), availableWidth, true,
                         minimumHeight, maximumHeight);
}

int TUserControlMapScaleOrStatus::AsLargestCard(int shown, int available, bool height, int minimum, int maximum)
{
    // The card shown is all the slider box measures: the largest one counts,
    // within this control's and the slider's frames.
    if (!boxSliderBox)
        return shown;
    const auto across = [&](TPDAUIEngineElement* e, bool withMargins) {
        long long edges = 2LL * e->borders[StateNormal].width;
        edges += height ? (long long)e->padding.top + e->padding.bottom : (long long)e->padding.left + e->padding.right;
        if (withMargins)
            edges += height ? (long long)e->margins.GetTop() + e->margins.GetBottom()
                            : (long long)e->margins.GetLeft() + e->margins.GetRight();
        return edges;
    };
    long long largest = 0;
    for (int i = 0; i < boxSliderBox->children.Count(); ++i) {
        TPDAUIEngineElement* card = boxSliderBox->children[i];
        if (!card->visible)
            continue;
        const long long size = height ? card->GetMinimumHeight(available) : card->GetMinimumWidth(available);
        const long long margins = height ? (long long)card->margins.GetTop() + card->margins.GetBottom()
                                         : (long long)card->margins.GetLeft() + card->margins.GetRight();
        largest = std::max(largest, size + margins);
    }
    // Example in width: cards of 40 and 60 with margins 2 and 2 give 64. This control's border 1
    // and padding 3 and 3 add 8, and a slider with margins 1 and 1 adds 2, for 74 before
    // LimitSize.
    const long long whole = across(this, false) + across(boxSliderBox, true) + largest;
    return std::max(shown, LimitSize(whole, minimum, maximum));
}

void TUserControlMapScaleOrStatus::Paint(IDC* dc, int x, int y)
{
    // Sliding first lets the paint show the card that matches the status just read.
    Update();
    TPDAUIEngineElementUserControl::Paint(dc, x, y);
}

bool TUserControlMapScaleOrStatus::ShownValue(std::string& value)
{
    // The status and its card as a paint brings them; the cards tell the
    // rest. Sliding from one card to the other it shows something new each time.
    Update();
    usercontrols::AppendShown(value, boxSliderBox ? boxSliderBox->layoutCardIndex : -1);
    // False while the slider is in transition; -1 stands for no slider.
    return !boxSliderBox || !boxSliderBox->InTransition();
}
