// The main window's CSV command from the chosen format on: the file, the
// menus while the thread runs, and the message at its end.
#include "tests/app/MainWindowFixture.h"
#include "document/DataModulesUnit.h"
#include "app/ListViewUnit.h"
#include "app/OutputMonitorUnit.h"
#include "output/PrintUnit.h"
#include "editors/SelectFormatUnit.h"
#include "dictionary/LanguageUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookReadBack.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QEventLoop>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

class OutputCommands : public apptest::TMainWindowFixture {
protected:
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        fixtures::TListOptions options;
        options.Levels = 0;
        ASSERT_TRUE(Form->OpenListFile(Write("calls.TarvilexList", options)));
        Modules->ListFormat.Format.LoadFromText(
            "<listformat formattype=\"csv\" columnseparator=\";\" decimalsign=\",\" level=\"0\"><page>"
            "<item><EXTENSION/><COST/></item><total><totalname fixtext=\"Összesen|Total\"/><COST/></total>"
            "</page></listformat>");
    }
    // Waits on the main thread for the end of the running output.
    bool WaitForOutput()
    {
        QEventLoop loop;
        bool finished = false;
        QObject::connect(Form.get(), &app::TListViewForm::OutputFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (Form->OutputRunning()) loop.exec();
        return finished;
    }
    // Starts the output and waits for its end on the main thread.
    void WriteCsv(const std::string &target, bool excel = false)
    {
        // Hidden without a printer, and then never enabled.
        const bool printing = Form->PrintingMenu->isEnabled();
        if (excel)
            Form->StartExcelOutput(target);
        else
            Form->StartCsvOutput(target);
        ASSERT_TRUE(Form->OutputRunning());
        EXPECT_FALSE(Form->WriteOutMenu->isEnabled());
        EXPECT_FALSE(Form->PrintingMenu->isEnabled());
        EXPECT_FALSE(Form->OpenMenu->isEnabled());
        ASSERT_TRUE(WaitForOutput()) << "the output did not end";
        EXPECT_FALSE(Form->OutputRunning());
        EXPECT_TRUE(Form->WriteOutMenu->isEnabled());
        EXPECT_EQ(Form->PrintingMenu->isEnabled(), printing);
        EXPECT_TRUE(Form->OpenMenu->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

}  // namespace

TEST_F(OutputCommands, CsvOutputWritesTheFileAndSaysSo)
{
    WriteCsv(Folder.File("out.csv"));
    EXPECT_EQ(testsupport::ReadFile(Folder.File("out.csv")), "201;12,50\r\n201;2,25\r\n202;30,00\r\n301;100,75\r\nTotal;145,50\r\n");
    EXPECT_EQ(Form->LastMessage(), "CSV generation finished.");
}

TEST_F(OutputCommands, ExcelOutputIsOfferedWritesAnXlsxWorkbookAndSaysSo)
{
    EXPECT_TRUE(Form->ExcelMenu->isVisible());
    EXPECT_TRUE(Form->WriteOutMenu->menuAction()->isVisible());
    Modules->ListFormat.Format.LoadFromText(
        "<listformat formattype=\"excel\" decimalsign=\",\" level=\"0\" liveexcel=\"True\"><page>"
        "<item><EXTENSION datatype=\"1\"/><COST datatype=\"5\" decimals=\"2\"/></item>"
        "<total><totalname fixtext=\"Összesen|Total\"/><COST datatype=\"5\" decimals=\"2\"/></total></page></listformat>");
    WriteCsv(Folder.File("out.xls"), true);
    EXPECT_EQ(Form->LastMessage(), "Excel generation finished.");
    EXPECT_FALSE(platform::FileExists(Folder.File("out.xls")));
    const testsupport::TReadBack back = testsupport::ReadBack(Folder, Folder.File("out.XLSX"));
    EXPECT_EQ(back["A1 value"], "str:201");
    EXPECT_EQ(back["B1 value"], "num:12.5");
    EXPECT_EQ(back["A5 value"], "str:Total");
    EXPECT_EQ(back["B5 value"], "num:145.5");   // COST is no live sum: the value, read with ","
}

TEST_F(OutputCommands, AFailedCsvOutputSaysWhyAndKeepsTheOldFile)
{
    // A folder that does not exist: refused before anything runs.
    Form->StartCsvOutput(Folder.File("missing/out.csv"));
    EXPECT_FALSE(Form->OutputRunning());
    EXPECT_NE(Form->LastMessage().find("missing/out.csv"), std::string::npos) << Form->LastMessage();
    EXPECT_TRUE(Form->WriteOutMenu->isEnabled());

    // The list cut short under the window: the output fails while it reads.
    testsupport::WriteFile(Folder.File("out.csv"), "old");
    const std::string list = Folder.File("calls.TarvilexList");
    std::filesystem::resize_file(list, std::filesystem::file_size(list) - 120);
    WriteCsv(Folder.File("out.csv"));
    EXPECT_NE(Form->LastMessage(), "CSV generation finished.");
    EXPECT_FALSE(Form->LastMessage().empty());
    EXPECT_EQ(testsupport::ReadFile(Folder.File("out.csv")), "old");
}

TEST_F(OutputCommands, ListInfoCommandReportsAMalformedListInsteadOfOpening)
{
    // The fixture's generation document has no creation time.
    Form->ViewListInfoMenu->trigger();
    EXPECT_FALSE(Form->LastError().empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OutputCommands, CsvCommandTakesTheChosenFormatAndFile)
{
    fixtures::TListOptions options;
    options.Levels = 0;
    options.Formats = "<f><listformat name=\"Mellékek\" formattype=\"csv\" columnseparator=\"#9\" level=\"0\">"
                      "<page><item><EXTENSION/></item></page></listformat></f>";
    fixtures::WriteList(Folder.File("formats.TarvilexList"), options);
    ASSERT_TRUE(Form->OpenListFile(Folder.File("formats.TarvilexList")));
    // The format dialog is answered as a user would; the file is chosen by the
    // window's file chooser, which the test answers.
    const std::string target = Folder.File("sub/chosen.CSV");
    std::filesystem::create_directories(Folder.File("sub"));
    int formatsChosen = 0;
    std::vector<app::TFileQuestion> questions;
    Form->ChooseFile = [&](QWidget *, const app::TFileQuestion &question) {
        questions.push_back(question);
        return QString::fromStdString(target);
    };
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *select = qobject_cast<editors::TSelectFormatForm *>(QApplication::activeModalWidget())) {
            EXPECT_EQ(select->ListView9->topLevelItemCount(), 1);
            select->BitBtn1->click();
            ++formatsChosen;
        }
    });
    answer.start(20);
    QTimer::singleShot(10000, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
    });
    Form->CSVMenu->trigger();
    answer.stop();
    EXPECT_EQ(formatsChosen, 1);
    ASSERT_EQ(questions.size(), 1u);
    // The save starts in the list's folder with the list's title as the name.
    EXPECT_TRUE(questions[0].Save);
    EXPECT_EQ(questions[0].Start.toStdString(), Folder.File("Calls.CSV"));
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(testsupport::ReadFile(target), "201\r\n201\r\n202\r\n301\r\n");
    // The next dialog starts in the folder chosen last.
    EXPECT_EQ(Form->StartFolder().toStdString(), Folder.File("sub"));
    Form->OpenMenu->trigger();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_FALSE(questions[1].Save);
    EXPECT_EQ(questions[1].Start.toStdString(), Folder.File("sub"));
}

