#pragma once
// The Excel writer: the open list laid out by an "excel" list format, walked
// like the CSV writer, where a field becomes a cell of the next column and a
// line the next row. Every cell is formatted from its format cell; titles
// over group columns are merged; subtotals and totals can be live sums.
// Runs on the output runner's worker, one row after the other.
#include "output/OutputRunnerUnit.h"
#include "platform/SpreadsheetUnit.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace document {
class TOutputJob;
}

namespace output {

// The number format of duration cells. Jobs use it too: sums of durations
// pass a day, and "h:mm:ss" would show them less whole days.
inline constexpr const char *ExcelDurationFormat = "[h]:mm:ss";

// The name the workbook is saved under: the spreadsheet's version is newer
// than "11" (compared as text), so the extension becomes ".XLSX".
std::string ExcelTargetName(const std::string &file);

// The rows the output will take, worked out from the plan before it runs.
std::int64_t ExcelRowEstimate(const document::TOutputJob &job);

// Writes the workbook into file. Once stop is set the walk ends before the
// next record or plan entry, and the workbook is finished with an empty row
// and the interruption line, without the total and the page footer; the
// result is then false. Raises on a format the sheet cannot take. A list
// longer than the sheet's rows (rowLimit, less only in tests) ends with a
// line that says so in the last row, and the workbook is saved complete;
// then TKeptOutputError is raised, so the output counts as failed.
bool WriteExcelFile(const std::string &file, const document::TOutputJob &job, const std::string &durationFormat,
                    const TProgress &progress, const std::atomic<bool> &stop,
                    int rowLimit = platform::TSpreadsheet::MaxRows);

class TExcelWriter : public TOutputWriter {
public:
    explicit TExcelWriter(std::string durationFormat = ExcelDurationFormat, int rowLimit = platform::TSpreadsheet::MaxRows)
        : DurationFormat(std::move(durationFormat)), RowLimit(rowLimit)
    {
    }
    void Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
               const std::atomic<bool> &stop) override;
    // A stopped workbook is saved with its interruption line.
    bool KeepsStoppedOutput() const override { return true; }

private:
    std::string DurationFormat;
    int RowLimit;
};

}  // namespace output
