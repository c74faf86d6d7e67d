/*
 * Runs an unattended job. Start parses the job XML, removes the job file once it is parsed, reads
 * the optional outerposting formats and opens the named list file. Run only arms a single-shot
 * timer, so the steps begin from the event loop. ExecuteSteps walks the `generate` elements from
 * StepIndex: a step that starts output returns control, and the runner's Finished signal reaches
 * StepFinished, which logs the outcome, advances StepIndex and re-enters ExecuteSteps. Steps that
 * cannot start are counted and passed over in the same loop, and after the last one Finished
 * carries 0 if no failure was counted, else 1.
 */
#include "output/BatchJobUnit.h"

#include "document/DataModulesUnit.h"
#include "document/FormatCatalogUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "model/TarvilexDataModuleUnit.h"
#include "output/CSVUnit.h"
#include "output/ExcelUnit.h"
#include "output/PDFUnit.h"
#include "platform/FileUnit.h"

#include <cstdio>
#include <filesystem>

namespace output {

void ReportBatchLine(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    model::WriteLogLineQuietly(text);
}

TBatchJob::TBatchJob(document::TDataModules &modules, document::TOpenList &list, QObject *parent)
    : QObject(parent), Modules(modules), List(list)
{
    AutomaticTimer.setInterval(10);
    AutomaticTimer.setSingleShot(true);
    connect(&AutomaticTimer, &QTimer::timeout, this, &TBatchJob::AutomaticTimerTimer);
    // Each completed output resumes the step walk, so only one step's output runs at a time.
    connect(&Runner, &TOutputRunner::Finished, this, &TBatchJob::StepFinished);
}

bool TBatchJob::Start(const std::string &jobPath)
{
    try {
        // A job is a few kilobytes, its formats included; a huge one would only
        // cost a parse tree many times its size.
        std::error_code error;
        // When the size cannot be read, the limit check is skipped and the load below decides.
        const std::uintmax_t size = std::filesystem::file_size(jobPath, error);
        if (!error && size > MaxJobFileSize)
            throw platform::TXmlError(jobPath + ": the file has " + std::to_string(size) + " bytes, more than a job may have (" +
                                      std::to_string(MaxJobFileSize) + ")");
        GeneratePDFCSVExcel.GeneratePDFCSVExcel.LoadFromFile(jobPath);
        if (std::string_view(GeneratePDFCSVExcel.GeneratePDFCSVExcel.Root().name()) != "generatepdfcsvexcel")
            throw platform::TXmlError(jobPath + ": the root element is not generatepdfcsvexcel");
    } catch (const std::exception &e) {
        // Returning here, before the removal below, is what keeps an unreadable job file on disk.
        Fail(std::string("BatchJobUnit: Job file not read, kept: ") + e.what());
        return false;
    }
    // Read: the job file goes, whatever comes of the job.
    if (std::remove(jobPath.c_str()) != 0) ReportBatchLine("BatchJobUnit: Job file not deleted: " + jobPath);
    const pugi::xml_node root = GeneratePDFCSVExcel.GeneratePDFCSVExcel.Root();
    try {
        const std::string flag = platform::AttributeText(root, "outerposting");
        // An absent or empty attribute means off; any exception from the flag or the embedded
        // formats ends the start as unusable, with the job file already removed.
        OuterPostingMode = !flag.empty() && platform::TextToBoolean(flag);
        // The outerposting child is reparsed as a document of its own so that LoadStepFormat can
        // look up formats in it.
        if (OuterPostingMode) OuterPosting.OuterPosting.LoadFromText(platform::ElementXml(root.child("outerposting")));
    } catch (const std::exception &e) {
        Fail(std::string("BatchJobUnit: Job file not usable: ") + e.what());
        return false;
    }

    const std::string listPath = platform::NativePath(platform::AttributeText(root, "filename"));
    if (listPath.empty()) {
        Fail("BatchJobUnit: The job names no list file, no step runs");
        return false;
    }
    try {
        // A list that cannot be opened stops the whole job before any step is collected.
        List.OpenListFile(listPath);
    } catch (const std::exception &e) {
        Fail(std::string("BatchJobUnit: List file not opened, no step runs: ") + e.what());
        return false;
    }
    // Only `generate` children count, in document order; other elements are ignored.
    for (pugi::xml_node step : platform::ElementChildren(root))
        if (std::string_view(step.name()) == "generate") Steps.push_back(step);
    StepIndex = 0;
    return true;
}

void TBatchJob::Run()
{
    AutomaticTimer.start();
}

void TBatchJob::AutomaticTimerTimer()
{
    AutomaticTimer.stop();
    ExecuteSteps();
}

void TBatchJob::ExecuteSteps()
{
    // The loop goes past steps that failed to start and stops at the first one that started,
    // leaving StepIndex on it for StepFinished.
    for (; StepIndex < Steps.size(); ++StepIndex)
        if (StartStep(Steps[StepIndex])) return;   // StepFinished goes on
    emit Finished(Failures == 0 ? 0 : 1);
}

bool TBatchJob::LoadStepFormat(pugi::xml_node step)
{
    const std::string wanted = platform::AttributeText(step, "format");
    // In outer posting mode formats come only from the job, otherwise only from the list's
    // formats.
    const pugi::xml_node source = OuterPostingMode
                                      ? OuterPosting.OuterPosting.Document().child("outerposting").child("formats")
                                      : document::ListFormats(Modules);
    for (const document::TFormatEntry &entry : document::CarriedFormats(source)) {
        // A format matches only by exact file name.
        if (entry.FormatFileName != wanted) continue;
        StepFormat = document::LoadFormat(source, entry);
        FormatLoaded = true;
        return true;
    }
    // With no match, the format of an earlier step is reused if one ever loaded: when step 1 loads
    // format "a" and step 2 names a missing "b", step 2 runs with "a"; only a miss before any load
    // fails.
    return FormatLoaded;   // the format loaded before stays current
}

bool TBatchJob::StartStep(pugi::xml_node step)
{
    // Kept in a member because StepFinished needs the type for its messages after the step ends.
    StepType = platform::AttributeText(step, "type");
    const std::string target = platform::NativePath(platform::AttributeText(step, "filename"));
    const std::string what = StepText(StepType, target);
    try {
        if (!LoadStepFormat(step)) {
            Fail(what + "format not found: " + platform::AttributeText(step, "format"));
            return false;
        }
        if (StepType == "csv") {
            // Each step gets a new output job over the shared open list and the current step
            // format; the step type alone chooses the writer.
            Runner.Start(std::make_unique<document::TOutputJob>(List, StepFormat), std::make_unique<TCSVWriter>(),
                         target);
            return true;
        }
        if (StepType == "excel") {
            // Saved as .XLSX whatever the step's extension, as the interactive command does.
            Runner.Start(std::make_unique<document::TOutputJob>(List, StepFormat), std::make_unique<TExcelWriter>(),
                         ExcelTargetName(target));
            return true;
        }
        if (StepType == "normal") {
            Runner.Start(std::make_unique<document::TOutputJob>(List, StepFormat), std::make_unique<TPDFWriter>(),
                         target);
            return true;
        }
        // An unknown type is a counted failure; returning false lets ExecuteSteps go on to the
        // next step.
        Fail(what + "unknown step type");
    } catch (const std::exception &e) {
        Fail(what + e.what());
    }
    return false;
}

void TBatchJob::StepFinished(const TOutputResult &result)
{
    // A written result with no output is logged but not counted as a failure.
    if (result.Outcome == TOutputOutcome::Written && result.NoOutput)
        model::WriteLogLineQuietly("BatchJobUnit: nothing to write, no file: " + result.Target);
    else if (result.Outcome == TOutputOutcome::Written)
        model::WriteLogLineQuietly("BatchJobUnit: written: " + result.Target);
    else
        Fail(StepText(StepType, result.Target) + (result.Error.empty() ? "stopped" : result.Error));
    // Advancing before re-entering ExecuteSteps keeps the finished step from being started again.
    ++StepIndex;
    ExecuteSteps();
}

std::string TBatchJob::StepText(const std::string &type, const std::string &target) const
{
    // StepIndex counts from zero, so the first step reads "Step 0".
    return "BatchJobUnit: Step " + std::to_string(StepIndex) + " (" + type + ", " + target + "): ";
}

void TBatchJob::Fail(const std::string &text)
{
    // Failures alone decides the exit status that Finished reports.
    ++Failures;
    ReportBatchLine(text);
}

}  // namespace output
