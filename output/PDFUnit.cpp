#include "output/PDFUnit.h"

#include "document/JobPagesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/ProductVersionUnit.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace output {

namespace {

QPageLayout PageLayoutOf(pugi::xml_node format)
{
    const QSize sheet = formats::SheetSize(format);
    const QSizeF millimetres(std::min(sheet.width(), sheet.height()) / 10.0, std::max(sheet.width(), sheet.height()) / 10.0);
    const bool landscape = std::string_view(format.attribute("orientation").value()) == "landscape";
    return QPageLayout(QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

bool WritePdfFile(const std::string &file, const document::TOutputJob &job, int first, int last,
                  const TProgress &progress, const std::atomic<bool> &stop)
{
    if (!job.List.HasRecords()) return false;
    document::TJobPages pages(job);
    first = std::max(first, 1);
    last = std::min(last, pages.PageCount());
    const std::int64_t total = std::max(0, last - first + 1);

    QPdfWriter writer(QString::fromStdString(file));
    writer.setPageLayout(PageLayoutOf(job.FormatRoot()));
    writer.setTitle(PdfTitle);
    writer.setCreator(QString::fromStdString(formats::ProductName() + " " + formats::ProductVersion()));
    QPainter canvas;
    if (!canvas.begin(&writer)) throw std::runtime_error("PDFUnit: Cannot write file " + file);
    const QRectF whole(0, 0, writer.width(), writer.height());
    for (int n = first; n <= last; ++n) {
        if (progress) progress(n - first, total);
        if (stop) return true;
        if (n > first) writer.newPage();
        formats::PlayPagePicture(canvas, pages.RenderPage(n), whole);
    }
    if (!canvas.end()) throw std::runtime_error("PDFUnit: Cannot write file " + file);
    if (progress) progress(total, total);
    return true;
}

void TPDFWriter::Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
                       const std::atomic<bool> &stop)
{
    Produced = WritePdfFile(file, job, First, Last, progress, stop);
}

}  // namespace output
