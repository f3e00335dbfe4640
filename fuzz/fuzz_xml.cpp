// Reads any bytes as a skin XML file, then walks, copies and writes the tree.
// The written text must read back as the same tree: same names, attributes in
// the same order and children, each text held as the writer laid it out
// (on a line of its own, indented one step deeper than its element).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "uiengine/core/TPDAUIEngineXml.h"

namespace {

std::string Text(const CDString& s) { return std::string(s.c_str(), (size_t)s.Length()); }

std::string Indent(int depth) { return std::string((size_t)depth * 4, ' '); }

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// again is what the written text of first read back as; depth is first's depth.
void RequireSameTree(const TPDAUIEngineXml* first, const TPDAUIEngineXml* again, int depth)
{
    Require(Text(first->name) == Text(again->name));
    Require(first->attributes.Count() == again->attributes.Count());
    for (int i = 0; i < first->attributes.Count(); ++i) {
        Require(Text(first->attributes[i]->name) == Text(again->attributes[i]->name));
        Require(Text(first->attributes[i]->value) == Text(again->attributes[i]->value));
    }
    // A root that failed keeps a lone "#text" child unfolded; read again, it folds.
    if (first->children.Count() == 1 && Text(first->children[0]->name) == "#text") {
        Require(again->children.Count() == 0);
        Require(Text(again->text) ==
                "\n" + Indent(depth + 2) + Text(first->children[0]->text) + "\n" + Indent(depth + 1));
        return;
    }
    if (first->text.IsEmpty())
        Require(again->text.IsEmpty());
    else
        Require(Text(again->text) == "\n" + Indent(depth + 1) + Text(first->text) + "\n" + Indent(depth));
    Require(first->children.Count() == again->children.Count());
    for (int i = 0; i < again->children.Count(); ++i) {
        Require(again->children[i]->parent == again);
        RequireSameTree(first->children[i], again->children[i], depth + 1);
    }
}

// A value holding "<!" or "<?" (read from "&lt;!"): written as held, the reader
// blanks it through the next '>' as it does a comment.
bool OpensBlankSpan(const std::string& value)
{
    for (size_t at = value.find('<'); at != std::string::npos; at = value.find('<', at + 1))
        if (at + 1 < value.size() && (value[at + 1] == '!' || value[at + 1] == '?'))
            return true;
    return false;
}

// What the format cannot write back, since the writer escapes nothing but the
// double quote, which the reader does not decode: an element with no name,
// attributes, children or text is written "</>", which reads as an end tag; a
// double quote in an attribute ends its name early or reads back as "&quot;";
// a value may open a blanked span.
bool Writable(const TPDAUIEngineXml* node)
{
    if (node->name.IsEmpty() && node->attributes.Count() == 0 && node->children.Count() == 0 && node->text.IsEmpty())
        return false;
    for (int i = 0; i < node->attributes.Count(); ++i)
        if (Text(node->attributes[i]->name).find('"') != std::string::npos ||
            Text(node->attributes[i]->value).find('"') != std::string::npos ||
            OpensBlankSpan(Text(node->attributes[i]->value)))
            return false;
    for (int i = 0; i < node->children.Count(); ++i)
        if (!Writable(node->children[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> buf(data, data + size);
    buf.push_back('\0');
    TPDAUIEngineXml root;
    root.Parse(buf.data());

    root.GetAttribute("id", "");
    root.GetAttributeInt("width", 7, 1.5f);
    root.GetAttributeFloat("scale", 1.0f);
    root.GetAttributeBool("visible", true);
    root.GetChildAttribute("box", "class", "");
    VectorP<TPDAUIEngineXml> found(10, 0, false);
    root.FindDescendants("usercontrol", found);

    // Parse, write, parse: the second tree is the first.
    DString written = root.ToString(0);
    TPDAUIEngineXml again;
    const bool readAgain = again.Parse(written.str());
    if (Writable(&root)) {
        Require(readAgain);
        RequireSameTree(&root, &again, 0);
    }

    TPDAUIEngineXml copy;
    copy.CopyFrom(&root);
    copy.ToString(1);
    if (found.Count() > 0)
        found[0]->CopyFrom(&root);  // a tree into a node inside it
    return 0;
}
