#include "platform/P_FileSystem.h"

#include <QDir>
#include <QFile>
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
