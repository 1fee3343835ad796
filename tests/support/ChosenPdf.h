#pragma once

// Where no print queue is installed, the platform's own printer prints into a
// PDF file that the user names in a file dialog. For as long as an object of
// this class lives, every file dialog chooses the name a test holds, as it is
// at the time of the print; then the dialog runs as it would again and the
// printer forgets the file.

#include "MVLib/MV.Vcl.Dialogs.h"
#include "platform/P_Printer.h"

#include <QPrinter>
#include <QString>

class TChosenPdf
{
public:
    explicit TChosenPdf(const QString &aTarget)
    {
        Set_FileDialogRunner([&aTarget](TMVFileDialogWindow &aDialog) {
            aDialog.selectFile(aTarget);
            return int(QDialog::Accepted);
        });
    }
    // The name is read at each print: it must outlive the object.
    explicit TChosenPdf(QString &&) = delete;
    ~TChosenPdf()
    {
        Set_FileDialogRunner({});
        Current_Printer().setOutputFileName(QString());
    }
    TChosenPdf(const TChosenPdf &) = delete;
    TChosenPdf &operator=(const TChosenPdf &) = delete;
};
