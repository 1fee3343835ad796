#pragma once

// A test's own cache home: $XDG_CACHE_HOME points at a temporary folder that
// every user a test becomes may write into, as a user's own cache is theirs,
// and is put back when the object goes. Copies that a writer keeps of old
// contents land there rather than in the real cache.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

class TCacheHome
{
public:
    TCacheHome()
        : FHad(qEnvironmentVariableIsSet("XDG_CACHE_HOME")), FOld(qgetenv("XDG_CACHE_HOME"))
    {
        ::chmod(QFile::encodeName(FDir.path()).constData(), 01777);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(FDir.path()));
    }
    ~TCacheHome()
    {
        if (FHad)
            qputenv("XDG_CACHE_HOME", FOld);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    TCacheHome(const TCacheHome &) = delete;
    TCacheHome &operator=(const TCacheHome &) = delete;

    const QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    bool FHad;
    QByteArray FOld;
};
