/*
 * Loads a skin's theme rules from its XML theme list and applies them: image rules run filter
 * chains over bitmaps whose lower-cased names match, colour rules rewrite element colours per
 * page, and stock colours are looked up by name. Load empties the rule lists, then reads an
 * inherited theme's rules before the chosen theme's own. It writes each image rule into a
 * canonical text, and that text maps to a generation number shared by every load of identical
 * rules. ReadThemeList merges one skin's theme nodes into another's before Load runs on the merged
 * list, and excluded image names are checked before any rule runs.
 */
#include "uiengine/core/TPDAUIEngineTheme.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "enginelib/draw/TDibIG.h"
#include "uiengine/core/TPDAUIEngineXml.h"

namespace {

// A process-wide counter shared by fresh themes and by rule texts, so a number handed out once is
// never handed out again; the first call returns 1.
unsigned long long NextGeneration()
{
    static std::atomic<unsigned long long> next{1};
    return next++;
}

// The same number for the same image rules, wherever and however often they
// are loaded: what was decoded under a theme is found again after the skin or
// the theme is loaded again. Kept for the process (one entry per distinct set
// of rules a skin gave).
unsigned long long GenerationOfRules(const std::string& rules)
{
    // Locked because themes may load on several threads; a text not seen before takes the next
    // counter value, so it can never equal the number a freshly constructed theme took.
    static std::mutex lock;
    static std::unordered_map<std::string, unsigned long long> known;
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.find(rules);
    if (it == known.end())
        it = known.emplace(rules, NextGeneration()).first;
    return it->second;
}

// The name XML text nodes carry; ReadThemeList skips nodes of this name, both between themes and
// between rules.
const char kTextNode[] = "#text";

DString NameOf(const TPDAUIEngineXml* node)
{
    // A missing name reads as empty, so all nameless nodes share one name in the look-ups below.
    return node->GetAttribute("name", "");
}

TColorIG ColourAttribute(const TPDAUIEngineXml* node, const char* attribute)
{
    // Starts from 0 before the attribute's text (empty when absent) is decoded into it.
    TColorIG colour(0);
    colour.DecodeFromString(node->GetAttribute(attribute, "").c_str());
    return colour;
}

// Pattern text: every '*' removed, lower-cased.
DString Pattern(const DString& written)
{
    // For "Btn*Day" this gives "btnday"; whether a rule is exact is decided by the caller from the
    // written text, before the stars are removed.
    DString pattern(written);
    pattern.Sustituye("*", "");
    pattern.A_Minusculas();
    return pattern;
}

// Splits at every sep, keeping empty pieces (parameters are positional).
Vector<DString> Split(const CDString& text, char sep)
{
    // Example: "a;;b" gives "a", "", "b", and an empty text gives one empty piece.
    Vector<DString> pieces(10, 10);
    int start = 0;
    for (;;) {
        int at = text.strchr(sep, start);
        if (at < 0) {
            pieces.Add(text.SubString(start));
            return pieces;
        }
        pieces.Add(text.SubString(start, at - start));
        start = at + 1;
    }
}

// Names compare case-sensitively ("flipH" but not "fliph"); unknown names return null, and the
// caller then adds nothing to out or made.
TPDAUIEngineImageFilter* CreateFilter(const CDString& name, const int p[4])
{
    if (name == "opacity")
        return new TPDAUIEngineImageFilterOpacity(p[0]);
    if (name == "brightnesscontrast")
        return new TPDAUIEngineImageFilterBrightnessContrast(p[0], p[1]);
    if (name == "grayscale")
        return new TPDAUIEngineImageFilterGrayscale();
    if (name == "flipH")
        return new TPDAUIEngineImageFilterFlipH();
    if (name == "invert")
        return new TPDAUIEngineImageFilterInvert();
    if (name == "hsl")
        return new TPDAUIEngineImageFilterHSL(p[0], p[1], p[2]);
    if (name == "fill")
        return new TPDAUIEngineImageFilterFill(p[0], p[1], p[2], p[3]);
    return nullptr;
}

// "name(p1,p2,p3,p4);name2;..." -> filters appended to out, and to made what
// they do ("name,p1,p2,p3,p4;" for each filter made).
void ParseFilters(const DString& written, VectorP<TPDAUIEngineImageFilter>& out, std::string& made)
{
    // Example: "hsl(120,50,0); opacity(80)" becomes "hsl,120,50,0;opacity,80" once brackets turn
    // into commas and spaces go, then splits into one piece per filter, name first.
    DString text(written);
    text.Sustituye("(", ",");
    text.Sustituye(")", " ");
    text.Sustituye(" ", "");
    Vector<DString> pieces = Split(text, ';');
    for (int i = 0; i < pieces.Count(); ++i) {
        if (pieces[i].IsEmpty())
            continue;
        Vector<DString> words = Split(pieces[i], ',');
        // Defaults for absent parameters; any words past the fifth are ignored.
        int params[4] = {0, 0, 0, -1};
        for (int w = 1; w < words.Count() && w <= 4; ++w)
            params[w - 1] = words[w].atoi();
        if (TPDAUIEngineImageFilter* filter = CreateFilter(words[0], params)) {
            out.Add(filter);
            // Only filters actually created are recorded, so an unknown name does not change the
            // rule text or its generation; all four parameters are written, defaults included,
            // e.g. "opacity,80,0,0,-1;".
            made.append(words[0].c_str(), (size_t)words[0].Length());
            for (int p : params)
                made += ',' + std::to_string(p);
            made += ';';
        }
    }
}

// A copy of node's name and attributes, without children.
TPDAUIEngineXml* ShallowCopy(const TPDAUIEngineXml* node)
{
    // Children are not copied; the caller sets the copy's parent.
    auto* copy = new TPDAUIEngineXml();
    copy->name = node->name;
    node->ForEachAttribute([copy](const TPDAUIEngineXml::TAttribute& a) {
        copy->AddAttribute(a.name.c_str(), a.value.c_str());
    });
    return copy;
}

} // namespace

