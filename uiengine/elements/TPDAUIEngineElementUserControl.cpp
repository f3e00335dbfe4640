/*
 * A box whose content comes from a definition kept apart from the page, named by the part of its
 * tag after the first slash. OnLoad first loads the instance through the box base, then either
 * finds the content already present (the expanded flag from a record or the XML node) or loads the
 * definition: the compiled record first, then the .xml file. If neither is found, it shows a
 * message and terminates the engine. A thread-local depth count stops definitions that nest
 * without end. Save writes the expanded flag after the box's record, so a saved control reloads
 * without reading its definition again.
 */
#include "uiengine/elements/TPDAUIEngineElementUserControl.h"

#include <memory>
#include <new>

#include "enginelib/base/TFicheroITV.h"
#include "enginelib/base/WholeFileCache.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineXml.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

namespace {

const char kCaption[] = "Open userControl";
// Longer definition names are cut to this many characters.
const int kMaxNameLength = 999;
// A definition may hold user controls of its own, but not itself without end.
const int kMaxDefinitionDepth = 32;
// Counts how deep the definition loads on this thread are nested; each OnLoad that reaches the
// definition step adds one while it runs.
thread_local int g_definitionDepth = 0;

class TDefinitionDepth {
public:
    // The constructor and destructor are paired, so every return from OnLoad undoes its increment.
    // The depth is too deep at the 33rd nested level.
    TDefinitionDepth() { ++g_definitionDepth; }
    ~TDefinitionDepth() { --g_definitionDepth; }
    TDefinitionDepth(const TDefinitionDepth&) = delete;
    TDefinitionDepth& operator=(const TDefinitionDepth&) = delete;
    bool TooDeep() const { return g_definitionDepth > kMaxDefinitionDepth; }
};

TPDAUIEngineResources* StoreOf(TPDAUIEngine* engine, TPDAUIEngineElementPage* page)
{
    // The page's resources take precedence over the engine's; null when both are missing.
    if (page)
        return &page->resources;
    return engine ? &engine->resources : nullptr;
}

// The compiled definition of name, read whole and kept while its file is
// unchanged, as compiled pages are; null when there is none or it reads short.
std::shared_ptr<const TWholeFile> ReadCompiled(TPDAUIEngineResources* store, const DString& name)
{
    if (!store)
        return nullptr;
    // The store gets a copy, so the caller's name is left untouched.
    DString found(name);
    std::shared_ptr<const TWholeFile> file = store->ReadCompiledPageKept(found);
    // A file whose loaded length differs from its size was read short and is rejected.
    if (!file || file->length != file->size)
        return nullptr;
    return file;
}

} // namespace

TPDAUIEngineElementUserControl::TPDAUIEngineElementUserControl()
{
    tag = "usercontrol";
    // The application's controls show the library's live values.
    showsLiveData = 1;
}

TPDAUIEngineElementUserControl::~TPDAUIEngineElementUserControl() {}

void TPDAUIEngineElementUserControl::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p,
                                            TPDAUIEngineElement* par, TPDAUIEngineXml* xmlNode,
                                            TFicheroITV* stream)
{
    TPDAUIEngineElementBox::OnLoad(e, p, par, xmlNode, stream);
    if (stream) {
        // If the box's own record already failed, the method returns without looking for a
        // definition and without showing a message.
        if (stream->Error())
            return;
        bool stored = false;
        *stream >> stored;
        if (stream->Error())
            return;
        // A saved record states whether it already holds the definition's content.
        expanded = stored;
    } else if (xmlNode) {
        // An XML node may mark the definition as already grafted in; otherwise the current flag is
        // kept.
        expanded = xmlNode->GetAttributeBool("usercontrolexpanded", expanded != 0);
    }
    if (expanded)
        return;

    const DString name = DefinitionName();
    TDefinitionDepth depth;
    // The default reason; LoadXmlDefinition replaces it when the file exists but is empty.
    DString reason("file not found");
    if (depth.TooDeep()) {
        reason = "user controls nested too deeply";
    } else if (LoadCompiledDefinition(name) || LoadXmlDefinition(name, reason)) {
        expanded = 1;
        return;
    }
    // Without an engine there is nowhere to report the failure, so the control stays empty.
    if (!engine)
        return;
    DString message("Error loading ");
    message << name << ".xml: " << reason;
    // The message reads "Error loading <name>.xml: <reason>" even when the compiled form was tried
    // first.
    engine->MessageBox(message.c_str(), kCaption);
    engine->Terminate();
}

