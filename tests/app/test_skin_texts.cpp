// The default skin's texts: every label and key title is a translation id (or a
// symbol that reads the same in every language), every id the skin uses has a
// text in every language the program offers, and the pages load in German with
// their texts in German. Also how the pages' combo boxes open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "exec_test_app.h"
#include "uiengine/controls/RegisterControls.h"
#include "uiengine/controls/TPDAUIEngineElementComboBox.h"
#include "uiengine/elements/TPDAUIEngineElementBox.h"

using exectest::ExecApp;

namespace {

namespace fs = std::filesystem;

std::string SkinFolder() { return testpaths::SourceDir() + "/skins/default"; }

// The files whose texts the program shows: pages, user controls, the key map,
// and skin.xml with the skin's and its themes' names.
std::vector<std::string> TextFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(SkinFolder())) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".xml" || ext == ".cxml")
            files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Text {
    std::string file, value;
};

// Every label="...", title="..." and description="..." of the skin's text
// files (the skin's XML keeps to double quotes).
std::vector<Text> LabelsAndTitles()
{
    static const std::regex attribute(R"re(\s(label|title|description)="([^"]*)")re");
    std::vector<Text> out;
    for (const std::string& file : TextFiles()) {
        const std::string text = testpaths::ReadAll(SkinFolder() + "/" + file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it) {
            // The two entities the program's XML reader decodes.
            std::string value = std::regex_replace((*it)[2].str(), std::regex("&lt;"), "<");
            out.push_back({file, std::regex_replace(value, std::regex("&gt;"), ">")});
        }
    }
    return out;
}

const std::regex kId(R"(\{[A-Z]+[0-9]+\})");

bool HasLetter(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha((unsigned char)c); });
}

} // namespace

// A word written out in the skin stays English in every language: the skin
// names its texts by id. Product names, abbreviations that read the same in
// every language and the key names of the key map are the exceptions.
TEST(DefaultSkinTexts, EveryLabelIsATranslationIdOrASymbol)
{
    const std::set<std::string> symbols = {"Orbeta", "GPS", "TMC", "2D", "3D", "3D+", "X"};
    // Key titles: the key's name, and the kind word the key page translates.
    const std::regex keyName(R"((Esc|F[0-9]+)( short| long| pressed)?)");
    const std::vector<Text> texts = LabelsAndTitles();
    ASSERT_FALSE(texts.empty());
    std::string literal;
    for (const Text& t : texts) {
        const std::string rest = std::regex_replace(t.value, kId, "");
        if (HasLetter(rest) && !symbols.count(t.value) &&
            !(t.file == "ObKeys_D.cxml" && std::regex_match(t.value, keyName)))
            literal += t.file + ": \"" + t.value + "\"\n";
    }
    EXPECT_EQ("", literal);
}

// Every id in the skin's files has a text in every language, the test language
// that reads right to left among them; an id a table lacks would show as written.
TEST(DefaultSkinTexts, EveryIdTheSkinUsesHasATextInEveryLanguage)
{
    std::set<std::string> ids;
    for (const auto& entry : fs::directory_iterator(SkinFolder())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".xml" && ext != ".cxml" && ext != ".txt" && ext != ".css")
            continue;
        const std::string text = testpaths::ReadAll(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kId); it != std::sregex_iterator(); ++it)
            ids.insert(it->str());
    }
    ASSERT_FALSE(ids.empty());
    ExecApp app;
    ASSERT_GE(app.engine.GetIdioma_Count(), 3);
    for (int lang = 0; lang < app.engine.GetIdioma_Count(); ++lang) {
        app.engine.CambiaIdioma(lang);
        std::string missing;
        for (const std::string& id : ids) {
            DString text(id.c_str());
            app.engine.Sustituye_Id_Idioma(text);
            if (id == text.c_str())
                missing += id + " ";
        }
        EXPECT_EQ("", missing) << app.engine.GetIdioma_Name(lang).c_str();
    }
    app.engine.CambiaIdioma(0);
}

