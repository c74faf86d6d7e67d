/*
 * Writes a CSV file by driving TBandWalk into TCsvSink, which appends encoded fields, separators
 * and CR LF to a string buffer. WriteCsvFile writes the page headers, then the body, then the
 * total and page footer, through one writer on the job's own read set. The body is a list of
 * pieces, long row runs cut at 4096 rows. On one thread they are walked in order and flushed every
 * megabyte; on more, TParallelBody has workers format batches of pieces through their own read
 * sets into four result slots, while the calling thread writes the slots to the stream in batch
 * order. A stop ends the body between pieces or batches and skips total and footer.
 */
#include "output/CSVUnit.h"

#include "output/BandWalkUnit.h"

#include "document/ListOutputUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "platform/CodePageUnit.h"
#include "platform/StreamUnit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace output {

namespace {

// CSV lines, encoded in the system code page with CR LF, collected in Out.
// Each field is encoded straight into Out: there is no line to copy.
class TCsvSink {
public:
    // The separator is encoded once; LastOfCell gives every layout cell Id its own cache slot.
    TCsvSink(const std::string &separator, std::size_t cellCount)
        : Page(platform::SystemCodePage()), Separator(Page.Encode(separator)), LastOfCell(cellCount)
    {
    }

    void BeginLine(TLine, int) {}
    void Field(const TBandCell &cell, std::string_view text, bool)
    {
        // ASCII text is appended as it stands, with no encoder call.
        if (platform::IsAscii(text)) {
            Out.append(text);
            return;
        }
        // A cell whose Id has no slot is encoded each time, uncached.
        if (cell.Id >= LastOfCell.size()) {
            Page.AppendEncoded(Out, text);
            return;
        }
        // Letters beyond ASCII are encoded one by one; a column mostly repeats
        // the text of the row before (a name, a cost centre), encoded once.
        TEncoded &last = LastOfCell[cell.Id];
        // A column repeating the same non-ASCII text in 1000 consecutive rows is encoded once and
        // copied 999 times; each worker's sink has its own cache, so nothing is shared between
        // threads.
        if (text != last.Text) {
            last.Text.assign(text);
            last.Bytes.clear();
            Page.AppendEncoded(last.Bytes, text);
        }
        Out += last.Bytes;
    }
    // Called only between fields, so no line ends with a separator.
    void Next() { Out += Separator; }
    void EndLine() { Out += "\r\n"; }
    void ItemsBegin(int, std::int64_t) {}
    void SubtotalBegin(int) {}
    void SubtotalEnd(int) {}

    void WriteOutTo(platform::TStream &stream)
    {
        stream.WriteBuffer(Out.data(), Out.size());
        Out.clear();
    }

    std::string Out;

private:
    struct TEncoded {
        std::string Text, Bytes;
    };
    const platform::TCodePage &Page;
    const std::string Separator;
    std::vector<TEncoded> LastOfCell;   // by cell Id
};

// The walk into a CSV sink, reading rows through one read set.
struct TLineWriter {
    // Walk keeps a reference to Sink, which is declared first and so is built before Walk uses it.
    TLineWriter(const TBandLayout &layout, const std::string &separator, const document::TOutputJob &job,
                document::TReadSet &set)
        : Sink(separator, layout.Cells.size()), Walk(layout, job, set, Sink)
    {
    }
    TCsvSink Sink;
    TBandWalk<TCsvSink> Walk;
};

// Rows per piece; lines per batch, the unit a thread takes at a time.
constexpr std::int64_t RowsPerPiece = 4096;
constexpr std::int64_t LinesPerBatch = 4096;

// Where each batch of pieces starts, with one more entry for the end.
std::vector<std::size_t> BatchStarts(const std::vector<TPiece> &pieces)
{
    // Each piece counts at least one line, so headers and subtotals (Count 0) still fill batches:
    // counts 4096, 0, 4096 give starts {0, 1, 3}, two batches.
    std::vector<std::size_t> starts{0};
    std::int64_t lines = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        lines += std::max<std::int64_t>(1, pieces[p].Count);
        if (lines >= LinesPerBatch) {
            starts.push_back(p + 1);
            lines = 0;
        }
    }
    // This closes a trailing partial batch; with no pieces, starts stays {0} and there is no
    // batch.
    if (starts.back() != pieces.size()) starts.push_back(pieces.size());
    return starts;
}

