/*
 * Gives every element its default answers: a name read through the language table when it carries
 * a key, a folder or element cell as its icon, one name field that reads but refuses writes, and a
 * check mark kept in one bit of the flag byte. Hijos walks the element's direct children, filters
 * them by the options into the caller's vector, and goes depth first when asked, stopping once the
 * maximum is reached. Modificado and the destructor report a change, and the element's end, to the
 * data model that knows it.
 */
#include "enginelib/nav/TElementoGPS.h"

#include <algorithm>

#include "enginelib/draw/IDC.h"
#include "enginelib/nav/LibText.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TCeldasIconos.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TValCampo.h"

TElementoGPS::~TElementoGPS()
{
    if (datos_)
        datos_->Olvida(this);
}

// Without a key the stored name is returned unchanged; with one, LibText is given the key and
// nombre as its text.
DString TElementoGPS::GetNombre() const { return claveNombre.empty() ? nombre : LibText(claveNombre, nombre.c_str()); }

void TElementoGPS::Icono(TDibIG*& bitmap, int& index, DString& file) const
{
    bitmap = nullptr;
    // Containers get the open-folder cell whatever their contents; every other element gets the
    // plain element cell.
    index = EsContenedor() ? celdas::CarpetaAbierta : celdas::Elemento;
    file = "";
}

void TElementoGPS::CamposLista(TCampos& out) const
{
    out.RemoveAll();
    out.Add(new TDatosCampo(CampoNombre));
}

bool TElementoGPS::CambiaChequeo(bool on)
{
    // Only bit 0x40 moves, so the expanded bit survives: flag 0x08 checked becomes 0x48, and
    // unchecked again is 0x08. It always answers true, so Chequea succeeds for any checkable kind
    // that does not override this.
    flag = on ? (unsigned char)(flag | kFlagChecked) : (unsigned char)(flag & ~kFlagChecked);
    return true;
}

namespace {

// The one scratch vector works as a stack: each call appends its children after mark, tests each
// (itself first, then its subtree) and truncates back to mark, so the caller's entries stay
// intact. The walk stops at the first match and never asks for track or route points.
bool AnyDescendant(const TElementoGPS* e, bool (*test)(const TElementoGPS*), std::vector<TElementoGPS*>& scratch)
{
    const size_t mark = scratch.size();
    e->HijosDirectos(scratch, false);
    bool found = false;
    for (size_t i = mark; i < scratch.size() && !found; ++i)
        found = test(scratch[i]) || AnyDescendant(scratch[i], test, scratch);
    scratch.resize(mark);
    return found;
}

bool IsChecked(const TElementoGPS* e) { return e->EsChequeable() && e->EstaChequeado(); }
bool IsModified(const TElementoGPS* e) { return e->EstaModificado(); }

// An element passes a "only those marked" option when it is marked itself or,
// as a folder, holds one that is.
bool Passes(const TElementoGPS* e, bool (*test)(const TElementoGPS*), std::vector<TElementoGPS*>& scratch)
{
    // Descendants are searched only when the element itself fails and is a container.
    return test(e) || (e->EsContenedor() && AnyDescendant(e, test, scratch));
}

struct Query {
    const TOpcionesHijos& o;
    VectorP<TElementoGPS>& out;
    std::vector<TElementoGPS*> scratch;
    // Count covers everything in out, including entries the caller put there before, so with
    // maximo 3 and two entries already present only one more is added.
    bool Full() const { return o.maximo >= 0 && out.Count() >= o.maximo; }

