/*
 * Shows a rotating list of advertising banners in a slider box. OnLoad puts up the default banner
 * and asks the ads controller for a list. The answer comes through OnBannersDownloaded, which
 * stages the list and posts a command; OnCommand then either rebuilds the slider from clones of
 * the template or falls back to the default. Each timer tick either fetches a new list, once
 * refreshInterval has passed since the last change and no download is pending, or turns to the
 * next banner, whose own seconds become the next interval. A plain tap runs the shown banner's
 * link.
 */
#include "display/usercontrols/TUserControlOrbetaAds.h"

#include <unordered_set>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "enginelib/base/Tick.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/core/TPDAUIEngineCommand.h"
#include "uiengine/controls/TPDAUIEngineElementImageBox.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"
#include "uiengine/elements/TPDAUIEngineElementSliderBox.h"

namespace {

// The command number passed to the visor together with the current banner's link.
const int kLinkCommand = 3027;
// The mouse-down kind that fetches a new list at once.
const int kMiddleButton = 15;
const char kDefaultBanner[] = "defaultBanner";

// The controls alive now: a download's result names its control by an
// untyped word, which is only trusted when it is one of these. Held while a
// result is staged and posted, so a control cannot go away meanwhile.
std::mutex g_liveMutex;
// Built on first use, and read or written only under g_liveMutex.
std::unordered_set<const void*>& LiveControls()
{
    static std::unordered_set<const void*> live;
    return live;
}

} // namespace

TUserControlOrbetaAds::TUserControlOrbetaAds(TOrbetaAppServices* a) : app(a)
{
    tag = "usercontrol/usercontrolOrbetaAds";
    visible = 0;
    // Taken once here; without app the control never downloads.
    adsController = app ? app->Engine().adsController : nullptr;
    std::lock_guard<std::mutex> lock(g_liveMutex);
    // Registered so that OnBannersDownloaded accepts results addressed to this control.
    LiveControls().insert(this);
}

TUserControlOrbetaAds::~TUserControlOrbetaAds()
{
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        // Unregistered before the cancel, so a result that arrives meanwhile fails the live check
        // and is dropped.
        LiveControls().erase(this);
    }
    if (adsController)
        adsController->CancelDownload(this);
}

int TUserControlOrbetaAds::DisplayTimeMs(const AdsData& banner)
{
    int seconds = banner.seconds;
    // For example, 0 seconds gives 1000 ms and 7200 seconds gives 3600000 ms.
    if (seconds < kMinSeconds)
        seconds = kMinSeconds;
    if (seconds > kMaxSeconds)
        seconds = kMaxSeconds;
    return seconds * 1000;
}

void TUserControlOrbetaAds::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                   TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElementUserControl::OnLoad(e, p, par, xmlNode, stream);
    imgbTemplate = FindElement("imgbTemplate", false);
    sliderBoxContainer = dynamic_cast<TPDAUIEngineElementSliderBox*>(FindElement("sliderBoxContainer", false));
    // A template inside the slider would go with the banners it makes.
    if (imgbTemplate && sliderBoxContainer && sliderBoxContainer->FindElement("imgbTemplate", false))
        imgbTemplate = nullptr;
    // A new image box rather than a clone. Like any default banner, it still needs both the slider
    // and the template, or nothing changes.
    ShowDefaultBanner(true);
    DownloadBanner();
    loaded = true;
}

void TUserControlOrbetaAds::SetBounds(int l, int t, int w, int h)
{
    layingOut = true;
    TPDAUIEngineElementUserControl::SetBounds(l, t, w, h);
    layingOut = false;
}

void TUserControlOrbetaAds::Paint(IDC* dc, int x, int y) { TPDAUIEngineElementUserControl::Paint(dc, x, y); }

void TUserControlOrbetaAds::Detach()
{
    loaded = false;
    // Stopped before the base detach deletes the children, so no tick can rotate through freed
    // banners.
    StopTimer();
    TPDAUIEngineElementUserControl::Detach();
    // The box deleted its children.
    imgbTemplate = nullptr;
    sliderBoxContainer = nullptr;
}

void TUserControlOrbetaAds::DownloadBanner()
{
    if (!adsController || !engine)
        return;
    TPDAUIEngine* e = engine;
    // Cleared only by the posted command, so until that command arrives, ticks rotate banners
    // instead of asking again.
    downloading = true;
    adsController->DownloadBanner(DString(), e->ScreenWidth(), e->ScreenHeight(), e->skinSettings.uiScale,
                                  e->skinSettings.landscape != 0, &TUserControlOrbetaAds::OnBannersDownloaded, this);
}

void TUserControlOrbetaAds::OnBannersDownloaded(const Vector<AdsData>& list, void* user, bool success)
{
    std::lock_guard<std::mutex> lock(g_liveMutex);
    if (!user || !LiveControls().count(user))
        return;
    auto* self = static_cast<TUserControlOrbetaAds*>(user);
    // A successful answer with no banners is treated the same as a failure.
    if (success && list.Count() > 0) {
        {
            std::lock_guard<std::mutex> staged(self->stagedMutex_);
            self->staged_ = list;
        }
        self->PostCommand("UpdateBanner", 0, 0, 0);
    } else {
        self->PostCommand("DefaultBanner", 0, 0, 0);
    }
}

