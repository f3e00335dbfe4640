/*
 * Lets the user assign a library command to each editable key definition held by the UI engine's
 * keys manager. OnLoad loads the skin page and finds the repeater and its row template. It then
 * has the engine fill `available` with command numbers and builds one cloned row per editable
 * definition, each with a title label and a combo that lists every available command. A combo's
 * item index is also an index into `available`, so ChosenCommand turns a selection back into a
 * command number. A combo change enables Ok and reruns UpdateRowStates; "ok" writes the choices
 * into the live definitions, saves the whole key map and closes the page, while cancel is left to
 * TSettingsPages::OnCancel.
 */
#include "pages/settings/TPageKeysSelector.h"

#include <cstdlib>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/settings/TSettingsPages.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineKeysManager.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {
// Prefix of a definition's command text when it names a library command by number; StoreAndSave
// writes the same prefix back, so CommandText can read it.
const char kEngineCommand[] = "LumorEngCommand:";
// sizeof counts the terminating null, so subtracting one gives the prefix's character count, used
// to skip to the number.
const int kEngineCommandLength = sizeof kEngineCommand - 1;
using KeyDefinition = TPDAUIEngineKeysManager::TKeyDefinition;

// "word" in text after " word" is replaced by replacement.
bool ReplaceKindWord(DString& text, const char* word, const DString& replacement)
{
    DString spaced(" ");
    spaced << word;
    // Only the first " word" is found and replaced; a negative position means the text has no such
    // match.
    const int at = text.strstr(spaced.c_str());
    if (at < 0)
        return false;
    // Keeps the text up to and including the space (at + 1 characters), then appends the
    // replacement and whatever followed the word. Example: "Menu short:" with word "short" matches
    // at 4, keeps "Menu " and gives "Menu <replacement>:".
    DString out(text.c_str(), at + 1);
    out << replacement << (text.c_str() + at + spaced.Length());
    text = out;
    return true;
}
} // namespace

// The page is built on the app's UI engine, or on none when app is null; the methods below check
// app before using it.
TPageKeysSelector::TPageKeysSelector(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

TPageKeysSelector::~TPageKeysSelector() = default;

void TPageKeysSelector::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                               TFicheroITV*)
{
    // LoadPage must run before the FindElement lookups; an element the skin lacks stays null, and
    // without the repeater or its template BuildRows builds no rows.
    LoadPage(e, nullptr, par, "pageKeysSelector");
    rptRepeater = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("rptRepeater", true));
    rpiRepeaterItem = FindElement("rpiRepeaterItem", true);
    btnOk = FindElement("btnOk", true);
    // Emptied before the engine fills it, so a reload never appends to an old list; its order
    // becomes the item order of every combo.
    available.RemoveAll();
    if (app)
        app->Engine().Set_Comandas_Disponibles_ToolBar_Orbeta_1(available);
    BuildRows();
    // Ok starts disabled; only a valid combo change in OnCommand enables it.
    if (btnOk)
        btnOk->enabled = 0;
}

void TPageKeysSelector::Detach()
{
    // The rows and element pointers point into the page's element tree, so they are dropped before
    // the base page detaches it.
    rows.clear();
    rptRepeater = nullptr;
    rpiRepeaterItem = nullptr;
    btnOk = nullptr;
    TPDAUIEngineElementPage::Detach();
}

DString TPageKeysSelector::NoneText()
{
    // The untranslated id is used as the text when there is no engine.
    DString text("\\lumorrichtext;\\i;");
    text << (engine ? engine->TranslateText("{H367}") : DString("{H367}"));
    return text;
}

DString TPageKeysSelector::RowTitle(const DString& title)
{
    // The title is translated first and ":" appended, then at most one kind word is replaced:
    // "short" is tried, then "long", and "pressed" only when neither matched. A word is matched
    // only after a space, so a title that starts with it keeps it untranslated.
    DString text = engine ? engine->TranslateText(title.c_str()) : title;
    text << ":";
    auto tr = [&](const char* id) { return engine ? engine->TranslateText(id) : DString(id); };
    if (!ReplaceKindWord(text, "short", tr("{H443}")) && !ReplaceKindWord(text, "long", tr("{H444}")))
        ReplaceKindWord(text, "pressed", tr("{H613}"));
    return text;
}

DString TPageKeysSelector::CommandText(const DString& command)
{
    // Empty text gives the same none text BuildRows uses for NoCommand items, so the combo's value
    // then matches that item by text.
    if (command.IsEmpty())
        return NoneText();
    if (command.StartsWith(kEngineCommand)) {
        // atoi reads the digits after the prefix; a literal 0 and text that is not a number both
        // give 0 and show as none. Example: "LumorEngCommand:42" shows the engine's name for
        // command 42.
        const int number = std::atoi(command.c_str() + kEngineCommandLength);
        if (number == 0 || !app)
            return NoneText();
        return app->Engine().NomComanda(number);
    }
    // Any other text is shown as it stands; BuildRows selects an item only when a command name
    // equals it.
    return command;
}

