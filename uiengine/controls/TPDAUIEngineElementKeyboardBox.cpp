/*
 * Builds an on-screen keyboard from view strings. Each view's first character is its marker ('@'
 * letters, '#' numbers, '!' symbols), and the remaining characters are its keys. SetViews splits
 * the engine's layouts on '|' and keeps the letter views that suit the keyboard type. OnLoad
 * builds a template key, a grid box for the character keys and a row of special keys, then picks a
 * view. BuildView replaces the keys; each key's command is "key" plus its code. Old keys are
 * parked while a command is being handled and freed once no command is running. OnCommand handles
 * view changes and key repeat, and passes key commands up to the parent.
 */
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include <cstring>

#include "enginelib/base/TFicheroITV.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

// Only the exact text "true" counts as true.
bool IsTrue(const char* value) { return CDString(value) == "true"; }

// Views are short: their characters are looked at as UTF-16.
std::u16string Chars(const CDString& text) { return CodePage::ToUtf16(text.c_str(), text.Length(), text.GetCodepage()); }

bool Has(const std::u16string& view, const char* word)
{
    // The word is widened byte by byte, so it must be plain ASCII.
    const std::u16string w(word, word + std::strlen(word));
    return view.find(w) != std::u16string::npos;
}

// The German keyboard is QWERTY with Y and Z swapped: the same kind of layout.
bool IsQwerty(const std::u16string& view) { return Has(view, "QWERTY") || Has(view, "QWERTZ"); }

bool IsRowLayout(const std::u16string& view) { return IsQwerty(view) || Has(view, "AZERTY"); }

// One character in the code page of like.
DString Character(unsigned int code, const CDString& like)
{
    DString out("", 0, like.GetCodepage());
    out.Lee_Unicode(code);
    return out;
}

// The key's character code, kept in its command ("key" and the code).
int KeyCode(TPDAUIEngineElement* key)
{
    // E.g. "key97" gives 97; special keys such as "back" or "space" give -1.
    const char* c = key->onCommand.c_str();
    return std::strncmp(c, "key", 3) == 0 ? std::atoi(c + 3) : -1;
}

} // namespace

TPDAUIEngineElementKeyboardBox::TPDAUIEngineElementKeyboardBox()
{
    tag = "keyboardbox";
    layoutColumns = 9;
    layoutRows = 3;
    isFocusable = 1;
}

TPDAUIEngineElementKeyboardBox::~TPDAUIEngineElementKeyboardBox()
{
    templateKey.Detach();
}

// ---- attributes and records ----

void TPDAUIEngineElementKeyboardBox::SetAttribute(const char* name, const char* value)
{
    // A null value is read as empty. For "view" only the first character is kept, and an empty
    // value leaves the marker unchanged.
    CDString n(name);
    if (!value)
        value = "";
    if (n == "showBackKey") {
        showBackKey = IsTrue(value);
        if (backKey)
            backKey->visible = showBackKey;
    } else if (n == "showCapitalLettersAsDefault")
        showCapitalLettersAsDefault = IsTrue(value);
    else if (n == "view") {
        if (*value)
            viewMarker = *value;
    } else
        TPDAUIEngineElementBox::SetAttribute(name, value);
}

DString TPDAUIEngineElementKeyboardBox::GetAttribute(const char* name)
{
    CDString n(name);
    DString out;
    if (n == "showBackKey")
        out << showBackKey;
    else if (n == "showCapitalLettersAsDefault")
        out << showCapitalLettersAsDefault;
    else if (n == "view")
        out << viewMarker;
    else
        return TPDAUIEngineElementBox::GetAttribute(name);
    return out;
}

void TPDAUIEngineElementKeyboardBox::Save(TFicheroITV& s)
{
    // The keys are built at load time, never stored.
    VectorP<TPDAUIEngineElement> own(10, 10, false);
    // The keys are taken out so the base Save writes none, then put back in the same order.
    while (children.Count() > 0)
        own.Add(children.Extract(0));
    TPDAUIEngineElementBox::Save(s);
    for (int i = 0; i < own.Count(); ++i)
        children.Add(own[i]);
    // These three fields follow the base data, in the order that OnLoad reads them back.
    s << showBackKey << viewMarker << showCapitalLettersAsDefault;
}

