/*
 * Reads an xlsx workbook back through openpyxl and turns what it reports into a lookup table of
 * facts for test assertions. ReadBack writes kReadBackScript into the temporary folder, runs it
 * with /usr/bin/python3 through a pipe, and collects the combined output. It then splits each
 * output line into a key made of the first two words and a value made of the rest. Lines starting
 * with "merge" go into Merges instead of Facts.
 */
#pragma once
// Workbooks read back by openpyxl under Debian's python, where the setup
// script installs it (the python first on PATH may lack it).
#include "tests/support/TestSupport.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// One line per fact: "A1 value num:12.5".
inline const char *const kReadBackScript = R"py(import datetime, io, re, sys, zipfile, openpyxl
def show(v):
    if v is None: return 'none'
    if isinstance(v, bool): return 'bool:%s' % v
    if isinstance(v, (int, float)): return 'num:%r' % float(v)
    if isinstance(v, datetime.datetime): return 'datetime:' + v.isoformat()
    if isinstance(v, datetime.time): return 'time:' + v.isoformat()
    if isinstance(v, datetime.timedelta): return 'timedelta:%r' % v.total_seconds()
    return 'str:' + str(v)
def color(c):
    if c is None: return 'none'
    return c.rgb if c.type == 'rgb' else '%s:%s' % (c.type, c.value)
path = sys.argv[1]
data = open(path, 'rb').read()   # read as bytes: openpyxl refuses names not ending in .xlsx
book = openpyxl.load_workbook(io.BytesIO(data))
cached = openpyxl.load_workbook(io.BytesIO(data), data_only=True).active
ws = book.active
print('sheet maxrow', ws.max_row)
styles = zipfile.ZipFile(path).read('xl/styles.xml').decode()
print('sheet cellxfs', re.search(r'<cellXfs count="(\d+)"', styles).group(1))
for r in ws.merged_cells.ranges: print('merge', r.coord)
for key, d in sorted(ws.column_dimensions.items()):
    if d.customWidth: print('width', key, d.width)
for (row, col), c in sorted(ws._cells.items()):
    a = c.coordinate
    print(a, 'value', show(c.value))
    print(a, 'cached', show(cached.cell(row, col).value))
    print(a, 'format', c.number_format)
    f = c.font
    print(a, 'font', f.name, f.sz, f.b, f.i, f.u, color(f.color))
    print(a, 'fill', c.fill.fill_type, color(c.fill.fgColor))
    for side in ('left', 'right', 'top', 'bottom'):
        s = getattr(c.border, side)
        print(a, side, s.style, color(s.color))
    print(a, 'align', c.alignment.horizontal, c.alignment.vertical)
)py";

struct TReadBack {
    std::map<std::string, std::string> Facts;   // "A1 value" -> "num:12.5"
    // Merged range coordinates as openpyxl prints them, kept in the order the script printed them.
    std::vector<std::string> Merges;
    // A missing key gives "<absent>" instead of inserting an entry or throwing, so a missing fact
    // shows up as a mismatching value in the test output.
    std::string operator[](const std::string &key) const
    {
        const auto it = Facts.find(key);
        return it == Facts.end() ? "<absent>" : it->second;
    }
    // Only columns with customWidth are printed, so at() throws std::out_of_range for a column
    // that kept the default width.
    double Width(const std::string &column) const { return std::stod(Facts.at("width " + column)); }
};

inline TReadBack ReadBack(const TTempFolder &folder, const std::string &workbook)
{
    const std::string script = folder.File("readback.py");
    testsupport::WriteFile(script, kReadBackScript);
    // stderr is merged into the pipe so that a Python traceback ends up in the exception text
    // below.
    FILE *pipe = ::popen(("/usr/bin/python3 '" + script + "' '" + workbook + "' 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run python3");
    std::string output;
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0 at end of output.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    // A nonzero exit status, such as an import failure for openpyxl, turns the whole collected
    // output into the error message, and nothing is parsed.
    if (::pclose(pipe) != 0) throw std::runtime_error("reading " + workbook + " back failed (is python3-openpyxl installed?):\n" + output);
    TReadBack result;
    std::size_t start = 0;
    // Only lines ended by a newline are parsed; print always ends its lines with one.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        const auto first = line.find(' ');
        // For "merge A1:C1" first is 5, the prefix matches "merge", and "A1:C1" is stored.
        if (line.compare(0, first, "merge") == 0) {
            result.Merges.push_back(line.substr(first + 1));
            continue;
        }
        const auto second = line.find(' ', first + 1);
        // "A1 value num:12.5" gives key "A1 value" and value "num:12.5", and "sheet maxrow 7"
        // gives key "sheet maxrow". A repeated key keeps the last value.
        result.Facts[line.substr(0, second)] = line.substr(second + 1);
    }
    return result;
}

}  // namespace testsupport
