/*
 * A file-open and save page driven by a copy of the caller's request. The filter string, in the
 * form "description|patterns|description|patterns", fills the type combo and decides which files
 * are listed, folders can restrict where browsing may go, and mode changes behaviour: 0 needs an
 * existing file and picks it on activation, and 3 asks before overwriting and shows names without
 * extension. Refresh rebuilds the list through FillList, either from currentFolder's contents or
 * from the allowed folders (folderListShown), and rowNames stays index-aligned with the selectable
 * rows. "ok" activates a row and "ok2" confirms the typed name through Confirm and Accept. Answer
 * reports to the library unless the request is modal, and the destructor reports a refusal if
 * nothing was answered.
 */
#include "pages/pickers/TPageFileOpen.h"

#include <algorithm>
#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/base/TFitxUtils.h"
#include "enginelib/base/TIteradorFitx.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "pages/pickers/TPageFolderOpen.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/controls/TPDAUIEngineElementTextBox.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {
// Backspace and Enter key codes, taken over in OnKeyDown.
const int kKeyBack = 8;
const int kKeyReturn = 13;

// Adds one separator in the path's own style: "/" only if the path has "/" and no "\", otherwise
// "\". For example, "C:\Maps" becomes "C:\Maps\", "/sd/maps" becomes "/sd/maps/" and "" becomes
// "\".
DString WithSeparator(const DString& folder)
{
    DString out(folder);
    if (out.IsEmpty() || (!out.EndsWith("\\") && !out.EndsWith("/")))
        out << (out.Contains("/") && !out.Contains("\\") ? "/" : "\\");
    return out;
}
} // namespace

TPageFileOpen::TPageFileOpen(TOrbetaAppServices* a, const TOpenFileNameLumor& r)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
    // Copied field by field; Accept later overwrites path and typeIndex in this copy.
    request.modal = r.modal;
    request.result = r.result;
    request.mode = r.mode;
    request.path = r.path;
    request.title = r.title;
    request.folders = r.folders;
    request.filter = r.filter;
    request.typeFolders = r.typeFolders;
    request.typeIndex = r.typeIndex;
    request.listCallback = r.listCallback;
    request.listCallbackData = r.listCallbackData;
    request.restrictToFolders = r.restrictToFolders;
}

TPageFileOpen::~TPageFileOpen()
{
    // A page destroyed without an answer reports a refusal.
    if (!answered_)
        Answer(0);
}

void TPageFileOpen::Answer(int ok)
{
    answered_ = true;
    // A modal request is answered in the record its opener reads.
    if (request.modal || !answersLibrary || !app)
        return;
    // On success the library receives the accepted path and file type index.
    if (ok)
        app->Engine().EndFileOpen(1, request.path.c_str(), request.typeIndex);
    else
        app->Engine().EndFileOpen(0, "", 0);
}

// ---- rules ----

std::vector<DString> TPageFileOpen::Split(const DString& text, char sep)
{
    // Each separator splits, so "a||b" gives "a", "", "b", a trailing separator gives a trailing
    // empty part, and empty text gives one empty part.
    std::vector<DString> out;
    int from = 0;
    for (;;) {
        const int at = text.strchr(sep, from);
        if (at < 0) {
            out.push_back(text.SubString(from));
            return out;
        }
        out.push_back(text.SubString(from, at - from));
        from = at + 1;
    }
}

std::vector<DString> TPageFileOpen::Patterns(const DString& filter, int index)
{
    const std::vector<DString> parts = Split(filter, '|');
    // Patterns sit at odd positions. For example, with "Maps|*.map;*.img|All|*.*", index 0 reads
    // part 1 as "*.map" and "*.img". 64-bit arithmetic keeps 2*index+1 from overflowing for large
    // indexes.
    const long long at = 2LL * index + 1;
    // A negative index, one past the last pair, or an empty pattern list falls back to listing
    // everything.
    if (index < 0 || at >= (long long)parts.size() || parts[(size_t)at].IsEmpty())
        return {DString("*.*")};
    return Split(parts[(size_t)at], ';');
}

