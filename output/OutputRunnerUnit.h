#pragma once
// The output runner: runs one output at a time for the window and the batch
// job. It writes the job on a worker thread into a temporary file beside the
// target, passes progress to the main thread, stops on request, and on the
// main thread renames the file over the target when it is complete (or
// drops it) and reports how the output ended.
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace document {
class TOutputJob;
}

namespace platform {
class TSafeOutputFile;
}

namespace output {

// Units done (rows, pages) of the total; called on the worker thread.
using TProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// One kind of output. Write raises on failure and returns early, leaving the
// output incomplete, once stop is set.
class TOutputWriter {
public:
    virtual ~TOutputWriter() = default;
    virtual void Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
                       const std::atomic<bool> &stop) = 0;
    // Whether a stopped output is still kept under the target name.
    virtual bool KeepsStoppedOutput() const { return false; }
    // False after a Write that had nothing to write: no file is made then.
    virtual bool ProducedOutput() const { return true; }
};

// A failure after which the output is still a whole file that ends saying
// what went wrong: the runner keeps it under the target name and reports the
// output as failed.
class TKeptOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TOutputOutcome { Written, Stopped, Failed };

struct TOutputResult {
    TOutputOutcome Outcome = TOutputOutcome::Failed;
    std::string Target;
    std::string Error;   // why a failed output failed
    bool NoOutput = false;   // written, but there was nothing to write: no file
};

class TOutputRunner : public QObject {
    Q_OBJECT
public:
    explicit TOutputRunner(QObject *parent = nullptr);
    ~TOutputRunner() override;   // stops a running output and waits for it

    // Starts writing job into target. Raises, starting nothing, when an
    // output runs already, when target is the open list itself (by any path)
    // or when no file can be created beside target. An empty target is for
    // writers that make no file (printing): the writer gets "" then.
    void Start(std::unique_ptr<document::TOutputJob> job, std::unique_ptr<TOutputWriter> writer,
               const std::string &target);
    bool Running() const { return bool(Worker); }
    void Stop() { StopRequested = true; }
    // Blocks until a running output has ended and Finished was emitted.
    void Wait();
    const TOutputResult &LastResult() const { return Result; }

signals:
    void Progress(qint64 done, qint64 total);     // on the main thread
    void Finished(const output::TOutputResult &result);

private:
    void WorkerFinished();

    std::unique_ptr<document::TOutputJob> Job;
    std::unique_ptr<TOutputWriter> Writer;
    std::unique_ptr<platform::TSafeOutputFile> File;
    std::unique_ptr<QThread> Worker;
    std::atomic<bool> StopRequested{false};
    std::string WorkerError;
    bool KeepFailedOutput = false;
    TOutputResult Result;
};

}  // namespace output
