#pragma once
#include <string>
#include <vector>

#include "enginelib/base/DString.h"

class TLumorGPSEngineInterface;
class TOrbetaAppServices;
class TstringConfig;

// The data-field layout text: pages separated by ";", each an optional header
// and ":" before a "," separated list of field numbers ("Trip_2:21,-1,47").
// The header is the page's name, "_" and its template number. Page 0 is the
// map page's strip, the others are data pages. "-1" is an empty slot; an
// empty list is stored as "86". One reader and writer for every page that
// shows or edits the layout, and for the executor's field removal.
class TPolivalentLayout {
public:
    // The pages the editor and the field chooser offer; pages after these are
    // kept as they stand.
    static constexpr int kMaximumPages = 10;
    static constexpr int kTemplateCount = 5;
    // The slot count of a template; any number but 0 to 4 has 8.
    static int TemplateFieldCount(int templ);
    // The map page's strip shows as many fields as the largest template.
    static constexpr int kMapPageFields = 8;
    // A slot address names positions up to 255: no page holds more entries.
    static constexpr int kMaximumEntries = 255;
    // What an empty field list is stored as.
    static const char* EmptyList() { return "86"; }

    // One page as read: header (text before the first ":"), whether there was
    // a ":", and the list's entries as they stand ("" for an empty list).
    struct Page {
        std::string header;
        bool hasHeader = false;
        std::vector<std::string> entries;

        // The header up to its first "_".
        std::string Name() const;
        // The number after the first "_": -1 when the header has none, 0 when
        // what follows is not a decimal number.
        int HeaderTemplate() const;
        // The template a data page is built on: 1 without header or "_".
        int DataPageTemplate() const;
        // The template the editor and its rows assume: 0 without "_".
        int EditorTemplate() const;
        // The list joined with ","; "86" when it is empty and emptyAs86.
        std::string List(bool emptyAs86 = false) const;
        // header ":" list, the ":" also for a page that had none.
        std::string Text() const;
    };

    // Decimal number with optional sign and surrounding blanks, in the int range.
    static bool ParseNumber(const std::string& text, int& out);
    // A list entry's field: its number, 0 when it is not one.
    static int FieldOf(const std::string& entry);

    static std::vector<std::string> SplitPages(const std::string& text);
    static Page ParsePage(const std::string& token);
    static std::vector<Page> Parse(const std::string& text);
    static std::string JoinPages(const std::vector<std::string>& tokens);

    // The map page's strip: the first kMapPageFields numbers of page 0's list
    // (its header aside).
    static std::vector<int> MapPageFields(const std::string& text);
    // The text cut to what the pages can show: its first kMaximumPages pages;
    // in each, the entries up to the one that fills its last slot (page 0: the
    // strip's kMapPageFields numbers; a data page: its template's slots, where
    // an entry that is no field takes none), and at most kMaximumEntries. A
    // page that needs no cut stays as written.
    static std::string Bounded(const std::string& text);
    // Cuts both layout settings to Bounded, so that a file's layout never
    // builds more than the pages show nor is written back larger. A cut is
    // noted in the settings notice, naming the settings file, and the file as
    // it was is kept beside it (".damaged"). False when nothing was cut.
    static bool BoundSettings(TLumorGPSEngineInterface& engine);
    // Takes field out of every page that holds it; a page left without fields
    // gets "86". False (text unchanged) when no page held it.
    static bool RemoveField(std::string& text, int field);
    // The field chooser's write: slot address 0 replaces the first entry equal
    // to currentField, counting pages in order; otherwise (position) + 256 x
    // (page index) names the entry, padded with "-1" up to it. Positions 0 and
    // above 255, and pages past the text or the tenth, name nothing. Every page
    // written is written with its ":"; pages after the tenth stay as they were.
    // False (text unchanged) when nothing was replaced.
    static bool WriteChoice(std::string& text, int slotAddress, int currentField, int newField);
    // A name typed for a new page: blanks and tabs trimmed at both ends, the
    // format's own characters (":;,=_") made blanks.
    static std::string CleanName(const std::string& typed);

    // The layout variable in force (primary, or the alternate one when the
    // setting says so); null without settings.
    static TstringConfig* Variable(TLumorGPSEngineInterface& engine);
    static std::string Read(TLumorGPSEngineInterface& engine);
    // Writes the layout in force and saves the settings whole; a save that
    // failed is told to the user at once (a box naming the file) and answers
    // false. The layout stays in force for this run either way.
    static bool Write(TOrbetaAppServices& app, const std::string& text);
    // Saves the settings whole; a failed save is told at once, as above.
    static bool SaveSettings(TOrbetaAppServices& app);
};
