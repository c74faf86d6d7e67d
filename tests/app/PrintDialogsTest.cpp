// The print dialog and the preview driven through their fields, buttons and
// keys on the offscreen platform.
#include "app/PrintPreviewUnit.h"
#include "app/PrinterControlUnit.h"
#include "tests/support/GuiTestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A blank A4 page; the pages asked for are noted.
struct TPageSource {
    std::vector<int> Asked;
    app::TPrintPreviewForm::TRenderPage Render()
    {
        return [this](int page) {
            Asked.push_back(page);
            return QPicture();
        };
    }
};

const QSize A4(2100, 2970);

void Type(QSpinBox *box, const QString &text)
{
    QLineEdit *edit = box->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->clear();
    edit->insert(text);
}

}  // namespace

TEST(PrintDialogs, OKNeedsBothPagesWithTheLastNotBelowTheFirst)
{
    testsupport::EnsureApplication();
    QPrinter printer;
    TPageSource pages;
    app::TPrinterControlForm dialog(printer, 12, A4, pages.Render(), false);
    auto *first = dialog.findChild<QSpinBox *>("SpinEdit2");
    auto *last = dialog.findChild<QSpinBox *>("SpinEdit3");
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->maximum(), 12);
    EXPECT_EQ(last->value(), 12);
    struct Case { const char *first, *last; bool ok; };
    const Case cases[] = {{"3", "5", true}, {"5", "5", true}, {"6", "5", false}, {"", "5", false}, {"3", "", false}, {"1", "12", true}};
    for (const Case &c : cases) {
        Type(first, c.first);
        Type(last, c.last);
        EXPECT_EQ(dialog.OKEnabled(), c.ok) << c.first << " - " << c.last << " [" << first->cleanText().toStdString() << "|" << last->cleanText().toStdString() << "]";
    }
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
        QCoreApplication::processEvents();
        preview.ToolButton1Click();
        EXPECT_EQ(preview.Zoom(), 100);
        preview.ToolButton3Click();
        EXPECT_EQ(preview.Zoom(), 250);   // about 375 % wide, held by the zoom field
        preview.resize(400, 300);
        QCoreApplication::processEvents();
        preview.ToolButton1Click();
        EXPECT_LT(preview.Zoom(), 100);
        EXPECT_GE(preview.Zoom(), 10);
        preview.reject();
    };
    dialog.PreparePreview = [&](app::TPrintPreviewForm &preview) {
        shown.push_back(preview.CurrentPage());
        QTimer::singleShot(0, &preview, [&] { Drive(preview); });
    };
    dialog.PreviewButtonClick();
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 5, 4}));
    EXPECT_EQ(pages.Asked.front(), 4);
    EXPECT_EQ(pages.Asked.back(), 4);
}

