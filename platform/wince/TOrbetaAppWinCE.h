#pragma once
#include <string>

#include "app/TOrbetaApp.h"

// The application object on the window system: the single-instance check, the
// library's first stage, the UI engine with its window, then the common start-up.
class TOrbetaAppWinCE : public TOrbetaApp {
public:
    TOrbetaAppWinCE() = default;
    ~TOrbetaAppWinCE() override = default;

    bool Init() override;
    void PlatformHook() override {}

    // "/compileskins": writes every page of the loaded skin as a compiled page
    // into "<skin>.cskin" beside it, with the skin's other files. The new
    // compiled skin is made in ".<skin>.cskin.new" and takes the old one's place
    // whole; false keeps the old one and names the file and the reason in
    // compileReport.
    bool CompileSkin();

    // The process's exit code: 0, 1 when compiling failed, kExitOtherInstance
    // when another instance's window is on this display.
    static constexpr int kExitOtherInstance = 3;
    int exitCode = 0;
    // What "/compileskins" wrote, or why it stopped.
    std::string compileReport;
};

// The program's entry: the command line as the device gives it.
int OrbetaWinMain(HINSTANCE__* instance, HINSTANCE__* previous, const char16_t* commandLine, int show);
