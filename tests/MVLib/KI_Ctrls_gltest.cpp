#include "MVLib/KI_Ctrls.h"

#include "support/PasteUndo.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The selection's middle click needs a system that has a selection: an X
// server. A paste that held a line break is undone as any other there too.
TEST(NEditSelection, AMiddleClickPasteWithALineBreakIsUndoneAsAnyOther)
{
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    QWidget window;
    window.setGeometry(100, 100, 300, 100);
    auto *field = new TMVNEdit(&window);
    field->ChangeUnit(0, 100000, 3, ut_SCI, 0);
    field->move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No window manager hands out the focus here.
    QApplication::setActiveWindow(&window);
    QLineEdit *edit = field->Edit();
    // A click at the cursor, which the press leaves where it is.
    Expect_PastesUndo(field, QClipboard::Selection, cPasteAtCursorCases, [edit] {
        const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QTest::mouseClick(edit, Qt::MiddleButton, {}, at);
    });
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

} // namespace
