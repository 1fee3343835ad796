/*
 * Checks how the graph defaults, the graph dialogs' folder and the picture export settings are
 * read from and written to settings files. The defaults are read from a TIniFile the test hands
 * over and land in the globals CurveDefaults and BallonDefaults, which the fixture saves and
 * restores. The folder and export routines find the program's own settings file themselves, so
 * those tests first prepare its place through the sandbox. Much of the checking concerns what
 * remains when a value is absent, unreadable or cannot be written.
 */
#include "MVLib/graph/XG_IniFiles.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"

#include "MVLib/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The two globals outlive a test. SetUp keeps their values and puts the start values in, TearDown
// gives the old ones back, so the tests do not depend on their order.
class GraphSettings : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        FOldCurve = CurveDefaults;
        FOldBallon = BallonDefaults;
        Init_CurveDefaults();
        Reset_BallonDefaults();
    }

    void TearDown() override
    {
        CurveDefaults = FOldCurve;
        BallonDefaults = FOldBallon;
        SettingsSandbox::TearDown();
    }

    // A settings file of the given text, as the filer hands it over.
    std::unique_ptr<TIniFile> Ini_With(const QByteArray &aText)
    {
        // Repeated calls rewrite the same file, so one text at a time is on disk.
        const QString path = FRoot + "/graph.ini";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aText);
        file.close();
        return std::make_unique<TIniFile>(path);
    }

    // The program's own settings file, per user: the program lies on a fixed drive.
    QString Program_IniPath()
    {
        // The network mount given here is a path apart from the program's. The settings folder is
        // then created but not the file, so a test starts without stored settings.
        Mount_As("/nowhere", "nfs");
        EXPECT_TRUE(QDir().mkpath(FRoot + "/config/VELMAR"));
        return FRoot + "/config/VELMAR/Oryx.ini";
    }

    static QByteArray Read_All(const QString &aPath)
    {
        // The marker text makes an absent file distinct from an empty one in a failure message.
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void Write_All(const QString &aPath, const QByteArray &aText)
    {
        // ASSERT_TRUE returns from the function on failure, which GoogleTest allows in void
        // functions; Ini_With returns a value and has to use EXPECT_TRUE. The file is closed when
        // the QFile goes out of scope.
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aText);
    }

    TCurveDefaultsRec FOldCurve;
    TBallonDefaultsRec FOldBallon;
};

TEST_F(GraphSettings, FileWithoutGraphsSectionKeepsTheStartValues)
{
    // The keys are valid but stand under [Program], where the reader must not pick them up.
    ReadIniFile_GraphDefaults(*Ini_With("[Program]\nCurveNameStub=X\nCurveDrawType=1\n"));
    EXPECT_EQ(CurveDefaults, (TCurveDefaultsRec{"G", csd_Bold, 0, 32}));
    EXPECT_EQ(BallonDefaults, cBallonDefaults);
}

TEST_F(GraphSettings, EveryDefaultKeyIsRead)
{
    // Section and key names are matched without regard to case, and the blank behind "Curve" is
    // dropped.
    ReadIniFile_GraphDefaults(*Ini_With("[graphs]\n"
                                        "CurveNameStub=Curve \n"
                                        "curvedrawtype=1\n"
                                        "CurveSelDrawLimit=12\n"
                                        "LegendsDrawLimit=100\n"
                                        "BallonInitViewRot=-45, 10\n"
                                        "BallonMergeAngle=3.5\n"));
    EXPECT_EQ(CurveDefaults, (TCurveDefaultsRec{"Curve", csd_Dimmed, 12, 100}));
    // Missing numbers of the rotation are 0.
    EXPECT_EQ(BallonDefaults.InitViewRot, (TTriZahl{-45, 10, 0}));
    EXPECT_EQ(BallonDefaults.MergeAngle, 3.5);
}

