// Writes the library's "common..." images into a skin folder, or with --check
// tells which files there differ from what it would write.
//
//   mkcommon <font.ttf> <icons.ttf> <en.lng> <skin folder> [--check]
//
// icons.ttf is the icon font the pictograms come from (Debian's
// fonts-material-design-icons-iconfont, MaterialIcons-Regular.ttf).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "enginelib/draw/ImageCodecs.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TCairoFont.h"
#include "enginelib/nav/TCommonImages.h"

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: mkcommon <font.ttf> <icons.ttf> <en.lng> <skin folder> [--check]\n");
        return 2;
    }
    const std::string font = argv[1], icons = argv[2], language = argv[3], folder = argv[4];
    const bool check = argc > 5 && std::string(argv[5]) == "--check";
    // Without the icon font every pictogram would silently turn into letters.
    if (!TCairoFont(icons).Face()) {
        std::fprintf(stderr,
                     "mkcommon: cannot read the icon font %s (install fonts-material-design-icons-iconfont)\n",
                     icons.c_str());
        return 1;
    }
    int differ = 0, written = 0;
    for (const std::string& name : TCommonImages::Names()) {
        const std::unique_ptr<TDibIG> image = TCommonImages::Draw(name, font, language, icons);
        std::vector<uint8_t> png;
        if (!image || !PngEncode(*image, png)) {
            std::fprintf(stderr, "mkcommon: cannot draw %s\n", name.c_str());
            return 1;
        }
        const std::string path = folder + "/" + name + ".png";
        std::error_code ignored;  // a folder that cannot be made fails the write below
        if (!check)
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (check) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (disk != png) {
                std::fprintf(stderr, "mkcommon: %s differs from the generator\n", path.c_str());
                ++differ;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), (std::streamsize)png.size());
        if (!out) {
            std::fprintf(stderr, "mkcommon: cannot write %s\n", path.c_str());
            return 1;
        }
        ++written;
    }
    if (check) {
        if (differ)
            std::fprintf(stderr, "mkcommon: %d of the library's images are out of date: run mkcommon without --check\n",
                         differ);
        return differ ? 1 : 0;
    }
    std::printf("mkcommon: wrote %d images into %s\n", written, folder.c_str());
    return 0;
}
