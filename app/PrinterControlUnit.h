#pragma once
// The print dialog: page range, order, copies and printer, with the preview.
// OK is enabled only while both page fields hold a number and the last page
// is not below the first.
#include "app/PrintPreviewUnit.h"
#include "output/PrintUnit.h"

#include <QDialog>

class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace app {

class TPrinterControlForm : public QDialog {
    Q_OBJECT
public:
    // printer: the printer the print job will use (borrowed); sheet: the
    // page size in page units; render draws page n.
    TPrinterControlForm(QPrinter &printer, int pageCount, QSize sheet, TPrintPreviewForm::TRenderPage render,
                        bool landscape, QWidget *parent = nullptr);

    output::TPrintRange Range() const;
    bool OKEnabled() const;
    // Opens the preview at the dialog's first page; before it is shown,
    // prepare (when set) gets the preview, so tests can drive it.
    void PreviewButtonClick();
    std::function<void(TPrintPreviewForm &)> PreparePreview;

private:
    void UpdateOK();
    void PrintOnePage(const QPicture &page);

    QPrinter &Printer;
    QSize Sheet;
    TPrintPreviewForm::TRenderPage Render;
    bool Landscape;
    QSpinBox *SpinEdit1 = nullptr;   // copies
    QSpinBox *SpinEdit2 = nullptr;   // first page
    QSpinBox *SpinEdit3 = nullptr;   // last page
    QRadioButton *Ascending = nullptr;
    QPushButton *OKButton = nullptr;
};

}  // namespace app
