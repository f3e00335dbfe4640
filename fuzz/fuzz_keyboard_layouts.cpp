// The on-screen keyboard over any layout text the library may give, in any of a
// few code pages and keyboard types: every view builds with no empty view, no
// view holding the separator, no more keys than a view may have and, in a grid,
// a cell for every key and gap; the keyboard then lays out and paints.
#include <cstddef>
#include <cstdint>
#include <string>

#include "enginelib/base/CodePage.h"
#include "tests/support/QuietEngine.h"
#include "uiengine/controls/TPDAUIEngineElementKeyboardBox.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

using Keyboard = TPDAUIEngineElementKeyboardBox;

struct Setup {
    Setup() : page(&engine)
    {
        engine.OnResize(0, 0, 800, 480);
        engine.OpenPage(&page);
    }
    QuietEngine engine;
    TPDAUIEngineElementPage page;
};

int CountKeys(Keyboard* k)
{
    int keys = 0;
    for (int i = 0; i < k->keysBox->children.Count(); ++i) {
        TPDAUIEngineElement* c = k->keysBox->children[i];
        if (auto* row = dynamic_cast<TPDAUIEngineElementBox*>(c))
            keys += row->children.Count();
        else if (dynamic_cast<TPDAUIEngineElementButton*>(c))
            ++keys;
    }
    return keys;
}

void Command(Keyboard* k, TPDAUIEngineElement* source, const char* name)
{
    TPDAUIEngineCommand c(source, name);
    k->OnCommand(c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* setup = new Setup();
    if (size < 2)
        return 0;
    static const int kCodePages[] = {CodePage::Western, CodePage::Utf8, 932, CodePage::Cyrillic, CodePage::Hebrew};
    TPDAUIEngine& engine = setup->engine;
    engine.skinSettings.keyboardType = data[1] % 4;
    engine.skinSettings.landscape = (data[1] & 4) != 0;
    engine.skinSettings.languageId = (data[1] & 8) ? 14 : 0;
    const int codepage = kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
    engine.keyboardLayouts = DString(reinterpret_cast<const char*>(data + 2), (int)size - 2, codepage);

    auto* k = new Keyboard();
    setup->page.AddChild(k, nullptr, nullptr);
    k->SetBounds(0, 200, 800, 280);
    for (int v = 0; v < k->views.Count(); ++v) {
        const DString& view = *k->views[v];
        const std::u16string chars = CodePage::ToUtf16(view.c_str(), view.Length(), view.GetCodepage());
        if (chars.empty() || chars.find(u'|') != std::u16string::npos)
            __builtin_trap();
    }
    // Every view, with capitals on and off, then the page's ways through them.
    for (int v = 0; v <= k->views.Count(); ++v) {
        Command(k, k->capitalKey, "capital");
        k->BuildView(v);
        if (CountKeys(k) > Keyboard::kMaxKeysPerView)
            __builtin_trap();
        if (k->keysBox->layoutColumns != 1 &&
            k->keysBox->children.Count() > k->keysBox->layoutColumns * k->keysBox->layoutRows)
            __builtin_trap();
        k->SetAllowedCharacters(size & 1 ? "*" : "0123456789");
        k->SetBounds(0, 200, 800, 280);
    }
    k->ShowLetterView();
    k->ShowNumbersView();
    k->ShowSymbolsView();
    Command(k, k->changeViewKey, "changeview");
    k->SetBounds(0, 200, 800, 280);
    engine.Paint();
    setup->page.RemoveChild(k);  // deletes it
    return 0;
}
