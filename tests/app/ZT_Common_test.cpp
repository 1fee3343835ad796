#include "app/ZT_Common.h"

#include <gtest/gtest.h>

namespace {

// The display unit is process-wide; every test leaves it as it found it.
class UnitSystem : public testing::Test
{
protected:
    void SetUp() override { saved = CurrentUnitType; }
    void TearDown() override { CurrentUnitType = saved; }

    TZTUnitTypes saved = ztu_Meter;
};

TEST_F(UnitSystem, StartsInMetresWithMetreDefault)
{
    EXPECT_EQ(saved, ztu_Meter);
    EXPECT_EQ(DefaultUnitType, ztu_Meter);
    EXPECT_FALSE(IsImperial());
    EXPECT_EQ(static_cast<int32_t>(ztu_Meter), 0);
    EXPECT_EQ(static_cast<int32_t>(ztu_Feet), 1);
    EXPECT_EQ(sizeof(TZTUnitTypes), 4u);
}

TEST_F(UnitSystem, NamesFollowTheCurrentUnit)
{
    struct Case
    {
        TZTUnitTypes unit;
        bool imperial;
        const char *name, *smallName, *shortName, *smallShort;
    };
    const Case cases[] = {
        {ztu_Meter, false, "Meter", "Centimeter", "m", "cm"},
        {ztu_Feet, true, "Feet", "Inch", "ft", "in"},
    };
    for (const Case &c : cases) {
        CurrentUnitType = c.unit;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsImperial(), c.imperial);
        EXPECT_EQ(Get_UnitName(false), QString::fromLatin1(c.name));
        EXPECT_EQ(Get_UnitName(true), QString::fromLatin1(c.smallName));
        EXPECT_EQ(Get_UnitShort(false), QString::fromLatin1(c.shortName));
        EXPECT_EQ(Get_UnitShort(true), QString::fromLatin1(c.smallShort));
    }
}

TEST_F(UnitSystem, UnknownOrdinalReadsAsMetres)
{
    CurrentUnitType = static_cast<TZTUnitTypes>(7);
    EXPECT_FALSE(IsImperial());
    EXPECT_EQ(Get_UnitName(false), QStringLiteral("Meter"));
    EXPECT_EQ(Get_UnitShort(true), QStringLiteral("cm"));
    EXPECT_EQ(Metres_ToDisplay(2.5), 2.5);
}

TEST_F(UnitSystem, MetresToDisplay)
{
    CurrentUnitType = ztu_Meter;
    EXPECT_EQ(Metres_ToDisplay(3.0), 3.0);
    CurrentUnitType = ztu_Feet;
    EXPECT_DOUBLE_EQ(Metres_ToDisplay(3.0), 9.842519685039370);
    EXPECT_EQ(Metres_ToDisplay(0.3048), 1.0);
}

TEST_F(UnitSystem, ConvertLength)
{
    double x = 20;
    EXPECT_TRUE(ConvertLength(ztu_Feet, ztu_Meter, x));
    EXPECT_DOUBLE_EQ(x, 65.61679790026247);
    EXPECT_TRUE(ConvertLength(ztu_Meter, ztu_Feet, x));
    EXPECT_DOUBLE_EQ(x, 20.0);

    x = 1.5;
    EXPECT_FALSE(ConvertLength(ztu_Meter, ztu_Meter, x));
    EXPECT_EQ(x, 1.5);
    EXPECT_FALSE(ConvertLength(ztu_Feet, ztu_Feet, x));
    EXPECT_EQ(x, 1.5);

    x = 10;
    EXPECT_TRUE(ConvertLength(ztu_Meter, ztu_Feet, x));
    EXPECT_EQ(x, 3.048);
}

TEST_F(UnitSystem, ConversionIgnoresTheDisplayUnit)
{
    CurrentUnitType = ztu_Feet;
    double x = 1;
    EXPECT_TRUE(ConvertLength(ztu_Feet, ztu_Meter, x));
    EXPECT_DOUBLE_EQ(x, 1 / 0.3048);
}

} // namespace
