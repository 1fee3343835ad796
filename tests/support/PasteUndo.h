#pragma once

// Pastes into a numeric field's inner editor, each undone as a user undoes
// it: the text from before the paste comes back, whether the pasted text held
// a line break or not, and the paste is one step of the undo of its own.

#include "MVLib/KI_Ctrls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct TPasteUndoCase
{
    const char *Clip;
    const char *Before; // typed key by key; "|" is the cursor, "[...]" the selection
    const char *Pasted;
};

// At the cursor; "12|" is typed just before the paste, without a cursor move
// between them.
inline const std::vector<TPasteUndoCase> cPasteAtCursorCases = {
    {"40\r\n", "1|2", "1402"}, {"40\n", "12|", "1240"}, {"40\r", "|", "40"},
    {"40\n50\n", "5|", "540"}, {"40", "1|2", "1402"}, // no break: Qt's own paste
};
// Over a selection, which the paste replaces.
inline const std::vector<TPasteUndoCase> cPasteOverSelectionCases = {
    {"40\r\n", "[12]", "40"},
    {"7\n", "1[23]", "17"},
};

// Opens aEdit's context menu as a right click does and clicks its entry
// aEntry ("&Paste", "&Undo"), which must be enabled.
inline void Click_ContextMenuEntry(QLineEdit *aEdit, const QString &aEntry)
{
    const QPoint at(4, aEdit->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, aEdit->mapToGlobal(at));
    QApplication::sendEvent(aEdit, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu) << "no context menu";
    QAction *entry = nullptr;
    for (QAction *action : menu->actions())
        if (action->text().section(u'\t', 0, 0) == aEntry)
            entry = action;
    if (!entry || !entry->isEnabled()) {
        menu->close();
        FAIL() << aEntry.toStdString() << " is not offered";
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    EXPECT_FALSE(menu->isVisible());
}

// For each case and each way of undoing: types the case's text into the
// emptied field, puts its clip into aMode, pastes with aPaste, and expects the
// pasted text, then the text from before the paste back.
inline void Expect_PastesUndo(TMVNEdit *aField, QClipboard::Mode aMode,
                              const std::vector<TPasteUndoCase> &aCases,
                              const std::function<void()> &aPaste)
{
    QLineEdit *edit = aField->Edit();
    const auto ctrlZ = [edit] { QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier); };
    struct TUndo
    {
        const char *Name;
        std::function<void(const QString &aPasted)> Run;
    };
    const TUndo undos[] = {
        {"Ctrl+Z", [&](const QString &) { ctrlZ(); }},
        {"the context menu's Undo",
         [edit](const QString &) { Click_ContextMenuEntry(edit, QLineEdit::tr("&Undo")); }},
        // A key typed after the paste is a step of its own.
        {"a key, then Ctrl+Z twice",
         [&](const QString &aPasted) {
             QTest::keyClick(edit, Qt::Key_9);
             ctrlZ();
             EXPECT_EQ(aField->Text(), aPasted) << "after the first Ctrl+Z";
             ctrlZ();
         }},
    };
    for (const TPasteUndoCase &c : aCases) {
        for (const TUndo &undo : undos) {
            const QString shown = QString::fromLatin1(c.Clip)
                                      .replace(u'\n', QStringLiteral("\\n"))
                                      .replace(u'\r', QStringLiteral("\\r"));
            SCOPED_TRACE(shown.toStdString() + " into " + c.Before + ", undone by " + undo.Name);
            QString before = QString::fromLatin1(c.Before);
            const qsizetype cursor = before.indexOf(u'|');
            const qsizetype selStart = before.indexOf(u'[');
            const qsizetype selEnd = before.indexOf(u']');
            before.remove(u'|').remove(u'[').remove(u']');
            aField->Set_Text(QString());
            aField->setFocus();
            QTest::keyClicks(edit, before);
            if (selStart >= 0)
                edit->setSelection(int(selStart), int(selEnd - selStart - 1));
            else
                edit->setCursorPosition(int(cursor));
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.Clip), aMode);
            aPaste();
            const QString pasted = QString::fromLatin1(c.Pasted);
            EXPECT_EQ(aField->Text(), pasted);
            undo.Run(pasted);
            EXPECT_EQ(aField->Text(), before);
        }
    }
}
