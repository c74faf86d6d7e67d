#include "formats/PageRenderUnit.h"

#include "dictionary/LanguageUnit.h"
#include "formats/FontMetricsMeasureUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "platform/CodePageUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QPaintEngine>
#include <QPoint>
#include <QRawFont>
#include <QRect>

#include <map>
#include <unordered_map>
#include <string_view>
#include <tuple>

namespace formats {

namespace {

class TGlyphBatch;

// What a drawing reads besides the element tree; all borrowed.
struct TSources {
    pugi::xml_node Format;
    const TPageContext &Context;
    const TValueProviders &Providers;
    TPaintCache *Cache = nullptr;
    TGlyphBatch *Batch = nullptr;   // texts of a band of a PDF page, written together
};

constexpr std::size_t MaxTextLength = 255;   // characters drawn of a cell, the two spaces included

bool IsTrue(pugi::xml_node node, const char *name)
{
    return std::string_view(node.attribute(name).value()) == "True";
}

QColor ColorOf(std::uint32_t stored)
{
    return QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
}

std::uint32_t ColorAttribute(pugi::xml_node node, const char *name)
{
    return std::uint32_t(IntegerAttribute(node, name)) & 0xFFFFFF;
}

Qt::Alignment AlignmentOf(int bits)
{
    Qt::Alignment alignment;
    switch (bits & 3) {
    case 1: alignment = Qt::AlignHCenter; break;
    case 2: alignment = Qt::AlignRight; break;
    default: alignment = Qt::AlignLeft; break;
    }
    switch (bits & 12) {
    case 4: alignment |= Qt::AlignVCenter; break;
    case 8: alignment |= Qt::AlignBottom; break;
    default: alignment |= Qt::AlignTop; break;
    }
    return alignment;
}

std::string FirstCharacters(const std::string &utf8, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < utf8.size(); ++n) platform::NextUtf8(utf8, end);
    return utf8.substr(0, end);
}

// The value an element's text is made from, by its `fieldid`.
// Making a page font measures it; a page uses a handful of fonts, kept per
// thread by their attributes.
const QFont &CachedPageFont(const TTextFont &font)
{
    thread_local std::map<std::tuple<std::string, int, int>, QFont> fonts;
    if (fonts.size() > 256) fonts.clear();
    const auto key = std::make_tuple(font.Name, font.Size, int(font.Styles));
    auto found = fonts.find(key);
    if (found == fonts.end()) found = fonts.emplace(key, PageFont(font)).first;
    return found->second;
}

// What drawing reads of an element, read from its attributes at once.
struct TElementPaint {
    bool Visible = false, IsPage = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Background = false;
    QColor Brush;
    int PenWidth = 0;
    QColor Pen;
    bool TopFrame = false, BottomFrame = false, LeftFrame = false, RightFrame = false;
    int Margin = 0;
    int Alignment = 0;   // Qt flags
    TCellFont Font;
    QFont QtFont;                   // the page font of Font
    QString FontKey;                // names QtFont in the glyph font cache
    std::string FieldId, FixText;   // the fixed text in the current language
    TCellSource Source;             // where a data cell's value comes from
};

TElementPaint ReadElementPaint(pugi::xml_node element)
{
    TElementPaint p;
    p.Visible = IsVisible(element);
    if (!p.Visible) return p;
    p.IsPage = std::string_view(element.name()) == "page";
    p.Left = IntegerAttribute(element, "left");
    p.Top = IntegerAttribute(element, "top");
    p.Width = IntegerAttribute(element, "width");
    p.Height = IntegerAttribute(element, "height");
    if (p.IsPage) return p;
    p.Background = IsTrue(element, "isbackground");
    if (p.Background) p.Brush = ColorOf(ColorAttribute(element, "brushcolor"));
    p.PenWidth = IntegerAttribute(element, "penwidth");
    if (p.PenWidth > 0) {
        p.Pen = ColorOf(ColorAttribute(element, "pencolor"));
        p.TopFrame = IsTrue(element, "topframe");
        p.BottomFrame = IsTrue(element, "bottomframe");
        p.LeftFrame = IsTrue(element, "leftframe");
        p.RightFrame = IsTrue(element, "rightframe");
    }
    p.FieldId = element.attribute("fieldid").value();
    p.FixText = TranslatedFixText(element);
    p.Source = ResolveCellSource(element);
    p.Font = ResolveFont(element);
    p.QtFont = CachedPageFont(p.Font.Font);
    p.FontKey = p.QtFont.family() + QChar(0x1F) + QString::number(p.QtFont.pixelSize()) + QChar(0x1F) +
                QString::number(p.QtFont.weight()) + QChar(p.QtFont.italic() ? 'i' : 'n') + QChar(0x1F);
    p.Margin = IntegerAttribute(element, "margin");
    p.Alignment = int(AlignmentOf(IntegerAttribute(element, "alignment"))) | Qt::TextSingleLine;
    return p;
}

}  // namespace

