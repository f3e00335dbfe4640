#pragma once
#include <string>
#include <vector>

// Stops "/compileskins" at random moments and checks what the next start finds.
//
// A program folder is made whose default skin is the fixture skin; its compiled
// skin is compiled once from an older form of the skin (one page more), then,
// many times over, a child process compiles the skin as it is now and is killed
// after a random delay (seeded; up to the length of a whole compile). After each
// kill the compiled skin must be the old one or the new one, file for file; and
// the next start (the compiled skin and every page of the skin loaded) must run
// from it without a message, or else from XML with messages that name the
// damaged files of the compiled skin.
namespace compilekill {

struct Options {
    std::string work;       // an empty folder of the run's own
    unsigned seed = 1;
    int kills = 20;
    std::string keepTorn;   // when not empty: torn compiled pages found are copied here
};

struct Report {
    int killed = 0;         // children killed before they ended
    int finished = 0;       // children that ended before their kill
    int fromOld = 0, fromNew = 0, fromXml = 0;  // what each next start ran from
    int torn = 0;           // torn compiled pages seen (left aside by a killed compile)
    double compileMs = 0;   // one whole compile, child process included
    std::vector<std::string> faults;  // one line for each start that broke the rule
};

Report Run(const Options& options);

} // namespace compilekill
