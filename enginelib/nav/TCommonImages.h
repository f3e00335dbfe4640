#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TDibIG;

// The "common..." images the library defines for every skin: command icons in
// three states, place, file and message icons, the compass dials and tapes, the
// busy sand clock, the icon strips "toolbar_lumor_ob" (16 x 16 command cells) and
// "toolbar_lumor_ob2" (32 x 32 element cells, TCeldasIconos.h), the language flags
// and the waypoints' symbols ("symbols/flag"...). A generator writes them into the
// default skin; the skin may replace any of them.
class TCommonImages {
public:
    // Every name, in a fixed order.
    static std::vector<std::string> Names();
    // The picture of a name (16 bits with an alpha plane), null for an unknown name.
    // fontFile: the font of letters and labels; languageFile: the table whose
    // command names give the letters of icons without a pictogram; iconFontFile:
    // the icon font (Material Icons) the command and element pictograms come from.
    static std::unique_ptr<TDibIG> Draw(const std::string& name, const std::string& fontFile,
                                        const std::string& languageFile, const std::string& iconFontFile = "");
    // A command's icon (32 x 32, its normal state) for any number, known or not.
    static std::unique_ptr<TDibIG> DrawCommand(int number, const std::string& fontFile,
                                               const std::string& languageFile, const std::string& iconFontFile);
    // The icon font's name of a command's pictogram, null for a number without one.
    static const char* CommandPictogram(int number);
    // The icon font's name of a cell's pictogram in "toolbar_lumor_ob2", null for an empty cell.
    static const char* CellPictogram(int cell);
    // Every pictogram used, as the icon font's name and code point.
    static std::vector<std::pair<std::string, unsigned long>> Pictograms();
};