// ---- loading ----

TPDAUIEngineElementButton* TPDAUIEngineElementKeyboardBox::MakeSpecialKey(const char* label, const char* command,
                                                                          int minimumWidth, const char* image)
{
    // specialKeysBox must already exist. The key takes the template's look and then its own label,
    // command and width.
    auto* key = new TPDAUIEngineElementButton();
    key->CopyFrom(&templateKey);
    key->label = label;
    // Named before the key loads (as it joins the box), which is when an
    // element fetches its image.
    if (image)
        key->SetAttribute("image", image);
    key->onCommand = command;
    key->minimumWidth = minimumWidth;
    key->isFocusable = isFocusable;
    specialKeysBox->AddChild(key, nullptr, nullptr);
    return key;
}

void TPDAUIEngineElementKeyboardBox::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                            TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    // Keys of an earlier load go first.
    RemoveAllChildren();
    keysBox = specialKeysBox = nullptr;
    changeViewKey = spaceKey = capitalKey = backKey = leftKey = rightKey = nullptr;
    // The base load runs on a box emptied of earlier keys.
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        // Stored values replace the attributes only when all three were read without error.
        bool back = true, capitals = true;
        char marker = '@';
        *stream >> back >> marker >> capitals;
        if (!stream->Error()) {
            showBackKey = back;
            viewMarker = marker;
            showCapitalLettersAsDefault = capitals;
        }
    }
    // Children a skin gave the box are replaced by the keys.
    RemoveAllChildren();
    if (!engine)
        return;
    // The small square screens of that model have room for a short keyboard only.
    const TPDAUIEngineSkinSettings& settings = engine->skinSettings;
    // For a 240 by 240 screen whose skin name contains that word, the keyboard is held at 80
    // pixels high.
    if (settings.screenWidth == 240 && settings.screenHeight == 240 && settings.skinName.Contains("moravel"))
        minimumHeight = maximumHeight = 80;
    // While the skin is compiling, no keys are built.
    if (engine->skinCompiling)
        return;
    SetViews(engine->keyboardLayouts);

    const float scale = GetUIScale();
    // The template copies the box's look for all five states, after which the box's own normal
    // border and background are cleared. The keys carry the look and the box itself draws nothing.
    for (int s = 0; s < 5; ++s) {
        templateKey.borders.Edit(s) = borders[s];
        templateKey.backgrounds.Edit(s) = backgrounds[s];
        templateKey.foregrounds[s] = foregrounds[s];
    }
    templateKey.font.size = font.size;
    templateKey.font.bold = font.bold;
    templateKey.font.italic = font.italic;
    templateKey.font.bordered = font.bordered;
    templateKey.font.shadowed = font.shadowed;
    templateKey.isFocusable = isFocusable;
    templateKey.padding.left = padding.left;
    templateKey.padding.inner = padding.inner;
    templateKey.padding.right = 1;
    // Above scale 1.4 a key gets 2 pixels of bottom padding, and below it 2 pixels of top padding;
    // exactly 1.4 gives neither.
    templateKey.padding.top = scale > 1.4f ? 0 : 2;
    templateKey.padding.bottom = scale < 1.4f ? 0 : 2;
    templateKey.timerInterval = 10;
    templateKey.raiseMultipleCommandsWhenPressed = true;
    templateKey.onMultipleCommandEnd = "unkey";
    borders.Edit(StateNormal).style = TPDAUIEngineStyleBorder::StyleNone;
    backgrounds.Edit(StateNormal).kind = TPDAUIEngineStyleBackground::KindNone;
    templateKey.OnLoad(engine, page, nullptr, nullptr, nullptr);
    // Set again after the template's load, so the value the load leaves does not stand.
    templateKey.timerInterval = 10;

    // The key grid takes the remaining height (flex 1), and the special keys sit in one row
    // beneath it.
    keysBox = new TPDAUIEngineElementBox();
    keysBox->layout = LayoutTable;
    keysBox->padding.inner = 1;
    keysBox->flex = 1;
    AddChild(keysBox, nullptr, nullptr);
    specialKeysBox = new TPDAUIEngineElementBox();
    specialKeysBox->layout = LayoutHorizontal;
    specialKeysBox->padding.inner = 1;
    specialKeysBox->margins.top = 1;
    AddChild(specialKeysBox, nullptr, nullptr);

    // At scale 1.5 the narrow keys are 49 pixels wide and the change-view key 52.
    const int narrow = (int)(scale * 33);
    changeViewKey = MakeSpecialKey("123", "changeview", (int)(scale * 35));
    changeViewKey->raiseMultipleCommandsWhenPressed = false;
    changeViewKey->font.size = std::max(14, font.size - 8);
    spaceKey = MakeSpecialKey("_", "space", 0);
    spaceKey->flex = 1;
    capitalKey = MakeSpecialKey("", "capital", narrow, "commonCapital");
    capitalKey->autoPress = true;
    capitalKey->raiseMultipleCommandsWhenPressed = false;
    capitalKey->pressed = showCapitalLettersAsDefault ? 1 : 0;
    leftKey = MakeSpecialKey("<", "left", narrow);
    rightKey = MakeSpecialKey(">", "right", narrow);
    backKey = MakeSpecialKey("", "back", narrow, "commonBackspace");
    backKey->visible = showBackKey;

    // The keys copied focusability above, and the box then gives it up so only the keys take
    // focus.
    isFocusable = 0;
    // An unknown marker builds the first view.
    if (viewMarker == '@')
        ShowLetterView();
    else if (viewMarker == '#')
        ShowNumbersView();
    else if (viewMarker == '!')
        ShowSymbolsView();
    else
        BuildView(0);
    ReapplyBounds();
    Invalidate();
}

