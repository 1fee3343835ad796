#pragma once

// What a reader makes of a printed PDF file: whether it ends as a PDF ends,
// how many pages and what text the system's PDF reader finds in it. And an earlier
// printout, for prints over a file that was there: a failed print must keep
// it byte for byte.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// The file ends with the end mark of a PDF.
inline bool Pdf_EndsWhole(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.read(64).trimmed().endsWith("%%EOF");
}

// The pages pdfinfo reads in the file: 0 when it cannot read it, -1 when
// the tool is not installed.
inline int Pdf_ReaderPages(const QString &aPath)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return -1;
    QProcess run;
    run.start(tool, {aPath});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return 0;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s*(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(run.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The text the system's PDF reader finds in the file, laid out as printed;
// a null text when the tool is not installed.
inline QString Pdf_Text(const QString &aPath)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess run;
    run.start(tool, {QStringLiteral("-layout"), aPath, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// An earlier printout, small enough for a nearly full disk.
inline const QByteArray cEarlierPdf = "%PDF-1.4\n% an earlier printout\ntrailer << >>\n%%EOF\n";

inline bool Write_Bytes(const QString &aPath, const QByteArray &aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// The file's bytes; "<missing>" where it cannot be read.
inline QByteArray Read_Bytes(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The earlier printout in a file that its user may write and not read
// (mode 0222), as a drop box is.
inline bool Write_WriteOnlyPdf(const QString &aPath)
{
    return Write_Bytes(aPath, cEarlierPdf) &&
           QFile::setPermissions(aPath, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
}
