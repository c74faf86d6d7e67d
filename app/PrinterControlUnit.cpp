/*
 * Builds the print dialog, which collects a page range, a page order and a copy count, and opens
 * the preview on the same printer, sheet size and render function. The constructor lays out the
 * spin boxes, the order radio buttons and four buttons. Every edit of the page fields' text
 * recomputes whether OK is enabled. Range() reads the widgets into an output::TPrintRange. The
 * preview's print callback draws its shown page on the borrowed printer through PrintOnePage.
 */
#include "app/PrinterControlUnit.h"

#include "dictionary/LanguageUnit.h"
#include "formats/PageRenderUnit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

namespace {

// Turns the dictionary's translation of key into a QString for widget texts.
QString Tr(const char *key) { return QString::fromStdString(dictionary::Translate(key)); }

}  // namespace

TPrinterControlForm::TPrinterControlForm(QPrinter &printer, int pageCount, QSize sheet,
                                         TPrintPreviewForm::TRenderPage render, bool landscape, QWidget *parent)
    : QDialog(parent), Printer(printer), Sheet(sheet), Render(std::move(render)), Landscape(landscape)
{
    setObjectName("PrinterControlForm");
    setWindowTitle(Tr("_PrinterControlForm"));
    auto *layout = new QVBoxLayout(this);

    auto *pages = new QGroupBox(Tr("_PagesToBePrinted"), this);
    auto *pagesLayout = new QFormLayout(pages);
    // The value is set after the range, so it is kept inside the bounds given.
    const auto spin = [&](const char *name, int low, int high, int value) {
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(low, high);
        box->setValue(value);
        return box;
    };
    // The page fields' upper bound is the page count clamped to 1 … 10000: a count of 0 gives 1,
    // and 25000 gives 10000. The first page starts at 1 and the last page at that bound.
    const int last = std::max(1, std::min(pageCount, 10000));
    SpinEdit2 = spin("SpinEdit2", 1, last, 1);
    SpinEdit3 = spin("SpinEdit3", 1, last, last);
    pagesLayout->addRow(Tr("_FirstPage") + ":", SpinEdit2);
    pagesLayout->addRow(Tr("_LastPage") + ":", SpinEdit3);
    layout->addWidget(pages);

    auto *settings = new QGroupBox(Tr("_Settings"), this);
    auto *settingsLayout = new QVBoxLayout(settings);
    auto *order = new QGroupBox(Tr("_OrderOfPages"), settings);
    order->setObjectName("RadioGroup1");
    auto *orderLayout = new QVBoxLayout(order);
    Ascending = new QRadioButton(Tr("_Ascending"), order);
    Ascending->setObjectName("Ascending");
    auto *descending = new QRadioButton(Tr("_Descending"), order);
    descending->setObjectName("Descending");
    Ascending->setChecked(true);
    orderLayout->addWidget(Ascending);
    orderLayout->addWidget(descending);
    settingsLayout->addWidget(order);
    auto *copies = new QFormLayout;
    SpinEdit1 = spin("SpinEdit1", 1, 1000, 1);
    copies->addRow(Tr("_NumberOfCopies") + ":", SpinEdit1);
    settingsLayout->addLayout(copies);
    layout->addWidget(settings);

    auto *buttons = new QDialogButtonBox(this);
    auto *setting = buttons->addButton(Tr("_PrinterSetting"), QDialogButtonBox::ActionRole);
    setting->setObjectName("PrinterSettingButton");
    auto *preview = buttons->addButton(Tr("_Preview"), QDialogButtonBox::ActionRole);
    preview->setObjectName("PreviewButton");
    OKButton = buttons->addButton(Tr("_OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName("OKButton");
    auto *cancel = buttons->addButton(Tr("_Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("CancelButton");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The print dialog works on Printer itself, and its result is not used.
    connect(setting, &QPushButton::clicked, this, [this] {
        QPrintDialog dialog(&Printer, this);
        dialog.exec();
    });
    connect(preview, &QPushButton::clicked, this, &TPrinterControlForm::PreviewButtonClick);
    // The field's own editor: the spin box says nothing when it is emptied.
    for (QSpinBox *box : {SpinEdit2, SpinEdit3})
        connect(box->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, &TPrinterControlForm::UpdateOK);
    // Runs once so that the OK state matches the starting values before any edit.
    UpdateOK();
}

output::TPrintRange TPrinterControlForm::Range() const
{
    // The fields are first page, last page, copies and ascending; descending is simply Ascending
    // unchecked.
    return {SpinEdit2->value(), SpinEdit3->value(), SpinEdit1->value(), Ascending->isChecked()};
}

bool TPrinterControlForm::OKEnabled() const { return OKButton->isEnabled(); }

void TPrinterControlForm::UpdateOK()
{
    // The value of a field being typed in is that of its text only once the
    // text is a number.
    const bool filled = !SpinEdit2->cleanText().isEmpty() && !SpinEdit3->cleanText().isEmpty();
    // cleanText drops any prefix or suffix. First "5" with last "3" disables OK, and an empty
    // field disables it too.
    OKButton->setEnabled(filled && SpinEdit3->cleanText().toInt() >= SpinEdit2->cleanText().toInt());
}

void TPrinterControlForm::PrintOnePage(const QPicture &page)
{
    // The orientation comes from the flag given at construction and is set before the painter
    // opens the job.
    Printer.setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter canvas;
    // When the painter cannot start on the printer, a warning is shown and nothing is drawn.
    if (!canvas.begin(&Printer)) {
        QMessageBox::warning(this, windowTitle(), Tr("_Error"));
        return;
    }
    // The picture is scaled into the printer's whole paint-device area, in device units.
    formats::PlayPagePicture(canvas, page, QRectF(0, 0, Printer.width(), Printer.height()));
    canvas.end();
}

void TPrinterControlForm::PreviewButtonClick()
{
    // The page count passed is the first page field's maximum, which is the clamped count. The
    // preview starts at the first page field's current value.
    TPrintPreviewForm preview(SpinEdit2->maximum(), SpinEdit2->value(), Sheet, Render, this);
    preview.PrintCurrentPage = [this](const QPicture &page) { PrintOnePage(page); };
    preview.PrinterSetup = [this] {
        QPrintDialog dialog(&Printer, this);
        dialog.exec();
    };
    // Runs after both callbacks are installed, so it can replace them before the modal preview
    // runs.
    if (PreparePreview) PreparePreview(preview);
    preview.exec();
}

}  // namespace app