// ---- views ----

int TPDAUIEngineElementKeyboardBox::KeyboardType() const { return engine ? engine->skinSettings.keyboardType : -1; }

// With no engine the keyboard counts as landscape.
bool TPDAUIEngineElementKeyboardBox::Landscape() const { return !engine || engine->skinSettings.landscape; }

void TPDAUIEngineElementKeyboardBox::SetViews(const CDString& text)
{
    views.RemoveAll();
    // Split as UTF-16, so a '|' byte inside a double-byte character splits nothing.
    const std::u16string all = Chars(text);
    const int type = KeyboardType();
    size_t start = 0;
    // Using <= also visits the segment after a final '|'; it is empty and gets skipped. E.g.
    // "@ABC|#123" gives two views.
    while (start <= all.size()) {
        size_t end = all.find(u'|', start);
        if (end == std::u16string::npos)
            end = all.size();
        const std::u16string view = all.substr(start, end - start);
        start = end + 1;
        // An empty segment would be a view without a marker.
        if (view.empty())
            continue;
        // Only letter views are filtered. Type 0 keeps alphabetical views, type 1 keeps
        // QWERTY/QWERTZ, type 2 keeps AZERTY, and any other type keeps them all.
        if (view[0] == u'@') {
            const bool abc = Has(view, "ABCDEF"), qwerty = IsQwerty(view), azerty = Has(view, "AZERTY");
            bool drop = false;
            if (type == 0)
                drop = (qwerty || azerty) && !abc;
            else if (type == 1)
                drop = abc || (azerty && !qwerty);
            else if (type == 2)
                drop = abc || qwerty;
            if (drop)
                continue;
        }
        auto* kept = new DString("", 0, text.GetCodepage());
        kept->Lee_Unicode(view.data(), (int)view.size());
        // The digit row becomes keypad order: with 3 columns it lays out as 789, 456, 123, 0-+.
        if (*kept == "#0123456789")
            *kept = "#7894561230-+";
        views.Add(kept);
    }
    // With no views currentView becomes 0.
    currentView = std::max(0, std::min(currentView, views.Count() - 1));
}