bool TPageKeysSelector::ChosenCommand(int row, int& command) const
{
    // A row index out of range or a row without a combo has no choice.
    if (row < 0 || row >= (int)rows.size() || !rows[row].combo)
        return false;
    const int i = rows[row].combo->GetSelectedIndex();
    // Items were added in available's order, so the selected index indexes available; no selection
    // or an index past its end gives false.
    if (i < 0 || i >= available.Count())
        return false;
    command = available[i];
    return true;
}

void TPageKeysSelector::BuildRows()
{
    // Cleared first so no row entry survives the removal of the clones below.
    rows.clear();
    if (!rptRepeater || !rpiRepeaterItem || !engine)
        return;
    // The template stays where the skin put it (hidden); only rows go.
    for (int i = rptRepeater->children.Count() - 1; i >= 0; --i)
        if (rptRepeater->children[i] != rpiRepeaterItem)
            rptRepeater->RemoveChild(rptRepeater->children[i]);
    // The template itself stays hidden; each clone is made visible when its row is recorded.
    rpiRepeaterItem->visible = 0;
    TLumorGPSEngineInterface* nav = app ? &app->Engine() : nullptr;
    const DString none = NoneText();
    // The names and the repeat flags of the available commands, asked once.
    std::vector<DString> names;
    std::vector<bool> repeats;
    for (int c = 0; c < available.Count(); ++c) {
        const int number = available[c];
        // Names and repeat flags are asked once per available command and reused for every row;
        // NoCommand, or having no engine, gives the none text and counts as not repeating.
        names.push_back(number == NoCommand || !nav ? none : nav->NomComanda(number));
        repeats.push_back(number != NoCommand && nav && nav->ComandaRepetitiva(number));
    }
    Vector<KeyDefinition>& definitions = engine->keysManager.definitions;
    // d counts every definition, skipped ones included, so Row.definition is the index
    // StoreAndSave writes back to.
    for (int d = 0; d < definitions.Count(); ++d) {
        const KeyDefinition& def = definitions[d];
        if (!def.editable)
            continue;
        TPDAUIEngineElement* row = rpiRepeaterItem->Clone();
        // A failed clone stops the loop; the rows already built stay.
        if (!row)
            break;
        rptRepeater->AddChild(row, nullptr, nullptr);
        auto* box = dynamic_cast<TPDAUIEngineElementBox*>(row);
        auto* title = dynamic_cast<TPDAUIEngineElementLabel*>(box ? box->FindElement("lblElementTitle", false) : nullptr);
        auto* combo =
            dynamic_cast<TPDAUIEngineElementComboBox*>(box ? box->FindElement("cbbElementCommand", false) : nullptr);
        if (title)
            title->label = RowTitle(def.title);
        if (combo && combo->listBox) {
            // The combo first shows the definition's current command as text; the selection below
            // is then found by comparing that text with the item names.
            combo->value = CommandText(def.command);
            combo->listBox->RemoveAll();
            int selected = -1;
            for (int c = 0; c < available.Count(); ++c) {
                TPDAUIEngineElementListBox::ListBoxItem item(names[c], nullptr, nullptr);
                // Pressed definitions are offered only repeating commands and other definitions
                // only non-repeating ones, while NoCommand is offered to all. Items not offered
                // are still added, hidden and disabled, so item indices keep matching indices into
                // available.
                const bool offered = available[c] == NoCommand ||
                                     (def.when == TPDAUIEngineKeysManager::Pressed ? repeats[c] : !repeats[c]);
                item.enabled = item.visible = offered;
                combo->listBox->items.Add(item);
                // The first item whose name equals the shown text is selected, so duplicate names
                // select the earliest.
                if (selected < 0 && names[c] == combo->value)
                    selected = c;
            }
            if (selected >= 0)
                combo->SetSelectedIndex(selected);
            // Every combo reports through this one command name; OnCommand finds the combo through
            // command.target.
            combo->onCommand = "comboBoxValueChanged";
            // Gives the combo an id so the title label's forTarget can refer to it.
            combo->EnsureId();
            if (title)
                title->forTarget = combo->id;
        }
        row->visible = 1;
        // A row is recorded even without a combo or title; every reader of rows checks those
        // pointers.
        rows.push_back({combo, title, def.key, d});
    }
    // Row states, bounds and repaint come once, after all clones are in the repeater.
    UpdateRowStates();
    ReapplyBounds();
    Invalidate();
}

