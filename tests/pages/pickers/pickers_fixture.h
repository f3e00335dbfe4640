/*
 * Sets up the shared fixture for the properties editor and the file and folder chooser tests.
 * FixtureElement is a library object whose fields come from a vector of FixtureField records, and
 * each of its overrides looks the asked field up by id, so a test picks editor kinds, flags and
 * values just by filling fields. Writes through EscribeCampo are logged as text in writes and,
 * unless refuse is set, stored in written, where later reads pick them up. PickerTest installs the
 * engine's properties and file-open callbacks so that engine invocations open real pages, and its
 * destructor removes every page above the first before the fixture elements are destroyed.
 */
#pragma once
// The properties editor and the file and folder choosers on the headless engine
// with the default skin, over the dialog pages' fixture; a library object with
// a field of every editor kind that records what is written to it.
#include <map>
#include <string>
#include <vector>

#include "../dialogs/dialog_fixture.h"
#include "enginelib/nav/TCampos.h"
#include "enginelib/nav/TDatos_LumorGPS.h"
#include "enginelib/nav/TElementoGPS.h"
#include "enginelib/nav/TOpenFileNameLumor.h"
#include "enginelib/nav/TValCampo.h"
#include "enginelib/nav/TvarConfig.h"
#include "pages/pickers/TPageFileOpen.h"
#include "pages/pickers/TPageFolderOpen.h"
#include "pages/properties/TPageProperties.h"

namespace pickertest {
using namespace dialogtest;

// One field of the fixture object.
struct FixtureField {
    // The id every override looks fields up by; Get returns the first match, so a repeated id
    // hides the later entry.
    int field;
    int kind;
    // Returned as is by EsEditable; an unknown field reads as 0.
    int editable = 1;
    bool options = false;
    bool chooser = false;
    bool paints = false;
    bool removable = false;
    bool visible = true;
    bool readable = true;
    // The value a read gives until EscribeCampo stores one in written; units always come from
    // here.
    const char* text = "";
    double number = 0;
    TEnumUnidades units = UnidadNinguna;
    int command = -1;
};

class FixtureElement : public TElementoGPS {
public:
    explicit FixtureElement(const char* name) : TElementoGPS(name) {}
    // Adds one TDatosCampo per entry in vector order, including hidden and unreadable fields.
    void GetCampos(TCampos& out) const override
    {
        for (const FixtureField& f : fields)
            out.Add(new TDatosCampo(f.field));
    }
    // Linear search by id; null for an unknown id, which each override below turns into false, 0
    // or -1.
    const FixtureField* Get(int field) const
    {
        for (const FixtureField& f : fields)
            if (f.field == field)
                return &f;
        return nullptr;
    }
    // Unknown or unreadable fields fail. A stored write replaces text and number but not units: a
    // field with number 5 and its own units, written with valor 7, reads 7 with those same units.
    bool Retorna_Val_Campo(int field, TValCampo& v) const override
    {
        const FixtureField* f = Get(field);
        if (!f || !f->readable)
            return false;
        v.texto = f->text;
        v.valor = f->number;
        v.unidades = f->units;
        auto it = written.find(field);
        if (it != written.end()) {
            v.texto = it->second.texto;
            v.valor = it->second.valor;
        }
        return true;
    }
    // The options value and the text are set whatever the field; only the returned flag says
    // whether the field exists.
    bool LeeCampoOpciones(int field, TValCampo& v, uint32_t& options) const override
    {
        options = 0x01020304;
        v.texto = "2,3";
        return Get(field) != nullptr;
    }
    TElementoGPS* ElementoDeCampo(int field) const override { return child; }
    // padre is the base class's parent link: going up is possible only when one is set.
    bool PuedeSubir() const override { return padre != nullptr; }
    int EsEditable(int field) const override { return Get(field) ? Get(field)->editable : 0; }
    bool EsVisible(int field) const override { return Get(field) && Get(field)->visible; }
    bool EsEliminable(int field) const override { return Get(field) && Get(field)->removable; }
    // The line is built before the refusal check, so refused writes are logged too. The number is
    // cast to int: field 4 written with valor 12.7 and text "abc" logs "write 4 12 abc".
    bool EscribeCampo(int field, const TValCampo& v, DString& error) override
    {
        std::string line = "write " + std::to_string(field) + " " + std::to_string((int)v.valor);
        if (!v.texto.IsEmpty())
            line += std::string(" ") + v.texto.c_str();
        writes.push_back(line);
        // A refused write leaves written untouched, so reads keep returning the earlier value.
        if (refuse) {
            error = refusal.c_str();
            return false;
        }
        written[field] = v;
        return true;
    }
    // Appends three options valued 10, 11 and 12, labelled "Option 1" to "Option 3", for any
    // field, without clearing out; each call is counted.
    void OpcionesCampo(int field, Vector<TValCampo>& out) const override
    {
        ++optionRequests;
        for (int i = 0; i < 3; ++i) {
            TValCampo o;
            o.valor = 10 + i;
            o.texto = ("Option " + std::to_string(i + 1)).c_str();
            out.Add(o);
        }
    }
    bool TieneOpciones(int field) const override { return Get(field) && Get(field)->options; }
    // set and setting are filled even when the method answers false.
    bool SelectorCampos(int field, int& set, TstringConfig*& setting) const override
    {
        set = 3;
        setting = &chooserList;
        return Get(field) && Get(field)->chooser;
    }
    int TipoEditor(int field) const override { return Get(field) ? Get(field)->kind : 0; }
    // The argument is always set to "arg"; the command is -1 for unknown fields.
    int ComandoCampo(int field, DString& argument) const override
    {
        argument = "arg";
        return Get(field) ? Get(field)->command : -1;
    }
    bool PintaValores(int field) const override { return Get(field) && Get(field)->paints; }

