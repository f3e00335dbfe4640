#pragma once
#include <string>

// The drive's instructions in the language the user chose. The route keeps
// them in English (":Turn right onto Mill Lane"); each is one of the forms
// below, its street or place carried over into the chosen language's form.
// Texts of no known form (signposts, names) come back as they are.
class TInstructionText {
public:
    static std::string Shown(const std::string& text);
    // "Towards <place>".
    static std::string Towards(const std::string& place);
};
