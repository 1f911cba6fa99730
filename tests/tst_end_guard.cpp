// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/end_guard.h"

#include "pipe_io.h"
#include "toolkit/application.h"
#include "toolkit/error.h"

#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

// A logout, a kill or Ctrl-C ends the program as closing its main window does, the
// table saved first; a failed save still ends it, with a status that says so. An
// exit forced by the toolkit (after a lost display) saves while the guard lives.

namespace {

constexpr int kForcedExitStatus = 3;

// What a child reports when it is forced to exit with a guard alive or already
// gone. Its exit status is not looked at: a leak checker may replace it.
QByteArray ReportOfExitWithGuard(bool guardAlive)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const auto save = [&] { WriteAllTo(channel[1], "saved"); };
        if (guardAlive) {
            const EndGuard guard(save);
            std::exit(kForcedExitStatus);
        }
        {
            const EndGuard guard(save);
        }
        std::exit(kForcedExitStatus);
    }
    ::close(channel[1]);
    const QByteArray report = child > 0 ? ReadAllFrom(channel[0]) : QByteArray("<no child>");
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return report;
}

} // namespace

class EndGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void aSignalSavesThenEnds_data();
    void aSignalSavesThenEnds();
    void aForcedExitSavesWhileTheGuardLives_data();
    void aForcedExitSavesWhileTheGuardLives();
};

void EndGuardTest::aSignalSavesThenEnds_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<int>("status");
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        QTest::addRow("%s, saved", sigabbrev_np(signalNumber)) << signalNumber << false << 0;
        QTest::addRow("%s, save fails", sigabbrev_np(signalNumber)) << signalNumber << true << 1;
    }
}

// The signal is sent to the whole process, as kill(1) and a logout send it.
void EndGuardTest::aSignalSavesThenEnds()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, saveFails);
    int saves = 0;
    const EndGuard guard([&] {
        ++saves;
        if (saveFails)
            throw toolkit::Error(QStringLiteral("File access denied"));
    });
    QTimer::singleShot(0, [signalNumber] { ::kill(::getpid(), signalNumber); });

    const int status = QCoreApplication::exec();

    QCOMPARE(saves, 1);
    QTEST(status, "status");
    QVERIFY(toolkit::Application::Terminated());
}

void EndGuardTest::aForcedExitSavesWhileTheGuardLives_data()
{
    QTest::addColumn<bool>("guardAlive");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("guard alive") << true << QByteArray("saved");
    QTest::newRow("guard gone") << false << QByteArray();
}

void EndGuardTest::aForcedExitSavesWhileTheGuardLives()
{
    QFETCH(bool, guardAlive);
    QTEST(ReportOfExitWithGuard(guardAlive), "report");
}

int main(int argc, char *argv[])
{
    EndGuard::PrepareProcess();
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), Qt::black);
    EndGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_end_guard.moc"
