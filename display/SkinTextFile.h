#pragma once
#include "enginelib/base/DString.h"

class TOrbetaAppServices;

// A text file of the skin in the language in use: prefix + the language's
// short name + ".txt", else the English prefix + "en.txt". Line breaks at its
// ends are dropped, so that a file ending its last line reads as that line.
// Empty when neither file has text.
DString SkinTextInLanguage(TOrbetaAppServices& app, const char* prefix);
