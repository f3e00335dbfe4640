// The data-field layout text as every page reads it: any text parses without
// fault; pages and entries are bounded by the separators in the text; the
// chooser's write and the field removal leave a text that parses to the same
// page count, and a second removal of the same field removes nothing.
#include <cstdint>
#include <string>

#include "pages/datafields/TPolivalentLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int field = (int)(int8_t)data[0];
    const int address = data[1] | (data[2] << 8);
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

    size_t semicolons = 0, commas = 0;
    for (char c : text)
        semicolons += c == ';', commas += c == ',';
    const auto pages = TPolivalentLayout::Parse(text);
    if (pages.size() != semicolons + 1)
        __builtin_trap();
    size_t entries = 0;
    for (const auto& p : pages) {
        entries += p.entries.size();
        const int t = p.DataPageTemplate();
        if (TPolivalentLayout::TemplateFieldCount(t) < 4 || TPolivalentLayout::TemplateFieldCount(t) > 8)
            __builtin_trap();
    }
    if (entries > commas + pages.size())
        __builtin_trap();
    if (TPolivalentLayout::MapPageFields(text).size() > commas + 1)
        __builtin_trap();

    // The cut holds at most ten pages and a second cut changes nothing.
    const std::string bounded = TPolivalentLayout::Bounded(text);
    if (TPolivalentLayout::SplitPages(bounded).size() > (size_t)TPolivalentLayout::kMaximumPages ||
        TPolivalentLayout::Bounded(bounded) != bounded || bounded.size() > text.size())
        __builtin_trap();
    std::string written = text;
    if (TPolivalentLayout::WriteChoice(written, address, field, 86)) {
        if (TPolivalentLayout::SplitPages(written).size() != pages.size())
            __builtin_trap();
    } else if (written != text) {
        __builtin_trap();
    }
    std::string removed = text;
    if (TPolivalentLayout::RemoveField(removed, field)) {
        if (TPolivalentLayout::SplitPages(removed).size() != pages.size())
            __builtin_trap();
        std::string again = removed;
        // "86" is also what an emptied list becomes.
        if (field != 86 && (TPolivalentLayout::RemoveField(again, field) || again != removed))
            __builtin_trap();
    }
    return 0;
}
