/*
 * Helpers the viewer pages share, none of which keeps state. One group turns a rich note text into
 * heading and text blocks and shows them as clones of skin labels. Others handle the plain "load"
 * and "cancel" commands and the zoom buttons and commands of a zoomable picture. The rest pass
 * page-relative mouse events to a child element in that element's own coordinates.
 */
#include "pages/viewers/TViewerPages.h"

#include <string>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "uiengine/controls/TPDAUIEngineElementImageZoomeableBox.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

const char kNoteHeading[] = "lblNoteHeading";
const char kNoteText[] = "lblNoteText";
// Only texts that start with this marker are parsed as rich notes.
const std::string kRichMarker = "\\lumorrichtext;";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A word that is a path ("\Walks\summit.gpx", "C:\maps\a.map") by its last part.
std::string NameOfPath(const std::string& word)
{
    const bool rooted = !word.empty() && IsSeparator(word[0]);
    const bool drive = word.size() > 2 && word[1] == ':' && IsSeparator(word[2]);
    if (!rooted && !drive)
        return word;
    size_t end = word.size();
    while (end > 0 && IsSeparator(word[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !IsSeparator(word[start - 1]))
        --start;
    return start < end ? word.substr(start, end - start) : word;
}

std::string WithNames(const std::string& line)
{
    std::string out, word;
    // i runs one past the end so the last word is flushed too; words split on single spaces, so
    // runs of spaces are kept.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            out += NameOfPath(word);
            word.clear();
            if (i < line.size())
                out += ' ';
        } else {
            word += line[i];
        }
    }
    return out;
}

} // namespace

std::vector<TViewerPages::NoteBlock> TViewerPages::NoteBlocks(const DString& text)
{
    std::vector<NoteBlock> blocks;
    const std::string s(text.c_str(), (size_t)text.Length());
    if (s.compare(0, kRichMarker.size(), kRichMarker) != 0)
        return blocks;
    struct Line {
        std::string text;
        bool heading = false;
    };
    std::vector<Line> lines(1);
    // A single backslash starts a control word that runs to the next ';' or to the end; two
    // backslashes stand for one literal backslash.
    for (size_t i = kRichMarker.size(); i < s.size();) {
        if (s[i] != '\\') {
            lines.back().text += s[i++];
        } else if (i + 1 < s.size() && s[i + 1] == '\\') {
            lines.back().text += '\\';
            i += 2;
        } else {
            const size_t semi = s.find(';', i);
            const std::string name = s.substr(i + 1, (semi == std::string::npos ? s.size() : semi) - i - 1);
            i = semi == std::string::npos ? s.size() : semi + 1;
            // n starts a new line, and b marks the line as a heading only while it is still empty;
            // any other control word is dropped.
            if (name == "n")
                lines.emplace_back();
            else if (name == "b" && lines.back().text.empty())
                lines.back().heading = true;
        }
    }
    // A heading line always opens its own block, and a text line joins a preceding text block with
    // a newline; otherwise it opens a block only when it is not empty. For example
    // "\b;Title\n;body\n;more" after the marker gives the heading "Title" and the text
    // "body\nmore".
    for (const Line& line : lines) {
        const std::string shown = WithNames(line.text);
        if (line.heading) {
            blocks.push_back({true, DString(shown.c_str())});
        } else if (!blocks.empty() && !blocks.back().heading) {
            blocks.back().text << "\n" << shown.c_str();
        } else if (!shown.empty()) {
            blocks.push_back({false, DString(shown.c_str())});
        }
    }
    // Blank lines between blocks are the blocks' spacing.
    for (NoteBlock& b : blocks) {
        std::string t(b.text.c_str());
        while (!t.empty() && t.back() == '\n')
            t.pop_back();
        b.text = t.c_str();
    }
    return blocks;
}

void TViewerPages::ShowText(TPDAUIEngineElement* label, TPDAUIEngineElement* headingTemplate, const DString& text)
{
    if (!label)
        return;
    // Clones left by an earlier call are removed from the label's parent first, walking backwards,
    // so showing another text does not pile up blocks.
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(label->parent);
    if (box)
        for (int i = box->children.Count() - 1; i >= 0; --i)
            if (box->children[i]->id == kNoteHeading || box->children[i]->id == kNoteText)
                box->RemoveChild(box->children[i]);
    const std::vector<NoteBlock> blocks = NoteBlocks(text);
    // Without blocks, a parent box or a heading template, the label shows the text as given.
    if (blocks.empty() || !box || !headingTemplate) {
        label->label = text;
        label->visible = 1;
        return;
    }
    DString lines;
    // Blocks are inserted just after the label, in order; text blocks are clones of the label so
    // they keep its style, and a failed clone is skipped.
    int at = box->children.IndexOf(label) + 1;
    for (const NoteBlock& b : blocks) {
        lines << (lines.IsEmpty() ? "" : "\n") << b.text;
        TPDAUIEngineElement* shown = (b.heading ? headingTemplate : label)->Clone();
        if (!shown)
            continue;
        shown->id = b.heading ? kNoteHeading : kNoteText;
        shown->label = b.text;
        shown->visible = 1;
        box->InsertChild(shown, at++, nullptr, nullptr);
    }
    label->label = lines;
    label->visible = 0;
}

