/*
 * Lets the user pick a folder from one indented list that SelectFolder rebuilds whenever the
 * current folder changes. FillFolders lists each level of the current path from the top down and
 * recurses into the row on the path, so parents, siblings and sub-folders appear nested; with no
 * current folder, FillDrives lists the drives instead. rowFolders holds each row's full path in
 * step with the list items, which is how a picked row becomes the new currentFolder. OnLoad must
 * run before any list is built, and OK or Cancel close the page with 1 or 0.
 */
#include "pages/pickers/TPageFolderOpen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/TIteradorFitx.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// This image is requested from the engine's resources for every folder row; when it is not found,
// the rows are drawn without a picture.
const char* const kFolderImage = "toolbar_lumor_ob2[9,32,32]";

bool EndsWithSeparator(const DString& s) { return s.EndsWith("\\") || s.EndsWith("/"); }

// Deeper than any real tree: a folder that links back into itself ends here.
const int kMostLevels = 64;
} // namespace

// Both arguments may be null. A null app gives the base page no UI engine, and a null start leaves
// the folder empty after ExpandePathMyDocs, so Set_Path_Exe fills it.
TPageFolderOpen::TPageFolderOpen(TOrbetaAppServices* a, const char* start)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), currentFolder(start ? start : "")
{
    currentFolder.ExpandePathMyDocs(false);
    if (currentFolder.IsEmpty())
        currentFolder.Set_Path_Exe();
}

// Separators are kept and parts are counted. For "\a\b\c", level 0 gives "\", level 1 gives "\a\"
// and level 2 gives "\a\b\". A path without a leading separator starts at its first name, so
// "C:\x" at level 0 gives "C:\". Empty parts from doubled separators are skipped, and a last part
// with no separator gets "\" added.
DString TPageFolderOpen::Prefix(const DString& path, int level)
{
    // Part 0 is the root separator; each further part is one folder name.
    DString out;
    int parts = 0, i = 0;
    const int n = path.Length();
    if (n > 0 && (path[0] == '\\' || path[0] == '/')) {
        out << path[0];
        ++parts;
        i = 1;
    }
    while (parts <= level && i < n) {
        int j = i;
        while (j < n && path[j] != '\\' && path[j] != '/')
            ++j;
        if (j > i) {
            out << path.SubString(i, j - i) << (j < n ? path[j] : '\\');
            ++parts;
        }
        i = j + 1;
    }
    return out;
}

void TPageFolderOpen::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                             TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageFolderOpen");
    lblFolder = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblFolder", true));
    lstItems = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstItems", true));
    btnOk = FindElement("btnOk", true);
    btnCancel = FindElement("btnCancel", true);
    btnOpenFolderParent = FindElement("btnOpenFolderParent", true);
    SelectFolder();
}

void TPageFolderOpen::Detach()
{
    lblFolder = nullptr;
    lstItems = nullptr;
    btnOk = btnCancel = btnOpenFolderParent = nullptr;
    TPDAUIEngineElementPage::Detach();
}

// For "\a\b\" the result is "/a/b". The root "\" stays "/" because the trimming keeps one
// character.
DString TPageFolderOpen::ShownFolder(const DString& folder)
{
    TStringNomFitx reduced(folder);
    reduced.ReducePathMyDocs(true);
    std::string shown(reduced.c_str());
    std::replace(shown.begin(), shown.end(), '\\', '/');
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return DString(shown.c_str());
}

// The list, rowFolders and the selection are cleared and rebuilt from currentFolder alone. The
// parent button is off at "\" or "/" and while the drive list shows.
void TPageFolderOpen::SelectFolder()
{
    if (!lstItems)
        return;
    lstItems->RemoveAll();
    rowFolders.RemoveAll();
    lstItems->selectedIndex = -1;
    if (!currentFolder.IsEmpty()) {
        if (!EndsWithSeparator(currentFolder))
            currentFolder << (currentFolder.Contains("/") && !currentFolder.Contains("\\") ? "/" : "\\");
        if (lblFolder)
            lblFolder->label = ShownFolder(currentFolder);
        FillFolders(currentFolder, 0);
        if (btnOpenFolderParent)
            btnOpenFolderParent->enabled = currentFolder.Strcmp("\\") == 0 || currentFolder.Strcmp("/") == 0 ? 0 : 1;
    } else {
        if (lblFolder)
            lblFolder->label.Empty();
        FillDrives();
        if (btnOpenFolderParent)
            btnOpenFolderParent->enabled = 0;
    }
    ReapplyBounds();
    // The view scrolls so that the selected row and as many of its sub-folders as fit show
    // together, with one row spare. For example, a list 200 high with 10 padding at top and bottom
    // and a pitch of 20 fits 9 rows, so rows up to selected + 7 are checked. The scan stops at the
    // first row that is not indented deeper than the selected one.
    const int selected = lstItems->selectedIndex;
    if (lstItems->IsValidIndex(selected)) {
        const int pitch = std::max(1, lstItems->GetRowPitch());
        const int fit = std::max(0, (lstItems->height - lstItems->padding.top - lstItems->padding.bottom) / pitch);
        const int level = lstItems->items[selected].indent;
        int last = selected;
        for (int i = selected + 1; i < lstItems->items.Count() && i <= selected + fit - 2; ++i) {
            if (lstItems->items[i].indent <= level)
                break;
            last = i;
        }
        lstItems->EnsureItemVisible(selected);
        lstItems->EnsureItemVisible(last);
    }
    Invalidate();
}

