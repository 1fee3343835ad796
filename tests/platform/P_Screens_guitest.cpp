#include "platform/P_Screens.h"

#include <gtest/gtest.h>

namespace {

class TFakeScreens : public TScreenSource
{
public:
    QList<TScreenArea> Areas;
    QList<TScreenArea> Screens() const override { return Areas; }
};

class ScreensTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Two monitors side by side; the left one has a task bar at its bottom.
        Fake.Areas = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                      {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
        Screens_SetSource(&Fake);
    }
    void TearDown() override { Screens_SetSource(nullptr); }
    TFakeScreens Fake;
};

TEST_F(ScreensTest, WorkAreaOfTheMonitorNearestToThePoint)
{
    struct Case
    {
        QPoint P;
        QRect Expected;
    } cases[] = {
        {{100, 100}, QRect(0, 0, 1920, 1040)},
        {{1919, 1079}, QRect(0, 0, 1920, 1040)},
        {{1920, 0}, QRect(1920, 0, 1280, 1024)},
        {{5000, 500}, QRect(1920, 0, 1280, 1024)},  // right of everything
        {{-300, -300}, QRect(0, 0, 1920, 1040)},    // above and left of everything
        {{2500, 1060}, QRect(1920, 0, 1280, 1024)}, // below the smaller monitor, nearer to it
    };
    for (const Case &c : cases)
        EXPECT_EQ(Screens_WorkAreaNearest(c.P), c.Expected) << c.P.x() << "," << c.P.y();
}

TEST_F(ScreensTest, NoScreenGivesAnEmptyArea)
{
    Fake.Areas.clear();
    EXPECT_TRUE(Screens_WorkAreaNearest({10, 10}).isEmpty());
}

TEST(AppScreens, TheApplicationHasAtLeastOneScreen)
{
    const QList<TScreenArea> screens = Screens_Source().Screens();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_TRUE(screens.first().Bounds.contains(screens.first().WorkArea));
}

} // namespace
