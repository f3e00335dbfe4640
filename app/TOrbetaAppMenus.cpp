/*
 * Builds menu and tool-bar items from the library's command trees and keeps them current.
 * FillCommandButtons walks a TVectorComandas, turning separator commands into separators and the
 * rest into items cloned from a template or styled from the container. It stores each command's
 * pointer in the item's userData, resolves images, reads state from the visor and recurses into
 * non-empty sub-trees. RefreshMenuItems later reads that pointer back to re-query state, rebuild
 * the recent-files sub-menu and swap the 3D view's pressed image; items without a command pointer
 * are skipped.
 */
#include "app/TOrbetaApp.h"

#include "enginelib/base/TStringNomFitx.h"
#include "enginelib/draw/TColorIG.h"
#include "enginelib/nav/TConfig.h"
#include "enginelib/nav/TVectorComandas.h"
#include "enginelib/nav/TVisor_LumorGPSPocket.h"
#include "uiengine/controls/TPDAUIEngineElementCanvas.h"
#include "uiengine/controls/TPDAUIEngineElementMenu.h"
#include "uiengine/controls/TPDAUIEngineElementMenuItem.h"
#include "uiengine/core/TPDAUIEngine.h"
#include "uiengine/elements/TPDAUIEngineElementPage.h"

// Menus and tool bars built from the library's command trees.

namespace {

// Command numbers with their own handling: this one becomes a separator, the next gets a sub-menu
// that RefreshMenuItems fills with recent files, the 3D one has mode-dependent pressed images, and
// the check-box one falls back to a check-box image.
const int kSeparatorCommand = 10;
const int kRecentFilesCommand = 509;
const int k3DViewCommand = 269;
const int kCheckBoxCommand = 3015;
// Edge, in pixels, of one cell of the tool-bar image strip.
const int kTileSize = 16;
// Trees come from files the user's tool-bar edits write: sub-menus deeper than
// this are left empty rather than walked by ever deeper calls.
const int kMostDepth = 32;

// What a new item (or a sub-menu) takes over from its container when no
// template is given.
void CopyItemStyles(TPDAUIEngineElement* to, const TPDAUIEngineElement* from)
{
    to->font.size = from->font.size;
    to->margins = from->margins;
    to->padding = from->padding;
    // Backgrounds and borders are copied for each of the five state slots; font size, margins and
    // padding are copied once.
    for (int s = 0; s < 5; ++s) {
        to->backgrounds.Edit(s) = from->backgrounds[s];
        to->borders.Edit(s) = from->borders[s];
    }
}

// The images of a container's page, else the engine's.
TPDAUIEngineResources* ImagesOf(TPDAUIEngineElement* element, TPDAUIEngine* engine)
{
    // With no page and no engine this gives null, which Find and the tile lookup both allow for.
    if (element->page)
        return &element->page->resources;
    return engine ? &engine->resources : nullptr;
}

TDibIG* Find(TPDAUIEngineResources* images, const DString& name)
{
    // An empty name or no resources gives null without a lookup.
    return images && !name.IsEmpty() ? images->GetImage(name.c_str(), false, false) : nullptr;
}

DString CleanLabel(TLumorGPSEngineInterface& engine, const DString& text)
{
    // The library's language substitution runs before its two label clean-ups, so substituted text
    // is cleaned too.
    DString label(text);
    engine.Sustituye_Id_Idioma(label);
    label.Elimina_Umpersand();
    label.Primera_Letra_Mayusculas();
    return label;
}

TItemComanda* CommandItemOf(TPDAUIEngineElementMenuItem* item)
{
    // Items not made by FillCommandButtons hold 0 here and so give null.
    return reinterpret_cast<TItemComanda*>(item->userData);
}

// Inserts child into box first (each item goes before the ones placed before it,
// so a tree comes out last item first) or at the end.
void Place(TPDAUIEngineElementBox* box, TPDAUIEngineElement* child, bool atFront)
{
    // With atFront, a tree A, B, C comes out as C, B, A.
    box->InsertChild(child, atFront ? 0 : -1, nullptr, nullptr);
}

TPDAUIEngineElementMenu* NewSubMenu(TPDAUIEngineElementMenuItem* item, const TPDAUIEngineElement* styles)
{
    // Hidden until opened; it takes its container's styles and the item's foreground colours.
    auto* sub = new TPDAUIEngineElementMenu();
    sub->visible = 0;
    CopyItemStyles(sub, styles);
    for (int s = 0; s < 5; ++s)
        sub->foregrounds[s] = item->foregrounds[s];
    item->AddChild(sub, nullptr, nullptr);
    return sub;
}

} // namespace

