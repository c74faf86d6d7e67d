/*
 * A dialog that lists the formats of one kind available to an open list, previews the selected one
 * and, on OK, makes it the list's current format. SetFormatKind fills the list with built-in rows
 * for the formats the list generation carries, plus format files: from the list-format directory
 * on the first fill, and afterwards the files already known. Each selection change reloads the
 * row's format into RowFormat and shows a page picture for "normal" formats or a cell grid for the
 * others. OK reloads the row once more and copies it into Modules.ListFormat. Two hidden columns
 * hold each row's source and carried position for LoadRowFormat.
 */
#include "editors/SelectFormatUnit.h"

#include "document/DataModulesUnit.h"
#include "document/FormatCatalogUnit.h"
#include "document/OpenListUnit.h"
#include "dictionary/TranslateWindowUnit.h"
#include "editors/FormatGridPreviewUnit.h"
#include "formats/PageRenderUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "model/TarvilexDataModuleUnit.h"
#include "platform/FileUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace editors {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }
QString Tr(const char *key) { return Q(dictionary::Translate(key)); }

// KnownFiles is keyed by the upper-cased path, so paths that differ only in letter case count as
// one file.
std::string UpperPath(const std::string &path) { return Q(path).toUpper().toStdString(); }

// Rows compare their texts case-insensitively in the user's locale.
class TFormatRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // The collator is built once, on the first comparison, with the locale current at that
        // time.
        static const QCollator collator = [] {
            QCollator c{QLocale()};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        // Compares the texts in the column the tree is sorted by, or in column 0 for a row outside
        // a tree.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return collator.compare(text(column), other.text(column)) < 0;
    }
};

QToolButton *AddToolButton(QToolBar *bar, const char *name, const char *hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(bar->style()->standardIcon(icon));
    bar->addWidget(button);
    return button;
}

}  // namespace

