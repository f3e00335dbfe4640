/*
 * Edits a working copy of the data-field layout, or of one plain field list held in a string
 * setting, as a column of check-box rows. OnLoad splits the text into pages, keeps up to
 * kMaximumPages of them as parallel header and list strings plus one combo-box item each, parks
 * the rest in beyond, and sends "panelChanged". PanelChanged rebuilds every row from the selected
 * page's list: checked rows for the page's fields in order, then unchecked rows for the other
 * offered fields, which in layout mode sit under collapsible group rows. Each edit changes only
 * headers and lists, sets modified and rebuilds the rows; "ok" writes SavedText back and closes
 * with 1.
 */
#include "pages/datafields/TPagePolivalentDataSelector.h"

#include <algorithm>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/nav/TvarConfig.h"
#include "pages/datafields/TPagePolivalentDataSelectorField.h"
#include "pages/datafields/TPolivalentLayout.h"
#include "pages/dialogs/TPageInputBox.h"
#include "pages/dialogs/TPageMessageBox.h"
#include "uiengine/controls/TPDAUIEngineElementButton.h"
#include "uiengine/controls/TPDAUIEngineElementCheckBox.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/controls/TPDAUIEngineElementListBox.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

namespace {
// The rows' group images: icons of the library's tool bar strip.
const int kIconSize = 32;
// Cells used for a group row whose expanded flag is set, and for one whose flag is clear.
const int kGroupOpenIcon = 9;
const int kGroupClosedIcon = 31;

// Turns a bare comma list into entries by prefixing ":", so ParsePage reads an empty header
// followed by the list; an empty list returns no entries without calling ParsePage.
std::vector<std::string> SplitList(const std::string& list)
{
    std::vector<std::string> entries;
    if (list.empty())
        return entries;
    return TPolivalentLayout::ParsePage(":" + list).entries;
}

// Formats entries through a header-less Page, so the list text has the same form as the
// page.List() strings OnLoad stores.
std::string JoinList(const std::vector<std::string>& entries)
{
    TPolivalentLayout::Page page;
    page.entries = entries;
    return page.List();
}

// The template number of a header; FieldChecked uses it to cap how many fields a page takes, and
// PanelChanged uses it to mark entries as important.
int TemplateOfHeader(const std::string& header)
{
    TPolivalentLayout::Page page;
    page.header = header;
    return page.EditorTemplate();
}
} // namespace

TPagePolivalentDataSelector::TPagePolivalentDataSelector(TOrbetaAppServices* a, int start)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), startPage(start), layoutMode(true)
{
}

// availableGiven records whether a list was passed at all: a null pointer offers every field,
// while an empty string offers only what parsing "" yields.
TPagePolivalentDataSelector::TPagePolivalentDataSelector(TOrbetaAppServices* a, const char* fields,
                                                         TstringConfig* s)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a), startPage(-1), layoutMode(false),
      available(fields ? fields : ""), availableGiven(fields != nullptr), setting(s)
{
}

// rows holds pointers into the loaded page's elements, so it is cleared along with the element
// pointers; afterwards RowOf finds nothing and every handler sees no rows.
void TPagePolivalentDataSelector::Detach()
{
    cbbPanels = nullptr;
    boxType = nullptr;
    boxElements = boxElementTemplate = nullptr;
    btnOk = btnAddPage = btnRemovePage = nullptr;
    rows.clear();
    TPDAUIEngineElementPage::Detach();
}

void TPagePolivalentDataSelector::SendSelf(const char* name)
{
    TPDAUIEngineCommand command(this, name);
    OnCommand(command);
}

int TPagePolivalentDataSelector::Selected() const
{
    // Combo items and lists are appended together, in OnLoad and on "addPageSelectTemplateEnd", so
    // one index addresses both; an index outside lists gives -1.
    const int i = cbbPanels ? cbbPanels->GetSelectedIndex() : -1;
    return i >= 0 && i < (int)lists.size() ? i : -1;
}

void TPagePolivalentDataSelector::AddItem(const std::string& header)
{
    if (!cbbPanels)
        return;
    TPolivalentLayout::Page page;
    page.header = header;
    DString name(page.Name().c_str());
    // Names beginning with "{" are language ids and are shown translated.
    if (name.StartsWith("{") && engine)
        engine->TranslateLanguageIds(name);
    int templ = page.HeaderTemplate();
    // A header without a template (-1) shows template 1's image.
    if (templ < 0)
        templ = 1;
    TPDAUIEngineElementListBox::ListBoxItem item;
    item.label = name;
    DString image("pagePolivalentDataTemplate");
    image << templ;
    item.image = resources.GetImage(image.c_str(), false, false);
    item.showImage = item.image != nullptr;
    cbbPanels->listBox->items.Add(item);
}