TPDAUIEngineElement* TOrbetaApp::FillCommandButtons(TPDAUIEngineElement* container, TPDAUIEngineElement* templ,
                                                    TVectorComandas* tree, int depth, const char* commandName,
                                                    int a, int b, int c, bool atFront)
{
    // A container that is not a box, or a null tree, comes back unchanged.
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(container);
    if (!box || !tree)
        return container;
    TVisor_LumorGPSPocket* visor = engine.visor;
    TPDAUIEngineResources* images = ImagesOf(box, uiEngine);

    for (int i = 0; i < tree->Count(); ++i) {
        TItemComanda* command = tree->Get(i);
        if (!command)
            continue;
        const int number = command->Comanda();
        if (number == kSeparatorCommand) {
            auto* separator = new TPDAUIEngineElementSeparator();
            // A separator takes the box's normal foreground in every state.
            for (int s = 0; s < 5; ++s)
                separator->foregrounds[s] = box->foregrounds[TPDAUIEngineElement::StateNormal];
            Place(box, separator, atFront);
            continue;
        }

        TPDAUIEngineElementMenuItem* item = nullptr;
        if (templ) {
            TPDAUIEngineElement* clone = templ->Clone();
            item = dynamic_cast<TPDAUIEngineElementMenuItem*>(clone);
            if (!item) {
                delete clone;  // a template of another kind makes no item
                continue;
            }
            // Shown whatever the template's own visibility; the visor's state below may hide it
            // again.
            item->visible = 1;
        } else {
            item = new TPDAUIEngineElementMenuItem();
            CopyItemStyles(item, box);
            if (box->layout == TPDAUIEngineElementBox::LayoutHorizontal) {
                // In a row, the items take the row's height.
                item->minimumHeight = box->minimumHeight;
                item->maximumHeight = box->maximumHeight;
            }
        }
        item->label = CleanLabel(engine, command->Nombre());
        item->onCommand = commandName ? commandName : "";
        item->userData = reinterpret_cast<intptr_t>(command);
        item->userValue1 = a;
        item->userValue2 = b;
        item->userValue3 = c;
        item->raiseMultipleCommandsWhenPressed = engine.ComandaRepetitiva(number);

        DString normal, pressed, disabled;
        // A label of "AAA" marks an item that shows no image.
        const bool withImage = item->label != "AAA";
        if (withImage) {
            if (!command->Icono().IsEmpty()) {
                normal = command->Icono();
            } else {
                // With no icon, command 42 gives "commonCommand42", then "commonCommand42Pressed"
                // and "commonCommand42Disabled".
                normal = "commonCommand";
                normal << number;
            }
            pressed = normal;
            pressed << "Pressed";
            disabled = normal;
            disabled << "Disabled";
        }
        // Pressed and disabled names are kept only when the normal image exists, so a template's
        // names never carry over to an item without one.
        item->imagePressedName.Empty();
        item->imageDisabledName.Empty();
        TDibIG* image = withImage ? Find(images, normal) : nullptr;
        if (image) {
            item->imagePressedName = pressed;
            item->imageDisabledName = disabled;
        }
        Place(box, item, atFront);  // loading resolves the pressed and disabled images

        if (withImage) {
            if (image) {
                item->imageName = normal;
            } else {
                // A tile of -1 means no strip cell; tile 7 gives the name
                // "toolbar_lumor_ob[7,16,16]".
                const int tile = engine.IDiconComanda(number, false, false);
                if (tile != -1 && images)
                    image = images->GetImageCell("toolbar_lumor_ob", tile, kTileSize, kTileSize);
                if (image) {
                    item->imageName = "toolbar_lumor_ob[";
                    item->imageName << tile << "," << kTileSize << "," << kTileSize << "]";
                } else if (number == kCheckBoxCommand) {
                    item->imageName = "commonCheckBoxSmall";
                    image = Find(images, item->imageName);
                }
            }
            item->image = image;
        } else {
            // Not even the one a template carries.
            item->imageName.Empty();
            item->image = nullptr;
        }

        // Left empty here; RefreshMenuItems fills it.
        if (number == kRecentFilesCommand)
            NewSubMenu(item, box);

        int kind = 0;
        bool checked = false, visible = true, enabled = true;
        // Without a visor the defaults stand: unchecked, visible and enabled; here no parameter is
        // passed, unlike the refresh.
        if (visor)
            visor->EstadoComanda(number, kind, checked, visible, enabled, nullptr);
        item->checked = checked ? 1 : 0;
        item->visible = visible ? 1 : 0;
        item->enabled = enabled ? 1 : 0;

        TVectorComandas* subTree = command->SubMenu();
        // At depth 32 a non-empty sub-tree gets no sub-menu at all; deeper levels get no template
        // and zeroed user values.
        if (subTree && !subTree->IsEmpty() && depth < kMostDepth) {
            TPDAUIEngineElementMenu* sub = NewSubMenu(item, box);
            if (item->label == "Debug") {
                // Debug entries stand out: yellow on dark red.
                for (int s = 0; s < 5; ++s) {
                    sub->backgrounds.Edit(s) = TPDAUIEngineStyleBackground();
                    sub->backgrounds.Edit(s).kind = TPDAUIEngineStyleBackground::KindColor;
                    sub->backgrounds.Edit(s).colour = TColorIG(0x60, 0x08, 0x08);
                    sub->foregrounds[s] = TColorIG(0xFF, 0xE0, 0x40).color;
                }
            }
            FillCommandButtons(sub, nullptr, subTree, depth + 1, commandName, 0, 0, 0, atFront);
        }
    }
    // Runs after the loop, when the visor has set every item's visibility.
    TPDAUIEngineElementMenu::HideSpareSeparators(box);
    return container;
}

