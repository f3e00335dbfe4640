/*
 * Test doubles for engine elements and pages: each records the input calls it gets as text lines
 * in a shared EventLog and paints itself as one plain rectangle. RecElement and RecPage keep their
 * children in a RecKids list. That list owns them, sets each child's parent on Add, and passes
 * load, paint, hit tests, numeric-id lookup and descendant collection down to them. OnLoad walks
 * the list as it stands, so a test must add children before the page is loaded. Logging is skipped
 * when the log pointer is null.
 */
#pragma once
// Recording elements and pages for the engine tests. The box container is not
// part of these tests: RecElement and RecPage hold their children themselves.
#include <algorithm>
#include <string>
#include <vector>

#include "support/TestEngine.h"
#include "uiengine/core/TPDAUIEngineSaturate.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

// What the elements saw, one line per call: "<id>:<what> <details>".
struct EventLog {
    std::vector<std::string> lines;

    void Add(const std::string& line) { lines.push_back(line); }
    void Clear() { lines.clear(); }
    // A line matches when it begins with the prefix. For example, "a:down" matches "a:down 3,4 0",
    // but a line shorter than the prefix never matches, because compare then sets the whole
    // shorter line against the prefix.
    int Count(const std::string& prefix) const
    {
        return (int)std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.compare(0, prefix.size(), prefix) == 0;
        });
    }
    // The whole line must match exactly, so the coordinates and the extra number must be given
    // too.
    bool Has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Each line gets a trailing newline, so an empty log gives an empty string.
    std::string Joined() const
    {
        std::string all;
        for (const std::string& l : lines)
            all += l + "\n";
        return all;
    }
};

inline std::string Num(int v) { return std::to_string(v); }

class RecElement;

// The children that RecElement and RecPage hold themselves, owned, first painted
// first; hit testing asks the last first.
struct RecKids {
    std::vector<RecElement*> items;

    // The destructor deletes every kid, so each RecElement given to Add must come from new and
    // must not be deleted anywhere else.
    ~RecKids();
    // Sets the parent pointer before storing the kid, and returns the kid so the caller can keep a
    // typed pointer.
    RecElement* Add(TPDAUIEngineElement* parent, RecElement* kid);
    void Load(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* parent);
    void Paint(IDC* dc, int x, int y);
    TPDAUIEngineElement* HitTest(int x, int y) const;
    TPDAUIEngineElement* FindByNumericId(int n) const;
    void Collect(VectorP<TPDAUIEngineElement>& list, bool onlyActive) const;
};

