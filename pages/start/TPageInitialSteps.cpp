/*
 * Runs a comma-separated list of start-up steps, one after another, on a hidden page. The
 * constructor splits the text into `steps`; "load" starts NextStep, which advances currentStep and
 * hands the entry to RunStep. A step either ends at once and calls NextStep, or opens a page,
 * message box or command and waits for a reply command named for it. Await, AnswerIfUnanswered and
 * the timer treat a reply that never comes as a refusal, so the sequence does not stall. When the
 * list runs out, Finish writes the list, with any rewritten entries, into the config and closes
 * the page.
 */
#include "pages/start/TPageInitialSteps.h"

#include <cstring>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TGeoCode.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "pages/viewers/TPageHelpAbout.h"
#include "pages/pickers/TPageChooseCountry.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// GotoStep keeps at most this many characters of its target.
const int kGotoMostCharacters = 999;
const int kLastGeocodedPlace = 4;
const int kCategoriesFilterCommand = 561;
const int kNavigateToCommand = 2480;
const int kYesNoModeless = 4097;
// Timer period while waiting for a page opened above this one to close.
const int kWatchMs = 200;

// Prefixes of entries that carry a mode or argument after the colon.
const char kGotoStep[] = "gotoStep:";
const char kLanguage[] = "stepShowPageIdioma:";
const char kLanguageEnd[] = "stepShowPageIdiomaEnd:";
const char kNavigateTo[] = "stepNavigateTo:";
const char kVideo[] = "stepShowVideo:";
} // namespace

TPageInitialSteps::TPageInitialSteps(TOrbetaAppServices* app, const DString& stepsText)
    : TPDAUIEngineElementPage(app ? app->UIEngine() : nullptr), app(app)
{
    // The config flag is set when the text contains that step name anywhere.
    stepsText.Separa_En_Palabras(",", steps);
    if (app && app->Engine().config)
        app->Engine().config->continueOrNewNavigation = stepsText.Contains("stepShowContinueOrNewNavigation");
}

void TPageInitialSteps::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                               TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageInitialSteps");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
}

void TPageInitialSteps::Detach()
{
    lblTitle = nullptr;
    TPDAUIEngineElementPage::Detach();
}

DString TPageInitialSteps::EntryName(const DString& entry)
{
    // Example: "stepNavigateTo:previous" gives "stepNavigateTo"; an entry without a colon is its
    // own name.
    const int colon = entry.strchr(':');
    return colon < 0 ? entry : entry.SubString(0, colon);
}

DString TPageInitialSteps::FormatOne(const DString& format, const DString& argument)
{
    DString out(format);
    // Only the first "%s" is filled; a format without one comes back unchanged. Example: "Go to
    // %s?" with "Home" gives "Go to Home?".
    const int at = out.strstr("%s");
    if (at >= 0) {
        out.Delete(at, 2);
        out.Insert(at, argument.c_str(), argument.Length());
    }
    return out;
}

DString TPageInitialSteps::PlaceName(TOrbetaAppServices* app, const DString& destination)
{
    DString name;
    // "#HISTORIC" takes its name from the engine's stored geocode, and is empty when there is
    // none.
    if (destination == "#HISTORIC") {
        TGeoCode place;
        if (app && app->Engine().GetGeocode(place, kLastGeocodedPlace))
            place.A_StrCurt(name);
        return name;
    }
    DString text(destination);
    // Otherwise the markers are removed, the text is cut at the first remaining '>', and the name
    // is what nom_fitx_ext returns for the rest.
    for (const char* marker : {"N>", "W>", "T>", "R>"})
        text.Sustituye(marker, "");
    const int cut = text.strchr('>');
    const TStringNomFitx file(cut < 0 ? text : text.SubString(0, cut));
    return file.nom_fitx_ext();
}

void TPageInitialSteps::Log(const char* line)
{
    if (app)
        app->Engine().Log(line, false);
}

bool TPageInitialSteps::SendSelf(const DString& name)
{
    TPDAUIEngineCommand command(this, name.c_str());
    OnCommand(command);
    // Reports whether the command is still marked handled after OnCommand.
    return command.handled != 0;
}

bool TPageInitialSteps::RunEntry(const DString& entry)
{
    // Only steps: an entry naming a navigation command ("previousStep") would
    // call itself without end.
    TPDAUIEngineCommand command(this, entry.c_str());
    return RunStep(command);
}

void TPageInitialSteps::NextStep()
{
    // A step that ends at once calls NextStep from inside RunNextStep; instead of recursing it
    // only sets nextPending_, and the loop below runs the following step. The loop stops once the
    // page is closing.
    if (stepping_) {
        nextPending_ = true;
        return;
    }
    stepping_ = true;
    do {
        nextPending_ = false;
        RunNextStep();
    } while (nextPending_ && !closing);
    stepping_ = false;
}

