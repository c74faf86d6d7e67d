/*
 * Prints a range of rendered pages copy by copy, each copy a print job of its own. PrintPages
 * clamps the range and sets the orientation from the format's orientation attribute. For each copy
 * it builds a TPrintJob, which redirects a queue printer to a temporary PDF, replays the pages
 * onto one painter, and has Finish hand the file to lp. TPrintWriter fits this to the output
 * runner, turning page callbacks into a running count of pages done.
 */
#include "output/PrintUnit.h"

#include "document/JobPagesUnit.h"
#include "document/OutputJobUnit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace output {

namespace {

// A job ends in a file: a PDF printer's target, or for a queue a spool file
// that is handed to the queue only once the job is complete. So a stopped job
// never reaches paper, whatever the queue's own abort can do.
class TPrintJob {
public:
    explicit TPrintJob(QPrinter &printer) : Printer(printer)
    {
        // A printer already writing to a file keeps its own target; only a native (queue) printer
        // is redirected to the spool file.
        if (printer.outputFormat() != QPrinter::NativeFormat) return;
        Spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/tarvilex-print-XXXXXX.pdf");
        if (!Spool->open()) throw std::runtime_error("PrintUnit: No spool file for the print job");
        Queue = printer.printerName();
        Printer.setOutputFileName(Spool->fileName());
    }
    ~TPrintJob()
    {
        // Clearing the spool name returns the borrowed printer to its queue for the next copy or
        // caller.
        if (Spool) Printer.setOutputFileName(QString());
    }
    // The job's file is removed; nothing of it is printed.
    void Abort(QPainter &canvas)
    {
        Printer.abort();
        if (canvas.isActive()) canvas.end();
        // For a queue this is the spool file; for a PDF printer it is the printer's own target
        // file.
        if (!Printer.outputFileName().isEmpty()) QFile::remove(Printer.outputFileName());
    }
    void Finish(QPainter &canvas)
    {
        if (!canvas.end()) throw std::runtime_error("PrintUnit: The print job could not be finished");
        if (!Spool) return;
        QProcess lp;
        lp.start("lp", {"-d", Queue, "-t", Printer.docName(), Spool->fileName()});
        if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            throw std::runtime_error("PrintUnit: The printer " + Queue.toStdString() + " did not take the job: " +
                                     lp.readAllStandardError().trimmed().toStdString());
    }

private:
    QPrinter &Printer;
    std::unique_ptr<QTemporaryFile> Spool;
    QString Queue;
};

}  // namespace

bool PrintPages(QPrinter &printer, document::TJobPages &pages, const TPrintRange &range,
                const TPrintProgress &progress, const std::atomic<bool> &stop,
                const std::function<void(int copy)> &beforeJob)
{
    // Example: First 0 and Last 9 with 6 pages gives pages 1 to 6.
    const int first = std::max(range.First, 1), last = std::min(range.Last, pages.PageCount());
    const pugi::xml_node format = pages.Format();
    const bool landscape = std::string_view(format.attribute("orientation").value()) == "landscape";
    for (int copy = 1; copy <= range.Copies; ++copy) {
        if (stop) return false;
        if (beforeJob) beforeJob(copy);
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // Made after beforeJob and the orientation are set, one per copy, so each copy reaches lp
        // as a separate job.
        TPrintJob job(printer);
        QPainter canvas;
        if (!canvas.begin(&printer)) throw std::runtime_error("PrintUnit: The print job cannot begin");
        const QRectF whole(0, 0, printer.width(), printer.height());
        for (int i = 0; i <= last - first; ++i) {
            // With Ascending false and pages 2 to 5 the order is 5, 4, 3, 2.
            const int page = range.Ascending ? first + i : last - i;
            // Reported before the stop check, so the page named last may not have been drawn.
            if (progress) progress(page, copy);
            if (stop) {
                job.Abort(canvas);
                return false;
            }
            if (i > 0) printer.newPage();
            formats::PlayPagePicture(canvas, pages.RenderPage(page), whole);
        }
        job.Finish(canvas);
    }
    return true;
}

void TPrintWriter::Write(const document::TOutputJob &job, const std::string &, const TProgress &progress,
                         const std::atomic<bool> &stop)
{
    document::TJobPages pages(job);
    // Pages per copy, zero for an empty clamped range. Example: range 3 to 10 of 6 pages gives 4,
    // and 3 copies give a total of 12.
    const std::int64_t perCopy = std::max(0, std::min(Range.Last, pages.PageCount()) - std::max(Range.First, 1) + 1);
    const std::int64_t total = perCopy * std::max(Range.Copies, 0);
    std::int64_t done = 0;
    PrintPages(Printer, pages, Range,
               [&](int page, int copy) {
                   if (PageStarted) PageStarted(page, copy);
                   // done counts pages started, so progress runs from 0 to total - 1.
                   if (progress) progress(done++, total);
               },
               stop);
}

}  // namespace output