// A fresh number from the shared counter, so a theme that has not loaded yet shares its generation
// with no rule text.
TPDAUIEngineTheme::TPDAUIEngineTheme() : generation_(NextGeneration()) {}
TPDAUIEngineTheme::~TPDAUIEngineTheme() = default;

bool TPDAUIEngineTheme::Load(const TPDAUIEngineXml* themes, DString& themeName,
                             const CDString& defaultThemeName)
{
    // Every rule list and the rule text start empty; excludedImages is left as it is.
    imageRules.RemoveAll();
    colorRules.RemoveAll();
    stockColors.RemoveAll();
    imageRulesText_.clear();
    if (!themes || themes->children.IsEmpty()) {
        // With no themes the empty rule text still maps to one fixed number, the same for every
        // such load.
        generation_ = GenerationOfRules(imageRulesText_);
        return true;
    }

    const VectorP<TPDAUIEngineXml>& list = themes->children;
    // Searches from the end, so of several themes with the same name the last one is used.
    auto findLast = [&list](const CDString& name) -> const TPDAUIEngineXml* {
        for (int i = list.Count() - 1; i >= 0; --i)
            if (NameOf(list[i]) == name)
                return list[i];
        return nullptr;
    };
    const TPDAUIEngineXml* theme = findLast(themeName);
    // Example: asked for "night", which is absent, with "day" present, themeName becomes "day"; if
    // the default is absent too, themeName becomes the first child's name (maybe empty), and the
    // second search cannot fail because that child carries the name.
    if (!theme) {
        theme = findLast(defaultThemeName);
        themeName = theme ? DString(defaultThemeName) : NameOf(list[0]);
        theme = findLast(themeName);
    }

    // Inherited rules first, one level only. A theme without the attribute
    // inherits nothing (nameless nodes are not themes to inherit from).
    const DString inherits = theme->GetAttribute("inheritRulesFromTheme", "");
    // Every theme of that name is read, not just the last, and their own inheritRulesFromTheme is
    // not followed. The theme's own rules come after them, so its stock colours replace inherited
    // ones, while its image and colour rules run after the inherited rules.
    if (!inherits.IsEmpty())
        for (int i = 0; i < list.Count(); ++i)
            if (NameOf(list[i]) == inherits)
                for (int r = 0; r < list[i]->children.Count(); ++r)
                    ReadRule(list[i]->children[r]);
    for (int r = 0; r < theme->children.Count(); ++r)
        ReadRule(theme->children[r]);
    // Taken from the rule text alone, after all rules were read.
    generation_ = GenerationOfRules(imageRulesText_);
    return true;
}

