// Every text the help pages quote is one of the program's: a menu path is a
// command of the menus as the main window builds them, anything else a whole
// caption or message of its sources or a button of its message boxes, never a
// name the code gives any window's objects or properties. A renamed command,
// and a page that quotes a command the menus lack or a name, fail.

#include "Help_QuotedTexts.h"
#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"
#include "MVLib/XI_EditProp_Form.h"
#include "app/Oryx_About_Form.h"
#include "app/Oryx_Units_Form.h"
#include "app/printing/Oryx_Print_Form.h"
#include "support/MainFormFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#ifndef ORYX_PROGRAM_NAME
#error "the tests need the name of the program the build makes"
#endif

namespace {

using namespace help_texts;

// Every command of aMenu as a path from aPath, access keys dropped.
void Add_MenuPaths(const QString &aPath, const QMenu *aMenu, QSet<QString> &aPaths)
{
    for (const QAction *action : aMenu->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QString path = aPath + cPathStep + Without_AccessKeys(action->text());
        if (action->menu())
            Add_MenuPaths(path, action->menu(), aPaths);
        else
            aPaths.insert(path);
    }
}

QSet<QString> Menu_Paths(const QMenuBar *aBar)
{
    QSet<QString> paths;
    for (const QAction *action : aBar->actions())
        if (action->menu())
            Add_MenuPaths(Without_AccessKeys(action->text()), action->menu(), paths);
    return paths;
}

// The buttons of the program's message boxes, as the platform labels them.
QStringList MessageBox_Buttons()
{
    QMessageBox box;
    QStringList texts;
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
        texts << box.addButton(button)->text();
    return texts;
}

class QuotedTexts : public MainForm
{
protected:
    // The main window's menus, with each caption that is aCaption renamed
    // aRenamed, as a program with the rename would build them.
    QSet<QString> Menus_With(const QString &aCaption = {}, const QString &aRenamed = {})
    {
        auto *bar = FForm->findChild<QMenuBar *>(QStringLiteral("Menu_Main"));
        EXPECT_TRUE(bar);
        if (!bar)
            return {};
        if (!aCaption.isEmpty())
            for (QAction *action :
                 bar->findChildren<QAction *>() + FActions->findChildren<QAction *>())
                if (action->text() == aCaption)
                    action->setText(aRenamed);
        return Menu_Paths(bar);
    }

    // The main window and the program's other windows, made apart.
    QList<const QObject *> Windows()
    {
        if (FWindows.empty()) {
            FWindows.emplace_back(std::make_unique<TForm_Units>(nullptr));
            FWindows.emplace_back(std::make_unique<TForm_Print>(nullptr));
            FWindows.emplace_back(std::make_unique<TForm_OryxAbout>(nullptr));
            FWindows.emplace_back(std::make_unique<TForm_EditProp>(nullptr));
            FWindows.emplace_back(std::make_unique<TForm_ReadOnly_Form>(nullptr));
        }
        QList<const QObject *> windows{FForm.get()};
        for (const auto &window : FWindows)
            windows << window.get();
        return windows;
    }

