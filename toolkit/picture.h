// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace toolkit {

// A PNG file read as such: no other image format is tried, and no image plugin
// loaded. A null image when the file cannot be read.
QImage ReadPng(const QString &path);
// An icon of one PNG picture, made without Qt's icon engines.
QIcon PngIcon(const QString &path);

// Draws pixmap at origin within region, one rectangle at a time: within one
// rectangle Qt copies the pixels, while through a clip of several it blends them
// row by row, handing a repaint of more than 96 rows to a pool of threads.
void DrawPixmapByRectangles(QPainter &painter, const QRegion &region, QPoint origin,
                            const QPixmap &pixmap);

// An immutable picture, shared by every control that shows it, so assigning it
// is a copy in effect. Its transparent colour is the colour of its bottom-left
// pixel; the keyed form leaves every pixel of exactly that colour undrawn.
// A picture may carry a second image drawn at twice the size for dense screens.
class Picture
{
public:
    Picture() = default;
    static Picture FromImages(const QImage &image, const QImage &image2x = QImage());
    // Reads only the size now; decodes each drawing when it is first shown. PNG files.
    // No picture when path cannot be read; no twice-size drawing when path2x is missing.
    static Picture FromFiles(const QString &path, const QString &path2x);

    bool IsEmpty() const { return !data_; }
    QSize Size() const;
    const QImage &Image() const;
    // The pixmap that fits a screen of the given pixel ratio: above 1 the twice-size
    // drawing, smoothly scaled where the ratio is not 2, so that fractional scales
    // keep thin lines even.
    const QPixmap &Pixmap(qreal devicePixelRatio, bool transparent) const;

    bool operator==(const Picture &other) const { return data_ == other.data_; }

private:
    class Drawing;
    class ScaledDrawing;
    struct Data;
    std::shared_ptr<const Data> data_;
};

// Fills the repainted area of a control that paints all of its pixels itself with
// its background, and draws picture opaquely over it with its top-left corner at
// origin in the coordinates of the control's parent: the control then stands for
// what lies beneath it, which Qt need not repaint.
void DrawBackdrop(QPainter &painter, const QWidget &control, const QRegion &region,
                  const Picture &picture, QPoint origin);

// Whether an event ends a capture of the pointer before its release: a modal window
// opens, the window loses activation, or the control is hidden.
bool CancelsCapture(QEvent::Type type);

// A picture control: draws its picture (transparently, if asked) and raises
// press, move and release with positions relative to itself. A left press
// captures the pointer until the left release; a capture cancelled before that
// (a modal window opens, the window loses activation, the control is hidden)
// raises the release at (-1, -1) at once. The second press of a quick pair,
// which Qt reports as a double-click, raises a press like any other.
class PictureControl : public QWidget
{
    Q_OBJECT
public:
    using ButtonHandler = std::function<void(PictureControl &sender, Qt::MouseButton button,
                                             Qt::KeyboardModifiers shift, int x, int y)>;
    using MoveHandler =
            std::function<void(PictureControl &sender, Qt::KeyboardModifiers shift, int x, int y)>;

    PictureControl(QWidget *parent, const QString &name, const QRect &geometry);

    const Picture &ShownPicture() const { return picture_; }
    // Takes the picture's size unless it is empty.
    void SetPicture(const Picture &picture);
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    QString Name() const { return objectName(); }
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    ButtonHandler OnMouseDown;
    MoveHandler OnMouseMove;
    ButtonHandler OnMouseUp;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void RaiseButton(const ButtonHandler &handler, Qt::MouseButton button,
                     Qt::KeyboardModifiers shift, QPoint position);
    void CancelCapture();

    Picture picture_;
    bool transparent_ = false;
    bool captured_ = false;
    bool receivesButtons_ = false; // Qt's grab of the buttons held sends their events here
    int tag_ = 0;
};

} // namespace toolkit
