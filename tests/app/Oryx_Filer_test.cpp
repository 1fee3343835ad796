/*
 * Tests that project content, show sets and the unit setting keep their stored form, and that
 * damaged or conflicting input ends in a defined state. For the block formats, expected bytes are
 * built by hand with Bytes and compared with what the streamer writes, or fed to the readers
 * through a memory buffer. Content goes through Write_ProjectContent and Read_ProjectContent with
 * a small stub in place of the view's block. The unit setting tests work on real files in a
 * temporary folder, because the file dates decide which source counts. CurrentUnitType and
 * DefaultUnitType are shared by the whole process, so the fixtures save them before a test and put
 * them back afterwards.
 */
#include "app/Oryx_Filer.h"

#include "MVLib/K_IniFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

namespace {

// Little-endian bytes written by hand, independent of the streamer, with
// blocks whose end positions are patched when they close.
class Bytes
{
public:
    Bytes &Int(int32_t v) { return Raw(&v, 4); }
    Bytes &Int64(int64_t v) { return Raw(&v, 8); }
    Bytes &Zahl(double v) { return Raw(&v, 8); }
    Bytes &Bool(bool v)
    {
        const char c = v ? 1 : 0;
        return Raw(&c, 1);
    }
    // Writes the 12 byte head of a block: the version plus 100 as Int32, then eight zero bytes for
    // the end position. FOpen is given the offset of those eight bytes, so blocks may be nested;
    // Begin(2) at the start of the data writes 102 and remembers offset 4.
    Bytes &Begin(int32_t aVersion)
    {
        Int(aVersion + 100);
        FOpen.push_back({FData.size(), aVersion});
        return Int64(0);
    }
    // Closes the innermost open block, so it needs a Begin still open. The end position counts
    // from the start of the data and points at the closing version mark, not behind it: an empty
    // block at offset 12 has its head up to 24, stores 24 as its end and is 16 bytes long.
    Bytes &End()
    {
        // The pair is copied, so both values stay valid after the entry is removed.
        const auto [at, version] = FOpen.back();
        FOpen.pop_back();
        const int64_t end = FData.size();
        std::memcpy(FData.data() + at, &end, 8);
        return Int(version + 100);
    }
    const QByteArray &Data() const { return FData; }

private:
    // Appends the value as it lies in memory, so the bytes are little-endian only on a
    // little-endian machine.
    Bytes &Raw(const void *p, int n)
    {
        FData.append(static_cast<const char *>(p), n);
        return *this;
    }
    QByteArray FData;
    std::vector<std::pair<qsizetype, int32_t>> FOpen;
};

// Runs the Init functions for the five records but leaves UnitType at the record's own initial
// value, which the layout test expects to be stored as 0.
TOryxProjectContent DefaultContent()
{
    TOryxProjectContent c;
    Init_VenueDim(c.VenueDim);
    Init_Speaker(c.Speaker);
    Init_FOH(c.FOH);
    Init_SR(c.SR);
    Init_Top(c.Top);
    return c;
}

// A stand-in for the 3D view's block: one empty block of version 1.
void WriteViewStub(TKStreamer &S)
{
    S.WriteBegin(1);
    S.WriteEnd();
}
// Has to consume just what WriteViewStub wrote, 16 bytes, since the venue block follows directly.
void ReadViewStub(TKStreamer &S)
{
    S.ReadBegin(1);
    S.ReadEnd();
}

// The content block as the file holds it, with the view stub in front; the
// version, the unit field and the audience value can be varied.
constexpr int32_t cAsStored = INT32_MIN;

// The sentinel INT32_MIN means "take the value from c", which leaves -1 and -5 free to be passed
// as damaged values. The unit is written from version 2 on. aExtra adds fields behind it but
// inside the outer block, as a later version would.
QByteArray ContentBytes(const TOryxProjectContent &c, int32_t aVersion = 2,
                        int32_t aAudience = cAsStored, int32_t aUnit = cAsStored,
                        const std::function<void(Bytes &)> &aExtra = {})
{
    Bytes b;
    b.Begin(aVersion);
    b.Begin(1).End();
    const TOryxVenueDimRec &v = c.VenueDim;
    b.Begin(1);
    for (double x : {v.Length, v.Width, v.Height, v.Stage_Width, v.Stage_Floor, v.Stage_Height,
                     v.Stage_Depth, v.Aisle_Front, v.Aisle_Sides, v.Aisle_Rear})
        b.Zahl(x);
    // The audience is stored as an Int32 behind the ten Doubles and inside the venue block.
    b.Int(aAudience == cAsStored ? v.AudienceType : aAudience).End();
    const TOryxSpeakerRec &s = c.Speaker;
    b.Begin(1);
    for (double x : {s.FOH_hcov, s.FOH_vcov, s.SR_hcov, s.SR_vcov, s.Top_f2r_cov, s.Top_s2s_cov})
        b.Zahl(x);
    b.End();
    b.Begin(1).Int(c.FOH.Qty).Zahl(c.FOH.Step).Zahl(c.FOH.Height).Bool(c.FOH.IsVisible).End();
    b.Begin(1).Int(c.SR.FrontQty).Int(c.SR.SideQty).Int(c.SR.RearQty);
    b.Zahl(c.SR.FrontStep).Zahl(c.SR.SideStep).Zahl(c.SR.RearStep).Zahl(c.SR.Height);
    b.Bool(c.SR.IsVisible).End();
    b.Begin(1).Int(c.Top.TotalQty).Zahl(c.Top.F2RStep).Zahl(c.Top.S2SStep).Zahl(c.Top.Height);
    b.Bool(c.Top.IsVisible).End();
    if (aVersion >= 2)
        b.Int(aUnit == cAsStored ? c.UnitType : aUnit);
    if (aExtra)
        aExtra(b);
    b.End();
    return b.Data();
}

// Returns a copy of the streamer's memory, because the streamer itself is gone when the function
// returns.
QByteArray Written(const TOryxProjectContent &c)
{
    auto S = TKStreamer::Create_Memory();
    Write_ProjectContent(*S, c, WriteViewStub);
    return QByteArray(S->Memory(), S->Size());
}

// The caller owns the buffer and declares it before the streamer, so that it is destroyed after
// it.
std::unique_ptr<TKStreamer> Reader(QBuffer &aBuffer, const QByteArray &aBytes)
{
    aBuffer.setData(aBytes);
    aBuffer.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&aBuffer);
}

