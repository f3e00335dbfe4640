/*
 * Builds a plain-text report of the UI engine and puts it in lblMessage when the page loads.
 * Report writes five sections: the engine, the pages with their resources, the skin settings, the
 * device capabilities and the folders. Two helpers fix the line formats. The report is made once
 * in OnLoad and is not refreshed while the page stays open.
 */
#include "pages/viewers/TPageUIEngineStatus.h"

#include <cctype>
#include <cstddef>
#include <string>

#include "display/TOrbetaAppServices.h"
#include "pages/map/TPageMap.h"
#include "pages/start/TPageMain.h"
#include "pages/viewers/TViewerPages.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

// Writes one "* label: value" line, such as "* width: 480", for any value DString can stream.
template <class T>
void Line(DString& out, const char* label, const T& value)
{
    out << "* " << label << ": " << value << "\n";
}

void Resources(DString& out, int count, size_t bytes)
{
    // Writes "12 res (40960 bytes)" for 12 resources of 40960 bytes; the size is widened to
    // unsigned long long for the stream.
    out << count << " res (" << (unsigned long long)bytes << " bytes)\n";
}

} // namespace

TPageUIEngineStatus::TPageUIEngineStatus(TOrbetaAppServices* a)
    : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

DString TPageUIEngineStatus::Report(TPDAUIEngine& e)
{
    const TPDAUIEngineSkinSettings& s = e.skinSettings;
    DString out("PDAUIEngine\n");
    Line(out, "GetDebugMemoryUsed", e.GetMemoryUsed());
    // Flags are compared with 0 so they are written as bools.
    Line(out, "shutingDown", e.quit != 0);
    Line(out, "windowStatus", (int)e.appVisible);
#ifdef NDEBUG
    Line(out, "debug", false);
#else
    Line(out, "debug", true);
#endif
    Line(out, "width", e.ScreenWidth());
    Line(out, "height", e.ScreenHeight());
    Line(out, "scale", s.uiScale);
    Line(out, "idLang", s.languageId);
    Line(out, "bpp", 16);  // the drawing context is RGB565
    Line(out, "ppi", s.screenDpi);
    Line(out, "ppiDefault", s.designDpi);
    Line(out, "autoScalePPI", s.dpiScale != 0);
    Line(out, "autoScaleRes", s.sizeScale != 0);
    Line(out, "landscape", s.landscape != 0);
    Line(out, "rtl", s.rightToLeft != 0);
    Line(out, "rotation", s.screenRotation);
    Line(out, "fontManager Memory used", e.fontManager.GetMemoryUsage());

    // The engine's own resources come first, then one line per page in the engine's page order.
    out << "\nPAGES\n* resources: ";
    Resources(out, e.resources.GetCount(), e.resources.GetMemoryUsed());
    for (int i = 0; i < e.GetPageCount(); ++i) {
        TPDAUIEngineElementPage* page = e.GetPage(i);
        int count = page->resources.GetCount();
        size_t bytes = page->resources.GetMemoryUsed();
        // A main page's line also counts the resources of its live map page, when it has one.
        if (TPageMain* main = dynamic_cast<TPageMain*>(page)) {
            if (TPageMap* map = main->LiveMapPage()) {
                count += map->resources.GetCount();
                bytes += map->resources.GetMemoryUsed();
            }
        }
        // The page name is copied and lowercased for the line, so "pageMap" becomes "pagemap"; the
        // cast to unsigned char keeps std::tolower defined for bytes above 127.
        std::string name(page->pageName.c_str(), (size_t)page->pageName.Length());
        for (char& c : name)
            c = (char)std::tolower((unsigned char)c);
        out << "* " << name.c_str() << ": ";
        Resources(out, count, bytes);
    }

    out << "\nSKIN\n";
    Line(out, "name", s.skinName);
    Line(out, "theme", s.theme1Name);
    Line(out, "theme2", s.theme2Name);
    Line(out, "version", s.skinVersion);
    Line(out, "title", s.title);
    Line(out, "author", s.author);
    Line(out, "bitmapExtension", s.bitmapExtension);
    Line(out, "defaultSkinName", s.defaultSkinName);
    Line(out, "defaultSkinTheme", s.defaultSkinThemeName);
    Line(out, "embeddedFontNames", s.embeddedFontNames);
    Line(out, "fontName", s.fontName);
    Line(out, "fontSizeIncrement", s.fontSizeIncrement);
    Line(out, "fontSizeIncrementRTL", s.fontSizeIncrementRTL);
    Line(out, "requiredVersion", s.requiredVersion);

    out << "\nCAPABILITIES\n";
    Line(out, "HasHardwareKeyboard", e.HasHardwareKeyboard());
    Line(out, "HasHardwareKeyboardMultiplexed", e.HasHardwareKeyboardMultiplexed());
    Line(out, "HasHardwareMouse", e.HasHardwareMouse());
    Line(out, "HasHardwareMouseTouchScreen", e.HasHardwareMouseTouchScreen());
    Line(out, "HasHardwareMouseTouchScreenDouble", e.HasHardwareMouseTouchScreenDouble());
    Line(out, "IsOpenGlRequired", e.UseOpenGL());
    Line(out, "CanCalibrateTouchScreen", e.CanCalibrateTouchScreen());

    out << "\nPATHS\n";
    Line(out, "skinsPath", e.skinsFolder);
    Line(out, "soundsPath", e.soundsFolder);
    Line(out, "tempPath", e.tempFolder);
    return out;
}

void TPageUIEngineStatus::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml*, TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageUIEngineStatus");
    lblMessage = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblMessage", true));
    // Without the label or an engine the page stays as the skin draws it.
    if (lblMessage && engine)
        lblMessage->label = Report(*engine);
}

void TPageUIEngineStatus::Detach()
{
    lblMessage = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageUIEngineStatus::OnCommand(TPDAUIEngineCommand& command) { TViewerPages::OnPlainCommand(*this, command); }