void TPageInitialSteps::RunNextStep()
{
    if (closing)
        return;
    // currentStep starts at -1, as "load" checks, so the first call runs entry 0.
    ++currentStep;
    if (currentStep >= steps.Count()) {
        Finish();
        return;
    }
    const DString entry = steps[currentStep];
    // An entry that is not a known step is skipped by asking for the next one.
    if (!RunEntry(entry))
        nextPending_ = true;
}

void TPageInitialSteps::Finish()
{
    if (closing)
        return;
    // Entries are joined with commas in list order, including entries rewritten during the run.
    DString joined;
    for (int i = 0; i < steps.Count(); ++i) {
        if (i)
            joined << ",";
        joined << steps[i];
    }
    if (app && app->Engine().config)
        app->Engine().config->initialSteps = joined;
    // After closing, OnCommand refuses every command, so the saved list stays as written.
    Close(1);
}

void TPageInitialSteps::PreviousStep()
{
    if (steps.Count() == 0) {
        NextStep();
        return;
    }
    // Clamped after both moves: a video first in the list must not take the
    // index below the list.
    currentStep = currentStep - 1 < 0 ? 0 : currentStep - 1;
    if (currentStep >= steps.Count())
        currentStep = steps.Count() - 1;
    if (steps[currentStep].StartsWith(kVideo) && currentStep > 0)
        --currentStep;
    const DString entry = steps[currentStep];
    // RunEntry is false only when the entry is not a known step.
    if (!RunEntry(entry)) {
        // Nothing to go back to: the sequence ends.
        currentStep = steps.Count() - 1;
        NextStep();
    }
}

void TPageInitialSteps::GotoStep(const DString& target)
{
    // The name before the colon selects the first entry with that name, but the whole target,
    // argument included, is run. Example: "gotoStep:stepNavigateTo:previous" moves currentStep to
    // the stepNavigateTo entry and runs "stepNavigateTo:previous".
    const DString text = target.SubString(0, kGotoMostCharacters);
    const DString name = EntryName(text);
    for (int i = 0; i < steps.Count(); ++i)
        if (EntryName(steps[i]) == name) {
            currentStep = i;
            break;
        }
    if (!RunEntry(text))
        NextStep();  // no step of that name: go on rather than wait for nothing
}

void TPageInitialSteps::OnCommand(TPDAUIEngineCommand& command)
{
    // The list was written back when the page closed: a late command (a reply,
    // "previousStep") must not move the step or edit the list after that.
    if (closing) {
        command.handled = 0;
        return;
    }
    const DString& name = command.name;
    if (name == "load") {
        // The page itself stays hidden, and the sequence starts only on the first load.
        visible = 0;
        if (currentStep == -1)
            NextStep();
    } else if (name == "nextStep") {
        NextStep();
    } else if (name == "previousStep") {
        PreviousStep();
    } else if (name.StartsWith(kGotoStep)) {
        GotoStep(name.SubString((int)strlen(kGotoStep)));
    } else if (!RunStep(command)) {
        command.handled = 0;
    }
}

void TPageInitialSteps::Await(const char* replyName)
{
    // RunStep sets replied_ when a command of this name arrives, including during the call that
    // follows.
    awaitedReply_ = replyName;
    replied_ = false;
}

void TPageInitialSteps::AnswerIfUnanswered(TPDAUIEngineCommand& reply)
{
    // A reply already received during the call needs nothing more.
    const bool answered = replied_;
    replied_ = false;
    if (answered || closing || !engine) {
        awaitedReply_.Empty();
        return;
    }
    if (engine->GetTopPage() != this) {
        // A page was opened for the step: its reply comes when it closes.
        pendingReply_ = reply;
        waitingAbove_ = true;
        timerInterval = kWatchMs;
        StartTimer();
        return;
    }
    // No answer came and no page was opened for it: refused.
    awaitedReply_.Empty();
    // With result 0, OnCommand runs the reply step as a refusal.
    reply.result = 0;
    OnCommand(reply);
}

void TPageInitialSteps::OnTimer(int, int)
{
    // Checked every kWatchMs until this page is on top again; a reply arriving in the meantime
    // clears waitingAbove_ and stops the timer in RunStep.
    if (!waitingAbove_ || closing || !engine || engine->GetTopPage() != this)
        return;
    StopTimer();
    waitingAbove_ = false;
    awaitedReply_.Empty();
    // The saved reply is sent as a refusal, once.
    TPDAUIEngineCommand reply = pendingReply_;
    reply.result = 0;
    OnCommand(reply);
}

void TPageInitialSteps::RunCommandStep(int id, const char* replyName, const DString& text)
{
    TPDAUIEngineCommand reply(this, replyName);
    Await(replyName);
    if (app)
        app->ExecuteCommand(id, &reply, -1, text.c_str(), nullptr, -1, this, nullptr);
    AnswerIfUnanswered(reply);
}

void TPageInitialSteps::PageNotAvailable(const char* pageClass, const DString& reply)
{
    DString line("TPageInitialSteps: page ");
    line << pageClass << " is not available";
    Log(line.c_str());
    // Answered as if the page had been cancelled.
    TPDAUIEngineCommand command(this, reply.c_str());
    // Sends the reply with result 0.
    command.result = 0;
    OnCommand(command);
}