DString TPDAUIEngineElementUserControl::DefinitionName() const
{
    const int slash = tag.strchr('/');
    // With no slash the whole tag is the name; "usercontrol/usercontrolCompass" gives
    // "usercontrolCompass".
    DString name = slash >= 0 ? tag.SubString(slash + 1) : tag;
    if (name.Length() > kMaxNameLength)
        name.SetLength(kMaxNameLength);
    return name;
}

bool TPDAUIEngineElementUserControl::LoadCompiledDefinition(const DString& name)
{
    const std::shared_ptr<const TWholeFile> file = ReadCompiled(StoreOf(engine, page), name);
    if (!file)
        return false;
    TFicheroITVdatos memory(file->data.get(), ITV_MODO_LECTURA, file->length);
    char mark = 0;
    DString recordTag;
    memory >> mark >> recordTag;
    // The record must start with the compiled mark, followed by its tag, before it is loaded into
    // this control.
    if (memory.Error() || mark != CompiledMark)
        return false;
    // The record names the definition's root; the instance keeps its own id
    // and class, as an XML definition gets them.
    const DString instanceId = id.IsEmpty() ? name : id;
    const DString instanceClass = className;
    // Children added from a record that then fails are removed again, down to this count.
    const int before = children.Count();
    TPDAUIEngineElementBox::OnLoad(engine, page, parent, nullptr, &memory);
    // The error is checked after the stream is closed, so a failure found on closing also rejects
    // the load.
    memory.Cierra();
    if (memory.Error()) {
        while (children.Count() > before)
            RemoveChild(children.Last());
        return false;
    }
    id = instanceId;
    className = instanceClass;
    return true;
}

bool TPDAUIEngineElementUserControl::LoadXmlDefinition(const DString& name, DString& reason)
{
    TPDAUIEngineResources* store = StoreOf(engine, page);
    if (!store)
        return false;
    DString file(name);
    file << ".xml";
    DString text;
    // Only a file that was read successfully but turned out empty changes the reason; an unread
    // file keeps "file not found".
    if (store->ReadSkinTextFile(text, file, "rb") && text.IsEmpty()) {
        reason = "the file ";
        reason << file << " is empty";
    }
    if (text.IsEmpty())
        return false;
    TPDAUIEngineXml root;
    root.Parse(text.str());
    // Before the node is loaded, the root gets the instance's id and class, so the definition
    // cannot replace them.
    root.SetAttribute("id", id.IsEmpty() ? name.c_str() : id.c_str());
    root.SetAttribute("class", className.c_str());
    // Style-sheet rules are applied to the parsed tree before the box reads it.
    if (engine)
        engine->skinSettings.styleSheet.ApplyToXml(&root);
    TPDAUIEngineElementBox::OnLoad(engine, page, parent, &root, nullptr);
    return true;
}

void TPDAUIEngineElementUserControl::LoadCompiled(TPDAUIEngine* e, TPDAUIEngineElementPage* p,
                                                  TPDAUIEngineElement* par, const char* name)
{
    const std::shared_ptr<const TWholeFile> file = ReadCompiled(StoreOf(e, p), DString(name));
    if (!file)
        return;
    TFicheroITVdatos memory(file->data.get(), ITV_MODO_LECTURA, file->length);
    char mark = 0;
    DString recordTag;
    memory >> mark >> recordTag;
    // This goes through the virtual OnLoad, so a derived control's own loading runs; a record with
    // the wrong mark is skipped without any message.
    if (!memory.Error() && mark == CompiledMark)
        OnLoad(e, p, par, nullptr, &memory);
    memory.Cierra();
}

void TPDAUIEngineElementUserControl::SetAttribute(const char* name, const char* value)
{
    TPDAUIEngineElementBox::SetAttribute(name, value);
}

DString TPDAUIEngineElementUserControl::GetAttribute(const char* name)
{
    return TPDAUIEngineElementBox::GetAttribute(name);
}

void TPDAUIEngineElementUserControl::CopyFrom(TPDAUIEngineElement* other)
{
    TPDAUIEngineElementBox::CopyFrom(other);
    // The flag is copied only from another user control.
    if (auto* control = dynamic_cast<TPDAUIEngineElementUserControl*>(other))
        expanded = control->expanded;
}

void TPDAUIEngineElementUserControl::Save(TFicheroITV& stream)
{
    TPDAUIEngineElementBox::Save(stream);
    // Stored as a bool at the position where OnLoad reads it back.
    stream << (expanded != 0);
}

void TPDAUIEngineElementUserControl::ItemPressed(int, int, int) {}
