#pragma once
// The whole program walked on the headless window: the real application object
// (window host, library stand-in driving its demo loop, default skin) opens each
// page of walk::kRows through its route, keeps the frame it shows, closes it,
// checks that the page beneath has its focus back, that every library request
// raised meanwhile was answered once and that the map page kept its shape;
// then lets the demo drive run a whole loop on the map page, keeping frames at
// its moments and letting the pages the drive opens come and go; and at the
// end quits through the menu's Quit and the box's "Yes". The steps run as the
// message loop waits or presents, so every tap goes through the window procedure.
//
// Shared by the walk test and the walk's benchmark; it uses no test framework:
// what went wrong is collected in failures.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "enginelib/nav/Recorder.h"
#include "enginelib/nav/TDemoRoute.h"
#include "enginelib/nav/TNavSimulation.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TItemComanda.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/map/TPageMap.h"
#include "pages/menus/TPageMenu.h"
#include "pages/start/TPageMain.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"
#include "walk_routes.h"

namespace walk {

namespace fs = std::filesystem;

class WalkApp : public TOrbetaAppWinCE {
public:
    WalkApp(const std::string& folder, const std::string& libraryData)
    {
        programFolder = folder.c_str();
        engine.dataFolder.clear();
        engine.libraryFolder = libraryData;
        engine.config = new TConfig("");
    }
};

// A moment of the demo drive, or a page the drive opened, as the walk saw it.
struct DriveSeen {
    std::string what;      // the moment's name, or the page's class
    double at = 0;         // the drive's time then (seconds)
    std::string frame;     // the frame written, or ""
    size_t changed = 0;    // pixels changed since the moment before
    bool page = false;     // a page the drive opened
    double closedAt = -1;  // when that page went, -1 while it stayed
    bool closedByWalk = false;  // closed with its button for a moment that came while it was up
};

// The moments of the drive kept as frames: (name, event, metres from it).
struct DriveMoment {
    const char* name;
    const char* event;
    double metres;
};
inline const DriveMoment kDriveMoments[] = {
    {"M3_signpost_lanes", "A.M3", -500},
    {"C1_over_speed", "C1", -250},
    {"tunnel", "A.tunnel.in", 250},
    {"M5_junction_view", "A.M5", -800},
    {"arrived_A", "stop.A", 5},
    {"summit", "B.summit", 0},
    {"C3_camera", "C3", -250},
    {"arrived_B", "stop.B", 5},
};

// The elements a page shows, each by its path of ids (an element without one,
// or one of several of the same id, also by its place among its parent's
// children), with its screen rectangle.
using Layout = std::vector<std::pair<std::string, TRectIG>>;

inline void AddLayout(TPDAUIEngineElement* e, const std::string& path, Layout& out)
{
    if (!e->IsShown())
        return;
    out.push_back({path, e->GetScreenRect()});
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e);
    for (int i = 0; box && i < box->children.Count(); ++i) {
        TPDAUIEngineElement* child = box->children[i];
        // Clones keep their template's id: the place tells them apart.
        int same = 0;
        for (int j = 0; j < box->children.Count(); ++j)
            same += box->children[j]->id == child->id;
        std::string name = child->id.IsEmpty() ? child->tag.c_str() : child->id.c_str();
        if (child->id.IsEmpty() || same > 1)
            name += "#" + std::to_string(i);
        AddLayout(child, path + "/" + name, out);
    }
}

inline Layout LayoutOf(TPDAUIEngineElement* page)
{
    Layout out;
    if (page)
        AddLayout(page, page->id.c_str(), out);
    return out;
}

// What differs between two layouts, a line per element (at most `most`), or "".
inline std::string LayoutChanges(const Layout& before, const Layout& after, size_t most = 6)
{
    auto text = [](const TRectIG& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
               std::to_string(r.Height());
    };
    std::vector<std::string> lines;
    for (const auto& b : before) {
        auto a = std::find_if(after.begin(), after.end(), [&](const auto& x) { return x.first == b.first; });
        if (a == after.end())
            lines.push_back(b.first + ": " + text(b.second) + " then, hidden now");
        else if (!(a->second == b.second))
            lines.push_back(b.first + ": " + text(b.second) + " then, " + text(a->second) + " now");
    }
    for (const auto& a : after)
        if (std::none_of(before.begin(), before.end(), [&](const auto& x) { return x.first == a.first; }))
            lines.push_back(a.first + ": hidden then, " + text(a.second) + " now");
    std::string out;
    for (size_t i = 0; i < lines.size() && i < most; ++i)
        out += "\n  " + lines[i];
    if (lines.size() > most)
        out += "\n  ... " + std::to_string(lines.size() - most) + " more";
    return out;
}

