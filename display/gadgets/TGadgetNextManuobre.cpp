/*
 * Shows the manoeuvre picture that the engine returns for a data field, either in the small style
 * or fitted to the element. In the small style the picture takes the top-right third and the goto
 * arrow is painted over the whole element. In the fitted style it is scaled to fit inside the
 * border and padding. The constructor creates the arrow. OnLoad loads it with this gadget as its
 * parent, and SetBounds keeps it on the gadget's rectangle. Paint reads the field and the
 * manoeuvre-style setting again on each call, and SmallStyle and FittedRect decide where the
 * picture goes.
 */
#include "display/gadgets/TGadgetNextManuobre.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "display/TOrbetaAppServices.h"
#include "enginelib/nav/TLumorGPSEngineInterface.h"
#include "display/gadgets/TGadgetArrowGoto.h"
#include "enginelib/draw/IDC.h"
#include "enginelib/draw/TDibIG.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TValCampo.h"
#include "uiengine/core/TPDAUIEngine.h"

namespace {

// Saturates rather than wraps, so far-off rectangles stay ordered instead of flipping sign.
int ClampInt(long long v) { return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v); }

// A w x h rectangle centred in c.
TRectIG Centred(const TRectIG& c, long long w, long long h)
{
    // Integer division rounds the spare space toward zero. For c = (0,0,100,60), w = 40 and h = 20
    // this gives l = 30 and t = 20, so the result is (30,20,70,40).
    const long long l = c.left + ((long long)c.right - c.left - w) / 2;
    const long long t = c.top + ((long long)c.bottom - c.top - h) / 2;
    return TRectIG(ClampInt(l), ClampInt(t), ClampInt(l + w), ClampInt(t + h));
}

// Brings (w, h) within W x H keeping the picture's ratio: height first, then width.
void Reduce(double& w, double& h, double W, double H, double ratio)
{
    // Example: W = 50, H = 40, w = 80, h = 60 and ratio 4/3. Height first gives h = 40 and w ≈
    // 53.3. Width then gives w = 50 and h = 37.5, so both limits hold.
    if (h > H) {
        h = H;
        w = H * ratio;
    }
    if (w > W) {
        w = W;
        h = W / ratio;
    }
}

} // namespace

TGadgetNextManuobre::TGadgetNextManuobre(TOrbetaAppServices* application, int f)
    : app(application), arrow(new TGadgetArrowGoto(application)), field(f)
{
    tag = "gadgetNextManuobre";
    showsLiveData = 1;
    padding.left = padding.top = padding.right = padding.bottom = 0;
    minimumWidth = minimumHeight = 64;
    align = AlignCenter;
    pack = AlignCenter;
}

TGadgetNextManuobre::~TGadgetNextManuobre() { arrow.reset(); }

void TGadgetNextManuobre::OnLoad(TPDAUIEngine* e, TPDAUIEngineElementPage* p, TPDAUIEngineElement* par,
                                 TPDAUIEngineXml* xmlNode, TFicheroITV* stream)
{
    TPDAUIEngineElement::OnLoad(e, p, par, xmlNode, stream);
    // The arrow gets no XML and no stream, so it keeps the settings from its own constructor.
    arrow->OnLoad(e, p, this, nullptr, nullptr);
    if (app && app->Engine().config) {
        // ReadVal2 is called before GetValor on every use of a setting in these gadgets.
        app->Engine().config->nextManoeuvreFlag.ReadVal2();
        flag = !app->Engine().config->nextManoeuvreFlag.GetValor();
    }
}

void TGadgetNextManuobre::SetBounds(int l, int t, int w, int h)
{
    TPDAUIEngineElement::SetBounds(l, t, w, h);
    arrow->SetBounds(left, top, width, height);
}

bool TGadgetNextManuobre::SmallStyle(int styleSetting, double value, const TDibIG* picture)
{
    // A negative value always gives the small style, whatever the picture or the setting.
    const bool negative = value < 0;
    if (negative)
        return true;
    if (picture && picture->Width() > kSmallPictureMaxWidth)
        return false;
    // With a null picture and setting 1 this is false, and Paint then returns without drawing.
    return styleSetting != 1;
}

