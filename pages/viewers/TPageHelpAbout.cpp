/*
 * Shows the about page: the application picture sized to the page, the version line, two detail
 * pictures that commands swap in, and the licences text opened in a text view. OnLoad finds the
 * label and the picture box that SetBounds and ShowDetail then use, and Detach clears them.
 */
#include "pages/viewers/TPageHelpAbout.h"

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "pages/start/TPageSplash.h"
#include "uiengine/controls/TPDAUIEngineElementLabel.h"
#include "uiengine/core/TPDAUIEngine.h"

TPageHelpAbout::TPageHelpAbout(TOrbetaAppServices* a) : TPDAUIEngineElementPage(a ? a->UIEngine() : nullptr), app(a)
{
}

DString TPageHelpAbout::VersionText(const DString& version, const DString& extra)
{
    // ("3.2", "") gives "v. 3.2"; an empty extra adds no spaces.
    DString text("v. ");
    text << version;
    if (!extra.IsEmpty())
        text << "      " << extra;
    return text;
}

void TPageHelpAbout::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage*, TPDAUIEngineElement* par, TPDAUIEngineXml*,
                            TFicheroITV*)
{
    LoadPage(e, nullptr, par, "pageHelpAbout");
    lblVersion = dynamic_cast<TPDAUIEngineElementLabel*>(FindElement("lblVersion", true));
    boxImage = FindElement("boxImage", true);
    TPageSplash::PlaceAppPicture(app, *this, boxImage);
    // Without application services the version label is left as the skin has it.
    if (lblVersion && app)
        lblVersion->label = VersionText(app->Version(), app->Engine().GetExtraVersionInfo());
}

void TPageHelpAbout::Detach()
{
    lblVersion = nullptr;
    boxImage = nullptr;
    TPDAUIEngineElementPage::Detach();
}

void TPageHelpAbout::SetBounds(int l, int t, int w, int h)
{
    // The picture box is fitted to the new width and height before the base class lays out the
    // page.
    TPageSplash::FitPictureBox(boxImage, w, h);
    TPDAUIEngineElementPage::SetBounds(l, t, w, h);
}

void TPageHelpAbout::OnKeyUp(int, unsigned char* handled, int)
{
    // Any key closes the page with 1; the key is marked handled only when the caller passes a
    // flag.
    Close(1);
    if (handled)
        *handled = 1;
}

void TPageHelpAbout::ShowDetail(const char* name)
{
    TDibIG* picture = resources.GetImage(name);
    // A missing picture or box leaves the page unchanged.
    if (!picture || !boxImage)
        return;
    // Both the normal and the pressed background get the picture; only a background of kind none
    // or colour becomes an image, and other kinds keep theirs.
    for (int state : {StateNormal, StatePressed}) {
        TPDAUIEngineStyleBackground& back = boxImage->backgrounds.Edit(state);
        back.imageName = name;
        back.image = picture;
        if (back.kind == TPDAUIEngineStyleBackground::KindNone || back.kind == TPDAUIEngineStyleBackground::KindColor)
            back.kind = TPDAUIEngineStyleBackground::KindImage;
    }
    // The new picture may have another shape.
    ReapplyBounds();
    Invalidate();
}

void TPageHelpAbout::OnCommand(TPDAUIEngineCommand& command)
{
    const DString& n = command.name;
    if (n == "load") {
        // nothing
    } else if (n == "showDetail1") {
        ShowDetail("pageHelpAboutDetail1");
    } else if (n == "showDetail2") {
        ShowDetail("pageHelpAboutDetail2");
    } else if (n == "showCredits") {
        // The licences file is read from the skin and shown under the translated {H595} title;
        // nothing happens without services or an engine.
        if (app && engine) {
            DString text, file("licenses.txt");
            engine->resources.ReadSkinTextFile(text, file);
            app->TextViews(text, engine->TranslateText("{H595}"), 1);
        }
    } else if (n == "cancel") {
        Close(1);
    } else {
        command.handled = 0;
    }
}
