// SPDX-License-Identifier: GPL-3.0-or-later
// The ends of the program that Windows brings: a logoff or shutdown saves the table
// when it is asked (WM_QUERYENDSESSION), ends the program when it is confirmed
// (WM_ENDSESSION) and lets it go on when it is cancelled; a console's Ctrl+C,
// Ctrl+Break or close, whose handler runs on a thread of the system's, has the GUI
// thread save and end it, and returns only then; so does a WM_CLOSE posted from
// outside, as taskkill posts it. A failed save still ends it, with status 1. Runs on Qt's windows
// platform, whose windows get the session messages.

#include "app/end_guard.h"
#include "app/end_guard_windows.h"
#include "toolkit/application.h"
#include "toolkit/error.h"

#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <optional>
#include <thread>
#include <utility>

#include <windows.h>

namespace {

constexpr int kGoesOnStatus = 7;

// Counts the saves and where they ran; throws as a failed save does when asked to.
struct Saves
{
    explicit Saves(bool fail)
        : fail_(fail)
    { }

    void operator()()
    {
        ++count;
        onGuiThread = QThread::currentThread() == qApp->thread();
        if (fail_)
            throw toolkit::Error(QStringLiteral("File access denied"));
    }

    int count = 0;
    bool onGuiThread = false;

private:
    bool fail_;
};

} // namespace

class EndGuardWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aSessionEndSavesThenEnds_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("status");
        QTest::newRow("logoff confirmed") << false << true << 0;
        QTest::newRow("logoff confirmed, save fails") << true << true << 1;
        QTest::newRow("logoff cancelled: the program goes on") << false << false << kGoesOnStatus;
    }

    // Windows asks every top-level window, then tells each of them: one save.
    void aSessionEndSavesThenEnds()
    {
        QFETCH(bool, saveFails);
        QFETCH(bool, confirmed);
        Saves saves(saveFails);
        const EndGuard guard([&] { saves(); });
        QWidget windows[2];
        const HWND handles[2] = {HWND(windows[0].winId()), HWND(windows[1].winId())};
        QList<LRESULT> answers;
        int savesWhenAsked = 0;
        QTimer::singleShot(0, [&] {
            for (const HWND handle : handles)
                answers << ::SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
            savesWhenAsked = saves.count;
            for (const HWND handle : handles)
                ::SendMessageW(handle, WM_ENDSESSION, confirmed, ENDSESSION_LOGOFF);
            if (!confirmed)
                QTimer::singleShot(0, [] { QCoreApplication::exit(kGoesOnStatus); });
        });

        const int status = QCoreApplication::exec();

        QCOMPARE(answers, QList<LRESULT>({TRUE, TRUE}));
        QCOMPARE(savesWhenAsked, 1);
        QCOMPARE(saves.count, 1);
        QTEST(status, "status");
    }

    void aPostedCloseSavesThenEnds_data()
    {
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("status");
        QTest::newRow("posted, as taskkill does") << true << false << 1 << 0;
        QTest::newRow("posted, save fails") << true << true << 1 << 1;
        QTest::newRow("the close command, as the player closes a window")
                << false << false << 0 << kGoesOnStatus;
    }

    // The player's close, the window's close command, which sends WM_CLOSE, only
    // closes the window.
    void aPostedCloseSavesThenEnds()
    {
        QFETCH(bool, posted);
        QFETCH(bool, saveFails);
        Saves saves(saveFails);
        const EndGuard guard([&] { saves(); });
        QWidget window;
        window.show();
        const HWND handle = HWND(window.winId());
        QTimer::singleShot(0, [&] {
            if (posted) {
                ::PostMessageW(handle, WM_CLOSE, 0, 0);
                return;
            }
            ::SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            QTimer::singleShot(0, [] { QCoreApplication::exit(kGoesOnStatus); });
        });

        const int status = QCoreApplication::exec();

        QTEST(saves.count, "saves");
        QTEST(status, "status");
        QCOMPARE(window.isVisible(), posted);
    }

    void aConsoleEventSavesThenEnds_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<int>("status");
        const std::pair<const char *, int> events[] = {{"Ctrl+C", CTRL_C_EVENT},
                                                       {"Ctrl+Break", CTRL_BREAK_EVENT},
                                                       {"console closed", CTRL_CLOSE_EVENT}};
        for (const auto &[name, event] : events) {
            QTest::addRow("%s, saved", name) << event << false << 0;
            QTest::addRow("%s, save fails", name) << event << true << 1;
        }
    }

    // The handler is called on a thread of its own, as the system calls it.
    void aConsoleEventSavesThenEnds()
    {
        QFETCH(int, event);
        QFETCH(bool, saveFails);
        Saves saves(saveFails);
        const EndGuard guard([&] { saves(); });
        BOOL handled = FALSE;
        int savesWhenHandled = -1;
        std::thread system;
        QTimer::singleShot(0, [&] {
            system = std::thread([&] {
                handled = EndOnConsoleEvent(DWORD(event));
                savesWhenHandled = saves.count;
            });
        });

        const int status = QCoreApplication::exec();
        system.join();

        QCOMPARE(handled, TRUE);
        QCOMPARE(savesWhenHandled, 1);
        QVERIFY(saves.onGuiThread);
        QTEST(status, "status");
        QVERIFY(toolkit::Application::Terminated());
    }

    void otherConsoleEventsAreTheSystems_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("guardAlive");
        QTest::newRow("logoff event") << int(CTRL_LOGOFF_EVENT) << true;
        QTest::newRow("shutdown event") << int(CTRL_SHUTDOWN_EVENT) << true;
        QTest::newRow("Ctrl+C after the guard has gone") << int(CTRL_C_EVENT) << false;
    }

    void otherConsoleEventsAreTheSystems()
    {
        QFETCH(int, event);
        QFETCH(bool, guardAlive);
        Saves saves(false);
        std::optional<EndGuard> guard;
        guard.emplace([&] { saves(); });
        if (!guardAlive)
            guard.reset();
        QCOMPARE(EndOnConsoleEvent(DWORD(event)), FALSE);
        QCoreApplication::processEvents();
        QCOMPARE(saves.count, 0);
    }
};

int main(int argc, char *argv[])
{
    EndGuard::PrepareProcess();
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), Qt::black);
    EndGuardWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_end_guard_windows.moc"
