#pragma once
// PDF output through the built-in engine (QPdfWriter): the pages of a print
// format, each rendered into a page picture and replayed over a whole PDF
// page, with real text and embedded font subsets. Pages are made and written
// one at a time, so memory stays flat with the number of pages.
#include "output/OutputRunnerUnit.h"

#include <atomic>
#include <climits>
#include <string>

namespace document {
class TOutputJob;
}

namespace output {

// The document title every PDF of the program carries.
inline constexpr const char *PdfTitle = "Tarvilex";

// Writes pages first … last (1-based, limited to the pages there are) of the
// job into file; progress counts the pages done of those asked for. Returns
// false without making a file when the list has no records. Once stop is set
// it returns before the next page, the file unfinished. A first page beyond
// the last gives a document without pages.
bool WritePdfFile(const std::string &file, const document::TOutputJob &job, int first, int last,
                  const TProgress &progress, const std::atomic<bool> &stop);

class TPDFWriter : public TOutputWriter {
public:
    explicit TPDFWriter(int firstPage = 1, int lastPage = INT_MAX) : First(firstPage), Last(lastPage) {}
    void Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
               const std::atomic<bool> &stop) override;
    bool ProducedOutput() const override { return Produced; }

private:
    int First, Last;
    bool Produced = true;
};

}  // namespace output
