// The print dialog and the preview driven through their fields, buttons and
// keys on the offscreen platform.
#include "app/PDFControlUnit.h"
#include "app/PrintPreviewUnit.h"
#include "app/PrinterControlUnit.h"
#include "dictionary/LanguageUnit.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A blank A4 page; the pages asked for are noted.
struct TPageSource {
    // Every page number the renderer is asked for, in the order asked; the preview test reads the
    // first and the last entry.
    std::vector<int> Asked;
    // The returned callback captures this source by pointer, so the source must outlive any dialog
    // or preview given the callback. Each call records its page and returns an empty picture.
    app::TPrintPreviewForm::TRenderPage Render()
    {
        return [this](int page) {
            Asked.push_back(page);
            return QPicture();
        };
    }
};

// The page size handed to the dialogs and the preview; the SVG test expects it as the viewBox, and
// the bitmap size there is derived from these two numbers.
const QSize A4(2100, 2970);

// Types into the spin box's own line edit instead of calling setValue, so that a test can enter
// empty text, which an int value cannot express.
void Type(QSpinBox *box, const QString &text)
{
    QLineEdit *edit = box->findChild<QLineEdit *>();
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_NE(edit, nullptr);
    // Clearing first makes the insert replace the whole text rather than add to it.
    edit->clear();
    edit->insert(text);
}

}  // namespace

TEST(PrintDialogs, OKNeedsBothPagesWithTheLastNotBelowTheFirst)
{
    testsupport::EnsureApplication();
    QPrinter printer;
    TPageSource pages;
    // The dialog gets 12 pages, so both boxes are capped at 12 and the last-page box starts at 12,
    // as the first checks expect.
    app::TPrinterControlForm dialog(printer, 12, A4, pages.Render(), false);
    auto *first = dialog.findChild<QSpinBox *>("SpinEdit2");
    auto *last = dialog.findChild<QSpinBox *>("SpinEdit3");
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->maximum(), 12);
    EXPECT_EQ(last->value(), 12);
    struct Case { const char *first, *last; bool ok; };
    // Each case is first-page text, last-page text and the expected OK state. Equal pages pass, a
    // last page below the first fails, and either box left empty fails. The final case leaves 1 to
    // 12 entered, and Range() is read from that.
    const Case cases[] = {{"3", "5", true}, {"5", "5", true}, {"6", "5", false}, {"", "5", false}, {"3", "", false}, {"1", "12", true}};
    for (const Case &c : cases) {
        Type(first, c.first);
        Type(last, c.last);
        // Besides the typed texts, the message prints each box's cleanText, so a failure shows
        // what the box actually took.
        EXPECT_EQ(dialog.OKEnabled(), c.ok) << c.first << " - " << c.last << " [" << first->cleanText().toStdString() << "|" << last->cleanText().toStdString() << "]";
    }
    // Read after the loop, so it reflects the last case, 1 to 12; one copy in ascending order is
    // the expected default.
    const output::TPrintRange range = dialog.Range();
    EXPECT_EQ(range.First, 1);
    EXPECT_EQ(range.Last, 12);
    EXPECT_EQ(range.Copies, 1);
    EXPECT_TRUE(range.Ascending);
}

TEST(PrintDialogs, PreviewStartsAtTheFirstPageAndStaysWithinThePages)
{
    testsupport::EnsureApplication();
    QPrinter printer;
    TPageSource pages;
    // Five pages with the first page typed as 4, so the preview is expected to open on page 4 and
    // can step only to page 5.
    app::TPrinterControlForm dialog(printer, 5, A4, pages.Render(), false);
    Type(dialog.findChild<QSpinBox *>("SpinEdit2"), "4");
    std::vector<int> shown;
    // Run while the preview is shown, so its page area has its size.
    const auto Drive = [&](app::TPrintPreviewForm &preview) {
        const auto key = [&](int k) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QCoreApplication::sendEvent(&preview, &press);
            shown.push_back(preview.CurrentPage());
        };
        key(Qt::Key_PageDown);   // 5, the last
        key(Qt::Key_PageDown);   // stays
        key(Qt::Key_PageUp);     // 4
        // Fit height never zooms above 100 %, fit width may.
        preview.setWindowState(Qt::WindowNoState);
        preview.resize(3000, 4000);
        // Lets the new size reach the page area before the fit buttons measure it.
        QCoreApplication::processEvents();
        preview.ToolButton1Click();
        EXPECT_EQ(preview.Zoom(), 100);
        preview.ToolButton3Click();
        EXPECT_EQ(preview.Zoom(), 250);   // about 375 % wide, held by the zoom field
        // At 400 by 300 the room is smaller than the page at 100 %, so fit height must drop below
        // 100; the test expects it to stay at 10 or more.
        preview.resize(400, 300);
        QCoreApplication::processEvents();
        preview.ToolButton1Click();
        EXPECT_LT(preview.Zoom(), 100);
        EXPECT_GE(preview.Zoom(), 10);
        // Closes the preview, after which PreviewButtonClick returns to the checks below.
        preview.reject();
    };
    // Records the opening page, then queues Drive on a zero timer, so Drive runs only once the
    // preview's event loop is turning.
    dialog.PreparePreview = [&](app::TPrintPreviewForm &preview) {
        shown.push_back(preview.CurrentPage());
        QTimer::singleShot(0, &preview, [&] { Drive(preview); });
    };
    dialog.PreviewButtonClick();
    // Opens on 4, PageDown goes to 5, a second PageDown stays on 5, and PageUp goes back to 4.
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 5, 4}));
    // The renderer is first asked for the opening page 4 and last for page 4 again after PageUp.
    EXPECT_EQ(pages.Asked.front(), 4);
    EXPECT_EQ(pages.Asked.back(), 4);
}


