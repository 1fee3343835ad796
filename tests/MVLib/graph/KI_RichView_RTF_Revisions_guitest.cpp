// What an RTF text says once its tracked changes are accepted, and the marks
// of its footnotes and endnotes as the numbers word processors show: read
// from what word processors write, drawn in an annotation, written back.

#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/PictureBytes.h"
#include "support/RtfTexts.h"
#include "support/ShownAnnot.h"
#include "support/WindowShots.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

using namespace rtftexts;

namespace {

// Wraps a body in the smallest document the tests need: ANSI text with Arial as font 0, the
// default. The body gets no group of its own, so document-wide words such as \ftnstart7 or a
// {\*\revtbl} group stand at document level, as they do in a real file. Braces in the body must
// balance, or the closing one added here ends the wrong group.
QByteArray RevisionsRtf(const QByteArray &aBody)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + aBody + "}";
}

} // namespace

// ---------------------------------------------------------------------------
// Tracked changes

TEST(RtfTrackedChanges, DeletedTextIsLeftOutAndInsertedTextStays)
{
    // A real PNG, written as hex: a picture that was kept would read as U+FFFC, so the case shows
    // that the deletion removes it and not that the picture could not be decoded.
    const QByteArray Pict = "{\\pict\\pngblip " +
                            picturebytes::Encoded(picturebytes::MonoImage(4, 3), "PNG").toHex() +
                            "}";
    // One space or line end after a control word belongs to the word and is not text. In
    // "a\deleted b\deleted0 c" the text is therefore a, b, c without spaces, and leaving out b
    // gives "ac"; in "\pararsid4  dB" the second space is text and gives "80 dB".
    const struct
    {
        const char *Name;
        QByteArray Body;
        // Paragraphs are parted by \n. A deleted \par takes its \n with it, so "one" and "three"
        // end up on one line.
        const char16_t *Text;
    } Cases[] = {
        {"a reviewed change as LibreOffice writes it",
         "Limit: {\\deleted\\revauthdel1\\revdttmdel1203835520 \\loch\n85}"
         "{\\revised\\revauth1\\revdttm1203835520 \\loch\n80}{\\loch\n dB}",
         u"Limit: 80 dB"},
        {"with the revision table and the words of a change",
         "{\\*\\revtbl {Unknown;}{Ann;}}\\revisions\\revprop3\\revbar0 Limit: "
         "{\\deleted\\revauthdel1\\revdttmdel1\\crauth1\\crdate1\\delrsid3 85}"
         "{\\revised\\revauth1\\revdttm1\\insrsid2\\charrsid2 80}\\pararsid4  dB",
         u"Limit: 80 dB"},
        {"ended by \\deleted0", "a\\deleted b\\deleted0 c", u"ac"},
        {"ended by \\plain", "a\\deleted b\\plain c", u"ac"},
        {"ended by the group", "a{\\deleted b}c", u"ac"},
        {"a deleted paragraph mark joins two paragraphs", "one{\\deleted  two\\par}three\\par four",
         u"onethree\nfour"},
        {"a paragraph deleted whole, as AbiWord writes it",
         "\\pard\\plain A\\par\\pard\\plain{\\*\\abirevision -1}\\deleted\\revauthdel1 "
         "{\\deleted Gone.}{\\deleted\\par}\\pard\\plain B",
         u"A\nB"},
        {"characters of every kind", "a{\\deleted \\u937\\'3f\\'e9\\tab\\~\\emdash\\line x}b",
         u"ab"},
        {"a picture", "a{\\deleted " + Pict + "}b", u"ab"},
        {"a legend reference",
         "a{\\deleted {\\field{\\*\\fldinst MVLEGENDREF CDID=5}{\\fldrslt _____}}}b", u"ab"},
        {"old properties of a formatting change", "a{\\*\\oldcprops \\b x}{\\b b}", u"ab"},
        {"inserted text", "{\\revised\\revauth1 new} {\\revised0 old}", u"new old"},
    };
    // EXPECT and not ASSERT, so a failing case is named and the ones after it still run.
    for (const auto &C : Cases)
        EXPECT_EQ(Read_Text(RevisionsRtf(C.Body)), QString::fromUtf16(C.Text)) << C.Name;
}

// ---------------------------------------------------------------------------
// Footnote and endnote marks

namespace {

// A note with its own mark and text, as LibreOffice writes one after its
// mark in the mark's group.
QByteArray Note(const QByteArray &aText, bool aEndnote = false)
{
    // \ftnalt directly after \footnote turns the note into an endnote. The \chftn in here is the
    // note's own mark: it must be neither shown nor counted, or the second footnote of a text
    // would read 3 instead of 2.
    return QByteArray("{\\*\\footnote") + (aEndnote ? "\\ftnalt" : "") +
           " \\chftn\\pard\\plain {\\loch\n\\tab " + aText + "}\n}";
}

// Puts the note right behind its mark, inside the superscript group. Whether the mark belongs to a
// footnote or an endnote is known only from the \ftnalt that follows it, so a reader cannot settle
// the number at the \chftn itself.
QByteArray Marked(const QByteArray &aNote)
{
    return "{{\\super \\loch \\chftn" + aNote + "}\n}";
}

} // namespace