// A rectangle that records its input and paints itself in one colour.
class RecElement : public TPDAUIEngineElement {
public:
    // Writes the id and bounds fields directly. A null eventLog leaves the element silent.
    RecElement(const char* elementId, int l, int t, int w, int h, EventLog* eventLog,
               TColorIG fill = TColorIG(200, 200, 200))
        : log(eventLog), colour(fill)
    {
        id = elementId;
        left = l;
        top = t;
        width = w;
        height = h;
    }
    RecElement* Add(RecElement* kid) { return kids.Add(this, kid); }

    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                TPDAUIEngineXml* xml, TFicheroITV* stream) override
    {
        TPDAUIEngineElement::OnLoad(e, p, par, xml, stream);
        kids.Load(e, p, this);
    }
    // An invisible element skips both itself and its children. The children get this element's
    // top-left corner as their origin, so their own left and top are relative to it.
    void Paint(IDC* dc, int x, int y) override
    {
        if (!visible)
            return;
        dc->SetBrush(colour);
        dc->SetPen(colour);
        dc->Rectangle(x + left, y + top, x + left + width, y + top + height);
        kids.Paint(dc, x + left, y + top);
    }
    TPDAUIEngineElement* HitTest(int x, int y) override
    {
        // The sums are widened to long long so that left + width cannot overflow int when left is
        // near INT_MAX. A point outside the element returns null without asking the children.
        if (!visible || x < left || x >= (long long)left + width || y < top || y >= (long long)top + height)
            return nullptr;
        if (TPDAUIEngineElement* hit = kids.HitTest(x - left, y - top))  // inside: no overflow
            return hit;
        // The element claims a hit only when it is clickable; otherwise null lets the search go on
        // to the siblings below it.
        return isClickable ? this : nullptr;
    }
    TPDAUIEngineElement* FindByNumericId(int n) override
    {
        // The element's own numeric id is checked first, then the children depth first in the
        // order they were added.
        return numericId == n ? this : kids.FindByNumericId(n);
    }
    void CollectDescendants(VectorP<TPDAUIEngineElement>& list, bool onlyActive) override
    {
        kids.Collect(list, onlyActive);
    }

    void OnMouseDown(int x, int y, int kind, int a, int b) override
    {
        // The press is logged before anything else, so it is recorded even when passDown is false
        // and the base handling is skipped.
        Log("down", x, y, kind);
        if (passDown)
            TPDAUIEngineElement::OnMouseDown(x, y, kind, a, b);
    }
    void OnMouseMove(int x, int y, int flags, unsigned char* handled, int a, int b) override
    {
        Log("move", x, y, flags);
        // handled is written only when handlesMoves is set; otherwise it keeps whatever the caller
        // put there.
        if (handlesMoves && handled)
            *handled = 1;
    }
    void OnMouseUp(int x, int y, int kind, unsigned char* handled) override
    {
        Log("up", x, y, kind);
        // The base runs first; handlesUps then forces handled to 1 whatever the base wrote.
        TPDAUIEngineElement::OnMouseUp(x, y, kind, handled);
        if (handlesUps && handled)
            *handled = 1;
    }
    void OnHoverEnter(int x, int y, int flags) override { Log("enter", x, y, flags); }
    void OnHoverLeave(int x, int y, int flags) override { Log("leave", x, y, flags); }
    void OnContextMenu(int x, int y, unsigned char* handled) override
    {
        Log("context", x, y, 0);
        TPDAUIEngineElement::OnContextMenu(x, y, handled);
    }
    void OnMouseWheel(int x, int y, int delta) override { Log("wheel", x, y, delta); }
    void OnMouseDoubleClick(int x, int y, int a, int b) override { Log("double", x, y, a); }
    void OnTimer(int interval, int now) override
    {
        ++ticks;
        // The line carries the now argument, not the interval, for example "t:timer 1050". onTick
        // lets a test act from inside the tick.
        if (log)
            log->Add(std::string(id.c_str()) + ":timer " + Num(now));
        if (onTick)
            onTick(this);
    }
    void OnKeyDown(int key, unsigned char* handled, unsigned char* consumed) override
    {
        // The key goes where x would go, so Enter pressed on "a" logs as "a:keydown 13,0 0".
        Log("keydown", key, 0, 0);
        // handlesKeys is 0 by default, so keys stay unhandled unless a test sets it.
        if (handled)
            *handled = handlesKeys;
    }
    void OnKeyUp(int key, unsigned char* handled, int heldTime) override
    {
        // heldTime fills the y slot of the line.
        Log("keyup", key, heldTime, 0);
        if (handled)
            *handled = handlesKeys;
    }
    void OnCommand(TPDAUIEngineCommand& command) override
    {
        if (log)
            log->Add(std::string(id.c_str()) + ":command " + command.name.c_str());
        TPDAUIEngineElement::OnCommand(command);
    }

    EventLog* log;
    TColorIG colour;
    RecKids kids;
    bool passDown = true;  // the element base's press handling (focus, pressed, bubbling)
    bool handlesMoves = false;
    bool handlesUps = false;
    unsigned char handlesKeys = 0;
    int ticks = 0;
    void (*onTick)(RecElement*) = nullptr;

private:
    // The line format is "<id>:<what> x,y extra". For example, a press at 5,7 of kind 1 on "btn"
    // logs "btn:down 5,7 1".
    void Log(const char* what, int x, int y, int extra)
    {
        if (log)
            log->Add(std::string(id.c_str()) + ":" + what + " " + Num(x) + "," + Num(y) + " " +
                     Num(extra));
    }
};

inline RecKids::~RecKids()
{
    for (RecElement* kid : items)
        delete kid;
}

inline RecElement* RecKids::Add(TPDAUIEngineElement* parent, RecElement* kid)
{
    kid->parent = parent;
    items.push_back(kid);
    return kid;
}

inline void RecKids::Load(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* parent)
{
    for (RecElement* kid : items)
        kid->OnLoad(e, p, parent, nullptr, nullptr);
}

inline void RecKids::Paint(IDC* dc, int x, int y)
{
    for (RecElement* kid : items)
        kid->Paint(dc, x, y);
}

inline TPDAUIEngineElement* RecKids::HitTest(int x, int y) const
{
    // The search runs from last to first, so the kid painted last, which lies on top, is asked
    // first.
    for (auto k = items.rbegin(); k != items.rend(); ++k)
        if (TPDAUIEngineElement* hit = (*k)->HitTest(x, y))
            return hit;
    return nullptr;
}

inline TPDAUIEngineElement* RecKids::FindByNumericId(int n) const
{
    for (RecElement* kid : items)
        if (TPDAUIEngineElement* found = kid->FindByNumericId(n))
            return found;
    return nullptr;
}