void TPageKeysSelector::UpdateRowStates()
{
    TLumorGPSEngineInterface* nav = app ? &app->Engine() : nullptr;
    // First pass: re-enables every row and collects the key of each row whose chosen command
    // repeats; a key appears once per such row.
    std::vector<int> lockedKeys;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (TPDAUIEngineElement* e : {(TPDAUIEngineElement*)rows[r].combo, (TPDAUIEngineElement*)rows[r].title})
            if (e)
                e->enabled = 1;
        int command = 0;
        if (nav && ChosenCommand((int)r, command) && command != NoCommand && nav->ComandaRepetitiva(command))
            lockedKeys.push_back(rows[r].key);
    }
    // With no repeating choice anywhere, every row stays enabled.
    if (lockedKeys.empty())
        return;
    for (size_t r = 0; r < rows.size(); ++r) {
        bool lockedKey = false;
        // lockedKeys may hold duplicates; the loop only asks whether any entry equals this row's
        // key.
        for (int k : lockedKeys)
            lockedKey = lockedKey || k == rows[r].key;
        if (!lockedKey)
            continue;
        int command = 0;
        // nav is non-null here, because lockedKeys is filled only when nav is set.
        const bool repeating = ChosenCommand((int)r, command) && command != NoCommand && nav->ComandaRepetitiva(command);
        // Example: key 5 has two rows; row A chooses a repeating command and row B a non-repeating
        // one, so B's combo and title are disabled and A stays enabled. A row of that key with no
        // choice or NoCommand is disabled too.
        if (!repeating)
            for (TPDAUIEngineElement* e : {(TPDAUIEngineElement*)rows[r].combo, (TPDAUIEngineElement*)rows[r].title})
                if (e)
                    e->enabled = 0;
    }
}

void TPageKeysSelector::StoreAndSave()
{
    if (!engine)
        return;
    // Each row's own combo holds its definition's choice (whatever else the
    // skin's row may hold).
    TPDAUIEngineKeysManager& keys = engine->keysManager;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int d = rows[r].definition;
        int command = 0;
        // A row is skipped, leaving its definition's command unchanged, when its index is out of
        // range, the definition is not editable, or its combo has no valid choice.
        if (d < 0 || d >= keys.definitions.Count() || !keys.definitions[d].editable || !ChosenCommand((int)r, command))
            continue;
        if (command == NoCommand) {
            // An empty command text reads back through CommandText as the none text.
            keys.definitions[d].command.Empty();
        } else {
            // Example: command 42 is stored as "LumorEngCommand:42", which CommandText reads back.
            keys.definitions[d].command = kEngineCommand;
            keys.definitions[d].command << command;
        }
    }
    TStringNomFitx file(kKeyMapFile);
    file.Set_Path_Exe();
    // Emptied before each attempt so it only ever holds the latest failure.
    saveError.Empty();
    std::string why;
    // SaveKeys writes every definition, not only the edited ones; on failure why holds the reason.
    if (!keys.SaveKeys(file, &why)) {
        // The choices hold for this run; the user is told they will not last.
        saveError = "The key map could not be saved: ";
        saveError << why.c_str();
        if (app) {
            app->Engine().Log(saveError.c_str(), false);
            app->ShowMessageBox(saveError, DString(), TSettingsPages::kInformationModeless, 0, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr);
        }
        // On failure nothing is broadcast and the page stays open, so the user can press ok again
        // or cancel.
        return;
    }
    if (app)
        app->BroadcastDataModified(nullptr);
    // Other pages are told of the change before this one closes with 1.
    Close(1);
}

void TPageKeysSelector::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // Once the page is closing, a repeated ok or cancel is ignored so saving or closing does not
    // run twice.
    if (closing && (n == "ok" || n == "cancel"))
        return;
    if (n == "load") {
        // nothing
    } else if (n == "comboBoxValueChanged") {
        auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(command.target);
        // With no selection the command is dropped without enabling Ok or marking a change.
        if (!combo || combo->GetSelectedIndex() < 0)
            return;
        // The choice is what the combo shows from now on.
        combo->SetSelectedIndex(combo->GetSelectedIndex());
        if (btnOk)
            btnOk->enabled = 1;
        // changed makes cancel ask before dropping the choices.
        changed = true;
        UpdateRowStates();
        Invalidate();
    } else if (n == "ok") {
        StoreAndSave();
    } else if (TSettingsPages::OnCancel(*this, app, changed, command)) {
        // asked, or answered
    } else {
        // Any command not handled above is marked unhandled.
        command.handled = 0;
    }
}
