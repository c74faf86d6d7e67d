/*
 * Implements the list viewer window. It opens a list file and shows its rows in DrawGrid1 and,
 * when the list has control-break levels, one grid per level in the control-break panel.
 * View.ShownDepth D decides what DrawGrid1 lists: the First..Last range of the group selected at
 * level D - 1, or, at D = 0, all level-0 entries. Selected keeps each level's chosen entry, member
 * range and counters, and SelectLevelGroup updates it and cascades into deeper levels. Column
 * widths, level heights and panel width are applied from and stored into ScreenFormat per shown
 * depth. CSV and Excel output run through Runner with a monitor window.
 */
#include "app/ListViewUnit.h"

#include "app/ControlBreakPanelUnit.h"
#include "document/DataModulesUnit.h"
#include "app/ListCommandsUnit.h"
#include "editors/SelectFormatUnit.h"
#include "output/CSVUnit.h"
#include "output/ExcelUnit.h"
#include "document/OutputJobUnit.h"
#include "app/OutputMonitorUnit.h"
#include "document/ScreenFormatUnit.h"
#include "app/TotalsHeaderUnit.h"
#include "dictionary/TranslateWindowUnit.h"
#include "model/CounterNamesUnit.h"
#include "model/TarvilexDataModuleUnit.h"
#include "platform/FileUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSet>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

namespace app {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }
// Translates a dictionary key into a QString caption.
QString Tr(const char *key) { return Q(dictionary::Translate(key)); }

// Alt + a letter for every menu and entry, in either language: the first
// letter of each caption that its menu has not given to another entry.
void AssignMnemonics(const QList<QAction *> &actions)
{
    // Each call, one per menu level, has its own set, so a submenu may reuse letters taken by its
    // parent menu. For example, "Open" and "Output" become "&Open" and "O&utput".
    QSet<QChar> taken;
    for (QAction *action : actions) {
        if (action->isSeparator()) continue;
        QString text = action->text();
        // Captions that already carry '&' are left as they are.
        if (!text.contains('&')) {
            for (int i = 0; i < text.size(); ++i) {
                const QChar letter = text[i].toLower();
                if (!text[i].isLetter() || taken.contains(letter)) continue;
                taken.insert(letter);
                text.insert(i, '&');
                action->setText(text);
                break;
            }
        }
        if (QMenu *menu = action->menu()) AssignMnemonics(menu->actions());
    }
}