void TUserControlOrbetaAds::OnCommand(TPDAUIEngineCommand& command)
{
    if (command.name == "UpdateBanner") {
        downloading = false;
        Vector<AdsData> taken(10, 2);
        {
            std::lock_guard<std::mutex> lock(stagedMutex_);
            taken = std::move(staged_);
            // RemoveAll leaves staged_ empty, whatever the move left in it.
            staged_.RemoveAll();
        }
        // Two answers close together post twice; the first took the newest list.
        if (taken.Count() == 0)
            return;
        banners = std::move(taken);
        RebuildBanners();
    } else if (command.name == "DefaultBanner") {
        downloading = false;
        ShowDefaultBanner(false);
    } else {
        // Unhandled names are marked as such, so other handlers can see them.
        command.handled = 0;
    }
}

void TUserControlOrbetaAds::SetBannerImage(TPDAUIEngineElement* banner, const DString& name)
{
    // The page's resources are preferred over the engine's; with neither, the banner has no image.
    banner->imageName = name;
    if (page)
        banner->image = page->resources.GetImage(name.c_str(), false, false);
    else if (engine)
        banner->image = engine->resources.GetImage(name.c_str(), false, false);
    else
        banner->image = nullptr;
}

void TUserControlOrbetaAds::Restart(int intervalMs)
{
    timerInterval = intervalMs;
    // Stopped and then started so that the new interval counts from now.
    StopTimer();
    StartTimer();
    ReapplyBounds();
    Invalidate();
}

void TUserControlOrbetaAds::RebuildBanners()
{
    if (!sliderBoxContainer || !imgbTemplate)
        return;
    sliderBoxContainer->RemoveAllChildren();
    for (int i = 0; i < banners.Count(); ++i) {
        // A failed clone is skipped, so the slider can hold fewer cards than there are banners;
        // NextBanner checks the index before selecting.
        TPDAUIEngineElement* banner = imgbTemplate->Clone();
        if (!banner)
            continue;
        sliderBoxContainer->AddChild(banner, nullptr, nullptr);
        banner->visible = 1;
        banner->SetAttribute("imageScale", "1.0");
        banner->SetAttribute("maximizeImageSize", "false");
        SetBannerImage(banner, banners[i].image);
    }
    showingDefault = false;
    lastChange = GetTickCountAdv();
    rotation = 0;
    // The first banner shows at once, and its seconds set the first interval.
    if (banners.Count() > 0) {
        currentLink = banners[0].link;
        sliderBoxContainer->SetCurrentIndex(0);
        Restart(DisplayTimeMs(banners[0]));
    }
}

void TUserControlOrbetaAds::ShowDefaultBanner(bool fresh)
{
    if (!sliderBoxContainer || !imgbTemplate)
        return;
    sliderBoxContainer->RemoveAllChildren();
    // With banners empty, NextBanner does nothing, and only the hourly refresh acts on ticks.
    if (banners.Count() > 0)
        banners.RemoveAll();
    TPDAUIEngineElement* banner = fresh ? new TPDAUIEngineElementImageBox() : imgbTemplate->Clone();
    if (banner) {
        sliderBoxContainer->AddChild(banner, nullptr, nullptr);
        SetBannerImage(banner, DString(kDefaultBanner));
        banner->visible = 1;
        banner->SetAttribute("maintainAspect", "true");
        banner->SetAttribute("maximizeImageSize", "true");
        banner->flex = 1;
        banner->align = AlignCenter;
    }
    showingDefault = true;
    currentLink = DString();
    lastChange = GetTickCountAdv();
    rotation = -1;
    sliderBoxContainer->SetCurrentIndex(0);
    Restart(refreshInterval);
}

void TUserControlOrbetaAds::NextBanner()
{
    const int count = banners.Count();
    // Without a list the default banner stays and there is nothing to turn to.
    if (count == 0 || !sliderBoxContainer)
        return;
    ++rotation;
    // Wraps around: with 3 banners, rotation 2 becomes 3 and then 0.
    if (rotation >= count || rotation < 0)
        rotation = 0;
    const AdsData& banner = banners[rotation];
    currentLink = banner.link;
    // The card of the banner itself, so that a tap runs the link it shows.
    if (rotation < sliderBoxContainer->children.Count())
        sliderBoxContainer->SetCurrentIndex(rotation);
    Restart(DisplayTimeMs(banner));
}

void TUserControlOrbetaAds::OnTimer(int interval, int now)
{
    // A pending download blocks a new one; the tick rotates instead.
    if (!downloading && TickElapsed(GetTickCountAdv(), lastChange) > (uint32_t)refreshInterval)
        DownloadBanner();
    else
        NextBanner();
}

void TUserControlOrbetaAds::OnMouseDown(int x, int y, int kind, int a, int b)
{
    if (kind == kMiddleButton) {
        DownloadBanner();
    } else if (kind == 0 && !showingDefault && app && app->Engine().visor) {
        app->Engine().visor->EjecutaComandaTexto(currentLink.c_str(), kLinkCommand);
    }
}