int TPDAUIEngineElementKeyboardBox::LastView(char marker) const
{
    // Compares the first byte, and the last matching view wins.
    for (int i = views.Count() - 1; i >= 0; --i)
        if ((*views[i])[0] == marker)
            return i;
    return -1;
}

// Language 14 keeps an extra alphabet beside the Latin letter views: prefer it.
static const int kExtraAlphabetLanguage = 14;

void TPDAUIEngineElementKeyboardBox::ShowLetterView()
{
    int i = -1;
    // In that language the last letter view that is not ABC, QWERTY or AZERTY is chosen; otherwise
    // the last letter view is used.
    if (engine && engine->skinSettings.languageId == kExtraAlphabetLanguage) {
        for (int j = views.Count() - 1; j >= 0 && i < 0; --j) {
            const std::string v = views[j]->c_str();
            if (v[0] == '@' && v.find("@ABC") == std::string::npos && v.find("@QWE") == std::string::npos &&
                v.find("@AZER") == std::string::npos)
                i = j;
        }
    }
    if (i < 0)
        i = LastView('@');
    BuildView(i >= 0 ? i : currentView);
}

void TPDAUIEngineElementKeyboardBox::ShowNumbersView()
{
    const int i = LastView('#');
    BuildView(i >= 0 ? i : currentView);
}

void TPDAUIEngineElementKeyboardBox::ShowSymbolsView()
{
    // With no symbols view, the first numbers view is used.
    int i = LastView('!');
    if (i < 0)
        for (int j = 0; j < views.Count() && i < 0; ++j)
            if ((*views[j])[0] == '#')
                i = j;
    BuildView(i >= 0 ? i : currentView);
}

void TPDAUIEngineElementKeyboardBox::NextLetterView()
{
    const int n = views.Count();
    // Walks forward from the current view and wraps around, so a lone letter view rebuilds itself.
    // With no views the loop does not run, which avoids taking the modulo of zero.
    for (int step = 1; step <= n; ++step) {
        const int i = (currentView + step) % n;
        if ((*views[i])[0] == '@') {
            BuildView(i);
            break;
        }
    }
    // Reapplied so the space key and the focus follow the new keys too.
    SetAllowedCharacters(DString(allowedCharacters).c_str());
    ReapplyBounds();
    Invalidate();
}

void TPDAUIEngineElementKeyboardBox::ToggleNumbersView()
{
    if (currentView < views.Count() && (*views[currentView])[0] == '#')
        ShowLetterView();
    else
        ShowNumbersView();
    SetAllowedCharacters(DString(allowedCharacters).c_str());
    ReapplyBounds();
    Invalidate();
}

std::vector<bool> TPDAUIEngineElementKeyboardBox::AllowedCodes() const
{
    std::vector<bool> codes;
    // "*" gives an empty table, which Allowed reads as every code allowed.
    if (allowedCharacters == "*")
        return codes;
    codes.assign(0x10000, false);
    for (char16_t c : Chars(allowedCharacters))
        codes[c] = true;
    return codes;
}

bool TPDAUIEngineElementKeyboardBox::Allowed(const std::vector<bool>& codes, int code)
{
    if (codes.empty())
        return true;
    if (code < 0)
        return false;
    const unsigned int upper = CodePage::ToUpper((unsigned int)code);
    // A code passes if it or its upper case is listed, so allowing "A" also enables 'a'; codes
    // from 0x10000 up pass only with "*".
    return (code < 0x10000 && codes[code]) || (upper < 0x10000 && codes[upper]);
}

