/*
 * Keeps a folder's children in insertion order. An owning folder becomes each added child's parent
 * and deletes its children when destroyed. A view only lists elements that another folder holds.
 */
#include "enginelib/nav/TCarpetaGPS.h"

#include <string>

#include "enginelib/nav/LibText.h"

TCarpetaGPS::TCarpetaGPS(const char* name, TTipoObjetoGPS type, bool owning) : TElementoGPS(name), owning_(owning)
{
    tipo = type;
}

TCarpetaGPS::~TCarpetaGPS()
{
    // Children are deleted from last to first; a view deletes none.
    if (owning_)
        for (int i = hijos_.Count() - 1; i >= 0; --i)
            delete hijos_[i];
}

void TCarpetaGPS::HijosDirectos(std::vector<TElementoGPS*>& out, bool) const
{
    out.reserve(out.size() + (size_t)hijos_.Count());
    for (int i = 0; i < hijos_.Count(); ++i)
        out.push_back(hijos_[i]);
}

void TCarpetaGPS::Descripcion(DString& out) const
{
    if (!descripcion.IsEmpty()) {
        out = descripcion;
        return;
    }
    const int n = hijos_.Count();
    // The count is translated with a singular text for exactly one and a pattern for every other
    // count, 0 included.
    out = n == 1 ? LibText("data.element", "1 element") : LibTextWith("data.elements", "%s elements", std::to_string(n));
}

int TCarpetaGPS::Anyade(TElementoGPS* child, int index)
{
    if (!child)
        return -1;
    const int at = hijos_.Insert(child, index);
    // A view leaves the child's parent as it was, so its owning folder remains its parent.
    if (at >= 0 && owning_)
        child->padre = this;
    return at;
}

bool TCarpetaGPS::Quita(TElementoGPS* child)
{
    const int at = child ? hijos_.IndexOf(child) : -1;
    if (at < 0)
        return false;
    hijos_.Extract(at);
    // The parent link is cleared only when this owning folder is the parent; a view never touches
    // it.
    if (owning_ && child->padre == this)
        child->padre = nullptr;
    return true;
}