// Element paints of one format, read once: for a format that nobody changes
// while it is drawn, such as an output's own copy.
class TPaintCache::TElements : public std::unordered_map<const void *, TElementPaint> {};

TPaintCache::TPaintCache() : Elements(std::make_unique<TElements>()) {}
TPaintCache::~TPaintCache() = default;

namespace {

const TElementPaint &PaintOf(pugi::xml_node element, const TSources &in, TElementPaint &scratch)
{
    if (!in.Cache) return scratch = ReadElementPaint(element);
    auto &elements = *in.Cache->Elements;
    auto found = elements.find(element.internal_object());
    if (found == elements.end()) found = elements.emplace(element.internal_object(), ReadElementPaint(element)).first;
    return found->second;
}

std::string ValueOf(const TElementPaint &p, const TSources &in)
{
    const std::string_view id = p.FieldId;
    const TPageContext &c = in.Context;
    if (id == "pagenumber" || id == "pageinfo") return std::to_string(c.PageNumber);
    if (id == "date") return c.DateText;
    if (id == "firm") return c.Firm;
    if (id == "period") return c.PeriodText;
    if (id == "title") return dictionary::SelectLanguagePart(in.Format.attribute("title").value());
    if (id == "remark") return c.Remark;
    if (id == "pagefooter") return c.ProductName;
    if (id == "listid") return c.ListId;
    return CellValue(p.Source, in.Providers);
}

std::string TextOf(const TElementPaint &p, const TSources &in)
{
    if (p.FieldId == "pageinfo")
        return FillPlaceholder(ReplaceEvery(ReplaceEvery(p.FixText, '@', in.Context.PageCount), '#', in.Context.RecordCount),
                               ValueOf(p, in));
    return FillPlaceholder(p.FixText, ValueOf(p, in));
}

void DrawFrame(QPainter &canvas, const TElementPaint &p, const QRect &r)
{
    if (p.PenWidth <= 0) return;
    canvas.setPen(QPen(p.Pen, p.PenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    canvas.setBrush(Qt::NoBrush);
    const int l = r.left(), t = r.top(), rt = l + r.width(), b = t + r.height();
    if (p.TopFrame && p.BottomFrame && p.LeftFrame && p.RightFrame) {
        const QPoint outline[] = {{l, t}, {l, b}, {rt, b}, {rt, t}, {l, t}};
        canvas.drawPolyline(outline, 5);
        return;
    }
    if (p.TopFrame) canvas.drawLine(l, t, rt, t);
    if (p.BottomFrame) canvas.drawLine(l, b, rt, b);
    if (p.LeftFrame) canvas.drawLine(l, t, l, b);
    if (p.RightFrame) canvas.drawLine(rt, t, rt, b);
}

// A font's glyphs with their advances, for texts laid out without shaping.
struct TGlyphFont {
    QRawFont Raw;
    quint32 Ellipsis = 0;
    qreal EllipsisAdvance = 0, Ascent = 0, Descent = 0;
};

const TGlyphFont &CachedGlyphFont(const QFont &font, const QString &fontKey)
{
    thread_local QHash<QString, TGlyphFont> fonts;
    if (fonts.size() > 256) fonts.clear();
    auto found = fonts.constFind(fontKey);
    if (found == fonts.constEnd()) {
        TGlyphFont glyphs;
        glyphs.Raw = QRawFont::fromFont(font);
        if (glyphs.Raw.isValid()) {
            const QList<quint32> ellipsis = glyphs.Raw.glyphIndexesForString(QString(QChar(0x2026)));
            if (ellipsis.size() == 1 && ellipsis[0] != 0) {
                glyphs.Ellipsis = ellipsis[0];
                glyphs.EllipsisAdvance = glyphs.Raw.advancesForGlyphIndexes(ellipsis).value(0).x();
            }
            const QFontMetricsF metrics(font);
            glyphs.Ascent = metrics.ascent();
            glyphs.Descent = metrics.descent();
        }
        found = fonts.insert(fontKey, glyphs);
    }
    return *found;
}

// The cell texts of a band, gathered by font and colour: the PDF engine
// writes a text object, its font and its colour for every text it is given,
// so a page written text by text would repeat them a few hundred times.
// Whatever may cover a text (a background, a picture) is drawn only after the
// texts before it are written.
class TGlyphBatch {
public:
    // fontKey names the font, as in the glyph font cache.
    void Add(const QString &fontKey, const QRawFont &font, const QColor &color, const QList<quint32> &glyphs,
             const QList<QPointF> &positions, QPointF origin)
    {
        TRun &run = Runs[{fontKey, color.rgba()}];
        run.Font = font;
        run.Color = color;
        run.Glyphs.append(glyphs);
        for (const QPointF &position : positions) run.Positions.append(position + origin);
    }

    void WriteOut(QPainter &canvas)
    {
        for (const auto &[key, run] : Runs) {
            canvas.setPen(run.Color);
            QGlyphRun glyphs;
            glyphs.setRawFont(run.Font);
            glyphs.setGlyphIndexes(run.Glyphs);
            glyphs.setPositions(run.Positions);
            canvas.drawGlyphRun(QPointF(0, 0), glyphs);
        }
        Runs.clear();
    }

private:
    struct TRun {
        QRawFont Font;
        QColor Color;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    std::map<std::pair<QString, QRgb>, TRun> Runs;
};

void WriteOutTexts(QPainter &canvas, const TSources &in)
{
    if (in.Batch) in.Batch->WriteOut(canvas);
}

// A cell text on its one line: the glyphs of the characters kept, the
// ellipsis after them when the text was cut, and their advances. Cell texts
// are Latin or Central European letters, which need no shaping, so they are
// laid out from the font's own advances: the same on every target, and
// without the shaping that takes most of the time of a PDF page. Not valid
// when the font lacks a letter of the text.
struct TLaidText {
    bool Valid = false, Cut = false;
    QList<quint32> Glyphs;
    QList<qreal> Advances;
    qreal Width = 0;
};

TLaidText LayOut(const TGlyphFont &font, const QString &text, int width)
{
    TLaidText laid;
    if (!font.Raw.isValid() || font.Ellipsis == 0) return laid;
    laid.Glyphs = font.Raw.glyphIndexesForString(text);
    if (laid.Glyphs.size() != text.size() || laid.Glyphs.contains(0u)) return laid;
    laid.Valid = true;
    for (const QPointF &advance : font.Raw.advancesForGlyphIndexes(laid.Glyphs)) {
        laid.Advances.append(advance.x());
        laid.Width += advance.x();
    }
    if (laid.Width <= width) return laid;
    laid.Cut = true;
    laid.Width = font.EllipsisAdvance;
    qsizetype kept = 0;
    while (kept < laid.Advances.size() && laid.Width + laid.Advances[kept] <= width) laid.Width += laid.Advances[kept++];
    laid.Glyphs.resize(kept + 1);
    laid.Glyphs[kept] = font.Ellipsis;
    laid.Advances.resize(kept + 1);
    laid.Advances[kept] = font.EllipsisAdvance;
    return laid;
}

// A laid-out text straight onto a PDF page.
void DrawGlyphs(QPainter &canvas, const TElementPaint &p, const TGlyphFont &font, const QRect &box,
                const QString &text, const TLaidText &laid, const TSources &in)
{
    // Blanks only move the next glyph: the PDF gets no glyph for them, a
    // reader sees the gap (every cell text is framed by two). A line under
    // or through the text runs under its blanks too, so they stay there.
    const bool keepBlanks = p.QtFont.underline() || p.QtFont.strikeOut();
    QList<quint32> shown;
    QList<QPointF> positions;
    shown.reserve(laid.Glyphs.size());
    positions.reserve(laid.Glyphs.size());
    qreal x = 0;
    for (qsizetype i = 0; i < laid.Glyphs.size(); ++i) {
        const bool ellipsis = laid.Cut && i == laid.Glyphs.size() - 1;
        if (keepBlanks || ellipsis || text[i] != u' ') {
            shown.append(laid.Glyphs[i]);
            positions.append(QPointF(x, 0));
        }
        x += laid.Advances[i];
    }
    if (shown.isEmpty()) return;
    qreal left = box.left();
    if (p.Alignment & Qt::AlignRight)
        left += box.width() - laid.Width;
    else if (p.Alignment & Qt::AlignHCenter)
        left += (box.width() - laid.Width) / 2;
    const qreal height = font.Ascent + font.Descent;
    qreal baseline = box.top() + font.Ascent;
    if (p.Alignment & Qt::AlignBottom)
        baseline = box.top() + box.height() - font.Descent;
    else if (p.Alignment & Qt::AlignVCenter)
        baseline = box.top() + (box.height() - height) / 2 + font.Ascent;
    // A text taller than its box is clipped, as drawText would.
    const bool clip = height > box.height();
    // A line under or through a text spans that text alone.
    if (in.Batch && !clip && !keepBlanks) {
        in.Batch->Add(p.FontKey, font.Raw, canvas.pen().color(), shown, positions, QPointF(left, baseline));
        return;
    }
    WriteOutTexts(canvas, in);
    QGlyphRun run;
    run.setRawFont(font.Raw);
    run.setGlyphIndexes(shown);
    run.setPositions(positions);
    run.setUnderline(p.QtFont.underline());
    run.setStrikeOut(p.QtFont.strikeOut());
    if (clip) {
        canvas.save();
        canvas.setClipRect(box, Qt::IntersectClip);
    }
    canvas.drawGlyphRun(QPointF(left, baseline), run);
    if (clip) canvas.restore();
}

void DrawText(QPainter &canvas, const TElementPaint &p, const QRect &r, const TSources &in)
{
    const std::string filled = TextOf(p, in);
    // Two spaces draw nothing, unless a line runs under or through them.
    if (filled.empty() && !(p.Font.Font.Styles & (dictionary::fsUnderline | dictionary::fsStrikeOut))) return;
    const QRect box(r.left() + p.Margin, r.top() + p.Margin, r.width() - 2 * p.Margin, r.height() - 2 * p.Margin);
    if (box.width() <= 0 || box.height() <= 0) return;
    const QFont &qfont = p.QtFont;
    const QString text = QString::fromStdString(FirstCharacters(" " + filled + " ", MaxTextLength));
    const QPen pen(ColorOf(p.Font.Color));
    if (canvas.pen() != pen) canvas.setPen(pen);
    const TGlyphFont &font = CachedGlyphFont(qfont, p.FontKey);
    const TLaidText laid = LayOut(font, text, box.width());
    // Page pictures keep texts as texts, for the preview and the metafile.
    if (laid.Valid && canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Pdf) {
        DrawGlyphs(canvas, p, font, box, text, laid, in);
        return;
    }
    WriteOutTexts(canvas, in);
    QString shown = text;
    if (!laid.Valid)
        shown = QFontMetricsF(qfont).elidedText(text, Qt::ElideRight, box.width());   // with fallback fonts
    else if (laid.Cut)
        shown = text.left(laid.Glyphs.size() - 1) + QChar(0x2026);
    // A page changes font and colour seldom; setting them anew for every
    // cell would make the output repeat them for every text.
    if (canvas.font() != qfont) canvas.setFont(qfont);
    // Outside the box the text is clipped, as a single line drawn into a cell is.
    canvas.drawText(box, p.Alignment, shown);
}

// A flowing band is drawn at its place on the page, whatever its stored `top`.
void Draw(QPainter &canvas, int x, int y, pugi::xml_node element, bool ignoreTop, const TSources &in)
{
    if (!element || element.type() != pugi::node_element) return;
    TElementPaint scratch;
    const TElementPaint &p = PaintOf(element, in, scratch);
    if (!p.Visible) return;
    const int left = x + p.Left;
    const int top = y + (ignoreTop ? 0 : p.Top);
    const QRect r(left, top, p.Width, p.Height);
    if (!p.IsPage) {
        if (p.Background) {
            WriteOutTexts(canvas, in);
            canvas.fillRect(r, p.Brush);
        }
        DrawFrame(canvas, p, r);
        DrawText(canvas, p, r, in);
    }
    for (pugi::xml_node child : platform::ElementChildren(element)) Draw(canvas, left, top, child, false, in);
}

pugi::xml_node Band(pugi::xml_node format, const std::string &name)
{
    return PageOf(format).child(name.c_str());
}

QPoint PageOrigin(pugi::xml_node format)
{
    const pugi::xml_node page = PageOf(format);
    return {IntegerAttribute(page, "left"), IntegerAttribute(page, "top")};
}

void DrawBandAtPage(QPainter &canvas, pugi::xml_node format, const char *band, const TSources &in)
{
    const QPoint origin = PageOrigin(format);
    Draw(canvas, origin.x(), origin.y(), Band(format, band), false, in);
}

void DrawLogo(QPainter &canvas, pugi::xml_node format)
{
    const QImage logo = LogoBitmap();
    if (logo.isNull()) return;
    const QPoint origin = PageOrigin(format);
    const QRect target(origin.x(), origin.y(), int(RoundHalfEven(3LL * logo.width(), 2)),
                       int(RoundHalfEven(3LL * logo.height(), 2)));
    canvas.drawImage(target, logo);
}

void PrepareCanvas(QPainter &canvas)
{
    canvas.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    canvas.setBackgroundMode(Qt::TransparentMode);
}

template <typename TDraw>
QPicture Record(pugi::xml_node format, TDraw draw)
{
    QPicture picture;
    {
        QPainter canvas(&picture);
        draw(canvas);
    }
    picture.setBoundingRect(QRect(QPoint(0, 0), SheetSize(format)));
    return picture;
}

}  // namespace

TCellFont ResolveFont(pugi::xml_node element)
{
    TCellFont font;
    font.Font = EffectiveFont(element);
    if (const pugi::xml_node source = FontSourceOf(element)) font.Color = ColorAttribute(source, "fontcolor");
    return font;
}

void DrawElement(QPainter &canvas, int x, int y, pugi::xml_node element, pugi::xml_node format,
                 const TPageContext &context, const TValueProviders &providers)
{
    Draw(canvas, x, y, element, false, {format, context, providers});
}

QImage LogoBitmap()
{
    static const QImage logo(QStringLiteral(":/TARVILEXLOGO"));
    return logo;
}

void DrawPageHeader(QPainter &canvas, pugi::xml_node format, const TPageContext &context,
                    const TValueProviders &providers)
{
    DrawBandAtPage(canvas, format, "pageheader", {format, context, providers});
    DrawLogo(canvas, format);
}

void DrawPageHeader1(QPainter &canvas, pugi::xml_node format, const TPageContext &context,
                     const TValueProviders &providers)
{
    DrawBandAtPage(canvas, format, "pageheader1", {format, context, providers});
}

void DrawPageFooter(QPainter &canvas, pugi::xml_node format, const TPageContext &context,
                    const TValueProviders &providers)
{
    DrawBandAtPage(canvas, format, "pagefooter", {format, context, providers});
}

void DrawPage(QPainter &canvas, pugi::xml_node format, const TPagination &pages, int n,
              const TPageContext &context, const TValueProviders &providers, const TPageRows &rows,
              TPaintCache *cache)
{
    const std::span<const TPlanEntry> entries = pages.Page(n);   // raises for a page that does not exist
    TPageContext page = context;
    page.PageNumber = n;
    page.PageCount = std::to_string(pages.PageCount());
    const bool pdf = canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Pdf;
    TGlyphBatch batch;
    const TSources in{format, page, providers, cache, pdf ? &batch : nullptr};
    PrepareCanvas(canvas);

    DrawBandAtPage(canvas, format, "pageheader", in);
    WriteOutTexts(canvas, in);
    DrawLogo(canvas, format);
    const bool header1 = n == 1 || !FirstPageOnly(format);
    if (header1) DrawBandAtPage(canvas, format, "pageheader1", in);
    WriteOutTexts(canvas, in);
    DrawBandAtPage(canvas, format, "pagefooter", in);
    WriteOutTexts(canvas, in);

    const QPoint origin = PageOrigin(format);
    const int x = origin.x();
    int y = origin.y() + BandHeight(format, "pageheader") + (header1 ? BandHeight(format, "pageheader1") : 0);
    // Texts are written band by band, so they read in the order of the page.
    const auto draw = [&](const std::string &band, int height) {
        Draw(canvas, x, y, Band(format, band), true, in);
        WriteOutTexts(canvas, in);
        y += height;
    };
    const auto readGroup = [&](const TPlanEntry &e) {
        if (rows.ReadGroup) rows.ReadGroup(e.First, e.Level);
    };
    for (const TPlanEntry &e : entries) {
        switch (e.Kind) {
        case TEntryKind::ColumnHeader: draw("header", BandHeight(format, "header")); break;
        case TEntryKind::Items:
            for (std::int32_t i = 0; i < e.Count; ++i) {
                if (rows.ReadRow) rows.ReadRow(e.First + i, e.Level);
                draw("item", BandHeight(format, "item"));
            }
            break;
        case TEntryKind::GroupHeader:
            readGroup(e);
            draw(ControlBreakBandName(e.Level), ControlBreakHeight(format, e.Level));
            break;
        case TEntryKind::Subtotal:
            readGroup(e);
            draw(SubtotalBandName(e.Level), SubtotalHeight(format, e.Level));
            break;
        case TEntryKind::End: draw("total", BandHeight(format, "total")); break;
        default: break;   // page ends close the span; unknown kinds are skipped
        }
    }
}

QPicture RenderPage(pugi::xml_node format, const TPagination &pages, int n, const TPageContext &context,
                    const TValueProviders &providers, const TPageRows &rows, TPaintCache *cache)
{
    return Record(format, [&](QPainter &canvas) { DrawPage(canvas, format, pages, n, context, providers, rows, cache); });
}

TPageContext SamplePageContext(pugi::xml_node format, std::string firm)
{
    const std::string separator = SeparatorText(platform::AttributeText(format, "dateseparator"));
    const std::string today =
        ReplaceSeparator(dictionary::FormatDate(dictionary::Today()), dictionary::StartupDateSeparator(), separator);
    TPageContext context;
    context.PageNumber = 1;
    context.DateText = today;
    context.Firm = std::move(firm);
    context.Remark = MissingValueText;
    context.PeriodText = today + " - " + today;
    context.PageCount = "100";
    context.RecordCount = "10000";
    context.ListId = platform::AttributeText(format, "listfilename");
    return context;
}

void DrawSamplePage(QPainter &canvas, pugi::xml_node format, const TPageContext &context)
{
    const TValueProviders none;
    const TSources in{format, context, none};
    PrepareCanvas(canvas);
    DrawPageHeader(canvas, format, context, none);
    DrawPageHeader1(canvas, format, context, none);

    const QPoint origin = PageOrigin(format);
    int y = origin.y() + BandHeight(format, "pageheader") + BandHeight(format, "pageheader1");
    const auto stack = [&](const std::string &name) {
        const pugi::xml_node band = Band(format, name);
        if (!band) return;
        Draw(canvas, origin.x(), y, band, true, in);
        SetAttribute(band, "top", y - origin.y());
        y += BandHeight(format, name.c_str());
    };
    const int levels = ControlBreakCount(format);
    for (int k = 0; k < levels; ++k) stack(ControlBreakBandName(k));
    stack("header");
    stack("item");
    for (int k = levels - 1; k >= 0; --k) stack(SubtotalBandName(k));
    stack("total");
    DrawPageFooter(canvas, format, context, none);
}

QPicture RenderSamplePage(pugi::xml_node format, const TPageContext &context)
{
    return Record(format, [&](QPainter &canvas) { DrawSamplePage(canvas, format, context); });
}

QSize SheetSize(pugi::xml_node format)
{
    return {IntegerAttribute(format, "width"), IntegerAttribute(format, "height")};
}

void PlayPagePicture(QPainter &canvas, const QPicture &picture, const QRectF &target)
{
    const QRect sheet = picture.boundingRect();
    const QPaintDevice *device = canvas.device();
    if (sheet.isEmpty() || !device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0) return;
    canvas.save();
    canvas.translate(target.topLeft());
    canvas.scale(target.width() / sheet.width() * picture.logicalDpiX() / device->logicalDpiX(),
                 target.height() / sheet.height() * picture.logicalDpiY() / device->logicalDpiY());
    canvas.drawPicture(0, 0, picture);
    canvas.restore();
}

QRect DrawPreviewSheet(QPainter &painter, int width, int height)
{
    painter.setPen(Qt::black);
    for (int i = 0; i < 5; ++i) {
        painter.drawLine(width - 1 - i, 5, width - 1 - i, height - 1);
        painter.drawLine(5, height - 1 - i, width - 1, height - 1 - i);
    }
    const QRect sheet(0, 0, width - 5, height - 5);
    if (!sheet.isEmpty()) {
        painter.fillRect(sheet, Qt::white);
        painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    }
    return sheet;
}

}  // namespace formats
