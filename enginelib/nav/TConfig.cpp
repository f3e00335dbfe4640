/*
 * Keeps the library's settings: each typed variable adds itself to variables_ as it is built, so
 * Find, ResetAll, Load and Save all walk that one list, while the two recent lists are handled
 * apart under their own keys. Load resets everything first and then applies each line read, and
 * Save writes only what differs from a default.
 */
#include "enginelib/nav/TConfig.h"

#include <cstring>
#include <sstream>

#include "enginelib/base/SaveWhole.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/nav/KeyValueFile.h"

namespace {
// Keys of the recent lists, which are not in variables_; the Load callback checks them before
// looking up a setting.
const char kRecentFiles[] = "recentFiles";
const char kRecentCities[] = "recentCities";
// A settings file is a few kilobytes; anything far larger is not ours.
const long long kMaximumFileSize = 1 << 20;
} // namespace

TConfig::TConfig(const std::string& dataFolder)
{
    if (!dataFolder.empty()) {
        fontCopyFolder.SetDefault((dataFolder + "/fonts").c_str());
        folders.SetDefault((dataFolder + "/screenshots").c_str());
    }
}

TvarConfig* TConfig::Find(const char* key) const
{
    for (TvarConfig* v : variables_)
        if (std::strcmp(v->Key(), key) == 0)
            return v;
    return nullptr;
}

void TConfig::ResetAll()
{
    for (TvarConfig* v : variables_)
        v->Reset();
    recentFiles.Clear();
    recentCities.Clear();
    modified_ = false;
}

bool TConfig::Load(const std::string& path, std::string& error)
{
    ResetAll();
    std::string files, cities;
    const KeyValueRead r = ReadKeyValueFile(
        path, kMaximumFileSize, "a settings file", "setting",
        [&](const std::string& key, const std::string& value, int line, std::string& err) {
            if (key == kRecentFiles)
                files = value;
            else if (key == kRecentCities)
                cities = value;
            else if (TvarConfig* v = Find(key.c_str()))
                if (!v->SetText(value)) {
                    err = path + ": line " + std::to_string(line) + ": \"" + value + "\" is not a " + v->TypeName() +
                          " for " + key;
                    return false;
                }
            // Keys of other versions are skipped.
            return true;
        },
        error, KeyValueBadLine::Skip);
    if (r == KeyValueRead::Failed) {
        // A failed read must not leave a partly applied file behind, so every default comes back.
        ResetAll();
        return false;
    }
    // A line that did not read leaves its setting at the default; the others stand.
    recentFiles.SetText(files);
    recentCities.SetText(cities);
    modified_ = false;
    // Skipped means at least one line was set aside: the other settings are kept, but the answer
    // is false.
    return r != KeyValueRead::Skipped;
}

bool TConfig::Save(const std::string& path, std::string& error) const
{
    std::ostringstream out;
    // Example: volume at its default 70 is left out; at 50 it is written as "volume=50".
    for (const TvarConfig* v : variables_)
        if (v->Text() != v->DefaultText())
            out << v->Key() << '=' << v->Text() << '\n';
    if (recentFiles.Count())
        out << kRecentFiles << '=' << recentFiles.Text() << '\n';
    if (recentCities.Count())
        out << kRecentCities << '=' << recentCities.Text() << '\n';
    return SaveFileWhole(path, out.str(), error);
}

void TConfig::Crea_Carpetas(bool create)
{
    if (!create)
        return;
    TFitxUtils::Crea_Carpeta(fontCopyFolder.c_str());
    const std::string list = folders.c_str();
    // Only the first entry of the ';' list is created: "shots;old" creates "shots".
    const std::string first = list.substr(0, list.find(';'));
    if (!first.empty())
        TFitxUtils::Crea_Carpeta(first.c_str());
}
