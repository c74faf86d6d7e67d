#pragma once
// The main window: heading, records panel with the control-break panel, the
// grid area and the totals boxes, the menus and the status bars. It owns the
// open list and shows it; what a batch job also needs lives in document::TOpenList.
#include "document/OpenListUnit.h"
#include "platform/XmlDocumentUnit.h"
#include "app/RecordGridUnit.h"

#include <QMainWindow>
#include <QTranslator>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedLayout;
class QStatusBar;
class QToolButton;

class QPrinter;

namespace output {
class TOutputRunner;
class TOutputWriter;
struct TOutputResult;
struct TPrintRange;
}

namespace document {
struct TDataModules;
}  // namespace document

namespace app {

// What the window asks a file chooser: an existing file to open or a file to
// save, with the folder or proposed path it starts from.
struct TFileQuestion {
    bool Save = false;
    QString Caption, Start, Filter;
};
using TFileChooser = std::function<QString(QWidget *parent, const TFileQuestion &question)>;
// Qt's file dialogs.
QString DefaultFileChooser(QWidget *parent, const TFileQuestion &question);

class TControlBreakPanel;
class TOutputMonitorForm;
class TTotalsHeader;

class TListViewForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TListViewForm(document::TDataModules &modules, QWidget *parent = nullptr);
    ~TListViewForm() override;

    // Opens a list and shows it. A list that cannot be opened leaves the
    // window as it was; the reason is logged and kept in LastError.
    bool OpenListFile(const std::string &path);
    // The Open command's check of a chosen file: exists and ends exactly in
    // ".TarvilexList"; otherwise "_InvalidFile" is shown.
    void OpenChosenFile(const std::string &path);
    // An error box: a translated sentence that says what failed and names the
    // file, the raised message as its detail. Not shown while QuietMessages.
    void ShowError(const std::string &sentence, const std::string &detail = {});
    // Places the window on the desktop work area and shows it.
    void ShowOnWorkArea();

    document::TOpenList &List() { return OpenList; }
    const std::string &LastError() const { return LastErrorText; }
    // How the window asks for files (tests answer it themselves).
    TFileChooser ChooseFile = DefaultFileChooser;
    // Where the open and save dialogs start: the folder last chosen, else the
    // open list's folder; a save proposes the list's title as the file name.
    QString StartFolder() const;
    QString ProposedOutputPath(const QString &extension) const;
    // Message boxes are not shown while set (tests, batch jobs); the texts
    // still reach the log and LastError.
    bool QuietMessages = false;

    // Menu entries and panels, by their designer names.
    QMenu *FileMenu = nullptr;
    QAction *OpenMenu = nullptr;
    QAction *PrintingMenu = nullptr;
    QMenu *WriteOutMenu = nullptr;
    QAction *PDFMenu = nullptr;
    QAction *CSVMenu = nullptr;
    QAction *ExcelMenu = nullptr;
    QAction *ExitMenu = nullptr;
    QMenu *ViewMenu = nullptr;
    QAction *ShowControlbreaksMenu = nullptr;
    QAction *AlternateColorsMenu = nullptr;
    QAction *SummMenu = nullptr;
    QAction *ItemizeMenu = nullptr;
    QAction *ViewListInfoMenu = nullptr;
    QAction *ConditionsMenu = nullptr;
    QAction *SetColumnWidthMenu = nullptr;
    QMenu *SubFieldsMenu = nullptr;
    QAction *CounterMenu = nullptr, *ImpulseMenu = nullptr, *DurationMenu = nullptr, *CostMenu = nullptr,
            *ReadInCostMenu = nullptr, *CalcDurMenu = nullptr, *RingTimeMenu = nullptr;

    QLabel *Panel6 = nullptr;          // heading: the list title
    QWidget *Panel1 = nullptr;
    QLabel *EmptyListLabel = nullptr;  // Panel1's own caption
    QSplitter *Panel2 = nullptr;       // records panel
    QGroupBox *GroupBox1 = nullptr;    // control-break panel
    QToolButton *SpeedButton1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *Panel4 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    TRecordGrid *DrawGrid1 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    TTotalsHeader *HeaderControl1 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    TTotalsHeader *HeaderControl2 = nullptr;
    QStatusBar *StatusBar2 = nullptr;
    QLabel *StatusBar2Panels[3] = {};
    QLabel *StatusBar1Panel = nullptr;

    bool Panel2Shown() const;

    // The record grid, the totals headers and the control-break panel.
    void ShowRecordRange(std::int64_t first, std::int64_t last);
    void BuildControlBreakPanel();
    void SelectLevelGroup(int level);
    void SelectFirstGroups();                // row 1 of every level
    void SetShownDepth(int depth);
    TControlBreakPanel &LevelPanels() { return *ControlBreakPanel; }
    const TViewState &ViewState() const { return View; }
    // The group last selected at a level: its member range and counters.
    struct TSelectedGroup {
        std::int64_t Entry = 0;      // 1-based within the level
        std::int32_t First = 1, Last = 0;
        std::vector<std::uint8_t> Counters;
    };
    const TSelectedGroup &SelectedGroup(int level) const { return Selected.at(std::size_t(level)); }
    int ControlBreakPanelWidth() const { return PanelWidth; }
    void SetControlBreakPanelWidth(int width);