// One row as the walk saw it.
struct Seen {
    const Row* row;
    std::string page;    // the top page's class once open ("" when none)
    std::string frame;   // the frame written, or ""
    uint32_t openedAt = 0, closedAt = 0;
    size_t requestsFrom = 0, requestsTo = 0;  // the library's requests raised meanwhile
};

class WalkBackend : public THeadlessBackend {
public:
    WalkBackend() : THeadlessBackend(800, 480) { SetFrameLimit(2); }

    void Present(const TWinFrame& frame) override
    {
        THeadlessBackend::Present(frame);
        Step();
    }
    // The walk looks at the screen at least on every beat of the window
    // timer, however long the program sleeps between the ticks it needs.
    void Wait(int timeoutMs) override
    {
        Step();
        if (const TPDAUIEngineWinCE* host = TPDAUIEngineWinCE::Instance()) {
            const uint32_t beat = TPDAUIEngineWinCE::TimerPeriodMs;
            const int next = (int)(beat - (Now() - host->startTick) % beat);
            if (timeoutMs < 0 || next < timeoutMs)
                timeoutMs = next;
        }
        THeadlessBackend::Wait(timeoutMs);
    }
    void Idle() override
    {
        Step();
        THeadlessBackend::Idle();
    }

    // What the walk runs: the rows it walks (pending ones are listed, not run).
    std::vector<const Row*> rows;
    std::vector<const Row*> pending;
    std::vector<Seen> seen;
    std::vector<std::string> failures;
    std::string frames;  // folder for the frames kept, "" for none
    bool quitAsked = false, quitConfirmed = false;
    uint32_t firstOpenedAt = 0;
    // Called after each row is closed (the benchmark reads memory here).
    std::function<void(size_t)> afterRow;
    // After the rows the drive runs a whole loop before the quit.
    bool driveLoop = true;
    std::vector<DriveSeen> driven;
    double driveFrom = -1, driveTo = -1;  // the drive's time when the loop began and ended

    WalkApp* app = nullptr;

    // Every library request a row raised was answered exactly once (a refused
    // login is left open by design).
    void CheckAnswers()
    {
        const enginelib::Recorder& r = app->engine.recorder;
        for (const Seen& s : seen) {
            for (size_t i = s.requestsFrom; s.row && i < s.requestsTo && i < r.requests.size(); ++i) {
                const enginelib::Recorder::Request& q = r.requests[i];
                if (q.kind != enginelib::Recorder::ReqLogin && !r.ExpectOneAnswer(q.id))
                    failures.push_back(Describe(*s.row) + ": request " + std::to_string(q.id) + " answered " +
                                       std::to_string(q.answers) + " times, not once");
            }
        }
    }

private:
    enum class Phase { Base, Buttons, Menu, Open, Closing, Drive, Quit, QuitBox, Done };

    TPDAUIEngine* Ui() const { return app ? app->uiEngine : nullptr; }
    TPageMap* Map() const { return app && app->mainPage ? app->mainPage->LiveMapPage() : nullptr; }
    TPDAUIEngineElementPage* Top() const { return Ui() ? Ui()->GetTopPage() : nullptr; }
    TPageMenu* Menu() const { return dynamic_cast<TPageMenu*>(Top()); }

    void Fail(const std::string& what) { failures.push_back(Describe(*rows[next_]) + ": " + what); }

