// The project file type as a desktop reads it: a MIME database made of the
// type's file alone, asked by Qt for files by name and by content.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString cType = QStringLiteral("application/x-oryx-project");

class FileType : public testing::Test
{
protected:
    // One database for the program: Qt reads the data folders once.
    static void SetUpTestSuite()
    {
        Data = new QTemporaryDir;
        const QString packages = Data->filePath("mime/packages");
        ASSERT_TRUE(QDir().mkpath(packages));
        ASSERT_TRUE(QFile::copy(ORYX_DIST_DIR "/com.velmar.OryxLayoutAdvisor.mime.xml",
                                packages + "/com.velmar.OryxLayoutAdvisor.xml"));
        qputenv("XDG_DATA_DIRS", Data->path().toUtf8());
        qputenv("XDG_DATA_HOME", Data->filePath("home").toUtf8());
        ASSERT_EQ(QProcess::execute("update-mime-database", {Data->filePath("mime")}), 0);
    }
    static void TearDownTestSuite()
    {
        delete Data;
        Data = nullptr;
    }

    QString Write(const QString &aName, const QByteArray &aBytes)
    {
        const QString path = Files.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }
    static QByteArray Project()
    {
        QFile file(ORYX_TEST_SOURCE_DIR "/app/data/Default.oryn");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // A streamer string: its 32-bit little-endian length, then the text.
    static QByteArray String(const QByteArray &aText)
    {
        const auto n = uint32_t(aText.size());
        return QByteArray(1, char(n & 0xFF)) + QByteArray(3, '\0') + aText;
    }

    static QTemporaryDir *Data;
    QTemporaryDir Files;
    QMimeDatabase Db;
};

QTemporaryDir *FileType::Data = nullptr;

TEST_F(FileType, KnownByNameWithItsComment)
{
    const QMimeType type = Db.mimeTypeForFile(Write("Hall.oryn", {}));
    EXPECT_EQ(type.name(), cType);
    EXPECT_EQ(type.comment(), "Oryx Layout Advisor project");
    EXPECT_EQ(type.iconName(), "application-x-oryx-project");
    EXPECT_EQ(Db.mimeTypeForFile(Write("HALL.ORYN", {})).name(), cType);
}

TEST_F(FileType, KnownByContentUnderAnyName)
{
    const QByteArray project = Project();
    ASSERT_GT(project.size(), 100);
    EXPECT_EQ(Db.mimeTypeForFile(Write("Hall.dat", project)).name(), cType);
    EXPECT_EQ(Db.mimeTypeForFile(Write("Hall", project)).name(), cType);
    // An older project starts with the program's own signature.
    const QByteArray older = String("Velmar Tidesoft 000 2.000") + QByteArray(40, '\0');
    EXPECT_EQ(Db.mimeTypeForFile(Write("Old.dat", older)).name(), cType);
}

TEST_F(FileType, OtherFilesOfTheLibraryAreNotProjects)
{
    // The library's signature starts every file it writes; a project names
    // the program as well.
    QByteArray other = Project();
    const qsizetype at = other.indexOf("Velmar Tidesoft");
    ASSERT_GT(at, 0);
    other.replace(at, 6, "Others");
    EXPECT_NE(Db.mimeTypeForFile(Write("Other.dat", other)).name(), cType);
    EXPECT_NE(Db.mimeTypeForFile(Write("Graph.dat", String("Morvik Graph 000 1.000"))).name(), cType);
    EXPECT_NE(Db.mimeTypeForFile(Write("Notes.dat", "Velmar Tidesoft 000 2.000")).name(), cType);
}

} // namespace