// Compares only what is stored: two contents that differ in a field such as SR.HasTop still count
// as the same.
bool SameContent(const TOryxProjectContent &a, const TOryxProjectContent &b)
{
    return Written(a) == Written(b);
}

// The unit variables are process-wide; every test leaves them as found.
class ProjectContent : public testing::Test
{
protected:
    // Runs before each test body; TearDown follows even when an ASSERT has ended the body early,
    // so a failure does not carry its units into the next test.
    void SetUp() override
    {
        FCurrent = CurrentUnitType;
        FDefault = DefaultUnitType;
    }
    void TearDown() override
    {
        CurrentUnitType = FCurrent;
        DefaultUnitType = FDefault;
    }
    TZTUnitTypes FCurrent = ztu_Meter, FDefault = ztu_Meter;
};

// Comparing with ContentBytes alone would miss a field order that is wrong in both places, so some
// fields are also checked at fixed offsets.
TEST_F(ProjectContent, DefaultProjectBytesAreTheFileLayout)
{
    const TOryxProjectContent c = DefaultContent();
    const QByteArray bytes = Written(c);
    EXPECT_EQ(bytes, ContentBytes(c));
    // The venue block right after the view stub: ten Doubles, then Int32 0.
    const qsizetype venue = 12 + 16 + 12;
    // The offset is 40: the outer head of 12 bytes, the stub of 16 and the venue's own head of 12.
    const double expected[] = {20, 15, 8, 12, 1, 8, 2, 1.5, 1.5, 0.5};
    for (int i = 0; i < 10; ++i) {
        double x;
        std::memcpy(&x, bytes.constData() + venue + 8 * i, 8);
        EXPECT_EQ(x, expected[i]) << i;
    }
    int32_t audience, unit;
    // Ten Doubles take 80 bytes, so the audience lies at offset 120. The unit is the last field
    // before the outer closing mark, hence 8 bytes from the end.
    std::memcpy(&audience, bytes.constData() + venue + 80, 4);
    std::memcpy(&unit, bytes.constData() + bytes.size() - 8, 4);
    EXPECT_EQ(audience, 0);
    EXPECT_EQ(unit, 0);
    // The closing mark is the version plus 100: 0x66 is 102, for version 2.
    EXPECT_EQ(bytes.right(4), QByteArray("\x66\0\0\0", 4));
}

