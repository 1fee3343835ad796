#pragma once

// Pictures of the graph dialogs for a look at them: the screen around a
// dialog and its graph, and a sheet of every page of a dialog. They are
// written to the folder ORYX_PICTURES, under a real X server only.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <vector>

namespace dialogshots {

// The folder to write to, or empty when no pictures are wanted.
inline QString Shot_Dir()
{
    const QString dir = qEnvironmentVariable("ORYX_PICTURES");
    if (dir.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return QString();
    QDir().mkpath(dir);
    return dir;
}

inline QImage Pages_Sheet(QWidget &aForm, QTabWidget &aPages)
{
    std::vector<QImage> shots;
    for (int i = 0; i < aPages.count(); ++i) {
        if (!aPages.isTabVisible(i))
            continue;
        aPages.setCurrentIndex(i);
        QApplication::processEvents();
        shots.push_back(aForm.grab().toImage());
    }
    const int w = shots.empty() ? 1 : shots.front().width();
    const int h = shots.empty() ? 1 : shots.front().height();
    const int columns = 4;
    const int rows = (int(shots.size()) + columns - 1) / columns;
    QImage sheet(columns * (w + 8), std::max(rows, 1) * (h + 8), QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    QPainter p(&sheet);
    for (size_t k = 0; k < shots.size(); ++k)
        p.drawImage(int(k % columns) * (w + 8) + 4, int(k / columns) * (h + 8) + 4, shots[k]);
    return sheet;
}

inline void Save_Screen(const QString &aFile, const QRect &aArea)
{
    QApplication::processEvents();
    QTest::qWait(200);
    QScreen *screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0, aArea.x(), aArea.y(), aArea.width(), aArea.height()).save(aFile);
}

inline QRect Union_Frames(const std::vector<QWidget *> &aWidgets)
{
    QRect r;
    for (QWidget *w : aWidgets)
        r = r.united(w->frameGeometry());
    return r.adjusted(-10, -10, 10, 10);
}

} // namespace dialogshots
