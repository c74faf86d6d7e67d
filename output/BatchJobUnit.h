#pragma once
// Unattended jobs: an XML job file names a list file and the outputs to write
// from it, each with a format from the list or from the job itself. The job
// runs on the open list and the output runner alone, without a window or a
// message box; every outcome goes to the log and to standard error, and the
// exit status says whether every file was written.
#include "output/OutputRunnerUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

namespace document {
class TOpenList;
struct TDataModules;
}  // namespace document

namespace output {

// The job document (`generatepdfcsvexcel`).
class TGeneratePDFCSVExcelModule {
public:
    platform::TXmlDocument GeneratePDFCSVExcel;
};

// The formats delivered with a job (`outerposting`).
class TOuterPostingModule {
public:
    platform::TXmlDocument OuterPosting;
};

class TBatchJob : public QObject {
    Q_OBJECT
public:
    TBatchJob(document::TDataModules &modules, document::TOpenList &list, QObject *parent = nullptr);

    // Loads the job, deletes its file, opens the list it names. False, with
    // the reason logged and on standard error, when the job cannot start; a
    // job file that cannot be parsed is kept.
    bool Start(const std::string &jobPath);
    static constexpr std::uintmax_t MaxJobFileSize = 16 * 1024 * 1024;
    // Runs the steps from the event loop (AutomaticTimer, 10 ms); Finished
    // follows the last one.
    void Run();

    TGeneratePDFCSVExcelModule GeneratePDFCSVExcel;
    TOuterPostingModule OuterPosting;
    bool OuterPostingMode = false;
    QTimer AutomaticTimer;

signals:
    // 0 when every step wrote its file, 1 otherwise.
    void Finished(int exitStatus);

private:
    void AutomaticTimerTimer();
    void ExecuteSteps();
    // False when the step started no output (its failure is counted).
    bool StartStep(pugi::xml_node step);
    bool LoadStepFormat(pugi::xml_node step);
    void StepFinished(const TOutputResult &result);
    void Fail(const std::string &text);
    // "BatchJobUnit: Step n (type, file): " for the messages of the current step.
    std::string StepText(const std::string &type, const std::string &target) const;

    document::TDataModules &Modules;
    document::TOpenList &List;
    TOutputRunner Runner;
    std::vector<pugi::xml_node> Steps;   // the `generate` elements, walked once
    std::size_t StepIndex = 0;
    std::string StepType;
    platform::TXmlDocument StepFormat;   // the format of the current step
    bool FormatLoaded = false;
    int Failures = 0;
};

// Appends to the log and writes to standard error; never raises.
void ReportBatchLine(const std::string &text);

}  // namespace output
