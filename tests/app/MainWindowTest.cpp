/*
 * Tests the list window built by TMainWindowFixture as lists of different language, kind and size
 * are opened: its captions, its panels and which menu entries are shown or enabled. They check
 * that a broken, missing or wrongly named file is refused and the previously opened list stays in
 * place. Other tests cover how the start mode is chosen from a command-line argument, that a job
 * file runs with no widget receiving any event, that Qt's own dialogs follow the list's language,
 * and that an error box shows the failure with its reason below it.
 */
#include "tests/app/MainWindowFixture.h"
#include "document/DataModulesUnit.h"
#include "app/ListViewUnit.h"
#include "app/StartupUnit.h"
#include "app/TotalsHeaderUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MainWindow : public apptest::TMainWindowFixture {};

}  // namespace

TEST_F(MainWindow, ShowsTheListInItsLanguage)
{
    // Before any list: Hungarian captions, the empty-list caption.
    EXPECT_EQ(Form->OpenMenu->text().toStdString(), "&Megnyitás");
    EXPECT_EQ(Form->FileMenu->menuAction()->text().toStdString(), "&Fájl");
    EXPECT_FALSE(Form->Panel2Shown());
    EXPECT_FALSE(Form->WriteOutMenu->menuAction()->isVisible());
    // Without a list nothing that needs one can be chosen.
    for (QAction *entry : {Form->SummMenu, Form->ItemizeMenu, Form->ViewListInfoMenu, Form->ConditionsMenu,
                           Form->SubFieldsMenu->menuAction()})
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();

    // Opening the English fixture list switches every caption, including the menu texts, to
    // English.
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    EXPECT_EQ(Form->Panel6->text(), "Calls");
    EXPECT_EQ(Form->StatusBar1Panel->text(), "Number of item records: 4");
    EXPECT_EQ(Form->windowTitle().toStdString(), dictionary::Translate("_ListViewForm") + " - [Hivasok.TarvilexList]");
    EXPECT_EQ(Form->OpenMenu->text(), "&Open");
    EXPECT_EQ(Form->FileMenu->menuAction()->text(), "&File");
    EXPECT_EQ(Form->ExitMenu->text(), "&Exit");
    EXPECT_EQ(Form->OpenMenu->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(Form->ExitMenu->shortcut(), QKeySequence(QKeySequence::Quit));
    EXPECT_TRUE(Form->ViewListInfoMenu->isEnabled());
    EXPECT_TRUE(Form->Panel2Shown());
    EXPECT_TRUE(Form->WriteOutMenu->menuAction()->isVisible());
    EXPECT_FALSE(Form->SubFieldsMenu->menuAction()->isVisible());   // detailed list
    EXPECT_TRUE(Form->SummMenu->isEnabled());
    EXPECT_FALSE(Form->GroupBox1->isHidden());

    // A Hungarian summary list without levels.
    fixtures::TListOptions summary;
    // A summary list without levels shows the subfields menu, disables summing and hides
    // GroupBox1. Its Hungarian status text counts 3 item records.
    summary.Kind = "summary";
    summary.Levels = 0;
    summary.Language = 0;
    ASSERT_TRUE(Form->OpenListFile(Write("Osszesito.TarvilexList", summary))) << Form->LastError();
    EXPECT_EQ(Form->Panel6->text(), "Hívások");
    EXPECT_EQ(Form->StatusBar1Panel->text(), "Tételrekordok száma: 3");
    EXPECT_TRUE(Form->SubFieldsMenu->menuAction()->isVisible());
    EXPECT_FALSE(Form->SummMenu->isEnabled());
    EXPECT_TRUE(Form->GroupBox1->isHidden());

    // An empty list hides the records panel and the output entries.
    ASSERT_TRUE(Form->OpenListFile(Write("Ures.TarvilexList", {}, {})));
    EXPECT_FALSE(Form->Panel2Shown());
    EXPECT_FALSE(Form->WriteOutMenu->menuAction()->isVisible());
    EXPECT_FALSE(Form->PrintingMenu->isVisible());
}

TEST_F(MainWindow, BrokenListLeavesTheWindowAsItWas)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList")));
    const QString title = Form->windowTitle();
    const std::string broken = Folder.File("broken.TarvilexList");
    std::string bytes = testsupport::ReadFile(Folder.File("Hivasok.TarvilexList"));
    // Cutting the last 5 bytes of a good list makes reading fail only at its end, where the zone
    // totals are read. By then the window has already started reading.
    bytes.resize(bytes.size() - 5);
    testsupport::WriteFile(broken, bytes);
    ASSERT_TRUE(Form->GroupBox4->isVisibleTo(Form.get()));
    // The total shown before the failed open. It must survive the failure unchanged.
    const QString total = Form->HeaderControl2->SectionText(2);
    Form->OpenChosenFile(broken);   // the Open command's road
    EXPECT_NE(Form->LastError().find("zone totals"), std::string::npos) << Form->LastError();
    EXPECT_EQ(Form->windowTitle(), title);
    EXPECT_TRUE(Form->GroupBox4->isVisibleTo(Form.get()));
    EXPECT_EQ(Form->HeaderControl2->SectionText(2), total);
    EXPECT_EQ(Form->List().FileName, Folder.File("Hivasok.TarvilexList"));
    EXPECT_TRUE(Form->Panel2Shown());
    // The reason is in the log beside the program.
    const std::string log = testsupport::ReadFile(
        Folder.File(platform::ExtractFileName(platform::ChangeFileExt(platform::ProgramPath(), ".LOG"))));
    EXPECT_NE(log.find("zone totals"), std::string::npos);
}

