/*
 * Reads and rewrites the data-field layout text with plain splitting: pages on ";", the header
 * split from the list at the first ":", and entries on ",". Every change is written back with the
 * same joins. ParseNumber alone decides what counts as a field number, so the map strip, the
 * bounding and the chooser all agree on it. Bounded and BoundSettings cut a stored layout to what
 * its pages show and record the cut. RemoveField and WriteChoice edit the text in place and report
 * whether anything changed. Variable picks which of the two settings is in force; Write stores
 * into it and saves the whole settings file.
 */
#include "pages/datafields/TPolivalentLayout.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <filesystem>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TRecordText.h"

namespace {

// Always returns at least one part: "" gives [""], "a,,b" gives ["a","","b"], and a trailing
// separator gives a trailing empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Inverse of Split: Join(Split(s, c), c) gives s back.
std::string Join(const std::vector<std::string>& parts, char separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

int TPolivalentLayout::TemplateFieldCount(int templ)
{
    static const int kSlots[kTemplateCount] = {5, 8, 7, 5, 4};
    // Any index outside 0 to 4 gets 8 slots.
    return templ >= 0 && templ < kTemplateCount ? kSlots[templ] : 8;
}

bool TPolivalentLayout::ParseNumber(const std::string& text, int& out)
{
    size_t start = 0, end = text.size();
    // Leading blanks and tabs, and trailing blanks, tabs and carriage returns, are skipped, so "
    // 12\r" reads as 12.
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    if (start == end)
        return false;
    const std::string digits = text.substr(start, end - start);
    // strtoll alone would take "0x10" or blanks inside.
    for (size_t i = 0; i < digits.size(); ++i)
        if (!(digits[i] >= '0' && digits[i] <= '9') && !(i == 0 && (digits[i] == '-' || digits[i] == '+')))
            return false;
    errno = 0;
    char* stop = nullptr;
    const long long v = std::strtoll(digits.c_str(), &stop, 10);
    // Values outside the int range are rejected: "2147483648" fails, while "-2147483648" gives
    // INT_MIN.
    if (errno || !stop || *stop || v < INT_MIN || v > INT_MAX)
        return false;
    // out is written only on success, so the caller's default stands on failure, as FieldOf's 0
    // does.
    out = (int)v;
    return true;
}

int TPolivalentLayout::FieldOf(const std::string& entry)
{
    int field = 0;
    return ParseNumber(entry, field) ? field : 0;
}

// Without "_", find gives npos and the whole header is the name.
std::string TPolivalentLayout::Page::Name() const { return header.substr(0, header.find('_')); }

int TPolivalentLayout::Page::HeaderTemplate() const
{
    const size_t bar = header.find('_');
    if (bar == std::string::npos)
        return -1;
    int t = 0;
    // "Trip_2" gives 2 and "Trip_x" gives 0; "Trip", with no "_", returned -1 above.
    return ParseNumber(header.substr(bar + 1), t) ? t : 0;
}

int TPolivalentLayout::Page::DataPageTemplate() const
{
    if (!hasHeader || header.empty())
        return 1;
    const int t = HeaderTemplate();
    // HeaderTemplate gives -1 only when there is no "_", so that case yields 1. With "_", the
    // parsed number or 0 is returned unchanged.
    return t == -1 && header.find('_') == std::string::npos ? 1 : t;
}

int TPolivalentLayout::Page::EditorTemplate() const
{
    // An empty header or one without "_" means template 0 here, where DataPageTemplate would give
    // 1.
    return header.find('_') == std::string::npos ? 0 : HeaderTemplate();
}

std::string TPolivalentLayout::Page::List(bool emptyAs86) const
{
    const std::string list = Join(entries, ',');
    // A single "" entry also joins to "", so it too becomes "86" when asked.
    return list.empty() && emptyAs86 ? EmptyList() : list;
}

// Because the ":" is always written, a page read from "21,47" comes back as ":21,47".
std::string TPolivalentLayout::Page::Text() const { return header + ":" + List(); }

std::vector<std::string> TPolivalentLayout::SplitPages(const std::string& text) { return Split(text, ';'); }

TPolivalentLayout::Page TPolivalentLayout::ParsePage(const std::string& token)
{
    Page page;
    const size_t colon = token.find(':');
    page.hasHeader = colon != std::string::npos;
    page.header = page.hasHeader ? token.substr(0, colon) : std::string();
    const std::string list = page.hasHeader ? token.substr(colon + 1) : token;
    // An empty list leaves entries empty rather than holding one "" entry, so "Trip_2:" has no
    // entries.
    if (!list.empty())
        page.entries = Split(list, ',');
    return page;
}

std::vector<TPolivalentLayout::Page> TPolivalentLayout::Parse(const std::string& text)
{
    std::vector<Page> pages;
    for (const std::string& token : SplitPages(text))
        pages.push_back(ParsePage(token));
    return pages;
}

std::string TPolivalentLayout::JoinPages(const std::vector<std::string>& tokens) { return Join(tokens, ';'); }

std::vector<int> TPolivalentLayout::MapPageFields(const std::string& text)
{
    std::vector<int> fields;
    // Only page 0 is read; with no ";", substr up to npos takes the whole text.
    const Page first = ParsePage(text.substr(0, text.find(';')));
    for (const std::string& entry : first.entries) {
        int field = 0;
        // Entries that are not numbers are skipped and do not count toward the eight, so "x,5,-1"
        // gives [5, -1].
        if ((int)fields.size() < kMapPageFields && ParseNumber(entry, field))
            fields.push_back(field);
    }
    return fields;
}

std::string TPolivalentLayout::Bounded(const std::string& text)
{
    std::vector<std::string> tokens = SplitPages(text);
    // Pages past kMaximumPages are dropped here, and that alone makes the text count as cut.
    bool cut = tokens.size() > (size_t)kMaximumPages;
    if (cut)
        tokens.resize(kMaximumPages);
    for (size_t t = 0; t < tokens.size(); ++t) {
        Page page = ParsePage(tokens[t]);
        const int slots = t == 0 ? kMapPageFields : TemplateFieldCount(page.DataPageTemplate());
        // The strip shows every number, a data page every entry but 0.
        const auto shown = [t](const std::string& entry) {
            int field = 0;
            return ParseNumber(entry, field) && (t == 0 || field != 0);
        };
        // keep counts entries until slots of them have been shown; entries that take no slot still
        // pass. Example: header "Trip_4" (4 slots) with "0,3,-1,5,6,7,8": 0 takes no slot, and 3,
        // -1, 5 and 6 take four, so keep is 5 and 7 and 8 are cut.
        size_t keep = 0;
        for (int used = 0; keep < page.entries.size() && used < slots; ++keep)
            used += shown(page.entries[keep]) ? 1 : 0;
        keep = std::min(keep, (size_t)kMaximumEntries);
        if (keep == page.entries.size())
            continue;
        page.entries.resize(keep);
        // A page that had no ":" is written back without one.
        tokens[t] = page.hasHeader ? page.Text() : page.List();
        cut = true;
    }
    // When nothing was cut, the caller gets the original text itself, so comparing it with the
    // input tells whether a cut happened.
    return cut ? JoinPages(tokens) : text;
}

bool TPolivalentLayout::BoundSettings(TLumorGPSEngineInterface& engine)
{
    TConfig* c = engine.config;
    if (!c)
        return false;
    std::string cut;
    for (TstringConfig* v : {&c->PolivalentDataLayoutPrimary, &c->PolivalentDataLayoutAlternate}) {
        const std::string text = v->c_str();
        const std::string bounded = Bounded(text);
        if (bounded == text)
            continue;
        // The page and entry counts describe the text as it was before the cut.
        const std::vector<std::string> pages = SplitPages(text);
        size_t entries = 0;
        for (const std::string& page : pages)
            entries += ParsePage(page).entries.size();
        cut += std::string(cut.empty() ? "" : " and ") + v->Key() + " (" + recordtext::Lines((int)pages.size(), "page") +
               ", " + recordtext::Lines((int)entries, "entry", "entries") + ")";
        *v = DString(bounded.c_str());
    }
    if (cut.empty())
        return false;
    const std::string name = TConfig::FileName();
    const std::string path = engine.dataFolder.empty() ? name : engine.dataFolder + "/" + name;
    // The next save writes the cut layout: the user's file stays beside it.
    std::error_code ec;
    std::string aside;
    // The copy is tried only with a data folder and an existing regular file. Errors go into ec
    // instead of throwing, and a failed copy only leaves aside empty.
    if (!engine.dataFolder.empty() && std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::copy_file(path, path + ".damaged", std::filesystem::copy_options::overwrite_existing, ec))
        aside = "; the file as it was is in " + name + ".damaged";
    engine.NoteSettingsProblem(path + ": the data-field layout " + cut + " holds more than its pages show (" +
                               std::to_string(kMaximumPages) + " pages, " + std::to_string(kMapPageFields) +
                               " fields a page); it is cut to what they show" + aside);
    return true;
}

bool TPolivalentLayout::RemoveField(std::string& text, int field)
{
    // Entries match as exact text, so " 5" or "+5" are not removed for field 5.
    const std::string wanted = std::to_string(field);
    std::vector<std::string> tokens = SplitPages(text);
    bool removed = false;
    for (std::string& token : tokens) {
        const size_t colon = token.find(':');
        // head keeps the ":" so the header is written back as it was, and a page without one stays
        // without.
        const std::string head = colon == std::string::npos ? "" : token.substr(0, colon + 1);
        const std::string list = colon == std::string::npos ? token : token.substr(colon + 1);
        std::vector<std::string> kept;
        bool hit = false;
        for (const std::string& entry : Split(list, ',')) {
            if (entry == wanted)
                hit = true;
            else
                kept.push_back(entry);
        }
        if (!hit)
            continue;
        removed = true;
        // For example, "Trip_2:5" without 5 becomes "Trip_2:86".
        token = head + (kept.empty() ? std::string(EmptyList()) : Join(kept, ','));
    }
    if (removed)
        text = JoinPages(tokens);
    return removed;
}

bool TPolivalentLayout::WriteChoice(std::string& text, int slotAddress, int currentField, int newField)
{
    // Example: 515 is page 2, position 3 (2 x 256 + 3); 512 has position 0 and is rejected below.
    const int position = slotAddress % 256, pageIndex = slotAddress / 256;
    if (slotAddress < 0 || (slotAddress != 0 && position == 0))
        return false;
    std::vector<std::string> tokens = SplitPages(text);
    const std::string current = std::to_string(currentField), chosen = std::to_string(newField);
    bool replaced = false;
    // Pages from the eleventh on are neither searched nor rewritten.
    const int count = std::min((int)tokens.size(), kMaximumPages);
    for (int t = 0; t < count; ++t) {
        Page page = ParsePage(tokens[t]);
        // Address 0 searches pages in order by exact text and replaces only the first match.
        if (!replaced && slotAddress == 0) {
            for (std::string& entry : page.entries)
                if (entry == current) {
                    entry = chosen;
                    replaced = true;
                    break;
                }
        } else if (!replaced && t == pageIndex) {
            // Positions count from 1, and short pages are padded: position 4 on "5" gives
            // "5,-1,-1," then the new field.
            while ((int)page.entries.size() < position)
                page.entries.push_back("-1");
            page.entries[position - 1] = chosen;
            replaced = true;
        }
        tokens[t] = page.Text();
    }
    // The rewritten tokens reach text only when something was replaced, so a failed choice leaves
    // every page's form as it was.
    if (replaced)
        text = JoinPages(tokens);
    return replaced;
}

std::string TPolivalentLayout::CleanName(const std::string& typed)
{
    size_t start = 0, end = typed.size();
    while (start < end && (typed[start] == ' ' || typed[start] == '\t'))
        ++start;
    while (end > start && (typed[end - 1] == ' ' || typed[end - 1] == '\t'))
        --end;
    std::string name = typed.substr(start, end - start);
    // Trimming happens before the swap, so "Trip_2:x" gives "Trip 2 x" and "_a" keeps a leading
    // blank.
    for (char& c : name)
        if (c == ':' || c == ';' || c == ',' || c == '=' || c == '_')
            c = ' ';
    return name;
}

TstringConfig* TPolivalentLayout::Variable(TLumorGPSEngineInterface& engine)
{
    TConfig* c = engine.config;
    if (!c)
        return nullptr;
    return c->PolivalentDataLayoutUseAlternate ? &c->PolivalentDataLayoutAlternate : &c->PolivalentDataLayoutPrimary;
}

std::string TPolivalentLayout::Read(TLumorGPSEngineInterface& engine)
{
    TstringConfig* v = Variable(engine);
    // Without settings the layout reads as empty.
    return v ? std::string(v->GetValor().c_str()) : std::string();
}

bool TPolivalentLayout::Write(TOrbetaAppServices& app, const std::string& text)
{
    TLumorGPSEngineInterface& engine = app.Engine();
    TstringConfig* v = Variable(engine);
    if (!v)
        return false;
    *v = DString(text.c_str());
    return SaveSettings(app);
}

bool TPolivalentLayout::SaveSettings(TOrbetaAppServices& app)
{
    TLumorGPSEngineInterface& engine = app.Engine();
    // On failure, the engine's notice becomes the message box's text and the call answers false.
    if (engine.SaveConfig())
        return true;
    const std::string notice = engine.TakeSettingsNotice();
    app.ShowMessageBox(DString(notice.c_str()), DString(), 0x1000, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
    return false;
}
