// A skin's "skin.xml" as the skin chooser reads it: any bytes either do not
// read (and leave what was known untouched) or give texts no longer than the
// file, read the same way twice.
#include <cstddef>
#include <cstdint>

#include "pages/menus/TPageMenuSkinManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DString text;
    text.Append(reinterpret_cast<const char*>(data), (int)size);
    const DString extension("png");
    TPageMenuSkinManager::SkinInfo info;
    info.title = "untouched";
    info.version = -7;
    if (!TPageMenuSkinManager::ReadSkinInfo(text, extension, info)) {
        if (info.title != "untouched" || info.version != -7 || !info.description.IsEmpty())
            __builtin_trap();
        return 0;
    }
    for (const DString* s : {&info.title, &info.description, &info.image})
        if ((size_t)s->Length() > size)
            __builtin_trap();
    if (info.bitmapExtension.Length() > (int)size && info.bitmapExtension != extension)
        __builtin_trap();
    TPageMenuSkinManager::SkinInfo again;
    TPageMenuSkinManager::ReadSkinInfo(text, extension, again);
    if (again.title != info.title || again.description != info.description || again.image != info.image ||
        again.version != info.version || again.bitmapExtension != info.bitmapExtension)
        __builtin_trap();
    return 0;
}
