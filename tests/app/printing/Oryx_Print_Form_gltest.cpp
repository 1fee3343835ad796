#include "app/printing/Oryx_Print_Form.h"

#include "MVLib/K_OpenGL.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "PrintTestSupport.h"
#include "app/printing/Oryx_Print_Utils.h"
#include "app/printing/PSPreview.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "platform/P_MessageBox.h"
#include "tests/support/ChosenPdf.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ModeBitsOnly.h"
#include "tests/support/PdfFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/VenueScene.h"
#include "tests/support/WatchedFifo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

#include <sys/stat.h>

namespace {

void Wait(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

class PrintFormViewTest : public FakePrinterTest
{
};

// The texts of the message boxes shown for as long as it lives, added to
// aTexts and answered with OK. With ORYX_PICTURES set to a folder each box is
// also saved there as the user sees it, under the name aShotName gives for
// its text.
class TRecordedBoxes
{
public:
    TRecordedBoxes(QStringList &aTexts, std::function<QString(const QString &)> aShotName)
        : FOldDisplay(
              Set_MessageBoxDisplay([&aTexts, aShotName](const TMessageBoxRequest &aRequest) {
                  aTexts.append(aRequest.Text);
                  const QString folder = qEnvironmentVariable("ORYX_PICTURES");
                  if (!folder.isEmpty()) {
                      const auto box = Create_MessageBox(aRequest);
                      box->show();
                      Wait(200);
                      box->screen()
                          ->grabWindow(box->winId())
                          .save(QDir(folder).filePath(aShotName(aRequest.Text)));
                  }
                  return QMessageBox::Ok;
              }))
    {}
    ~TRecordedBoxes() { Set_MessageBoxDisplay(FOldDisplay); }
    TRecordedBoxes(const TRecordedBoxes &) = delete;
    TRecordedBoxes &operator=(const TRecordedBoxes &) = delete;

private:
    TMessageBoxDisplay FOldDisplay;
};

// The default venue shown in its 3D view, with the lists the main form hands
// the print form, under the program's own title and company.
struct TDefaultVenueSheet
{
    TDefaultVenueSheet()
    {
        Prg_Title = QStringLiteral("Oryx Layout Advisor");
        Prg_CompanyName = QStringLiteral("VELMAR");
        Build_DefaultVenueScene(scene);
        view.Setup_DrawElements(&scene.Elements);
        view.show();
        Wait(100);
        Get_VenueDimTexts(scene.Venue, venueDim);
        Get_SpeakerTexts(scene.Speaker, speaker);
        Get_LayoutTexts(scene.FOH, scene.SR, scene.Top, output);
    }
    ~TDefaultVenueSheet()
    {
        Prg_Title = oldTitle;
        Prg_CompanyName = oldCompany;
    }
    TDefaultVenueSheet(const TDefaultVenueSheet &) = delete;
    TDefaultVenueSheet &operator=(const TDefaultVenueSheet &) = delete;

    // Hands the lists and the view to aForm, as from a project of that name.
    void Set_Params(TForm_Print &aForm, const QString &aProject)
    {
        aForm.Set_Params(aProject, venueDim, speaker, output, &view);
    }

    const QString oldTitle = Prg_Title;
    const QString oldCompany = Prg_CompanyName;
    TVenueScene scene;
    TForm_DrawGL view{nullptr, false};
    QStringList venueDim, speaker, output;
};

// The print form on the default venue sheet, shown as the main form opens it
// for a project of that name.
struct TShownPrintForm
{
    explicit TShownPrintForm(const QString &aProject)
    {
        sheet.Set_Params(form, aProject);
        form.show();
        Wait(100);
    }

    TDefaultVenueSheet sheet;
    TForm_Print form{nullptr};
};

// The print form as the main form opens it: the default venue's lists and
// its 3D view, on the fake A4 printer.
TEST_F(PrintFormViewTest, PreviewsTheDefaultVenueSheetWithItsPicture)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TDefaultVenueSheet sheet;
    {
        TForm_Print form(nullptr);
        sheet.Set_Params(form, QStringLiteral("/home/user/Default venue.oryn"));
        form.show();
        Wait(200);

        // The picture fills the page area's width below the text block; the
        // page area's centre, right of the text, shows the venue.
        QImage page;
        form.Preview()->GetContentBitmap(page);
        ASSERT_EQ(page.size(), QSize(2480, 3508));
        int coloured = 0;
        for (int y = 1500; y < 2600; y += 10)
            for (int x = 1300; x < 2300; x += 10) {
                const QColor c = page.pixelColor(x, y);
                coloured += c.saturation() > 40;
            }
        EXPECT_GT(coloured, 50) << "the 3D picture is on the sheet";

        // With ORYX_PICTURES set to a folder, the form as the user sees it is
        // written there.
        const QString folder = qEnvironmentVariable("ORYX_PICTURES");
        if (!folder.isEmpty()) {
            form.grab().save(QDir(folder).filePath(QStringLiteral("print_form.png")));
            page.scaled(page.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(QDir(folder).filePath(QStringLiteral("print_form_page.png")));
        }
    }
}

// The sheet with its picture printed into a PDF file on the platform's own
// printer, as on a machine without a print queue: onto a full disk the print
// fails with its cause and leaves no file, and the next print, into a
// healthy folder, writes the whole sheet.
TEST(PrintFormPdf, APrintOntoAFullDiskFailsWithItsCauseAndTheNextPrintsWhole)
{
    if (!Printer_Names().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    const TFullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    ASSERT_TRUE(GL_LoadLibraries());
    QStringList boxes;
    const TRecordedBoxes recorded(
        boxes, [](const QString &) { return QStringLiteral("print_full_disk.png"); });
    QString target = disk.Path(QStringLiteral("Hall.pdf"));
    const TChosenPdf chosen(target);

    {
        TShownPrintForm shown(QStringLiteral("/home/user/Hall.oryn"));
        TForm_Print &form = shown.form;
        form.Button_Print->click();
        const QString failed = QStringLiteral("The printer could not finish the document.\r\n") +
                               target + QStringLiteral("\r\nNo space left on device");
        EXPECT_EQ(boxes, QStringList{failed});
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(form.Printing());
        EXPECT_TRUE(form.Button_Print->isEnabled());

        boxes.clear();
        const QTemporaryDir healthy;
        target = healthy.filePath(QStringLiteral("Hall.pdf"));
        form.Button_Print->click();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(Pdf_EndsWhole(target));
        const int pages = Pdf_ReaderPages(target);
        if (pages >= 0) {
            EXPECT_EQ(pages, 1);
        }
        // The sheet's picture makes most of it.
        EXPECT_GT(QFileInfo(target).size(), 100 * 1024);
    }
}

// The sheet printed over files that were there: a print that the full disk
// cannot take keeps the earlier printout byte for byte and names its cause;
// a pipe named as the file is refused at once and stays; a file that its
// user may write and not read gets the whole sheet.
TEST(PrintFormPdf, APrintKeepsWhatWasThereAndNeverWaitsOnAPipe)
{
    if (!Printer_Names().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    const TFullDisk disk({QStringLiteral("Hall.pdf")});
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    ASSERT_TRUE(disk.Filled());
    ASSERT_TRUE(GL_LoadLibraries());
    QStringList boxes;
    const TRecordedBoxes recorded(boxes, [](const QString &aText) {
        return aText.contains(QStringLiteral("regular"))
                   ? QStringLiteral("print_pipe.png")
                   : QStringLiteral("print_over_earlier_full_disk.png");
    });
    QString target = disk.Path(QStringLiteral("Hall.pdf"));
    const TChosenPdf chosen(target);

    {
        TShownPrintForm shown(QStringLiteral("/home/user/Hall.oryn"));
        TForm_Print &form = shown.form;
        form.Button_Print->click();
        EXPECT_EQ(boxes,
                  QStringList{QStringLiteral("The printer could not finish the document.\r\n") +
                              target + QStringLiteral("\r\nNo space left on device")});
        EXPECT_EQ(Read_Bytes(target), cEarlierPdf);

        boxes.clear();
        const QTemporaryDir healthy;
        target = healthy.filePath(QStringLiteral("pipe.pdf"));
        {
            const TWatchedFifo fifo(target, TWatchedFifo::ReadersAndWriters);
            ASSERT_TRUE(fifo.Made());
            QElapsedTimer clock;
            clock.start();
            form.Button_Print->click();
            EXPECT_LT(clock.elapsed(), 900);
            EXPECT_EQ(boxes,
                      QStringList{QStringLiteral("The printer could not start the document.\r\n") +
                                  target + QStringLiteral("\r\nIt is not a regular file.")});
            EXPECT_TRUE(QFileInfo(target).exists() && !QFileInfo(target).isFile());
            EXPECT_FALSE(fifo.WriterWasBlocked());
            EXPECT_FALSE(form.Printing());
            EXPECT_TRUE(form.Button_Print->isEnabled());
        }

        boxes.clear();
        target = healthy.filePath(QStringLiteral("Drop box.pdf"));
        ASSERT_TRUE(Write_WriteOnlyPdf(target));
        {
            const TModeBitsOnly modeBits;
            ASSERT_TRUE(modeBits.Holds());
            form.Button_Print->click();
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(Pdf_EndsWhole(target));
        EXPECT_GT(QFileInfo(target).size(), 100 * 1024);
        struct stat kept = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &kept), 0);
        EXPECT_EQ(kept.st_mode & 07777, 0222u);
    }
}

} // namespace
