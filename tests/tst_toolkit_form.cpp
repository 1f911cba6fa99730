// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/error.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "toolkit_fixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QShowEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

// The form and the timer: show and close handlers, and errors raised in any handler.

namespace {

// Tests when a form's show and close handlers run, what an error does to a closing form, and that
// errors thrown by mouse, timer and show handlers reach the error box. The box opens while the
// failing event is still being handled, so InspectErrorBox is called before the throw and the
// SeenBox is checked after the event. These values choose the handler that throws: mouse handlers
// are driven by simulated input, the timer by a local event loop, the show handler by ShowForm.
enum class Source { MouseDown, MouseMove, MouseUp, Timer, Show };

} // namespace

// Lets the test table hold a Source in a QVariant. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Source)

class FormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void formShowHandlerRunsOnHiddenToVisible();
    void formCloseHandler_data();
    void formCloseHandler();
    void handlerErrorsShowTheBox_data();
    void handlerErrorsShowTheBox();
};

void FormTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

void FormTest::formShowHandlerRunsOnHiddenToVisible()
{
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    int shows = 0;
    form.OnShow = [&shows] { ++shows; };
    form.ShowForm();
    QVERIFY(form.isVisible());
    QCOMPARE(shows, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The form is already visible, so the count stays at 1. Pending events are processed first, so
    // that a late show would still be counted.
    form.ShowForm();
    QCoreApplication::processEvents();
    QCOMPARE(shows, 1);

    // The window system's show, as on restoring a minimised window, is no change
    // from hidden; sendEvent would clear the spontaneous mark.
    QShowEvent restored;
    // QEvent does not offer this mark publicly; the QtTest helper sets it on any event, despite
    // its name.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    qApp->notify(&form, &restored);
    QCOMPARE(shows, 1);

    form.hide();
    form.ShowForm();
    QCOMPARE(shows, 2);
}

void FormTest::formCloseHandler_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("handler raises an error") << true;
    QTest::newRow("handler succeeds") << false;
}

void FormTest::formCloseHandler()
{
    QFETCH(bool, throws);
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    int closes = 0;
    form.OnClose = [&] {
        ++closes;
        if (throws)
            throw toolkit::Error(QStringLiteral("Not now"));
    };
    form.ShowForm();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    SeenBox seen;
    if (throws)
        InspectErrorBox(seen);
    // An error in OnClose refuses the close: close() returns false and the form stays visible.
    QCOMPARE(form.close(), !throws);
    QCOMPARE(closes, 1);
    QCOMPARE(form.isVisible(), throws);
    if (throws)
        VerifyErrorBox(seen, QStringLiteral("Not now."));
}

void FormTest::handlerErrorsShowTheBox_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("mouse down") << Source::MouseDown;
    QTest::newRow("mouse move") << Source::MouseMove;
    QTest::newRow("mouse up") << Source::MouseUp;
    QTest::newRow("timer") << Source::Timer;
    QTest::newRow("form shown") << Source::Show;
}

// Every handler the toolkit raises runs through Dispatch: its error reaches the
// error box instead of Qt's event dispatch.
void FormTest::handlerErrorsShowTheBox()
{
    QFETCH(Source, source);
    SeenBox seen;
    // Inspection is set up inside the handler, so a handler that never runs leaves seen unfilled.
    const auto raise = [&seen] {
        InspectErrorBox(seen);
        throw toolkit::Error(QStringLiteral("Handler failed"));
    };
    TwoControls controls;
    toolkit::Form form(QStringLiteral("form"), QStringLiteral("Form"), QPoint(10, 10),
                       QSize(100, 80));
    toolkit::Timer timer(nullptr, QStringLiteral("timer"), 0, false);
    QEventLoop ticked;
    switch (source) {
    case Source::MouseDown:
        controls.first.OnMouseDown = [raise](auto &&...) { raise(); };
        break;
    case Source::MouseMove:
        controls.first.OnMouseMove = [raise](auto &&...) { raise(); };
        break;
    case Source::MouseUp:
        controls.first.OnMouseUp = [raise](auto &&...) { raise(); };
        break;
    case Source::Timer:
        timer.OnTimer = [&] {
            // Everything else must precede raise(), which throws. An interval of 0 would let an
            // enabled timer tick again while the box is open, and without quit() the exec() below
            // would not return.
            timer.SetEnabled(false);
            ticked.quit();
            raise();
        };
        timer.SetEnabled(true);
        ticked.exec();
        break;
    case Source::Show:
        form.OnShow = raise;
        form.ShowForm();
        break;
    }
    // The whole press, move and release is sent in each mouse row, but only one of the three
    // handlers is set.
    if (source != Source::Timer && source != Source::Show) {
        controls.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controls.window));
        QTest::mousePress(controls.Handle(), Qt::LeftButton, {}, kOnFirst);
        QTest::mouseMove(controls.Handle(), QPoint(70, 25));
        QTest::mouseRelease(controls.Handle(), Qt::LeftButton, {}, QPoint(70, 25));
    }
    VerifyErrorBox(seen, QStringLiteral("Handler failed."));
}

QTEST_MAIN(FormTest)

#include "tst_toolkit_form.moc"