namespace {

// A print format with a comma as its decimal sign: the pages show it, the
// window keeps its own.
const char *PrintFormatText =
    "<listformat formattype=\"normal\" decimalsign=\",\" level=\"0\" width=\"2100\" height=\"2970\" title=\"Hívások|Calls\">"
    "<page visible=\"True\" left=\"100\" top=\"100\" width=\"1900\" height=\"2700\" fontname=\"Arial\" fontsize=\"10\">"
    "<item visible=\"True\" parentfont=\"True\" left=\"0\" top=\"0\" width=\"1900\" height=\"60\">"
    "<EXTENSION visible=\"True\" parentfont=\"True\" left=\"0\" top=\"0\" width=\"900\" height=\"60\"/>"
    "<COST visible=\"True\" parentfont=\"True\" left=\"900\" top=\"0\" width=\"900\" height=\"60\"/></item>"
    "</page></listformat>";

}  // namespace

TEST_F(OutputCommands, PrintingEndsWithItsMessageAndTheWindowsOwnSeparators)
{
    Modules->ListFormat.Format.LoadFromText(PrintFormatText);
    const auto rowShows = [&](const QString &text) {
        for (int column = 0; column < int(Form->DrawGrid1->Columns().size()); ++column)
            if (Form->DrawGrid1->CellText(column, 1) == text) return true;
        return false;
    };
    ASSERT_TRUE(rowShows("12.50"));
    QPrinter &printer = Form->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string printed = Folder.File("printed.pdf");
    printer.setOutputFileName(QString::fromStdString(printed));
    // Whole, then stopped at once: both end with the same message.
    for (const bool stop : {false, true}) {
        Form->StartPrint({1, 1, 2, true});
        ASSERT_TRUE(Form->OutputRunning());
        EXPECT_FALSE(Form->WriteOutMenu->isEnabled());
        if (stop) Form->StopOutput();
        ASSERT_TRUE(WaitForOutput()) << "printing did not end";
        EXPECT_EQ(Form->LastMessage(), dictionary::Translate("_PrintTerminated")) << stop;
        EXPECT_TRUE(rowShows("12.50")) << stop;
        EXPECT_FALSE(rowShows("12,50")) << stop;
        EXPECT_TRUE(Form->WriteOutMenu->isEnabled());
    }
}