TEST_F(ProjectContent, RoundTripKeepsEveryStoredField)
{
    TOryxProjectContent c = DefaultContent();
    // All venue values differ from the defaults that r starts with, so a field left unread shows
    // up in the comparison.
    c.VenueDim = {65.5, 40, 25, 30, 3, 20, 7, 4, 3, 2, aud_Standing};
    c.Speaker = {60, 30, 100, 45, 80, 70};
    c.FOH = {3, 4.25, 6.5, false};
    c.SR = {2, 5, 3, 3.5, 4.5, 5.5, 2.75, 9.0, true, true};
    c.Top = {12, 3, 6.25, 4, 2.5, 11, false};
    c.UnitType = ztu_Feet;

    QBuffer buffer;
    auto S = Reader(buffer, Written(c));
    TOryxProjectContent r = DefaultContent();
    EXPECT_EQ(Read_ProjectContent(*S, r, ReadViewStub), 2);
    EXPECT_FALSE(S->IsNewerStream());
    EXPECT_TRUE(S->Eof());

    EXPECT_TRUE(SameContent(r, c));
    EXPECT_EQ(r.VenueDim.AudienceType, aud_Standing);
    EXPECT_EQ(r.UnitType, ztu_Feet);
    // Not stored: the second layer and the top counts come from the next
    // computation.
    EXPECT_EQ(r.SR.Height_Top, 0);
    EXPECT_FALSE(r.SR.HasTop);
    EXPECT_EQ(r.Top.F2RQty, 0);
    EXPECT_EQ(r.Top.S2SQty, 0);
    // The file's unit is handed to the caller; neither variable changes.
    EXPECT_EQ(CurrentUnitType, FCurrent);
    EXPECT_EQ(DefaultUnitType, FDefault);
}

TEST_F(ProjectContent, VersionOneBlockIsMetricAndLeavesTheUnitsAlone)
{
    TOryxProjectContent c = DefaultContent();
    c.VenueDim.Length = 33;
    // Both variables and r start with feet, so the metre expected below can only come from reading
    // a block that has no unit field. The length stays 33, which shows that nothing is converted.
    CurrentUnitType = ztu_Feet;
    DefaultUnitType = ztu_Feet;
    QBuffer buffer;
    auto S = Reader(buffer, ContentBytes(c, 1));
    TOryxProjectContent r = DefaultContent();
    r.UnitType = ztu_Feet;
    EXPECT_EQ(Read_ProjectContent(*S, r, ReadViewStub), 1);
    EXPECT_EQ(r.UnitType, ztu_Meter);
    EXPECT_EQ(r.VenueDim.Length, 33);
    EXPECT_EQ(CurrentUnitType, ztu_Feet);
    EXPECT_EQ(DefaultUnitType, ztu_Feet);
}

TEST_F(ProjectContent, NewerBlockIsReadAsFarAsKnown)
{
    TOryxProjectContent c = DefaultContent();
    c.UnitType = ztu_Feet;
    QBuffer buffer;
    // The extra Double and Int32 put 12 unknown bytes behind the unit. Eof below holds only if the
    // reader skips them and reaches the end of the outer block.
    auto S = Reader(buffer, ContentBytes(c, 3, cAsStored, cAsStored, [](Bytes &b) { b.Zahl(42).Int(7); }));
    TOryxProjectContent r = DefaultContent();
    EXPECT_EQ(Read_ProjectContent(*S, r, ReadViewStub), 3);
    EXPECT_TRUE(S->IsNewerStream());
    EXPECT_TRUE(S->Eof());
    EXPECT_TRUE(SameContent(r, c));
}

