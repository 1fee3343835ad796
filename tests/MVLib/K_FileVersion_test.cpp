#include "MVLib/K_FileVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <vector>

namespace {

const QString OwnIdent = QStringLiteral("Velmar Tidesoft 000 2.000");

QByteArray Bytes(const TKStreamer &S)
{
    return QByteArray(S.Memory(), static_cast<qsizetype>(S.Size()));
}

std::unique_ptr<TKStreamer> Reader(const QByteArray &aBytes)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&Source, false);
}

// One project section holding the Int32 aContent, written by the program aIdent.
QByteArray Section(const QString &aIdent, int32_t aContent)
{
    auto S = TKStreamer::Create_Memory();
    WriteProjectFile(*S, aIdent, [aContent](TKStreamer &W) { W.WriteInt(aContent); });
    return Bytes(*S);
}

// A file of the older layout: the old signature, then a block of version 2.
QByteArray OlderFile(int32_t aContent)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteFileVersion(OwnIdent);
    S->WriteBegin(2);
    S->WriteString(QStringLiteral("1.4.2 b9"));
    S->WriteInt(aContent);
    S->WriteEnd();
    return Bytes(*S);
}

struct ReadResult
{
    int32_t Content = -1;
    TFileVersionRec Version;
};

ReadResult ReadProject(const QByteArray &aBytes)
{
    auto S = Reader(aBytes);
    ReadResult R;
    ReadProjectFile(*S, OwnIdent, OwnIdent, [&R](TKStreamer &Rd, const TFileVersionRec &aVersion) {
        Rd.ReadInt(R.Content, 0, 0);
        R.Version = aVersion;
    });
    return R;
}

class FileVersionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FOldVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0.57"));
    }
    void TearDown() override { QCoreApplication::setApplicationVersion(FOldVersion); }

    QString FileWith(const QString &aName, const QByteArray &aBytes)
    {
        const QString Name = FDir.filePath(aName);
        QFile F(Name);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(aBytes);
        return Name;
    }

    QTemporaryDir FDir;
    QString FOldVersion;
};

} // namespace

TEST_F(FileVersionTest, ProjectFileBytesAreTheLibraryLayout)
{
    // Principal signature, block 101 with its end at byte 0x53, the program
    // version text, the identification string, the content, the trailer.
    EXPECT_EQ(Section(OwnIdent, 7).toHex(),
              "150000004d6f7276696b2046696c652030303020312e30303065000000530000000000000009000000"
              "322e312e30206235371900000056656c6d61722054696465736f66742030303020322e3030300700"
              "000065000000");
}

TEST_F(FileVersionTest, ProgramWithoutVersionWritesUnknown)
{
    QCoreApplication::setApplicationVersion(QString());
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(1);
    S->WritePrgVersion(QString());
    S->WriteEnd();
    EXPECT_EQ(S->PrgVersionNumberStr(), QStringLiteral("Unknown"));
    // Without an identification string only the version text is written.
    EXPECT_EQ(Bytes(*S).mid(12, 11).toHex(), "07000000556e6b6e6f776e");
    EXPECT_EQ(S->Size(), 12 + 11 + 4);
}

TEST(ParseFileVersion, SplitsLikeCommaText)
{
    struct Case
    {
        const char *Text;
        bool Ok;
        const char *Company, *Project;
        TFileVersionRec Version;
    } const Cases[] = {
        {"Velmar Tidesoft 000 2.000", true, "Velmar", " Tidesoft", {2, 0, 0}},
        {"Morvik Graph Items 000 1.000", true, "Morvik", " Graph Items", {1, 0, 0}},
        {"A,\"B C\" D 3 1.5", true, "A", " B C D", {1, 5, 3}},
        {"  Co, Prj,,7 4.12", true, "Co", " Prj ", {4, 12, 7}},
        {"a b c", true, "", "", {}},
        {"Velmar Tidesoft 000 2", false, "Velmar", " Tidesoft", {0, 0, 0}},
        {"Velmar Tidesoft x 2.0", false, "Velmar", " Tidesoft", {2, 0, 0}},
        {"Velmar Tidesoft 0 2.1.1", false, "Velmar", " Tidesoft", {2, 0, 0}},
    };
    for (const Case &C : Cases) {
        TFileVersionClass V;
        V.Version = {9, 9, 9};
        EXPECT_EQ(ParseFileVersion(QString::fromLatin1(C.Text), V), C.Ok) << C.Text;
        EXPECT_EQ(V.Company, QString::fromLatin1(C.Company)) << C.Text;
        EXPECT_EQ(V.Project, QString::fromLatin1(C.Project)) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(V.Version, C.Version) << C.Text;
        }
    }
}

