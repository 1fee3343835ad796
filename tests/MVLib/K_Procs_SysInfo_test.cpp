#include "MVLib/K_Procs_SysInfo.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// ---------------------------------------------------------------------------
// Program version

TEST(FileVersion, TextWithAndWithoutBuild)
{
    const TFileVersionNumbers v{2, 1, 0, 57};
    EXPECT_EQ(FileVersionToStr(v, false), QStringLiteral("2.1.0"));
    EXPECT_EQ(FileVersionToStr(v, true), QStringLiteral("2.1.0 b57"));
    EXPECT_EQ(FileVersionToStr({}, true), QStringLiteral("0.0.0 b0"));
}

TEST(FileVersion, ReadFromDottedText)
{
    struct Case
    {
        const char *text;
        bool ok;
        TFileVersionNumbers v;
    };
    const Case cases[] = {
        {"2.1.0.57", true, {2, 1, 0, 57}},
        {"2.0", true, {2, 0, 0, 0}},
        {" 3 ", true, {3, 0, 0, 0}},
        {"65535.0.0.1", true, {65535, 0, 0, 1}},
        {"65536.0.0.0", false, {}},
        {"1.2.3.4.5", false, {}},
        {"2..1", false, {}},
        {"2.x", false, {}},
        {"-1.0", false, {}},
        {"+1.0", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        TFileVersionNumbers v{9, 9, 9, 9};
        EXPECT_EQ(FileVersion_FromStr(QString::fromLatin1(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.v) << c.text;
    }
}

class RunningProgramVersion : public testing::Test
{
protected:
    void SetUp() override { Saved = QCoreApplication::applicationVersion(); }
    void TearDown() override { QCoreApplication::setApplicationVersion(Saved); }
    QString Saved;
};

TEST_F(RunningProgramVersion, IsTheVersionTheProgramGaveItself)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0.57"));
    TFileVersionNumbers v;
    EXPECT_TRUE(Get_FileVersionNumbers(v, QString()));
    EXPECT_EQ(v, (TFileVersionNumbers{2, 1, 0, 57}));

    v = {};
    EXPECT_TRUE(Get_FileVersionNumbers(v, QCoreApplication::applicationFilePath()));
    EXPECT_EQ(v.Build, 57);
}

TEST_F(RunningProgramVersion, OtherFilesAndMissingVersionsGiveFalseAndZeros)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0.57"));
    TFileVersionNumbers v{1, 2, 3, 4};
    EXPECT_FALSE(Get_FileVersionNumbers(v, QStringLiteral("/bin/sh")));
    EXPECT_EQ(v, TFileVersionNumbers{});
    v = {1, 2, 3, 4};
    EXPECT_FALSE(Get_FileVersionNumbers(v, QStringLiteral("/no/such/program")));
    EXPECT_EQ(v, TFileVersionNumbers{});

    QCoreApplication::setApplicationVersion(QString());
    v = {1, 2, 3, 4};
    EXPECT_FALSE(Get_FileVersionNumbers(v, QString()));
    EXPECT_EQ(v, TFileVersionNumbers{});
}

// ---------------------------------------------------------------------------
// Operating system

TEST(SystemVersion, NameFromOsRelease)
{
    struct Case
    {
        const char *content;
        const char *name;
    };
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\n"
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nVERSION='39 (Workstation Edition)'\n", "Fedora 39 (Workstation Edition)"},
        {"# comment\nNAME=Arch\n", "Arch"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n", "Say \"hi\" \\ there"},
        {"  PRETTY_NAME=\"Indented\"  \r\n", "Indented"},
        {"PRETTY_NAME=\"\"\nNAME=Plain\n", "Plain"},
        {"PRETTY_NAME\nID=x\n=y\n", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OsRelease_Name(QByteArray(c.content)), QString::fromUtf8(c.name)) << c.content;
}

TEST(SystemVersion, ComposedFromWhatIsKnown)
{
    EXPECT_EQ(Compose_SystemVersionStr(QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                       QStringLiteral("Linux"), QStringLiteral("6.1.0-18-amd64")),
              QStringLiteral("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"));
    EXPECT_EQ(Compose_SystemVersionStr(QString(), QStringLiteral("Linux"), QStringLiteral("6.1")),
              QStringLiteral("Linux 6.1"));
    EXPECT_EQ(Compose_SystemVersionStr(QStringLiteral("Arch"), QString(), QString()),
              QStringLiteral("Arch"));
    EXPECT_EQ(Compose_SystemVersionStr(QString(), QString(), QString()),
              QStringLiteral("(unknown)"));
}

TEST(SystemVersion, RunningSystemNamesItsKernel)
{
    const QString text = Get_WindowsVersionStr();
    EXPECT_NE(text, QStringLiteral("(unknown)"));
    EXPECT_TRUE(text.contains(QStringLiteral("Linux"))) << text.toStdString();
}

// ---------------------------------------------------------------------------
// Memory

TEST(MemoryStatus, TextFromMeminfo)
{
    const QByteArray meminfo = "MemTotal:        8388608 kB\n"
                               "MemFree:          100000 kB\n"
                               "MemAvailable:    1002944 kB\n"
                               "SwapTotal:       2097152 kB\n"
                               "SwapFree:        1000000 kB\n";
    // (1002944 + 1000000) kB = 1956 MB available, 8192 MB total.
    EXPECT_EQ(MemoryStatusToStr(MemoryStatus_FromMeminfo(meminfo)),
              QStringLiteral("1956 / 8192 MBytes"));
}

TEST(MemoryStatus, UnreadableStatusIsUnknown)
{
    EXPECT_EQ(MemoryStatusToStr(MemoryStatus_FromMeminfo("garbage\n")),
              QStringLiteral("(unknown)"));
    EXPECT_EQ(MemoryStatusToStr({}), QStringLiteral("(unknown)"));
}

TEST(MemoryStatus, MoreMegabytesThanAnIntegerIsARangeError)
{
    const TMemoryStatusRec huge{0, std::numeric_limits<uint64_t>::max()};
    EXPECT_THROW(MemoryStatusToStr(huge), ERangeError);
}

TEST(MemoryStatus, RunningSystemTellsItsMemory)
{
    const QRegularExpression format(QStringLiteral("^\\d+ / [1-9]\\d* MBytes$"));
    EXPECT_TRUE(format.match(Get_MemoryStatusStr()).hasMatch())
        << Get_MemoryStatusStr().toStdString();
}

// ---------------------------------------------------------------------------
// Margins

class MarginTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Saved = Get_MarginDPI();
        Set_MarginDPI(96);
    }
    void TearDown() override { Set_MarginDPI(Saved); }
    int32_t Saved = 96;
};

