#pragma once
// The PDF dialog: page range and target file, with the preview. OK waits for
// a file name. A chosen existing file is kept until the new PDF is complete
// (the output replaces it then), so a stopped or failed PDF loses nothing.
#include "app/PrintPreviewUnit.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QSpinBox;

namespace app {

class TPDFControlForm : public QDialog {
    Q_OBJECT
public:
    TPDFControlForm(int pageCount, QSize sheet, TPrintPreviewForm::TRenderPage render, QWidget *parent = nullptr);

    int FirstPage() const;
    int LastPage() const;
    const std::string &FileName() const { return ChosenFile; }
    bool OKEnabled() const;

    // "...": choose the target. A file that exists and cannot be replaced is
    // refused with "_FileCannotBeOverwritten".
    void ChooseFileClick();
    // Asks for the file; the default is a save dialog with "_PDFFiles".
    std::function<QString()> ChooseFile;
    void PreviewButtonClick();
    std::function<void(TPrintPreviewForm &)> PreparePreview;
    bool QuietMessages = false;
    std::string LastMessage;

private:
    QSize Sheet;
    TPrintPreviewForm::TRenderPage Render;
    std::string ChosenFile;
    QSpinBox *SpinEdit1 = nullptr, *SpinEdit2 = nullptr;
    QLabel *FileLabel = nullptr;
    QPushButton *OKButton = nullptr;
};

}  // namespace app