TEST_F(GraphSettings, UnreadableCurveValuesKeepTheCurrentOnes)
{
    struct Case
    {
        const char *drawType;
        const char *limit;
    };
    // Draw types 2 and -1 lie just outside the accepted 0 and 1. The limits are no whole number,
    // empty, blank, or too large for 32 bits.
    const Case cases[] = {
        {"2", "x"}, {"-1", "1.5"}, {"abc", ""}, {"1e0", " "}, {"4294967297", "99999999999"}};
    for (const Case &c : cases) {
        // Set anew for each case, with values other than the start values, so that falling back to
        // the start values would be noticed.
        CurveDefaults = {"K", csd_Dimmed, 7, 9};
        ReadIniFile_CurveDefaults(*Ini_With(QByteArray("[Graphs]\nCurveDrawType=") + c.drawType +
                                            "\nCurveSelDrawLimit=" + c.limit +
                                            "\nLegendsDrawLimit=" + c.limit + "\n"));
        EXPECT_EQ(CurveDefaults, (TCurveDefaultsRec{"K", csd_Dimmed, 7, 9}))
            << c.drawType << " / " << c.limit;
    }

    // Within range a type is taken as it stands, whatever the current one.
    CurveDefaults.CurveSelDrawType = csd_Dimmed;
    ReadIniFile_CurveDefaults(*Ini_With("[Graphs]\nCurveDrawType=0\n"));
    EXPECT_EQ(CurveDefaults.CurveSelDrawType, csd_Bold);
}

TEST_F(GraphSettings, MalformedViewRotationRestoresBothBalloonDefaults)
{
    for (const char *rotation : {"-45;x", "1, 2, three", "--5"}) {
        // Neither value is a default. The merge angle 5 in the file is readable, yet it must not
        // be taken either: a malformed rotation resets the pair as a whole.
        BallonDefaults = {{10, 20, 30}, 7};
        ReadIniFile_BallonDefaults(*Ini_With(QByteArray("[Graphs]\nBallonInitViewRot=") + rotation +
                                             "\nBallonMergeAngle=5\n"));
        EXPECT_EQ(BallonDefaults, cBallonDefaults) << rotation;
    }
}

TEST_F(GraphSettings, EmptyViewRotationChangesNothingButTheMergeAngleIsRead)
{
    BallonDefaults = {{10, 20, 30}, 7};
    // An empty rotation differs from a malformed one: it is treated as not given, so the reading
    // goes on to the merge angle.
    ReadIniFile_BallonDefaults(*Ini_With("[Graphs]\nBallonInitViewRot=\nBallonMergeAngle=1.25\n"));
    EXPECT_EQ(BallonDefaults, (TBallonDefaultsRec{{10, 20, 30}, 1.25}));

    // An unreadable merge angle (the decimal point is "." in every locale) keeps its value.
    for (const char *angle : {"1,5", "inf", "nan", "2 deg"}) {
        ReadIniFile_BallonDefaults(*Ini_With(QByteArray("[Graphs]\nBallonMergeAngle=") + angle));
        EXPECT_EQ(BallonDefaults.MergeAngle, 1.25) << angle;
    }
}

TEST_F(GraphSettings, GraphDialogsFolderRoundTripAndItsDefault)
{
    const QString path = Program_IniPath();
    // The placeholder must be overwritten: without a stored folder this reader returns the
    // documents folder instead of leaving the caller's value.
    QString folder = "unset";
    ReadIniFile_GraphInitialDir(folder);
    EXPECT_EQ(folder, Get_MyDocumentsFolder());
    EXPECT_TRUE(folder.endsWith('/'));

    WriteIniFile_GraphInitialDir("/data/graphs/");
    EXPECT_TRUE(Read_All(path).contains("[Program]\nGraphInitialDir=/data/graphs/"));
    ReadIniFile_GraphInitialDir(folder);
    EXPECT_EQ(folder, "/data/graphs/");
}