    TProgramTexts Texts_Of(const TLiterals &aLiterals)
    {
        TProgramTexts texts;
        texts.Add_Literals(aLiterals);
        // The sources' names stay what they are from case to case.
        static const QSet<QString> given = Read_Names(Program_Sources());
        texts.Set_Names(Names_Of(Windows(), given));
        texts.Add_Text(QStringLiteral(ORYX_PROGRAM_NAME));
        for (const QString &button : MessageBox_Buttons())
            texts.Add_Text(button);
        return texts;
    }
    void TearDown() override
    {
        FWindows.clear();
        MainForm::TearDown();
    }

private:
    std::vector<std::unique_ptr<QWidget>> FWindows;
};

TEST_F(QuotedTexts, EveryQuotedTextIsOneOfTheProgram)
{
    Start();
    const QSet<QString> menus = Menus_With();
    EXPECT_TRUE(menus.contains(QStringLiteral("File > Open...")));
    EXPECT_TRUE(menus.contains(QStringLiteral("Help > About...")));
    const TFiles pages = Help_Pages();
    ASSERT_GT(Marked_Texts(pages).size(), 100u);
    int paths = 0;
    for (const TMarkedText &quote : Marked_Texts(pages))
        paths += Decoded(quote.Html).contains(cPathStep);
    EXPECT_GE(paths, 10);
    EXPECT_EQ(Wrong_Quotes(pages, Texts_Of(Read_Literals(Program_Sources())), menus).join(u'\n'),
              QString());
}

// Each rename of a command, made in the sources and in the menus alike, fails
// the check of the real pages at the quotes of that command.
TEST_F(QuotedTexts, RenamedCommandFailsTheCheck)
{
    const QString actionsFile = QStringLiteral("app/Oryx_Main_Actions.cpp");
    const TFiles sources = Program_Sources();
    const TLiterals literals = Read_Literals(sources);
    const TFiles pages = Help_Pages();
    struct TCase
    {
        const char *caption, *renamed;
        QStringList quotes;
    };
    const TCase cases[] = {
        {"E&xit", "&Quit", {"\"File > Exit\"", "\"Exit\""}},
        {"&New", "&Reset", {"\"File > New\""}},
        {"&Save", "&Store", {"\"File > Save\""}},
        {"&File", "&Project", {"\"File > Open...\"", "\"File > Save as...\"", "\"File\""}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.caption);
        Start();
        const QString caption = QString::fromUtf8(c.caption);
        const QString renamed = QString::fromUtf8(c.renamed);
        QString actions = sources.at(actionsFile);
        const QString literal = QStringLiteral("QStringLiteral(\"%1\")");
        ASSERT_TRUE(actions.contains(literal.arg(caption)));
        actions.replace(literal.arg(caption), literal.arg(renamed));
        TLiterals changed = literals;
        changed[actionsFile] = TLiteralReader(actions).Read();
        const QStringList wrong =
            Wrong_Quotes(pages, Texts_Of(changed), Menus_With(caption, renamed));
        for (const QString &quote : c.quotes)
            EXPECT_FALSE(wrong.filter(quote).isEmpty()) << quote.toStdString() << " in:\n"
                                                        << wrong.join(u'\n').toStdString();
    }
}

// A page that quotes a command the menus lack fails, whatever texts the
// program holds apart, also where it marks the steps of the path one by one;
// so does a quote of a name the code gives, as the actions' category, in any
// window, through a helper or a constant.
TEST_F(QuotedTexts, QuoteOfACommandTheMenusLackOrOfANameFails)
{
    Start();
    const TProgramTexts texts = Texts_Of(Read_Literals(Program_Sources()));
    const QSet<QString> menus = Menus_With();
    struct TCase
    {
        const char *html;
        bool isText;
    };
    const TCase cases[] = {
        {"<span class=\"ui\">File &gt; Close</span>", false},
        {"<span class=\"ui\">Help &gt; Info</span>", false},
        {"<span class=\"ui\">Help &gt; Open...</span>", false},
        {"<span class=\"ui\">File</span> &gt; <span class=\"ui\">Close</span>", false},
        {"<span class=\"ui\">Help</span>\n&gt; <span class=\"ui\">Open...</span>", false},
        {"<span class=\"ui\">File</span> &gt; <span class=\"ui\">Save</span> &gt; "
         "<span class=\"ui\">Help...</span>",
         false},
        {"<span class=\"ui\">File</span> &gt; <span class=\"ui\">Open...</span>", true},
        {"<span class=\"ui\">Help</span> &gt;\n<span class=\"ui\">About...</span>", true},
        {"<span class=\"ui\">File</span> and <span class=\"ui\">Help</span>", true},
        {"<span class=\"ui\">File</span>", true},
        // The help actions' category, and the caption of their menu.
        {"<span class=\"ui\">Help</span>", true},
        {"<span class=\"ui\">Project</span>", false},
        {"<span class=\"ui\">Category</span>", false},
        {"<span class=\"ui\">Action_Project_Open</span>", false},
        {"<span class=\"ui\">Menu_Project</span>", false},
        // Names given in other windows: the print window's buttons through
        // the helper that makes them, the properties of the graph views'
        // menu entries, a list's and a colour button's.
        {"<span class=\"ui\">Button_Esc</span>", false},
        {"<span class=\"ui\">Label_Info</span>", false},
        {"<span class=\"ui\">OwnCaption</span>", false},
        {"<span class=\"ui\">OwnHint</span>", false},
        {"<span class=\"ui\">ShowShortcut</span>", false},
        {"<span class=\"ui\">Tag</span>", false},
        {"<span class=\"ui\">TColor</span>", false},
        // The caption of the print window's button of that name.
        {"<span class=\"ui\">Cancel</span>", true},
        // Names the graph windows give through their helpers and a
        // constant, and captions passed beside them.
        {"<span class=\"ui\">TabSheet_Grid</span>", false},
        {"<span class=\"ui\">Group_xAxis</span>", false},
        {"<span class=\"ui\">CheckBox_LogDynOrdi</span>", false},
        {"<span class=\"ui\">Form_CurvesLayout</span>", false},
        {"<span class=\"ui\">ShownText</span>", false},
        {"<span class=\"ui\">Graph Layout</span>", true},
        {"<span class=\"ui\">Bar and spike types</span>", true},
    };
    for (const TCase &c : cases) {
        const TFiles pages = {{QStringLiteral("help/sample.html"),
                               QStringLiteral("<p>Choose %1.</p>").arg(QString::fromUtf8(c.html))}};
        EXPECT_EQ(Wrong_Quotes(pages, texts, menus).isEmpty(), c.isText) << c.html;
    }
}

} // namespace
