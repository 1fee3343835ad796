#pragma once
// The library's generic about box: module name, program version, operating
// system and memory, and the software house that ships the program.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TForm_About : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_About(QWidget *aOwner);

    // The module's name, or the program title when aText is empty.
    void SetModuleName(const QString &aText);

    QFrame *Panel = nullptr;
    QLabel *Label_ModuleName = nullptr;
    QLabel *Label_VersionCaption = nullptr;
    QLabel *Label_Version = nullptr;
    QLabel *Label_OSCaption = nullptr;
    QLabel *Label_OSInfo = nullptr;
    QLabel *Label_MemCaption = nullptr;
    QLabel *Label_Mem = nullptr;
    QLabel *Label_Company = nullptr;
    QPushButton *Button_Esc = nullptr;

private:
    void Setup_FormAbout();
    void FormCreate();
};

// Fills the three labels with the program version ("unknown" where it has
// none), the operating system and the memory; a label whose text cannot be
// found out stays empty.
void Fill_SysInfoLabels(QLabel *aVersion, QLabel *aOSInfo, QLabel *aMem);

// Shows the about box modally over the main form.
void ShowLibraryAbout(const QString &ModuleName);