TEST_F(ProjectContent, DamagedBlocksLeaveTheContentAsItWas)
{
    const TOryxProjectContent c = DefaultContent();
    const QByteArray good = ContentBytes(c);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The undamaged block has 343 bytes. The first cut keeps 343 / 2 + 30 = 201 of them, so the
    // venue and speaker blocks are still whole and would show in r if the reader filled it step by
    // step. The second cut removes the unit and the closing mark, 4 bytes each.
    const Case cases[] = {
        {"audience 2", ContentBytes(c, 2, 2)},
        {"audience -1", ContentBytes(c, 2, -1)},
        {"unit 2", ContentBytes(c, 2, cAsStored, 2)},
        {"unit -5", ContentBytes(c, 2, cAsStored, -5)},
        {"cut in the surrounds", good.left(good.size() / 2 + 30)},
        {"cut before the unit", good.left(good.size() - 8)},
        {"empty", QByteArray()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QBuffer buffer;
        auto S = Reader(buffer, k.bytes);
        TOryxProjectContent r;
        // Values unlike those in the bytes, so that even a partial takeover changes what Written
        // returns.
        r.VenueDim.Length = 99;
        r.UnitType = ztu_Feet;
        const QByteArray before = Written(r);
        // The kind of exception is left open here, as the cases range from bad values to empty
        // input; the check after the loop pins it down for a bad value.
        EXPECT_ANY_THROW(Read_ProjectContent(*S, r, ReadViewStub));
        EXPECT_EQ(Written(r), before);
    }
    // The out-of-range values are damage, not foreign files.
    QBuffer buffer;
    auto S = Reader(buffer, ContentBytes(c, 2, 5));
    TOryxProjectContent r;
    EXPECT_THROW(Read_ProjectContent(*S, r, ReadViewStub), EBrokenStream);
}

TEST_F(ProjectContent, ShowSetRecord)
{
    TOryxShowSet set;
    set.include(ost_Room);
    set.include(ost_Audience);
    auto W = TKStreamer::Create_Memory();
    WriteShowSet(set, *W);
    Bytes expected;
    // The record is a count followed by one Bool per member in order; with Room and Audience
    // included, the second and the fourth are true.
    expected.Begin(1).Int(4).Bool(false).Bool(true).Bool(false).Bool(true).End();
    EXPECT_EQ(QByteArray(W->Memory(), W->Size()), expected.Data());

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool throws;
        TOryxShowSet result;
    };
    Bytes five, negative;
    // The count does not match the four known members, so none of the five flags is taken over and
    // the result is the empty set, yet the stream must still end up behind the block.
    five.Begin(1).Int(5).Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).End();
    negative.Begin(1).Int(-3).End();
    const Case cases[] = {
        {"four members", expected.Data(), false, set},
        {"count 5 is skipped", five.Data(), false, {}},
        {"negative count", negative.Data(), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        auto S = Reader(buffer, c.bytes);
        TOryxShowSet read;
        // A member that none of the expected results contains: it must be gone after reading,
        // which shows that the set is replaced and not added to.
        read.include(ost_Speaker);
        if (c.throws) {
            EXPECT_THROW(ReadShowSet(*S, read), EBrokenStream);
            continue;
        }
        ReadShowSet(*S, read);
        EXPECT_TRUE(read == c.result);
        EXPECT_TRUE(S->Eof());
    }
}

// Settings and installer files in a temporary folder, with chosen ages.
class UnitSetting : public ProjectContent
{
protected:
    // Checks with EXPECT, since ASSERT cannot be used in a function that returns a value.
    QString Write(const QString &aName, const QByteArray &aText, int aAgeSeconds)
    {
        const QString path = FDir.filePath(aName);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aText);
        // The text must reach the file before the date is set; written later, on closing, it would
        // move the date back to now.
        f.flush();
        f.setFileTime(QDateTime::currentDateTime().addSecs(-aAgeSeconds),
                      QFileDevice::FileModificationTime);
        return path;
    }
    QTemporaryDir FDir;
};

