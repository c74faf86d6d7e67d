/* The reference for bench-excel: libxlsxwriter alone in constant-memory mode,
 * writing ROWS rows of COLUMNS cells, TEXTS of them texts and the rest numbers.
 *
 *   bench-excel-raw FILE ROWS COLUMNS TEXTS */
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char *argv[])
{
    if (argc != 5) {
        fprintf(stderr, "usage: bench-excel-raw FILE ROWS COLUMNS TEXTS\n");
        return 2;
    }
    const long rows = atol(argv[2]);
    const int columns = atoi(argv[3]), texts = atoi(argv[4]);
    lxw_workbook_options options = {.constant_memory = LXW_TRUE};
    lxw_workbook *book = workbook_new_opt(argv[1], &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, NULL);
    char text[32];
    for (long row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (column < texts) {
                snprintf(text, sizeof text, "%ld-%d", 1000 + row % 5000, column);
                worksheet_write_string(sheet, (lxw_row_t)row, (lxw_col_t)column, text, NULL);
            } else {
                worksheet_write_number(sheet, (lxw_row_t)row, (lxw_col_t)column, (double)(row % 977) / 7.0, NULL);
            }
        }
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
