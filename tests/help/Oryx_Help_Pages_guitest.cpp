// The help pages as the build puts them beside the program: every window's
// F1 reaches its own topic, every link and picture of the pages resolves, and
// the pages are valid HTML.

#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/XI_EditProp_Form.h"
#include "app/Oryx_About_Form.h"
#include "app/Oryx_Units_Form.h"
#include "app/printing/Oryx_Print_Form.h"
#include "app/printing/PSToolbar.h"
#include "platform/P_Help.h"
#include "support/Eventually.h"
#include "support/KeyClock.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

#include <map>
#include <set>

#ifndef ORYX_HELP_BUILD_DIR
#error "the tests need the folder the build puts the help pages in"
#endif

namespace {

QString Help_Folder()
{
    return QStringLiteral(ORYX_HELP_BUILD_DIR);
}

QStringList Pages()
{
    return QDir(Help_Folder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QString Read_Page(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    return QString::fromUtf8(file.readAll());
}

std::set<QString> Ids_Of(const QString &aText)
{
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    std::set<QString> ids;
    for (auto it = id.globalMatch(aText); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

// Each window's help as the user asks for it, with the program's own pages
// and a viewer that keeps the addresses it is given.
class HelpPages : public MainForm
{
    // Each F1 the user's own press.
    TKeyClockScope FKeyClock;

protected:
    void SetUp() override
    {
        MainForm::SetUp();
        FSavedHelp = Prg_HtmlHelpFile;
        // An absolute name, which the program's folder does not change.
        Prg_HtmlHelpFile = QDir(Help_Folder()).filePath(QStringLiteral("index.html"));
        Set_HelpViewer([this](const QUrl &aUrl) {
            FOpened.push_back(aUrl);
            return true;
        });
    }
    void TearDown() override
    {
        Set_HelpViewer({});
        Prg_HtmlHelpFile = FSavedHelp;
        MainForm::TearDown();
    }

    QAction *Action(const char *aName)
    {
        auto *a = FActions->findChild<QAction *>(QString::fromLatin1(aName));
        EXPECT_TRUE(a) << aName;
        return a;
    }

    // Presses F1 where the user's key lands in aForm: the focused control.
    static void Press_F1(QWidget *aForm)
    {
        QWidget *target = aForm->focusWidget() ? aForm->focusWidget() : aForm;
        QTest::keyClick(target, Qt::Key_F1);
    }

    // The page that the one address given to the viewer since the last call
    // names, as a name inside the help folder ("units.html"), after checking
    // that it is a page there, without a fragment, which a desktop would drop.
    QString Opened_Page()
    {
        const std::vector<QUrl> opened = std::exchange(FOpened, {});
        if (opened.size() != 1)
            return QStringLiteral("%1 addresses").arg(opened.size());
        const QUrl &url = opened[0];
        EXPECT_FALSE(url.hasFragment()) << url.toString().toStdString();
        const QFileInfo page(url.toLocalFile());
        EXPECT_TRUE(page.isFile()) << url.toString().toStdString();
        EXPECT_EQ(page.absolutePath(), QFileInfo(Help_Folder()).absoluteFilePath());
        return page.fileName();
    }

    QString FSavedHelp;
    std::vector<QUrl> FOpened;
};

TEST_F(HelpPages, EveryWindowsHelpOpensItsOwnTopic)
{
    TForm_Main &form = Start();
    std::map<std::string, QString> seen;

    Find<TMVNEdit>("NEd_VenueWidth")->Edit()->setFocus();
    Press_F1(&form);
    seen["main window"] = Opened_Page();
    Action("Action_Help")->trigger();
    seen["Help menu"] = Opened_Page();
    Show_HtmlHelp(3, &form);
    seen["start topic"] = Opened_Page();

    const auto f1 = [&](const char *aWhere) {
        return [&, aWhere](QDialog *aForm) {
            Press_F1(aForm);
            seen[aWhere] = Opened_Page();
            aForm->done(QDialog::Rejected);
        };
    };
    Answer_NextModal<TForm_Units>([&](TForm_Units *aForm) {
        aForm->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help)->click();
        seen["units dialog's Help"] = Opened_Page();
        f1("units dialog")(aForm);
    });
    Action("Action_Project_Units")->trigger();
    Answer_NextModal<TForm_Print>([&](TForm_Print *aForm) {
        aForm->PreviewToolbar()->Button(btnUser)->click();
        seen["print toolbar's help"] = Opened_Page();
        f1("print window")(aForm);
    });
    Action("Action_Project_Print")->trigger();
    Answer_NextModal<TForm_OryxAbout>(f1("about box"));
    Action("Action_Help_About")->trigger();
    // F3 in a field opens its properties.
    Answer_NextModal<TForm_EditProp>(f1("input field's properties"));
    QTest::keyClick(Find<TMVNEdit>("NEd_SR_vcov")->Edit(), Qt::Key_F3);
    EXPECT_TRUE(Eventually([&] { return seen.count("input field's properties") > 0; }));

    TForm_ReadOnly_Form protection(&form);
    protection.Set_Param(QStringLiteral("/srv/Hall.oryn"));
    Answer_NextModal<TForm_ReadOnly_Form>([&](TForm_ReadOnly_Form *aForm) {
        aForm->DialogButtons->button(QDialogButtonBox::Help)->click();
        seen["file protection's Help"] = Opened_Page();
        f1("file protection")(aForm);
    });
    protection.exec();

    const std::map<std::string, QString> expected = {
        {"main window", "main-window.html"},
        {"Help menu", "index.html"},
        {"start topic", "getting-started.html"},
        {"units dialog's Help", "units.html"},
        {"units dialog", "units.html"},
        {"print toolbar's help", "printing.html"},
        {"print window", "printing.html"},
        {"about box", "main-window.html"},
        {"input field's properties", "input-field.html"},
        // The dialog has no topic of its own: its help is the contents,
        // which lead to the topic on read-only files.
        {"file protection's Help", "index.html"},
        {"file protection", "index.html"},
    };
    for (const auto &[where, page] : expected)
        EXPECT_EQ(seen[where], page) << where;
    // No window said that the help is missing.
    EXPECT_TRUE(FBoxes.empty());
}

// Every page is listed in the contents; every link leads to a page of the
// folder and an anchor of it; every picture is there, made, and described.
TEST(HelpPageLinks, EveryLinkAndPictureResolves)
{
    const QDir folder(Help_Folder());
    const QStringList pages = Pages();
    ASSERT_GE(pages.size(), 10) << folder.path().toStdString();
    std::map<QString, std::set<QString>> ids;
    for (const QString &page : pages)
        ids[page] = Ids_Of(Read_Page(folder.filePath(page)));

    static const QRegularExpression link(QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""));
    static const QRegularExpression image(QStringLiteral("<img\\s([^>]*)>"));
    static const QRegularExpression src(QStringLiteral("\\bsrc=\"([^\"]*)\""));
    static const QRegularExpression alt(QStringLiteral("\\balt=\"([^\"]*)\""));
    static const QRegularExpression style(QStringLiteral("<link\\s[^>]*href=\"([^\"]*)\""));
    std::set<QString> linkedFromContents;
    int pictures = 0;
    for (const QString &page : pages) {
        const QString text = Read_Page(folder.filePath(page));
        const std::string where = page.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << where;
        for (auto it = style.globalMatch(text); it.hasNext();)
            EXPECT_TRUE(QFileInfo(folder.filePath(it.next().captured(1))).isFile()) << where;
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QUrl target(it.next().captured(1));
            const std::string what = where + " -> " + target.toString().toStdString();
            ASSERT_TRUE(target.isRelative()) << what;
            const QString file = target.path().isEmpty() ? page : target.path();
            ASSERT_TRUE(ids.count(file)) << what;
            if (target.hasFragment()) {
                EXPECT_TRUE(ids[file].count(target.fragment())) << what;
            }
            if (page == QStringLiteral("index.html"))
                linkedFromContents.insert(file);
        }
        for (auto it = image.globalMatch(text); it.hasNext();) {
            const QString tag = it.next().captured(1);
            const QString file = src.match(tag).captured(1);
            const QImage picture(folder.filePath(file));
            EXPECT_FALSE(picture.isNull()) << where << ": " << file.toStdString();
            // The build made it with the program's own windows: more than a
            // blank rectangle.
            EXPECT_GT(picture.width() * picture.height(), 100 * 100) << file.toStdString();
            EXPECT_GE(alt.match(tag).captured(1).size(), 40) << where << ": " << file.toStdString();
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 6);
    for (const QString &page : pages)
        if (page != QStringLiteral("index.html")) {
            EXPECT_TRUE(linkedFromContents.count(page)) << page.toStdString();
        }
}

// The topic of every help context is a page of its own, named by the link of
// the contents whose id is the context number.
TEST(HelpPageLinks, ContextsOfTheWindowsLeadToTheirPages)
{
    const QString contents = QDir(Help_Folder()).filePath(QStringLiteral("index.html"));
    const std::map<int32_t, QString> topics = {
        {1000, "getting-started.html"}, {2010, "input-field.html"}, {3000, "main-window.html"},
        {3100, "view3d.html"},          {3200, "printing.html"},    {3520, "units.html"},
    };
    for (const auto &[context, page] : topics) {
        const QUrl url = Get_HelpUrl(contents, context);
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), page) << context;
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << context;
    }
}

TEST(HelpPageLinks, PagesAreValidHtml)
{
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    ASSERT_FALSE(tidy.isEmpty()) << "scripts/install-deps installs tidy";
    for (const QString &page : Pages()) {
        QProcess run;
        run.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-quiet"),
                         QDir(Help_Folder()).filePath(page)});
        ASSERT_TRUE(run.waitForFinished(30000));
        // tidy answers 1 for warnings and 2 for errors.
        EXPECT_EQ(run.exitCode(), 0) << page.toStdString() << ":\n"
                                     << run.readAllStandardError().toStdString();
    }
}

} // namespace
