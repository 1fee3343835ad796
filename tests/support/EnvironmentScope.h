#pragma once

// Keeps an environment variable for the scope of a test: whatever the test
// sets it to, the old value (or its absence) is back when the object goes.

#include <QByteArray>
#include <QtGlobal>

class TEnvironmentScope
{
public:
    explicit TEnvironmentScope(const char *aName)
        : FName(aName), FHad(qEnvironmentVariableIsSet(aName)), FOld(qgetenv(aName))
    {
    }
    ~TEnvironmentScope()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvironmentScope(const TEnvironmentScope &) = delete;
    TEnvironmentScope &operator=(const TEnvironmentScope &) = delete;

private:
    const char *FName;
    bool FHad;
    QByteArray FOld;
};
