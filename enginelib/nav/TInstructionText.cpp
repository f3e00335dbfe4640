/*
 * Turns an English instruction kept by the route into the chosen language. The text after the
 * leading ':' is matched against each English form in table order. For a form with a slot, the
 * street or place between the form's fixed start and end is cut out and put into the library's
 * translation of that form. A form without a slot must match whole, and a text that fits no form
 * comes back unchanged.
 */
#include "enginelib/nav/TInstructionText.h"

#include "enginelib/nav/LibText.h"

namespace {

// Pairs a translation key with its English, which is both the pattern Shown matches and the
// fallback handed to LibText.
struct Form {
    const char* key;
    const char* english;  // one "%s" for the street or place, or none
};

// Longer forms first: "Keep right onto the slip road to %s" before "Keep right onto %s".
const Form kForms[] = {
    {"drive.roundabout2", "At the roundabout take the 2nd exit onto %s"},
    {"drive.slipright", "Keep right onto the slip road to %s"},
    {"drive.exit14", "Take exit 14 towards %s"},
    {"drive.rightonto", "Turn right onto %s"},
    {"drive.leftonto", "Turn left onto %s"},
    {"drive.keeprightonto", "Keep right onto %s"},
    {"drive.keepleftonto", "Keep left onto %s"},
    {"drive.continueonto", "Continue onto %s"},
    {"drive.merge", "Merge onto %s"},
    {"drive.arrive", "Arrive at %s"},
    {"drive.right", "Turn right"},
    {"drive.left", "Turn left"},
    {"drive.keepright", "Keep right"},
    {"drive.keepleft", "Keep left"},
    {"drive.continue", "Continue"},
};

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& p)
{
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

} // namespace

std::string TInstructionText::Shown(const std::string& text)
{
    // Instructions begin with ':'; anything else is a signpost's text.
    if (text.empty() || text[0] != ':')
        return text;
    // The ':' is only dropped for matching; it is put back in front of the translated result.
    const std::string body = text.substr(1);
    for (const Form& f : kForms) {
        const std::string english = f.english;
        const size_t slot = english.find("%s");
        if (slot == std::string::npos) {
            if (body == english)
                return ":" + std::string(LibText(f.key, f.english).c_str());
            continue;
        }
        const std::string before = english.substr(0, slot), after = english.substr(slot + 2);
        // The strict '>' demands a non-empty name, so ':Turn right onto ' fits no slotted form.
        // For example, with body 'Turn right onto Mill Lane', before is the 16 characters 'Turn
        // right onto ' and after is empty, so named is 'Mill Lane'.
        if (body.size() > before.size() + after.size() && StartsWith(body, before) && EndsWith(body, after)) {
            const std::string named = body.substr(before.size(), body.size() - before.size() - after.size());
            return ":" + std::string(LibTextWith(f.key, f.english, named).c_str());
        }
    }
    // No form fitted: the text comes back with its ':' as given.
    return text;
}

std::string TInstructionText::Towards(const std::string& place)
{
    return LibTextWith("drive.towards", "Towards %s", place).c_str();
}
