#pragma once
// The CSV writer: the open list laid out by a "csv" list format, one line per
// band, fields joined by the format's column separator, in the system code
// page with CR LF. Runs on the output runner's worker.
#include "output/OutputRunnerUnit.h"

#include <atomic>
#include <string>

namespace document {
class TOutputJob;
}

namespace output {

// Writes the whole output into file; raises on a malformed column separator
// (before the file is created) and on any input/output error. Once stop is
// set it returns at the next piece, the file incomplete. Long lists are
// formatted on threads reading through read sets of their own; threads 0
// lets the machine decide, 1 writes on the calling thread.
void WriteCsvFile(const std::string &file, const document::TOutputJob &job, const TProgress &progress,
                  const std::atomic<bool> &stop, int threads = 0);
void WriteCsvFile(const std::string &file, const document::TOutputJob &job, int threads = 0);

class TCSVWriter : public TOutputWriter {
public:
    void Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
               const std::atomic<bool> &stop) override;
};

}  // namespace output