TEST_F(OutputCommands, PdfOutputWritesTheFileOrNothingWhenStopped)
{
    Modules->ListFormat.Format.LoadFromText(PrintFormatText);
    const std::string target = Folder.File("calls.pdf");
    Form->StartPdfOutput(target, 1, 1);
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(Form->LastMessage(), dictionary::Translate("_PDFGenerationTerminated"));
    EXPECT_EQ(testsupport::ReadFile(target).substr(0, 5), "%PDF-");

    std::remove(target.c_str());
    Form->StartPdfOutput(target, 1, 1);
    Form->StopOutput();
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(Form->LastMessage(), dictionary::Translate("_PDFGenerationAborted"));
    EXPECT_FALSE(platform::FileExists(target));
}

// The progress window says what the output was asked for: the page range,
// the copies and the printer of a print, the range and the file of a PDF
// (shortened, whole in its hint); it cannot be closed while the output runs.
TEST_F(OutputCommands, MonitorsShowWhatTheOutputWasAskedFor)
{
    Modules->ListFormat.Format.LoadFromText(PrintFormatText);
    const auto monitor = [&] { return Form->findChild<app::TOutputMonitorForm *>("OutputMonitorForm"); };
    QPrinter &printer = Form->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Folder.File("printed.pdf")));
    Form->StartPrint({1, 1, 2, true});
    ASSERT_NE(monitor(), nullptr);
    EXPECT_EQ(monitor()->windowTitle().toStdString(), dictionary::Translate("_PrintMonitorForm"));
    EXPECT_EQ(monitor()->Value("_FirstPage:"), "1");
    EXPECT_EQ(monitor()->Value("_LastPage:"), "1");
    EXPECT_EQ(monitor()->Value("_NumberOfCopies:"), "2");
    EXPECT_EQ(monitor()->Value(""), printer.printerName());
    ASSERT_TRUE(WaitForOutput());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(monitor(), nullptr);

    const std::string target = Folder.File(std::string(120, 'x') + ".pdf");
    Form->StartPdfOutput(target, 1, 1);
    ASSERT_NE(monitor(), nullptr);
    EXPECT_EQ(monitor()->windowTitle().toStdString(), dictionary::Translate("_PDFMonitorForm"));
    EXPECT_EQ(monitor()->Value("_FirstPage:"), "1");
    EXPECT_EQ(monitor()->Value("_LastPage:"), "1");
    const QString shown = monitor()->Value("");
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("x.pdf")) << shown.toStdString();
    const auto labels = monitor()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](QLabel *l) { return l->toolTip() == QString::fromStdString(target); }));
    // Closing it does not end the output: only "_Stop" does.
    EXPECT_FALSE(monitor()->close());
    ASSERT_TRUE(WaitForOutput());
    EXPECT_EQ(Form->LastMessage(), dictionary::Translate("_PDFGenerationTerminated"));
}
