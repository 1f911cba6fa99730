// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/picture.h"

#include "toolkit/error.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace toolkit {
namespace {

QImage KeyedImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyed.pixel(0, keyed.height() - 1);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return keyed;
}

// The smallest number of device pixels, not below span * factor, that a whole
// number of source pixels fills at exactly that factor; the span rounded up when
// no such number lies near.
int ExactSpan(int span, qreal factor)
{
    const int least = int(std::ceil(span * factor - 1e-9));
    for (int pixels = least; pixels < least + 32; ++pixels) {
        const qreal source = pixels / factor;
        if (std::abs(source - std::round(source)) < 1e-6)
            return pixels;
    }
    return least;
}

// The image scaled by factor with area averaging, padded with transparent pixels
// beyond its right and bottom edges so that the factor holds exactly and every
// part of the drawing lands where the unscaled layout puts it.
QImage ScaledExactly(const QImage &image, qreal factor)
{
    const QSize pixels(ExactSpan(image.width(), factor), ExactSpan(image.height(), factor));
    const QSize padded(qRound(pixels.width() / factor), qRound(pixels.height() / factor));
    const QImage source =
            image.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy(QRect(QPoint(), padded));
    const QSize shown(int(std::ceil(image.width() * factor - 1e-9)),
                      int(std::ceil(image.height() * factor - 1e-9)));
    return source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .copy(QRect(QPoint(), shown));
}

// Names the format, so that Qt neither probes the file nor loads its image plugins
// to learn it: PNG is built into Qt.
std::unique_ptr<QImageReader> PngReader(const QString &path)
{
    auto reader = std::make_unique<QImageReader>(path, QByteArrayLiteral("png"));
    reader->setAutoDetectImageFormat(false);
    return reader;
}

} // namespace

QImage ReadPng(const QString &path)
{
    return PngReader(path)->read();
}

QIcon PngIcon(const QString &path)
{
    return QIcon(QPixmap::fromImage(ReadPng(path)));
}

void DrawPixmapByRectangles(QPainter &painter, const QRegion &region, QPoint origin,
                            const QPixmap &pixmap)
{
    if (region.rectCount() <= 1) {
        painter.drawPixmap(origin, pixmap);
        return;
    }
    for (const QRect &rectangle : region) {
        painter.setClipRect(rectangle);
        painter.drawPixmap(origin, pixmap);
    }
    painter.setClipping(false);
}

void DrawBackdrop(QPainter &painter, const QWidget &control, const QRegion &region,
                  const Picture &picture, QPoint origin)
{
    painter.fillRect(region.boundingRect(), control.palette().brush(control.backgroundRole()));
    if (!picture.IsEmpty())
        DrawPixmapByRectangles(painter, region, origin - control.pos(),
                               picture.Pixmap(control.devicePixelRatioF(), false));
}

// One drawing of a picture, at one pixel ratio. A drawing from a file is decoded,
// and each pixmap made, only when first needed, which keeps them out of start-up
// and leaves the twice-size drawings unloaded on ordinary screens.
class Picture::Drawing
{
public:
    Drawing() = default;
    Drawing(QImage image, QString path, qreal ratio)
        : image_(std::move(image))
        , path_(std::move(path))
        , ratio_(ratio)
    { }

    bool Exists() const { return !image_.isNull() || !path_.isEmpty(); }

    const QImage &Image()
    {
        if (image_.isNull() && !path_.isEmpty()) {
            image_ = ReadPng(path_);
            path_.clear();
        }
        return image_;
    }

    const QPixmap &Pixmap(bool transparent)
    {
        QPixmap &pixmap = transparent ? keyed_ : opaque_;
        if (pixmap.isNull()) {
            pixmap = QPixmap::fromImage(transparent ? KeyedImage(Image()) : Image());
            pixmap.setDevicePixelRatio(ratio_);
        }
        return pixmap;
    }

private:
    QImage image_;
    QString path_;
    qreal ratio_ = 1;
    QPixmap opaque_;
    QPixmap keyed_;
};

// The twice-size drawing smoothly scaled to a fractional pixel ratio, for the last
// ratio asked for. The key is applied before scaling, so the edges of the
// transparent area blend instead of keeping a fringe of the key colour.
class Picture::ScaledDrawing
{
public:
    const QPixmap &Pixmap(Drawing &source, qreal ratio, bool transparent)
    {
        if (ratio != ratio_) {
            ratio_ = ratio;
            opaque_ = QPixmap();
            keyed_ = QPixmap();
        }
        QPixmap &pixmap = transparent ? keyed_ : opaque_;
        if (pixmap.isNull()) {
            const QImage image = transparent ? KeyedImage(source.Image()) : source.Image();
            pixmap = QPixmap::fromImage(ScaledExactly(image, ratio / 2));
            pixmap.setDevicePixelRatio(ratio);
        }
        return pixmap;
    }

private:
    qreal ratio_ = 0;
    QPixmap opaque_;
    QPixmap keyed_;
};