bool TPageFileOpen::Matches(const TStringNomFitx& name, const std::vector<DString>& patterns)
{
    for (const DString& p : patterns) {
        DString pattern(p);
        pattern.Trim();
        if (pattern == "*.*" || pattern == "*")
            return true;
        // "*.map" is reduced to "map" before the extension test; a pattern without "*." is tested
        // as it stands.
        if (pattern.StartsWith("*."))
            pattern = pattern.SubString(2);
        if (!pattern.IsEmpty() && name.es_extension(pattern.c_str()))
            return true;
    }
    return false;
}

bool TPageFileOpen::Inside(const DString& path, const Vector<DString>& folders)
{
    // True when Resta_Path succeeds for any listed folder; an empty list allows nothing.
    const TStringNomFitx p(path);
    for (int i = 0; i < folders.Count(); ++i)
        if (p.Resta_Path(folders[i].c_str()))
            return true;
    return false;
}

bool TPageFileOpen::IsRoot(const DString& folder) { return folder == "\\" || folder == "/"; }

bool TPageFileOpen::Allowed(const DString& path) const
{
    // Without restriction every path is allowed.
    return !request.restrictToFolders || Inside(path, allowedFolders);
}

void TPageFileOpen::SetAllowed(const DString& list)
{
    // Empty parts are dropped, so "a;;b;" gives two folders.
    allowedFolders.RemoveAll();
    for (const DString& f : Split(list, ';'))
        if (!f.IsEmpty())
            allowedFolders.Add(f);
}

DString TPageFileOpen::NameWithoutExtension(const DString& name) const
{
    // Cuts at the first dot, so "a.b.c" becomes "a".
    const int dot = name.strchr('.');
    return dot >= 0 ? name.SubString(0, dot) : name;
}

// ---- loading ----

void TPageFileOpen::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                           TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageFileOpen");
    lblTitle = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblTitle", true));
    boxFile = FindElement("boxFile", true);
    txtFolder = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement("txtFolder", true));
    txtFile = dynamic_cast<TPDAUIEngineElementTextBox*>(FindElement("txtFile", true));
    cbbFileType = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cbbFileType", true));
    lstElements = dynamic_cast<TPDAUIEngineElementListBox*>(FindElement("lstElements", true));
    btnCancel = FindElement("btnCancel", true);
    btnOk = FindElement("btnOk", true);
    btnOpenFolderParent = FindElement("btnOpenFolderParent", true);
    // Without any of these four elements the page is left unfilled.
    if (!lstElements || !cbbFileType || !txtFile || !txtFolder)
        return;

    const std::vector<DString> types = Split(request.filter, '|');
    cbbFileType->listBox->RemoveAll();
    // Descriptions sit at even positions and become the combo rows; the combo's index i therefore
    // matches pair i of the filter.
    for (size_t i = 0; i < types.size(); i += 2)
        cbbFileType->listBox->items.Add(TPDAUIEngineElementListBox::ListBoxItem(types[i], nullptr, nullptr));
    // Only the name and extension of the initial path are kept; the folder comes from the allowed
    // folders.
    request.path = TStringNomFitx(request.path).nom_fitx_ext();
    const int count = cbbFileType->listBox->items.Count();
    // An out-of-range type index falls back to the first type.
    const int selected = request.typeIndex >= 0 && request.typeIndex < count ? request.typeIndex : 0;
    cbbFileType->SetSelectedIndex(selected);
    if (cbbFileType->listBox->IsValidIndex(selected))
        cbbFileType->value = cbbFileType->listBox->items[selected].label;
    if (lblTitle)
        lblTitle->label = request.title;
    // Without folders in the request, the executable's folder is used.
    if (request.folders.IsEmpty()) {
        TStringNomFitx exe;
        exe.Set_Path_Exe();
        request.folders = exe;
    }
    SetAllowed(request.folders);
    // The root is used only when the folder list held nothing but empty parts.
    currentFolder = allowedFolders.Count() > 0 ? allowedFolders[0] : DString(root);
    txtFile->value = NameWithoutExtension(request.path);
    // The list takes focus unless mode 3 starts with a name already given.
    if (!(request.mode == 3 && !request.path.IsEmpty()))
        SetFocus(lstElements, true);
    if (request.mode == 0 && boxFile)
        boxFile->visible = 0;
    if (request.mode == 3) {
        // In mode 3 the Ok button sends "ok2", confirming the typed name instead of activating a
        // row.
        lstElements->SetAttribute("raiseCommandOnMouseDown", "true");
        if (btnOk)
            btnOk->onCommand = "ok2";
    }
}

