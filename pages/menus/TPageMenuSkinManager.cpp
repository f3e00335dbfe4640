/*
 * Lists the skins in the UI engine's skins folder and loads the one the user picks. ScanSkins
 * walks the folder entries and reads each candidate's "skin.xml" through ReadSkinFile and
 * ReadSkinInfo. It keeps skins whose version equals the engine's required version, adding a row
 * and a matching entry name to names at the same index. OnCommand maps the selected row back
 * through names, loads that skin with the current themes, saves its name in the config and asks
 * for a reload. Rows and names are emptied together at the start of each scan so their indexes
 * stay aligned.
 */
#include "pages/menus/TPageMenuSkinManager.h"

#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/TFicheroITV.h"
#include "enginelib/base/TIteradorFitx.h"
#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineXml.h"

namespace {
// A "skin.xml" longer than this is not a skin's settings.
const long kMostSkinFile = 1 << 20;

// What a skin folder or compiled skin says of itself; false when its
// "skin.xml" does not open (a file that opens but does not read is a skin of
// no version).
bool ReadSkinFile(const DString& entryPath, const DString& currentExtension, TPageMenuSkinManager::SkinInfo& info)
{
    DString path(entryPath);
    path << "/skin.xml";
    TFicheroITV file;
    // When the file does not open, the caller titles the entry by its own name and its version
    // stays 0.
    if (!file.Abre(path.c_str(), ITV_MODO_LECTURA))
        return false;
    DString text;
    // A file over kMostSkinFile (1048576 bytes) is not read; it still counts as opened, info keeps
    // its defaults, and the skin has version 0.
    const bool read = file.FileSize() <= (uint32_t)kMostSkinFile && file.Lee_Todo_Str(text);
    file.Cierra();
    if (read)
        TPageMenuSkinManager::ReadSkinInfo(text, currentExtension, info);
    return true;
}
} // namespace

bool TPageMenuSkinManager::ReadSkinInfo(const DString& text, const DString& currentExtension, SkinInfo& info)
{
    // The reader parses in place: a copy of its own, ended by a NUL.
    std::string buffer(text.c_str(), (size_t)text.Length());
    TPDAUIEngineXml root;
    if (!root.Parse(&buffer[0]))
        return false;
    info.title = root.GetAttribute("title", "");
    info.description = root.GetAttribute("description", "");
    info.version = root.GetAttributeInt("version", 0, 1.0f);
    info.image = root.GetAttribute("image", "");
    // The extension comes from a child element's "value" attribute, with the engine's current one
    // used when it is absent; image names without a dot take it in ScanSkins.
    info.bitmapExtension = root.GetChildAttribute("bitmapExtension", "value", currentExtension.c_str());
    return true;
}

TPageMenuSkinManager::TPageMenuSkinManager(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

TPageMenuSkinManager::~TPageMenuSkinManager() = default;

void TPageMenuSkinManager::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                  TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageMenuSkinManager");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    btnCancel = FindElement("btnCancel", true);
    ScanSkins();
    // With no skin at the required version the list is empty, so focus moves from the list to the
    // cancel button.
    if (lstItems && lstItems->items.IsEmpty() && btnCancel)
        SetFocus(btnCancel, true);
}

void TPageMenuSkinManager::Detach()
{
    lblTitle = nullptr;
    lstItems = nullptr;
    btnCancel = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageMenuSkinManager::ScanSkins()
{
    TPDAUIEngine* ui = engine;
    if (!lstItems || !ui)
        return;
    lstItems->RemoveAll();
    lstItems->selectedIndex = -1;
    names.RemoveAll();
    const TPDAUIEngineSkinSettings& settings = ui->skinSettings;
    DString pattern(ui->skinsFolder);
    pattern << "/*";
    TIteradorFitx it(pattern.c_str());
    while (it.Siguiente()) {
        const DString& name = it.Nombre();
        // Skips the self and parent entries and ".svn" folders.
        if (name == "." || name == ".." || name == ".svn")
            continue;
        const bool compiled = TStringNomFitx(name).es_extension("cskin");
        // Compiled skins, and the skin folders they are compiled from.
        if (!compiled && !it.EsCarpeta())
            continue;
        const DString entry = it.Ruta();
        SkinInfo info;
        if (!ReadSkinFile(entry, settings.bitmapExtension, info))
            info.title = name;
        // A skin at another version gets neither a row nor a names slot, so row and name indexes
        // stay equal.
        if (info.version != settings.requiredVersion)
            continue;
        TPDAUIEngineElementListBox::ListBoxItem row;
        // A skin may name and describe itself by translation id.
        row.label = ui->TranslateText(info.title.c_str());
        row.description = ui->TranslateText(info.description.c_str());
        // Compiled skins get a translated marker appended to their description.
        if (compiled)
            row.description << " " << ui->TranslateText("{Y16}");
        if (!info.image.IsEmpty()) {
            TStringNomFitx image(entry);
            image << "/" << info.image;
            // Adds the skin's bitmap extension to an image name that has no dot.
            if (!info.image.Contains("."))
                image.Anyade_Ext_sinohay(info.bitmapExtension.c_str());
            row.image = resources.GetImage(image.c_str(), false, false);
        }
        // The row for the configured skin is checked and becomes the selection; selectedIndex
        // stays -1 when no entry matches.
        row.checked = name == settings.skinName;
        lstItems->items.Add(row);
        names.Add(new DString(name));
        if (row.checked)
            lstItems->selectedIndex = lstItems->items.Count() - 1;
    }
    SetFocus(lstItems, true);
    ReapplyBounds();
}

void TPageMenuSkinManager::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    TPDAUIEngine* ui = engine;
    if (n == "load") {
        if (lstItems && lstItems->IsValidIndex(lstItems->selectedIndex))
            lstItems->EnsureItemVisible(lstItems->selectedIndex);
        Invalidate();
    } else if (n == "listBoxElementSelected") {
        // Checking against names.Count() keeps an index that has no stored name from being used.
        if (!ui || !lstItems || !app || lstItems->selectedIndex < 0 || lstItems->selectedIndex >= names.Count())
            return;
        DString name(*names[lstItems->selectedIndex]);
        DString error;
        const TPDAUIEngineSkinSettings& s = ui->skinSettings;
        const DString theme1(s.theme1Name), theme2(s.theme2Name);
        // On success the name is stored in the engine config when there is one, and the page is
        // rebuilt in the new skin. On failure, LoadSkin's error text is shown in a message box
        // titled with the application name.
        if (ui->LoadSkin(name, theme1, theme2, theme1, error)) {
            if (TConfig* c = app->Engine().config)
                c->skinName = name;
            RequestReload();
        } else {
            ui->MessageBox(error.c_str(), s.applicationName.c_str());
        }
    } else if (n == "cancel") {
        Close(0);
    } else {
        command.handled = 0;
    }
}