void TPagePolivalentDataSelector::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                         TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pagePolivalentDataSelector");
    cbbPanels = dynamic_cast<TPDAUIEngineElementComboBox*>(FindElement("cbbPanels", true));
    boxType = FindElement("boxType", true);
    boxElements = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxElements", true));
    boxElementTemplate = dynamic_cast<TPDAUIEngineElementBox*>(FindElement("boxElementTemplate", true));
    btnOk = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnOk", true));
    btnAddPage = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnAddPage", true));
    btnRemovePage = dynamic_cast<TPDAUIEngineElementButton*>(FindElement("btnRemovePage", true));
    // The template row is only cloned, never shown itself.
    if (boxElementTemplate)
        boxElementTemplate->visible = 0;
    if (boxType)
        boxType->visible = 1;

    std::string text;
    if (!layoutMode)
        text = setting ? setting->c_str() : "";
    else if (app)
        text = TPolivalentLayout::Read(app->Engine());
    std::vector<std::string> tokens = TPolivalentLayout::SplitPages(text);
    headers.clear(), lists.clear(), beyond.clear();
    // Tokens past kMaximumPages are neither parsed nor shown; SavedText appends them unchanged
    // after the edited pages.
    for (size_t t = 0; t < tokens.size(); ++t) {
        if ((int)t >= TPolivalentLayout::kMaximumPages) {
            beyond.push_back(tokens[t]);
            continue;
        }
        const TPolivalentLayout::Page page = TPolivalentLayout::ParsePage(tokens[t]);
        headers.push_back(page.header);
        lists.push_back(page.List());
        AddItem(page.header);
    }
    // One collapsed flag for each run of equal grupo values in the map's field list; PanelChanged
    // advances groupIndex on the same runs, so its indices line up with expanded.
    TCampos fields;
    fields.Set_Campos_Disponibles_MovingMap(3);
    expanded.clear();
    for (int i = 0; i < fields.Count(); ++i)
        if (i == 0 || fields[i]->grupo != fields[i - 1]->grupo)
            expanded.push_back(false);
    if (cbbPanels && !cbbPanels->listBox->items.IsEmpty()) {
        const int count = cbbPanels->listBox->items.Count();
        // A startPage outside the items falls back to the first item.
        cbbPanels->SetSelectedIndex(startPage >= 0 && startPage < count ? startPage : 0);
        SendSelf("panelChanged");
    }
    // In plain-list mode there is one list, so the page chooser and type box are hidden.
    if (cbbPanels)
        cbbPanels->visible = layoutMode ? 1 : 0;
    if (boxType)
        boxType->visible = layoutMode ? 1 : 0;
}

const TPagePolivalentDataSelector::Row* TPagePolivalentDataSelector::RowOf(TPDAUIEngineElement* element) const
{
    // Walks up from the element through its parents, so a click on a check box or move button
    // inside a row box finds that row. The pointer refers into rows and dies at the next
    // rows.clear(), so callers read it before rebuilding.
    for (TPDAUIEngineElement* e = element; e; e = e->parent)
        for (const Row& r : rows)
            if (r.box == e)
                return &r;
    return nullptr;
}

