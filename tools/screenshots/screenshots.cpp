// The README's pictures of the main screens, made by the program itself: the
// program walk's runner (tests/app/walk_runner.h) starts it on the headless
// window with the default skin from the source tree, opens the menu, the
// address search and the data tree through their routes as a user would, lets
// the demo drive run a loop, and keeps the frames as
//     <folder>/menu.png, address_search.png, data_tree.png, map_driving.png
// Usage: screenshots <folder>. Exits with 1 when a picture could not be made.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "walk_runner.h"

namespace {

namespace fs = std::filesystem;

// The pages shown, each by the walk's row that opens it.
struct Shot {
    walk::Route route;
    int id;
    const char* file;
};
const Shot kPages[] = {
    {walk::Route::Button, 2, "menu.png"},             // the map's menu button
    {walk::Route::MenuCell, 272, "address_search.png"},  // Find, then Address
    {walk::Route::Command, 126, "data_tree.png"},     // the library's data
};
// The drive's moment shown on the map: a junction ahead, its signpost and lanes.
const char* const kDriveMoment = "M3_signpost_lanes";
const char* const kDriveFile = "map_driving.png";

bool Keep(const std::string& frame, const fs::path& to)
{
    std::error_code ec;
    if (frame.empty() || !fs::copy_file(frame, to, fs::copy_options::overwrite_existing, ec)) {
        std::fprintf(stderr, "screenshots: %s was not made%s%s\n", to.c_str(), ec ? ": " : "",
                     ec ? ec.message().c_str() : "");
        return false;
    }
    std::printf("%s\n", to.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots <folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "screenshots: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    char pattern[] = "/tmp/orbeta-screenshots-XXXXXX";
    const char* temp = mkdtemp(pattern);
    if (!temp) {
        std::fprintf(stderr, "screenshots: no temporary folder\n");
        return 1;
    }
    bool ok = true;
    {
        walk::Walk run(ORBETA_SOURCE_DIR, temp);
        walk::WalkBackend& b = *run.backend;
        b.frames = (fs::path(temp) / "frames").string();
        fs::create_directories(b.frames);
        b.rows.clear();
        for (const Shot& s : kPages)
            for (const walk::Row& row : walk::kRows)
                if (row.route == s.route && row.id == s.id) {
                    b.rows.push_back(&row);
                    break;
                }
        if (!run.Run(10 * 60 * 1000)) {
            std::fprintf(stderr, "screenshots: the program did not start\n");
            ok = false;
        }
        // The walk's own checks are the walk test's to tell; a picture is
        // still made unless its page did not open.
        if (!b.failures.empty())
            std::fprintf(stderr, "screenshots: note: the walk saw %zu problems (tests/app/test_walk.cpp tells them)\n",
                         b.failures.size());
        for (const Shot& s : kPages) {
            std::string frame;
            for (const walk::Seen& seen : b.seen)
                if (seen.row && seen.row->route == s.route && seen.row->id == s.id && frame.empty())
                    frame = seen.frame;
            ok = Keep(frame, out / s.file) && ok;
        }
        std::string drive;
        for (const walk::DriveSeen& d : b.driven)
            if (d.what == kDriveMoment && drive.empty())
                drive = d.frame;
        ok = Keep(drive, out / kDriveFile) && ok;
    }
    fs::remove_all(temp, ec);
    return ok ? 0 : 1;
}
