#pragma once

class TPDAUIEngineElement;
class TPDAUIEngineElementPage;

// What loading a skin page does to every element of the tree it builds: the
// label goes through the engine's translation and the font through the
// engine's font adjustment. Each element is finished as soon as its own load
// is over, while it is still in the cache, rather than in walks over the
// whole tree once it is built: a page costs one pass over its elements, not
// three. An element of any kind but the plain box may go on changing what it
// holds after its children are loaded, so below such an element nothing is
// finished before its own load is over; its part of the tree is then finished
// at once, as the walks did it.
class TPDAUIEngineElementLoadFinish {
public:
    // For its life, the elements of page that a box's loader reads from the
    // skin page are finished as they load; a null page finishes nothing (the
    // caller walks the tree afterwards). Scopes nest: a page loaded while
    // another loads finishes its own elements.
    class TScope {
    public:
        explicit TScope(TPDAUIEngineElementPage* page);
        ~TScope();
        TScope(const TScope&) = delete;
        TScope& operator=(const TScope&) = delete;

    private:
        TPDAUIEngineElementPage* page_;
        int held_;
    };

    // Held by a box's loader around the load of one child it read.
    class TChild {
    public:
        explicit TChild(TPDAUIEngineElement* child);
        ~TChild();
        TChild(const TChild&) = delete;
        TChild& operator=(const TChild&) = delete;
        // The child loaded whole and is still the box's: finished now, unless
        // an element whose load is not over holds it.
        void Loaded(TPDAUIEngineElement* child);

    private:
        bool holds_;  // the child's kind may change what lies below it
    };

    // The element's own label and font, not its children's.
    static void FinishOwn(TPDAUIEngineElement& element);
};
