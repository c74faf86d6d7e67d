#pragma once
// The pages of an output job: its plan broken into pages, each page drawn
// with the rows it shows read through a read set as the painter reaches
// them. Printing, the preview and PDF all draw through it; a page is made
// when asked for and nothing of it is kept, so memory does not grow with the
// number of pages.
#include "document/ListOutputUnit.h"
#include "formats/PageLayoutUnit.h"
#include "formats/PageRenderUnit.h"

#include <QPicture>

class QPainter;

namespace document {

class TOutputJob;
struct TReadSet;

// The job's plan broken into pages by its format.
formats::TPagination PaginateJob(const TOutputJob &job);

class TJobPages {
public:
    // Over the job's read set, or another set of the same list (a page
    // maker beside the writer reads through its own).
    explicit TJobPages(const TOutputJob &job);
    TJobPages(const TOutputJob &job, TReadSet &set);

    pugi::xml_node Format() const;
    int PageCount() const { return Pages.PageCount(); }
    const formats::TPagination &Pagination() const { return Pages; }
    // The job's context with page n and the page count.
    formats::TPageContext PageContext(int n) const;

    // Page n (1-based) into a new page picture of the sheet's size.
    QPicture RenderPage(int n);
    void DrawPage(QPainter &canvas, int n);

private:
    const TOutputJob &Job;
    TListValues Values;
    formats::TValueProviders Providers;
    formats::TPageRows Rows;
    formats::TPagination Pages;
    formats::TPaintCache Paint;   // the job's format copy never changes
};

}  // namespace document
