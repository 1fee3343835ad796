#pragma once
// Owner-draw of one line of the colour-map list: a heading as plain text, a
// map as its palette strip with its name, and the line's text in bold at the
// right, both shown inverted over the colours.

#include "MVLib/graph/XG_Style_Contours.h"

#include <QString>

class QPainter;

// Rect is the line's rectangle, right and bottom exclusive as the list gives
// it. A selected map line gets a dot before its strip; a map without colours
// draws nothing. Built-in maps show Text as "Text (internal)".
void Draw_ContourColorItem(QPainter &Canvas, const TRect &Rect, bool aSelected,
                           const TContourColor *Map, const QString &Text);