// Footnotes and endnotes are each counted in order, in the numbering the
// document names, from its start numbers; the marks keep their style and the
// notes stay out.
TEST(RtfNoteMarks, MarksReadAsTheNumbersWordProcessorsShow)
{
    const QByteArray Foot = Marked(Note("A note."));
    const QByteArray End = Marked(Note("An endnote.", true));
    // The cases pin where each numbering turns over. From start 26, letters go Z, AA; the fifth
    // Chicago sign is the first one doubled. Values a numbering has no sign for fall back to
    // digits: roman 3999 is followed by 4000, and a letter start of 0 gives 0, then a. Notes in a
    // header or in hidden text use up no number, so the shown note after them is still 1.
    const struct
    {
        const char *Name;
        QByteArray Body;
        // Each run of one style stands in brackets, with ^ for raised and _ for lowered text. A
        // mark without a style of its own joins the text around it, as in [O2].
        std::string Runs;
    } Cases[] = {
        {"footnotes as LibreOffice writes them",
         "Value 3 dB" + Foot + "{\\loch\n and more}" + Foot + ".",
         "[Value 3 dB][1^][ and more][2^][.]"},
        {"footnotes as AbiWord writes them",
         "Value 3 dB{\\super\\chftn}{\\footnote\n\\pard\\plain{\\chftn}{ A note.}} and more"
         "{\\super\\chftn}{\\footnote\n\\pard\\plain{\\chftn}{ Another.}}.",
         "[Value 3 dB][1^][ and more][2^][.]"},
        {"endnotes counted apart, in lower-case roman numerals",
         "a" + End + "b" + Foot + "c" + End + "d" + Foot, "[a][i^][b][1^][c][ii^][d][2^]"},
        {"numbering named", "\\ftnnalc\\aftnnruc a" + Foot + "b" + End + "c" + Foot,
         "[a][a^][b][I^][c][b^]"},
        {"start numbers", "\\ftnstart7\\aftnstart4\\aftnnar a" + Foot + "b" + End + "c" + Foot,
         "[a][7^][b][4^][c][8^]"},
        {"Chicago's signs", "\\ftnnchi " + Foot + ' ' + Foot + ' ' + Foot + ' ' + Foot + ' ' + Foot,
         "[*^][ ][\u2020^][ ][\u2021^][ ][\u00a7^][ ][**^]"},
        {"letters beyond z", "\\aftnnauc\\aftnstart26 " + End + ' ' + End, "[Z^][ ][AA^]"},
        {"roman numerals", "\\ftnnruc\\ftnstart3 " + Foot + ' ' + Foot + ' ' + Foot,
         "[III^][ ][IV^][ ][V^]"},
        {"numbers beyond what a numbering counts", "\\ftnnrlc\\ftnstart3999 " + Foot + ' ' + Foot,
         "[mmmcmxcix^][ ][4000^]"},
        {"a start below 1", "\\ftnnalc\\ftnstart0 " + Foot + ' ' + Foot, "[0^][ ][a^]"},
        {"a mark of its own text is not counted",
         "a{\\super *}{\\*\\footnote {\\super *} x}b" + Foot, "[a][*^][b][1^]"},
        {"a mark no note follows", "a{\\super\\chftn}b", "[a][1^][b]"},
        {"marks in the style they are written in", "H{\\sub\\chftn}{\\*\\footnote x}O\\chftn",
         "[H][1_][O2]"},
        {"notes in text that is not shown", "{\\header h" + Foot + "}{\\v " + Foot + "}a" + Foot,
         "[a][1^]"},
        {"the notes' separators",
         "{\\*\\ftnsep\\chftnsep\\par}{\\ftnsepc\\chftnsepc\\par}{\\aftnsep x\\par}"
         "{\\ftncn y\\par}a",
         "[a]"},
        {"the settings of a document with notes",
         "\\fet2\\ftnbj\\ftnrstcont\\aenddoc\\aftnrstcont\\endnotes\\sftnnar\\saftnnrlc a", "[a]"},
    };
    // Each case is a document of its own, so counts and start numbers do not carry over from the
    // case before.
    for (const auto &C : Cases)
        EXPECT_EQ(Read_Styled(RevisionsRtf(C.Body)), C.Runs) << C.Name;
}

