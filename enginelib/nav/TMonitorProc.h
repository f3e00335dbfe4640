#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "enginelib/base/DString.h"

// The progress of one of the library's slow processes (map loading, imports),
// shared between the library's worker and the program's progress display; any
// thread may read or set it.
class TMonitorProc {
public:
    // What the progress display shows besides the step text.
    enum { EstadoSinBarra = -2, EstadoNada = -1, EstadoBarra = 0 };

    virtual ~TMonitorProc() = default;
    // Whether the process has finished.
    virtual bool Terminado() const { return done.load(); }
    void Termina() { done = true; }
    // The user asked to stop the process: it ends at its next step.
    virtual void Cancela() { cancelled = true; }
    bool Cancelado() const { return cancelled.load(); }
    // The current step's text; trimmed of surrounding blanks when asked.
    virtual DString Texto_Proceso(bool trimmed) const
    {
        std::lock_guard<std::mutex> lock(textMutex_);
        DString t(text_.c_str());
        if (trimmed)
            t.Trim();
        return t;
    }
    void SetTexto_Proceso(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(textMutex_);
        text_ = text;
    }
    // Percent done, 0 to 100, or -1 when unknown.
    virtual double Progreso() const { return percent.load(); }
    std::atomic<int> percent{-1};
    // EstadoSinBarra: Cancel without a bar; EstadoNada: neither; else a bar.
    std::atomic<int> estadoProgreso{EstadoBarra};

private:
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    mutable std::mutex textMutex_;
    std::string text_;
};
