#pragma once
// The print preview: one page of the list at a zoom, paged with the tool
// buttons and Page Up / Page Down; the shown page can be printed, saved as a
// vector picture (SVG) or a bitmap (BMP), or copied to the clipboard.
#include <QDialog>
#include <QPicture>

#include <functional>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace app {

class TPrintPreviewForm : public QDialog {
    Q_OBJECT
public:
    using TRenderPage = std::function<QPicture(int page)>;
    // sheet: the page size in page units (0.1 mm); render draws a page.
    TPrintPreviewForm(int pageCount, int currentPage, QSize sheet, TRenderPage render, QWidget *parent = nullptr);

    int CurrentPage() const { return Page; }
    int Zoom() const;
    void SetZoom(int zoom);          // through the zoom field: 10 … 250
    void GoToPage(int page);         // ignored outside 1 … page count

    // Prints the shown page (installed by the print dialog).
    std::function<void(const QPicture &page)> PrintCurrentPage;
    // Runs the printer setup (installed by the print dialog).
    std::function<void()> PrinterSetup;
    // Choose a file to save into; the default asks with a save dialog.
    std::function<QString(const QString &filter, const QString &extension)> ChooseSaveFile;

    void ToolButton1Click();   // fit page height, never above 100 %
    void ToolButton2Click();   // 100 %
    void ToolButton3Click();   // fit page width
    void SavePicture(const QString &file) const;   // SVG
    void SaveBitmap(const QString &file) const;    // BMP
    void CopyToClipboard() const;
    // The page image as shown (at the zoom, with its shadow).
    QImage PageImage() const { return Shown; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void DrawPage();
    int PixelsPerInch() const;

    int PageCount, Page;
    QSize Sheet;
    TRenderPage Render;
    QPicture Picture;
    QImage Shown;
    QToolBar *ToolBar1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Image1 = nullptr;
};

}  // namespace app
