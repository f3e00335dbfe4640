// The position control: the waypoint passed, the street with the receiver's
// state, or the compass and the open document's name.
#include "display/usercontrols/TUserControlMapInfoCurrent.h"
#include "enginelib/nav/TBaliza.h"
#include "test_mapinfo_fixture.h"

namespace {
using namespace mapinfotest;
using Current = TUserControlMapInfoCurrent;

// Each test opens one position control through the fixture's XML page and drives it through forced
// fields and once-a-second refreshes.
class MapInfoCurrentTest : public MapInfoTest {
protected:
    // The control sits at (10, 300), 400×48. It may come back null, so callers `ASSERT` on it
    // before use.
    Current* OpenCurrent()
    {
        Current* current = Open<Current>("usercontrolMapInfoCurrent", 10, 300, 400, 48);
        EXPECT_NE(current, nullptr);
        if (current) {
            EXPECT_NE(current->lblValue, nullptr);
            EXPECT_NE(current->btnMore, nullptr);
        }
        return current;
    }
};

TEST_F(MapInfoCurrentTest, AWaypointNearbyGivesItsNameAndItsPictures)
{
    TBaliza photo("Old Mill", TDemoRoute::Point{0, 0}, true);
    // Field 374 answers with the waypoint's name and the waypoint object itself, which `btnMore`
    // later hands to the visor.
    Force(374, "Old Mill", 0, &photo);
    Current* current = OpenCurrent();
    ASSERT_NE(current, nullptr);
    // Read on load already.
    EXPECT_EQ(current->lblValue->label, "Old Mill");
    EXPECT_TRUE(current->lblValue->visible);
    EXPECT_TRUE(current->btnMore->visible);
    if (current->usercontrolCompass) {
        EXPECT_FALSE(current->usercontrolCompass->visible);
    }

    // Clearing the recorded calls means the `Called` check sees only what `showMore` issued.
    app.engine.recorder.calls.clear();
    TPDAUIEngineCommand command(current->btnMore, "showMore");
    current->btnMore->OnCommand(command);
    EXPECT_EQ(app.engine.visor->current, &photo);
    EXPECT_TRUE(app.Called("command 150 -2"));
    // The visor's current object is reset to null before `photo` goes out of scope.
    app.engine.visor->current = nullptr;

    // Hiding attachments removes `btnMore` at the next refresh but keeps the name shown.
    Config().hideAttachments = true;
    NextSecond();
    EXPECT_FALSE(current->btnMore->visible);
    EXPECT_TRUE(current->lblValue->visible);
}

TEST_F(MapInfoCurrentTest, TheStreetOrTheReceiverStateWhenNoWaypointIsNear)
{
    Current* current = OpenCurrent();
    ASSERT_NE(current, nullptr);
    Force(46, "Main Street");
    NextSecond();
    EXPECT_EQ(current->lblValue->label, "Main Street");
    EXPECT_TRUE(current->lblValue->visible);
    EXPECT_FALSE(current->btnMore->visible);

    // With an empty street, the label falls back to `"{E217}"` text plus the receiver state from
    // field 330's value.
    Force(46, "");
    const DString where = Translated("{E217}");
    struct Case {
        int status;
        const char* id;  // translated after "{E217}: "; null for the literal
        const char* literal;
    };
    // Each status maps to a translated id. Statuses 7 and -1 have no id, so the label ends in `":
    // "` followed by an empty literal.
    const Case cases[] = {{0, "{E225}", ""},  {1, "{E225}", ""}, {2, "{E221}", ""},
                          {3, "{E219}", ""},  {4, "{R61}", ""},  {5, "{Q3}", ""},
                          {6, "{R193}", ""}, {7, nullptr, ""}, {-1, nullptr, ""}};
    for (const Case& c : cases) {
        Force(330, "", c.status);
        NextSecond();
        DString expected = where;
        expected << ": " << (c.id ? Translated(c.id) : DString(c.literal));
        EXPECT_EQ(current->lblValue->label, expected) << c.status;
    }
    // Guards against passing with untranslated ids, which would still compare equal to `expected`.
    EXPECT_NE(where, "{E217}");
    // In German all of it is German, simulating too.
    app.engine.CambiaIdioma(1);
    Force(330, "", 6);
    NextSecond();
    const std::string german = current->lblValue->label.c_str();
    // The language is restored before the check, so a failure does not leave later tests in
    // German.
    app.engine.CambiaIdioma(0);
    EXPECT_NE(std::string::npos, german.find(": Simulation")) << german;
}

TEST_F(MapInfoCurrentTest, TheStreetAlongTheDrive)
{
    Current* current = OpenCurrent();
    ASSERT_NE(current, nullptr);
    // 100 metres before event `"A.M1"` of the demo drive.
    AtEvent("A.M1", -100);
    NextSecond();
    EXPECT_EQ(current->lblValue->label, "Main Street");
}

TEST_F(MapInfoCurrentTest, WithoutTheStreetStyleTheCompassOrTheDocumentName)
{
    // Style 0 means no street line: the label and button hide and the compass shows.
    Config().manoeuvreStyle = 0;
    Current* current = OpenCurrent();
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->lblValue->visible);
    EXPECT_FALSE(current->btnMore->visible);
    if (current->usercontrolCompass) {
        EXPECT_TRUE(current->usercontrolCompass->visible);
    }

    Config().showFileName = true;
    NextSecond();
    EXPECT_FALSE(current->lblValue->visible);  // no document yet
    Vector<DString> files;
    files.Add(DString("/maps/Westhaven.map"));
    // Opening the file makes it the open document; the label then shows only its name, without the
    // directory.
    app.engine.Abre_Archivos(files, TPointIG(0, 0), 0);
    NextSecond();
    EXPECT_TRUE(current->lblValue->visible);
    EXPECT_EQ(current->lblValue->label, "Westhaven.map");
    if (current->usercontrolCompass) {
        EXPECT_FALSE(current->usercontrolCompass->visible);
    }
}

} // namespace