void TPagePolivalentDataSelector::PanelChanged()
{
    const int page = Selected();
    if (page < 0 || !boxElements || !boxElementTemplate)
        return;
    cbbPanels->SetSelectedIndex(page);
    const std::vector<std::string> entries = SplitList(lists[page]);
    const int templ = TemplateOfHeader(headers[page]);
    // Focus is remembered by field or group number, because the old row elements are destroyed
    // below.
    int focusedNumber = 0;
    bool focusedGroup = false;
    if (const Row* r = RowOf(focusedElement))
        focusedNumber = r->number, focusedGroup = r->group;

    rows.clear();
    boxElements->RemoveAllChildren();
    // Clones the template row, appends it and names it "boxElement" plus number. Its first child
    // must be a check box, otherwise no row is recorded. The returned pointer refers into rows,
    // and each caller finishes with it before the next call, since push_back may move the vector.
    auto newRow = [&](int number, bool group) -> Row* {
        auto* box = dynamic_cast<TPDAUIEngineElementBox*>(boxElementTemplate->Clone());
        if (!box)
            return nullptr;
        boxElements->AddChild(box, nullptr, nullptr);
        box->visible = 1;
        box->id = "boxElement";
        box->id << number;
        Row row{box, dynamic_cast<TPDAUIEngineElementCheckBox*>(box->children.Count() ? box->children[0] : nullptr),
                box->FindElement("btnMoveUp", false), box->FindElement("btnMoveDown", false), number, group};
        if (!row.check)
            return nullptr;
        rows.push_back(row);
        return &rows.back();
    };
    // Zero-based entry positions that show imgImportant: position 5 on template 2, position 2 on
    // template 3, and positions 2 and 3 on template 4.
    auto important = [templ](int i) {
        return (templ == 2 && i == 5) || (templ == 3 && i == 2) || (templ == 4 && (i == 2 || i == 3));
    };
    for (int i = 0; i < (int)entries.size(); ++i) {
        const int field = TPolivalentLayout::FieldOf(entries[i]);
        Row* row = newRow(field, false);
        if (!row)
            continue;
        // The first entry cannot move up and the last cannot move down; the move buttons never
        // take focus.
        if (row->up)
            row->up->enabled = i > 0, row->up->isFocusable = 0;
        if (row->down)
            row->down->enabled = i + 1 < (int)entries.size(), row->down->isFocusable = 0;
        if (TPDAUIEngineElement* img = row->box->FindElement("imgImportant", false))
            img->visible = important(i) ? 1 : 0;
        row->check->label = Nombre_Campo(field, 1);
        row->check->checked = true;
        row->check->onCommand = "fieldUnchecked";
    }
    // FieldChecked compares this count with the template's capacity.
    fieldCount = (int)entries.size();

    TCampos fields;
    // Offered fields are every map-view field in layout mode, or when no list was passed;
    // otherwise they are parsed from available.
    if (layoutMode || !availableGiven)
        fields.Set_Campos_Disponibles_MovingMap(3);
    else
        fields << available.c_str();
    const bool grouped = layoutMode;
    int lastGroup = -1, groupIndex = -1;
    for (int i = 0; i < fields.Count(); ++i) {
        const int field = fields[i]->campo;
        // groupIndex advances even over fields skipped below, so it stays aligned with expanded.
        if (i == 0 || fields[i]->grupo != fields[i - 1]->grupo)
            ++groupIndex;
        bool onPage = false;
        for (const std::string& entry : entries)
            onPage = onPage || TPolivalentLayout::FieldOf(entry) == field;
        if (onPage)
            continue;
        const bool open = groupIndex >= 0 && groupIndex < (int)expanded.size() && expanded[groupIndex];
        auto hideParts = [](Row* row) {
            for (TPDAUIEngineElement* e : {row->up, row->down, row->box->FindElement("imgImportant", false)})
                if (e)
                    e->visible = 0;
        };
        // A group row is added before the first of its fields that is not on the page, so a group
        // whose fields are all on the page gets no row. The row's number is the group index, not a
        // field.
        if (grouped && fields[i]->grupo != lastGroup) {
            lastGroup = fields[i]->grupo;
            if (Row* row = newRow(groupIndex, true)) {
                hideParts(row);
                DString title;
                TDatosCampo::GetDescripcionGrupo(lastGroup, title);
                row->check->label = title;
                row->check->onCommand = "groupChecked";
                row->check->image = resources.GetImageCell("toolbar_lumor_ob2", open ? kGroupOpenIcon : kGroupClosedIcon,
                                                           kIconSize, kIconSize);
            }
        }
        // Fields of a collapsed group get no row.
        if (grouped && !open)
            continue;
        if (Row* row = newRow(field, false)) {
            hideParts(row);
            row->check->label = Nombre_Campo(field, 0);
            row->check->checked = false;
            row->check->onCommand = "fieldChecked";
            if (grouped)
                row->check->margins.left += 10;
        }
    }
    Layout();
    if (!rows.empty())
        SetFocus(rows.front().check, false);
    // Focus goes back to the remembered row only if that row's check box is checked; otherwise it
    // stays on the first row.
    for (const Row& r : rows)
        if (focusedNumber && r.number == focusedNumber && r.group == focusedGroup && r.check->checked)
            SetFocus(r.check, false);
    if (btnAddPage)
        btnAddPage->enabled = (int)lists.size() < TPolivalentLayout::kMaximumPages;
    // Index 0 (the map page) and index 1 (the first data page) cannot be removed.
    if (btnRemovePage)
        btnRemovePage->enabled = page > 1;
    Invalidate();
}

