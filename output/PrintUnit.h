#pragma once
// The print loop: the pages of a print format onto a printer, each rendered
// into a page picture and stretched over the whole printer page, every copy
// a print job of its own. A stop is seen before each page and each copy; the
// job under way is aborted then, earlier copies stay complete.
#include "output/OutputRunnerUnit.h"

#include <atomic>
#include <functional>

class QPrinter;

namespace document {
class TJobPages;
class TOutputJob;
}  // namespace document

namespace output {

struct TPrintRange {
    int First = 1, Last = 1;   // 1-based, limited to the pages there are
    int Copies = 1;            // nothing is printed below 1
    bool Ascending = true;
};

// Where the loop is: called before each page on the printing thread.
using TPrintProgress = std::function<void(int page, int copy)>;


// Prints the range; beforeJob (may be empty) runs before each copy's job
// begins. Returns false when stopped. Raises when a job cannot begin.
bool PrintPages(QPrinter &printer, document::TJobPages &pages, const TPrintRange &range,
                const TPrintProgress &progress, const std::atomic<bool> &stop,
                const std::function<void(int copy)> &beforeJob = {});

// Printing on the output runner: the printer is borrowed and must outlive
// the output; the runner gets no target file.
class TPrintWriter : public TOutputWriter {
public:
    TPrintWriter(QPrinter &printer, const TPrintRange &range, TPrintProgress pageStarted = {})
        : Printer(printer), Range(range), PageStarted(std::move(pageStarted)) {}
    void Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
               const std::atomic<bool> &stop) override;

private:
    QPrinter &Printer;
    TPrintRange Range;
    TPrintProgress PageStarted;
};

}  // namespace output