void TPDAUIEngineTheme::ReadRule(const TPDAUIEngineXml* node)
{
    // Text nodes and other non-rule children are skipped, as is a rule of unknown type below.
    if (node->name != "themerule")
        return;
    const DString type = node->GetAttribute("type", "");
    if (type == "image") {
        auto* rule = new TThemeRuleImage();
        const DString written = node->GetAttribute("image", "");
        // A pattern written without any '*' must match the whole name; one '*' anywhere makes it a
        // substring match.
        rule->exact = written.strchr('*') < 0;
        rule->pattern = Pattern(written);
        rule->breakAfter = node->GetAttributeBool("break", false);
        // The pattern goes with its length: no pattern text reads as another rule.
        imageRulesText_ += rule->exact ? '=' : '*';
        imageRulesText_ += std::to_string(rule->pattern.Length()) + ':';
        imageRulesText_.append(rule->pattern.c_str(), (size_t)rule->pattern.Length());
        imageRulesText_ += rule->breakAfter ? 'b' : '-';
        // Example: image="btn*" with break and filters "hsl(120,50,0); opacity(80)" adds
        // "*3:btnbhsl,120,50,0,-1;opacity,80,0,0,-1;" and a newline.
        ParseFilters(node->GetAttribute("filters", ""), rule->filters, imageRulesText_);
        imageRulesText_ += '\n';
        // Rules keep the order in which they were read, which is the order ApplyImageRules tries
        // them.
        imageRules.Add(rule);
    } else if (type == "color") {
        auto* rule = new TThemeRuleColor();
        // An empty page pattern matches every page in ReplaceColor.
        rule->page = Pattern(node->GetAttribute("page", ""));
        rule->color = ColourAttribute(node, "color");
        rule->replaceBy = ColourAttribute(node, "replaceby");
        rule->breakAfter = node->GetAttributeBool("break", false);
        colorRules.Add(rule);
    } else if (type == "stockcolor") {
        // Through SetStockColor, so a later rule for the same name replaces the earlier colour.
        SetStockColor(node->GetAttribute("name", ""), ColourAttribute(node, "color"));
    }
}

void TPDAUIEngineTheme::SetStockColor(const DString& name, TColorIG colour)
{
    // Every entry of that name is updated; a new entry is appended only when none exists, which
    // keeps names unique.
    bool found = false;
    for (int i = 0; i < stockColors.Count(); ++i)
        if (stockColors[i]->name == name) {
            stockColors[i]->color = colour;
            found = true;
        }
    if (found)
        return;
    auto* stock = new TThemeStockColor();
    stock->name = name;
    stock->color = colour;
    stockColors.Add(stock);
}

DString TPDAUIEngineTheme::RuleName(const CDString& imageName)
{
    // Example: "MapLandscapeIcon" lower-cases to "maplandscapeicon" and is cut at index 3, giving
    // "map".
    DString name(imageName);
    name.A_Minusculas();
    int landscape = name.strstr("landscape");
    if (landscape >= 0)
        name.SetLength(landscape);
    return name;
}

bool TPDAUIEngineTheme::Matches(const TThemeRuleImage& rule, const DString& ruleName)
{
    // Example: exact pattern "btn" matches only "btn"; the pattern from "*btn*" also matches
    // "okbtnday".
    return rule.exact ? ruleName == rule.pattern : ruleName.Contains(rule.pattern.c_str());
}

bool TPDAUIEngineTheme::HasImageRule(const CDString& imageName) const
{
    // Stops at the first matching rule; break flags play no part here.
    const DString name = RuleName(imageName);
    for (int i = 0; i < imageRules.Count(); ++i)
        if (Matches(*imageRules[i], name))
            return true;
    return false;
}

bool TPDAUIEngineTheme::IsImageExcluded(const CDString& imageName) const
{
    if (excludedImages.IsEmpty())
        return false;  // asked for every image of every load; most themes exclude none
    const DString name = RuleName(imageName);
    for (int i = 0; i < excludedImages.Count(); ++i)
        if (excludedImages[i].Contains(name.c_str()))
            return true;
    return false;
}

