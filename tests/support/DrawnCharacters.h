#pragma once
// What the characters of a laid-out document are drawn with, and whether two
// drawings of text show the same characters: the checks that a character is
// drawn as what it reads, whatever font its family name stands for on this
// machine.

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdlib>

namespace drawnchars {

// The characters of the document whose glyphs come from a font that lacks
// them (or that are drawn with no glyph at all), after Qt's fallback: blanks
// and object characters aside. The document must be laid out.
inline QString Get_CharsWithoutGlyph(const QTextDocument &aDoc)
{
    QString Missing;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next()) {
        const QTextLayout *Layout = B.layout();
        const QString Text = B.text();
        for (int I = 0; I < Text.size(); ++I) {
            const QChar C = Text[I];
            if (C.isSpace() || C == QChar::ObjectReplacementCharacter)
                continue;
            const QList<QGlyphRun> Runs = Layout->glyphRuns(I, 1);
            bool Drawn = !Runs.isEmpty();
            for (const QGlyphRun &R : Runs)
                Drawn = Drawn && R.rawFont().supportsCharacter(C);
            if (!Drawn)
                Missing += C;
        }
    }
    return Missing;
}

// The dark pixels of a drawing on white.
struct TInk
{
    int Count = 0;
    QRect Box;
};

inline TInk InkOf(const QImage &aImage)
{
    TInk Ink;
    for (int Y = 0; Y < aImage.height(); ++Y)
        for (int X = 0; X < aImage.width(); ++X)
            if (qGray(aImage.pixel(X, Y)) < 128) {
                ++Ink.Count;
                Ink.Box |= QRect(X, Y, 1, 1);
            }
    return Ink;
}

// Two drawings show the same characters: both have ink, as much within a
// quarter, in boxes of the same size within aSlack pixels (fonts of other
// metrics draw the same character a little apart).
inline bool InkAlike(const QImage &aDrawn, const QImage &aExpected, int aSlack = 3)
{
    const TInk A = InkOf(aDrawn);
    const TInk B = InkOf(aExpected);
    if (A.Count == 0 || B.Count == 0)
        return A.Count == B.Count;
    return std::abs(A.Count - B.Count) * 4 <= B.Count &&
           std::abs(A.Box.width() - B.Box.width()) <= aSlack &&
           std::abs(A.Box.height() - B.Box.height()) <= aSlack;
}

} // namespace drawnchars
