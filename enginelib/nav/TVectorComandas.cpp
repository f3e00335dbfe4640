/*
 * Stores a command tree as an XML document. ReadItems and WriteItems walk nested <item> elements
 * under a <tree> root, converting each text attribute between the program's code page and UTF-8
 * through UTF-16. FromXml and ToXml wrap them around pugixml, and Lee and GuardaXML add the file
 * on disk. Lee falls back to the tree's default-filling callback whenever the file is absent or
 * does not read.
 */
#include "enginelib/nav/TVectorComandas.h"

#include <sstream>

#include <pugixml.hpp>

#include "enginelib/base/CodePage.h"
#include "enginelib/base/LibraryLog.h"
#include "enginelib/base/ReadWhole.h"
#include "enginelib/base/SaveWhole.h"
#include "enginelib/base/TFitxUtils.h"

namespace {
// Deeper trees are no menus anyone can use; the limit keeps hostile files cheap.
const int kMaximumDepth = 16;
// Lee refuses files above 1 << 20 = 1,048,576 bytes through the whole-file reader.
const long long kMaximumFileSize = 1 << 20;

// Converts from the code page the DString carries to UTF-8, going through UTF-16.
std::string ToUtf8(const DString& text)
{
    const std::u16string wide = CodePage::ToUtf16(text.c_str(), text.Length(), text.GetCodepage());
    std::string out;
    CodePage::FromUtf16(wide.data(), (int)wide.size(), CodePage::Utf8, out);
    return out;
}

// The reverse direction: UTF-8 into the program's default code page.
std::string FromUtf8(const char* text)
{
    const std::u16string wide = CodePage::ToUtf16(text, -1, CodePage::Utf8);
    std::string out;
    CodePage::FromUtf16(wide.data(), (int)wide.size(), CodePage::Default(), out);
    return out;
}

// Root items are read at depth 0 and each sub-menu one deeper, so up to 17 levels load and an 18th
// fails. Non-element nodes such as comments or text are skipped. Any element other than <item>, or
// an item lacking n, stops the whole read with error set.
bool ReadItems(const pugi::xml_node& parent, TVectorComandas& tree, int depth, std::string& error)
{
    if (depth > kMaximumDepth) {
        error = "sub-menus nested deeper than " + std::to_string(kMaximumDepth);
        return false;
    }
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        if (std::string(node.name()) != "item") {
            error = std::string("unexpected <") + node.name() + ">";
            return false;
        }
        const pugi::xml_attribute n = node.attribute("n");
        if (!n) {
            error = "an item without its command number";
            return false;
        }
        // The name passed here is never null, so a read item with no name attribute gets an empty
        // name rather than the {C<n>} id.
        TItemComanda* item = tree.Anyade_Comanda(n.as_int(), false, FromUtf8(node.attribute("name").value()).c_str());
        item->SetParametro(FromUtf8(node.attribute("param").value()).c_str());
        item->SetIcono(FromUtf8(node.attribute("icon").value()).c_str());
        // Visibility is kept only as the text "hidden" or empty, matching the single check
        // WriteItems makes.
        item->SetVisibilidad(FromUtf8(node.attribute("hidden").as_bool() ? "hidden" : "").c_str());
        item->SetInvertido(node.attribute("invert").as_bool());
        // Either the submenu flag or a child <item> opens a sub-menu. A flagged item with no
        // children therefore keeps an empty sub-menu, which WriteItems writes back with the flag.
        if (node.attribute("submenu").as_bool() || node.child("item"))
            if (!ReadItems(node, item->CreaSubMenu(), depth + 1, error))
                return false;
    }
    return true;
}

void WriteItems(const TVectorComandas& tree, pugi::xml_node& parent)
{
    for (int i = 0; i < tree.Count(); ++i) {
        const TItemComanda* item = tree[i];
        pugi::xml_node node = parent.append_child("item");
        node.append_attribute("n") = item->Comanda();
        node.append_attribute("name") = ToUtf8(item->Nombre()).c_str();
        // An empty parameter or icon and false hidden or invert flags are left out, and ReadItems
        // reads an absent attribute as empty or false, so these values round-trip.
        if (!item->Parametro().IsEmpty())
            node.append_attribute("param") = ToUtf8(item->Parametro()).c_str();
        if (!item->Icono().IsEmpty())
            node.append_attribute("icon") = ToUtf8(item->Icono()).c_str();
        if (item->Visibilidad() == "hidden")
            node.append_attribute("hidden") = 1;
        if (item->Invertido())
            node.append_attribute("invert") = 1;
        if (item->SubMenu()) {
            node.append_attribute("submenu") = 1;
            WriteItems(*item->SubMenu(), node);
        }
    }
}
} // namespace

TItemComanda* TVectorComandas::Anyade_Comanda(TComandasLumorGPS command, bool, const char* name,
                                              const char* parameter, const char* icon, int position, bool inverted)
{
    // For command 42 the fallback name is "{C42}".
    const std::string id = "{C" + std::to_string(command) + "}";
    auto* item = new TItemComanda(command, name ? name : id.c_str());
    if (parameter)
        item->SetParametro(parameter);
    if (icon)
        item->SetIcono(icon);
    item->SetInvertido(inverted);
    items_.Insert(item, position);
    return item;
}

void TVectorComandas::Reset()
{
    items_.RemoveAll();
    if (defaults_)
        defaults_(*this);
}

bool TVectorComandas::FromXml(const std::string& text, std::string& error)
{
    // The tree is cleared before parsing, so after any failure it is left empty rather than as it
    // was.
    items_.RemoveAll();
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
        return false;
    }
    const pugi::xml_node root = doc.child("tree");
    if (!root) {
        error = "no <tree>";
        return false;
    }
    if (!ReadItems(root, *this, 0, error)) {
        items_.RemoveAll();
        return false;
    }
    return true;
}

std::string TVectorComandas::ToXml() const
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("tree");
    WriteItems(*this, root);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool TVectorComandas::Lee(std::string* error)
{
    // Current items move to retired_ rather than being dropped, so a menu still pointing at them
    // stays valid.
    while (!items_.IsEmpty())
        retired_.Add(items_.Extract(items_.Count() - 1));
    Reset();
    if (file_.empty())
        return true;
    std::string text, why;
    const ReadWholeResult read = ReadFileWhole(file_, kMaximumFileSize, "a command tree", text, why);
    if (read == ReadWholeResult::Missing)
        return true;  // never saved: the defaults
    // A read error and a bad document both fall through here. FromXml has emptied the tree on
    // failure, so Reset rebuilds the defaults before the reason is logged.
    if (read == ReadWholeResult::Ok && FromXml(text, why))
        return true;
    Reset();
    const std::string message = file_ + ": " + why;
    LibraryLog((message + "; the built-in tree is used").c_str());
    if (error)
        *error = message;
    return false;
}

bool TVectorComandas::GuardaXML(std::string* error) const
{
    if (file_.empty())
        return true;
    // The folder part before the last '/' is created first, e.g. "cfg/menus/main.xml" creates
    // "cfg/menus". A name without '/' needs no folder.
    const size_t slash = file_.find_last_of('/');
    if (slash != std::string::npos)
        TFitxUtils::Crea_Carpeta(file_.substr(0, slash).c_str());
    std::string why;
    if (SaveFileWhole(file_, ToXml(), why))
        return true;
    if (error)
        *error = why;
    return false;
}
