/*
 * Shows one page of a paginated output at a chosen zoom. The user can page through it, save it as
 * SVG or BMP, copy it, or hand it to the print hooks. Sheet sizes are in page units of 1/254 inch
 * and become screen pixels as units × pixels per inch × zoom % / 25400. Each DrawPage asks the
 * render function for the current page's picture and plays it onto a fresh image of the sheet. It
 * keeps both: the picture for printing and SVG, the image for BMP and the clipboard. Zoom changes,
 * page moves and showing the window all redraw.
 */
#include "app/PrintPreviewUnit.h"

#include "dictionary/LanguageUnit.h"
#include "formats/PageRenderUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace app {

namespace {

QString Tr(const char *key) { return QString::fromStdString(dictionary::Translate(key)); }

// a × b × c / d rounded to the nearest, halves to even, in integers.
int ScaledRound(std::int64_t product, std::int64_t divisor)
{
    return int(std::nearbyint(double(product) / double(divisor)));
}

}  // namespace

TPrintPreviewForm::TPrintPreviewForm(int pageCount, int currentPage, QSize sheet, TRenderPage render, QWidget *parent)
    : QDialog(parent), PageCount(pageCount), Page(currentPage), Sheet(sheet), Render(std::move(render))
{
    setObjectName("PrintPreviewForm");
    setWindowTitle(Tr("_PrintPreviewForm"));
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    // Each toolbar action gets an object name, so it can be found by name.
    const auto button = [&](const char *name, const QString &text, auto handler) {
        QAction *action = ToolBar1->addAction(text, this, handler);
        action->setObjectName(name);
        return action;
    };
    button("ToolButton1", "↕", [this] { ToolButton1Click(); });
    button("ToolButton2", "100 %", [this] { ToolButton2Click(); });
    button("ToolButton3", "↔", [this] { ToolButton3Click(); });
    ToolBar1->addSeparator();
    // GoToPage ignores targets outside 1..PageCount, so these four buttons need no bounds checks.
    button("ToolButton5", "|◀", [this] { GoToPage(1); });
    button("ToolButton6", "◀", [this] { GoToPage(Page - 1); });
    button("ToolButton7", "▶", [this] { GoToPage(Page + 1); });
    button("ToolButton8", "▶|", [this] { GoToPage(PageCount); });
    ToolBar1->addSeparator();
    button("ToolButton9", Tr("_PrinterSetting"), [this] {
        // Both hooks are optional; without one, its button does nothing.
        if (PrinterSetup) PrinterSetup();
    });
    button("ToolButton10", Tr("_Printing"), [this] {
        // Hands over the picture of the page shown, as DrawPage last produced it.
        if (PrintCurrentPage) PrintCurrentPage(Picture);
    });
    ToolBar1->addSeparator();
    button("ToolButton12", "SVG", [this] {
        const QString file = ChooseSaveFile(Tr("_MetaFiles") + " (*.SVG *.svg)", "SVG");
        if (!file.isEmpty()) SavePicture(file.left(255));
    });
    button("ToolButton13", Tr("_ToClipBoard"), [this] { CopyToClipboard(); })->setToolTip(Tr("_ToClipBoard"));
    button("ToolButton14", "BMP", [this] {
        const QString file = ChooseSaveFile(Tr("_BitMaps") + " (*.BMP *.bmp)", "BMP");
        if (!file.isEmpty()) SaveBitmap(file);
    });
    ToolBar1->addSeparator();
    ToolBar1->addWidget(new QLabel(Tr("_Zoom") + " ", this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    // The spin box clamps every zoom, the fit buttons' results included, to 10..250 %.
    SpinEdit1->setRange(10, 250);
    SpinEdit1->setValue(100);
    ToolBar1->addWidget(SpinEdit1);
    connect(SpinEdit1, &QSpinBox::textChanged, this, [this](const QString &text) {
        // Redraws only for a usable value, so an empty or partial entry while typing draws
        // nothing.
        if (!text.isEmpty() && SpinEdit1->value() >= 10) DrawPage();
    });
    layout->addWidget(ToolBar1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel;
    Image1->setObjectName("Image1");
    ScrollBox1->setWidget(Image1);
    layout->addWidget(ScrollBox1, 1);

    ChooseSaveFile = [this](const QString &filter, const QString &extension) {
        QFileDialog dialog(this, windowTitle(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(extension);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    setWindowState(windowState() | Qt::WindowMaximized);
    // First draw at construction; showEvent draws again once the window is on its screen.
    DrawPage();
}

int TPrintPreviewForm::Zoom() const { return SpinEdit1->value(); }

void TPrintPreviewForm::SetZoom(int zoom) { SpinEdit1->setValue(zoom); }

int TPrintPreviewForm::PixelsPerInch() const
{
    const QScreen *shown = screen();
    // Without a screen, 96 pixels per inch is assumed.
    return shown ? int(std::lround(shown->logicalDotsPerInch())) : 96;
}

void TPrintPreviewForm::GoToPage(int page)
{
    // Moving to the page already shown returns without a redraw.
    if (page < 1 || page > PageCount || page == Page) return;
    Page = page;
    DrawPage();
}

void TPrintPreviewForm::ToolButton1Click()
{
    // full is the page height in pixels at 100 %. Example: 2970 units at 96 ppi gives 28512000 /
    // 25400 ≈ 1122.5, which rounds to 1123. A viewport 600 pixels high then gives 60000 / 1123 ≈
    // 53 %. Fit to height never goes above 100 %.
    const int full = ScaledRound(std::int64_t(Sheet.height()) * PixelsPerInch() * 100, 254 * 100);
    if (full > 0) SetZoom(std::min(100, ScaledRound(std::int64_t(ScrollBox1->viewport()->height()) * 100, full)));
}

void TPrintPreviewForm::ToolButton2Click() { SetZoom(100); }

void TPrintPreviewForm::ToolButton3Click()
{
    const int full = ScaledRound(std::int64_t(Sheet.width()) * PixelsPerInch() * 100, 254 * 100);
    // Fit to width is not capped at 100 %; only the spin box limits it, to 250.
    if (full > 0) SetZoom(ScaledRound(std::int64_t(ScrollBox1->viewport()->width()) * 100, full));
}

void TPrintPreviewForm::DrawPage()
{
    const std::int64_t p = PixelsPerInch(), z = SpinEdit1->value();
    // Example: 2100 units wide at 96 ppi and 100 % gives 20160000 / 25400 ≈ 793.7, so 794 + 5 =
    // 799 pixels.
    const int width = ScaledRound(Sheet.width() * p * z, 254 * 100) + 5;
    const int height = ScaledRound(Sheet.height() * p * z, 254 * 100) + 5;
    Shown = QImage(width, height, QImage::Format_RGB32);
    // The whole image is filled with the scroll area's dark colour before the sheet is drawn on
    // it.
    Shown.fill(ScrollBox1->palette().color(QPalette::Dark));
    QPainter painter(&Shown);
    const QRect page = formats::DrawPreviewSheet(painter, width, height);
    // With no render function or no pages, only the empty sheet is drawn, and Picture keeps
    // whatever it held before.
    if (Render && PageCount > 0) {
        // The page is rendered again on every draw, zoom changes included.
        Picture = Render(Page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        formats::PlayPagePicture(painter, Picture, QRectF(page));
    }
    painter.end();
    Image1->setPixmap(QPixmap::fromImage(Shown));
    Image1->resize(Shown.size());
}

void TPrintPreviewForm::SavePicture(const QString &file) const
{
    QSvgGenerator svg;
    svg.setFileName(file);
    // Size and view box equal the sheet, so the SVG is in page units and does not depend on the
    // zoom.
    svg.setSize(Sheet);
    svg.setViewBox(QRect(QPoint(0, 0), Sheet));
    svg.setResolution(254);   // one page unit a pixel
    svg.setTitle(windowTitle());
    QPainter painter(&svg);
    formats::PlayPagePicture(painter, Picture, QRectF(QPointF(0, 0), QSizeF(Sheet)));
}

// BMP and clipboard both take the zoomed image as shown, with its background and the extra 5
// pixels.
void TPrintPreviewForm::SaveBitmap(const QString &file) const { Shown.save(file, "BMP"); }

void TPrintPreviewForm::CopyToClipboard() const { QApplication::clipboard()->setImage(Shown); }

void TPrintPreviewForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: GoToPage(Page - 1); return;
    case Qt::Key_PageDown: GoToPage(Page + 1); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TPrintPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Redraws now that the window is on a screen, whose pixels per inch may differ from the value
    // used at construction.
    DrawPage();
}

}  // namespace app