TEST(PrintDialogs, PreviewSavesThePageAsSvgAndBitmapAndCopiesIt)
{
    testsupport::EnsureApplication();
    testsupport::TTempFolder folder;
    // A page with one text, recorded in page units as the painter records pages.
    const auto render = [](int page) {
        QPicture picture;
        {
            QPainter canvas(&picture);
            canvas.setFont(QFont("Liberation Sans", 40));
            canvas.drawText(QRect(100, 100, 1000, 100), Qt::AlignLeft, QString("Oldal %1").arg(page));
        }
        // The bounds cover the whole page rather than just the text, which the viewBox check below
        // expects.
        picture.setBoundingRect(QRect(0, 0, 2100, 2970));
        return picture;
    };
    // The saved files are expected to show page 2, the text checked in the SVG.
    app::TPrintPreviewForm preview(3, 2, A4, render);
    preview.SetZoom(50);
    const QString svg = QString::fromStdString(folder.File("page.SVG"));
    const QString bmp = QString::fromStdString(folder.File("page.BMP"));
    preview.SavePicture(svg);
    preview.SaveBitmap(bmp);
    const std::string vector = testsupport::ReadFile(svg.toStdString());
    EXPECT_NE(vector.find("<svg"), std::string::npos);
    EXPECT_NE(vector.find("Oldal 2"), std::string::npos);           // text stays text
    EXPECT_NE(vector.find("viewBox=\"0 0 2100 2970\""), std::string::npos);
    const QImage bitmap(bmp, "BMP");
    // 2100 × 96 × 50 / 25400 rounded, plus the 5-pixel shadow; the same for 2970.
    EXPECT_EQ(bitmap.size(), QSize(402, 566));
    // A BMP file begins with the two bytes "BM".
    EXPECT_EQ(testsupport::ReadFile(bmp.toStdString()).substr(0, 2), "BM");
    preview.CopyToClipboard();
    // The clipboard gets the same image as the bitmap file, with the shadow included.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(402, 566));
}

TEST(PrintDialogs, PdfDialogTakesAFileItCanReplace)
{
    testsupport::EnsureApplication();
    testsupport::TTempFolder folder;
    TPageSource pages;
    // Ten pages and no file chosen yet, so OK starts disabled and the range covers every page.
    app::TPDFControlForm dialog(10, A4, pages.Render());
    // With QuietMessages set, the test reads each message from LastMessage.
    dialog.QuietMessages = true;
    EXPECT_FALSE(dialog.OKEnabled());
    EXPECT_EQ(dialog.FirstPage(), 1);
    EXPECT_EQ(dialog.LastPage(), 10);
    // A folder that does not exist cannot take the file.
    dialog.ChooseFile = [&] { return QString::fromStdString(folder.File("missing/calls.pdf")); };
    dialog.ChooseFileClick();
    EXPECT_FALSE(dialog.OKEnabled());
    // The expected text comes from the same dictionary key, so the check holds in any language.
    EXPECT_EQ(dialog.LastMessage, dictionary::Translate("_FileCannotBeOverwritten"));
    // An existing file is taken and kept until the new PDF replaces it.
    const std::string existing = folder.File("calls.pdf");
    testsupport::WriteFile(existing, "old");
    dialog.ChooseFile = [&] { return QString::fromStdString(existing); };
    dialog.ChooseFileClick();
    EXPECT_TRUE(dialog.OKEnabled());
    EXPECT_EQ(dialog.FileName(), existing);
    EXPECT_EQ(testsupport::ReadFile(existing), "old");
}