void TPagePolivalentDataSelector::FieldChecked(int field)
{
    const int page = Selected();
    modified = true;
    if (field > 0 && page >= 0) {
        const int slots = TPolivalentLayout::TemplateFieldCount(TemplateOfHeader(headers[page]));
        // The field goes at the end of the list only while the page holds fewer entries than its
        // template has places.
        if (fieldCount < slots) {
            if (!lists[page].empty())
                lists[page] += ",";
            lists[page] += std::to_string(field);
        } else if (app && engine) {
            std::string text = engine->TranslateText("{R160}").c_str();
            // Every '3' in the translated message is replaced by the last digit of the capacity;
            // for example, a capacity of 4 turns each '3' into '4'.
            std::replace(text.begin(), text.end(), '3', (char)('0' + slots % 10));
            app->ShowMessageBox(DString(text.c_str()), DString(), 0x1000, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // The rebuild runs even when nothing was added, so a refused check box is redrawn unchecked.
    SendSelf("panelChanged");
}

void TPagePolivalentDataSelector::FieldUnchecked(int field)
{
    const int page = Selected();
    modified = true;
    if (field > 0 && page >= 0) {
        std::vector<std::string> entries = SplitList(lists[page]);
        const std::string wanted = std::to_string(field);
        // Entries are compared as whole text with the field's decimal number, and every match is
        // removed.
        entries.erase(std::remove(entries.begin(), entries.end(), wanted), entries.end());
        lists[page] = JoinList(entries);
    }
    SendSelf("panelChanged");
}

void TPagePolivalentDataSelector::Move(TPDAUIEngineCommand& command, bool up)
{
    const Row* row = RowOf(command.target);
    const int page = Selected();
    modified = true;
    if (!row || row->group || row->number <= 0 || page < 0)
        return;
    // An unchecked row has no place in the list, so up moves focus to the page chooser and down
    // moves it to the Ok button.
    if (!row->check->checked) {
        SetFocus(up ? (TPDAUIEngineElement*)cbbPanels : (TPDAUIEngineElement*)btnOk, false);
        return;
    }
    SetFocus(row->check, false);
    std::vector<std::string> entries = SplitList(lists[page]);
    const std::string wanted = std::to_string(row->number);
    int at = -1;
    // With duplicate entries, the last match is the one moved.
    for (int i = 0; i < (int)entries.size(); ++i)
        if (entries[i] == wanted)
            at = i;
    // For example, with the list "5,7,9", moving 7 up gives at = 1 and other = 0, which produces
    // "7,5,9". Moves past either end are ignored.
    const int other = up ? at - 1 : at + 1;
    if (at < 0 || other < 0 || other >= (int)entries.size())
        return;
    std::swap(entries[at], entries[other]);
    lists[page] = JoinList(entries);
    SendSelf("panelChanged");
}

std::string TPagePolivalentDataSelector::SavedText() const
{
    std::vector<std::string> tokens;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!layoutMode) {
            // Empty is decided on the list itself: a list of 86 alone stays.
            if (!(lists.size() == 1 && lists[i].empty()))
                tokens.push_back(lists[i].empty() ? TPolivalentLayout::EmptyList() : lists[i]);
            continue;
        }
        tokens.push_back(headers[i] + ":" + (lists[i].empty() ? std::string(TPolivalentLayout::EmptyList()) : lists[i]));
    }
    tokens.insert(tokens.end(), beyond.begin(), beyond.end());
    return TPolivalentLayout::JoinPages(tokens);
}

void TPagePolivalentDataSelector::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    // The row is looked up before any handler rebuilds rows.
    const Row* row = RowOf(command.target);
    if (n == "load") {
    } else if (n == "panelChanged" || n == "showHideall") {
        PanelChanged();
    } else if (n == "groupChecked") {
        if (row && row->group && row->number >= 0 && row->number < (int)expanded.size())
            expanded[row->number] = !expanded[row->number];
        // The scroll position is kept across the rebuild and then laid out again, so toggling a
        // group does not jump to the top.
        const int kept = boxElements && boxElements->scrollBar ? boxElements->scrollBar->position : 0;
        PanelChanged();
        if (boxElements && boxElements->scrollBar) {
            boxElements->scrollBar->position = kept;
            Layout();
        }
    } else if (n == "fieldChecked") {
        FieldChecked(row ? row->number : 0);
    } else if (n == "fieldUnchecked") {
        FieldUnchecked(row ? row->number : 0);
    } else if (n == "moveUp" || n == "moveDown") {
        Move(command, n == "moveUp");
    } else if (n == "addPage") {
        // Adding a page is a chain of three dialogs: a name box replies "addPageEnd", a template
        // chooser replies "addPageSelectTemplateEnd", and newPageName carries the name between
        // them.
        if (app && (int)lists.size() < TPolivalentLayout::kMaximumPages) {
            DString message = engine ? engine->TranslateText("{R227}") : DString();
            message << ":";
            auto* box = new TPageInputBox(app, "", message.c_str(), "", nullptr, 0, false, false);
            box->replyCommand.name = "addPageEnd";  // the reply comes from the box
            engine->OpenPage(box);
        }
    } else if (n == "addPageEnd") {
        auto* box = dynamic_cast<TPageInputBox*>(command.target);
        if (command.result && box && app) {
            newPageName = box->text;
            auto* chooser = new TPagePolivalentDataSelectorTemplate(app, 0);
            chooser->replyCommand.name = "addPageSelectTemplateEnd";
            engine->OpenPage(chooser);
        }
    } else if (n == "addPageSelectTemplateEnd") {
        auto* chooser = dynamic_cast<TPagePolivalentDataSelectorTemplate*>(command.target);
        if (command.result && chooser) {
            modified = true;
            // The header is the cleaned name, "_", then the template number; for example, "Trip"
            // with template 3 gives "Trip_3". A name that cleans to empty adds nothing.
            const std::string name = TPolivalentLayout::CleanName(newPageName.c_str());
            if (!name.empty() && (int)lists.size() < TPolivalentLayout::kMaximumPages) {
                headers.push_back(name + "_" + std::to_string(chooser->templ));
                // A new page starts with the empty-list text and becomes the selected page.
                lists.push_back(TPolivalentLayout::EmptyList());
                AddItem(headers.back());
                cbbPanels->SetSelectedIndex((int)lists.size() - 1);
                SendSelf("panelChanged");
            }
        }
    } else if (n == "removePage") {
        if (app && engine) {
            TPageMessageBox* box = new TPageMessageBox(app, 0);
            box->type = TPageMessageBox::TypeYesNo;
            box->message = engine->TranslateText("{H247}");
            box->replyCommand.name = "removePageEnd";
            engine->OpenPage(box);
        }
    } else if (n == "removePageEnd") {
        // The page is read again on reply, because the selection is what the dialog confirmed
        // against.
        const int page = Selected();
        // The map page and the first data page stay.
        if (command.result && page > 1) {
            modified = true;
            headers.erase(headers.begin() + page);
            lists.erase(lists.begin() + page);
            cbbPanels->listBox->items.Remove(page);
            // The same index is reselected, or the new last page when the removed page was last.
            cbbPanels->SetSelectedIndex(std::min(page, (int)lists.size() - 1));
            SendSelf("panelChanged");
        }
    } else if (n == "ok") {
        const std::string text = SavedText();
        // A plain list goes into its setting and the settings are saved; a layout is written
        // through TPolivalentLayout.
        if (!layoutMode) {
            if (setting)
                *setting = text.c_str();
            if (app)
                TPolivalentLayout::SaveSettings(*app);
        } else if (app) {
            TPolivalentLayout::Write(*app, text);
        }
        if (app)
            app->BroadcastDataModified(nullptr);
        Close(1);
    } else if (n == "cancel") {
        // Unchanged work closes at once; after any edit the user is asked first.
        if (!modified)
            Close(0);
        else
            SendSelf("showCancelAdvice");
    } else if (n == "showCancelAdvice") {
        if (app && engine)
            app->ShowMessageBox(engine->TranslateText("{E318}"), DString(), 4100, 0, nullptr, "showCancelAdviceEnd",
                                nullptr, nullptr, nullptr, nullptr);
    } else if (n == "showCancelAdviceEnd") {
        auto* box = dynamic_cast<TPageMessageBox*>(command.target);
        // The reply is read from the message box's answer when the target is one, otherwise from
        // the command's result.
        if (box ? box->resultCode == TPageMessageBox::AnswerYes : command.result == 6)
            Close(0);
    } else {
        // Unknown commands are left for other handlers.
        command.handled = 0;
    }
}
