#pragma once

// What a line edit shows of its text, worked out as the edit lays out its
// line: the contents rectangle of its frame, less its text margins and 2
// pixels each side, is the text line; it holds the text when the text's
// advance, a pixel for the cursor and the bearings that reach outside fit.

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>

#include <algorithm>
#include <cmath>

// The text line, in the edit's coordinates.
inline QRect LineEdit_TextLine(const QLineEdit &aEdit)
{
    QStyleOptionFrame panel;
    panel.initFrom(&aEdit);
    panel.rect = aEdit.contentsRect();
    panel.lineWidth = aEdit.hasFrame()
                          ? aEdit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &aEdit)
                          : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    panel.features = QStyleOptionFrame::None;
    const QRect contents =
        aEdit.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &aEdit);
    return contents.marginsRemoved(aEdit.textMargins()).adjusted(2, 0, -2, 0);
}

// The width the text needs on the line, in pixels.
inline int LineEdit_TextNeeds(const QLineEdit &aEdit, const QString &aText)
{
    const QFontMetricsF metrics(aEdit.font());
    return int(std::ceil(metrics.horizontalAdvance(aText))) + 1 +
           int(std::ceil(std::max(0.0, -metrics.minLeftBearing()))) +
           int(std::ceil(std::max(0.0, -metrics.minRightBearing())));
}

inline bool LineEdit_ShowsWholeText(const QLineEdit &aEdit)
{
    return LineEdit_TextNeeds(aEdit, aEdit.text()) <= LineEdit_TextLine(aEdit).width();
}

// Whether the line shows the text from its first character: the cursor
// stands before it and no further left than the line's start. Meaningful
// once the edit has been painted, which scrolls the line to its cursor.
inline bool LineEdit_ShowsTextStart(const QLineEdit &aEdit)
{
    const QRect cursor = aEdit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return aEdit.cursorPosition() == 0 &&
           cursor.left() + cursor.width() / 2 >= LineEdit_TextLine(aEdit).left();
}