TEST_F(GraphSettings, GraphDialogsFolderWithoutSettingsFolderIsTheDocumentsFolder)
{
    // With the settings folder out of reach the write is dropped silently, and the read behaves as
    // if nothing had been stored.
    Block_ConfigHome();
    Mount_As("/nowhere", "nfs");
    EXPECT_NO_THROW(WriteIniFile_GraphInitialDir("/data/graphs/"));
    QString folder;
    ReadIniFile_GraphInitialDir(folder);
    EXPECT_EQ(folder, Get_MyDocumentsFolder());
}

TEST_F(GraphSettings, PictureExportRoundTripInItsTwoSections)
{
    const QString path = Program_IniPath();
    // The arguments work in both directions: what the caller puts in is the default and stays when
    // no setting is stored.
    bool right = true;
    TSavePicFormatTypes format = spf_JPG;
    QString style = "Mine", folder = "/docs/";
    ReadIniFile_PictureExport(right, format, style, folder);
    EXPECT_TRUE(right);
    EXPECT_EQ(format, spf_JPG);
    EXPECT_EQ(style, "Mine");
    EXPECT_EQ(folder, "/docs/");

    WriteIniFile_PictureExport(true, spf_PNG, "Print A4", "/pictures/");
    const QByteArray text = Read_All(path);
    EXPECT_TRUE(text.contains("[Export as Picture]\nCtrlRightSide=1\nPicStylename=Print A4"))
        << text.constData();
    // The format is stored as its number, spf_PNG being 2, so changing the order of the enum would
    // change the meaning of existing files.
    EXPECT_TRUE(text.contains("[Graphs]\nCopyPicSavePicFormat=2\nCopyPicFolder=/pictures/"))
        << text.constData();

    // Values opposite to the written ones show that all four are really read back.
    right = false;
    format = spf_BMP;
    style.clear();
    folder.clear();
    ReadIniFile_PictureExport(right, format, style, folder);
    EXPECT_TRUE(right);
    EXPECT_EQ(format, spf_PNG);
    EXPECT_EQ(style, "Print A4");
    EXPECT_EQ(folder, "/pictures/");
}

TEST_F(GraphSettings, PictureFormatOutsideItsRangeKeepsTheCallersValue)
{
    const QString path = Program_IniPath();
    // 5 is one above the highest format, 2147483648 one above the largest 32-bit integer, and a
    // format's name is not accepted in place of its number.
    for (const char *value : {"5", "-1", "JPG", "2147483648"}) {
        Write_All(path, QByteArray("[Graphs]\nCopyPicSavePicFormat=") + value +
                            "\n[Export as Picture]\nCtrlRightSide=7\n");
        bool right = false;
        TSavePicFormatTypes format = spf_JPG;
        QString style, folder;
        ReadIniFile_PictureExport(right, format, style, folder);
        EXPECT_EQ(format, spf_JPG) << value;
        EXPECT_TRUE(right) << "non-zero is true";
    }
    Write_All(path, "[Graphs]\nCopyPicSavePicFormat=4\n");
    TSavePicFormatTypes format = spf_JPG;
    bool right = false;
    QString style, folder;
    ReadIniFile_PictureExport(right, format, style, folder);
    EXPECT_EQ(format, spf_BMP);
}

TEST_F(GraphSettings, FailedWritesAreNotPassedOn)
{
    // The settings file cannot be replaced: a folder stands in its place.
    const QString path = Program_IniPath();
    // The call creates a folder under the settings file's own name with another folder inside, so
    // it is not empty and cannot simply be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(path + "/blocked"));
    // Proves first that a plain write does fail here; without it the two checks below would pass
    // even if writing worked.
    ASSERT_THROW(Get_ProgramIniFile()->WriteString("Graphs", "Probe", "1"), EIniFileException);
    EXPECT_NO_THROW(WriteIniFile_PictureExport(true, spf_PNG, "S", "/p/"));
    EXPECT_NO_THROW(WriteIniFile_GraphInitialDir("/data/"));
    QString folder;
    ReadIniFile_GraphInitialDir(folder);
    EXPECT_EQ(folder, Get_MyDocumentsFolder());
}

} // namespace