// Where the body stands: rows written of all rows, and whether to stop.
struct TBodyProgress {
    const TProgress &Report;
    const std::atomic<bool> &Stop;
    std::int64_t Done = 0, Total = 0;
    void Add(std::int64_t rows)
    {
        Done += rows;
        // The report is called only when one is set, with rows done so far and the total.
        if (Report) Report(Done, Total);
    }
};

// The body on two threads: each formats whole batches of pieces through its
// own read set; the calling thread writes the batches in order, holding at
// most a few of them, so memory does not grow with the list.
class TParallelBody {
public:
    // BatchCount is one less than Starts; Results is a ring of Window slots indexed by batch
    // modulo Window.
    TParallelBody(const TBandLayout &layout, const std::string &separator, const document::TOutputJob &job,
                  const std::vector<TPiece> &pieces, platform::TStream &out)
        : Layout(layout), Separator(separator), Job(job), Pieces(pieces), Out(out), Starts(BatchStarts(pieces)), BatchCount(Starts.size() - 1),
          Results(Window)
    {
    }

    void Run(int workers, TBodyProgress &progress)
    {
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) threads.emplace_back([this] { Work(); });
        try {
            for (std::size_t batch = 0; batch < BatchCount; ++batch) {
                // A stop ends the workers through Fail with no exception, so Run returns normally.
                if (progress.Stop) {
                    Fail(nullptr);
                    break;
                }
                std::string text;
                {
                    std::unique_lock<std::mutex> lock(Mutex);
                    // Waits until the worker owning this batch has filled its slot, or until an
                    // error or stop ends everything.
                    Changed.wait(lock, [&] { return Ended || Results[batch % Window].Ready; });
                    if (Ended) break;
                    text = std::move(Results[batch % Window].Text);
                    Results[batch % Window] = {};
                    // Raising Written frees the slot: with Window 4, after batch 0 is taken a
                    // worker may format batch 4 into slot 0.
                    Written = batch + 1;
                }
                Changed.notify_all();
                // Writing outside the lock lets workers keep formatting while the stream is busy.
                Out.WriteBuffer(text.data(), text.size());
                progress.Add(RowsOf(batch));
            }
        } catch (...) {
            // A stream error ends the workers and is rethrown after they are joined.
            Fail(std::current_exception());
        }
        // Joining before the rethrow keeps any worker from running on after Run has left.
        for (std::thread &t : threads) t.join();
        if (Failure) std::rethrow_exception(Failure);
    }