// Reading replaces a mark by its number as ordinary raised text and drops the note, so what is
// written back holds 1 and i as characters, with no notes behind them.
TEST(RtfNoteMarks, MarksAreWrittenBackAsTheirNumbers)
{
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF(
        RevisionsRtf("Value 3 dB" + Marked(Note("x")) + " more" + Marked(Note("y", true)) + '.'), Doc));
    const QByteArray Written = Write_RTF(Doc);
    // The closing brace is part of the match: the raised run must hold the number and nothing
    // more.
    EXPECT_TRUE(Written.contains("\\super 1}")) << Written.toStdString();
    EXPECT_TRUE(Written.contains("\\super i}")) << Written.toStdString();
    // A \chftn left in the output would be counted anew on the next reading. With no note behind
    // it, it counts as a footnote, so the endnote's i would come back as 2.
    EXPECT_FALSE(Written.contains("chftn")) << Written.toStdString();
    QTextDocument Again;
    ASSERT_TRUE(Read_RTF(Written, Again));
    // Plain text loses the raising, so the numbers stand right against the words before them.
    EXPECT_EQ(RichView_PlainText(Again), QStringLiteral("Value 3 dB1 morei."));
    // Writing must settle after one pass: the same bytes again, not merely the same text.
    EXPECT_EQ(Write_RTF(Again), Written);
}

// ---------------------------------------------------------------------------
// Word processors' own files

// A text with a reviewed change, two footnotes, an endnote and a picture, as
// LibreOffice 7.4 and AbiWord 3.0 write it (AbiWord's has a paragraph deleted
// whole, and numbers its endnotes in digits).
TEST(RtfWordProcessorFiles, ReadAsTheTextReadsWithItsChangesAccepted)
{
    const struct
    {
        const char *File;
        // The picture in the LibreOffice file counts as one character, U+FFFC.
        const char16_t *Text;
        std::string Marks;
    } Cases[] = {
        {"libreoffice_changes_notes.rtf",
         u"Limit: 80 dB\nValue 3 dB1 and more2, endi.\nPic: \ufffc end\n", "[1^][2^][i^]"},
        {"abiword_changes_notes.rtf", u"Limit: 80 dB\nValue 3 dB1 and more2, end1.\n",
         "[1^][2^][1^]"},
    };
    for (const auto &C : Cases) {
        // Names the file in failures of this round. An ASSERT that fails leaves the whole test, so
        // the files after it are then not checked.
        SCOPED_TRACE(C.File);
        const QByteArray Bytes = Rtf_File(C.File);
        ASSERT_FALSE(Bytes.isEmpty());
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(Bytes, Doc));
        EXPECT_EQ(RichView_PlainText(Doc), QString::fromUtf16(C.Text));
        std::string Marks;
        // A fragment is a stretch of one character format within a block, so a raised number comes
        // out apart from the text beside it, and the marks are collected in reading order.
        for (QTextBlock B = Doc.begin(); B.isValid(); B = B.next())
            for (auto It = B.begin(); !It.atEnd(); ++It)
                if (It.fragment().charFormat().verticalAlignment() ==
                    QTextCharFormat::AlignSuperScript)
                    Marks += '[' + It.fragment().text().toStdString() + "^]";
        EXPECT_EQ(Marks, C.Marks);
    }
}

// ---------------------------------------------------------------------------
// What an annotation draws

namespace {

// An annotation of an RTF text, large, without frame, on white.
QImage RevisionsDrawn(const QByteArray &aRtf)
{
    // All pictures share these settings, so two of them can differ only through their RTF.
    return shownannot::Drawn(aRtf, {QStringLiteral("DejaVu Sans"), {500, 160}, 300, {0.95, 0.9}});
}

} // namespace

// The annotation shows the text with its changes accepted and the notes'
// numbers raised where their marks stand.
TEST(RtfRevisionsDrawn, AcceptedTextAndNoteNumbersAreDrawn)
{
    const QImage Changed = RevisionsDrawn(RevisionsRtf("Limit: {\\deleted 85}{\\revised 80} dB"));
    const QImage Notes = RevisionsDrawn(RevisionsRtf("3 dB" + Marked(Note("x")) + " more" + Marked(Note("y")) + '.'));
    Keep_Picture(Changed, "annotation_tracked_change.png");
    Keep_Picture(Notes, "annotation_note_marks.png");
    // Pixel for pixel the same as text that never had a change: the deleted 85 leaves no gap.
    EXPECT_EQ(Changed, RevisionsDrawn(RevisionsRtf("Limit: 80 dB")));
    // Equality alone would also hold if nothing were drawn; this picture, with the deleted digits
    // kept, has to differ.
    EXPECT_NE(Changed, RevisionsDrawn(RevisionsRtf("Limit: 8580 dB")));
    // Computed numbers must look just like digits raised by hand with \super.
    EXPECT_EQ(Notes, RevisionsDrawn(RevisionsRtf("3 dB{\\super 1} more{\\super 2}.")));
    EXPECT_NE(Notes, RevisionsDrawn(RevisionsRtf("3 dB more.")));
}