    // The screen format of the shown depth.
    void ApplyScreenFormat();
    void StoreColumnWidths();
    // Every grid column as wide as its texts on the screen and its totals.
    void FitColumnWidths();
    // The visible level grids share the height of the control-break panel.
    void ShareLevelHeights();
    void StoreLevelHeights();
    void StorePanelWidth();
    void StoreLevelColumnWidths(int level);

    void SummMenuClick();
    void ItemizeMenuClick();
    void ShowControlbreaksMenuClick();
    void SpeedButton1Click();
    // Double-clicking a group of the summarized grid itemizes into it.
    void DrawGrid1DoubleClick(int row);
    void SetColumnWidthMenuClick();
    void AlternateColorsMenuClick();
    void SubFieldMenuClick();

    // The View menu's descriptions of the list.
    void ViewListInfoMenuClick();
    void ConditionsMenuClick();
    // The format selection of a kind (0 print, 1 CSV, 2 Excel); true when a
    // format was chosen, which is then the current one. Not while an output runs.
    bool ChooseFormat(int kind);
    // "_CSVFormatFile": choose a CSV format, then a file, then write it.
    void CSVMenuClick();
    // Writes the open list with the current format into target through the
    // output runner, with a progress window and its Stop button;
    // OutputFinished follows on the main thread. While it runs the outputs
    // and the Open command are disabled, since opening another list would
    // pull the records from under the writer.
    void StartCsvOutput(const std::string &target);
    // "_ExcelFormatFile": choose an Excel format, then a workbook, then write it.
    void ExcelMenuClick();
    // As StartCsvOutput, into a workbook named target with the extension ".XLSX".
    void StartExcelOutput(const std::string &target);
    bool OutputRunning() const;
    // "_Printing": choose a print format, then the print dialog, then print
    // on the printer chosen there with its monitor.
    void PrintMenuClick();
    // "_PDFFormat": choose a print format, then the PDF dialog, then write.
    void PDFMenuClick();
    // The two outputs as those commands start them, with the current format.
    void StartPrint(const output::TPrintRange &range);
    void StartPdfOutput(const std::string &target, int firstPage, int lastPage);
    // The printer printing uses; tests point it at a PDF file.
    QPrinter &Printer();
    // What the progress window's Stop button does.
    void StopOutput();
    // The completion message of the last output (or its error).
    const std::string &LastMessage() const { return LastMessageText; }

signals:
    void OutputFinished();

private slots:
    void OpenMenuClick();

private:
    void CreateMenus();
    void Translate();
    void CreatePanels();
    void ConnectViews();
    void ShowOpenList();
    void RebuildSubFields();
    void RebuildHeaders();
    void FitHeaderSections();
    void RefreshRowStatus();
    void FitLevelContainer();

    TViewState View;
    TControlBreakPanel *ControlBreakPanel = nullptr;
    std::vector<TSelectedGroup> Selected;
    int PanelWidth = 249;
    std::vector<QAction *> SubFieldEntries;

    void StartOutput(std::unique_ptr<output::TOutputWriter> writer, const std::string &target, bool excel);
    void OutputEnded(const output::TOutputResult &result);
    void SetOutputMenusEnabled(bool enabled);
    void SaveScreenFormat();
    QString AskForFile(bool save, const char *captionKey, const QString &start, const QString &filter);

    document::TDataModules &Modules;
    document::TOpenList OpenList;
    platform::TXmlDocument ScreenFormat;   // of the open list, as the window keeps it
    output::TOutputRunner *Runner;
    QTranslator QtWords;                   // Qt's own texts in the list's language
    QString QtWordsLocale;
    QString LastFolder;                    // of the last file chosen
    TOutputMonitorForm *Monitor = nullptr;
    // describe fills the monitor with what the output shows and gives what
    // to do with each progress report, if anything.
    using TOutputProgress = std::function<void(qint64, qint64)>;
    using TDescribeMonitor = std::function<TOutputProgress(TOutputMonitorForm &)>;
    void ShowMonitor(const char *captionKey, const TDescribeMonitor &describe);
    // The messages the running output ends with.
    const char *DoneKey = "_CSVGenerationTerminated";
    const char *StoppedKey = "_CSVGenerationAborted";
    const char *FailedKey = "_CSVOutputFailed";
    std::unique_ptr<QPrinter> PrinterOfWindow;
    std::string LastErrorText;
    std::string LastMessageText;
    QStackedLayout *Panel1Layout = nullptr;
};

}  // namespace app