void TViewerPages::OnPlainCommand(TPDAUIEngineElementPage& page, TPDAUIEngineCommand& command)
{
    if (command.name == "load")
        return;
    if (command.name == "cancel") {
        page.Close(0);
        return;
    }
    command.handled = 0;
}

void TViewerPages::ShowZoomButtons(TOrbetaAppServices* app, TPDAUIEngineElementPage& page, TPDAUIEngineElement* zoomIn,
                                   TPDAUIEngineElement* zoomOut)
{
    TPDAUIEngine* e = page.engine;
    // The buttons show only with a mouse or touch screen and while the hideZoomButtons setting,
    // read on first use, is off; without an engine they stay hidden.
    bool show = e && (e->HasHardwareMouse() || e->HasHardwareMouseTouchScreen());
    if (TConfig* c = app ? app->Engine().config : nullptr) {
        if (!c->hideZoomButtons.IsRead())
            c->hideZoomButtons.ReadVal2();
        show = show && !c->hideZoomButtons.GetValor();
    }
    for (TPDAUIEngineElement* button : {zoomIn, zoomOut})
        if (button)
            button->visible = show ? 1 : 0;
}

DString TViewerPages::ZoomText(double zoom)
{
    DString text;
    // The factor is truncated: 0.999 gives "99 %".
    text << (int)(zoom * 100.0) << " %";
    return text;
}

bool TViewerPages::OnZoomCommand(TPDAUIEngineElementPage& page, const DString& name,
                                 TPDAUIEngineElementImageZoomeableBox* picture, TPDAUIEngineElementLabel* lblZoom)
{
    if (name == "load") {
        DString refresh("refreshControls");
        // "load" refreshes the zoom label, lays out the page and then shows the full picture.
        OnZoomCommand(page, refresh, picture, lblZoom);
        page.Layout();
        if (picture)
            picture->ViewFull();
    } else if (name == "viewFull") {
        if (picture)
            picture->ViewFull();
    } else if (name == "viewOriginal") {
        if (picture)
            picture->ViewOriginal();
    } else if (name == "zoomIn") {
        if (picture)
            picture->ZoomIn();
    } else if (name == "zoomOut") {
        if (picture)
            picture->ZoomOut();
    } else if (name == "refreshControls") {
        if (lblZoom && picture) {
            const DString text = ZoomText(picture->zoom);
            if (lblZoom->label != text) {
                lblZoom->label = text;
                lblZoom->Invalidate();
            }
        }
    } else {
        // Unknown names return false so the caller can handle them.
        return false;
    }
    return true;
}

bool TViewerPages::Inside(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y)
{
    if (!element || !element->IsShown())
        return false;
    const TRectIG r = element->GetScreenRect();
    const TRectIG p = page.GetScreenRect();
    // x and y are page-relative; adding the page's screen origin lets them be compared with the
    // element's screen rectangle, right and bottom edges excluded.
    x += p.left;
    y += p.top;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void TViewerPages::ToElement(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int& x, int& y)
{
    const TRectIG r = element->GetScreenRect();
    const TRectIG p = page.GetScreenRect();
    // For example a page at (0, 40), an element at (10, 100) and the point (30, 80) give (20, 20).
    x += p.left - r.left;
    y += p.top - r.top;
}

bool TViewerPages::WheelTo(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y, int delta)
{
    if (!element)
        return false;
    ToElement(page, element, x, y);
    element->OnMouseWheel(x, y, delta);
    // true means only that the event was passed on, not that the element used it.
    return true;
}

bool TViewerPages::DoubleClickTo(TPDAUIEngineElementPage& page, TPDAUIEngineElement* element, int x, int y, int a,
                                 int b)
{
    if (!element)
        return false;
    ToElement(page, element, x, y);
    element->OnMouseDoubleClick(x, y, a, b);
    return true;
}
