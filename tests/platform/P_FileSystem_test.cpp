#include "platform/P_FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Read_All(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ReplaceFileContents, MakesTheFolderAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/new/folder/Oryx.ini";
    QString error;
    ASSERT_TRUE(Replace_FileContents(path, "[A]\nx=1\n", error)) << error.toStdString();
    EXPECT_EQ(Read_All(path), "[A]\nx=1\n");
    ASSERT_TRUE(Replace_FileContents(path, "y", error));
    EXPECT_EQ(Read_All(path), "y");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path() + "/new/folder").entryList(QDir::Files | QDir::Hidden),
              QStringList{"Oryx.ini"});
}

TEST(ReplaceFileContents, FailsWithoutTouchingWhatIsThere)
{
    QTemporaryDir dir;
    const QString blocker = dir.path() + "/plain-file";
    QString error;
    ASSERT_TRUE(Replace_FileContents(blocker, "keep", error));
    EXPECT_FALSE(Replace_FileContents(blocker + "/Oryx.ini", "x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read_All(blocker), "keep");

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(Replace_FileContents(dir.path() + "/folder", "x", error));
    EXPECT_TRUE(QFileInfo(dir.path() + "/folder").isDir());
}

TEST(FileIdentity, ChangesWithEveryReplacement)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/f";
    EXPECT_FALSE(Get_FileIdentity(path).Exists);
    QString error;
    ASSERT_TRUE(Replace_FileContents(path, "abc", error));
    const TFileIdentity first = Get_FileIdentity(path);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 3);
    EXPECT_EQ(Get_FileIdentity(path), first);
    ASSERT_TRUE(Replace_FileContents(path, "abc", error));
    EXPECT_NE(Get_FileIdentity(path), first); // same size, new file
}

namespace {

// The longest name the file system takes, 255 bytes with its extension.
QString LongestName(const QString &aFolder, const QString &aExtension)
{
    return aFolder + u'/' + QString(255 - aExtension.size(), u'n') + aExtension;
}

} // namespace

TEST(ReplaceFileContents, ReplacesAFileWithTheLongestNameAgainAndAgain)
{
    QTemporaryDir dir;
    const QString path = LongestName(dir.path(), ".ini");
    for (const QByteArray content : {"first", "second", "third"}) {
        QString error;
        ASSERT_TRUE(Replace_FileContents(path, content, error)) << error.toStdString();
        EXPECT_EQ(Read_All(path), content);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ReplacingFile, WritesUnderAShortNameBesideTheTarget)
{
    QTemporaryDir dir;
    for (const QString &target : {dir.path() + "/a", LongestName(dir.path(), ".oryn")}) {
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        EXPECT_EQ(QFileInfo(file.fileName()).absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_EQ(QFileInfo(file.fileName()).fileName().size(), 13);
        file.write("x");
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(Read_All(target), "x");
    }
}

TEST(ReplacingFile, CancelledOrFailedWritingKeepsTheTarget)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/kept";
    QString error;
    ASSERT_TRUE(Replace_FileContents(target, "old", error));
    {
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new");
        file.cancelWriting();
        EXPECT_FALSE(file.commit());
    }
    {
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dropped with the object");
    }
    EXPECT_EQ(Read_All(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept"});

    TReplacingFile folder(dir.path());
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_FALSE(folder.errorString().isEmpty());
}

TEST(ReplacingFile, KeepsPermissionsAndWritesThroughALink)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/shared";
    const QString link = dir.path() + "/link";
    QString error;
    ASSERT_TRUE(Replace_FileContents(target, "old", error));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(Replace_FileContents(link, "new", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read_All(target), "new");
    EXPECT_EQ(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser), mode);
}