void TPDAUIEngineElementKeyboardBox::RetireKeys()
{
    if (!keysBox)
        return;
    // Keys are detached and parked rather than deleted, so a key still in use by the command being
    // handled is not freed under it.
    while (keysBox->children.Count() > 0) {
        TPDAUIEngineElement* key = keysBox->children.Extract(0);
        key->Detach();
        retired_.Add(key);
    }
    if (commandDepth_ == 0)
        FreeRetired();
}

void TPDAUIEngineElementKeyboardBox::FreeRetired() { retired_.RemoveAll(); }

void TPDAUIEngineElementKeyboardBox::BuildView(int index)
{
    if (index < 0 || !keysBox)
        return;
    // Without views there is nothing to build or change to.
    if (views.IsEmpty()) {
        RetireKeys();
        if (changeViewKey)
            changeViewKey->visible = 0;
        return;
    }
    // An index past the end falls back to the first view.
    if (index >= views.Count())
        index = 0;
    currentView = index;
    RetireKeys();
    const DString& view = *views[index];
    const std::u16string chars = Chars(view);
    const char16_t marker = chars.empty() ? 0 : chars[0];
    // chars[0] is the marker, so the keys are chars[1] to chars[keyCount], capped at
    // kMaxKeysPerView.
    const int keyCount = std::max(0, std::min((int)chars.size() - 1, kMaxKeysPerView));
    // With no capital key, letters stay as written.
    const bool capitals = !capitalKey || capitalKey->pressed;
    const bool rows = marker == u'@' && IsRowLayout(chars);
    const std::vector<bool> allowed = AllowedCodes();

    TPDAUIEngineElementBox* row[3] = {nullptr, nullptr, nullptr};
    int rowLength[3] = {0, 0, 0};
    int r = 0;
    // In QWERTY, QWERTZ and AZERTY views each space starts the next of three centred rows, and
    // extra spaces stay in the last row. E.g. "@QWERTYUIOP ASDFGHJKL ZXCVBNM" gives rows of 10, 9
    // and 7 keys, all 10 columns wide. In other views a space becomes an empty label cell.
    if (rows) {
        for (int i = 0; i < 3; ++i) {
            row[i] = new TPDAUIEngineElementBox();
            row[i]->layout = LayoutTable;
            row[i]->layoutRows = 1;
            row[i]->layoutColumns = 0;
            row[i]->padding.inner = keysBox->padding.inner;
            row[i]->align = AlignCenter;
            keysBox->AddChild(row[i], nullptr, nullptr);
        }
    }
    for (int i = 1; i <= keyCount; ++i) {
        const unsigned int c = chars[i];
        if (c == u' ') {
            if (rows)
                r = std::min(r + 1, 2);
            else
                keysBox->AddChild(new TPDAUIEngineElementLabel(), nullptr, nullptr);
            continue;
        }
        // Only letter views follow the capital key; digits and symbols keep their case.
        const unsigned int code = marker == u'@' && !capitals ? CodePage::ToLower(c) : c;
        auto* key = new TPDAUIEngineElementButton();
        key->CopyFrom(&templateKey);
        key->label = Character(code, view);
        key->onCommand = "";
        key->onCommand << "key" << (int)code;
        key->enabled = Allowed(allowed, (int)code);
        if (rows) {
            row[r]->AddChild(key, nullptr, nullptr);
            ++rowLength[r];
        } else {
            keysBox->AddChild(key, nullptr, nullptr);
        }
    }

    if (changeViewKey) {
        // The label names the next view, e.g. "@ABC…" gives "abc", a numbers view gives "123 ",
        // and anything else gives "!#@".
        changeViewKey->visible = views.Count() > 1;
        const DString& next = *views[(index + 1) % views.Count()];
        const std::u16string nextChars = Chars(next);
        DString label("", 0, next.GetCodepage());
        const char16_t nextMarker = nextChars.empty() ? 0 : nextChars[0];
        if (nextMarker == u'@') {
            for (size_t i = 1; i < nextChars.size() && i <= 3; ++i)
                label << Character(CodePage::ToLower(nextChars[i]), next);
        } else if (nextMarker == u'#') {
            label = "123 ";
        } else {
            label = "!#@";
        }
        changeViewKey->label = label;
    }

    if (capitalKey)
        capitalKey->visible = marker == u'@';
    if (rows) {
        const int longest = std::max(rowLength[0], std::max(rowLength[1], rowLength[2]));
        for (TPDAUIEngineElementBox* b : row)
            b->layoutColumns = longest;
        // A single column of three row boxes; SetBounds reads this 1 as the row layout.
        keysBox->layoutColumns = 1;
        keysBox->layoutRows = 3;
        return;
    }
    const bool landscape = Landscape();
    int columns = 10, rowsCount = 3;
    // Letters use 10x3 in landscape and 7x4 in portrait, numbers 3x4, and symbols 9x4 or 8x4.
    if (marker == u'#') {
        columns = 3;
        rowsCount = 4;
    } else if (marker == u'!') {
        columns = landscape ? 9 : 8;
        rowsCount = 4;
    } else if (!landscape) {
        columns = 7;
        rowsCount = 4;
    }
    // Every key and gap gets a cell.
    while (columns * rowsCount < keyCount) {
        ++columns;
        ++rowsCount;
    }
    keysBox->layoutColumns = columns;
    keysBox->layoutRows = rowsCount;
}