// The size is given in pixels, not points.
QFont BoldFont(int pixelHeight)
{
    QFont font("Tahoma");
    font.setBold(true);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

// Menus and panels are created before ConnectViews, which connects to widgets from both. Translate
// runs last so every caption key created is replaced.
TListViewForm::TListViewForm(document::TDataModules &modules, QWidget *parent)
    : QMainWindow(parent), Modules(modules), OpenList(modules), Runner(new output::TOutputRunner(this))
{
    setObjectName("ListViewForm");
    // The title is a key that Translate replaces.
    setWindowTitle("_ListViewForm");
    QFont font("Tahoma");
    font.setPointSize(8);
    setFont(font);
    resize(792, 566);
    CreateMenus();
    CreatePanels();
    ConnectViews();
    connect(Runner, &output::TOutputRunner::Finished, this, &TListViewForm::OutputEnded);
    Translate();
}

void TListViewForm::Translate()
{
    dictionary::TranslateWindow(this);
    AssignMnemonics(menuBar()->actions());
    // Qt's own dialogs and buttons speak the list's language too.
    const QString locale = dictionary::LanguageIndex() == 0 ? "hu" : "en";
    // Reloads only on a language change. The old translator is removed first, and the new one is
    // installed only if its file loads.
    if (QtWordsLocale != locale) {
        QtWordsLocale = locale;
        QCoreApplication::removeTranslator(&QtWords);
        if (QtWords.load("qtbase_" + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&QtWords);
    }
}

TListViewForm::~TListViewForm()
{
    // A running output reads the open list and may print: it ends first.
    delete Runner;
    SaveScreenFormat();
}

// Nothing is saved before a list is opened. Failures are logged, never raised, because the
// destructor calls this.
void TListViewForm::SaveScreenFormat()
{
    if (OpenList.FileName.empty()) return;
    try {
        document::SaveScreenFormat(ScreenFormat, OpenList);
    } catch (const std::exception &e) {
        model::WriteLogLineQuietly(std::string("ListViewUnit: Screen format not saved: ") + e.what());
    }
}

void TListViewForm::CreateMenus()
{
    // Every entry is created with a key as its caption and an object name. Translate replaces the
    // key later.
    auto action = [this](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    FileMenu = menuBar()->addMenu("_FileMenu");
    FileMenu->setObjectName("FileMenu");
    OpenMenu = action(FileMenu, "OpenMenu", "_Open");
    OpenMenu->setShortcut(QKeySequence::Open);
    connect(OpenMenu, &QAction::triggered, this, &TListViewForm::OpenMenuClick);
    FileMenu->addSeparator();
    PrintingMenu = action(FileMenu, "PrintingMenu", "_Printing");
    // Hidden until a list with records opens and a printer exists.
    PrintingMenu->setVisible(false);
    connect(PrintingMenu, &QAction::triggered, this, &TListViewForm::PrintMenuClick);
    FileMenu->addSeparator();
    WriteOutMenu = FileMenu->addMenu("_WriteOut");
    WriteOutMenu->setObjectName("WriteOutMenu");
    // Hidden until a list with records opens.
    WriteOutMenu->menuAction()->setVisible(false);
    // PDF output comes from the built-in engine, so its entry always stays.
    PDFMenu = action(WriteOutMenu, "PDFMenu", "_PDFFormat");
    connect(PDFMenu, &QAction::triggered, this, &TListViewForm::PDFMenuClick);
    CSVMenu = action(WriteOutMenu, "CSVMenu", "_CSVFormatFile");
    connect(CSVMenu, &QAction::triggered, this, &TListViewForm::CSVMenuClick);
    // Shown: the workbook needs no outside program.
    ExcelMenu = action(WriteOutMenu, "ExcelMenu", "_ExcelFormatFile");
    connect(ExcelMenu, &QAction::triggered, this, &TListViewForm::ExcelMenuClick);
    FileMenu->addSeparator();
    ExitMenu = action(FileMenu, "ExitMenu", "_Exit");
    ExitMenu->setShortcut(QKeySequence::Quit);
    ExitMenu->setMenuRole(QAction::QuitRole);
    connect(ExitMenu, &QAction::triggered, this, &QWidget::close);

    ViewMenu = menuBar()->addMenu("_View");
    ViewMenu->setObjectName("ViewMenu");
    ShowControlbreaksMenu = action(ViewMenu, "ShowControlbreaksMenu", "_ShowControlbreaks");
    // Enabled only after SpeedButton1 hides the control-break box.
    ShowControlbreaksMenu->setEnabled(false);
    AlternateColorsMenu = action(ViewMenu, "AlternateColorsMenu", "_AlternateColors");
    AlternateColorsMenu->setCheckable(true);
    ViewMenu->addSeparator();
    SummMenu = action(ViewMenu, "SummMenu", "_Summarize");
    ItemizeMenu = action(ViewMenu, "ItemizeMenu", "_Itemize");
    ItemizeMenu->setEnabled(false);
    ViewMenu->addSeparator();
    ViewListInfoMenu = action(ViewMenu, "ViewListInfoMenu", "_ShowListInfo");
    ConditionsMenu = action(ViewMenu, "ConditionsMenu", "_ListingConditions");
    connect(ViewListInfoMenu, &QAction::triggered, this, &TListViewForm::ViewListInfoMenuClick);
    connect(ConditionsMenu, &QAction::triggered, this, &TListViewForm::ConditionsMenuClick);
    ViewMenu->addSeparator();
    SetColumnWidthMenu = action(ViewMenu, "SetColumnWidthMenu", "_SetColumnWidths");
    SetColumnWidthMenu->setCheckable(true);
    // Checked means automatic widths, the default until a view remembers its own widths.
    SetColumnWidthMenu->setChecked(true);
    ViewMenu->addSeparator();
    // These three stay disabled until a list is shown.
    SummMenu->setEnabled(false);
    ViewListInfoMenu->setEnabled(false);
    ConditionsMenu->setEnabled(false);
    SubFieldsMenu = ViewMenu->addMenu("_SummSubFields");
    SubFieldsMenu->setObjectName("SubFieldsMenu");
    SubFieldsMenu->setEnabled(false);
    // In the order of the counter table: entry k is sub-field code k + 1.
    struct TSubField { QAction **Entry; const char *Name; bool Ticked; };
    // The array is sized by CounterCount, so its entries must match the counter table one to one.
    // The ticked defaults are the counter and the cost, codes 1 and 4.
    const TSubField subFields[model::CounterCount] = {
        {&CounterMenu, "CounterMenu", true},        {&ImpulseMenu, "ImpulseMenu", false},
        {&DurationMenu, "DurationMenu", false},     {&CostMenu, "CostMenu", true},
        {&ReadInCostMenu, "ReadInCostMenu", false}, {&CalcDurMenu, "CalcDurMenu", false},
        {&RingTimeMenu, "RingTimeMenu", false},
    };
    for (int k = 0; k < model::CounterCount; ++k) {
        const TSubField &s = subFields[k];
        *s.Entry = action(SubFieldsMenu, s.Name, model::CounterNames[std::size_t(k)].Title);
        (*s.Entry)->setCheckable(true);
        (*s.Entry)->setChecked(s.Ticked);
        // Position in SubFieldEntries is code minus one, which RebuildSubFields relies on.
        SubFieldEntries.push_back(*s.Entry);
    }
}

void TListViewForm::CreatePanels()
{
    auto *central = new QWidget(this);
    auto *centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);

    Panel6 = new QLabel(central);
    Panel6->setObjectName("Panel6");
    Panel6->setFixedHeight(41);
    Panel6->setAlignment(Qt::AlignCenter);
    Panel6->setFont(BoldFont(21));
    Panel6->setFrameShape(QFrame::StyledPanel);
    centralLayout->addWidget(Panel6);

    Panel1 = new QWidget(central);
    Panel1->setObjectName("Panel1");
    // A stack that shows either the empty-list label or the Panel2 splitter, never both.
    Panel1Layout = new QStackedLayout(Panel1);
    EmptyListLabel = new QLabel("_EmptyList", Panel1);
    EmptyListLabel->setObjectName("EmptyListLabel");
    EmptyListLabel->setAlignment(Qt::AlignCenter);
    EmptyListLabel->setFont(BoldFont(21));
    Panel1Layout->addWidget(EmptyListLabel);

    Panel2 = new QSplitter(Qt::Horizontal, Panel1);
    Panel2->setObjectName("Panel2");
    Panel2->setHandleWidth(3);
    Panel1Layout->addWidget(Panel2);

    GroupBox1 = new QGroupBox("_Controlbreaks", Panel2);
    GroupBox1->setObjectName("GroupBox1");
    auto *breakLayout = new QVBoxLayout(GroupBox1);
    breakLayout->setContentsMargins(2, 2, 2, 2);
    auto *strip = new QHBoxLayout;
    strip->addStretch();
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("x");
    SpeedButton1->setAutoRaise(true);
    strip->addWidget(SpeedButton1);
    breakLayout->addLayout(strip);
    ScrollBox1 = new QScrollArea(GroupBox1);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    // Created without a parent; setWidget reparents it. FitLevelContainer's minimum height makes
    // it scroll once the levels are taller than the view.
    Panel4 = new QWidget;
    Panel4->setObjectName("Panel4");
    ControlBreakPanel = new TControlBreakPanel(Panel4, this);
    ScrollBox1->setWidget(Panel4);
    breakLayout->addWidget(ScrollBox1);
    Panel2->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox("_RowsOfList", Panel2);
    GroupBox2->setObjectName("GroupBox2");
    auto *rowsLayout = new QVBoxLayout(GroupBox2);
    rowsLayout->setContentsMargins(2, 2, 2, 2);
    DrawGrid1 = new TRecordGrid(OpenList, Modules, View, GroupBox2);
    DrawGrid1->setObjectName("DrawGrid1");
    rowsLayout->addWidget(DrawGrid1, 1);
    // Each totals header follows DrawGrid1's columns, and FitHeaderSections keeps its section
    // widths matched.
    auto totalsBox = [this](const char *name, const char *caption, const char *headerName,
                            TTotalsHeader::TSource source, TTotalsHeader **header) {
        auto *box = new QGroupBox(caption, GroupBox2);
        box->setObjectName(name);
        box->setFixedHeight(38);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(2, 0, 2, 2);
        *header = new TTotalsHeader(source, OpenList, Modules, View, *DrawGrid1, GroupBox2, box);
        (*header)->setObjectName(headerName);
        layout->addWidget(*header);
        return box;
    };
    GroupBox4 = totalsBox("GroupBox4", "_ControlBreakTotal", "HeaderControl2", TTotalsHeader::ControlBreakTotal,
                          &HeaderControl2);
    // Shown only once a group has been selected.
    GroupBox4->setVisible(false);
    rowsLayout->addWidget(GroupBox4);
    GroupBox3 = totalsBox("GroupBox3", "_ListTotal", "HeaderControl1", TTotalsHeader::ListTotal, &HeaderControl1);
    rowsLayout->addWidget(GroupBox3);
    StatusBar2 = new QStatusBar(GroupBox2);
    StatusBar2->setObjectName("StatusBar2");
    StatusBar2->setSizeGripEnabled(false);
    // Index 0 shows the row count, 1 the top row and 2 the current row.
    for (auto &panel : StatusBar2Panels) {
        panel = new QLabel(StatusBar2);
        panel->setFixedWidth(200);
        StatusBar2->addWidget(panel);
    }
    rowsLayout->addWidget(StatusBar2);
    Panel2->addWidget(GroupBox2);
    // Starting widths in pixels. The stretch factor gives growth to the rows side.
    Panel2->setSizes({249, 543});
    Panel2->setStretchFactor(1, 1);
    centralLayout->addWidget(Panel1, 1);
    setCentralWidget(central);

    StatusBar1Panel = new QLabel(statusBar());
    StatusBar1Panel->setObjectName("StatusBar1Panel");
    StatusBar1Panel->setMinimumWidth(500);
    statusBar()->setObjectName("StatusBar1");
    statusBar()->addWidget(StatusBar1Panel);
}

// True when the grids are showing rather than the empty-list label.
bool TListViewForm::Panel2Shown() const { return Panel1Layout->currentWidget() == Panel2; }

void TListViewForm::ShowOnWorkArea()
{
    // Fills the primary screen's available area. Without a screen, the window keeps its size.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    show();
    raise();
    activateWindow();
}

bool TListViewForm::OpenListFile(const std::string &path)
{
    // The same path returns success at once, with no reload and no screen-format save.
    if (path == OpenList.FileName) return true;
    // What the window remembers of the list it shows now is kept first.
    SaveScreenFormat();
    try {
        OpenList.OpenListFile(path);
    } catch (const std::exception &e) {
        // The message is kept for callers, and false tells them the open failed.
        LastErrorText = e.what();
        model::WriteLogLineQuietly(LastErrorText);
        return false;
    }
    LastErrorText.clear();
    // Loaded before ShowOpenList, whose ApplyScreenFormat reads it.
    ScreenFormat = document::LoadScreenFormat(OpenList, Modules);
    // The control-break total is hidden until SelectLevelGroup runs for the new list.
    GroupBox4->setVisible(false);
    ShowOpenList();
    return true;
}

void TListViewForm::ShowOpenList()
{
    document::TOpenList &list = OpenList;
    // The window speaks the language of the list it shows.
    Translate();
    setWindowTitle(Tr("_ListViewForm") + " - [" + Q(platform::ExtractFileName(list.FileName)) + "]");
    Panel6->setText(Q(list.ListTitle));
    // While Loading is set, the ColWidthChanged handler does not store the widths produced during
    // the rebuild.
    View.Loading = true;
    StatusBar1Panel->setText(Tr("_NumberOfItemRecords") + ": " + QString::number(list.Header.RecordCount));
    ViewListInfoMenu->setEnabled(true);
    ConditionsMenu->setEnabled(true);
    SubFieldsMenu->setEnabled(list.HasRecords());
    // A list without records shows only the empty label and hides output. It returns before any
    // grid is built.
    if (!list.HasRecords()) {
        SummMenu->setEnabled(false);
        ItemizeMenu->setEnabled(false);
        Panel1Layout->setCurrentWidget(EmptyListLabel);
        WriteOutMenu->menuAction()->setVisible(false);
        PrintingMenu->setVisible(false);
        return;
    }
    WriteOutMenu->menuAction()->setVisible(true);
    PrintingMenu->setVisible(!QPrinterInfo::availablePrinters().isEmpty());
    // For detailed lists, fully itemized views hide the sub-field menu.
    SubFieldsMenu->menuAction()->setVisible(!list.IsDetailed());
    const int levels = list.LevelCount();
    GroupBox1->setVisible(levels > 0);
    ShowControlbreaksMenu->setVisible(levels > 0);
    ShowControlbreaksMenu->setEnabled(false);
    // One default selection per level, filled by SelectFirstGroups.
    Selected.assign(std::size_t(levels), TSelectedGroup{});
    // A list opens fully itemized.
    View.ShownDepth = levels;
    // The totals buffer is SlotCount * CounterSlotSize counters, all zero.
    View.ControlBreakTotal.assign(std::size_t(list.SlotCount) * model::CounterSlotSize, 0);

    DrawGrid1->BuildColumns();
    RebuildHeaders();
    Panel1Layout->setCurrentWidget(Panel2);
    // The panel must exist before SelectFirstGroups, which reads the level grids.
    if (levels > 0) BuildControlBreakPanel();
    SummMenu->setEnabled(levels > 0);
    ItemizeMenu->setEnabled(false);
    if (levels == 0) {
        // Without levels, the grid lists every record by zero-based index.
        ShowRecordRange(0, list.Header.RecordCount - 1);
    } else {
        SelectFirstGroups();
    }
    RebuildSubFields();
    // Cleared before ApplyScreenFormat so the widths fitted there are remembered.
    View.Loading = false;
    HeaderControl1->update();
    HeaderControl2->update();
    ApplyScreenFormat();
    // Runs after ApplyScreenFormat, because the level heights decide the container's minimum
    // height.
    FitLevelContainer();
    DrawGrid1->viewport()->update();
    // The arrow keys work at once.
    DrawGrid1->setFocus();
}

void TListViewForm::ConnectViews()
{
    // A scroll changes which header sections are zeroed and the top-row number.
    connect(DrawGrid1, &TDrawGrid::TopLeftChanged, this, [this] {
        FitHeaderSections();
        RefreshRowStatus();
    });
    connect(DrawGrid1, &TDrawGrid::ColWidthChanged, this, [this] {
        FitHeaderSections();
        // A column widened while drawing is remembered for its view.
        if (View.AutomaticWidths && !View.Loading) StoreColumnWidths();
    });
    connect(DrawGrid1, &TDrawGrid::KeyReleased, this, &TListViewForm::RefreshRowStatus);
    connect(DrawGrid1, &TDrawGrid::MousePressed, this, &TListViewForm::RefreshRowStatus);
    // Stores the widths after a column drag ends in the main grid.
    connect(DrawGrid1, &TDrawGrid::MouseReleased, this, &TListViewForm::StoreColumnWidths);
    connect(DrawGrid1, &TDrawGrid::RowDoubleClicked, this, &TListViewForm::DrawGrid1DoubleClick);
    // A moved level splitter changes that level's height, which is stored and fitted into the
    // scroll container.
    connect(ControlBreakPanel, &TControlBreakPanel::LevelSplitterMoved, this, [this] {
        StoreLevelHeights();
        FitLevelContainer();
    });
    // position is the left pane's width.
    connect(Panel2, &QSplitter::splitterMoved, this, [this](int position) {
        PanelWidth = position;
        StorePanelWidth();
    });
    connect(SummMenu, &QAction::triggered, this, &TListViewForm::SummMenuClick);
    connect(ItemizeMenu, &QAction::triggered, this, &TListViewForm::ItemizeMenuClick);
    connect(ShowControlbreaksMenu, &QAction::triggered, this, &TListViewForm::ShowControlbreaksMenuClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TListViewForm::SpeedButton1Click);
    connect(SetColumnWidthMenu, &QAction::triggered, this, &TListViewForm::SetColumnWidthMenuClick);
    connect(AlternateColorsMenu, &QAction::triggered, this, &TListViewForm::AlternateColorsMenuClick);
    for (QAction *entry : SubFieldEntries) connect(entry, &QAction::triggered, this, &TListViewForm::SubFieldMenuClick);
}

// For example, the default ticks give the sub-field codes {1, 4}.
void TListViewForm::RebuildSubFields()
{
    View.SubFields.clear();
    for (int code = 1; code <= int(SubFieldEntries.size()); ++code)
        if (SubFieldEntries[std::size_t(code - 1)]->isChecked()) View.SubFields.push_back(code);
}

void TListViewForm::RebuildHeaders()
{
    HeaderControl1->Rebuild();
    HeaderControl2->Rebuild();
    FitHeaderSections();
}

// Sections left of the grid's LeftCol get width 0, so the headers scroll with the grid. The extra
// pixel covers the grid line.
void TListViewForm::FitHeaderSections()
{
    for (TTotalsHeader *header : {HeaderControl1, HeaderControl2})
        for (int c = 0; c < header->SectionCount() && c < DrawGrid1->ColCount(); ++c)
            header->SetSectionWidth(c, c < DrawGrid1->LeftCol() ? 0 : DrawGrid1->ColWidth(c) + 1);
}

void TListViewForm::RefreshRowStatus()
{
    StatusBar2Panels[1]->setText(Tr("_TopRecord") + ": " + QString::number(DrawGrid1->TopRow()));
    StatusBar2Panels[2]->setText(Tr("_ActualRecord") + ": " + QString::number(DrawGrid1->Row()));
}

// first and last are zero-based. For example, a group with First 11 and Last 20 arrives as (10,
// 19) and shows 10 rows, while First 1 and Last 0 give 0 rows.
void TListViewForm::ShowRecordRange(std::int64_t first, std::int64_t last)
{
    DrawGrid1->SetRange(first, last);
    StatusBar2Panels[0]->setText(Tr("_NumberOfRows") + ": " + QString::number(last - first + 1));
    RefreshRowStatus();
}

void TListViewForm::BuildControlBreakPanel()
{
    ControlBreakPanel->Build(OpenList, Modules, View);
    // Cleared before sizing, so the old blocks' height does not hold the new container open.
    Panel4->setMinimumHeight(0);
    for (int level = 0; level < ControlBreakPanel->LevelCount(); ++level) {
        TLevelGrid *grid = ControlBreakPanel->Grid(level);
        // level is captured by value. The connections end with the grids when the next Build
        // deletes them.
        connect(grid, &TDrawGrid::RowSelected, this, [this, level] { SelectLevelGroup(level); });
        connect(grid, &TDrawGrid::MouseReleased, this, [this, level] { StoreLevelColumnWidths(level); });
    }
}

void TListViewForm::SelectLevelGroup(int level)
{
    const int levels = OpenList.LevelCount();
    TLevelGrid *grid = ControlBreakPanel->Grid(level);
    const int row = grid->Row();
    if (row < 1) return;
    TSelectedGroup &group = Selected.at(std::size_t(level));
    // The entry is a 1-based index into the level's whole sequence. For example, at level 0 row 3
    // is entry 3; below, with the parent's First at 11, row 3 is entry 13.
    group.Entry = level == 0 ? row : Selected[std::size_t(level - 1)].First + row - 1;
    const auto &controlBreak = *OpenList.Display.ControlBreaks[std::size_t(level)];
    try {
        // Fills the control-break record. Its First and Last are the group's member range one
        // level down, or item records at the deepest level.
        OpenList.ReadBreakRecord(OpenList.Display, level, group.Entry);
        group.First = controlBreak.First;
        group.Last = controlBreak.Last;
        const auto *counters = controlBreak.Buffer();
        // Copied, because later reads overwrite the shared buffer.
        group.Counters.assign(counters, counters + std::size_t(OpenList.SlotCount) * model::CounterSlotSize);
    } catch (const std::exception &e) {
        // A group that cannot be read shows no members and zero totals.
        model::WriteLogLineQuietly(std::string("ListViewUnit: ") + e.what());
        // First 1 and Last 0 give an empty member range everywhere it is used.
        group.First = 1;
        group.Last = 0;
        group.Counters.assign(std::size_t(OpenList.SlotCount) * model::CounterSlotSize, 0);
    }
    // The box totals the group the grid itemizes: the one chosen at level D - 1,
    // whatever the deeper levels select after it.
    if (level == View.ShownDepth - 1) {
        View.ControlBreakTotal = group.Counters;
        HeaderControl2->update();
    }
    if (level + 1 < levels) {
        const auto &next = *OpenList.Display.ControlBreaks[std::size_t(level + 1)];
        // The next grid starts First - 1 records into its level and shows Last - First + 1 members
        // plus the header. For example, First 11 and Last 20 give an offset of 10 records and 11
        // rows.
        ControlBreakPanel->Grid(level + 1)->SetRange(next.Position + std::int64_t(group.First - 1) * next.FullLength(),
                                                     group.Last - group.First + 2);
    }
    // DrawGrid1 lists this group's members only when this is the deepest shown level.
    if (View.ShownDepth == level + 1) ShowRecordRange(group.First - 1, group.Last - 1);
    GroupBox4->setVisible(true);
    // A new group starts the next level at its first member.
    if (level + 1 < levels) {
        ControlBreakPanel->Grid(level + 1)->SetRow(1);
        // The recursion continues down to the last level, so every deeper selection and range
        // stays consistent with this one.
        SelectLevelGroup(level + 1);
    }
}

void TListViewForm::SelectFirstGroups()
{
    // Selecting in level 0 starts every deeper level at its first member.
    ControlBreakPanel->Grid(0)->SetRow(1);
    SelectLevelGroup(0);
}

void TListViewForm::SetShownDepth(int depth)
{
    View.ShownDepth = depth;
    // Levels at and below depth show only their captions.
    ControlBreakPanel->ShowGrids(depth);
    // The columns depend on the depth, so they are rebuilt and the totals headers follow.
    DrawGrid1->BuildColumns();
    RebuildHeaders();
    if (OpenList.HasRecords()) Panel1Layout->setCurrentWidget(Panel2);
    if (depth > 0) {
        const TSelectedGroup &group = Selected.at(std::size_t(depth - 1));
        // The control-break total is that of the group the grid now itemizes.
        View.ControlBreakTotal = group.Counters;
        HeaderControl2->update();
        ShowRecordRange(group.First - 1, group.Last - 1);
    } else {
        // Depth 0 lists all level-0 entries. RecNo of the first break is their count, as in Build.
        ShowRecordRange(0, OpenList.Display.ControlBreaks.front()->RecNo - 1);
    }
}

// Moves one level up: the grid then lists the groups of the level that was the deepest shown.
void TListViewForm::SummMenuClick()
{
    if (View.ShownDepth <= 0) return;
    // Back to depth 0 there is no enclosing group, so its total box is hidden.
    if (View.ShownDepth == 1) GroupBox4->setVisible(false);
    const int shown = View.ShownDepth - 1;   // the level whose entries the grid lists now
    const std::int64_t selected = Selected.at(std::size_t(shown)).Entry;
    SetShownDepth(shown);
    // The group that was itemized stays the current row.
    if (selected > 0) DrawGrid1->SetRow(int(selected - DrawGrid1->RangeFirst()));
    // Summarized views use a header three rows high.
    DrawGrid1->SetHeaderRowHeight(3 * DrawGrid1->DefaultRowHeight());
    ItemizeMenu->setEnabled(true);
    SubFieldsMenu->menuAction()->setVisible(true);
    // At depth 0 there is nothing left to summarize.
    if (View.ShownDepth == 0) SummMenu->setEnabled(false);
    ApplyScreenFormat();
}

// Moves one level down into the group at the grid's current row. With no current row, the first
// entry is used.
void TListViewForm::ItemizeMenuClick()
{
    const int levels = OpenList.LevelCount();
    if (View.ShownDepth >= levels) return;
    GroupBox4->setVisible(true);
    // The grid's current row is the group to itemize (1-based entry of level D).
    const int level = View.ShownDepth;
    const std::int64_t entry = DrawGrid1->RangeFirst() + std::max(1, DrawGrid1->Row());
    SetShownDepth(View.ShownDepth + 1);
    SummMenu->setEnabled(true);
    // At full depth nothing further can be itemized. Detailed lists then get a two-row header and
    // no sub-field menu.
    if (View.ShownDepth == levels) {
        ItemizeMenu->setEnabled(false);
        if (OpenList.IsDetailed()) {
            DrawGrid1->SetHeaderRowHeight(2 * DrawGrid1->DefaultRowHeight());
            SubFieldsMenu->menuAction()->setVisible(false);
        }
    }
    const std::int64_t parentFirst = level == 0 ? 1 : Selected.at(std::size_t(level - 1)).First;
    // Selects that entry in its level grid. For example, with the parent's First at 11, entry 13
    // is row 3. SelectLevelGroup then lists its members, since this level is now the deepest
    // shown.
    ControlBreakPanel->Grid(level)->SetRow(int(entry - parentFirst + 1));
    SelectLevelGroup(level);
    ApplyScreenFormat();
}

void TListViewForm::DrawGrid1DoubleClick(int row)
{
    // Detail views have nothing to open, and the header row is not a group.
    if (DrawGrid1->DetailView() || row < 1) return;
    DrawGrid1->SetRow(row);
    ItemizeMenuClick();
}

void TListViewForm::ShowControlbreaksMenuClick()
{
    GroupBox1->setVisible(true);
    // The menu entry works only while the box is hidden, which is when SpeedButton1 has closed it.
    ShowControlbreaksMenu->setEnabled(false);
}

void TListViewForm::SpeedButton1Click()
{
    GroupBox1->setVisible(false);
    ShowControlbreaksMenu->setEnabled(true);
}

void TListViewForm::SetColumnWidthMenuClick()
{
    View.AutomaticWidths = SetColumnWidthMenu->isChecked();
    // The columns take the widths of their texts at once, so that what is
    // stored below is those widths; drawing widens them further as needed.
    if (View.AutomaticWidths) FitColumnWidths();
    DrawGrid1->viewport()->update();
    StoreColumnWidths();
    for (int level = 0; level < ControlBreakPanel->LevelCount(); ++level) {
        ControlBreakPanel->Grid(level)->viewport()->update();
        // Each level grid's widths are stored as well, together with its panel height.
        StoreLevelColumnWidths(level);
    }
}

void TListViewForm::AlternateColorsMenuClick()
{
    // Only the main grid uses alternate colours; the level grids keep their own colours.
    DrawGrid1->AlternateColors = AlternateColorsMenu->isChecked();
    DrawGrid1->viewport()->update();
}

void TListViewForm::SubFieldMenuClick()
{
    // The zone columns always show one counter at least.
    if (std::none_of(SubFieldEntries.begin(), SubFieldEntries.end(), [](QAction *entry) { return entry->isChecked(); }))
        if (auto *entry = qobject_cast<QAction *>(sender())) entry->setChecked(true);
    // The ticks change the zone columns, so the widths and both totals headers follow.
    RebuildSubFields();
    if (View.AutomaticWidths) FitColumnWidths();
    HeaderControl1->update();
    HeaderControl2->update();
    DrawGrid1->viewport()->update();
}

void TListViewForm::SetControlBreakPanelWidth(int width)
{
    PanelWidth = width;
    GroupBox1->resize(width, GroupBox1->height());
    // The scroll box is 4 px narrower, matching the group box's 2 px margins on each side.
    ScrollBox1->resize(width - 4, ScrollBox1->height());
    // For example, an 800 px splitter with width 250 gives {250, 550}. A narrow splitter still
    // leaves the right pane 1 px.
    const int total = std::max(Panel2->width(), width + 1);
    Panel2->setSizes({width, total - width});
}

void TListViewForm::FitLevelContainer()
{
    const int needed = ControlBreakPanel->TotalHeight();
    // Only a stack taller than the viewport gets a minimum height, which makes ScrollBox1 scroll;
    // otherwise Panel4 fills the view.
    Panel4->setMinimumHeight(needed > ScrollBox1->viewport()->height() ? needed : 0);
}

void TListViewForm::ApplyScreenFormat()
{
    if (!OpenList.HasRecords()) return;
    // Gathers the current layout as a base for Apply with the shown depth. Each stored value is
    // optional, and values absent for this depth leave the current ones unchanged.
    document::TScreenLayout current;
    current.PanelWidth = PanelWidth;
    for (int c = 0; c < DrawGrid1->ColCount(); ++c) current.ColumnWidths.push_back(DrawGrid1->ColWidth(c));
    for (int level = 0; level < ControlBreakPanel->LevelCount(); ++level) {
        current.LevelHeights.push_back(ControlBreakPanel->PanelHeight(level));
        std::vector<int> widths;
        const TLevelGrid *grid = ControlBreakPanel->Grid(level);
        for (int c = 0; c < grid->ColCount(); ++c) widths.push_back(grid->ColWidth(c));
        current.LevelColumnWidths.push_back(widths);
    }
    const auto stored = document::TScreenFormat(ScreenFormat).Apply(View.ShownDepth, current);
    const auto any = [](const auto &values) {
        return std::any_of(values.begin(), values.end(), [](const auto &v) { return v.has_value(); });
    };
    if (stored) {
        if (stored->PanelWidth) SetControlBreakPanelWidth(*stored->PanelWidth);
        for (std::size_t c = 0; c < stored->ColumnWidths.size(); ++c)
            if (stored->ColumnWidths[c]) DrawGrid1->SetColWidth(int(c), *stored->ColumnWidths[c]);
        for (std::size_t level = 0; level < stored->LevelHeights.size(); ++level) {
            if (stored->LevelHeights[level]) ControlBreakPanel->SetPanelHeight(int(level), *stored->LevelHeights[level]);
            TLevelGrid *grid = ControlBreakPanel->Grid(int(level));
            // Read for every level that has a stored height entry.
            const auto &widths = stored->LevelColumnWidths[level];
            for (std::size_t c = 0; c < widths.size(); ++c)
                if (widths[c]) grid->SetColWidth(int(c), *widths[c]);
        }
    }
    // Remembered widths win over automatic ones; a view without them fits its
    // texts, and what it gets is remembered for it.
    const bool remembersColumns = stored && any(stored->ColumnWidths);
    SetColumnWidthMenu->setChecked(!remembersColumns);
    View.AutomaticWidths = !remembersColumns;
    if (!remembersColumns) {
        FitColumnWidths();
        StoreColumnWidths();
    }
    // Without stored heights, the levels share the room and that sharing is remembered for this
    // depth.
    if (!stored || !any(stored->LevelHeights)) {
        ShareLevelHeights();
        StoreLevelHeights();
    }
    FitHeaderSections();
}

void TListViewForm::FitColumnWidths()
{
    if (!OpenList.HasRecords()) return;
    // The rows on the screen, and a screenful before the window has its size.
    const int rows = std::max(DrawGrid1->VisibleRowCount(), 60);
    for (int c = 0; c < DrawGrid1->ColCount(); ++c) {
        // The minimum is the header text, both totals headers and 20 px; the measured rows can
        // only widen it.
        int needed = std::max({DrawGrid1->MeasuredWidth(c, 0), HeaderControl1->NeededWidth(c),
                               HeaderControl2->NeededWidth(c), 20});
        for (int r = DrawGrid1->TopRow(); r < DrawGrid1->TopRow() + rows && r < DrawGrid1->RowCount(); ++r) {
            try {
                needed = std::max(needed, DrawGrid1->MeasuredWidth(c, r));
            } catch (const std::exception &) {
                break;   // a row that cannot be read has no width; painting reports it
            }
        }
        DrawGrid1->SetColWidth(c, needed);
    }
    FitHeaderSections();
}

void TListViewForm::ShareLevelHeights()
{
    const int shown = std::min(View.ShownDepth, ControlBreakPanel->LevelCount());
    if (shown <= 0) return;
    // A scroll viewport of 100 px or less is taken as not yet laid out, and the window height
    // minus 200 is used instead.
    const int room = ScrollBox1->viewport()->height() > 100 ? ScrollBox1->viewport()->height() : height() - 200;
    // The levels not shown keep a caption's height below the shown ones.
    constexpr int CaptionHeight = 40;
    const int hidden = ControlBreakPanel->LevelCount() - shown;
    // For example, 600 px of room and 3 levels with 2 shown give (600 - 40) / 2 - 12 = 268 px
    // each, with an 80 px floor.
    const int each = std::max(80, (room - hidden * CaptionHeight) / shown - 12);
    for (int level = 0; level < ControlBreakPanel->LevelCount(); ++level)
        ControlBreakPanel->SetPanelHeight(level, level < shown ? each : CaptionHeight);
    FitLevelContainer();
}

void TListViewForm::StoreColumnWidths()
{
    if (!OpenList.HasRecords()) return;
    std::vector<int> widths;
    for (int c = 0; c < DrawGrid1->ColCount(); ++c) widths.push_back(DrawGrid1->ColWidth(c));
    // Widths are stored per shown depth, so each summarizing level keeps its own.
    document::TScreenFormat(ScreenFormat).StoreColumnWidths(View.ShownDepth, widths);
}

void TListViewForm::StoreLevelHeights()
{
    std::vector<int> heights;
    for (int level = 0; level < ControlBreakPanel->LevelCount(); ++level)
        heights.push_back(ControlBreakPanel->PanelHeight(level));
    document::TScreenFormat(ScreenFormat).StoreLevelHeights(View.ShownDepth, heights);
}

void TListViewForm::StorePanelWidth()
{
    document::TScreenFormat(ScreenFormat).StorePanelWidth(View.ShownDepth, PanelWidth);
}

void TListViewForm::StoreLevelColumnWidths(int level)
{
    const TLevelGrid *grid = ControlBreakPanel->Grid(level);
    std::vector<int> widths;
    for (int c = 0; c < grid->ColCount(); ++c) widths.push_back(grid->ColWidth(c));
    // The level's panel height is stored together with its column widths.
    document::TScreenFormat(ScreenFormat)
        .StoreLevelColumnWidths(View.ShownDepth, level, ControlBreakPanel->PanelHeight(level), widths);
}

// A translated sentence that says what failed and names the file, then the
// raised message as its detail.
void TListViewForm::ShowError(const std::string &sentence, const std::string &detail)
{
    // Silent mode suppresses only the box; callers have already kept the text in LastErrorText or
    // LastMessageText.
    if (QuietMessages) return;
    QMessageBox box(QMessageBox::Critical, Tr("_Error"), Q(sentence), QMessageBox::Ok, this);
    if (!detail.empty()) box.setInformativeText(Q(detail));
    box.exec();
}

void TListViewForm::OpenChosenFile(const std::string &path)
{
    // The extension must match ".TarvilexList" exactly as written.
    if (!platform::FileExists(path) || platform::ExtractFileExt(path) != ".TarvilexList") {
        LastErrorText = dictionary::Translate("_InvalidFile");
        if (!QuietMessages) QMessageBox::warning(this, windowTitle(), Q(LastErrorText));
        return;
    }
    // The box names the file, and the open's message is its detail.
    if (!OpenListFile(path)) ShowError(dictionary::Translate("_CannotOpenList") + ": " + path, LastErrorText);
}

QString DefaultFileChooser(QWidget *parent, const TFileQuestion &question)
{
    // Returns an empty string when the user cancels.
    return question.Save ? QFileDialog::getSaveFileName(parent, question.Caption, question.Start, question.Filter)
                         : QFileDialog::getOpenFileName(parent, question.Caption, question.Start, question.Filter);
}

QString TListViewForm::StartFolder() const
{
    // The last folder chosen in any file dialog comes first, then the open list's folder, then
    // none.
    if (!LastFolder.isEmpty()) return LastFolder;
    return OpenList.FileName.empty() ? QString() : Q(std::filesystem::path(OpenList.FileName).parent_path().string());
}

QString TListViewForm::ProposedOutputPath(const QString &extension) const
{
    // The list's title as a file name: no folder separators or characters
    // that other systems refuse.
    QString name = Q(OpenList.ListTitle).trimmed();
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = '_';
    // An empty title falls back to the list file's name without its extension.
    if (name.isEmpty()) name = Q(platform::ExtractFileName(platform::ChangeFileExt(OpenList.FileName, "")));
    const QString folder = StartFolder();
    return (folder.isEmpty() ? QString() : folder + "/") + name + extension;
}

QString TListViewForm::AskForFile(bool save, const char *captionKey, const QString &start, const QString &filter)
{
    const QString chosen = ChooseFile(this, {save, Tr(captionKey), start, filter});
    // The folder of any chosen file becomes the next start folder.
    if (!chosen.isEmpty()) LastFolder = Q(std::filesystem::path(chosen.toStdString()).parent_path().string());
    return chosen;
}

void TListViewForm::OpenMenuClick()
{
    const QString chosen =
        AskForFile(false, "_Open", StartFolder(), Tr("_TarvilexLisFile") + " (*.TarvilexList)");
    if (!chosen.isEmpty()) OpenChosenFile(chosen.toStdString());
}

void TListViewForm::ViewListInfoMenuClick()
{
    LastErrorText = ShowListInfo(this, Modules, OpenList, QuietMessages);
}

void TListViewForm::ConditionsMenuClick()
{
    LastErrorText = ShowListingConditions(this, Modules, OpenList, QuietMessages);
}

bool TListViewForm::ChooseFormat(int kind)
{
    // Refuses while an output is running or before a list is open.
    if (Runner->Running() || OpenList.FileName.empty()) return false;
    editors::TSelectFormatForm select(Modules, OpenList, this);
    select.SetListFolder(std::filesystem::path(OpenList.FileName).parent_path().string());
    // For example, 3 levels with depth 1 shown give a summarizing level of 2.
    select.SetActualSummLevel(OpenList.LevelCount() - View.ShownDepth);
    select.SetFormatKind(kind);
    return select.Execute();
}

void TListViewForm::CSVMenuClick()
{
    if (!ChooseFormat(1)) return;
    const QString target =
        AskForFile(true, "_CSVFormatFile", ProposedOutputPath(".CSV"), Tr("_CSVFiles") + " (*.CSV *.csv)");
    if (target.isEmpty()) return;
    std::string path = target.toStdString();
    // A name typed without an extension gets ".CSV".
    if (platform::ExtractFileExt(path).empty()) path += ".CSV";
    StartCsvOutput(path);
}

void TListViewForm::StartCsvOutput(const std::string &target)
{
    StartOutput(std::make_unique<output::TCSVWriter>(), target, false);
}

void TListViewForm::ExcelMenuClick()
{
    if (!ChooseFormat(2)) return;
    const QString target =
        AskForFile(true, "_ExcelFormatFile", ProposedOutputPath(".XLSX"), Tr("_XLSXFiles") + " (*.XLSX *.xlsx)");
    if (target.isEmpty()) return;
    StartExcelOutput(target.toStdString());
}

void TListViewForm::StartExcelOutput(const std::string &target)
{
    // The chosen path passes through ExcelTargetName before it becomes the target.
    StartOutput(std::make_unique<output::TExcelWriter>(output::ExcelDurationFormat), output::ExcelTargetName(target), true);
}

void TListViewForm::StartOutput(std::unique_ptr<output::TOutputWriter> writer, const std::string &target, bool excel)
{
    if (Runner->Running()) return;
    try {
        // A start failure is reported at once and no monitor appears.
        Runner->Start(std::make_unique<document::TOutputJob>(OpenList, Modules.ListFormat.Format), std::move(writer), target);
    } catch (const std::exception &e) {
        LastMessageText = e.what();
        model::WriteLogLineQuietly(std::string("ListViewUnit: ") + (excel ? "Excel" : "CSV") + " output not started: " + LastMessageText);
        ShowError(dictionary::Translate(excel ? "_ExcelOutputFailed" : "_CSVOutputFailed") + ": " + target, LastMessageText);
        return;
    }
    // The keys are kept for OutputEnded, which reports whichever output ran.
    DoneKey = excel ? "_ExcelGenerationTerminated" : "_CSVGenerationTerminated";
    StoppedKey = excel ? "_ExcelGenerationAborted" : "_CSVGenerationAborted";
    FailedKey = excel ? "_ExcelOutputFailed" : "_CSVOutputFailed";
    ShowMonitor(excel ? "_ExcelMonitorForm" : "_CSVMonitorForm", [](TOutputMonitorForm &monitor) {
        // The two rows are filled by the progress callback returned below.
        monitor.AddGroup(nullptr, {{"_TotalRows:", QString()}, {"_ActualRow:", QString()}});
        return TOutputProgress([&monitor](qint64 done, qint64 total) {
            monitor.SetValue("_TotalRows:", QString::number(total));
            monitor.SetValue("_ActualRow:", QString::number(done));
        });
    });
}

void TListViewForm::ShowMonitor(const char *captionKey, const TDescribeMonitor &describe)
{
    // Disabled until OutputEnded. The monitor exists in silent mode too but is not shown.
    SetOutputMenusEnabled(false);
    Monitor = new TOutputMonitorForm(captionKey, this);
    connect(Runner, &output::TOutputRunner::Progress, Monitor, &TOutputMonitorForm::ShowProgress);
    if (describe)
        if (const auto progress = describe(*Monitor)) connect(Runner, &output::TOutputRunner::Progress, Monitor, progress);
    connect(Monitor, &TOutputMonitorForm::StopClicked, Runner, &output::TOutputRunner::Stop);
    if (!QuietMessages) Monitor->show();
}

void TListViewForm::StopOutput() { Runner->Stop(); }

void TListViewForm::OutputEnded(const output::TOutputResult &result)
{
    if (Monitor) {
        Monitor->Finish();
        // Deletion is deferred because this runs inside a signal from the output run.
        Monitor->deleteLater();
        Monitor = nullptr;
    }
    SetOutputMenusEnabled(true);
    // A failed output says why instead of reporting the usual completion.
    switch (result.Outcome) {
    case output::TOutputOutcome::Written:
        LastMessageText = dictionary::Translate(DoneKey);
        if (!QuietMessages) QMessageBox::information(this, windowTitle(), Q(LastMessageText));
        break;
    case output::TOutputOutcome::Stopped:
        LastMessageText = dictionary::Translate(StoppedKey);
        model::WriteLogLineQuietly("ListViewUnit: output stopped: " + result.Target);
        if (!QuietMessages) QMessageBox::information(this, windowTitle(), Q(LastMessageText));
        break;
    case output::TOutputOutcome::Failed:
        LastMessageText = result.Error;
        model::WriteLogLineQuietly("ListViewUnit: output failed: " + result.Error);
        ShowError(dictionary::Translate(FailedKey) + ": " + result.Target, result.Error);
        break;
    }
    emit OutputFinished();
}

bool TListViewForm::OutputRunning() const { return Runner->Running(); }

void TListViewForm::SetOutputMenusEnabled(bool enabled)
{
    WriteOutMenu->setEnabled(enabled);
    WriteOutMenu->menuAction()->setEnabled(enabled);
    PrintingMenu->setEnabled(enabled);
    // Opening another list is blocked while an output reads the current one.
    OpenMenu->setEnabled(enabled);
}

}  // namespace app
