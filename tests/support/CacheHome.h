#pragma once

// A test's own cache and state homes: $XDG_CACHE_HOME points at a temporary
// folder that every user a test becomes may write into, as a user's own cache
// is theirs, and $XDG_STATE_HOME at another; both are put back when the
// object goes. Copies that a writer keeps of old contents land there rather
// than in the real cache, and so does the record of copies told of.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

class TCacheHome
{
public:
    TCacheHome()
        : FHad(qEnvironmentVariableIsSet("XDG_CACHE_HOME")), FOld(qgetenv("XDG_CACHE_HOME")),
          FHadState(qEnvironmentVariableIsSet("XDG_STATE_HOME")),
          FOldState(qgetenv("XDG_STATE_HOME"))
    {
        ::chmod(QFile::encodeName(FDir.path()).constData(), 01777);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(FDir.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(StatePath()));
    }
    ~TCacheHome()
    {
        Put_Back("XDG_CACHE_HOME", FHad, FOld);
        Put_Back("XDG_STATE_HOME", FHadState, FOldState);
    }
    TCacheHome(const TCacheHome &) = delete;
    TCacheHome &operator=(const TCacheHome &) = delete;

    const QString Path() const { return FDir.path(); }
    const QString StatePath() const { return FStateDir.path(); }

private:
    static void Put_Back(const char *aVariable, bool aHad, const QByteArray &aOld)
    {
        if (aHad)
            qputenv(aVariable, aOld);
        else
            qunsetenv(aVariable);
    }

    QTemporaryDir FDir;
    QTemporaryDir FStateDir;
    bool FHad;
    QByteArray FOld;
    bool FHadState;
    QByteArray FOldState;
};