    // Taps the middle of an element; with a frames folder, "what x y" goes to
    // its taps.txt (the window walk under Xvfb taps there; a long press is
    // noted as "hold_<element>").
    void Tap(TPDAUIEngineElement* e, const std::string& what)
    {
        const TRectIG r = e->GetScreenRect();
        TapAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, what);
    }
    void TapAt(int x, int y, const std::string& what)
    {
        PointerDown(x, y).After(80).PointerUp(x, y);
        Note(what, x, y);
    }
    void Note(const std::string& what, int x, int y)
    {
        if (!frames.empty())
            if (FILE* f = std::fopen((frames + "/taps.txt").c_str(), "a")) {
                std::fprintf(f, "%s %d %d\n", what.c_str(), x, y);
                std::fclose(f);
            }
    }
    // A button shown on the page (found in the page's tree; on the card a
    // slider box shows), or null.
    static TPDAUIEngineElement* Shown(TPDAUIEngineElementPage* page, const char* id)
    {
        TPDAUIEngineElement* e = page ? page->FindElement(id, false) : nullptr;
        if (!e || !e->IsShown())
            return nullptr;
        const TRectIG r = e->GetScreenRect();
        return r.right > r.left && r.bottom > r.top ? e : nullptr;
    }

    // The frame on screen now, as "<row>_<name>.png" ("end_<name>.png" after the rows).
    void Keep(const std::string& name, bool end = false)
    {
        const Frame* last = LastFrame();
        if (!last || frames.empty())
            return;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%03zu_", seen.size());
        const std::string path = frames + "/" + (end ? std::string("end_") : prefix) + name + ".png";
        if (WritePng(*last, path) && !end)
            seen.back().frame = path;
    }

    bool AtBase()
    {
        TPDAUIEngine* ui = Ui();
        return ui && ui->GetPageCount() == 1 && Map() && Now() > 4000;
    }

    void Step()
    {
        if (busy_ || phase_ == Phase::Done || Now() < waitUntil_)
            return;
        busy_ = true;
        Run();
        busy_ = false;
    }

    void Run()
    {
        TPDAUIEngine* ui = Ui();
        switch (phase_) {
        case Phase::Base: {
            if (!AtBase())
                return;
            CheckMapLayout();
            if (next_ >= rows.size() && driveLoop && driveFrom < 0 && StartDrive())
                return;
            if (next_ >= rows.size()) {
                phase_ = Phase::Quit;
                Tap(Map()->btnNavigationMenu, "btnNavigationMenu");
                waitUntil_ = Now() + 600;
                return;
            }
            const Row& row = *rows[next_];
            mapBefore_ = Steady(LayoutOf(Map()));
            mapRow_ = next_;
            baseTop_ = Top();
            KeepStart();
            if (const Frame* f = LastFrame())
                basePixels_ = f->pixels;
            requests_ = app->engine.recorder.requests.size();
            seen.push_back({&row, "", "", Now(), 0});
            phase_ = Phase::Open;
            waitUntil_ = Now() + 700;
            baseCount_ = ui->GetPageCount();
            steps_ = StepsOf(row);
            stepsBegun_ = false;
            switch (row.route) {
            case Route::Button:
                StartButtons(row);
                break;
            case Route::Hold:
                Hold(row);
                break;
            case Route::MenuCell:
                path_.clear();
                for (std::stringstream in(row.arg); in.good();) {
                    int n = 0;
                    char slash;
                    in >> n;
                    path_.push_back(n);
                    in >> slash;
                }
                Tap(Map()->btnNavigationMenu, "btnNavigationMenu");
                phase_ = Phase::Menu;
                break;
            case Route::Command:
            case Route::Request:
                app->PostEngineCommand(row.id, row.arg);
                break;
            case Route::Drive:
                break;
            }
            // The drive's own page may come first; a drive row waits a whole loop.
            openDeadline_ = Now() + (row.route == Route::Drive ? kLoopMs : 60000);
            return;
        }
        case Phase::Menu: {
            TPageMenu* menu = Menu();
            if (!menu) {
                Fail("the menu did not open");
                phase_ = Phase::Open;
                return;
            }
            const int n = path_.front();
            TPDAUIEngineElement* cell = nullptr;
            for (int i = 0; i < menu->boxMenuItems->children.Count() && !cell; ++i) {
                TItemComanda* item = menu->ItemOfCell(menu->boxMenuItems->children[i]);
                if (item && item->Comanda() == n)
                    cell = menu->boxMenuItems->children[i];
            }
            if (!cell && menu->screenCount > 1 && menu->currentScreen + 1 < menu->screenCount) {
                Tap(menu->boxMenuItems->children[menu->boxMenuItems->children.Count() - 1], "nextScreen");
                waitUntil_ = Now() + 500;
                return;
            }
            if (!cell) {
                Fail("no cell for " + std::to_string(n));
                phase_ = Phase::Open;
                return;
            }
            Tap(cell, "cell" + std::to_string(n));
            path_.erase(path_.begin());
            waitUntil_ = Now() + 700;
            if (path_.empty()) {
                phase_ = Phase::Open;
                baseCount_ = ui->GetPageCount();
            }
            return;
        }
        case Phase::Buttons:
            NextButton();
            return;
        case Phase::Open: {
            const Row& row = *rows[next_];
            TPDAUIEngineElementPage* top = Top();
            if (top && top != baseTop_ && Now() < openDeadline_) {
                const std::string cls = ClassName(*top);
                // Not yet this row's page: the drive's page is on top, or the
                // drive has not opened its page yet.
                if ((DrivePage(cls) && cls != row.page) || (row.route == Route::Drive && cls != row.page))
                    return;
            } else if (row.route == Route::Drive && Now() < openDeadline_) {
                return;
            }
            if (!stepsBegun_) {
                // The page beneath is the one to come back to: the one on top
                // when the route took its last step (the menu, for a menu
                // cell's page; the map beneath a sub-menu built in place), with
                // the focus it has now.
                const int count = ui->GetPageCount();
                if (top && top != baseTop_ && count > 1)
                    baseTop_ = ui->GetPage(std::max(1, std::min(baseCount_, count - 1)) - 1);
                baseFocus_ = baseTop_->focusedElement;
                stepsBegun_ = true;
                stepDeadline_ = Now() + 10000;
            }
            if (!steps_.empty()) {
                NextStep();
                return;
            }
            const std::string page = top && top != baseTop_ ? ClassName(*top) : "";
            seen.back().page = page;
            if (!firstOpenedAt)
                firstOpenedAt = Now();
            Keep(page.empty() ? "none_" + std::to_string(row.id) : page);
            if (page != row.page)
                Fail("the top page is " + (page.empty() ? std::string("the one beneath") : page));
            // The frame shows the page: it differs from the one before the route.
            if (!page.empty() && ChangedPixels() < kShownPixels)
                Fail("the screen hardly changed when " + page + " opened (" + std::to_string(ChangedPixels()) +
                     " pixels)");
            if (page.empty()) {
                Closed();
                return;
            }
            opened_ = top;
            CloseOpened();
            phase_ = Phase::Closing;
            deadline_ = Now() + 60000;  // the drive's page may stay on top a while
            waitUntil_ = Now() + 200;
            return;
        }
        case Phase::Closing:
            if ((Top() == baseTop_ && ui->IsOnStack(baseTop_)) || GoneWithOpened()) {
                Closed();
            } else if (Top() == opened_ && Now() > retryAt_) {
                // The drive's own page took the tap meant for this one: again.
                IgnoredCommand();
                CloseOpened();
            } else if (Now() > deadline_) {
                const TPageMessageBox* box = dynamic_cast<TPageMessageBox*>(Top());
                Fail("still open: " + ClassName(*Top()) + (box ? std::string(" \"") + box->message.c_str() + "\"" : ""));
                ui->ClosePagesUntilFirst();
                seen.back().closedAt = Now();
                ++next_;
                phase_ = Phase::Base;
                waitUntil_ = Now() + 500;
            }
            return;
        case Phase::Drive:
            Drive();
            return;
        case Phase::Quit:
            if (TPageMenu* menu = Menu()) {
                Keep("quit_menu", true);
                Tap(menu->btnQuit, "btnQuit");
                phase_ = Phase::QuitBox;
                waitUntil_ = Now() + 600;
                quitAsked = true;
            }
            return;
        case Phase::QuitBox:
            if (TPDAUIEngineElement* yes = Shown(Top(), "btnYes")) {
                seen.push_back({nullptr, ClassName(*Top()), "", Now(), 0});
                Keep("quit_box", true);
                Tap(yes, "btnYes");
                quitConfirmed = true;
                phase_ = Phase::Done;
            }
            return;
        case Phase::Done:
            return;
        }
    }

    // Closes the page the route opened, as its row says.
    void CloseOpened()
    {
        const Row& row = *rows[next_];
        retryAt_ = Now() + 5000;
        switch (row.close) {
        case Close::Button:
            if (TPDAUIEngineElement* b = Shown(opened_, row.closeArg))
                Tap(b, row.closeArg);
            else
                Fail(std::string("no ") + row.closeArg + " shown to close it");
            break;
        case Close::Command:
            Ui()->PostCommand(TPDAUIEngineCommand(opened_, row.closeArg));
            break;
        case Close::Itself:
        case Close::None:
            retryAt_ = UINT32_MAX;
            break;
        }
    }

    // The page is gone: the page beneath has its focus back, each request was
    // answered once.
    void Closed()
    {
        const Row& row = *rows[next_];
        if (Top() != baseTop_)
            Fail("another page is on top after closing");
        else if ((row.flags & Rebuilds) && baseTop_->focusedElement)
            Fail("the page beneath, built again, gave the focus to " + Id(baseTop_->focusedElement));
        else if (!(row.flags & Rebuilds) && baseTop_->focusedElement != baseFocus_)
            Fail("the focus did not come back to the page beneath: " + Id(baseFocus_) + " then, " +
                 Id(baseTop_->focusedElement) + " now");
        // Checked once the run is over: a modal request is answered only when
        // its loop has returned.
        seen.back().requestsFrom = requests_;
        seen.back().requestsTo = app->engine.recorder.requests.size();
        (void)row;
        seen.back().closedAt = Now();
        if (afterRow)
            afterRow(next_);
        ++next_;
        phase_ = Phase::Base;
        waitUntil_ = Now() + 300;
        // Back from a menu cell's page to the menu: the menu goes too.
        if (TPageMenu* menu = Menu()) {
            if (TPDAUIEngineElement* b = Shown(menu, "btnMap"))
                Tap(b, "btnMap");
            else if (TPDAUIEngineElement* c = Shown(menu, "btnCancel"))
                Tap(c, "btnCancel");
        }
    }

    // A closing command goes to the page itself, whatever is above it: one
    // that is still there seconds later ignored it.
    void IgnoredCommand()
    {
        const Row& row = *rows[next_];
        if (row.close == Close::Command)
            Fail(std::string("still open after \"") + row.closeArg + "\": sent again");
    }

    // On the map page again (and at the first row): the page, but for what
    // shows the drive's live values, is where a fresh layout of the page puts
    // it (its layout does not hang on what came before, such as the library's
    // status shown at the start), and a page visited left it as the row found it.
    void CheckMapLayout()
    {
        TPageMap* map = Map();
        const bool first = mapRow_ == SIZE_MAX && seen.empty();
        if ((mapRow_ >= rows.size() && !first) || !map)
            return;
        const std::string who = first ? std::string("at the start") : Describe(*rows[mapRow_]);
        const Layout shown = Steady(LayoutOf(map));
        TPDAUIEngineElementBox::ForgetMinimumSizes();
        map->SetBounds(map->left, map->top, map->width, map->height);
        map->Invalidate();
        const Layout fresh = Steady(LayoutOf(map));
        std::string changes = LayoutChanges(shown, fresh);
        if (!changes.empty())
            failures.push_back(who + ": the map page is not where it is laid out afresh" + changes);
        if (!first && *rows[mapRow_]->page && !seen.back().page.empty()) {
            changes = LayoutChanges(mapBefore_, fresh);
            if (!changes.empty())
                failures.push_back(who + ": the map page changed" + changes);
        }
        mapRow_ = SIZE_MAX;
    }
    // The map page without the parts whose size follows the drive's live
    // values, each with what lies inside it.
    static Layout Steady(const Layout& page)
    {
        static const char* const kLive[] = {
            "usercontrolMapInfoNext",      // the next manoeuvre's text, one line or more
            "boxMapCentreSpacer",          // the room the two around it leave
            "boxMapBottom",                // the current road, the satellites, the battery, the time
            "boxPolivalentDataContainer",  // the data fields' values and units
            "boxAutoHideMessage",          // a notice, shown for a moment
            "usercontrolMapScale",         // the scale corner's two cards: the status
            "usercontrolMapStatus",        // shows while the library has one
        };
        Layout out;
        for (const auto& e : page) {
            // Each id along the path, without its place ("#n").
            bool live = false;
            std::istringstream path(e.first);
            for (std::string part; !live && std::getline(path, part, '/');) {
                part = part.substr(0, part.find('#'));
                live = std::any_of(std::begin(kLive), std::end(kLive), [&](const char* id) { return part == id; });
            }
            if (!live)
                out.push_back(e);
        }
        return out;
    }

    // The page the route started from, with its focus.
    void KeepStart()
    {
        startTop_ = baseTop_;
        startFocus_ = startTop_ ? startTop_->focusedElement : nullptr;
    }
    // A picker opens its first step over itself (the place to search around,
    // the category) and goes with that step when it is cancelled: the page to
    // come back to is then the one the route started from, with the focus it
    // had. (A menu cell's page comes back to the menu, which stays.)
    bool GoneWithOpened()
    {
        if (rows[next_]->route == Route::MenuCell || baseTop_ == startTop_ || Ui()->IsOnStack(baseTop_) ||
            Top() != startTop_)
            return false;
        baseTop_ = startTop_;
        baseFocus_ = startFocus_;
        return true;
    }

    // The loop begins now, on the map page: each moment of the loop comes once
    // in the next period, from here on.
    bool StartDrive()
    {
        TNavSimulation* sim = app->engine.simulation;
        if (!sim) {
            failures.push_back("the drive: no simulation to drive");
            return false;
        }
        if (sim->Guided())
            failures.push_back("the drive: the car follows a route chosen by a row, not the demo's loop");
        // The map follows the car again (a row may have left it elsewhere), as
        // the driver would have it.
        TPDAUIEngineElement* centre = Shown(Map(), "btnAutoCenter");
        if (centre && !centre->pressed && !centreTapped_) {
            Tap(centre, "btnAutoCenter");
            centreTapped_ = true;
            waitUntil_ = Now() + 700;
            return true;
        }
        if (centre && !centre->pressed)
            failures.push_back("the drive: the map does not follow the car (auto-centre stays off)");
        const TDemoRoute& route = TDemoRoute::Get();
        driveFrom = sim->Now();
        driveTo = driveFrom + route.Period();
        moments_.clear();
        for (const DriveMoment& m : kDriveMoments) {
            double t = route.EventTime(m.event, m.metres);
            while (t < driveFrom)
                t += route.Period();
            moments_.push_back({m.name, t});
        }
        std::sort(moments_.begin(), moments_.end(),
                  [](const std::pair<std::string, double>& a, const std::pair<std::string, double>& b) {
                      return a.second < b.second;
                  });
        momentPixels_.clear();
        drivePage_ = nullptr;
        phase_ = Phase::Drive;
        return true;
    }

    // A step of the loop: the frame at each moment as it is shown, the pages
    // the drive opens seen and left to go by themselves, the quit at the end.
    void Drive()
    {
        const double t = app->engine.simulation->Now();
        TPDAUIEngine* ui = Ui();
        TPDAUIEngineElementPage* top = Top();
        if (drivePage_ && !ui->IsOnStack(drivePage_)) {
            driven[drivePageSeen_].closedAt = t;
            drivePage_ = nullptr;
        }
        if (top && ui->GetPageCount() > 1 && top != drivePage_) {
            const std::string cls = ClassName(*top);
            if (!DrivePage(cls) || drivePage_) {
                failures.push_back("the drive opened " + cls + " at " + std::to_string(t) + " s");
                ui->ClosePagesUntilFirst();
                drivePage_ = nullptr;
                return;
            }
            drivePage_ = top;
            drivePageSeen_ = driven.size();
            driven.push_back({cls, t, KeepDrive(cls), 0, true, -1});
        } else if (drivePage_ && t - driven[drivePageSeen_].at > kDrivePageS) {
            failures.push_back("the drive: " + driven[drivePageSeen_].what + " still open after " +
                               std::to_string(kDrivePageS) + " s");
            ui->ClosePagesUntilFirst();
            drivePage_ = nullptr;
        }
        while (!moments_.empty() && t >= moments_.front().second) {
            DriveSeen seen{moments_.front().first, t, KeepDrive(moments_.front().first), 0};
            if (const Frame* f = LastFrame()) {
                size_t n = f->pixels.size();
                if (f->pixels.size() == momentPixels_.size()) {
                    n = 0;
                    for (size_t i = 0; i < f->pixels.size(); ++i)
                        n += f->pixels[i] != momentPixels_[i];
                }
                seen.changed = n;
                momentPixels_ = f->pixels;
            }
            driven.push_back(seen);
            moments_.erase(moments_.begin());
            // The driver closes the drive's page to see the map at the next moment.
            if (drivePage_ && Top() == drivePage_) {
                if (TPDAUIEngineElement* close = Shown(drivePage_, "btnCancel")) {
                    Tap(close, "btnCancel");
                    driven[drivePageSeen_].closedByWalk = true;
                    waitUntil_ = Now() + 500;
                    return;
                }
            }
        }
        if (t >= driveTo && !drivePage_) {
            phase_ = Phase::Base;
            waitUntil_ = Now() + 300;
        }
    }

    // The frame on screen now as "drive_<nn>_<name>.png"; the path, or "".
    std::string KeepDrive(const std::string& name)
    {
        const Frame* last = LastFrame();
        if (!last || frames.empty())
            return "";
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "drive_%02zu_", driven.size());
        const std::string path = frames + "/" + prefix + name + ".png";
        return WritePng(*last, path) ? path : "";
    }

    // A long press on a map element: in its middle, or at "id@x,y" (per cent
    // of its width and height).
    void Hold(const Row& row)
    {
        const std::string arg = row.arg;
        const size_t at = arg.find('@');
        int px = 50, py = 50;
        if (at != std::string::npos)
            std::sscanf(arg.c_str() + at + 1, "%d,%d", &px, &py);
        TPDAUIEngineElement* e = Shown(Map(), arg.substr(0, at).c_str());
        if (!e) {
            Fail("the element is not shown");
            return;
        }
        const TRectIG r = e->GetScreenRect();
        const int x = r.left + (r.right - r.left) * px / 100, y = r.top + (r.bottom - r.top) * py / 100;
        PointerDown(x, y).After(1200).PointerUp(x, y);
        waitUntil_ = Now() + 1900;
        Note("hold_" + arg, x, y);
    }

    // ---- routes of more than one step ----

    // A button route "a/b": a is tapped first while b is not shown.
    void StartButtons(const Row& row)
    {
        const std::string path = row.arg;
        const size_t slash = path.rfind('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        buttons_.clear();
        if (slash != std::string::npos && !Shown(Map(), last.c_str()))
            for (std::stringstream in(path.substr(0, slash)); in.good();) {
                std::string id;
                std::getline(in, id, '/');
                buttons_.push_back(id);
            }
        buttons_.push_back(last);
        phase_ = Phase::Buttons;
        NextButton();
    }
    void NextButton()
    {
        const std::string id = buttons_.front();
        buttons_.erase(buttons_.begin());
        // The taps before the last one change the map page themselves.
        if (buttons_.empty())
            mapBefore_ = Steady(LayoutOf(Map()));
        if (TPDAUIEngineElement* b = Shown(Map(), id.c_str()))
            Tap(b, id);
        else
            Fail("the button " + id + " is not shown");
        waitUntil_ = Now() + 700;
        if (buttons_.empty())
            phase_ = Phase::Open;
    }

    // The row's next step: its page on top (waited for a while), its element tapped.
    void NextStep()
    {
        const walk::Step step = steps_.front();
        TPDAUIEngineElementPage* top = Top();
        const std::string cls = top ? ClassName(*top) : "";
        if (cls != step.page && Now() < stepDeadline_)
            return;
        steps_.erase(steps_.begin());
        const std::string what = step.element + (step.row >= 0 ? "#" + std::to_string(step.row) : "");
        TPDAUIEngineElement* e = cls == step.page ? Shown(top, step.element.c_str()) : nullptr;
        auto* list = dynamic_cast<TPDAUIEngineElementListBox*>(e);
        if (cls != step.page) {
            Fail("before " + what + " the top page is " + (cls.empty() ? "none" : cls) + ", not " + step.page);
            steps_.clear();
        } else if (!e || (step.row >= 0 && (!list || !list->IsValidIndex(step.row)))) {
            Fail("no " + what + " shown on " + cls);
            steps_.clear();
        } else {
            if (cls != lastStepPage_)
                Keep(cls);
            lastStepPage_ = cls;
            if (step.row < 0) {
                Tap(e, what);
            } else {
                // The middle of the row, as the list lays its rows out.
                const TRectIG r = e->GetScreenRect();
                const int y = r.top + list->borders[TPDAUIEngineElement::StateNormal].width + list->padding.top +
                              step.row * list->GetRowPitch() + list->rowHeight / 2 -
                              (list->scrollBar.visible ? list->scrollBar.position : 0);
                TapAt((r.left + r.right) / 2, y, what);
            }
        }
        if (steps_.empty())
            lastStepPage_.clear();
        waitUntil_ = Now() + 700;
        stepDeadline_ = Now() + 10000;
    }

    static std::string Id(TPDAUIEngineElement* e) { return e ? std::string("\"") + e->id.c_str() + "\"" : "none"; }

    size_t ChangedPixels() const
    {
        const Frame* f = const_cast<WalkBackend*>(this)->LastFrame();
        if (!f || f->pixels.size() != basePixels_.size())
            return f ? f->pixels.size() : 0;
        size_t n = 0;
        for (size_t i = 0; i < basePixels_.size(); ++i)
            n += basePixels_[i] != f->pixels[i];
        return n;
    }

    static constexpr size_t kShownPixels = 20000;  // the smallest notice changes some 115000
    std::vector<uint32_t> basePixels_;
    Layout mapBefore_;            // the map page as the row found it
    size_t mapRow_ = SIZE_MAX;    // the row it is compared for when the walk is back
    static constexpr uint32_t kLoopMs = 900000;  // a whole loop of the demo drive
    static constexpr double kDrivePageS = 120;     // a drive's page goes within this
    std::vector<std::pair<std::string, double>> moments_;  // still to come, by time
    std::vector<uint32_t> momentPixels_;
    TPDAUIEngineElementPage* drivePage_ = nullptr;  // compared only while on the stack
    size_t drivePageSeen_ = 0;
    bool centreTapped_ = false;
    Phase phase_ = Phase::Base;
    size_t next_ = 0;
    bool busy_ = false;
    uint32_t waitUntil_ = 0, deadline_ = 0, openDeadline_ = 0, retryAt_ = 0;
    TPDAUIEngineElementPage* opened_ = nullptr;  // compared only while on top
    size_t requests_ = 0;
    std::vector<int> path_;
    std::vector<std::string> buttons_;  // a button route's taps still to come
    std::vector<walk::Step> steps_;     // the row's further steps still to come
    bool stepsBegun_ = false;
    std::string lastStepPage_;
    int baseCount_ = 1;  // the pages open when the route took its last step
    uint32_t stepDeadline_ = 0;
    TPDAUIEngineElementPage* baseTop_ = nullptr;
    TPDAUIEngineElement* baseFocus_ = nullptr;
    TPDAUIEngineElementPage* startTop_ = nullptr;  // compared only while on the stack
    TPDAUIEngineElement* startFocus_ = nullptr;
};

