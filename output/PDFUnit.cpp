/*
 * Writes a page range of a job to a PDF through QPdfWriter and QPainter, with the page size taken
 * from the format's sheet. The code then reopens the finished file to append document information.
 * WritePdfFile clamps the range and draws each page scaled from sheet units to the device. The
 * painter must end and the writer close (by leaving its block) before AddDocumentInformation
 * appends its incremental update. TPDFWriter records whether a file was produced.
 */
#include "output/PDFUnit.h"

#include "document/JobPagesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/ProductVersionUnit.h"

#include <QDateTime>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>

namespace output {

namespace {

QPageLayout PageLayoutOf(pugi::xml_node format)
{
    const QSize sheet = formats::SheetSize(format);
    // Sheet units are tenths of a millimetre; width takes the shorter side and the orientation is
    // set apart. E.g. 2970 by 2100 becomes 210 by 297 mm.
    const QSizeF millimetres(std::min(sheet.width(), sheet.height()) / 10.0, std::max(sheet.width(), sheet.height()) / 10.0);
    const bool landscape = std::string_view(format.attribute("orientation").value()) == "landscape";
    return QPageLayout(QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// A PDF text string: UTF-16BE with its byte-order mark, in hex.
std::string PdfText(const QString &text)
{
    std::string hex = "<FEFF";
    char digits[5];
    for (const QChar c : text) {
        // Each UTF-16 unit becomes four hex digits, so a surrogate pair is written as two units.
        // E.g. "Ab" gives "<FEFF00410062>".
        std::snprintf(digits, sizeof digits, "%04X", unsigned(c.unicode()));
        hex += digits;
    }
    return hex + ">";
}

// The engine writes title, creator and producer only; the list title goes in
// as the subject through an incremental update: a new document information
// object and a trailer that points back to the engine's own cross-reference.
void AddDocumentInformation(const std::string &file, const QString &title, const QString &subject,
                            const QString &creator)
{
    QFile pdf(QString::fromStdString(file));
    if (!pdf.open(QIODevice::ReadWrite)) throw std::runtime_error("PDFUnit: Cannot write file " + file);
    const qint64 size = pdf.size();
    // Only the last 4096 bytes are searched for the trailer keys.
    pdf.seek(std::max<qint64>(0, size - 4096));
    const std::string tail = pdf.readAll().toStdString();
    std::smatch objects, root, previous;
    // Keeps the last match in the tail, so the newest trailer wins if there are several.
    const auto last = [&](const std::regex &pattern, std::smatch &match) {
        bool found = false;
        for (auto it = std::sregex_iterator(tail.begin(), tail.end(), pattern); it != std::sregex_iterator(); ++it) {
            match = *it;
            found = true;
        }
        return found;
    };
    if (!last(std::regex("/Size\\s+(\\d+)"), objects) || !last(std::regex("/Root\\s+(\\d+\\s+\\d+)\\s+R"), root) ||
        !last(std::regex("startxref\\s+(\\d+)"), previous))
        throw std::runtime_error("PDFUnit: The PDF engine wrote no trailer in " + file);
    // The new information object takes the old /Size as its number, the first unused one, and the
    // new trailer's /Size is one more.
    const std::string number = objects[1];
    const std::string information =
        "\n" + number + " 0 obj\n<<\n/Title " + PdfText(title) + "\n/Subject " + PdfText(subject) + "\n/Creator " +
        PdfText(creator) + "\n/Producer " + PdfText(QStringLiteral("Qt ") + qVersion()) + "\n/CreationDate (D:" +
        QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss").toStdString() + "Z)\n>>\nendobj\n";
    char entry[32];
    // The cross-reference entry holds a 10-digit offset at size + 1, just past the newline that
    // starts information. E.g. a file of 5000 bytes gives "0000005001".
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(size + 1));
    // startxref points just past the new object, where the appended xref section begins.
    const qint64 xref = size + qint64(information.size());
    // /Prev links back to the engine's cross-reference, so readers still find every earlier
    // object.
    const std::string update = information + "xref\n" + number + " 1\n" + entry + "trailer\n<<\n/Size " +
                               std::to_string(std::stoll(number) + 1) + "\n/Root " + std::string(root[1]) +
                               " R\n/Info " + number + " 0 R\n/Prev " + std::string(previous[1]) + "\n>>\nstartxref\n" +
                               std::to_string(xref) + "\n%%EOF\n";
    pdf.seek(size);
    if (pdf.write(update.data(), qint64(update.size())) != qint64(update.size()) || !pdf.flush())
        throw std::runtime_error("PDFUnit: Cannot write file " + file);
}

}  // namespace

bool WritePdfFile(const std::string &file, const document::TOutputJob &job, int first, int last,
                  const TProgress &progress, const std::atomic<bool> &stop)
{
    // A list without records makes no file and returns false, which TPDFWriter stores as nothing
    // produced.
    if (!job.List.HasRecords()) return false;
    document::TJobPages pages(job);
    first = std::max(first, 1);
    last = std::min(last, pages.PageCount());
    // E.g. first 3 and last 10 on a 6-page job give pages 3 to 6, total 4; a range past the last
    // page gives 0 and draws nothing.
    const std::int64_t total = std::max(0, last - first + 1);

    const QString creator = QString::fromStdString(formats::ProductName() + " " + formats::ProductVersion());
    {
        // The writer lives in this block so the file is whole on disk before
        // AddDocumentInformation reopens it.
        QPdfWriter writer(QString::fromStdString(file));
        writer.setPageLayout(PageLayoutOf(job.FormatRoot()));
        writer.setTitle(PdfTitle);
        writer.setCreator(creator);
        QPainter canvas;
        if (!canvas.begin(&writer)) throw std::runtime_error("PDFUnit: Cannot write file " + file);
        // The page painter draws straight onto the PDF page, in page units
        // stretched over the whole page, as a replayed page picture would
        // be; recording each page first would only copy it twice more.
        const QSize sheet = formats::SheetSize(job.FormatRoot());
        if (sheet.isEmpty()) throw std::runtime_error("PDFUnit: The format has no sheet size");
        canvas.scale(writer.width() / double(sheet.width()), writer.height() / double(sheet.height()));
        for (int n = first; n <= last; ++n) {
            if (progress) progress(n - first, total);
            // A stop returns true with the pages drawn so far, skipping the document information.
            if (stop) return true;
            if (n > first) writer.newPage();
            // save and restore keep each page's changes to the painter from reaching the next
            // page, so the scale set above stays.
            canvas.save();
            pages.DrawPage(canvas, n);
            canvas.restore();
        }
        if (!canvas.end()) throw std::runtime_error("PDFUnit: Cannot write file " + file);
    }
    AddDocumentInformation(file, PdfTitle, QString::fromStdString(job.List.ListTitle), creator);
    if (progress) progress(total, total);
    return true;
}

void TPDFWriter::Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
                       const std::atomic<bool> &stop)
{
    // Produced is what ProducedOutput reports to the runner.
    Produced = WritePdfFile(file, job, First, Last, progress, stop);
}

}  // namespace output
