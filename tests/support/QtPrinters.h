/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they stay in the global
 * namespace with QString.
 */
#pragma once

// Readable failure messages for Qt strings.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &aText, std::ostream *aOut)
{
    *aOut << '"' << aText.toStdString() << '"';
}
inline void PrintTo(const QStringList &aList, std::ostream *aOut)
{
    *aOut << '{';
    // Items a and b print as { "a" "b" }, an empty list as { }.
    for (const QString &s : aList)
        *aOut << ' ' << '"' << s.toStdString() << '"';
    *aOut << " }";
}