    std::vector<FixtureField> fields;
    // The field list a data-field chooser field edits.
    mutable TstringConfig chooserList{nullptr, "fixtureFields", "300,86"};
    std::map<int, TValCampo> written;
    std::vector<std::string> writes;
    TElementoGPS* child = nullptr;
    bool refuse = false;
    std::string refusal = "Refused";
    // Mutable so the const OpcionesCampo can count its calls.
    mutable int optionRequests = 0;
};

class PickerTest : public DialogTest {
protected:
    // Both callbacks cast the user pointer back to the app, so InvokeProperties and InvokeFileOpen
    // open the app's real pages.
    PickerTest()
    {
        app.engine.SetCallbackProperties(
            [](void* u, TElementoGPS* element, int mode) {
                return static_cast<TOrbetaApp*>(u)->ShowProperties(element, mode, nullptr);
            },
            &app);
        app.engine.SetCallbackFileOpen(
            [](void* u, TOpenFileNameLumor& request) { return static_cast<TOrbetaApp*>(u)->ShowFileOpen(request); },
            &app);
    }
    // Each top page is detached, taken off the stack and deleted, in that order; the loop stops at
    // one page, so the first page survives.
    ~PickerTest() override
    {
        // The pages go first: they may still name the fixture objects.
        while (app.ui->GetPageCount() > 1) {
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            top->Detach();
            app.ui->pages.RemoveAllEqual(top);
            delete top;
        }
    }
    // Declared as members, these outlive the destructor body above, so the pages are gone before
    // the elements are.
    FixtureElement element{"Fixture"};
    FixtureElement parentElement{"Parent"};
    FixtureElement childElement{"Child"};

    // A known object of the library's data (the viewer holds it).
    void Know(TElementoGPS* element)
    {
        // Does nothing when the library has no data loaded.
        if (app.engine.GetDatos())
            app.engine.GetDatos()->Conoce(element);
    }
    // Goes through the engine's callback rather than building the page; the 100 ms advance lets
    // the page open before the top page is read.
    TPageProperties* OpenProperties(TElementoGPS* element, int mode)
    {
        app.engine.InvokeProperties(element, mode);
        app.ui->Advance(100);
        return Top<TPageProperties>();
    }
    // The first row widget of a field, null when the field has none.
    static const TPageProperties::Bound* Row(TPageProperties* page, int field)
    {
        // A row widget is a bound entry for the field with no item, an element and a non-empty
        // template; the first such entry in bound order wins.
        for (const TPageProperties::Bound& b : page->bound)
            if (b.field == field && b.item == nullptr && b.element && DString(b.templ) != "")
                return &b;
        return nullptr;
    }
    // A command raised by an element, as it raises its own.
    bool Raise(TPDAUIEngineElement* e, const char* name)
    {
        EXPECT_NE(nullptr, e);
        if (!e)
            return false;
        // The returned flag is whether the command was handled; the advance lets whatever it
        // started run before the caller checks.
        const bool handled = e->RaiseCommand(name, 0, 0, false);
        app.ui->Advance(60);
        return handled;
    }
};

} // namespace pickertest