TEST_F(MainWindow, OpenCommandRefusesWrongExtensionAndMissingFiles)
{
    const std::string lower = Write("lower.tarvilexlist");
    // The extension check is case-sensitive. The lowercase extension gets the same message as a
    // missing file, and no list is opened.
    for (const std::string &path : {lower, Folder.File("missing.TarvilexList")}) {
        Form->OpenChosenFile(path);
        EXPECT_EQ(Form->LastError(), dictionary::Translate("_InvalidFile")) << path;
        EXPECT_TRUE(Form->List().FileName.empty()) << path;
    }
    Form->OpenChosenFile(Write("right.TarvilexList"));
    EXPECT_EQ(Form->List().FileName, Folder.File("right.TarvilexList"));
}

TEST(StartMode, ExactCaseSensitiveArguments)
{
    struct TCase { const char *Argument; app::TStartMode Mode; };
    // Only the exact uppercase words are commands. A file argument is recognized by its extension,
    // with case sensitivity. Anything else, including the empty string, gives Empty.
    const TCase cases[] = {
        {"REGISTER", app::TStartMode::Register},
        {"UNREGISTER", app::TStartMode::Unregister},
        {"register", app::TStartMode::Empty},
        {"/x/Hivasok.TarvilexList", app::TStartMode::ListFile},
        {"/x/Hivasok.tarvilexlist", app::TStartMode::Empty},
        {"/x/job.XML", app::TStartMode::JobFile},
        {"/x/job.xml", app::TStartMode::Empty},
        {"", app::TStartMode::Empty},
    };
    for (const auto &c : cases) EXPECT_EQ(app::StartModeOf(c.Argument), c.Mode) << c.Argument;
}

namespace {

// Notes whether any widget ever receives an event: a window made and thrown
// away again still gets many.
class TWidgetWatch : public QObject {
public:
    // Returning false lets every event through. The filter only notes that a widget received one.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        if (watched->isWidgetType()) SawWidget = true;
        return false;
    }
    bool SawWidget = false;
};

}  // namespace

TEST_F(MainWindow, AJobRunsWithoutAnyWindow)
{
    // Resetting the form removes the fixture's window, so any widget event during the job must
    // come from the job itself.
    Form.reset();
    fixtures::TListOptions options;
    options.Levels = 0;
    // The list carries its own CSV format named "ext". The job file refers to the list, to this
    // format by name and to the target CSV file.
    options.Formats = "<f formatfilename=\"ext\"><listformat name=\"ext\" formattype=\"csv\" columnseparator=\";\" "
                      "decimalsign=\",\" level=\"0\"><page><item><EXTENSION/><COST/></item></page></listformat></f>";
    const std::string list = Write("job.TarvilexList", options);
    const std::string job = Folder.File("job.XML");
    testsupport::WriteFile(job, "<generatepdfcsvexcel filename=\"" + list + "\"><generate type=\"csv\" format=\"ext\" "
                                "filename=\"" + Folder.File("job.csv") + "\"/></generatepdfcsvexcel>");
    TWidgetWatch watch;
    // A filter installed on the application sees the events of every object, so any widget touched
    // during RunJob is noticed.
    qApp->installEventFilter(&watch);
    const int status = app::RunJob(job);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(status, 0);
    // The format's "," decimal sign and CRLF line ends are expected in each row.
    EXPECT_EQ(testsupport::ReadFile(Folder.File("job.csv")), "201;12,50\r\n201;2,25\r\n202;30,00\r\n301;100,75\r\n");
    EXPECT_FALSE(watch.SawWidget);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(MainWindow, QtsOwnDialogsFocusAndEntriesFollowTheList)
{
    const auto cancelText = [this] {
        // The non-native file dialog takes its button texts from Qt's own translations. Its Cancel
        // text therefore shows which language Qt has loaded.
        QFileDialog dialog(Form.get());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        return buttons && buttons->button(QDialogButtonBox::Cancel) ? buttons->button(QDialogButtonBox::Cancel)->text()
                                                                    : QString("no button");
    };
    fixtures::TListOptions hungarian;
    hungarian.Language = 0;
    ASSERT_TRUE(Form->OpenListFile(Write("hu.TarvilexList", hungarian))) << Form->LastError();
    EXPECT_EQ(cancelText().toStdString(), "Mégse");
    // After opening, the focus is on the grid.
    EXPECT_EQ(Form->focusWidget(), Form->DrawGrid1);   // the arrow keys work at once
    ASSERT_TRUE(Form->OpenListFile(Write("en.TarvilexList"))) << Form->LastError();
    EXPECT_EQ(cancelText().toStdString(), "Cancel");
}

TEST_F(MainWindow, AnErrorBoxSaysWhatFailedWithTheReasonBelow)
{
    const std::string broken = Folder.File("broken.TarvilexList");
    testsupport::WriteFile(broken, "too short");
    // The fixture turns messages off, so they must be switched on here for the error box to
    // appear.
    Form->QuietMessages = false;
    QString text, detail;
    // This zero-delay timer fires inside the error box's modal loop. It reads the main and
    // informative texts and then closes the box.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            detail = box->informativeText();
            box->close();
        }
    });
    // A fallback that closes any modal still open after five seconds, so the test cannot hang.
    QTimer::singleShot(5000, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
    });
    Form->OpenChosenFile(broken);
    // The main text is the translated caption followed by the path. The informative text starts
    // with the open-list unit's prefix and the same path.
    EXPECT_EQ(text.toStdString(), dictionary::Translate("_CannotOpenList") + ": " + broken);
    EXPECT_EQ(detail.toStdString().rfind("OpenListUnit: " + broken, 0), 0u) << detail.toStdString();
}
