#pragma once

// Answers a modal window from a timer while the test blocks in its exec().

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

// Calls aAnswer once with the first modal window of type T that appears
// (polled every 10 ms, for at most 5 s), so that a test can look at the window
// and close it.
template <typename T>
void Answer_NextModal(std::function<void(T *)> aAnswer)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, aAnswer] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            aAnswer(window);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Runs aCommand and rejects every modal dialog it opens, as soon as it shows;
// returns how many there were. Nothing is left pending for later tests.
inline int Reject_ModalsOf(const std::function<void()> &aCommand)
{
    int opened = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&opened] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ++opened;
            dialog->reject();
        }
    });
    timer.start();
    aCommand();
    return opened;
}
