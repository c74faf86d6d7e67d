/*
 * Draws an output job's pages on demand. The constructor paginates the job's plan with its format
 * and sets up the row readers the page renderer calls: item rows read one record through the read
 * set, break rows and groups read a control-break record. Each RenderPage or DrawPage call passes
 * the job's context with page number and count, the value providers and the shared paint cache.
 */
#include "document/JobPagesUnit.h"

#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"

namespace document {

formats::TPagination PaginateJob(const TOutputJob &job) { return formats::Paginate(job.Plan, job.FormatRoot()); }

TJobPages::TJobPages(const TOutputJob &job) : TJobPages(job, *job.ReadSet) {}

TJobPages::TJobPages(const TOutputJob &job, TReadSet &set)
    : Job(job), Values(job, set), Providers(Values.Providers()), Pages(PaginateJob(job))
{
    const TOpenList &list = job.List;
    // A level at or beyond the list's level count marks an item row with 1-based positions: with 2
    // levels, level 2 and position 5 read item record 4 and set CurrentRecordNumber to 5; lower
    // levels read that break's record at its own position.
    Rows.ReadRow = [this, &list](std::int32_t position, std::int32_t level) {
        if (level >= list.LevelCount()) {
            list.ReadItemRecord(Values.ReadSet(), position - 1);
            Values.CurrentRecordNumber = position;
        } else {
            list.ReadBreakRecord(Values.ReadSet(), level, position);
        }
    };
    Rows.ReadGroup = [this, &list](std::int32_t group, std::int32_t level) {
        list.ReadBreakRecord(Values.ReadSet(), level, group);
    };
}

pugi::xml_node TJobPages::Format() const { return Job.FormatRoot(); }

formats::TPageContext TJobPages::PageContext(int n) const
{
    formats::TPageContext context = Job.Context;
    context.PageNumber = n;
    context.PageCount = std::to_string(Pages.PageCount());
    return context;
}

QPicture TJobPages::RenderPage(int n)
{
    return formats::RenderPage(Job.FormatRoot(), Pages, n, PageContext(n), Providers, Rows, &Paint);
}

void TJobPages::DrawPage(QPainter &canvas, int n)
{
    formats::DrawPage(canvas, Job.FormatRoot(), Pages, n, PageContext(n), Providers, Rows, &Paint);
}

}  // namespace document