bool TPageInitialSteps::RunStep(TPDAUIEngineCommand& command)
{
    const DString& name = command.name;
    TConfig* config = app ? app->Engine().config : nullptr;
    TVisor_LumorGPSPocket* visor = app ? app->Engine().visor : nullptr;
    // Any command with the awaited name counts as the answer; one that arrives while waiting for a
    // page above also stops the timer.
    if (!awaitedReply_.IsEmpty() && name == awaitedReply_) {
        replied_ = true;
        if (waitingAbove_) {
            waitingAbove_ = false;
            awaitedReply_.Empty();
            StopTimer();
        }
    }

    if (name == "stepShowSplash") {
        const char* replyName = "stepShowSplashEnd";
        TPDAUIEngineCommand reply(this, replyName);
        Await(replyName);
        if (engine) {
            TPageHelpAbout* about = new TPageHelpAbout(app);
            // The about page answers this page with the splash reply when it closes.
            about->replyCommand = reply;
            engine->OpenPage(about);
        }
        AnswerIfUnanswered(reply);
    } else if (name == "stepShowSplashEnd" || name == "stepShowSelectCategoriesFilterEnd") {
        NextStep();
    } else if (name.StartsWith(kLanguage)) {
        const DString mode = name.SubString((int)strlen(kLanguage));
        if (mode == "never") {
            NextStep();
        } else {
            DString reply(kLanguageEnd);
            reply << mode;
            if (engine) {
                auto* picker = new TPageChooseLanguage(app);
                // The language reply carries the mode and is not awaited.
                picker->replyCommand = TPDAUIEngineCommand(nullptr, reply.c_str());
                engine->OpenPage(picker);
            } else {
                PageNotAvailable("TPageChooseLanguage", reply);
            }
        }
    } else if (name.StartsWith(kLanguageEnd)) {
        const DString mode = name.SubString((int)strlen(kLanguageEnd));
        // "first" rewrites the entry to "never", so the list Finish saves skips the picker next
        // time; "always" stores the current language id as the previous one.
        if (mode == "first" && currentStep >= 0 && currentStep < steps.Count()) {
            steps[currentStep] = kLanguage;
            steps[currentStep] << "never";
        } else if (mode == "always" && config) {
            config->languageIdPrevious = config->languageId.GetValor();
        }
        NextStep();
    } else if (name == "stepShowContinueOrNewNavigation") {
        const DString last = config ? config->lastDestination.GetValor() : DString();
        if (last.IsEmpty()) {
            NextStep();
            return true;
        }
        DString format("{R197}");
        app->Engine().Sustituye_Id_Idioma(format);
        // The translated format's "%s" receives the last destination's place name.
        const DString text = FormatOne(format, PlaceName(app, last));
        const char* replyName = "stepShowContinueOrNewNavigationEnd";
        TPDAUIEngineCommand reply(this, replyName);
        Await(replyName);
        app->ShowMessageBox(text, DString(), kYesNoModeless, 0, nullptr, replyName, nullptr, nullptr, nullptr,
                            nullptr);
        AnswerIfUnanswered(reply);
    } else if (name == "stepShowContinueOrNewNavigationEnd") {
        if (command.result) {
            // Yes jumps to the navigate-to step with "previous"; no forgets the last destination
            // and goes on.
            SendSelf("gotoStep:stepNavigateTo:previous");
        } else {
            if (config)
                config->lastDestination = "";
            NextStep();
        }
    } else if (name == "stepWaitForDefaultData") {
        if (visor)
            visor->WaitForRemoteDataDownloaded();
        NextStep();
    } else if (name == "stepShowSelectCategoriesFilter") {
        RunCommandStep(kCategoriesFilterCommand, "stepShowSelectCategoriesFilterEnd", "catfilters");
    } else if (name.StartsWith(kNavigateTo)) {
        DString destination;
        if (config)
            destination = name.SubString((int)strlen(kNavigateTo)) == "previous" ? config->lastDestination.GetValor()
                                                                                  : config->secondDestination.GetValor();
        if (destination.IsEmpty())
            NextStep();
        else
            RunCommandStep(kNavigateToCommand, "stepNavigateToEnd", destination);
    } else if (name == "stepNavigateToEnd") {
        // The data tree (a page of the menus) closed without a choice: back one step.
        auto* from = dynamic_cast<TPDAUIEngineElementPage*>(command.target);
        // Only a result of 0 from a page named "pagearboldedatos" goes back; any other reply moves
        // on.
        if (from && from != this && from->pageName == "pagearboldedatos" && command.result == 0)
            PreviousStep();
        else
            NextStep();
    } else if (name.StartsWith(kVideo)) {
        // The attachment is run and the sequence moves on without waiting for it.
        if (visor)
            visor->Ejecuta_Adjunto(name.SubString((int)strlen(kVideo)).c_str());
        NextStep();
    } else {
        // False marks a name that is no step; OnCommand then marks it unhandled, and the callers
        // of RunEntry skip it.
        return false;
    }
    return true;
}
