// Random input over the menu pages on the application: menus of each family
// opened from the map page and by command, the map's context menu, the skin
// chooser, the library's lists; taps, keys, commands to the top page, mode and tree changes under
// open menus. Nothing may break, and the main page stays at the bottom.
#include "display/display_test_app.h"
#include "pages/menus/TPageMenu.h"
#include "pages/start/TPageMain.h"

namespace {

TEST(MenusStress, RandomInputOverTheMenuPages)
{
    displaytest::DisplayApp app;
    ASSERT_TRUE(app.skinLoaded);
    app.ui->callbacks.contextMenu = [](void* a, TPDAUIEngineElement* m, int, int) {
        return static_cast<TOrbetaApp*>(a)->ShowContextMenu(m), 1;
    };
    TPageMain* main = new TPageMain(&app);
    app.mainPage = main;
    app.ui->cancelStarvedModals = true;
    app.ui->modalIdleLimitMs = 2000;
    app.ui->OpenPage(main);
    app.ui->Advance(500);
    ASSERT_NE(nullptr, main->LiveMapPage());

    uint32_t state = 20261231;
    auto next = [&](int below) {
        state = state * 1664525u + 1013904223u;
        return (int)((state >> 8) % (uint32_t)below);
    };
    const char* toTop[] = {"cancel", "returnToMap", "showNextPage", "setModeOnRoad", "setModeOffRoad",
                           "lumorEngine_datosModificados", "ok", "load", "pageSizeChanged", "menuItemClicked",
                           "menuItemClickedEnd", "menuItemBottomClicked", "listBoxElementSelected", "okEnd",
                           "showPageRadarsEnd", "quit", "showContextMenu", "unknown",
                           // the data tree's
                           "listboxSelectedIndexChanged", "listBoxElementCheckedUnchecked", "showContextMenuAsButtons",
                           "showContextMenuEnd", "refreshPathElementoGPSSeleccionado", "filterSelect",
                           "filterSelectEnd", "filterTrackCategoriesSelect", "lumorEngine_cambiadoObjetoSeleccionado"};
    const int toTopCount = (int)(sizeof(toTop) / sizeof(toTop[0]));
    const char* skins[] = {"default", "zeduva", "android"};
    const int openers[] = {12, 3001, 3007, 147, 3020, 247, 870, 126, 405, 702, 802, 2302};
    const int openerCount = (int)(sizeof(openers) / sizeof(openers[0]));
    // The library's list requests for the data tree: both choosing views, with
    // and without the button row, a type list and the Ok that shows on the map.
    static const TTipoObjetoGPS waypoints[] = {2, -1};
    const int keys[] = {13, 27, 37, 38, 39, 40, 32, 9};
    bool down = false;
    int opened = 0;
    for (int i = 0; i < 4000; ++i) {
        const int x = next(800), y = next(480);
        switch (next(14)) {
        case 0:
        case 1:
        case 2:
            if (down)
                app.ui->Release(x, y);
            else
                app.ui->Press(x, y);
            down = !down;
            break;
        case 3:
            app.ui->Move(x, y);
            break;
        case 4:
            app.ui->Key(keys[next(8)], next(4) ? 30 : 900);
            break;
        case 5: {
            TPDAUIEngineElementPage* top = app.ui->GetTopPage();
            TPDAUIEngineCommand command(next(2) ? top : nullptr, toTop[next(toTopCount)], next(3), next(3));
            command.result = (unsigned char)next(2);
            top->OnCommand(command);
            break;
        }
        case 6:
            if (app.ui->GetPageCount() == 1) {
                app.ui->skinSettings.skinName = skins[next(3)];
                TPDAUIEngineCommand show(nullptr, next(2) ? "showMenu" : "showContextMenu");
                main->OnCommand(show);
                ++opened;
            } else if (next(2) == 0) {
                app.ui->GetTopPage()->Close((unsigned char)next(2));
            }
            break;
        case 7:
            opened += app.ui->GetPageCount() == 1;
            if (app.ui->GetPageCount() > 4)
                app.ui->GetTopPage()->Close(0);  // a stack this deep is not what users build
            else if (next(4) == 0)
                app.ShowLists(app.engine.GetRaizDatos(next(2) ? 126 : 405),
                              0x80 | (next(2) ? 0x10 : 0) | (next(2) ? 0x100 : 0) | next(2), next(2) ? waypoints : nullptr,
                              next(2) ? 0x10 : 0, "Choose");
            else
                app.ExecuteCommand(openers[next(openerCount)], nullptr, -1, nullptr, nullptr, 0, nullptr, nullptr);
            break;
        case 8:
            // The library changes what the menus show under them.
            if (next(3) == 0) {
                // As the library does, it tells the program (the test's library
                // has no callbacks registered).
                app.engine.ResetMenus();
                app.BroadcastDataModified(nullptr);
            } else
                app.engine.config->onRoad = next(2) != 0;
            app.engine.config->menuListMode = next(3) == 0 ? 1 : 0;
            break;
        case 9:
            app.ui->Frame();
            break;
        default:
            app.ui->Advance(10 + next(400));
            break;
        }
        app.ui->quit = 0;  // a quit answered yes ends nothing here
        ASSERT_GE(app.ui->GetPageCount(), 1);
        ASSERT_EQ(main, app.ui->GetPage(0));
    }
    EXPECT_GT(opened, 15);
    if (down)
        app.ui->Release(400, 240);
    app.ui->skinSettings.skinName = "default";
    app.ui->ClosePagesUntilFirst();
    app.ui->Advance(2000);
    for (int i = 0; i < 20 && app.ui->GetPageCount() > 1; ++i) {
        app.ui->GetTopPage()->Close(0);
        app.ui->Advance(200);
    }
    app.ui->Frame();
    EXPECT_EQ(1, app.ui->GetPageCount());
    app.ui->pages.RemoveAllEqual(main);
    delete main;
    app.mainPage = nullptr;
}

} // namespace
