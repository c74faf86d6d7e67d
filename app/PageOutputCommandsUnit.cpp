// The main window's page outputs: printing and PDF. Both choose a print
// format, paginate it for a dialog with the preview, and run on the window's
// output runner with a progress window.
#include "app/ListViewUnit.h"
#include "app/OutputMonitorUnit.h"
#include "app/PDFControlUnit.h"
#include "app/PrinterControlUnit.h"
#include "dictionary/LanguageUnit.h"
#include "document/DataModulesUnit.h"
#include "document/JobPagesUnit.h"
#include "document/OutputJobUnit.h"
#include "editors/SelectFormatUnit.h"
#include "model/TarvilexDataModuleUnit.h"
#include "output/PDFUnit.h"
#include "output/PrintUnit.h"

#include <QLabel>
#include <QMessageBox>
#include <QPrinter>

#include <filesystem>

namespace app {

namespace {

// Pages of the current format for a dialog's preview, on the main thread;
// the job and its pages live as long as the dialog.
struct TPreviewPages {
    // Job is declared before Pages, so Job is constructed first and Pages paginates a finished
    // job. Swapping the two members would hand Pages an unbuilt job.
    TPreviewPages(const document::TOpenList &list, const platform::TXmlDocument &format)
        : Job(list, format), Pages(Job)
    {
    }
    TPrintPreviewForm::TRenderPage Render()
    {
        // The function keeps this object's pointer, so it must not outlive it. In the menu
        // commands, the dialog holding it is declared after the pages and is therefore destroyed
        // first.
        return [this](int page) { return Pages.RenderPage(page); };
    }
    document::TOutputJob Job;
    document::TJobPages Pages;
};

}  // namespace

QPrinter &TListViewForm::Printer()
{
    // Created on first use at high resolution and kept for the life of the window. Later prints
    // and the print dialog therefore all work on the same QPrinter object.
    if (!PrinterOfWindow) PrinterOfWindow = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *PrinterOfWindow;
}

void TListViewForm::PrintMenuClick()
{
    // Kind 0 is the print format; if no format is chosen, the command ends here.
    if (!ChooseFormat(0)) return;
    try {
        TPreviewPages pages(OpenList, Modules.ListFormat.Format);
        const pugi::xml_node format = pages.Job.FormatRoot();
        TPrinterControlForm dialog(Printer(), pages.Pages.PageCount(), formats::SheetSize(format), pages.Render(),
                                   std::string_view(format.attribute("orientation").value()) == "landscape", this);
        if (dialog.exec() != QDialog::Accepted) return;
        StartPrint(dialog.Range());
    } catch (const std::exception &e) {
        // Any exception while paginating or inside the dialog becomes an error box naming the open
        // list's file.
        ShowError(dictionary::Translate("_PrintingFailed") + ": " + OpenList.FileName, e.what());
    }
}

void TListViewForm::StartPrint(const output::TPrintRange &range)
{
    // While another output runs, this returns without a message.
    if (Runner->Running()) return;
    try {
        // The page and copy under way, shown by the monitor once it is there.
        const auto pageStarted = [this](int page, int copy) {
            // The writer may call this from another thread. The queued call runs later on the
            // window's thread, where the monitor may already be gone, hence the null check.
            QMetaObject::invokeMethod(
                this,
                [this, page, copy] {
                    if (!Monitor) return;
                    Monitor->SetValue("_ActualPage:", QString::number(page));
                    Monitor->SetValue("_ActualCopy:", QString::number(copy));
                },
                Qt::QueuedConnection);
        };
        // The job reads the open list with the current format. Printing has no target file, so the
        // target passed is empty.
        Runner->Start(std::make_unique<document::TOutputJob>(OpenList, Modules.ListFormat.Format),
                      std::make_unique<output::TPrintWriter>(Printer(), range, pageStarted), std::string());
    } catch (const std::exception &e) {
        LastMessageText = e.what();
        model::WriteLogLineQuietly("ListViewUnit: printing not started: " + LastMessageText);
        ShowError(dictionary::Translate("_PrintingFailed"), LastMessageText);
        return;
    }
    // Printing says it has ended, however it ended.
    DoneKey = StoppedKey = "_PrintTerminated";
    // The keys are assigned only after Start has returned. A start that throws therefore leaves
    // the previous output's keys in place.
    FailedKey = "_PrintingFailed";
    // Read once, so the monitor row and its hint show the same name.
    const QString printer = Printer().printerName();
    ShowMonitor("_PrintMonitorForm", [&](TOutputMonitorForm &monitor) {
        monitor.AddGroup("_SettingInfo", {{"_FirstPage:", QString::number(range.First)},
                                          {"_LastPage:", QString::number(range.Last)},
                                          {"_NumberOfCopies:", QString::number(range.Copies)}});
        monitor.AddGroup("_ActualInfo", {{"_ActualPage:", QString()}, {"_ActualCopy:", QString()}});
        // The printer row has an empty label key; the SetValue with that key then adds the full
        // name as its hint.
        monitor.AddGroup("_SelectedPrinter", {{"", printer}});
        monitor.SetValue("", printer, printer);
        // No per-report action is needed: page and copy arrive through pageStarted instead.
        return TOutputProgress();
    });
}

void TListViewForm::PDFMenuClick()
{
    if (!ChooseFormat(0)) return;
    try {
        TPreviewPages pages(OpenList, Modules.ListFormat.Format);
        // Same flow as printing, without an orientation; the dialog also supplies the target file
        // and the page range.
        TPDFControlForm dialog(pages.Pages.PageCount(), formats::SheetSize(pages.Job.FormatRoot()), pages.Render(), this);
        if (dialog.exec() != QDialog::Accepted) return;
        StartPdfOutput(dialog.FileName(), dialog.FirstPage(), dialog.LastPage());
    } catch (const std::exception &e) {
        ShowError(dictionary::Translate("_PDFOutputFailed") + ": " + OpenList.FileName, e.what());
    }
}

void TListViewForm::StartPdfOutput(const std::string &target, int firstPage, int lastPage)
{
    if (Runner->Running()) return;
    try {
        // Unlike printing, the chosen file is passed to the runner as the target.
        Runner->Start(std::make_unique<document::TOutputJob>(OpenList, Modules.ListFormat.Format),
                      std::make_unique<output::TPDFWriter>(firstPage, lastPage), target);
    } catch (const std::exception &e) {
        LastMessageText = e.what();
        model::WriteLogLineQuietly("ListViewUnit: PDF output not started: " + LastMessageText);
        ShowError(dictionary::Translate("_PDFOutputFailed") + ": " + target, LastMessageText);
        return;
    }
    FailedKey = "_PDFOutputFailed";
    DoneKey = "_PDFGenerationTerminated";
    StoppedKey = "_PDFGenerationAborted";
    const QString file = QString::fromStdString(target);
    ShowMonitor("_PDFMonitorForm", [&](TOutputMonitorForm &monitor) {
        monitor.AddGroup("_SettingInfo", {{"_FirstPage:", QString::number(firstPage)}, {"_LastPage:", QString::number(lastPage)}});
        monitor.AddGroup("_ActualInfo", {{"_ActualPage:", QString()}});
        // A long path is shortened in its middle; the whole one is its hint.
        const QString shown = monitor.fontMetrics().elidedText(file, Qt::ElideMiddle, 420);
        monitor.AddGroup("_FileName", {{"", shown}});
        monitor.SetValue("", shown, file);
        // Example: for pages 3 to 5, done 0 shows 3 and done 2 shows 5; done 4 would give 7 and is
        // capped at 5. The lambda holds the monitor by reference, so it is valid only while that
        // monitor exists.
        return TOutputProgress([&monitor, firstPage, lastPage](qint64 done, qint64) {
            monitor.SetValue("_ActualPage:", QString::number(std::min<qint64>(firstPage + done, lastPage)));
        });
    });
}

}  // namespace app
