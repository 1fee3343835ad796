/*
 * Follows a help request from file name and context number to the address handed to the viewer, or
 * to the message shown when that fails. The fixture replaces both the viewer and the message box
 * with functions that record their calls, so no program starts and no box waits for a click.
 * Get_HelpUrl is checked by itself for how it picks the page and fragment, and Open_HelpFile for
 * its result together with what the two records hold. Help pages are small files written to a
 * temporary folder.
 */
#include "platform/P_Help.h"

#include "platform/P_MessageBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what would have been shown instead of starting a viewer.
class HelpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // Both functions hold a pointer to this fixture, so TearDown has to remove them before it
        // is destroyed. ViewerStarts is read at each call, which lets a test change the outcome
        // midway.
        Set_HelpViewer([this](const QUrl &aUrl) {
            Opened.push_back(aUrl);
            return ViewerStarts;
        });
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Messages.push_back(aRequest);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        Set_HelpViewer({});
        Set_MessageBoxDisplay({});
    }
    // The file is closed when the local QFile goes out of scope, so its text is on disk before the
    // caller uses the path.
    QString Make_File(const QString &aName, const QByteArray &aText = {})
    {
        const QString path = Folder.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aText);
        return path;
    }

    QTemporaryDir Folder;
    bool ViewerStarts = true;
    std::vector<QUrl> Opened;
    std::vector<TMessageBoxRequest> Messages;
};

TEST_F(HelpTest, ContextBecomesTheFragmentOfHtmlPagesOnly)
{
    EXPECT_EQ(Get_HelpUrl(QStringLiteral("/h/Oryx.html"), 3520).fragment(), QStringLiteral("3520"));
    EXPECT_EQ(Get_HelpUrl(QStringLiteral("/h/Oryx.HTM"), 1000).fragment(), QStringLiteral("1000"));
    // Context 0 stands for no topic, so no fragment is added.
    EXPECT_FALSE(Get_HelpUrl(QStringLiteral("/h/Oryx.html"), 0).hasFragment());
    EXPECT_FALSE(Get_HelpUrl(QStringLiteral("/h/Oryx.chm"), 3520).hasFragment());
    EXPECT_EQ(Get_HelpUrl(QStringLiteral("/h/Oryx.chm"), 3520).toLocalFile(),
              QStringLiteral("/h/Oryx.chm"));
}

// A desktop that hands a file to its browser drops the fragment, so the
// contents page's link of a context leads to the topic's own page.
TEST_F(HelpTest, ContextLinkOfTheContentsPageNamesTheTopicsPage)
{
    // Each link tests one trap: an id that merely begins with 3520, an href placed before the id
    // with a line break between them, a target with a fragment of its own, and an anchor without a
    // target.
    const QString contents =
        Make_File(QStringLiteral("index.html"),
                  "<ul>\n<li><a id=\"35200\" href=\"wrong.html\">x</a></li>\n"
                  "<li><a href=\"units.html\" class=\"topic\"\n id=\"3520\">Units</a></li>\n"
                  "<li><a id=\"3200\" href=\"sub/print.html#sheet\">Print</a></li>\n"
                  "<li><a id=\"2010\">no target</a></li>\n</ul>\n");
    // The target page doesn't exist yet; the address is worked out from the link alone.
    const QUrl units = Get_HelpUrl(contents, 3520);
    EXPECT_EQ(units.toLocalFile(), Folder.filePath(QStringLiteral("units.html")));
    EXPECT_FALSE(units.hasFragment());
    const QUrl print = Get_HelpUrl(contents, 3200);
    EXPECT_EQ(print.toLocalFile(), Folder.filePath(QStringLiteral("sub/print.html")));
    // The link's own fragment wins over the context number, so this is "sheet" and not "3200".
    EXPECT_EQ(print.fragment(), QStringLiteral("sheet"));
    // Without a link of its own the context stays on the contents page.
    for (const int context : {2010, 352, 3000}) {
        const QUrl url = Get_HelpUrl(contents, context);
        EXPECT_EQ(url.toLocalFile(), contents) << context;
        EXPECT_EQ(url.fragment(), QString::number(context));
    }
    EXPECT_EQ(Get_HelpUrl(contents, 0), QUrl::fromLocalFile(contents));

    // Opening, unlike working out the address, needs the topic's page to exist.
    Make_File(QStringLiteral("units.html"));
    EXPECT_TRUE(Open_HelpFile(contents, 3520));
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], units);
}

TEST_F(HelpTest, ExistingFileGoesToTheViewerWithoutMessage)
{
    // The page is empty, so it has no link to follow and the context stays as its fragment.
    const QString path = Make_File(QStringLiteral("Oryx.html"));
    EXPECT_TRUE(Open_HelpFile(path, 3200));
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].toLocalFile(), path);
    EXPECT_EQ(Opened[0].fragment(), QStringLiteral("3200"));
    EXPECT_TRUE(Messages.empty());
}

TEST_F(HelpTest, MissingFileIsToldAndStartsNoViewer)
{
    const QString path = Folder.filePath(QStringLiteral("Oryx.chm"));
    EXPECT_FALSE(Open_HelpFile(path, 3520));
    EXPECT_TRUE(Opened.empty());
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Icon, QMessageBox::Information);
    EXPECT_EQ(Messages[0].Caption, QStringLiteral("Help"));
    EXPECT_EQ(Messages[0].Buttons, QMessageBox::Ok);
    EXPECT_TRUE(Messages[0].Text.startsWith(QStringLiteral("The help file was not found:")));
    EXPECT_TRUE(Messages[0].Text.endsWith(path));
}

TEST_F(HelpTest, FolderInPlaceOfTheFileCountsAsMissing)
{
    // The folder does exist, so a mere test for existence would let it through to the viewer. Each
    // of the two calls shows its own message.
    EXPECT_FALSE(Open_HelpFile(Folder.path(), 0));
    EXPECT_FALSE(Open_HelpFile(QString(), 0));
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ(Messages.size(), 2u);
}

TEST_F(HelpTest, DesktopWithoutViewerIsTold)
{
    ViewerStarts = false;
    const QString path = Make_File(QStringLiteral("Oryx.chm"));
    EXPECT_FALSE(Open_HelpFile(path, 0));
    // The viewer was asked once before the message appeared, which sets this case apart from a
    // missing file.
    EXPECT_EQ(Opened.size(), 1u);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text,
              QStringLiteral("No program to show the help page was found:\r\n\r\n") + path);
}

// The box names the topic's page that the contents lead to, not the contents.
TEST_F(HelpTest, ProblemBoxNamesThePageAskedFor)
{
    const QString contents =
        Make_File(QStringLiteral("index.html"), "<a id=\"3000\" href=\"topic.html\">Topic</a>");
    const QString topic = Folder.filePath(QStringLiteral("topic.html"));
    // The contents page exists but the topic's page doesn't, so the viewer is never reached. Once
    // the page is made, the second call gets as far as the viewer, which refuses.
    EXPECT_FALSE(Open_HelpFile(contents, 3000));
    EXPECT_TRUE(Opened.empty());
    Make_File(QStringLiteral("topic.html"));
    ViewerStarts = false;
    EXPECT_FALSE(Open_HelpFile(contents, 3000));
    EXPECT_EQ(Opened.size(), 1u);
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[0].Text, QStringLiteral("The help file was not found:\r\n\r\n") + topic);
    EXPECT_EQ(Messages[1].Text,
              QStringLiteral("No program to show the help page was found:\r\n\r\n") + topic);
}

} // namespace
