// Arbitrary bytes read as RTF into a rich text. Bytes that are not RTF leave
// the document as it was; a document that was read is written again, which
// must give 7-bit RTF that reads back to the same paragraphs, text and
// curve-legend references.

#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    QTextDocument Doc;
    Doc.setPlainText(QStringLiteral("before"));
    if (!Read_RTF(Bytes, Doc)) {
        if (Doc.toPlainText() != QStringLiteral("before"))
            std::abort();
        return 0;
    }
    const QByteArray Out = Write_RTF(Doc);
    for (const char C : Out)
        if (static_cast<unsigned char>(C) >= 0x80)
            std::abort();
    QTextDocument Again;
    if (!Read_RTF(Out, Again))
        std::abort();
    if (Again.blockCount() != Doc.blockCount() ||
        RichView_PlainText(Again) != RichView_PlainText(Doc) ||
        Get_LegendRefTags(Again) != Get_LegendRefTags(Doc))
        std::abort();
    return 0;
}
