/*
 * Checks that a "/compileskins" killed at random moments always leaves a compiled skin the next
 * start can use. Forked children first compile an older form of the skin, which has one extra
 * page, and then the current skin, giving the old and the fresh compiled file sets. In each round
 * the old set is restored, a compile child is started and killed after a seeded random delay, and
 * any compiled page whose bytes match neither set is counted as torn. An in-process checker host
 * then loads the compiled skin and every page, and the result is sorted into old, new, XML or a
 * fault. Take and Put snapshot and restore a folder as name-to-bytes maps.
 */
#include "CompileKill.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "enginelib/nav/TConfig.h"
#include "platform/wince/TOrbetaAppWinCE.h"
#include "platform/wince/TPDAUIEngineWinCE.h"
#include "support/TestPaths.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "wincore/WinApi.h"
#include "wincore/headless/THeadlessBackend.h"

namespace compilekill {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // name -> content

// Each App clears its data folder, reads library data from the source tree and gets its own
// settings object before Init runs.
class App : public TOrbetaAppWinCE {
public:
    App(const fs::path& folder, const char* line)
    {
        programFolder = folder.string().c_str();
        commandLine = line;
        engine.dataFolder.clear();
        engine.libraryFolder = testpaths::SourceDir() + "/enginelib/nav/data";
        engine.config = new TConfig("");
    }
};

std::string Read(const fs::path& file)
{
    // Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Files Take(const fs::path& folder)
{
    Files files;
    // With the error_code overload, a missing folder gives an empty map instead of throwing; only
    // regular files are taken, and subfolders are skipped.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file())
            files[e.path().filename().string()] = Read(e.path());
    return files;
}

void Put(const fs::path& folder, const Files& files)
{
    // The folder is emptied first, so after a restore it holds exactly the files in the map and
    // nothing left over from a killed compile.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& f : files)
        std::ofstream(folder / f.first, std::ios::binary) << f.second;
}

// A program folder with the fixture skin as its default skin and the default key map.
void MakeProgram(const fs::path& program)
{
    const fs::path skin = program / "symbols/skins/default";
    fs::create_directories(skin);
    fs::copy(testpaths::Fixture("skins/fixture"), skin, fs::copy_options::recursive);
    fs::copy_file(testpaths::SourceDir() + "/skins/default/ObKeys_D.cxml", program / "ObKeys_D.cxml");
}

// A child process that compiles the program's skin, quietly, on a backend and
// single-instance locks of its own.
pid_t StartCompile(const fs::path& program, const fs::path& locks)
{
    // Flushing before fork keeps buffered output from being written once by the parent and again
    // by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    // The parent gets the child's pid and returns at once; only the child runs the compile below.
    if (child != 0)
        return child;
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    // The child gets its own backend and lock folder, so its single-instance check never meets the
    // checker host in the parent.
    WinUseBackend(std::make_unique<THeadlessBackend>(800, 480));
    WinSetLockFolder(locks.string());
    App app(program, "/compileskins");
    app.Init();
    // _exit ends the child without running destructors or flushing stdio buffers copied from the
    // parent; the status is 0 only for a compile whose exitCode is 0.
    _exit(app.exitCode == 0 ? 0 : 1);
}

bool Wait(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    // A child killed by a signal or exiting nonzero counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The next start, as far as the skin goes: the compiled skin loaded by its name
// and every page of the skin loaded, on the checker's host.
struct Start {
    std::string skin;                   // the skin that loaded
    std::vector<std::string> messages;  // what the user was told
    bool ended = false;                 // the program would have ended
};

Start NextStart(App& checker, THeadlessBackend& backend, const fs::path& skins,
                const std::vector<std::string>& pages)
{
    Start start;
    TPDAUIEngine* ui = checker.uiEngine;
    // Only message boxes shown during this start are collected; the count before it marks where
    // they begin.
    const size_t before = backend.MessageBoxes().size();
    ui->skinsFolder = skins.string().c_str();
    // skinCompiling is cleared so LoadSkin loads instead of compiling, and quit is cleared so a
    // quit from an earlier start is not counted again.
    ui->skinCompiling = 0;
    ui->quit = 0;
    DString skin("default.cskin"), error;
    if (!ui->LoadSkin(skin, "", "", "", error)) {
        start.ended = true;
        start.messages.push_back(error.c_str());
    } else {
        start.skin = skin.c_str();
        for (const std::string& name : pages) {
            TPDAUIEngineElementPage page(ui);
            page.LoadPage(ui, nullptr, nullptr, name.c_str());
            // ended stays true once any page has set quit.
            start.ended = start.ended || ui->quit;
        }
    }
    for (size_t i = before; i < backend.MessageBoxes().size(); ++i)
        start.messages.push_back(backend.MessageBoxes()[i].text);
    // quit is cleared again so the same checker host can serve the next start.
    ui->quit = 0;
    return start;
}

// Missing lists names in fresh but absent now; differing lists names now whose bytes match neither
// set, e.g. now {a: old bytes, b: torn} with fresh {a, b, c} gives "missing: c; neither old nor
// new: b".
std::string Differences(const Files& now, const Files& old, const Files& fresh)
{
    std::string missing, differing;
    for (const auto& f : fresh)
        if (!now.count(f.first))
            missing += " " + f.first;
    for (const auto& f : now) {
        const auto o = old.find(f.first), n = fresh.find(f.first);
        if ((o == old.end() || o->second != f.second) && (n == fresh.end() || n->second != f.second))
            differing += " " + f.first;
    }
    return "missing:" + (missing.empty() ? std::string(" none") : missing) +
           "; neither old nor new:" + (differing.empty() ? std::string(" none") : differing);
}

} // namespace

Report Run(const Options& options)
{
    Report report;
    const fs::path work = options.work;
    const fs::path program = work / "program", skins = program / "symbols/skins";
    const fs::path source = skins / "default", target = skins / "default.cskin";
    // This is the staging folder that is scanned for torn pages after each kill.
    const fs::path staged = skins / ".default.cskin.new";
    const fs::path locks = work / "child-locks";
    fs::create_directories(locks);
    MakeProgram(program);
    MakeProgram(work / "checker");
    std::vector<std::string> pages;
    // Page names are the stems of page*.xml files, e.g. pageFixture.xml gives "pageFixture"; they
    // are listed before pageOld.xml exists, so the checker never loads it.
    for (const auto& e : fs::directory_iterator(source))
        if (e.path().extension() == ".xml" && e.path().filename().string().rfind("page", 0) == 0)
            pages.push_back(e.path().stem().string());

    auto fault = [&](const std::string& line) { report.faults.push_back(line); };

    // The old compiled skin: one page more than the skin has now.
    fs::copy_file(source / "pageCompact.xml", source / "pageOld.xml");
    if (!Wait(StartCompile(program, locks))) {
        fault("the old skin does not compile");
        return report;
    }
    fs::remove(source / "pageOld.xml");
    const Files old = Take(target);
    const auto began = std::chrono::steady_clock::now();
    if (!Wait(StartCompile(program, locks))) {
        fault("the skin does not compile");
        return report;
    }
    // The time is taken from the second compile and includes the fork and the child's start-up.
    report.compileMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    const Files fresh = Take(target);
    // Unless the two sets differ and pageOld.cpage tells them apart, a kill's outcome could not be
    // attributed to either set.
    if (old == fresh || !old.count("pageOld.cpage") || fresh.count("pageOld.cpage")) {
        fault("the old and the new compiled skin are not told apart");
        return report;
    }

    // The checker: a host made as the program makes it, on its own program folder.
    auto* backend = dynamic_cast<THeadlessBackend*>(&WinBackend());
    if (!backend) {
        fault("the checker needs the headless backend");
        return report;
    }
    App checker(work / "checker", "/compileskins");
    checker.Init();
    if (!checker.uiEngine || checker.exitCode != 0) {
        fault("the checker's host does not start: " + checker.compileReport);
        return report;
    }
    // Process ends that a start asks for are swallowed, so a failing start cannot end the test
    // process.
    TPDAUIEngineWinCE::SetProcessEndHook([](int) {});
    // Both whole sets must start cleanly before any kill; otherwise later faults would say nothing
    // about the kills.
    for (const Files* expected : {&old, &fresh}) {
        Put(target, *expected);
        const Start s = NextStart(checker, *backend, skins, pages);
        if (s.ended || !s.messages.empty() || s.skin != "default.cskin")
            fault(std::string(expected == &old ? "the old" : "the new") + " compiled skin does not start cleanly: " +
                  (s.messages.empty() ? std::string("-") : s.messages[0]));
    }

    std::mt19937 random(options.seed);
    // Delays range up to 1.1 times one compile, so some kills come after the compile ended; e.g.
    // 200 ms gives up to 220 ms.
    std::uniform_real_distribution<double> moment(0.0, report.compileMs * 1.1);
    std::set<std::string> tornKept;
    for (int i = 0; i < options.kills; ++i) {
        Put(target, old);
        const double at = moment(random);
        const pid_t child = StartCompile(program, locks);
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(at));
        // The WNOHANG poll returns the pid only if the child already exited, which also reaps it;
        // otherwise it is killed and then reaped.
        const bool ended = waitpid(child, nullptr, WNOHANG) == child;
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            ++report.killed;
        } else {
            ++report.finished;
        }
        std::ostringstream when;
        when << "kill " << i << " at " << at << " ms" << (ended ? " (the compile had ended)" : "");

        // What a killed compile left aside: torn pages, for seeds and fixtures.
        std::error_code ec;
        for (const fs::path& folder : {staged, target})
            for (const auto& e : fs::directory_iterator(folder, ec)) {
                const std::string name = e.path().filename().string();
                if (e.path().extension() != ".cpage")
                    continue;
                const std::string bytes = Read(e.path());
                const auto n = fresh.find(name), o = old.find(name);
                // A page whose bytes match the old or fresh page of the same name is whole; only
                // other pages count as torn.
                if ((n != fresh.end() && n->second == bytes) || (o != old.end() && o->second == bytes))
                    continue;
                ++report.torn;
                // The key is name plus size, so each distinct torn length of a page is copied
                // once, e.g. pageA.cpage at 512 bytes becomes pageA-torn-512.cpage.
                if (!options.keepTorn.empty() && tornKept.insert(name + std::to_string(bytes.size())).second) {
                    fs::create_directories(options.keepTorn);
                    std::ofstream(fs::path(options.keepTorn) / (e.path().stem().string() + "-torn-" +
                                                                std::to_string(bytes.size()) + ".cpage"),
                                  std::ios::binary)
                        << bytes;
                }
            }

        const Files now = Take(target);
        const bool isOld = now == old, isNew = now == fresh;
        const Start s = NextStart(checker, *backend, skins, pages);
        // A compile that finished before its kill must have left exactly the fresh set.
        if (ended && !isNew) {
            fault(when.str() + ": the compile ended but the compiled skin is not the new one (" +
                  Differences(now, old, fresh) + ")");
        } else if (isOld || isNew) {
            if (s.ended || !s.messages.empty() || s.skin != "default.cskin")
                fault(when.str() + ": a whole compiled skin does not start cleanly: " +
                      (s.messages.empty() ? std::string("-") : s.messages[0]));
            else
                ++(isOld ? report.fromOld : report.fromNew);
        } else {
            // Neither: the start must run from XML, every message naming a file
            // of the compiled skin.
            bool named = !s.messages.empty();
            for (const std::string& m : s.messages)
                named = named && m.find("default.cskin") != std::string::npos;
            // An empty message list also fails, because named starts out false when there are no
            // messages.
            if (s.ended || !named)
                fault(when.str() + ": the compiled skin is neither the old nor the new one (" +
                      Differences(now, old, fresh) + ") and the start " + (s.ended ? "ends" : "runs") +
                      (s.messages.empty() ? " without a message" : " after: " + s.messages[0]));
            else
                ++report.fromXml;
        }
    }
    // The process-end hook is restored before Run returns.
    TPDAUIEngineWinCE::SetProcessEndHook(nullptr);
    return report;
}

} // namespace compilekill