struct Picture::Data
{
    QSize size;
    // Loading on demand changes no pixel the picture shows.
    mutable Drawing normal;
    mutable Drawing dense;
    mutable ScaledDrawing scaled;
};

Picture Picture::FromImages(const QImage &image, const QImage &image2x)
{
    if (image.isNull())
        return Picture();
    auto data = std::make_shared<Data>();
    data->size = image.size();
    data->normal = Drawing(image, QString(), 1);
    data->dense = Drawing(image2x, QString(), 2);
    Picture picture;
    picture.data_ = std::move(data);
    return picture;
}

Picture Picture::FromFiles(const QString &path, const QString &path2x)
{
    const QSize size = PngReader(path)->size();
    if (!size.isValid())
        return Picture();
    auto data = std::make_shared<Data>();
    data->size = size;
    data->normal = Drawing(QImage(), path, 1);
    if (QFile::exists(path2x))
        data->dense = Drawing(QImage(), path2x, 2);
    Picture picture;
    picture.data_ = std::move(data);
    return picture;
}

QSize Picture::Size() const
{
    return data_ ? data_->size : QSize();
}

const QImage &Picture::Image() const
{
    static const QImage none;
    return data_ ? data_->normal.Image() : none;
}

const QPixmap &Picture::Pixmap(qreal devicePixelRatio, bool transparent) const
{
    if (devicePixelRatio <= 1 || !data_->dense.Exists())
        return data_->normal.Pixmap(transparent);
    if (devicePixelRatio == 2)
        return data_->dense.Pixmap(transparent);
    return data_->scaled.Pixmap(data_->dense, devicePixelRatio, transparent);
}

bool CancelsCapture(QEvent::Type type)
{
    return type == QEvent::WindowBlocked || type == QEvent::WindowDeactivate
            || type == QEvent::Hide;
}

PictureControl::PictureControl(QWidget *parent, const QString &name, const QRect &geometry)
    : QWidget(parent)
{
    setObjectName(name);
    setGeometry(geometry);
}

void PictureControl::SetPicture(const Picture &picture)
{
    if (picture == picture_)
        return;
    picture_ = picture;
    if (!picture_.IsEmpty())
        resize(picture_.Size());
    update();
}

void PictureControl::paintEvent(QPaintEvent *event)
{
    if (picture_.IsEmpty())
        return;
    QPainter painter(this);
    DrawPixmapByRectangles(painter, event->region(), QPoint(),
                           picture_.Pixmap(devicePixelRatioF(), transparent_));
}

void PictureControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // The first button pressed makes its control receive every mouse event until
    // all buttons are up. A modal window ends that grab, and Qt then drops the
    // moves and releases of a press made while the other buttons are still down.
    if (event->buttons() == event->button())
        receivesButtons_ = true;
    if (event->button() == Qt::LeftButton) {
        // A left press routed here by another button's grab is not on this control,
        // and one that no grab brought here would never see its release.
        if (!rect().contains(position) || !receivesButtons_)
            return;
        captured_ = true;
    }
    RaiseButton(OnMouseDown, event->button(), event->modifiers(), position);
}

void PictureControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (OnMouseMove)
        Dispatch(window(),
                 [&] { OnMouseMove(*this, event->modifiers(), position.x(), position.y()); });
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        receivesButtons_ = false;
    if (event->button() == Qt::LeftButton) {
        // The release of a capture that was cancelled has been raised already.
        if (!captured_)
            return;
        captured_ = false;
    }
    RaiseButton(OnMouseUp, event->button(), event->modifiers(), event->position().toPoint());
}

bool PictureControl::event(QEvent *event)
{
    if (CancelsCapture(event->type()))
        CancelCapture();
    return QWidget::event(event);
}

void PictureControl::RaiseButton(const ButtonHandler &handler, Qt::MouseButton button,
                                 Qt::KeyboardModifiers shift, QPoint position)
{
    if (handler)
        Dispatch(window(), [&] { handler(*this, button, shift, position.x(), position.y()); });
}

void PictureControl::CancelCapture()
{
    receivesButtons_ = false;
    if (!captured_)
        return;
    captured_ = false;
    RaiseButton(OnMouseUp, Qt::LeftButton, Qt::NoModifier, QPoint(-1, -1));
}

} // namespace toolkit
