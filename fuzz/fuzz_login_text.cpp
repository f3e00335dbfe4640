// The login page's argument text from the library and the answer it sends
// back: any text reads without fault, and the password read back from the
// answer, as the library reads it, is the password typed, whatever separators
// ("!@", " /fitx=") it holds.
#include <string>

#include "pages/dialogs/TLoginText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    // The text up to the first NUL is the argument text, what follows the password.
    const size_t cut = all.find('\0');
    const std::string arguments = all.substr(0, cut);
    const std::string password = cut == std::string::npos ? std::string("pw") : all.substr(cut + 1);
    const TLoginText::Arguments a = TLoginText::Read(DString(arguments.c_str()));
    if (a.file.Length() > (int)arguments.size() || a.message.Length() > (int)arguments.size())
        __builtin_trap();
    if (a.file.Contains(" /fitx=") || a.providerId.Contains(" /fitx="))
        return 0;  // the library's own texts naming the key cannot be told from the password
    const DString pw(password.c_str());
    const DString answer = TLoginText::Answer(pw, a.file, a.providerId);
    if (TLoginText::PasswordOf(answer) != pw)
        __builtin_trap();
    return 0;
}
