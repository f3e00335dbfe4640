/*
 * Reads the login library's argument text into its fields and builds the answer text, and reads
 * the password back out of such an answer.
 */
#include "pages/dialogs/TLoginText.h"

#include <climits>

namespace {

const char kPassword[] = "/pwd=";
const char kFile[] = " /fitx=";

// The command number: decimal digits with an optional sign, in the int range;
// anything else is 0 (no command).
int ReadNumber(const DString& text)
{
    int i = 0;
    bool negative = false;
    if (i < text.Length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // A lone sign or empty text gives 0.
    if (i >= text.Length())
        return 0;
    long long value = 0;
    for (; i < text.Length(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
        // Stops before overflow: "99999999999" gives 0, and negating at most INT_MAX still fits.
        if (value > INT_MAX)
            return 0;
    }
    return (int)(negative ? -value : value);
}

} // namespace

TLoginText::Arguments TLoginText::Read(const CDString& text)
{
    Arguments a;
    a.service = text.GetParam("/service=", " ");
    a.file = text.GetParam("/fitx=", "!@");
    a.message = text.GetParam("/msg=", "!@");
    // Without the key the command stays 0.
    a.command = text.Contains("/command=") ? ReadNumber(text.GetParam("/command=", " ")) : 0;
    a.uiCommand = text.GetParam("/UICommand=", "#@#");
    a.providerId = text.GetParam("/providerId=", "!@");
    return a;
}

DString TLoginText::Answer(const CDString& password, const CDString& file, const CDString& providerId)
{
    DString out(kPassword);
    out << password << kFile << file << "!@ /providerId=" << providerId << "!@";
    return out;
}

DString TLoginText::PasswordOf(const CDString& answer)
{
    const int start = answer.strstr(kPassword);
    if (start < 0)
        return DString();
    // sizeof counts the terminator, so from is start plus 5: "/pwd=x /fitx=f!@" gives from 5, last
    // 6 and password "x".
    const int from = start + (int)sizeof kPassword - 1;
    int last = -1;
    for (int at = answer.strstr(kFile, from); at >= 0; at = answer.strstr(kFile, at + 1))
        last = at;
    if (last < 0)
        return DString();
    return answer.SubString(from, last - from);
}
