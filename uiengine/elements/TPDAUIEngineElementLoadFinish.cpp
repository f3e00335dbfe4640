#include "uiengine/elements/TPDAUIEngineElementLoadFinish.h"

#include <typeinfo>

#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"
#include "uiengine/elements/TPDAUIEngineElementLabel.h"

namespace {

// The page whose elements are finished as they load, and how many elements
// whose load is not over hold the one loading now. Per thread: pages load on
// the UI thread, tests load on several.
thread_local TPDAUIEngineElementPage* t_page = nullptr;
thread_local int t_held = 0;

} // namespace

TPDAUIEngineElementLoadFinish::TScope::TScope(TPDAUIEngineElementPage* page) : page_(t_page), held_(t_held)
{
    t_page = page;
    t_held = 0;
}

TPDAUIEngineElementLoadFinish::TScope::~TScope()
{
    t_page = page_;
    t_held = held_;
}

TPDAUIEngineElementLoadFinish::TChild::TChild(TPDAUIEngineElement* child)
    : holds_(t_page && typeid(*child) != typeid(TPDAUIEngineElementBox))
{
    if (holds_)
        ++t_held;
}

TPDAUIEngineElementLoadFinish::TChild::~TChild()
{
    if (holds_)
        --t_held;
}

void TPDAUIEngineElementLoadFinish::TChild::Loaded(TPDAUIEngineElement* child)
{
    // Counted out already: a child that held others is done with them too.
    if (holds_) {
        --t_held;
        holds_ = false;
        if (t_held == 0 && child->page == t_page && t_page) {
            child->TranslateLabel();
            child->AdjustFont();
        }
        return;
    }
    // A plain box's children were finished as each of them loaded.
    if (t_held == 0 && child->page == t_page && t_page)
        FinishOwn(*child);
}

void TPDAUIEngineElementLoadFinish::FinishOwn(TPDAUIEngineElement& element)
{
    TranslateOwnLabel(element);
    if (TPDAUIEngine* e = element.engine)
        e->AdjustFont(element.font);
}
