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

#include <thread>

#include <pthread.h>
#include <sys/resource.h>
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

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The end signals that mask blocks, by name.
QStringList BlockedEndSignals(const sigset_t &mask)
{
    QStringList blocked;
    for (const int signalNumber : kEndSignals) {
        if (sigismember(&mask, signalNumber) == 1)
            blocked << QString::fromLatin1(sigabbrev_np(signalNumber));
    }
    return blocked;
}

QStringList BlockedInThisThread()
{
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return BlockedEndSignals(mask);
}

// The blocked signals of another program started by fork and exec, as the session
// bus's launcher is started: the hexadecimal mask of its /proc/self/status.
QStringList BlockedInAStartedProgram()
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {QStringLiteral("<no pipe>")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::execl("/bin/sed", "sed", "-n", "s/^SigBlk:[[:space:]]*//p", "/proc/self/status",
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(channel[1]);
    const QByteArray report = ReadAllFrom(channel[0]).trimmed();
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    bool ok = false;
    const qulonglong bits = report.toULongLong(&ok, 16);
    if (!ok)
        return {QStringLiteral("<unreadable mask: %1>").arg(QString::fromLatin1(report))};
    sigset_t mask;
    sigemptyset(&mask);
    for (int signalNumber = 1; signalNumber <= 64; ++signalNumber) {
        if (bits & (1ULL << (signalNumber - 1)))
            sigaddset(&mask, signalNumber);
    }
    return BlockedEndSignals(mask);
}

// The soft limit of open descriptors that PrepareProcess leaves, run in a child
// whose limits start as given.
rlim_t DescriptorLimitAfterPrepare(rlim_t soft, rlim_t hard)
{
    const std::optional<QByteArray> report = RunInChild([&] {
        rlimit limit {soft, hard};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return QByteArray("<limit refused>");
        EndGuard::PrepareProcess();
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return QByteArray::number(qulonglong(limit.rlim_cur));
    });
    return report ? rlim_t(report->toULongLong()) : 0;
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
    void theEndSignalsAreBlockedInTheProgramOnly();
    void aLowDescriptorLimitIsRaised_data();
    void aLowDescriptorLimitIsRaised();
};

void EndGuardTest::aSignalSavesThenEnds_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<int>("status");
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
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

// The guard takes the end signals in the program's own threads, those started
// later among them; a program it starts is ended by them as any other.
void EndGuardTest::theEndSignalsAreBlockedInTheProgramOnly()
{
    const QStringList all = {QStringLiteral("TERM"), QStringLiteral("HUP"), QStringLiteral("INT"),
                             QStringLiteral("QUIT")};
    QCOMPARE(BlockedInThisThread(), all);
    QStringList inThread;
    std::thread([&inThread] { inThread = BlockedInThisThread(); }).join();
    QCOMPARE(inThread, all);
    QCOMPARE(BlockedInAStartedProgram(), QStringList());
}

void EndGuardTest::aLowDescriptorLimitIsRaised_data()
{
    QTest::addColumn<qulonglong>("soft");
    QTest::addColumn<qulonglong>("hard");
    QTest::addColumn<qulonglong>("raised");
    QTest::newRow("12 of 4096: to 256") << 12ULL << 4096ULL << 256ULL;
    QTest::newRow("12 of 20: to the hard limit") << 12ULL << 20ULL << 20ULL;
    QTest::newRow("1024 of 4096: left") << 1024ULL << 4096ULL << 1024ULL;
}

void EndGuardTest::aLowDescriptorLimitIsRaised()
{
    QFETCH(qulonglong, soft);
    QFETCH(qulonglong, hard);
    QFETCH(qulonglong, raised);
    QCOMPARE(qulonglong(DescriptorLimitAfterPrepare(rlim_t(soft), rlim_t(hard))), raised);
}

int main(int argc, char *argv[])
{
    EndGuard::PrepareProcess();
    toolkit::Application application(argc, argv, QStringLiteral("Kugelix"), Qt::black);
    EndGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_end_guard.moc"
