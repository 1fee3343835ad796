#include "platform/P_MessageBox.h"

#include <QAbstractButton>

namespace {

TMessageBoxDisplay &Installed_Display()
{
    static TMessageBoxDisplay display;
    return display;
}

// The program's texts break lines with \r\n or a lone \r; a label wants \n.
QString Text_WithLineFeeds(QString aText)
{
    aText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    aText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return aText;
}

// The button that closing the box stands for, found as the box itself does:
// the Cancel-like button, else the only No-like one, else the only button.
QAbstractButton *Escape_Button(const QMessageBox &aBox)
{
    const QList<QAbstractButton *> buttons = aBox.buttons();
    if (buttons.size() == 1)
        return buttons.front();
    QAbstractButton *noButton = nullptr;
    int noButtons = 0;
    for (QAbstractButton *button : buttons) {
        const QMessageBox::ButtonRole role = aBox.buttonRole(button);
        if (role == QMessageBox::RejectRole)
            return button;
        if (role == QMessageBox::NoRole) {
            noButton = button;
            ++noButtons;
        }
    }
    return noButtons == 1 ? noButton : nullptr;
}

QMessageBox::StandardButton Exec_MessageBox(const TMessageBoxRequest &aRequest)
{
    const std::unique_ptr<QMessageBox> box = Create_MessageBox(aRequest);
    box->exec();
    // A box closed without a click (window closed, rejected) counts as its
    // escape button.
    QAbstractButton *answer = box->clickedButton();
    if (!answer)
        answer = Escape_Button(*box);
    return answer ? box->standardButton(answer) : QMessageBox::NoButton;
}

} // namespace

std::unique_ptr<QMessageBox> Create_MessageBox(const TMessageBoxRequest &aRequest)
{
    // No parent: the box is centred on the screen, not on some window.
    auto box = std::make_unique<QMessageBox>(aRequest.Icon, aRequest.Caption,
                                             Text_WithLineFeeds(aRequest.Text), aRequest.Buttons);
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    if (aRequest.Default != QMessageBox::NoButton)
        box->setDefaultButton(aRequest.Default);
    return box;
}

QMessageBox::StandardButton Show_MessageBox(const TMessageBoxRequest &aRequest)
{
    const TMessageBoxDisplay &display = Installed_Display();
    return display ? display(aRequest) : Exec_MessageBox(aRequest);
}

TMessageBoxDisplay Set_MessageBoxDisplay(TMessageBoxDisplay aDisplay)
{
    TMessageBoxDisplay previous = std::move(Installed_Display());
    Installed_Display() = std::move(aDisplay);
    return previous;
}
