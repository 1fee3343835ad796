/*
 * Keeps cursors by number in one table built on first use; setting a number again replaces the
 * cursor it had.
 */
#include "platform/P_Cursors.h"

#include <QHash>

namespace {

QHash<int32_t, QCursor> &Table()
{
    static QHash<int32_t, QCursor> table;
    return table;
}

} // namespace

void Cursors_Set(int32_t aId, const QCursor &aCursor)
{
    Table().insert(aId, aCursor);
}

bool Cursors_Has(int32_t aId)
{
    return Table().contains(aId);
}

QCursor Cursors_Get(int32_t aId)
{
    return Table().value(aId, QCursor(Qt::ArrowCursor));
}
