// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the toolkit's suites: the modal boxes, grabbed drawings and
// the mouse log of picture controls.

#include "toolkit/picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

inline QString NotAnInteger(const QString &shown)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(shown);
}

// Counts the events of one type that reach the watched object.
class EventCounter : public QObject
{
public:
    EventCounter(QObject *watched, QEvent::Type type)
        : type_(type)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

// Hands the modal window that is open at the next turn of the event loop to act,
// which closes it; a box run by exec() is open by then.
inline void WhenModalOpens(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, qApp, [act] { act(QApplication::activeModalWidget()); });
}

struct SeenBox
{
    bool open = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
};

// Records the next modal message box and closes it.
inline void InspectErrorBox(SeenBox &seen)
{
    WhenModalOpens([&seen](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.open = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.format = box->textFormat();
            seen.icon = box->icon();
            for (QAbstractButton *button : box->buttons())
                seen.buttons << box->standardButton(button);
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
    });
}

inline void VerifyErrorBox(const SeenBox &seen, const QString &text)
{
    QVERIFY(seen.open);
    QCOMPARE(seen.title, QStringLiteral("Kugelix"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton> {QMessageBox::Ok});
}

inline QImage Grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QImage Filled(const QSize &size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline void LogMouse(toolkit::PictureControl &control, QStringList &log)
{
    const auto button = [&log](const char *what) {
        return [&log, what](toolkit::PictureControl &sender, Qt::MouseButton pressed,
                            Qt::KeyboardModifiers, int x, int y) {
            log << QStringLiteral("%1 %2 %3 %4,%5")
                            .arg(sender.Name(), QLatin1String(what))
                            .arg(int(pressed))
                            .arg(x)
                            .arg(y);
        };
    };
    control.OnMouseDown = button("down");
    control.OnMouseUp = button("up");
    control.OnMouseMove = [&log](toolkit::PictureControl &sender, Qt::KeyboardModifiers, int x,
                                 int y) {
        log << QStringLiteral("%1 move %2,%3").arg(sender.Name()).arg(x).arg(y);
    };
}

// Two 30x30 picture controls side by side in a top-level window, their mouse
// handlers writing to one log.
struct TwoControls
{
    TwoControls()
        : first(&window, QStringLiteral("first"), QRect(10, 10, 30, 30))
        , second(&window, QStringLiteral("second"), QRect(60, 10, 30, 30))
    {
        window.resize(120, 60);
        LogMouse(first, log);
        LogMouse(second, log);
    }
    QWindow *Handle() const { return window.windowHandle(); }

    QWidget window;
    toolkit::PictureControl first;
    toolkit::PictureControl second;
    QStringList log;
};

// A point of the window over the first control, (10, 15) in the control's own terms.
inline const QPoint kOnFirst(20, 25);
