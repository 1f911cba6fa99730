// SPDX-License-Identifier: GPL-3.0-or-later
// The ends of the program that Windows brings: a logoff or shutdown saves the table
// when it is asked (WM_QUERYENDSESSION), ends the program when it is confirmed
// (WM_ENDSESSION) and lets it go on when it is cancelled; a WM_CLOSE posted from
// outside, as taskkill posts it, saves and ends it. A failed save still ends it,
// with status 1. Runs on Qt's windows platform, whose windows get the session
// messages.

#include "app/end_guard.h"
#include "toolkit/application.h"
#include "toolkit/error.h"
#include "toolkit/input_query.h"

#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <optional>
#include <utility>

#include <windows.h>

namespace {

constexpr int kGoesOnStatus = 7;

// Counts the saves; throws as a failed save does when asked to.
struct Saves
{
    explicit Saves(bool fail)
        : fail_(fail)
    { }

    void operator()()
    {
        ++count;
        if (fail_)
            throw toolkit::Error(QStringLiteral("File access denied"));
    }

    int count = 0;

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

    // A name prompt open at a logoff that another program cancels stays open, its
    // result not yet entered; at the next logoff, which goes through, the name in
    // its field is entered and the table saved with it.
    void aCancelledSessionEndLeavesThePromptOpen()
    {
        Saves saves(false);
        const EndGuard guard([&] { saves(); });
        QWidget owner;
        owner.show();
        const HWND handle = HWND(owner.winId());
        QByteArrayList answers;
        int savesAfterCancel = -1;
        int answersAfterCancel = -1;
        bool promptOpenAfterCancel = false;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                ::SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                ::SendMessageW(handle, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
                savesAfterCancel = saves.count;
                answersAfterCancel = int(answers.size());
                promptOpenAfterCancel = QApplication::activeModalWidget() != nullptr;
                ::SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                ::SendMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
            });
            toolkit::InputQuery(&owner, QStringLiteral("Player"), QStringLiteral("Name"), "Eve",
                                [&](const QByteArray &answer) { answers << answer; });
        });

        const int status = QCoreApplication::exec();

        QCOMPARE(savesAfterCancel, 1);
        QCOMPARE(answersAfterCancel, 0);
        QVERIFY(promptOpenAfterCancel);
        QCOMPARE(answers, QByteArrayList {"Eve"});
        QCOMPARE(saves.count, 3);
        QCOMPARE(status, 0);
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
};

int main(int argc, char *argv[])
{
    EndGuard::PrepareProcess();
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), Qt::black);
    EndGuardWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_end_guard_windows.moc"