void TPDAUIEngineElementKeyboardBox::CollectKeys(VectorP<TPDAUIEngineElement>& keys)
{
    if (!keysBox)
        return;
    for (int i = 0; i < keysBox->children.Count(); ++i) {
        TPDAUIEngineElement* child = keysBox->children[i];
        // Row boxes hold only keys; directly in the grid, only children with a key command count,
        // which skips the gap labels.
        auto* rowBox = dynamic_cast<TPDAUIEngineElementBox*>(child);
        if (rowBox) {
            for (int j = 0; j < rowBox->children.Count(); ++j)
                keys.Add(rowBox->children[j]);
        } else if (KeyCode(child) >= 0) {
            keys.Add(child);
        }
    }
}

void TPDAUIEngineElementKeyboardBox::SetAllowedCharacters(const char* text)
{
    allowedCharacters = text ? text : "";
    VectorP<TPDAUIEngineElement> keys(10, 10, false);
    CollectKeys(keys);
    const std::vector<bool> allowed = AllowedCodes();
    for (int i = 0; i < keys.Count(); ++i)
        keys[i]->enabled = Allowed(allowed, KeyCode(keys[i]));
    if (spaceKey)
        spaceKey->enabled = allowedCharacters.Contains(" ") || allowedCharacters.Contains("_") ||
                            allowedCharacters.Contains("*");
    MoveFocusOffDisabledKey();
    Invalidate();
}

void TPDAUIEngineElementKeyboardBox::MoveFocusOffDisabledKey()
{
    TPDAUIEngineElementPage* p = page ? page->GetOuterPage() : nullptr;
    if (!p || !keysBox)
        return;
    // Only direct children of keysBox are searched, first backward and then forward, for an
    // enabled focusable key; if none is found, focus goes to the previous element on the page.
    const int at = keysBox->IndexOfChild(p->focusedElement);
    if (at < 0 || keysBox->children[at]->enabled)
        return;
    for (int i = at - 1; i >= 0; --i)
        if (keysBox->children[i]->enabled && keysBox->children[i]->isFocusable) {
            p->SetFocus(keysBox->children[i], true);
            return;
        }
    for (int i = at + 1; i < keysBox->children.Count(); ++i)
        if (keysBox->children[i]->enabled && keysBox->children[i]->isFocusable) {
            p->SetFocus(keysBox->children[i], true);
            return;
        }
    p->FocusPrevious();
}

void TPDAUIEngineElementKeyboardBox::Rebuild()
{
    BuildView(currentView);
    ReapplyBounds();
    Invalidate();
}

// ---- layout and commands ----