// Files as they lie on disk: the quick check and the reader side by side.
TEST_F(FileVersionTest, OwnForeignAndOtherVersionFiles)
{
    const QString Other = QStringLiteral("Lindqvist Planner 000 1.000");
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        TFileMatchTypes Match;
        std::optional<int32_t> Content; // read by the reader, or refused
        TFileVersionRec Version;
    } const Cases[] = {
        {"own", Section(OwnIdent, 11), fmt_Matches, 11, {2, 0, 0}},
        {"lower case", Section(OwnIdent.toLower(), 12), fmt_Matches, 12, {2, 0, 0}},
        {"newer minor", Section(QStringLiteral("Velmar Tidesoft 000 2.001"), 13), fmt_OtherVersion,
         13, {2, 1, 0}},
        {"older main", Section(QStringLiteral("Velmar Tidesoft 000 1.000"), 14), fmt_OtherVersion,
         14, {1, 0, 0}},
        {"longer ident", Section(QStringLiteral("Velmar Tidesoft 000 2.0000"), 15),
         fmt_OtherVersion, std::nullopt, {}},
        {"foreign", Section(Other, 16), fmt_Foreign, std::nullopt, {}},
        {"second section", Section(Other, 1) + Section(OwnIdent, 17), fmt_Matches, 17, {2, 0, 0}},
        {"foreign twice", Section(Other, 1) + Section(Other, 2), fmt_Foreign, std::nullopt, {}},
        {"older layout", OlderFile(18), fmt_Matches, 18, {0, 0, 0}},
        {"graph file", QByteArray::fromHex("160000004d6f7276696b2047726170682030303020312e303030"),
         fmt_Foreign, std::nullopt, {}},
        {"empty", QByteArray(), fmt_Foreign, std::nullopt, {}},
    };
    for (const Case &C : Cases) {
        const QString Name = FileWith(QString::fromLatin1(C.Name) + ".oryn", C.Bytes);
        QString Reason;
        EXPECT_EQ(FileMatchesApplication(Name, OwnIdent, OwnIdent, Reason), C.Match) << C.Name;
        EXPECT_EQ(FileMatchesApplication(Name, OwnIdent, OwnIdent), C.Match == fmt_Matches) << C.Name;
        EXPECT_EQ(Reason.isEmpty(), C.Match == fmt_Matches) << C.Name;
        if (C.Match == fmt_Foreign) {
            EXPECT_EQ(Reason, EFileVersion().message()) << C.Name;
        }
        if (C.Content) {
            const ReadResult R = ReadProject(C.Bytes);
            EXPECT_EQ(R.Content, *C.Content) << C.Name;
            EXPECT_EQ(R.Version, C.Version) << C.Name;
        } else {
            EXPECT_THROW(ReadProject(C.Bytes), EFileVersion) << C.Name;
        }
    }
}

TEST_F(FileVersionTest, RefusedVersionTellsWhy)
{
    QString Reason;
    const QString Newer = FileWith("newer.oryn", Section(QStringLiteral("Velmar Tidesoft 000 2.001"), 1));
    ASSERT_EQ(FileMatchesApplication(Newer, OwnIdent, OwnIdent, Reason), fmt_OtherVersion);
    EXPECT_TRUE(Reason.startsWith("The file was created by a newer version of this application"))
        << Reason.toStdString();
    EXPECT_TRUE(Reason.contains("Velmar Tidesoft 000 2.001 (2.1.0 b57)")) << Reason.toStdString();
    EXPECT_TRUE(Reason.contains("Version of application: Velmar Tidesoft 000 2.000"));

    const QString Older = FileWith("older.oryn", Section(QStringLiteral("Velmar Tidesoft 000 1.009"), 1));
    ASSERT_EQ(FileMatchesApplication(Older, OwnIdent, OwnIdent, Reason), fmt_OtherVersion);
    EXPECT_TRUE(Reason.startsWith("The file was created by another version")) << Reason.toStdString();

    EXPECT_EQ(FileMatchesApplication(FDir.filePath("missing.oryn"), OwnIdent, OwnIdent, Reason),
              fmt_Unreadable);
    EXPECT_FALSE(Reason.isEmpty());

    // Without an identification of its own the program accepts nothing.
    const QString Own = FileWith("own.oryn", Section(OwnIdent, 1));
    EXPECT_FALSE(FileMatchesApplication(Own, QString(), OwnIdent));
    // An older file is only taken when the program names its old signature.
    const QString Old = FileWith("old.oryn", OlderFile(1));
    EXPECT_FALSE(FileMatchesApplication(Old, OwnIdent, QString()));
}

TEST_F(FileVersionTest, SignatureReadersNeverRaise)
{
    for (const QByteArray &Bytes :
         {QByteArray(), QByteArray::fromHex("15"), QByteArray::fromHex("ffffff7f4d6f"),
          QByteArray::fromHex("e8030000"), QByteArray::fromHex("00000000")}) {
        auto S = Reader(Bytes);
        EXPECT_FALSE(S->ReadPrincipalFileVersion(true)) << Bytes.toHex().toStdString();
        EXPECT_FALSE(S->ReadFileVersion(OwnIdent, true));
        EXPECT_FALSE(S->ReadFileVersion(QString(), true));
    }
    auto S = Reader(Section(OwnIdent, 1).toUpper());
    EXPECT_TRUE(S->ReadPrincipalFileVersion(true));
}

