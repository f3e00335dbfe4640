// A file request's texts as the library hands them to the file chooser: the
// filter ("description|patterns|..."), the per-type folders and a typed name.
// Any bytes read without fault; splitting at a separator and joining again
// gives the text back; every type index, in range or not, gives at least one
// pattern, none longer than the filter; a name that climbs with ".." never
// lies inside the folder it climbed out of.
#include <string>
#include <vector>

#include "pages/pickers/TPageFileOpen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    const std::string filterText = all.substr(0, cut);
    const std::string name = cut == std::string::npos ? std::string("x.gpx") : all.substr(cut + 1);
    const DString filter(filterText.c_str());

    const std::vector<DString> parts = TPageFileOpen::Split(filter, '|');
    DString joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            joined << "|";
        joined << parts[i];
    }
    if (joined != filter)
        __builtin_trap();

    const int types = (int)(parts.size() + 1) / 2;
    for (int t = -1; t <= types + 1; ++t) {
        const std::vector<DString> patterns = TPageFileOpen::Patterns(filter, t);
        if (patterns.empty())
            __builtin_trap();
        for (const DString& p : patterns)
            if (p.Length() > filter.Length() && p != "*.*")
                __builtin_trap();
        TPageFileOpen::Matches(TStringNomFitx(name.c_str()), patterns);
    }

    // "\Allowed\..\<name>" is "\<name>": inside "\Allowed\" only when the
    // name is that folder's own.
    Vector<DString> folders;
    folders.Add(DString("\\Allowed\\"));
    DString escape("\\Allowed\\..\\");
    escape << name.c_str();
    const bool plain = !name.empty() && name.find_first_of("\\/") == std::string::npos &&
                       name.find('\0') == std::string::npos && name != "." && name != "..";
    if (plain && TPageFileOpen::Inside(escape, folders) && DString(name.c_str()).Strcmpi("Allowed") != 0)
        __builtin_trap();
    return 0;
}
