#pragma once
// The program's about box: its version, the operating system and the memory,
// and how to reach the maker.

#include "MVLib/K_Procs_Help.h"

class QDialogButtonBox;
class QLabel;
class QTabWidget;

class TForm_OryxAbout : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_OryxAbout(QWidget *aOwner);

    QTabWidget *PageControl = nullptr;
    QLabel *Label_Version = nullptr;
    QLabel *Label_OSInfo = nullptr;
    QLabel *Label_Mem = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

private:
    void Setup_FormAbout();
    void FormCreate();
};

// Shows the about box modally over the main form and frees it.
void Show_OryxAbout();