private:
    struct TResult {
        bool Ready = false;
        std::string Text;
    };
    static constexpr std::size_t Window = 4;

    std::int64_t RowsOf(std::size_t batch) const
    {
        std::int64_t rows = 0;
        for (std::size_t p = Starts[batch]; p < Starts[batch + 1]; ++p) rows += Pieces[p].Count;
        return rows;
    }

    void Work()
    {
        try {
            // Each worker reads through its own read set and writer, so no walk state is shared.
            const std::unique_ptr<document::TReadSet> set = Job.NewReadSet();
            TLineWriter writer(Layout, Separator, Job, *set);
            for (;;) {
                // The atomic counter hands out each batch once, in rising order.
                const std::size_t batch = Next++;
                if (batch >= BatchCount) return;
                {
                    std::unique_lock<std::mutex> lock(Mutex);
                    // A worker may run at most Window batches ahead of the last one written, which
                    // bounds memory.
                    Changed.wait(lock, [&] { return Ended || batch < Written + Window; });
                    if (Ended) return;
                }
                // Out was moved into a slot; clearing it gives a known empty buffer for the next
                // batch.
                writer.Sink.Out.clear();
                for (std::size_t p = Starts[batch]; p < Starts[batch + 1]; ++p) writer.Walk.WritePiece(Pieces[p]);
                {
                    std::lock_guard<std::mutex> lock(Mutex);
                    Results[batch % Window] = {true, std::move(writer.Sink.Out)};
                }
                Changed.notify_all();
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    // Ends every thread; failure is null for a stop.
    void Fail(std::exception_ptr failure)
    {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            // Only the first cause is kept; later failures of other threads are dropped.
            if (!Ended) Failure = failure;
            Ended = true;
        }
        Changed.notify_all();
    }

    const TBandLayout &Layout;
    const std::string &Separator;
    const document::TOutputJob &Job;
    const std::vector<TPiece> &Pieces;
    platform::TStream &Out;
    const std::vector<std::size_t> Starts;
    const std::size_t BatchCount;
    std::atomic<std::size_t> Next{0};
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<TResult> Results;
    std::size_t Written = 0;
    bool Ended = false;
    std::exception_ptr Failure;
};

void WriteBody(const TBandLayout &layout, const std::string &separator, const document::TOutputJob &job,
               TLineWriter &writer, platform::TStream &out, int threads, TBodyProgress &progress)
{
    const std::vector<TPiece> pieces = PiecesOf(job.Plan, RowsPerPiece);
    for (const TPiece &piece : pieces) progress.Total += piece.Count;
    // Automatic choice: two threads only with more than one hardware thread and more than 8192
    // rows, else one.
    if (threads <= 0) threads = std::thread::hardware_concurrency() > 1 && progress.Total > 2 * RowsPerPiece ? 2 : 1;
    if (threads > 1) {
        // The buffered page headers go out first, so they precede the batches in the file.
        writer.Sink.WriteOutTo(out);
        TParallelBody(layout, separator, job, pieces, out).Run(threads, progress);
        return;
    }
    for (const TPiece &piece : pieces) {
        if (progress.Stop) return;
        writer.Walk.WritePiece(piece);
        // Flushing at 1 MiB keeps the single-thread buffer bounded.
        if (writer.Sink.Out.size() >= 1 << 20) writer.Sink.WriteOutTo(out);
        progress.Add(piece.Count);
    }
}

}  // namespace

void WriteCsvFile(const std::string &file, const document::TOutputJob &job, const TProgress &progress,
                  const std::atomic<bool> &stop, int threads)
{
    // A malformed separator raises before the file exists.
    const std::string separator = formats::SeparatorText(platform::AttributeText(job.FormatRoot(), "columnseparator"));
    // Read once and shared read-only by every worker of the body.
    const TBandLayout layout(job.FormatRoot(), job.List.LevelCount(), job.Settings.Language);
    platform::TFileStream out(file, platform::TFileStream::TMode::Create);
    TLineWriter writer(layout, separator, job, *job.ReadSet);
    TBodyProgress body{progress, stop};
    writer.Walk.WritePageHeaders();
    WriteBody(layout, separator, job, writer, out, threads, body);
    // After a stop the total, the footer and any text still buffered in the writer are not written
    // here.
    if (stop) return;
    writer.Walk.WriteTotal();
    writer.Walk.WritePageFooter();
    writer.Sink.WriteOutTo(out);
    out.Flush();
}

void WriteCsvFile(const std::string &file, const document::TOutputJob &job, int threads)
{
    // A flag that is never set, with no progress report.
    const std::atomic<bool> never{false};
    WriteCsvFile(file, job, {}, never, threads);
}

void TCSVWriter::Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
                       const std::atomic<bool> &stop)
{
    // threads takes its default of 0, so the machine decides.
    WriteCsvFile(file, job, progress, stop);
}

}  // namespace output
