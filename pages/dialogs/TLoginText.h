#pragma once
#include "enginelib/base/DString.h"

// The texts of the login page: the library's argument text, read part by part
// between a key and an end mark ("/service=" to a blank, "/fitx=" to "!@",
// "/msg=" to "!@", "/command=" to a blank, "/UICommand=" to "#@#",
// "/providerId=" to "!@"), and the answer it takes back:
// "/pwd=<password> /fitx=<file>!@ /providerId=<id>!@".
class TLoginText {
public:
    struct Arguments {
        DString service;
        DString file;
        DString message;  // translation ids not yet replaced
        int command = 0;
        DString uiCommand;
        DString providerId;
    };

    static Arguments Read(const CDString& arguments);
    static DString Answer(const CDString& password, const CDString& file, const CDString& providerId);
    // The password as the library reads an answer back: from "/pwd=" up to the
    // last " /fitx=", so that a password holding "!@" or " /fitx=" itself comes
    // back whole. Empty when the answer has neither.
    static DString PasswordOf(const CDString& answer);
};