TEST_F(UnitSetting, InstallerDefaultsAndSettingsFilePrecedence)
{
    struct Case
    {
        const char *name;
        const char *ini;       // nullptr: no settings file
        int iniAge;
        const char *installer; // nullptr: no installer file
        int installerAge;
        TZTUnitTypes before, after;
    };
    // Where a source must count, before and after mostly differ; where nothing usable is found,
    // they are equal. A stored 0 is metre and 1 is feet. With "Yards" in the newer installer file
    // the unit stays metre although the settings hold 1, while an empty value there lets that 1
    // through and gives feet.
    const Case cases[] = {
        {"no files", nullptr, 0, nullptr, 0, ztu_Feet, ztu_Feet},
        {"first start, installer imperial", nullptr, 0, "Imperial", 100, ztu_Meter, ztu_Feet},
        {"first start, installer metric", nullptr, 0, "metric", 100, ztu_Feet, ztu_Meter},
        {"settings only", "1", 10, nullptr, 0, ztu_Meter, ztu_Feet},
        {"settings newer than installer", "0", 10, "Imperial", 100, ztu_Feet, ztu_Meter},
        {"installer newer than settings", "0", 100, "Imperial", 10, ztu_Meter, ztu_Feet},
        {"installer value unknown: settings not consulted", "1", 100, "Yards", 10, ztu_Meter,
         ztu_Meter},
        {"installer without a value: settings read", "1", 100, "", 10, ztu_Meter, ztu_Feet},
        {"stored value no unit", "7", 10, nullptr, 0, ztu_Feet, ztu_Feet},
        {"stored value negative", "-1", 10, nullptr, 0, ztu_Meter, ztu_Meter},
        {"stored value no number", "feet", 10, nullptr, 0, ztu_Feet, ztu_Feet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one folder, so files of the row before would otherwise count in rows that
        // want none.
        QFile::remove(FDir.filePath("Oryx.ini"));
        QFile::remove(FDir.filePath("InstallerDefaults.ini"));
        const QString ini = FDir.filePath("Oryx.ini");
        if (c.ini)
            Write("Oryx.ini", QByteArray("[Program]\nUnitType=") + c.ini + "\n", c.iniAge);
        // Stays empty when the row has no installer file, and is passed on like that.
        QString installer;
        if (c.installer)
            installer = Write("InstallerDefaults.ini",
                              QByteArray("[DEFAULTS]\nUnits=") + c.installer + "\n",
                              c.installerAge);
        DefaultUnitType = c.before;
        TIniFile file(ini);
        Read_UnitSetting(file, installer);
        EXPECT_EQ(DefaultUnitType, c.after);
    }
}

// Start, choice in the units dialog, close, next start: the choice made at
// the first start survives though the settings file held it already and the
// installer file was written after it.
TEST_F(UnitSetting, TheLastChoiceOutlivesAnOlderSettingsFile)
{
    const QString ini = Write("Oryx.ini", "[Program]\nUnitType=1\n", 100);
    const QString installer = Write("InstallerDefaults.ini", "[DEFAULTS]\nUnits=Metric\n", 10);
    DefaultUnitType = ztu_Feet;
    {
        TIniFile file(ini);
        Read_UnitSetting(file, installer);
    }
    ASSERT_EQ(DefaultUnitType, ztu_Meter) << "the newer installer file counts at first";
    // Stands for the choice in the dialog. It equals the 1 already in the settings file, so the
    // write below changes no value.
    DefaultUnitType = ztu_Feet;
    {
        TIniFile file(ini);
        Write_UnitSetting(file);
    }
    // Writing must renew the file's date even for an unchanged value. If the file kept its age of
    // 100 seconds, the installer file, 10 seconds old, would win again at the next start.
    EXPECT_GT(QFileInfo(ini).lastModified(), QFileInfo(installer).lastModified());
    // Set to the other unit first, so that feet can only come from the settings file.
    DefaultUnitType = ztu_Meter;
    TIniFile file(ini);
    Read_UnitSetting(file, installer);
    EXPECT_EQ(DefaultUnitType, ztu_Feet);
}

TEST_F(UnitSetting, WrittenIntoTheProgramSection)
{
    const QString ini = FDir.filePath("Oryx.ini");
    DefaultUnitType = ztu_Feet;
    {
        TIniFile file(ini);
        Write_UnitSetting(file);
    }
    TIniFile file(ini);
    // The fallback -1 is no unit, so a missing key cannot pass for a stored value.
    EXPECT_EQ(file.ReadInteger("Program", "UnitType", -1), 1);
    DefaultUnitType = ztu_Meter;
    // With an empty installer name the settings file alone decides.
    Read_UnitSetting(file, {});
    EXPECT_EQ(DefaultUnitType, ztu_Feet);
}

} // namespace