TEST_F(MarginTest, MarginsToPixelsAt96Dpi)
{
    EXPECT_EQ(MarginToPixels(mu_Millimeter, 25.4), 96);
    EXPECT_EQ(MarginToPixels(mu_Millimeter, 10), 38); // 37.795...
    EXPECT_EQ(MarginToPixels(mu_Inch, 0.5), 48);
    EXPECT_EQ(MarginToPixels(mu_Pixel, 2.5), 2); // halves to even
    EXPECT_EQ(MarginToPixels(mu_Pixel, 3.5), 4);
    EXPECT_EQ(MarginToPixels(TMarginUnitTypes(7), 10), 0);
}

TEST_F(MarginTest, PixelsToMarginsAt96Dpi)
{
    EXPECT_EQ(PixelsToMargin(mu_Millimeter, 97), 26); // 25.66 in whole millimetres
    EXPECT_EQ(PixelsToMargin(mu_Millimeter, -97), -26);
    EXPECT_DOUBLE_EQ(PixelsToMargin(mu_Inch, 48), 0.5);
    EXPECT_EQ(PixelsToMargin(mu_Pixel, 17), 17);
    EXPECT_EQ(PixelsToMargin(TMarginUnitTypes(-1), 17), 0);
}

TEST_F(MarginTest, ConversionsBetweenUnits)
{
    struct Case
    {
        TMarginUnitTypes from, to;
        double value, result;
    };
    const Case cases[] = {
        {mu_Inch, mu_Millimeter, 1, 25},
        {mu_Millimeter, mu_Inch, 25.4, 1},
        {mu_Millimeter, mu_Millimeter, 2.4, 2.4},
        {mu_Inch, mu_Inch, 0.3, 0.3},
        {mu_Millimeter, mu_Pixel, 2.4, 8},   // 2 mm
        {mu_Millimeter, mu_Pixel, 25.4, 94}, // 25 mm
        {mu_Inch, mu_Pixel, 1.4, 96},        // 1 inch
        {mu_Pixel, mu_Millimeter, 37.5, 38},
        {mu_Pixel, mu_Inch, 12.5, 12},
        {mu_Pixel, mu_Pixel, 12.6, 13},
        {TMarginUnitTypes(5), mu_Inch, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ConvertMarginValue(c.from, c.to, c.value), c.result)
            << c.from << " -> " << c.to << " of " << c.value;
}

TEST_F(MarginTest, FollowsTheResolutionSet)
{
    Set_MarginDPI(300);
    EXPECT_EQ(MarginToPixels(mu_Millimeter, 10), 118);
    EXPECT_EQ(MarginToPixels(mu_Inch, 1), 300);
    Set_MarginDPI(0);
    EXPECT_EQ(Get_MarginDPI(), 300);
    Set_MarginDPI(-5);
    EXPECT_EQ(Get_MarginDPI(), 300);
}

TEST_F(MarginTest, ValuesBeyondTheIntegerRangeAreRangeErrors)
{
    EXPECT_THROW(MarginToPixels(mu_Inch, 1e12), ERangeError);
    EXPECT_THROW(MarginToPixels(mu_Millimeter, std::nan("")), ERangeError);
    EXPECT_THROW(MarginToPixels(mu_Pixel, -std::numeric_limits<double>::infinity()), ERangeError);
    EXPECT_THROW(ConvertMarginValue(mu_Pixel, mu_Inch, 1e300), ERangeError);
}

} // namespace