// The program folder (the source skins under "symbols", the default key map),
// its own settings and lock folders, the backend installed: the walk runs on
// construction's Run() and everything is removed afterwards.
class Walk {
public:
    Walk(const std::string& sourceDir, const std::string& tempDir) : dir_(tempDir)
    {
        const fs::path program = dir_ / "program";
        fs::create_directories(program / "symbols");
        fs::create_directory_symlink(sourceDir + "/skins", program / "symbols/skins");
        fs::create_directory_symlink(sourceDir + "/sounds", program / "symbols/sounds");
        fs::copy_file(sourceDir + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
        // The library's folder as the build lays it out: its data beside the map's
        // font, which writes road names and signposts.
        const fs::path library = program / "symbols/enginelib";
        fs::create_directories(library / "fonts");
        for (const fs::directory_entry& part : fs::directory_iterator(sourceDir + "/enginelib/nav/data"))
            fs::create_symlink(part.path(), library / part.path().filename());
        fs::create_symlink(sourceDir + "/skins/default/DejaVuSans.ttf", library / "fonts/DejaVuSans.ttf");
        fs::create_directories(dir_ / "locks");
        WinSetLockFolder(dir_ / "locks");
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        auto made = std::make_unique<WalkBackend>();
        backend = made.get();
        WinUseBackend(std::move(made));
        TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
        app = std::make_unique<WalkApp>(program.string(), library.string());
        backend->app = app.get();
        for (const Row& row : kRows) {
            if (row.flags & Pending)
                backend->pending.push_back(&row);
            else if (!(row.flags & NoWalk))
                backend->rows.push_back(&row);
        }
    }
    ~Walk()
    {
        app.reset();
        WinUseBackend(nullptr);
        TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
        unsetenv("XDG_DATA_HOME");
    }
    // Starts the program and runs its message loop until it ends; the walk's
    // virtual time is bounded by limitMs.
    bool Run(uint32_t limitMs)
    {
        backend->SetTimeLimit(limitMs);
        if (!app->Init())
            return false;
        ranWith = app->Run();
        backend->CheckAnswers();
        return true;
    }

    WalkBackend* backend = nullptr;
    std::unique_ptr<WalkApp> app;
    bool ranWith = true;

private:
    fs::path dir_;
};

} // namespace walk
