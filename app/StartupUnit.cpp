/*
 * Picks a start mode from the program's one argument and runs it. The modes register or unregister
 * file associations, run a batch job without a window, or open the main window, with a list file
 * when one is given. The register modes and RunJob return a status without making the main window.
 * Data-module startup errors go to the batch output in a job, and to the log and the window's
 * error display otherwise.
 */
#include "app/StartupUnit.h"

#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "app/ListViewUnit.h"
#include "output/BatchJobUnit.h"
#include "platform/FileAssociationUnit.h"
#include "platform/FileUnit.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace app {

TStartMode StartModeOf(const std::string &argument)
{
    if (argument == "REGISTER") return TStartMode::Register;
    if (argument == "UNREGISTER") return TStartMode::Unregister;
    // The extension is compared with its leading dot, exactly as ExtractFileExt returns it.
    const std::string ext = platform::ExtractFileExt(argument);
    if (ext == ".TarvilexList") return TStartMode::ListFile;
    if (ext == ".XML") return TStartMode::JobFile;
    return TStartMode::Empty;
}

namespace {

}  // namespace

int RunJob(const std::string &jobPath)
{
    document::TDataModules modules;
    for (const auto &error : modules.StartupErrors) output::ReportBatchLine(error);
    document::TOpenList list(modules);
    output::TBatchJob job(modules, list);
    // A job that fails to start returns 1 before any event loop runs. Otherwise the status sent
    // with Finished ends the loop and becomes exec's return value.
    if (!job.Start(jobPath)) return 1;
    QObject::connect(&job, &output::TBatchJob::Finished, [](int status) { QCoreApplication::exit(status); });
    job.Run();
    return QCoreApplication::exec();
}

int RunProgram(const std::string &argument)
{
    const TStartMode mode = StartModeOf(argument);
    if (mode == TStartMode::Register || mode == TStartMode::Unregister) {
        try {
            if (mode == TStartMode::Register)
                platform::RegisterFileAssociation(platform::ProgramPath());
            else
                platform::UnregisterFileAssociation();
        } catch (const std::exception &e) {
            // The failure is printed to standard error and logged, and the status is 1.
            std::fprintf(stderr, "%s\n", e.what());
            model::WriteLogLineQuietly(e.what());
            return 1;
        }
        return 0;
    }

    if (mode == TStartMode::JobFile) return RunJob(argument);
    document::TDataModules modules;
    TListViewForm form(modules);
    form.ShowOnWorkArea();
    // Errors are shown after the window appears, and each one is also logged.
    for (const auto &error : modules.StartupErrors) {
        model::WriteLogLineQuietly(error);
        form.ShowError(dictionary::Translate("_StartupFileNotRead"), error);
    }
    // A failed open reports the argument with the form's last error, and the window stays open.
    if (mode == TStartMode::ListFile && !form.OpenListFile(argument))
        form.ShowError(dictionary::Translate("_CannotOpenList") + ": " + argument, form.LastError());
    return QApplication::exec();
}

}  // namespace app
