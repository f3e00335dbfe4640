// The user-control factory: the fixed table of tags, compared exactly.
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/TUserControlFactory.h"
#include "pages_test_app.h"

namespace {
using namespace pagestest;

// The name typeid gives a class at namespace scope: its length, then the name.
std::string ClassName(const char* name) { return std::to_string(std::strlen(name)) + name; }

// The fixture holds one PagesApp per test, so each test starts with an empty library log.
class UserControlFactoryTest : public ::testing::Test {
protected:
    // Counts the log lines that contain part anywhere; a line that holds part twice still counts
    // once.
    int LogLines(const std::string& part)
    {
        int n = 0;
        for (const std::string& line : app.engine.recorder.log)
            n += line.find(part) != std::string::npos;
        return n;
    }
    PagesApp app;
};

TEST_F(UserControlFactoryTest, EveryTagOfTheTableMakesTheClassItNames)
{
    int count = 0;
    const TUserControlFactoryRow* rows = TUserControlFactory::Rows(count);
    // The table's size and both of its ends are pinned, so a row added, dropped or moved fails
    // here.
    ASSERT_EQ(20, count);
    EXPECT_STREQ("usercontrol/usercontrolMapScale", rows[0].tag);
    EXPECT_STREQ("usercontrol/usercontrolOrbetaAds", rows[19].tag);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].tag);
        // 23 is the length of "usercontrol/usercontrol", the prefix every tag must start with.
        ASSERT_EQ(0, std::strncmp(rows[i].tag, "usercontrol/usercontrol", 23));
        // The class name is "TUserControl" plus what follows the prefix:
        // "usercontrol/usercontrolMapScale" gives "TUserControlMapScale".
        EXPECT_EQ(std::string("TUserControl") + (rows[i].tag + 23), rows[i].className);
        // Every class of the table is built: no row answers null.
        ASSERT_NE(nullptr, rows[i].make);
        std::unique_ptr<TPDAUIEngineElement> made(
            TUserControlFactory::FuncCreateUserControlElementByNameCallBack(&app, rows[i].tag));
        ASSERT_NE(nullptr, made);
        EXPECT_STREQ(rows[i].tag, made->tag.c_str());
        // ClassName puts the length before the name, as in "20TUserControlMapScale", to match the
        // name typeid reports for a class at namespace scope.
        EXPECT_EQ(ClassName(rows[i].className), typeid(*made).name());
        // A tag that builds its class must leave no "user control <tag> (" line in the log.
        EXPECT_EQ(0, LogLines(std::string("user control ") + rows[i].tag + " ("));
    }
}

TEST_F(UserControlFactoryTest, TagsCompareWholeAndWithTheirCase)
{
    struct Case {
        const char* tag;
        const char* made;  // the class made, or null for no row
    };
    // The longer tag is listed before its prefix, so a prefix match would show up; wrong case, a
    // trailing space, a cut-off tag, a missing prefix, an empty tag and null must each give no
    // element.
    const Case cases[] = {
        {"usercontrol/usercontrolMapScaleOrStatus", "TUserControlMapScaleOrStatus"},
        {"usercontrol/usercontrolMapScale", "TUserControlMapScale"},
        {"usercontrol/usercontrolVelocityBig", "TUserControlVelocityBig"},
        {"usercontrol/usercontrolVelocity", "TUserControlVelocity"},
        {"usercontrol/usercontrolvelocity", nullptr},
        {"usercontrol/usercontrolVelocity ", nullptr},
        {"usercontrol/usercontrolMapScal", nullptr},
        {"usercontrolCompass", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "null");
        // Clearing the log first makes the check at the end of the loop see only this call's
        // lines.
        app.engine.recorder.log.clear();
        std::unique_ptr<TPDAUIEngineElement> made(
            TUserControlFactory::FuncCreateUserControlElementByNameCallBack(&app, c.tag));
        if (c.made) {
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(made->tag, c.tag);
            EXPECT_EQ(ClassName(c.made), typeid(*made).name());
        } else {
            EXPECT_EQ(nullptr, made);
        }
        EXPECT_TRUE(app.engine.recorder.log.empty());
    }
}

TEST_F(UserControlFactoryTest, TheProfileGraphWritesItsLineToTheLibraryLogEachTime)
{
    for (int i = 0; i < 2; ++i)
        delete TUserControlFactory::FuncCreateUserControlElementByNameCallBack(&app, "usercontrol/usercontrolGraficas_2011B");
    int exact = 0;
    for (const std::string& line : app.engine.recorder.log)
        exact += line == "FuncCreateUserControlElementByNameCallBack usercontrolGraficas_2011B";
    EXPECT_EQ(2, exact);
}

} // namespace