// Every cut and every damaged count of a valid file gives the broken-stream
// or the foreign-file error, and the check a plain refusal.
TEST_F(FileVersionTest, DamagedHeadsAreBrokenStreams)
{
    const QByteArray Whole = Section(OwnIdent, 5) + Section(OwnIdent, 6);
    for (qsizetype Cut = 0; Cut < Whole.size(); ++Cut) {
        const QByteArray Part = Whole.left(Cut);
        if (Cut < 87) {
            try {
                ReadProject(Part);
                ADD_FAILURE() << "cut at " << Cut << " was read";
            } catch (const EBrokenStream &) {
            } catch (const EFileVersion &) {
            } catch (const std::exception &E) {
                ADD_FAILURE() << "cut at " << Cut << ": " << E.what();
            }
        }
        const QString Name = FileWith("cut.oryn", Part);
        QString Reason;
        EXPECT_NO_THROW(FileMatchesApplication(Name, OwnIdent, OwnIdent, Reason));
    }
    // The version text's count: too large, beyond the bytes left.
    for (const char *Count : {"ffffff7f", "41420f00", "30000000"}) {
        QByteArray Bad = Section(OwnIdent, 5);
        Bad.replace(37, 4, QByteArray::fromHex(Count));
        EXPECT_THROW(ReadProject(Bad), EBrokenStream) << Count;
    }
    // An end position outside the file.
    QByteArray Bad = Section(OwnIdent, 5);
    Bad.replace(29, 8, QByteArray::fromHex("ff00000000000000"));
    EXPECT_THROW(ReadProject(Bad), EBrokenStream);
}

// What may follow the section a file was read from: nothing, or whole
// sections of any program, each cut anywhere, with zeros or an old tail
// where its end belongs, is not.
TEST_F(FileVersionTest, OnlyWholeSectionsFollowAWholeFile)
{
    const QByteArray Theirs = Section(QStringLiteral("Lindqvist Planner 000 1.000"), 9);
    struct TCase
    {
        const char *Name;
        QByteArray Rest;
        bool Whole;
    };
    std::vector<TCase> Cases = {
        {"nothing", {}, true},
        {"another program's section", Theirs, true},
        {"two sections", Theirs + Section(OwnIdent, 6), true},
        {"zeros", QByteArray(Theirs.size(), '\0'), false},
        {"its trailer as zeros", Theirs.chopped(4) + QByteArray(4, '\0'), false},
        {"an old tail", Theirs.mid(9), false},
        {"a section and a byte", Theirs + QByteArray(1, '\x65'), false},
    };
    for (qsizetype Cut = 1; Cut < Theirs.size(); ++Cut)
        Cases.push_back({"a cut section", Theirs.left(Cut), false});
    for (const TCase &C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Name << ", " << C.Rest.size() << " bytes");
        const QByteArray Ours = Section(OwnIdent, 5);
        auto S = Reader(Ours + C.Rest);
        ReadProjectFile(*S, OwnIdent, OwnIdent, [](TKStreamer &R, const TFileVersionRec &) {
            int32_t Value = 0;
            R.ReadInt(Value, 0, 0);
            EXPECT_EQ(Value, 5);
        });
        ASSERT_EQ(S->Stream()->pos(), Ours.size());
        EXPECT_EQ(Rest_IsWholeSections(*S), C.Whole);
    }
}

TEST(LoadTexts, AreTheProgramsTexts)
{
    EXPECT_EQ(Get_NewerFileText(),
              "This file was saved by a newer version of this application and may contain "
              "infomation, which this version cannot support. \r\nPlease note, that some "
              "information may be lost if you save this file. \r\nIt is recommended to update "
              "to the latest version of this program.");
    EXPECT_EQ(Get_PartialReadText(), "An error occured during opening the file.\r\nHowever, the "
                                     "data could be read partially. Some information may be lost.");
    EXPECT_EQ(Get_UnitChangeText(),
              "Please note, this project is changing the Unit-configuration of input-values.");
}

TEST(FontStyleSet, RecordBytesAndOtherCounts)
{
    auto S = TKStreamer::Create_Memory();
    WriteFontStyleSet({gfsBold, gfsStrikeOut}, *S);
    EXPECT_EQ(Bytes(*S).toHex(), "650000001400000000000000040000000100000165000000");
    TFontStyleSet Read{gfsItalic};
    auto R = Reader(Bytes(*S));
    ReadFontStyleSet(*R, Read);
    EXPECT_EQ(Read, (TFontStyleSet{gfsBold, gfsStrikeOut}));

    // A record of five flags is skipped whole and yields the empty set; the
    // field after it is read in step.
    auto W = TKStreamer::Create_Memory();
    W->WriteBegin(1);
    W->WriteInt(5);
    W->WriteBytes("\1\1\1\1\1", 5);
    W->WriteEnd();
    W->WriteBegin(1);
    W->WriteInt(42);
    W->WriteEnd();
    auto R5 = Reader(Bytes(*W));
    Read = {gfsBold};
    ReadFontStyleSet(*R5, Read);
    EXPECT_TRUE(Read.isEmpty());
    int32_t After = 0;
    R5->ReadBegin(1);
    R5->ReadInt(After, 0, 0);
    R5->ReadEnd();
    EXPECT_EQ(After, 42);
}
