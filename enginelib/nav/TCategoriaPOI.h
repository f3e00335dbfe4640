#pragma once
#include <memory>
#include <vector>

#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TElementoGPS.h"

// A node of a tree of point-of-interest categories: a folder (categoryId 0) with
// its children, or one category. The tree is the library's: pages hold its
// elements by pointer and never delete them.
class TCategoriaPOI : public TElementoGPS {
public:
    TCategoriaPOI(const char* name, int category) : TElementoGPS(name), categoryId(category) {}
    // Takes child and makes this its parent; gives it back.
    TElementoGPS* Adopt(std::unique_ptr<TElementoGPS> child)
    {
        child->padre = this;
        hijos.push_back(std::move(child));
        return hijos.back().get();
    }
    // Lists its children like any element of the library's, so that a data
    // tree page can open it.
    void HijosDirectos(std::vector<TElementoGPS*>& out, bool) const override
    {
        for (const auto& child : hijos)
            out.push_back(child.get());
    }
    int NumHijos() const override { return (int)hijos.size(); }
    void Icono(TDibIG*& bitmap, int& index, DString& file) const override
    {
        bitmap = nullptr;
        index = celdas::CategoriaPOI;
        file = "";
    }
    int categoryId;  // 0: a folder
    std::vector<std::unique_ptr<TElementoGPS>> hijos;
};