inline void RecKids::Collect(VectorP<TPDAUIEngineElement>& list, bool onlyActive) const
{
    for (RecElement* kid : items) {
        // Pre-order: each kid goes into the list before its own descendants.
        list.Add(kid);
        kid->CollectDescendants(list, onlyActive);
    }
}

// A page that holds RecElements, paints one colour and records its commands.
class RecPage : public TPDAUIEngineElementPage {
public:
    struct Received {
        std::string name;
        TPDAUIEngineElement* target;
        int result;
        // The handled flag as the command arrived, copied before the unhandled list can clear it.
        int handledOnArrival;
    };

    RecPage(TPDAUIEngine* e, const char* pageId, EventLog* eventLog = nullptr,
            TColorIG fill = TColorIG(128, 128, 128))
        : TPDAUIEngineElementPage(e), log(eventLog), colour(fill)
    {
        id = pageId;
    }
    ~RecPage() override
    {
        // Lets a test learn that the engine deleted the page, without touching the freed object.
        if (deletedFlag)
            *deletedFlag = true;
    }

    RecElement* Add(RecElement* kid) { return kids.Add(this, kid); }

    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                TPDAUIEngineXml* xml, TFicheroITV* stream) override
    {
        TPDAUIEngineElementPage::OnLoad(e, p, par, xml, stream);
        kids.Load(e, this, this);
        ++loads;
    }
    void Paint(IDC* dc, int x, int y) override
    {
        // The base Page::Paint runs before the fill and the kids. paintCount counts every call.
        TPDAUIEngineElementPage::Paint(dc, x, y);
        ++paintCount;
        dc->SetBrush(colour);
        dc->SetPen(colour);
        dc->Rectangle(x + left, y + top, x + left + width, y + top + height);
        kids.Paint(dc, x + left, y + top);
    }
    TPDAUIEngineElement* HitTest(int x, int y) override
    {
        return kids.HitTest(TPDAUIEngineSaturate::Sub(x, left), TPDAUIEngineSaturate::Sub(y, top));
    }
    TPDAUIEngineElement* FindByNumericId(int n) override
    {
        return numericId == n ? this : kids.FindByNumericId(n);
    }
    void CollectDescendants(VectorP<TPDAUIEngineElement>& list, bool onlyActive) override
    {
        kids.Collect(list, onlyActive);
    }
    void OnMouseDown(int x, int y, int kind, int a, int b) override
    {
        // The page's mouse handlers only log; unlike RecElement, they never call the base.
        if (log)
            log->Add(std::string(id.c_str()) + ":down " + Num(x) + "," + Num(y) + " " + Num(kind));
    }
    void OnMouseUp(int x, int y, int kind, unsigned char* handled) override
    {
        if (log)
            log->Add(std::string(id.c_str()) + ":up " + Num(x) + "," + Num(y) + " " + Num(kind));
    }
    void OnMouseDoubleClick(int x, int y, int a, int b) override
    {
        if (log)
            log->Add(std::string(id.c_str()) + ":double " + Num(x) + "," + Num(y) + " " + Num(a));
    }
    void OnMouseWheel(int x, int y, int delta) override
    {
        if (log)
            log->Add(std::string(id.c_str()) + ":wheel " + Num(x) + "," + Num(y) + " " +
                     Num(delta));
    }
    void OnCommand(TPDAUIEngineCommand& command) override
    {
        // The command is recorded before it can be changed below, so target, result and handled
        // are the values on arrival.
        received.push_back(
            {command.name.c_str(), command.target, command.result, command.handled});
        if (log)
            log->Add(std::string(id.c_str()) + ":command " + command.name.c_str());
        // A command whose name is in unhandled gets handled reset to 0. onCommand runs after that
        // and can still change it.
        if (std::find(unhandled.begin(), unhandled.end(), command.name.c_str()) != unhandled.end())
            command.handled = 0;
        if (onCommand)
            onCommand(this, command);
    }
    // Lets a test decide whether the engine sees the page as animating.
    bool IsAnimating() override { return animatingNow; }

    // Commands received with this name.
    int CountReceived(const std::string& name) const
    {
        return (int)std::count_if(received.begin(), received.end(),
                                  [&](const Received& r) { return r.name == name; });
    }

    EventLog* log;
    TColorIG colour;
    RecKids kids;
    std::vector<Received> received;
    std::vector<std::string> unhandled;  // command names left unhandled
    void (*onCommand)(RecPage*, TPDAUIEngineCommand&) = nullptr;
    bool* deletedFlag = nullptr;
    bool animatingNow = false;
    int loads = 0;
    int paintCount = 0;
    int subject = 0;  // what the page shows (for replaceSame)
};
