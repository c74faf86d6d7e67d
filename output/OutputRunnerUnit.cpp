/*
 * Runs one writer on a QThread, handing it the job, the temporary path of a TSafeOutputFile and
 * the shared stop flag. The worker only stores an error text and whether the failed file should be
 * kept. WorkerFinished, queued to the runner's thread on QThread::finished, decides the outcome,
 * commits the temporary file or drops it, frees job, writer and thread, and emits Finished. Start
 * requires that no Worker is set; Wait and the destructor join the thread.
 */
#include "output/OutputRunnerUnit.h"

#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "platform/FileUnit.h"

#include <QCoreApplication>

#include <stdexcept>

namespace output {

TOutputRunner::TOutputRunner(QObject *parent) : QObject(parent) {}

TOutputRunner::~TOutputRunner()
{
    // Requests a stop and joins. WorkerFinished does not run here, so no Finished is emitted and
    // the uncommitted file goes with File.
    if (!Worker) return;
    Stop();
    Worker->wait();
}

void TOutputRunner::Start(std::unique_ptr<document::TOutputJob> job, std::unique_ptr<TOutputWriter> writer,
                          const std::string &target)
{
    // Checked before any member changes, so a refused start leaves a running output untouched.
    if (Worker) throw std::runtime_error("OutputRunnerUnit: Another output is still running");
    // Writing over the list would destroy what the output reads.
    if (!target.empty() && (target == job->List.FileName || platform::IsSameFile(target, job->List.FileName)))
        throw std::runtime_error("OutputRunnerUnit: The output file is the open list itself: " + target);
    File = target.empty() ? nullptr : std::make_unique<platform::TSafeOutputFile>(target);
    Job = std::move(job);
    Writer = std::move(writer);
    StopRequested = false;
    WorkerError.clear();
    KeepFailedOutput = false;
    Result = {TOutputOutcome::Failed, target, {}};

    // Progress crosses to the main thread only when its percentage moves.
    auto progress = [this, lastPercent = std::int64_t(-1)](std::int64_t done, std::int64_t total) mutable {
        // E.g. rows 36 and 37 of 200 both give 18 percent, so only the first emits; a total of 0
        // counts as 0 percent.
        const std::int64_t percent = total > 0 ? done * 100 / total : 0;
        if (percent == lastPercent) return;
        lastPercent = percent;
        emit Progress(done, total);
    };
    Worker.reset(QThread::create([this, progress]() mutable {
        try {
            Writer->Write(*Job, File ? File->TempPath() : std::string(), progress, StopRequested);
        } catch (const TKeptOutputError &e) {
            WorkerError = e.what();
            KeepFailedOutput = true;
        } catch (const std::exception &e) {
            WorkerError = e.what();
            // A message-less exception still marks the output failed, since an empty WorkerError
            // means success.
            if (WorkerError.empty()) WorkerError = "OutputRunnerUnit: The output failed";
        }
    }));
    // Queued, so WorkerFinished runs on the runner's thread rather than the worker's.
    connect(Worker.get(), &QThread::finished, this, &TOutputRunner::WorkerFinished, Qt::QueuedConnection);
    Worker->start();
}

void TOutputRunner::WorkerFinished()
{
    if (!Worker) return;
    // Joins the thread so WorkerError and KeepFailedOutput are final before they are read.
    Worker->wait();
    if (!WorkerError.empty()) {
        Result.Outcome = TOutputOutcome::Failed;
        Result.Error = WorkerError;
        if (KeepFailedOutput && File) {
            try {
                File->Commit();
            } catch (const std::exception &e) {
                Result.Error += "; " + std::string(e.what());
            }
        }
    } else {
        Result.Outcome = StopRequested ? TOutputOutcome::Stopped : TOutputOutcome::Written;
        Result.NoOutput = !Writer->ProducedOutput();
        // The file is committed only when the writer produced output, and either the output ran
        // through or the writer keeps stopped output. A failed commit turns the result into
        // Failed.
        if (File && !Result.NoOutput && (Result.Outcome == TOutputOutcome::Written || Writer->KeepsStoppedOutput())) {
            try {
                File->Commit();
            } catch (const std::exception &e) {
                Result = {TOutputOutcome::Failed, Result.Target, e.what()};
            }
        }
    }
    // Without Commit the temporary file goes with its owner.
    File.reset();
    Writer.reset();
    Job.reset();
    Worker.reset();
    emit Finished(Result);
}

void TOutputRunner::Wait()
{
    if (!Worker) return;
    Worker->wait();
    // Delivers a pending finished event now, which runs WorkerFinished and clears Worker.
    QCoreApplication::sendPostedEvents(this);
    // The queued end was delivered above unless it is still on its way.
    if (Worker) WorkerFinished();
}

}  // namespace output
