/*
 * Builds the PDF dialog: two spin boxes for the page range, a label for the target file, a warning
 * about replacing files, and OK, Cancel and Preview buttons. OK stays disabled until
 * ChooseFileClick has accepted a file. That file comes from the replaceable ChooseFile hook and is
 * checked with Replaceable. Preview opens a TPrintPreviewForm on the sheet size and render
 * function handed to the constructor, after the optional PreparePreview hook has seen it.
 */
#include "app/PDFControlUnit.h"

#include "dictionary/LanguageUnit.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

namespace {

QString Tr(const char *key) { return QString::fromStdString(dictionary::Translate(key)); }

// Whether the output could be renamed over file: its folder must be writable.
bool Replaceable(const QString &file)
{
    const QFileInfo info(file);
    // A new file in a writable folder passes. An existing file passes only if its folder is
    // writable. An existing folder given as the target fails, since it is not a file.
    return QFileInfo(info.absolutePath()).isWritable() && (!info.exists() || info.isFile());
}

}  // namespace

TPDFControlForm::TPDFControlForm(int pageCount, QSize sheet, TPrintPreviewForm::TRenderPage render, QWidget *parent)
    : QDialog(parent), Sheet(sheet), Render(std::move(render))
{
    setObjectName("PDFControlForm");
    setWindowTitle(Tr("_PDFControlForm"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QGroupBox(Tr("_PagesToBePrinted"), this);
    auto *pagesLayout = new QFormLayout(pages);
    // At least one page, so a list without pages still gives both spin boxes the range 1..1.
    const int last = std::max(1, pageCount);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setRange(1, last);
    SpinEdit1->setValue(1);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName("SpinEdit2");
    SpinEdit2->setRange(1, last);
    // Both boxes start out covering the whole output, from page 1 to the last page.
    SpinEdit2->setValue(last);
    pagesLayout->addRow(Tr("_FirstPage") + ":", SpinEdit1);
    pagesLayout->addRow(Tr("_LastPage") + ":", SpinEdit2);
    layout->addWidget(pages);

    auto *file = new QGroupBox(Tr("_FileName"), this);
    auto *fileLayout = new QHBoxLayout(file);
    FileLabel = new QLabel(file);
    FileLabel->setObjectName("FileLabel");
    FileLabel->setMinimumWidth(320);
    auto *choose = new QPushButton("...", file);
    choose->setObjectName("ChooseButton");
    fileLayout->addWidget(FileLabel, 1);
    fileLayout->addWidget(choose);
    layout->addWidget(file);
    auto *warning = new QGroupBox(Tr("_Warning"), this);
    auto *warningLayout = new QVBoxLayout(warning);
    warningLayout->addWidget(new QLabel(Tr("_IfExistingFileIsSelected") + "\n" + Tr("_AndConfirmedOverriding") + "\n" +
                                            Tr("_ThenItWillBeDeletedBeforeGenerating"),
                                        warning));
    layout->addWidget(warning);

    auto *buttons = new QDialogButtonBox(this);
    OKButton = buttons->addButton(Tr("_OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName("OKButton");
    // Only ChooseFileClick enables it, once an acceptable file has been chosen.
    OKButton->setEnabled(false);
    buttons->addButton(Tr("_Cancel"), QDialogButtonBox::RejectRole)->setObjectName("CancelButton");
    auto *preview = buttons->addButton(Tr("_Preview"), QDialogButtonBox::ActionRole);
    preview->setObjectName("PreviewButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(choose, &QPushButton::clicked, this, &TPDFControlForm::ChooseFileClick);
    connect(preview, &QPushButton::clicked, this, &TPDFControlForm::PreviewButtonClick);

    // The default hook, which callers may replace. Save mode with the default suffix "PDF" appends
    // the suffix when none is typed. A cancelled dialog gives an empty string.
    ChooseFile = [this] {
        QFileDialog dialog(this, windowTitle(), QString(), Tr("_PDFFiles") + " (*.PDF *.pdf)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("PDF");
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

int TPDFControlForm::FirstPage() const { return SpinEdit1->value(); }
int TPDFControlForm::LastPage() const { return SpinEdit2->value(); }
bool TPDFControlForm::OKEnabled() const { return OKButton->isEnabled(); }

void TPDFControlForm::ChooseFileClick()
{
    const QString file = ChooseFile();
    // A cancelled choice keeps the earlier file and the state of OK.
    if (file.isEmpty()) return;
    if (!Replaceable(file)) {
        // Refused: the text is kept in LastMessage for quiet callers. Any earlier choice and the
        // OK state stay as they were.
        LastMessage = dictionary::Translate("_FileCannotBeOverwritten");
        if (!QuietMessages) QMessageBox::warning(this, windowTitle(), QString::fromStdString(LastMessage));
        return;
    }
    ChosenFile = file.toStdString();
    // Elided to the label's width at this moment; the full path stays available as the tooltip.
    FileLabel->setText(FileLabel->fontMetrics().elidedText(file, Qt::ElideMiddle, FileLabel->width()));
    FileLabel->setToolTip(file);
    OKButton->setEnabled(true);
}

void TPDFControlForm::PreviewButtonClick()
{
    // The preview's page count is the spin box maximum, so it is at least 1. The preview opens on
    // the first page chosen in the dialog.
    TPrintPreviewForm preview(SpinEdit1->maximum(), SpinEdit1->value(), Sheet, Render, this);
    // Lets a caller adjust the preview before it runs modally.
    if (PreparePreview) PreparePreview(preview);
    preview.exec();
}

}  // namespace app
