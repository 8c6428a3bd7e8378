/*
 * Renders a widget into a paint device whose engine draws nothing and only records the text items
 * handed to it, so a test learns which characters the widget painted and where. RecordingDevice
 * answers every size and resolution query from the widget, so fonts are laid out as on screen, and
 * it owns the TextRecorder that collects the text and the union of each item's rectangle.
 * DrawnTextOf renders with only the window-background flag, so the widget's children are not
 * painted and add nothing.
 */
#include "tests/support/DrawnText.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

namespace {

// Keeps the text items and draws nothing.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}

    // The origin is the baseline start, so the item's rectangle reaches up by its ascent and down
    // by its descent: origin (10,20), ascent 12, descent 3, width 50 gives (10,8) 50x15.
    void drawTextItem(const QPointF& origin, const QTextItem& item) override
    {
        const QRectF taken(origin.x(), origin.y() - item.ascent(), item.width(),
                           item.ascent() + item.descent());
        drawn.text += item.text();
        // Mapped through the painter's transform into widget coordinates; the empty starting
        // rectangle is replaced by the first item's, later ones widen the union.
        drawn.rect |= painter()->transform().mapRect(taken);
    }

    DrawnText drawn;
};

// A device with the widget's size, resolution and pixel ratio, so that its
// fonts are laid out as on the screen.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& widget) : widget_(widget) {}

    // The engine is mutable because Qt asks for it through a const method.
    QPaintEngine* paintEngine() const override { return &recorder; }

    mutable TextRecorder recorder;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return widget_.width();
        case PdmHeight: return widget_.height();
        case PdmWidthMM: return widget_.widthMM();
        case PdmHeightMM: return widget_.heightMM();
        case PdmNumColors: return widget_.colorCount();
        case PdmDepth: return widget_.depth();
        case PdmDpiX: return widget_.logicalDpiX();
        case PdmDpiY: return widget_.logicalDpiY();
        case PdmPhysicalDpiX: return widget_.physicalDpiX();
        case PdmPhysicalDpiY: return widget_.physicalDpiY();
        // PdmDevicePixelRatio is a whole number, so fractional ratios reach the painter through
        // the scaled metric below, multiplied by Qt's fixed scale.
        case PdmDevicePixelRatio: return qRound(widget_.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return qRound(widget_.devicePixelRatioF() * devicePixelRatioFScale());
        }
        // Metrics the widget has no counterpart for report 0.
        return 0;
    }

private:
    const QWidget& widget_;
};

}  // namespace

DrawnText DrawnTextOf(QWidget& widget)
{
    RecordingDevice device(widget);
    // Without DrawChildren in the flags, only the widget itself paints into the device.
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return device.recorder.drawn;
}