TRectIG TGadgetNextManuobre::FittedRect(const TRectIG& c, const TDibIG& picture) const
{
    const double W = (double)c.right - c.left, H = (double)c.bottom - c.top;
    const double pw = picture.Width(), ph = picture.AbsHeight();
    // The negated comparisons also reject NaN sizes, not just zero or negative ones.
    if (!(H > 0) || !(W > 0) || !(pw > 0) || !(ph > 0))
        return TRectIG();
    const double ratio = pw / ph;
    double w, h;
    // A roomy content (over 31 both ways) whose height is within 20 pixels of the picture's takes
    // the picture at its own size, or a layout box when not centred. Otherwise the picture is
    // scaled to whichever side limits it. Example: a 60x40 picture (ratio 1.5) in a 30x30 content
    // gives w = 30 and h = 20, centred at (0,5,30,25).
    if (H > 31 && W > 31 && H + 20 >= ph) {
        if (align != AlignCenter) {
            if (W > H)
                return Centred(c, (long long)H, (long long)H);
            return c;
        }
        w = pw, h = ph;
    } else if (ratio < W / H) {
        h = H, w = H * ratio;
    } else {
        w = W, h = W / ratio;
    }
    Reduce(w, h, W, H, ratio);
    return Centred(c, (long long)w, (long long)h);
}

void TGadgetNextManuobre::Paint(IDC* dc, int x, int y)
{
    if (!dc)
        return;
    const long long ox = (long long)x + left, oy = (long long)y + top;
    // r is in the DC's coordinates: the element's offset plus the paint origin.
    const TRectIG r(ClampInt(ox), ClampInt(oy), ClampInt(ox + width), ClampInt(oy + height));
    PaintStyle(dc, r, GetState());
    if (!app)
        return;

    TValCampo v;
    app->Engine().Retorna_Val_Campo_Global(field, v, false, false);
    // The picture stays the library's; it is not kept past this paint.
    const TDibIG* picture = static_cast<const TDibIG*>(v.objeto);
    // A picture with no pixels is treated as no picture.
    if (picture && (picture->Width() <= 0 || picture->AbsHeight() <= 0))
        picture = nullptr;
    // The content rectangle uses the normal state's border width, whatever the current state.
    const int bw = borders[StateNormal].width;
    const TRectIG c(ClampInt((long long)r.left + bw + padding.left), ClampInt((long long)r.top + bw + padding.top),
                    ClampInt((long long)r.right - bw - padding.right),
                    ClampInt((long long)r.bottom - bw - padding.bottom));

    int style = 1;
    if (app->Engine().config) {
        app->Engine().config->manoeuvreStyle.ReadVal2();
        style = app->Engine().config->manoeuvreStyle.GetValor();
    }
    const TRectIG src = picture ? TRectIG(0, 0, picture->Width(), picture->AbsHeight()) : TRectIG();

    if (SmallStyle(style, v.valor, picture)) {
        if (picture) {
            // The small picture takes a third of each side, set against the top-right corner.
            const long long w = ((long long)c.right - c.left) / 3, h = ((long long)c.bottom - c.top) / 3;
            const TRectIG dst(ClampInt(c.right - w), c.top, c.right, ClampInt(c.top + h));
            dc->StretchDIBits(dst, src, picture, IDC::RopSrcCopy);
        }
        // The arrow shares the gadget's bounds, so it is painted over the corner picture.
        arrow->Paint(dc, x, y);
        return;
    }
    if (!picture || c.bottom - c.top <= 0)
        return;
    TRectIG dst = FittedRect(c, *picture);
    if (dst.right <= dst.left || dst.bottom <= dst.top)
        return;
    // Pictures without alpha are inset by 7 pixels on the left, 1 on the right and 4 top and
    // bottom.
    if (!picture->Tiene_Alphas()) {
        dst.left += 4 + 3;
        dst.right -= 4 - 3;
        dst.top += 4;
        dst.bottom -= 4;
    }
    // Without an engine, magenta is the colour keyed out as transparent.
    const TColorIG key = engine ? engine->skinSettings.transparentColor : TColorIG(TColoresIG::F_Magenta);
    dc->StretchDIBits_Transparent(dst, src, picture, key);
}
