// Makes the pictures of the help pages: the program's own windows with the
// default venue, started as the program starts them, at a fixed size, style
// and font, so that every machine draws the same pictures. Each window is
// reached by the road a user takes (the menu's commands, F3 in a field) and
// pictured once it has drawn itself.
//
//   OryxHelpPictures <folder>
//
// The 3D view needs OpenGL, so the pictures are made on an X server; on a
// platform without OpenGL the windows are pictured with an empty view.

#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"
#include "MVLib/K_Application.h"
#include "MVLib/K_MouseRot.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Main_Form.h"
#include "app/printing/Oryx_Print_Form.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "platform/P_MessageBox.h"
#include "platform/P_Printer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The view turned so that the side walls' surrounds, both layers, stand out
// between the floor and the top surrounds.
const T3Vector cSurroundAngles{-262, 180, 30};

QString FFolder;
int FFailures = 0;

void Settle(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void Save(const QImage &aImage, const char *aName)
{
    const QString path = QDir(FFolder).filePath(QString::fromLatin1(aName));
    if (aImage.isNull() || !aImage.save(path)) {
        std::fprintf(stderr, "OryxHelpPictures: %s was not written\n", qPrintable(path));
        ++FFailures;
    }
}

void Save_Window(QWidget *aWindow, const char *aName)
{
    Save(aWindow->grab().toImage(), aName);
}

// Runs aCommand, which opens a modal window of type T; once that has drawn
// itself aPicture takes it, and the window is closed.
template <typename T>
void Picture_Modal(const std::function<void()> &aCommand, const std::function<void(T *)> &aPicture)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (window == nullptr || seen)
            return;
        seen = true;
        poll.stop();
        Settle(600);
        aPicture(window);
        static_cast<QDialog *>(window)->reject();
    });
    poll.start();
    aCommand();
    // A command may open its window only once its posted message is handled.
    for (int i = 0; i < 150 && !seen; ++i)
        Settle(20);
    if (!seen) {
        std::fprintf(stderr, "OryxHelpPictures: a window did not open\n");
        ++FFailures;
    }
}

QAction *Action(QObject *aActions, const char *aName)
{
    return aActions->findChild<QAction *>(QString::fromLatin1(aName));
}

void Press_Key(QWidget *aWidget, int aKey)
{
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
    QApplication::sendEvent(aWidget, &press);
}

void Make_Pictures()
{
    TForm_Main form;
    auto *actions = new TActions_Main(&form);
    form.MainFiler().Set_CommandLine({});
    form.show();
    // The start-up (settings, new project), then the first layout.
    for (int i = 0; i < 100 && !form.Timer()->isActive(); ++i)
        Settle(20);
    form.Timer_Timer();
    Settle(600);
    Save_Window(&form, "main-window.png");

    // The view as the user turns it, pictured as the program copies it.
    TOryxDrawGLControl *view = form.Form_DrawGL()->DrawGLControl();
    view->DrawGLRot().Set_RotAngles(cSurroundAngles);
    form.Form_DrawGL()->Draw(false);
    Settle(300);
    QImage picture(720, 720, QImage::Format_RGB32);
    form.Form_DrawGL()->DrawForPrinting(picture);
    Save(picture, "view3d-surrounds.png");
    view->DrawGLRot().Set_RotAngles(Oryx_DrawGL_InitialRotAngles);
    form.Form_DrawGL()->Draw(false);

    Picture_Modal<QDialog>([&] { Action(actions, "Action_Project_Units")->trigger(); },
                           [](QDialog *aForm) { Save_Window(aForm, "units-dialog.png"); });
    Picture_Modal<TForm_Print>([&] { Action(actions, "Action_Project_Print")->trigger(); },
                               [](TForm_Print *aForm) {
                                   aForm->resize(736, 667);
                                   Settle(400);
                                   Save_Window(aForm, "print-window.png");
                               });
    Picture_Modal<QDialog>(
        [&] {
            // The key goes where the user's would: the text box inside the field.
            QWidget *box = form.NEd_VenueLength->findChild<QLineEdit *>();
            box->setFocus();
            Press_Key(box, Qt::Key_F3);
        },
        [](QDialog *aForm) { Save_Window(aForm, "input-field-properties.png"); });

    // As the program shows it after opening a file the user may not write.
    TForm_ReadOnly_Form protection(&form);
    protection.Set_Param(QStringLiteral("/home/designer/Venues/Hall.oryn"));
    protection.show();
    Settle(300);
    Save_Window(&protection, "file-protection.png");
    protection.close();

    form.MainFiler().Clear_Modified(false);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: OryxHelpPictures <folder>\n");
        return 2;
    }
    // Whatever the desktop says: one pixel per pixel, no theme, no settings
    // of the user's.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("QT_STYLE_OVERRIDE");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc")).toLocal8Bit());

    Set_ProgramIdentity();
    TKApplication app(argc, argv);
    QApplication::setApplicationName(Prg_Title);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // The fonts the forms ask for, as a Debian desktop with the program's
    // fonts gives them.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    FFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(FFolder);

    // No printer: the sheet is laid out on A4, as the program prints to PDF.
    TPrintQueues none;
    none.Names = [] { return QStringList(); };
    none.DefaultName = [] { return QString(); };
    none.DefaultPaper = [](const QString &) {
        return TPrintQueuePaper{QPageSize(QPageSize::A4), QPageLayout::Portrait};
    };
    Set_PrintQueues(none);
    // A box would wait for a click nobody gives; it is told on the console.
    Set_MessageBoxDisplay([](const TMessageBoxRequest &aRequest) {
        std::fprintf(stderr, "OryxHelpPictures: %s\n", qPrintable(aRequest.Text));
        return QMessageBox::Ok;
    });

    Start_ProgramServices();
    Make_Pictures();
    GraphUnits_Shutdown();
    return FFailures == 0 ? 0 : 1;
}