// This lists the sub-folders of the path's first level + 1 parts, at indent level. Each row for
// which currentFolder.Es_Archivo_Hijo holds becomes the selection and gets the next level inserted
// right after it, so the selection ends on the last such row. Recursion stops past kMostLevels.
void TPageFolderOpen::FillFolders(const TStringNomFitx& folder, int level)
{
    if (level > kMostLevels)
        return;
    DString pattern = Prefix(folder, level);
    pattern << "*";
    std::vector<TStringNomFitx> found;
    TIteradorFitx it(pattern.c_str());
    const DString base = Prefix(folder, level);
    while (it.Siguiente()) {
        if (!it.EsCarpeta() || it.Nombre() == "." || it.Nombre() == "..")
            continue;
        DString path(base);
        path << it.Nombre() << (base.Contains("/") && !base.Contains("\\") ? "/" : "\\");
        found.emplace_back(path);
    }
    // The sort orders siblings by path. A deeper level still lands directly under its parent row,
    // because the recursion runs inside the loop below.
    std::stable_sort(found.begin(), found.end());
    TDibIG* image = engine ? engine->resources.GetImage(kFolderImage) : nullptr;
    for (const TStringNomFitx& f : found) {
        // The folder's own name: the part before its trailing separator.
        TStringNomFitx bare(f.SubString(0, f.Length() - 1));
        TPDAUIEngineElementListBox::ListBoxItem item(bare.nom_fitx_ext(), image, nullptr);
        item.indent = level;
        item.showImage = image != nullptr;
        lstItems->items.Add(item);
        // rowFolders is kept in step with items, so a row index picked in the list is an index
        // into rowFolders.
        rowFolders.Add(f);
        if (currentFolder.Es_Archivo_Hijo(f.c_str())) {
            lstItems->selectedIndex = lstItems->items.Count() - 1;
            FillFolders(currentFolder, level + 1);
        }
    }
}

void TPageFolderOpen::FillDrives()
{
    Vector<DString> drives;
    TStringNomFitx::GetDrives(drives);
    TDibIG* image = engine ? engine->resources.GetImage("commonDrive") : nullptr;
    for (int i = 0; i < drives.Count(); ++i) {
        TPDAUIEngineElementListBox::ListBoxItem item(drives[i], image, nullptr);
        item.showImage = image != nullptr;
        lstItems->items.Add(item);
        rowFolders.Add(TStringNomFitx(drives[i]));
    }
    // The first drive is selected so that SelectFolder's scrolling has a row to bring into view.
    if (lstItems->items.Count() > 0)
        lstItems->selectedIndex = 0;
}

void TPageFolderOpen::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    command.handled = 1;  // raised by an element it comes unhandled
    if (n == "load") {
    } else if (n == "listBoxElementSelected") {
        const int index = lstItems ? lstItems->selectedIndex : -1;
        // The index is checked against rowFolders, so a selection outside the rows changes
        // nothing.
        if (index >= 0 && index < rowFolders.Count()) {
            currentFolder = rowFolders[index];
            SelectFolder();
        }
    } else if (n == "openFolderParent") {
        // cd("..") is given a folder that ends in a separator. When it leaves nothing, the root
        // "\" is used, so going up from here never falls back to the drive list.
        if (!EndsWithSeparator(currentFolder))
            currentFolder << "\\";
        currentFolder.cd("..");
        if (currentFolder.IsEmpty())
            currentFolder = "\\";
        SelectFolder();
    } else if (n == "ok") {
        // A page that is already closing is not closed a second time.
        if (!closing)
            Close(1);
    } else if (n == "cancel") {
        if (!closing)
            Close(0);
    } else {
        command.handled = 0;
    }
}
