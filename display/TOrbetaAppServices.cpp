/*
 * Holds the interface's shared helpers and defaults: a command-line switch test that matches only
 * whole words, accessors that lend UI engine members as shared state, and fallbacks for the
 * blocker command and for pages the application may not make.
 */
#include "display/TOrbetaAppServices.h"

#include <cstring>

#include "uiengine/core/TPDAUIEngine.h"

namespace {

bool IsTokenChar(char c) { return c != ' ' && c != '\t' && c != '"'; }

// The switch stands on its own in the command line (a separate word), so that
// "\Storage Card\BACKUP\x.gpx" holds no "UP" and "PROGRAMS" no "MS".
bool HasToken(const DString& commandLine, const char* token)
{
    const char* text = commandLine.c_str();
    const size_t n = std::strlen(token);
    for (const char* p = std::strstr(text, token); p; p = std::strstr(p + 1, token)) {
        // A match counts only at the start or after a space, tab or quote; "UP" in "\BACKUP"
        // follows 'K' and is skipped.
        const bool startOk = p == text || !IsTokenChar(p[-1]);
        // IsTokenChar treats the terminator as a word character, so the end of the string is
        // accepted separately.
        const bool endOk = !IsTokenChar(p[n]) || p[n] == '\0';
        if (startOk && endOk)
            return true;
    }
    return false;
}

} // namespace

bool TOrbetaAppServices::HasSwitch(const DString& commandLine, const char* slashed, const char* bare)
{
    return !commandLine.IsEmpty() && (HasToken(commandLine, slashed) || HasToken(commandLine, bare));
}

bool TOrbetaAppServices::ExecuteBlockerCommand(int id, const char* text, const char* locked, const char*,
                                               const char* fourth)
{
    // Passes 0 for number and value and null for reply and parent, and drops the unlocked text.
    return ExecuteCommand(id, nullptr, 0, text, locked, 0, nullptr, fourth);
}

uint8_t& TOrbetaAppServices::ScreenBlocked(TPDAUIEngine& engine) { return engine.flagMemberD; }
DString& TOrbetaAppServices::BlockerText(TPDAUIEngine& engine) { return engine.textMember; }
uint8_t& TOrbetaAppServices::BroadcastInProgress(TPDAUIEngine& engine) { return engine.flagMemberC; }

TPDAUIEngineElementPage* TOrbetaAppServices::NewDataTreePage(TElementoGPS*, int, const DString&) { return nullptr; }

TElementoGPS* TOrbetaAppServices::DataTreeChoice(TPDAUIEngineElementPage*) { return nullptr; }

TPDAUIEngineElementPage* TOrbetaAppServices::NewPropertiesPage(TElementoGPS*, int) { return nullptr; }