    void Collect(const TElementoGPS* parent)
    {
        std::vector<TElementoGPS*> children;
        parent->HijosDirectos(children, o.conPuntos);
        // The sort is stable, so names that are equal when case is ignored keep the folder's
        // order.
        if (o.ordenados) {
            // Each name asked for once, not at every comparison.
            std::vector<std::pair<DString, TElementoGPS*>> named;
            named.reserve(children.size());
            for (TElementoGPS* c : children)
                named.emplace_back(c->GetNombre(), c);
            std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
                return Dstrcmpi(a.first.c_str(), b.first.c_str()) < 0;
            });
            for (size_t i = 0; i < named.size(); ++i)
                children[i] = named[i].second;
        }
        for (TElementoGPS* c : children) {
            // Checked before every child, so a limit reached inside a recursive call also stops
            // each enclosing loop.
            if (Full())
                return;
            // Only what the options ask is asked of each element.
            if (!o.incluirOcultos && c->EstaOculto())
                continue;
            // A container lands here unless empty folders are wanted and folders-only is off. With
            // folders-only on, a non-container falls to the next branch and is never added, but
            // its own children are still visited when recursive.
            if ((!o.incluirVacias || o.soloCarpetas) && c->EsContenedor()) {
                if (!o.incluirVacias && c->NumHijos() == 0)
                    continue;
            } else if (o.soloCarpetas) {
                if (o.recursivo)
                    Collect(c);
                continue;
            }
            // Each filter runs only when its option is set, and both share the scratch stack.
            if (o.soloChequeados && !Passes(c, IsChecked, scratch))
                continue;
            if (o.soloModificados && !Passes(c, IsModified, scratch))
                continue;
            // A parent is added before its descendants. Only accepted elements are descended into,
            // so a skipped hidden folder also hides its contents.
            out.Add(c);
            if (o.recursivo)
                Collect(c);
        }
    }
};

} // namespace

void TElementoGPS::Hijos(VectorP<TElementoGPS>& out, const TOpcionesHijos& options) const
{
    // The query keeps references to the options and to out; scratch starts empty.
    Query q{options, out, {}};
    q.Collect(this);
}

void TElementoGPS::GetCampos(TCampos& out) const
{
    out.RemoveAll();
    out.Add(new TDatosCampo(CampoNombre));
}

bool TElementoGPS::Retorna_Val_Campo(int field, TValCampo& v) const
{
    // v is reset first, so an unknown field leaves a default value rather than stale data.
    v = TValCampo();
    if (field != CampoNombre)
        return false;
    v.texto = GetNombre();
    return true;
}

bool TElementoGPS::LeeCampoOpciones(int field, TValCampo& v, uint32_t& options) const
{
    options = 0;
    // No option bytes are reported; the value is read with both reader flags off.
    return LeeCampo(field, v, false, false);
}

bool TElementoGPS::EscribeCampo(int field, const TValCampo&, DString& error)
{
    // The base element refuses every write and always gives the same translated message.
    error = LibText("error.fixed", "This value cannot be changed");
    return false;
}

void TElementoGPS::OpcionesCampo(int, Vector<TValCampo>& out) const { out.RemoveAll(); }

int TElementoGPS::ComandoCampo(int, DString& argument) const
{
    argument = "";
    return -1;
}

void TElementoGPS::Modificado()
{
    // The flag is set before the model is told, so the model sees the element as modified.
    modificado = true;
    if (datos_)
        datos_->NotaModificado(this);
}

void TElementoGPS::Pinta_Val_Campo(IDC& dc, const TRectIG& rect, TColorIG back, TColorIG, int field,
                                   const TValCampo* value, bool) const
{
    // Magenta means leave the background as it is.
    if (back != TColorIG(TColoresIG::F_Magenta)) {
        dc.SetBrush(back);
        dc.SetPen(back, 1);
        dc.Rectangle(rect);
    }
    TValCampo own;
    if (!value) {
        // With no value given, the element's own field is read; for a field it lacks, own stays
        // default and its empty text is drawn.
        Retorna_Val_Campo(field, own);
        value = &own;
    }
    TRectIG r = rect;
    const unsigned kLeftLine = 0x24;  // one line, centred vertically
    dc.SetBkMode(IDC::BkTransparent);
    dc.DrawTextA(value->texto.c_str(), -1, r, kLeftLine);
}