void TPageFileOpen::Detach()
{
    lblTitle = nullptr;
    boxFile = btnCancel = btnOk = btnOpenFolderParent = nullptr;
    txtFolder = txtFile = nullptr;
    cbbFileType = nullptr;
    lstElements = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageFileOpen::OnKeyDown(int key, unsigned char* handled, unsigned char* consumed)
{
    // Remembered so the matching key-up is swallowed as well.
    keyTaken_ = key == kKeyBack || key == kKeyReturn;
    if (!keyTaken_) {
        TPDAUIEngineElementPage::OnKeyDown(key, handled, consumed);
        return;
    }
    if (handled)
        *handled = 1;
    if (consumed)
        *consumed = 1;
    // Backspace goes to the parent folder; Enter activates the selected row.
    SendSelf(key == kKeyBack ? "openFolderParent" : "ok");
}

void TPageFileOpen::OnKeyUp(int key, unsigned char* handled, int heldTime)
{
    if (keyTaken_) {
        keyTaken_ = false;
        if (handled)
            *handled = 1;
        return;
    }
    TPDAUIEngineElementPage::OnKeyUp(key, handled, heldTime);
}

void TPageFileOpen::SendSelf(const char* name)
{
    TPDAUIEngineCommand c(this, name);
    OnCommand(c);
}

// ---- the list ----

void TPageFileOpen::Refresh()
{
    if (!lstElements)
        return;
    // No ".." row at the root.
    FillList(!IsRoot(currentFolder));
    if (btnOpenFolderParent)
        btnOpenFolderParent->enabled = IsRoot(currentFolder) ? 0 : 1;
    if (lstElements->IsValidIndex(lstElements->selectedIndex))
        lstElements->EnsureItemVisible(lstElements->selectedIndex);
    // In mode 3 the name box is not overwritten from the list on each refresh.
    if (request.mode != 3)
        SendSelf("listBoxElementSelectedChanged");
    ReapplyBounds();
    Invalidate();
}

void TPageFileOpen::FillList(bool addParent)
{
    rowNames.RemoveAll();
    lstElements->RemoveAll();
    lstElements->selectedIndex = -1;
    unreadable = false;

    // Each entry with what the folder's read said of it: whether it is a folder
    // (1), a file (0) or not known (-1, asked of the disk when its row is built).
    struct Found {
        TStringNomFitx name;
        signed char folder;
        bool operator<(const Found& o) const { return name < o.name; }
    };
    std::vector<Found> found;
    // ".." is listed only while browsing a folder, not on the allowed-folders list.
    if (addParent && !folderListShown)
        found.push_back({TStringNomFitx(".."), 1});
    // An unselected combo (-1) counts as the first type.
    const int typeIndex = cbbFileType ? std::max(0, cbbFileType->GetSelectedIndex()) : 0;
    const std::vector<DString> patterns = Patterns(request.filter, typeIndex);
    // Allowed folders are entered with an unknown kind (-1), so each is checked on disk when its
    // row is built.
    if (folderListShown) {
        for (int i = 0; i < allowedFolders.Count(); ++i)
            found.push_back({TStringNomFitx(allowedFolders[i]), -1});
    } else {
        if (txtFolder)
            txtFolder->value = TPageFolderOpen::ShownFolder(currentFolder);
        DString pattern = WithSeparator(currentFolder);
        pattern << "*";
        TIteradorFitx it(pattern.c_str());
        unreadable = !it.Legible();
        while (it.Siguiente()) {
            const DString& name = it.Nombre();
            const bool isFolder = it.EsCarpeta();
            if (isFolder) {
                // "." and ".." from the disk are skipped; the ".." row is added above.
                if (name == "." || name == "..")
                    continue;
            } else if (!Matches(TStringNomFitx(name), patterns)) {
                continue;
            }
            found.push_back({TStringNomFitx(name), (signed char)(isFolder ? 1 : 0)});
        }
    }
    // The library's order over the whole list: folders and files together, ".."
    // among them. One sort gives the order of inserting each in its place, in
    // n log n instead of n squared moves.
    if (!folderListShown)
        std::stable_sort(found.begin(), found.end());
    // Capacity hint capped at 1<<20 entries.
    Vector<TStringNomFitx> entries((int)std::min<size_t>(found.size() + 1, 1u << 20), 64);
    for (const Found& f : found)
        entries.Add(f.name);
    // The callback may add, remove or reorder entries; the rows are built from what it leaves.
    if (request.listCallback)
        request.listCallback(request.listCallbackData, entries);

    const DString folder = WithSeparator(currentFolder);
    TDibIG* folderImage = engine ? engine->resources.GetImage("commonFolder") : nullptr;
    TDibIG* fileImage = engine ? engine->resources.GetImage("commonFile") : nullptr;
    for (int i = 0; i < entries.Count(); ++i) {
        const TStringNomFitx& entry = entries[i];
        DString name = folderListShown ? DString(entry) : entry.nom_fitx_ext();
        if (folderListShown && name.IsEmpty())
            continue;
        TStringNomFitx full(folderListShown ? DString(entry) : DString(folder) << name);
        // What the read said, unless the list's callback moved or changed the entry.
        const bool known = i < (int)found.size() && found[(size_t)i].folder >= 0 &&
                           found[(size_t)i].name.Strcmp(entry) == 0;
        // For example, if the callback inserts an entry at position 0, the entries no longer line
        // up with found and each kind is checked on disk.
        const bool isFolder = known ? found[(size_t)i].folder == 1 : full.Verifica_Existencia_Carpeta();
        DString label;
        if (isFolder) {
            // Folders carry the drive type in brackets when one is known.
            const DString kind = full.Obten_Unidad_Typo();
            if (!kind.IsEmpty())
                label << "[" << kind << "] ";
        }
        label << (folderListShown ? TPageFolderOpen::ShownFolder(name) : entry.nom_fitx_ext());
        TPDAUIEngineElementListBox::ListBoxItem item(label, isFolder ? folderImage : fileImage, nullptr);
        item.showImage = true;
        lstElements->items.Add(item);
        rowNames.Add(name);
    }
    // The first row, often "..", starts selected.
    if (lstElements->items.Count() > 0)
        lstElements->selectedIndex = 0;
    // Said in the list itself, below "..": nothing to pick in a folder that
    // cannot be read, or that holds nothing of the chosen type.
    bool nothing = !folderListShown;
    for (int i = 0; nothing && i < rowNames.Count(); ++i)
        nothing = rowNames[i] == "..";
    if ((unreadable || nothing) && engine) {
        // This disabled row has no rowNames entry, so Activate and selection handling ignore its
        // index.
        TPDAUIEngineElementListBox::ListBoxItem item(engine->TranslateText(unreadable ? "{Y14}" : "{Y15}"), nullptr,
                                                     nullptr);
        item.enabled = false;
        lstElements->items.Add(item);
    }
    lstElements->ReapplyBounds();
}

// ---- commands ----

void TPageFileOpen::OpenParent()
{
    // Under restriction, a parent outside the allowed folders switches to the allowed-folders list
    // and keeps the folder that was shown.
    const TStringNomFitx remembered = currentFolder;
    TStringNomFitx up(WithSeparator(currentFolder));
    up.cd("..");
    // Climbing above the top gives an empty path, which stands for the root.
    if (up.IsEmpty())
        up = root;
    if (request.restrictToFolders) {
        if (!Inside(up, allowedFolders)) {
            folderListShown = true;
            currentFolder = remembered;
        } else {
            folderListShown = false;
            currentFolder = up;
        }
    } else {
        currentFolder = up;
    }
    Refresh();
}

void TPageFileOpen::Activate()
{
    const int index = lstElements ? lstElements->selectedIndex : -1;
    if (index >= 0 && index < rowNames.Count()) {
        const DString name = rowNames[index];
        // ".." on the allowed-folders list is an ordinary name, not a step up.
        if (name == ".." && !folderListShown) {
            OpenParent();
        } else {
            DString target;
            if (folderListShown) {
                // On the allowed-folders list each name is a full folder path.
                target = WithSeparator(name);
            } else {
                target = WithSeparator(currentFolder);
                target << name;
            }
            const TStringNomFitx t(target);
            if (t.Verifica_Existencia_Carpeta()) {
                // A folder outside the allowed ones is not entered, and nothing is said.
                if (Allowed(target)) {
                    folderListShown = false;
                    // The name box is cleared only when the request gave no initial name.
                    if (request.path.IsEmpty() && txtFile)
                        txtFile->value.Empty();
                    currentFolder = WithSeparator(target);
                    Refresh();
                }
            } else if (!folderListShown && txtFile) {
                txtFile->value = name;
                // Mode 0 picks a file on activation, with no further step.
                if (request.mode == 0) {
                    SendSelf("ok2");
                    return;
                }
                if (request.mode == 3)
                    txtFile->value = NameWithoutExtension(name);
            }
        }
    }
    // Ends in Invalidate through "refreshButtons".
    SendSelf("refreshButtons");
}

void TPageFileOpen::Confirm()
{
    const DString typed = txtFile ? txtFile->value : DString();
    // The typed name is joined to the current folder whatever it holds.
    chosenPath.Set_Path_y_Fitx(currentFolder.c_str(), typed.c_str());
    if (request.mode == 3 && txtFile)
        txtFile->value = NameWithoutExtension(typed);
    // An empty name confirms nothing.
    if (typed.IsEmpty())
        return;
    // Nothing typed here may leave the folders the request allows.
    if (!Allowed(chosenPath))
        return;
    // A typed folder name is entered instead of being chosen.
    if (chosenPath.Verifica_Existencia_Carpeta()) {
        TStringNomFitx into(WithSeparator(currentFolder));
        into.cd(typed.c_str());
        currentFolder = into;
        Refresh();
        return;
    }
    const DString shown = chosenPath.nom_fitx_ext();
    // Mode 0 accepts only an existing file; otherwise a message box names the file and the page
    // stays open.
    if (request.mode == 0 && !TFitxUtils::Verifica_Existencia_Archivo(chosenPath.c_str())) {
        auto* box = new TPageMessageBox(app, 0);
        box->type = TPageMessageBox::TypeInformation;
        box->title = request.title;
        box->message.Dsprintf(engine->TranslateText("{E50}").c_str(), shown.c_str());
        engine->OpenPage(box);
        return;
    }
    // In mode 3 an existing file with that name, extension aside, asks first; a Yes comes back as
    // "ok2Overwrite".
    if (request.mode == 3 && TFitxUtils::Verifica_Existencia_Archivo_Sin_Extension(chosenPath.c_str())) {
        auto* box = new TPageMessageBox(app, 0);
        box->type = TPageMessageBox::TypeYesNo;
        box->title = engine->skinSettings.applicationName;
        box->message.Dsprintf(engine->TranslateText("{E14}").c_str(), shown.c_str());
        box->replyCommand.name = "ok2Overwrite";
        engine->OpenPage(box);
        return;
    }
    Accept();
}

void TPageFileOpen::Accept()
{
    // The request copy now holds the answer that Answer and a modal opener read.
    request.path = chosenPath;
    request.typeIndex = cbbFileType ? std::max(0, cbbFileType->GetSelectedIndex()) : 0;
    Answer(1);
    Close(1);
}

void TPageFileOpen::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    command.handled = 1;  // raised by an element it comes unhandled
    if (closing && n != "load") {
        // While closing nothing runs; only the three closing commands are reported as handled.
        command.handled = n == "ok" || n == "ok2" || n == "cancel";
        return;
    }
    if (n == "load") {
        Refresh();
    } else if (n == "fileTypeChanged") {
        if (cbbFileType) {
            const int index = cbbFileType->GetSelectedIndex();
            if (cbbFileType->listBox->IsValidIndex(index))
                cbbFileType->value = cbbFileType->listBox->items[index].label;
            // typeFolders holds one folder list per type, in the same order; an empty or missing
            // entry keeps the current allowed folders.
            const std::vector<DString> perType = Split(request.typeFolders, '|');
            if (index >= 0 && index < (int)perType.size() && !perType[(size_t)index].IsEmpty()) {
                SetAllowed(perType[(size_t)index]);
                // If the current folder falls outside the new allowed folders, browsing moves to
                // the first of them.
                if (!Inside(currentFolder, allowedFolders) && allowedFolders.Count() > 0)
                    currentFolder = allowedFolders[0];
            }
        }
        Refresh();
    } else if (n == "openFolderParent") {
        OpenParent();
    } else if (n == "listBoxElementSelectedChanged") {
        const int index = lstElements ? lstElements->selectedIndex : -1;
        // Once the user has left the name box after typing, the list no longer overwrites the
        // name.
        if (!nameTyped && index >= 0 && index < rowNames.Count()) {
            const DString name = rowNames[index];
            // Drive roots such as "C:\" are not copied into the name box.
            const bool drive = name.Length() == 3 && name[1] == ':' && name[2] == '\\';
            if (name != ".." && !drive && !folderListShown) {
                DString full = WithSeparator(currentFolder);
                full << name;
                if (!TStringNomFitx(full).Verifica_Existencia_Carpeta() && txtFile)
                    txtFile->value = request.mode == 3 ? NameWithoutExtension(name) : name;
            }
        }
        SendSelf("refreshButtons");
    } else if (n == "refreshbuttons" || n == "refreshButtons" || n == "fileNameChanged") {
        Invalidate();
    } else if (n == "folderNameChanged") {
        if (txtFolder) {
            TStringNomFitx typed(txtFolder->value);
            typed.ExpandePathMyDocs(false);
            // The box shows the device's folders with "/": read back as one of
            // them first, else as a path of this system.
            std::string device(typed.c_str());
            // Backslashes replace forward slashes so the text can be read as a device path.
            std::replace(device.begin(), device.end(), '/', '\\');
            const TStringNomFitx asDevice(device.c_str());
            if (asDevice.Verifica_Existencia_Carpeta())
                typed = asDevice;
            // A folder that does not exist or is not allowed leaves everything unchanged.
            if (typed.Verifica_Existencia_Carpeta() && Allowed(typed)) {
                chosenPath = WithSeparator(typed);
                currentFolder = chosenPath;
                if (txtFile)
                    SetFocus(txtFile, true);
                Refresh();
            }
        }
    } else if (n == "fileNameChangedAndLeaved") {
        nameTyped = true;
    } else if (n == "ok") {
        Activate();
    } else if (n == "ok2") {
        Confirm();
    } else if (n == "ok2Overwrite") {
        auto* box = dynamic_cast<TPageMessageBox*>(command.target);
        // Only a Yes from the overwrite question accepts.
        if (box && box->resultCode == TPageMessageBox::AnswerYes)
            Accept();
    } else if (n == "cancel") {
        // Answered before Close, so the destructor does not answer again.
        Answer(0);
        Close(0);
    } else {
        command.handled = 0;
    }
}
