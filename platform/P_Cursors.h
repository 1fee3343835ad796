#pragma once
// The program's table of cursors by number, as the screen of the original
// platform keeps it: graph items and drags set a number, the table gives the
// shape.

#include <QCursor>

#include <cstdint>

void Cursors_Set(int32_t aId, const QCursor &aCursor);
bool Cursors_Has(int32_t aId);
// An unknown number gives the arrow.
QCursor Cursors_Get(int32_t aId);