namespace {

// A page that loads one page file of the skin, as the program's pages do.
class AnyPage : public TPDAUIEngineElementPage {
public:
    AnyPage(TPDAUIEngine* e, const std::string& name) : TPDAUIEngineElementPage(e), file(name) {}
    void OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                TFicheroITV*) override
    {
        LoadPage(e, nullptr, par, file.c_str());
    }
    std::string file;
};

void VisitTree(TPDAUIEngineElement* e, const std::function<void(TPDAUIEngineElement*)>& visit)
{
    visit(e);
    if (auto* box = dynamic_cast<TPDAUIEngineElementBox*>(e))
        for (int i = 0; i < box->children.Count(); ++i)
            VisitTree(box->children[i], visit);
}

// Loads every page file of the skin, as the program's pages load, and shows
// each element of each to visit with the page's name.
void VisitEveryPage(ExecApp& app, const std::function<void(const std::string&, TPDAUIEngineElement*)>& visit)
{
    RegisterControlElements(&TPDAUIEngineElementFactory::RegisterTag);
    for (const std::string& file : TextFiles()) {
        if (file.rfind("page", 0) != 0)
            continue;
        const std::string name = file.substr(0, file.size() - 4);
        AnyPage page(app.ui, name);
        page.OnLoad(app.ui, nullptr, nullptr, nullptr, nullptr);
        VisitTree(&page, [&](TPDAUIEngineElement* e) { visit(name, e); });
    }
}

} // namespace

// Loaded in German, the pages show German: no id is left as written, and the
// skin's own texts, the library's texts it borrows and a text joined to
// punctuation all come in German (in the program's 8-bit code page).
TEST(DefaultSkinTexts, PagesLoadInGermanWithTheirTextsInGerman)
{
    ExecApp app;
    ASSERT_TRUE(app.skinLoaded);
    app.engine.CambiaIdioma(1);
    ASSERT_STREQ("de", app.engine.NomCurtIdioma2().c_str());
    std::map<std::string, std::string> labels;
    VisitEveryPage(app, [&](const std::string& page, TPDAUIEngineElement* e) {
        if (!e->id.IsEmpty())
            labels[page + "/" + e->id.c_str()] = e->label.c_str();
    });
    ASSERT_GT(labels.size(), 100u);
    for (const auto& l : labels)
        EXPECT_FALSE(std::regex_search(l.second, kId)) << l.first << ": " << l.second;
    const std::pair<const char*, const char*> german[] = {
        {"pageMap/btnNightDay", "Tag/Nacht"},
        {"pageMap/btnVolume", "Lautst\xE4rke"},
        {"pageMap/btnGoHome", "Zuhause"},
        {"pageMap/btnPanelMenu", "Men\xFC"},
        {"pageSpeedAlert/lblMessage", "Tempolimit \xFC" "berschritten"},
        {"pageSpeedAlert/btnCancel", "Schlie\xDF" "en"},
        {"pageMenuMyDestinationsManagerNew/lblName", "Name:"},
        {"pageMenuGotoByCourseAndDistance/lblDistance", "Entfernung (m):"},
        {"pageAttachmentViewer/lblAudio", "Anhang: Audio"},
        {"pageStatus/btnTrackStop", "Stopp"},
        {"pageMap/btnSatellites", "GPS"},
    };
    for (const auto& g : german)
        EXPECT_EQ(g.second, labels[g.first]) << g.first;
    app.engine.CambiaIdioma(0);
}

// On a touch screen the choices of a combo box open on a page of their own, a
// list of full rows, not a strip of small cells under the box.
TEST(DefaultSkinPages, EveryComboBoxOpensItsChoicesOnAPage)
{
    ExecApp app;
    ASSERT_TRUE(app.skinLoaded);
    std::vector<std::string> inPlace;
    int count = 0;
    VisitEveryPage(app, [&](const std::string& page, TPDAUIEngineElement* e) {
        auto* combo = dynamic_cast<TPDAUIEngineElementComboBox*>(e);
        if (!combo)
            return;
        ++count;
        if (combo->mode != TPDAUIEngineElementComboBox::ModeWindow)
            inPlace.push_back(page + "/" + e->id.c_str());
    });
    EXPECT_GT(count, 3);
    EXPECT_EQ(std::vector<std::string>(), inPlace);
}
