#pragma once
// Pictures of windows on a real X server, for a look at them and for checks
// that they show something whole: a window's own picture, the screen around a
// dialog and its graph, and a sheet of every page of a dialog. With
// ORYX_PICTURES set to a folder they are written there.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPoint>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

// The share of a picture's pixels that are not the white background.
inline double DrawnShare(const QImage &aImage)
{
    int64_t drawn = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if ((aImage.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++drawn;
    return double(drawn) / double(aImage.width() * aImage.height());
}

// The colour most pixels of aImage show besides the white background and
// black.
inline QRgb MostShownColour(const QImage &aImage)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x) {
            const QRgb c = aImage.pixel(x, y) & 0xFFFFFF;
            if (c != 0xFFFFFF && c != 0)
                ++counts[c];
        }
    QRgb most = 0;
    int mostCount = 0;
    for (const auto &[colour, count] : counts)
        if (count > mostCount) {
            most = colour;
            mostCount = count;
        }
    return most;
}

// The folder of ORYX_PICTURES, made when missing; empty when it is not set.
inline QString Shot_Folder()
{
    const QString dir = qEnvironmentVariable("ORYX_PICTURES");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

// The folder to write screen pictures to, or empty when none are wanted: they
// need a real X server.
inline QString Shot_Dir()
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return QString();
    return Shot_Folder();
}

// With ORYX_PICTURES set to a folder, aImage is written there for a look.
inline void Keep_Picture(const QImage &aImage, const QString &aName)
{
    const QString folder = Shot_Folder();
    if (!folder.isEmpty())
        aImage.save(QDir(folder).filePath(aName));
}

inline QImage Window_Shot(QWidget &aWindow, const char *aName)
{
    const QImage image = aWindow.screen()->grabWindow(aWindow.winId()).toImage();
    Keep_Picture(image, QString::fromLatin1(aName));
    return image;
}

inline int Shot_Colours(const QImage &aImage)
{
    QSet<QRgb> seen;
    for (int y = 0; y < aImage.height(); y += 2)
        for (int x = 0; x < aImage.width(); x += 2)
            seen.insert(aImage.pixel(x, y));
    return int(seen.size());
}

// Every visible label and button of the window shows its whole text.
inline void Expect_TextsWhole(QWidget &aWindow)
{
    for (QLabel *label : aWindow.findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width())
                << label->objectName().toStdString();
        }
    }
    for (QAbstractButton *button : aWindow.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->objectName().toStdString();
        }
    }
}

// The window shown at aAt and exposed: its texts whole, its picture
// (aName) more than a blank.
inline void Expect_ShownWhole(QWidget &aWindow, const QPoint &aAt, const char *aName)
{
    aWindow.move(aAt);
    aWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aWindow));
    // The layouts and paints that showing posted run before the checks.
    QCoreApplication::sendPostedEvents();
    Expect_TextsWhole(aWindow);
    EXPECT_GT(Shot_Colours(Window_Shot(aWindow, aName)), 4) << aName;
}

// Every visible page of a dialog side by side, four to a row.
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

// The screen within aArea, once every shown window is exposed and what is
// pending was painted.
inline void Save_Screen(const QString &aFile, const QRect &aArea)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    QCoreApplication::sendPostedEvents();
    QScreen *screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0, aArea.x(), aArea.y(), aArea.width(), aArea.height()).save(aFile);
}

// The frames of the windows together, with a margin.
inline QRect Union_Frames(const std::vector<QWidget *> &aWidgets)
{
    QRect r;
    for (QWidget *w : aWidgets)
        r = r.united(w->frameGeometry());
    return r.adjusted(-10, -10, 10, 10);
}