void TOrbetaApp::RefreshMenuItems(TPDAUIEngineElement* menu, bool& changed)
{
    auto* box = dynamic_cast<TPDAUIEngineElementBox*>(menu);
    if (!box)
        return;
    TVisor_LumorGPSPocket* visor = engine.visor;
    for (int i = 0; i < box->children.Count(); ++i) {
        auto* item = dynamic_cast<TPDAUIEngineElementMenuItem*>(box->children[i]);
        TItemComanda* command = item ? CommandItemOf(item) : nullptr;
        if (!command)
            continue;
        const int number = command->Comanda();
        int kind = 0;
        bool checked = false, visible = true, enabled = true;
        if (visor)
            visor->EstadoComanda(number, kind, checked, visible, enabled, command->Parametro().c_str());
        // Only a change of visibility sets changed, and it is never reset here, so the caller's
        // flag collects changes across the whole menu.
        if ((item->visible != 0) != visible)
            changed = true;
        // Inverted commands flip checked after the visibility comparison, which is unaffected.
        if (command->Invertido())
            checked = !checked;
        item->checked = checked ? 1 : 0;
        item->visible = visible ? 1 : 0;
        item->enabled = enabled ? 1 : 0;

        TPDAUIEngineElementMenu* sub = item->SubMenu();
        if (number == kRecentFilesCommand) {
            if (!sub)
                continue;
            // The recent list is rebuilt from scratch each refresh; with no config it stays empty.
            sub->RemoveAllChildren();
            if (!engine.config)
                continue;
            TConfigRecent& recents = engine.config->recentFiles;
            recents.ReadRecents();
            for (int r = 0; r < recents.Count(); ++r) {
                const DString entry = recents.Get(r);
                if (entry.IsEmpty())
                    continue;
                // Entry 0 gives "&1 " followed by the entry's nom_fitx_ext part and the command
                // "openRecentFile0"; empty entries keep their number unused.
                DString text("&");
                text << (r + 1) << " " << TStringNomFitx(entry).nom_fitx_ext();
                auto* recent = new TPDAUIEngineElementMenuItem();
                CopyItemStyles(recent, sub);
                for (int s = 0; s < 5; ++s)
                    recent->foregrounds[s] = sub->foregrounds[s];
                recent->label = CleanLabel(engine, text);
                recent->onCommand = "openRecentFile";
                recent->onCommand << r;
                sub->InsertChild(recent, -1, nullptr, nullptr);
            }
        } else if (number == k3DViewCommand) {
            // Mode 1 gives "commonCommand269Pressed" and mode 2 "commonCommand269Pressed2"; any
            // other mode keeps the previous name and image.
            const int mode = engine.Get3DMode();
            if (mode == 1 || mode == 2) {
                item->imagePressedName = "commonCommand269";
                item->imagePressedName << (mode == 1 ? "Pressed" : "Pressed2");
                item->imagePressed = Find(ImagesOf(item, uiEngine), item->imagePressedName);
            }
        } else if (sub) {
            // Only ordinary sub-menus are walked; the recent-files and 3D items' sub-menus are
            // not.
            RefreshMenuItems(sub, changed);
        }
    }
}