void TPDAUIEngineElementKeyboardBox::SetBounds(int l, int t, int w, int h)
{
    // The key sizes below come from the keys box's width: it must be placed
    // now, not after the parent's layout.
    SetBoundsLayingOutNow(l, t, w, h);
    if (!keysBox || !specialKeysBox || !changeViewKey)
        return;
    // g is one key column's width and k the height of one row when the special row counts as an
    // extra row. E.g. width 330, 10 columns and 1 pixel spacing give g = 32; h 200 with 3 rows and
    // no padding gives k = (200-4)/4 = 49.
    const int c = std::max(1, keysBox->layoutColumns), r = std::max(1, keysBox->layoutRows);
    const int f = keysBox->padding.inner;
    const int g = (keysBox->width - c * f) / c;
    const int k = (h - (r + 1) * f - padding.top - padding.bottom) / (r + 1);
    // Unchanged sizes end here, so the extra layout pass below runs only when a size changes.
    if (changeViewKey->minimumWidth == g && specialKeysBox->minimumHeight == k + 1)
        return;
    // The back key spans about two key columns. In the row layout (c == 1) key widths come from a
    // tenth of the whole width; with 3 or up to 5 columns the arrows and back key share smaller
    // widths.
    int change = g, leftW = g, rightW = g + 1, backW = 2 * (g + f) + 1, capitalW = g;
    if (c == 1) {
        const int g1 = w / 10 + f;
        change = leftW = capitalW = g1;
        rightW = g1 + 1;
        backW = 2 * (g1 + f) + 1;
    } else if (c == 3) {
        change = leftW = g / 2;
        rightW = (g + 1) / 2;
        backW = g + 1;
    } else if (c <= 5) {
        leftW = g / 2;
        rightW = (g + 1) / 2;
        backW = g + 1;
    }
    changeViewKey->minimumWidth = change;
    leftKey->minimumWidth = leftW;
    rightKey->minimumWidth = rightW;
    backKey->minimumWidth = backW;
    capitalKey->minimumWidth = capitalW;
    specialKeysBox->minimumHeight = k + 1;
    // The special keys' row was measured earlier in this layout pass with its
    // old sizes: without this its remembered height (one line of text) stands.
    ForgetMinimumSizes();
    TPDAUIEngineElementBox::SetBounds(l, t, w, h);
}

void TPDAUIEngineElementKeyboardBox::OnCommand(TPDAUIEngineCommand& command)
{
    // Parked keys are freed at the start of the next outermost command.
    if (commandDepth_ == 0)
        FreeRetired();
    ++commandDepth_;
    const DString& name = command.name;
    TPDAUIEngineElement* source = command.target;
    if (name == "changeview") {
        if (!views.IsEmpty())
            BuildView((currentView + 1) % views.Count());
        SetAllowedCharacters(DString(allowedCharacters).c_str());
        ReapplyBounds();
        Invalidate();
    } else if (name == "capital") {
        // Rebuilding the view makes the letters follow capitalKey's pressed state.
        BuildView(currentView);
        ReapplyBounds();
        Invalidate();
        SetAllowedCharacters(DString(allowedCharacters).c_str());
    } else if (name == "refreshkeys") {
        // The page has set the keys' states; only the picture is stale.
        Invalidate();
    } else if (name == "unkey") {
        if (source)
            source->timerInterval = 10;
    } else if (!name.IsEmpty()) {
        const bool keyCommand = name == "back" || name == "space" || name == "left" || name == "right" ||
                                std::strncmp(name.c_str(), "key", 3) == 0;
        // While a key is held, the first repeat moves its interval from 10 to 500 as a pause, and
        // later repeats use 50; "unkey" resets it to 10.
        if (keyCommand && source && source->pressed) {
            if (source->timerInterval == 10)
                source->timerInterval = 500;
            else if (source->timerInterval == 500)
                source->timerInterval = 50;
        }
        // Commands other than changeview, capital, refreshkeys and unkey go on to the parent.
        if (parent)
            parent->OnCommand(command);
    }
    --commandDepth_;
}
