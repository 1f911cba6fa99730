#include "toolkit/picture.h"

#include "toolkit/error.h"

#include <QMouseEvent>
#include <QPainter>

namespace toolkit {
namespace {

QPixmap KeyedPixmap(const QImage &image)
{
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyed.pixel(0, keyed.height() - 1);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return QPixmap::fromImage(keyed);
}

QPixmap WithRatio(QPixmap pixmap, qreal ratio)
{
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

struct Picture::Data {
    QImage image;
    QPixmap opaque;
    QPixmap keyed;
    QPixmap opaque2x;
    QPixmap keyed2x;
};

Picture Picture::FromImages(const QImage &image, const QImage &image2x)
{
    if (image.isNull())
        return Picture();
    auto data = std::make_shared<Data>();
    data->image = image;
    data->opaque = QPixmap::fromImage(image);
    data->keyed = KeyedPixmap(image);
    if (!image2x.isNull()) {
        data->opaque2x = WithRatio(QPixmap::fromImage(image2x), 2);
        data->keyed2x = WithRatio(KeyedPixmap(image2x), 2);
    }
    Picture picture;
    picture.data_ = std::move(data);
    return picture;
}

QSize Picture::size() const
{
    return data_ ? data_->image.size() : QSize();
}

const QImage &Picture::image() const
{
    static const QImage none;
    return data_ ? data_->image : none;
}

const QPixmap &Picture::Pixmap(qreal devicePixelRatio, bool transparent) const
{
    const bool dense = devicePixelRatio > 1.5 && !data_->opaque2x.isNull();
    if (dense)
        return transparent ? data_->keyed2x : data_->opaque2x;
    return transparent ? data_->keyed : data_->opaque;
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
    if (!picture_.isEmpty())
        resize(picture_.size());
    update();
}

void PictureControl::paintEvent(QPaintEvent *)
{
    if (picture_.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_.Pixmap(devicePixelRatioF(), transparent_));
}

void PictureControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A left press routed here by another button's grab is not on this control.
        if (!rect().contains(position))
            return;
        captured_ = true;
    }
    RaiseButton(OnMouseDown, event->button(), event->modifiers(), position);
}

void PictureControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (OnMouseMove)
        Dispatch([&] { OnMouseMove(*this, event->modifiers(), position.x(), position.y()); });
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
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
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        CancelCapture();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void PictureControl::RaiseButton(const ButtonHandler &handler, Qt::MouseButton button,
                                 Qt::KeyboardModifiers shift, QPoint position)
{
    if (handler)
        Dispatch([&] { handler(*this, button, shift, position.x(), position.y()); });
}

void PictureControl::CancelCapture()
{
    if (!captured_)
        return;
    captured_ = false;
    RaiseButton(OnMouseUp, Qt::LeftButton, Qt::NoModifier, QPoint(-1, -1));
}

} // namespace toolkit
