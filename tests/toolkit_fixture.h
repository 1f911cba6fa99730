// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers shared by the toolkit's suites: the modal boxes, grabbed drawings and
// the mouse log of picture controls and the cancelling of their capture.

#include "toolkit/picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPaintEvent>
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

// Keeps the areas repainted in the watched widget.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget *watched) { watched->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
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

// Writes the mouse events that a picture control or a picture grid raises to the
// log, each with the name of its sender.
template<class Control>
void LogMouse(Control &control, QStringList &log)
{
    const auto button = [&log](const char *what) {
        return [&log, what](auto &sender, Qt::MouseButton pressed, Qt::KeyboardModifiers, int x,
                            int y) {
            log << QStringLiteral("%1 %2 %3 %4,%5")
                            .arg(sender.Name(), QLatin1String(what))
                            .arg(int(pressed))
                            .arg(x)
                            .arg(y);
        };
    };
    control.OnMouseDown = button("down");
    control.OnMouseUp = button("up");
    control.OnMouseMove = [&log](auto &sender, Qt::KeyboardModifiers, int x, int y) {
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

// Moves and the release after a left press at kOnFirst go to the pressed control
// wherever the pointer is, in its own coordinates; the other control gets nothing.
inline void CheckPressCapturesUntilRelease(QWidget &window, const QStringList &log)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, kOnFirst);
    QTest::mouseMove(window.windowHandle(), QPoint(70, 25));
    QTest::mouseMove(window.windowHandle(), QPoint(-6, -4));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(-6, -4));
    QCOMPARE(log,
             (QStringList {
                     QStringLiteral("first down 1 10,15"),
                     QStringLiteral("first move 60,15"),
                     QStringLiteral("first move -16,-14"),
                     QStringLiteral("first up 1 -16,-14"),
             }));
}

// Qt reports the second press of a quick pair as a double-click, as Windows does;
// it raises a press like the first, so a ball pressed twice quickly is lifted twice.
inline void CheckDoubleClickRaisesAPressForEachPress(QWidget &window, const QStringList &log)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, kOnFirst);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, kOnFirst);
    QCOMPARE(log,
             (QStringList {
                     QStringLiteral("first down 1 10,15"),
                     QStringLiteral("first up 1 10,15"),
                     QStringLiteral("first down 1 10,15"),
                     QStringLiteral("first up 1 10,15"),
             }));
}

// What ends a capture of the pointer before its release.
enum class Canceller { ModalOpen, ModalExec, Deactivation, Hiding };
Q_DECLARE_METATYPE(Canceller)

inline void AddCancellerRows()
{
    QTest::addColumn<Canceller>("canceller");
    QTest::newRow("window-modal dialog opened") << Canceller::ModalOpen;
    QTest::newRow("application-modal dialog run") << Canceller::ModalExec;
    QTest::newRow("window deactivated") << Canceller::Deactivation;
    QTest::newRow("control hidden") << Canceller::Hiding;
}

// A capture by a left press at kOnFirst in window, cancelled while the button is
// held, raises the release at (-1, -1) once, before anything else happens; the
// real release later raises nothing. Hiding hides the control hidden.
inline void CheckCancelledCapture(Canceller canceller, QWidget &window, QWidget &hidden,
                                  const QStringList &log)
{
    QWidget other;
    other.resize(50, 50);
    window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&window);
    QCOMPARE(QApplication::activeWindow(), &window);
    const EventCounter deactivations(&window, QEvent::WindowDeactivate);

    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, kOnFirst);
    QStringList atOnce;
    switch (canceller) {
    case Canceller::ModalOpen: {
        QDialog dialog(&window);
        dialog.open();
        atOnce = log;
        dialog.reject();
        break;
    }
    case Canceller::ModalExec: {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            atOnce = log;
            dialog.reject();
        });
        dialog.exec();
        break;
    }
    case Canceller::Deactivation:
        QApplication::setActiveWindow(&other);
        QCOMPARE(deactivations.count, 1);
        atOnce = log;
        break;
    case Canceller::Hiding:
        hidden.hide();
        atOnce = log;
        break;
    }
    const QStringList cancelled {QStringLiteral("first down 1 10,15"),
                                 QStringLiteral("first up 1 -1,-1")};
    QCOMPARE(atOnce, cancelled);

    QCoreApplication::processEvents();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, kOnFirst);
    QCOMPARE(log, cancelled);
}
