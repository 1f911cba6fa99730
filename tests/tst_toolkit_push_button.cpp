// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/form.h"
#include "toolkit/push_button.h"

#include <QPushButton>
#include <QTest>

// The push button and the keys that press it.

class PushButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Qt Test pairs this slot with the test of the same name by its _data suffix and runs that
    // test once for every row it adds, so the two names must change together.
    void pushButtonPressedByReturnEnterAndSpace_data();
    void pushButtonPressedByReturnEnterAndSpace();
};

void PushButtonTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kugelix"));
}

void PushButtonTest::pushButtonPressedByReturnEnterAndSpace_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    // The letter is the control row: the button has the focus here too, yet its count must stay at
    // 0.
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
}

// Outside a dialog a plain QPushButton ignores Return and Enter.
void PushButtonTest::pushButtonPressedByReturnEnterAndSpace()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    toolkit::Form host(QStringLiteral("host"), QStringLiteral("Host"), QPoint(0, 0), QSize(200, 60));
    auto *button = new toolkit::PushButton(QStringLiteral("Press"), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Focus takes effect once the window is active, hence the wait before this line.
    button->setFocus();
    int clicked = 0;
    connect(button, &QPushButton::clicked, this, [&clicked] { ++clicked; });
    // Sends a press and a release. Qt's own button clicks for Space on the release, so a press
    // alone would not do for that row.
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked, clicks);
    // Holding the key down presses the button once.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    // The last constructor argument marks the press as an auto-repeat. sendEvent delivers it
    // before returning, so the count can be compared at once: still 1 for Return, still 0 for the
    // letter.
    QCoreApplication::sendEvent(button, &repeat);
    QCOMPARE(clicked, clicks);
}

QTEST_MAIN(PushButtonTest)

#include "tst_toolkit_push_button.moc"
