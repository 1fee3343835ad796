#pragma once
// What the RTF tests read texts as: their plain text, their runs with the
// marks of their styles, and the files word processors wrote that the tests
// read.

#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

namespace rtftexts {

inline QString Read_Text(const QByteArray &aRtf)
{
    QTextDocument Doc;
    EXPECT_TRUE(Read_RTF(aRtf, Doc));
    return RichView_PlainText(Doc);
}

// The runs of a document as "[text marks]", paragraphs apart by "|"; the
// marks are ^ superscript, _ subscript and - strike-out.
inline std::string Styled(const QTextDocument &aDoc)
{
    std::string Out;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next()) {
        if (B != aDoc.begin())
            Out += '|';
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat F = It.fragment().charFormat();
            Out += '[' + It.fragment().text().toStdString();
            if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                Out += '^';
            if (F.verticalAlignment() == QTextCharFormat::AlignSubScript)
                Out += '_';
            if (F.fontStrikeOut())
                Out += '-';
            Out += ']';
        }
    }
    return Out;
}

inline std::string Read_Styled(const QByteArray &aRtf)
{
    QTextDocument Doc;
    EXPECT_TRUE(Read_RTF(aRtf, Doc));
    return Styled(Doc);
}

// A file of tests/MVLib/graph/data, empty when it is missing.
inline QByteArray Rtf_File(const char *aName)
{
    QFile F(QStringLiteral(ORYX_TEST_SOURCE_DIR "/MVLib/graph/data/") + QLatin1String(aName));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

} // namespace rtftexts
