#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

// One standard message box as the program asks for it.
struct TMessageBoxRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    // The button Return presses; NoButton leaves the choice to the box.
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Shows a box modally and answers the button pressed; closing the box
// answers its escape button.
using TMessageBoxDisplay =
    std::function<QMessageBox::StandardButton(const TMessageBoxRequest &aRequest)>;

// The platform's standard message box: centred on the screen, modal for the
// whole application, without a help button.
QMessageBox::StandardButton Show_MessageBox(const TMessageBoxRequest &aRequest);

// Replaces the display, so that tests can answer without a window; an empty
// function brings back the real box. Returns the display in use before.
TMessageBoxDisplay Set_MessageBoxDisplay(TMessageBoxDisplay aDisplay);

// The real box for a request, not yet shown.
std::unique_ptr<QMessageBox> Create_MessageBox(const TMessageBoxRequest &aRequest);
