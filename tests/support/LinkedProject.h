#pragma once

// The layout through which users reach a project: user/current is a link to
// data/venues/2026/hall, and there plan.oryn is a link to ../shared/plan.oryn.
// The system takes the link's text from where the link really lies, so the
// project is data/venues/2026/shared/plan.oryn. The same text cleaned of ".."
// after user/current leads to user/shared/plan.oryn, which with aUnrelated
// holds a file that has nothing to do with the project.

#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

inline bool Put_File(const QString &aPath, const QByteArray &aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// A symbolic link aName holding aText as it stands.
inline bool Make_Symlink(const char *aText, const QString &aName)
{
    return ::symlink(aText, QFile::encodeName(aName).constData()) == 0;
}

inline bool Make_HardLink(const QString &aExisting, const QString &aName)
{
    return ::link(QFile::encodeName(aExisting).constData(), QFile::encodeName(aName).constData()) ==
           0;
}

struct TLinkedProject
{
    QString Opened;    // the name the user opened
    QString Project;   // the file the system opened
    QString Link;      // plan.oryn in the hall, the link itself
    QString Unrelated; // where the cleaned text leads

    static constexpr const char *cProjectBytes = "project";
    static constexpr const char *cUnrelatedBytes = "unrelated";

    bool Make(const QString &aRoot, bool aUnrelated)
    {
        Opened = aRoot + "/user/current/plan.oryn";
        Project = aRoot + "/user/data/venues/2026/shared/plan.oryn";
        Link = aRoot + "/user/data/venues/2026/hall/plan.oryn";
        Unrelated = aRoot + "/user/shared/plan.oryn";
        return QDir().mkpath(aRoot + "/user/data/venues/2026/hall") &&
               QDir().mkpath(aRoot + "/user/data/venues/2026/shared") &&
               Put_File(Project, cProjectBytes) &&
               Make_Symlink("data/venues/2026/hall", aRoot + "/user/current") &&
               Make_Symlink("../shared/plan.oryn", Link) &&
               (!aUnrelated ||
                (QDir().mkpath(aRoot + "/user/shared") && Put_File(Unrelated, cUnrelatedBytes)));
    }
};