TSelectFormatForm::TSelectFormatForm(document::TDataModules &modules, const document::TOpenList &list, QWidget *parent)
    : QDialog(parent), Modules(modules), List(list)
{
    setObjectName("SelectFormatForm");
    setWindowTitle("_SelectFormatForm");
    resize(792, 566);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolButton3 = AddToolButton(ToolBar1, "ToolButton3", "_NewFormat", QStyle::SP_FileIcon);
    ToolButton4 = AddToolButton(ToolBar1, "ToolButton4", "_Delete", QStyle::SP_TrashIcon);
    ToolButton5 = AddToolButton(ToolBar1, "ToolButton5", "_Duplicate", QStyle::SP_FileLinkIcon);
    ToolBar1->addSeparator();
    ToolButton1 = AddToolButton(ToolBar1, "ToolButton1", "_LoadFormatsFromUserDir", QStyle::SP_DirOpenIcon);
    ToolButton2 = AddToolButton(ToolBar1, "ToolButton2", "_LoadFormatFromFile", QStyle::SP_DialogOpenButton);
    ToolButton7 = AddToolButton(ToolBar1, "ToolButton7", "_SaveFormatToFile", QStyle::SP_DialogSaveButton);
    // The management commands come with their own dialogs; until then the
    // buttons that need no selection stay off.
    for (QToolButton *button : {ToolButton3, ToolButton1, ToolButton2, ToolButton4, ToolButton5, ToolButton7})
        button->setEnabled(false);

    ListView9 = new QTreeWidget(this);
    ListView9->setObjectName("ListView9");
    ListView9->setColumnCount(5);
    ListView9->setHeaderLabels({"_Naming", "_SummLevel", "_FileName", "", ""});
    ListView9->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView9->setColumnWidth(0, 200);
    ListView9->setColumnWidth(1, 100);
    ListView9->setColumnWidth(2, 500);
    // The source and position columns carry data for LoadRowFormat and are never shown.
    ListView9->hideColumn(SourceColumn);
    ListView9->hideColumn(PositionColumn);
    ListView9->setRootIsDecorated(false);
    ListView9->setUniformRowHeights(true);
    ListView9->setAllColumnsShowFocus(true);
    // Several rows may be selected, but OK, ToolButton7 and the preview each need exactly one.
    ListView9->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView9->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView9->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines; a style sheet on items also needs its own selection colours.
    ListView9->setStyleSheet("QTreeView::item { border-right: 1px solid #d4d4d4; border-bottom: 1px solid #d4d4d4; }"
                             "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
    ListView9->header()->setSectionsClickable(true);
    ListView9->header()->setSectionsMovable(false);
    // Selection changes refresh the preview; header clicks re-sort the rows.
    connect(ListView9, &QTreeWidget::itemSelectionChanged, this, &TSelectFormatForm::ListView9SelectItem);
    connect(ListView9->header(), &QHeaderView::sectionClicked, this, &TSelectFormatForm::ListView9ColumnClick);

    // Picture preview of print formats: the name, the zoom and the page.
    PicturePanel = new QWidget(this);
    PicturePanel->setObjectName("PicturePanel");
    StaticText1 = new QLabel(PicturePanel);
    StaticText1->setObjectName("StaticText1");
    auto *zoomLabel = new QLabel("_Zoom", PicturePanel);
    zoomLabel->setObjectName("Label1");
    SpinEdit1 = new QSpinBox(PicturePanel);
    SpinEdit1->setObjectName("SpinEdit1");
    // A zoom of 0 is accepted and gives a 5 by 5 pixel picture, because scaled adds 5 to a product
    // of 0.
    SpinEdit1->setRange(0, 500);
    SpinEdit1->setValue(100);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TSelectFormatForm::SpinEdit1Change);
    ScrollBox1 = new QScrollArea(PicturePanel);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel;
    Image1->setObjectName("Image1");
    ScrollBox1->setWidget(Image1);
    // The label is not resized to the view, so the picture keeps its pixel size and scrolls.
    ScrollBox1->setWidgetResizable(false);
    auto *pictureTop = new QHBoxLayout;
    pictureTop->addWidget(StaticText1, 1);
    pictureTop->addWidget(zoomLabel);
    pictureTop->addWidget(SpinEdit1);
    auto *pictureLayout = new QVBoxLayout(PicturePanel);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addLayout(pictureTop);
    pictureLayout->addWidget(ScrollBox1, 1);

    // Grid preview of CSV and Excel formats.
    DrawGrid1 = new QTableView(this);
    DrawGrid1->setObjectName("DrawGrid1");
    GridModel = new TFormatGridModel(this);
    DrawGrid1->setModel(GridModel);
    DrawGrid1->setItemDelegate(new TFormatGridDelegate(DrawGrid1));
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    DrawGrid1->setWordWrap(false);

    auto *previews = new QWidget(this);
    auto *previewLayout = new QVBoxLayout(previews);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(PicturePanel);
    previewLayout->addWidget(DrawGrid1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(ListView9);
    splitter->addWidget(previews);
    // The list gets one share of the height and the previews two.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    BitBtn1 = new QPushButton("_OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // OK stays off until exactly one row is selected.
    BitBtn1->setEnabled(false);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("_Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(BitBtn1, &QPushButton::clicked, this, &TSelectFormatForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    // Says why the list is empty instead of leaving the user with nothing to choose.
    NoFormatLabel = new QLabel(this);
    NoFormatLabel->setObjectName("NoFormatLabel");
    NoFormatLabel->setWordWrap(true);
    NoFormatLabel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(NoFormatLabel);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Both previews start hidden; ShowFormatPreview shows at most one of them.
    HidePreviews();
    // After translation the three visible columns widen to their title width plus 16 pixels where
    // that is larger, never shrinking below the widths set above.
    dictionary::TranslateWindow(this);
    // Translated titles never cut: each column at least as wide as its title.
    for (int column = 0; column < 3; ++column)
        ListView9->setColumnWidth(column, std::max(ListView9->columnWidth(column),
                                                   ListView9->header()->sectionSizeHint(column) + 16));
}

TSelectFormatForm::~TSelectFormatForm() = default;

void TSelectFormatForm::SetListFolder(const std::string &folder)
{
    ListFolderPath = folder;
}

void TSelectFormatForm::SetActualSummLevel(int level)
{
    SummLevel = level;
    // Appends to the current title, so each call adds another bracketed part.
    setWindowTitle(windowTitle() + " [" + Tr("_ActualSummLevel") + ": " + QString::number(level) + "]");
}

void TSelectFormatForm::SetFormatKind(int kind)
{
    FormatKind = kind;
    // FillFormatList filters rows by FormatTypeText, so the kind is set first and the list is
    // filled at once.
    FormatTypeText = document::FormatTypeOfKind(document::TFormatKind(kind));
    FillFormatList();
}

bool TSelectFormatForm::Execute()
{
    // Opens maximized and blocks until closed; returns true only when OK accepted the dialog.
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec() == QDialog::Accepted;
}

std::vector<std::string> TSelectFormatForm::KnownFormatFiles() const
{
    std::vector<std::string> out;
    // Returns the upper-cased keys, not the paths as written.
    for (const auto &[upper, path] : KnownFiles) out.push_back(upper);
    return out;
}

void TSelectFormatForm::AddRow(const std::string &name, const std::string &level, const std::string &fileName,
                               const char *source, const std::string &position)
{
    // A name in both languages shows in the list's; the file keeps both.
    auto *row = new TFormatRow(ListView9, QStringList{Q(dictionary::SelectLanguagePart(name)), Q(level), Q(fileName),
                                                      source, Q(position)});
    // The level column is right-aligned to match its header.
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void TSelectFormatForm::FillFormatList()
{
    {
        // Signals stay blocked while rows are removed and added, so itemSelectionChanged does not
        // rebuild the preview partway through.
        const QSignalBlocker quiet(ListView9);
        ListView9->clear();

        // Built-in rows keep their position among the carried formats as text, which LoadRowFormat
        // parses back.
        for (const document::TFormatEntry &entry : document::CarriedFormats(document::ListFormats(Modules)))
            if (entry.FormatType == FormatTypeText)
                AddRow(entry.Name, entry.Level, dictionary::Translate("_BuildInFormat"), "BI", std::to_string(entry.Position));

        const auto addFile = [this](const document::TFormatEntry &entry) {
            AddRow(entry.Name, entry.Level, entry.Path, "FILE", "");
            KnownFiles.emplace(UpperPath(entry.Path), entry.Path);
        };
        // Only the first fill scans the directory; later fills re-read the known files, leaving
        // out deleted ones and logging unreadable ones, so files added to the directory later
        // never appear.
        if (FirstFill) {
            if (!List.ListFormatDirectory.empty() && platform::DirectoryExists(List.ListFormatDirectory)) {
                // The member directory is set only when the list's directory exists.
                ListFormatDirectory = List.ListFormatDirectory;
                for (const document::TFormatEntry &entry : document::FormatFilesIn(ListFormatDirectory))
                    if (entry.FormatType == FormatTypeText) addFile(entry);
            }
        } else {
            // The loop runs over a copy because addFile inserts into KnownFiles; emplace keeps an
            // existing key, so no path is added twice.
            const auto known = KnownFiles;
            for (const auto &[upper, path] : known) {
                if (!platform::FileExists(path)) continue;
                try {
                    addFile(document::ReadFormatFile(path));
                } catch (const std::exception &e) {
                    model::WriteLogLineQuietly(std::string("SelectFormatUnit: Format file ignored: ") + e.what());
                }
            }
        }
        FirstFill = false;
    }

    // With signals blocked during the fill, the buttons and previews are reset here by hand.
    BitBtn1->setEnabled(false);
    ToolButton4->setEnabled(false);
    ToolButton5->setEnabled(false);
    ToolButton7->setEnabled(false);
    HidePreviews();
    ApplySort();
    if (ListView9->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(ListView9);
        // The first row after sorting is selected with signals blocked, then previewed directly,
        // so the preview is built once.
        ListView9->setCurrentItem(ListView9->topLevelItem(0));
        ListView9->topLevelItem(0)->setSelected(true);
    }
    if (ListView9->topLevelItemCount() > 0) ShowFormatPreview();
    NoFormatLabel->setVisible(ListView9->topLevelItemCount() == 0);
    if (ListView9->topLevelItemCount() == 0)
        NoFormatLabel->setText(Q(dictionary::Translate("_NoFormatOfKind") + " " + List.ListFormatDirectory));
}

QList<QTreeWidgetItem *> TSelectFormatForm::SelectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    // Rows come in list order, not in the order the user selected them.
    for (int i = 0; i < ListView9->topLevelItemCount(); ++i)
        if (ListView9->topLevelItem(i)->isSelected()) rows.append(ListView9->topLevelItem(i));
    return rows;
}

void TSelectFormatForm::HidePreviews()
{
    PicturePanel->hide();
    DrawGrid1->hide();
    StaticText1->clear();
}

void TSelectFormatForm::LoadRowFormat(const QTreeWidgetItem *row)
{
    document::TFormatEntry entry;
    // A built-in row is found by its position among the carried formats, a file row by the path in
    // column 2.
    if (row->text(SourceColumn) == "BI")
        entry.Position = platform::TextToInteger(row->text(PositionColumn).toStdString());
    else
        entry.Path = row->text(2).toStdString();
    RowFormat = document::LoadFormat(document::ListFormats(Modules), entry);
}

void TSelectFormatForm::ShowFormatPreview()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    ToolButton4->setEnabled(!rows.isEmpty());
    // Delete needs any selection; Duplicate needs exactly one row, and that row must come from a
    // file.
    ToolButton5->setEnabled(rows.size() == 1 && rows.front()->text(SourceColumn) == "FILE");
    BitBtn1->setEnabled(rows.size() == 1);
    ToolButton7->setEnabled(rows.size() == 1);
    if (rows.size() != 1) {
        ToolButton5->setEnabled(false);
        HidePreviews();
    }
    if (rows.isEmpty()) return;

    try {
        LoadRowFormat(rows.front());
        // A "normal" format gets the page picture; any other format type gets the grid.
        if (platform::AttributeText(RowFormat.Root(), "formattype") == "normal") {
            DrawGrid1->hide();
            StaticText1->setText(rows.front()->text(0));
            PicturePanel->show();
            DrawPagePreview();
        } else {
            PicturePanel->hide();
            ShowGridPreview();
        }
    } catch (const std::exception &e) {
        // A format that cannot be loaded clears both previews and the grid model, then reports the
        // error.
        HidePreviews();
        GridModel->Clear();
        ShowError(e.what());
    }
}

void TSelectFormatForm::DrawPagePreview()
{
    const pugi::xml_node root = RowFormat.Root();
    const auto attribute = [&](const char *name) {
        try {
            // A missing or non-numeric size attribute counts as 0.
            return formats::IntegerAttribute(root, name, 0);
        } catch (const platform::TConversionError &) {
            return 0;
        }
    };
    const QScreen *shown = screen();
    // Falls back to 96 pixels per inch when the dialog has no screen.
    const int pixelsPerInch = shown ? int(std::lround(shown->logicalDotsPerInch())) : 96;
    const int zoom = SpinEdit1->value();
    const auto scaled = [&](int pageUnits) {
        // Width 2100 at 96 pixels per inch and zoom 100 gives 2100 * 96 * 100 / 25400 = 793.7,
        // rounded to 794, plus 5 = 799 pixels.
        return int(formats::RoundHalfEven(std::int64_t(pageUnits) * pixelsPerInch * zoom, 25400)) + 5;
    };
    const int width = scaled(attribute("width"));
    const int height = scaled(attribute("height"));

    QPixmap picture(width, height);
    picture.fill(ScrollBox1->palette().color(QPalette::Window));
    QPainter painter(&picture);
    const QRect page = formats::DrawPreviewSheet(painter, width, height);
    // The blank sheet is drawn first; an empty page rectangle leaves only the sheet.
    if (!page.isEmpty()) {
        // The sample page marks where each band lies in the format drawn, so
        // it draws the row's own copy, never the module's document.
        try {
            const QPicture sample = formats::RenderSamplePage(root, formats::SamplePageContext(root, List.SystemName));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            formats::PlayPagePicture(painter, sample, QRectF(page));
        } catch (const std::exception &e) {
            // A sample page that fails to render is only recorded in LastErrorText, without a
            // message, and the sheet stays shown.
            LastErrorText = e.what();
        }
    }
    // The painter is ended before the pixmap is handed to the label.
    painter.end();
    Image1->setPixmap(picture);
    Image1->resize(picture.size());
}

void TSelectFormatForm::ShowGridPreview()
{
    const pugi::xml_node root = RowFormat.Root();
    TPreviewContext context;
    context.Firm = List.SystemName;
    context.DateText = dictionary::FormatDate(dictionary::Today());
    // The sample uses today's date for both ends of the period.
    context.PeriodText = context.DateText + " - " + context.DateText;
    context.ListId = platform::AttributeText(root, "listfilename");
    GridModel->SetFormat(root, platform::AttributeText(root, "formattype") == "excel", context);

    QHeaderView *rowsHeader = DrawGrid1->verticalHeader();
    const int rowHeight = rowsHeader->defaultSectionSize();
    // The header band has a second line of sub-cell titles in these cases.
    const bool doubleHeader = List.ListKind != "detailed" || platform::AttributeText(root, "level") != "0";
    for (int row = 0; row < GridModel->rowCount(); ++row)
        DrawGrid1->setRowHeight(row, GridModel->BandName(row) == "header" && doubleHeader ? 2 * rowHeight : rowHeight);

    const int columnWidth = DrawGrid1->horizontalHeader()->defaultSectionSize();
    for (int column = 0; column < GridModel->columnCount(); ++column) {
        int widest = columnWidth;
        for (int row = 0; row < GridModel->rowCount(); ++row) {
            const QModelIndex index = GridModel->index(row, column);
            const QVariant font = GridModel->data(index, Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : DrawGrid1->font());
            for (const QString &line : GridModel->data(index).toString().split('\n'))
                if (!line.isEmpty()) widest = std::max(widest, metrics.horizontalAdvance(line + "    "));
        }
        DrawGrid1->setColumnWidth(column, widest);
    }
    DrawGrid1->show();
}

void TSelectFormatForm::ApplySort()
{
    // A negative SortedColumn leaves the rows in the order they were added.
    if (SortedColumn < 0) return;
    ListView9->header()->setSortIndicatorShown(true);
    // Always ascending, so clicking the same header again does not reverse the order.
    ListView9->sortItems(SortedColumn, Qt::AscendingOrder);
}

void TSelectFormatForm::SortListByColumn(int column)
{
    SortedColumn = column;
    ApplySort();
}

void TSelectFormatForm::ShowError(const std::string &text)
{
    LastErrorText = text;
    // The text is kept in LastErrorText even when QuietMessages suppresses the message box.
    if (!QuietMessages) QMessageBox::critical(this, windowTitle(), Q(text));
}

void TSelectFormatForm::BitBtn1Click()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    // OK does nothing unless exactly one row is selected.
    if (rows.size() != 1) return;
    try {
        // Read again, so that the confirmed format is exactly the selected
        // row's as it is now; it becomes the current format.
        LoadRowFormat(rows.front());
    } catch (const std::exception &e) {
        ShowError(e.what());
        return;
    }
    // Copied only after the reload succeeded; a failed reload leaves the current format unchanged
    // and the dialog open.
    Modules.ListFormat.Format = RowFormat;
    accept();
}

void TSelectFormatForm::ListView9SelectItem()
{
    ShowFormatPreview();
}

void TSelectFormatForm::ListView9ColumnClick(int column)
{
    SortListByColumn(column);
}

void TSelectFormatForm::SpinEdit1Change(int)
{
    // A zoom change redraws only while the page preview is shown.
    if (!PicturePanel->isHidden()) DrawPagePreview();
}

}  // namespace editors