bool TPDAUIEngineTheme::ApplyImageRules(const CDString& imageName, TDibIG* bitmap)
{
    // Excluded: neither PrepareDib nor FinishDib runs, so the bitmap is left untouched.
    if (IsImageExcluded(imageName))
        return false;
    const DString name = RuleName(imageName);

    // PrepareDib runs once, just before the first filter that actually runs; a match without
    // filters does not trigger it.
    bool prepared = false;
    for (int i = 0; i < imageRules.Count(); ++i) {
        const TThemeRuleImage* rule = imageRules[i];
        if (!Matches(*rule, name))
            continue;
        for (int f = 0; f < rule->filters.Count(); ++f) {
            if (!prepared) {
                TPDAUIEngineImageFilter::PrepareDib(bitmap);
                prepared = true;
            }
            rule->filters[f]->Apply(bitmap);
        }
        // Only a rule that matched can stop the walk; a non-matching rule's break flag is ignored.
        if (rule->breakAfter)
            break;
    }
    // Runs whenever the image is not excluded, even if no rule matched.
    TPDAUIEngineImageFilter::FinishDib(bitmap);
    return true;
}

bool TPDAUIEngineTheme::ReplaceColor(const CDString& pageName, TColorIG& colour) const
{
    // Rules chain: with red→blue then blue→green and no break, red ends green; with break on the
    // first rule it ends blue.
    for (int i = 0; i < colorRules.Count(); ++i) {
        const TThemeRuleColor* rule = colorRules[i];
        // The page test is a plain substring search in pageName as the caller passed it.
        if (!rule->page.IsEmpty() && !pageName.Contains(rule->page.c_str()))
            continue;
        if (rule->color != colour)
            continue;
        colour = rule->replaceBy;
        if (rule->breakAfter)
            break;
    }
    // When no rule matches, colour is left unchanged and the result is still true.
    return true;
}

bool TPDAUIEngineTheme::GetStockColor(const CDString& name, TColorIG& colour) const
{
    for (int i = 0; i < stockColors.Count(); ++i)
        if (stockColors[i]->name == name) {
            colour = stockColors[i]->color;
            return true;
        }
    return false;
}

void TPDAUIEngineTheme::ReadThemeList(TPDAUIEngineXml* target, const TPDAUIEngineXml* source)
{
    // If either node is null, nothing is merged.
    if (!target || !source)
        return;
    for (int s = 0; s < source->children.Count(); ++s) {
        const TPDAUIEngineXml* sourceTheme = source->children[s];
        if (sourceTheme->name == kTextNode)
            continue;
        const DString name = NameOf(sourceTheme);
        TPDAUIEngineXml* targetTheme = nullptr;
        // The last target theme with that name, the same one Load's search would choose.
        for (int t = target->children.Count() - 1; t >= 0 && !targetTheme; --t)
            if (NameOf(target->children[t]) == name)
                targetTheme = target->children[t];
        // A new target theme carries only the name and, when present, the two copied attributes;
        // its rules come from the loop below.
        if (!targetTheme) {
            targetTheme = new TPDAUIEngineXml();
            targetTheme->name = "theme";
            targetTheme->AddAttribute("name", name.c_str());
            // An absent title stays absent: the theme list then shows the name.
            for (const char* attribute : {"inheritRulesFromTheme", "title"})
                if (sourceTheme->HasAttribute(attribute))
                    targetTheme->AddAttribute(attribute,
                                              sourceTheme->GetAttribute(attribute, "").c_str());
            target->AddChild(targetTheme);
        }
        // Position grows with each insert, so source rules keep their order ahead of the target's
        // earlier rules: source r1, r2 into target t1 gives r1, r2, t1.
        int position = 0;
        for (int r = 0; r < sourceTheme->children.Count(); ++r) {
            const TPDAUIEngineXml* rule = sourceTheme->children[r];
            if (rule->name == kTextNode)
                continue;
            TPDAUIEngineXml* copy = ShallowCopy(rule);
            copy->parent = targetTheme;
            // A negative result from Insert means the copy was not taken: it is deleted, and
            // position does not move.
            if (targetTheme->children.Insert(copy, position) < 0)
                delete copy;
            else
                ++position;
        }
    }
}
