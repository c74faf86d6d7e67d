#pragma once
// What the page-rendering tests share: one Qt Gui application for the test
// program, and a paint device that records what is drawn on it (texts, lines,
// rectangles, images) in page units, so that tests read the drawing as calls
// instead of pixels.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTextItem>

#include <string>
#include <vector>

namespace rendertest {

inline void EnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "tests_formats";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

struct TDrawnText {
    std::string Text;   // as drawn, after eliding
    QRectF Box;         // advance width × ascent + descent, from the baseline point
    QFont Font;
    QColor Color;
};

struct TDrawnLine {
    QPolygonF Points;   // two points for a line, more for a polyline
    QPen Pen;
};

struct TDrawnRect {
    QRectF Rect;
    QBrush Brush;
    QPen Pen;
};

struct TDrawnImage {
    QRectF Target;
    QSize Size;   // of the image drawn
};

struct TDrawing {
    std::vector<TDrawnText> Texts;
    std::vector<TDrawnLine> Lines;
    std::vector<TDrawnRect> Rects;
    std::vector<TDrawnImage> Images;

    // The drawn texts with their surrounding spaces removed, in drawing order.
    std::vector<std::string> TrimmedTexts() const
    {
        std::vector<std::string> out;
        for (const TDrawnText &t : Texts) out.push_back(QString::fromStdString(t.Text).trimmed().toStdString());
        return out;
    }
    // The first drawn text that, trimmed, equals text; nullptr when none.
    const TDrawnText *Find(const std::string &text) const
    {
        for (const TDrawnText &t : Texts)
            if (QString::fromStdString(t.Text).trimmed().toStdString() == text) return &t;
        return nullptr;
    }
};

class TRecordingEngine : public QPaintEngine {
public:
    explicit TRecordingEngine(TDrawing &drawing) : QPaintEngine(AllFeatures), Drawing(drawing) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QTransform &t = painter()->transform();
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        Drawing.Texts.push_back({item.text().toStdString(), t.mapRect(box), item.font(), painter()->pen().color()});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) AddLine(QPolygonF({lines[i].p1(), lines[i].p2()}));
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) AddLine(QPolygonF({QPointF(lines[i].p1()), QPointF(lines[i].p2())}));
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << points[i];
        if (mode == PolylineMode)
            AddLine(polygon);
        else
            AddRect(polygon.boundingRect());
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << QPointF(points[i]);
        if (mode == PolylineMode)
            AddLine(polygon);
        else
            AddRect(polygon.boundingRect());
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) AddRect(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) AddRect(QRectF(rects[i]));
    }
    void drawImage(const QRectF &target, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        Drawing.Images.push_back({painter()->transform().mapRect(target), image.size()});
    }
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &) override
    {
        Drawing.Images.push_back({painter()->transform().mapRect(target), pixmap.size()});
    }

private:
    void AddLine(const QPolygonF &points)
    {
        Drawing.Lines.push_back({painter()->transform().map(points), painter()->pen()});
    }
    void AddRect(const QRectF &rect)
    {
        Drawing.Rects.push_back({painter()->transform().mapRect(rect), painter()->brush(), painter()->pen()});
    }

    TDrawing &Drawing;
};

// A sheet larger than any A4 format, at 254 dots per inch: one dot per page unit.
class TRecordingDevice : public QPaintDevice {
public:
    TRecordingDevice() : Engine(Drawing) {}
    ~TRecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &Engine; }

    TDrawing Drawing;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 400;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 254;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TRecordingEngine Engine;
};

}  // namespace rendertest
