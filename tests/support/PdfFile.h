#pragma once

// What a reader makes of a printed PDF file: whether it ends as a PDF ends,
// and how many pages the system's PDF reader finds in it.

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
