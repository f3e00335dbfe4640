#pragma once
#include <atomic>
#include <mutex>

#include "enginelib/base/DString.h"

// The progress of one of the library's slow processes (map loading, imports),
// shared between the library's worker and the program's progress display; any
// thread may read or set it.
class TMonitorProc {
public:
    // Values of state besides the bar's: no bar with Cancel shown, neither.
    enum { StateNoBar = -2, StateNothing = -1, StateBar = 0 };

    virtual ~TMonitorProc() = default;
    // Whether the process has finished.
    virtual bool Terminado() const { return done.load(); }
    void Termina() { done = true; }
    // The user asked to stop the process.
    void Cancela() { cancelled = true; }
    bool Cancelado() const { return cancelled.load(); }
    // Percent done, 0 to 100, or -1 when unknown.
    std::atomic<int> percent{-1};

    // The step under way, trimmed of blanks when asked.
    virtual DString Texto_Proceso(bool trimmed) const
    {
        std::lock_guard<std::mutex> lock(textMutex_);
        DString out(text_.c_str());
        if (trimmed)
            out.Trim(" \t\r\n");
        return out;
    }
    void SetTexto_Proceso(const char* text)
    {
        std::lock_guard<std::mutex> lock(textMutex_);
        text_ = text ? text : "";
    }
    // What the display shows: StateNoBar, StateNothing, or a bar of Valor().
    std::atomic<int> state{StateBar};
    // The bar's value.
    virtual double Valor() const { return percent.load(); }
    // The user's cancel from the progress display.
    virtual void Cancel() { Cancela(); }

private:
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    mutable std::mutex textMutex_;
    std::string text_;
};
