/*
 * Checks that signals blocked by holdTerminationSignals() are unblocked by
 * closeOnTerminationSignals(), whether or not forwarding could be set up. Each test calls the two
 * in that order, then reads the outcome from the signal mask and from the window's QSocketNotifier
 * children. Outside Unix the class has no tests.
 */
#include "app/terminationsignals.h"
#include "support/testmain.h"

#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <vector>

// Forwarding SIGTERM and SIGINT to the window, and what happens when it cannot be set up.
class TerminationSignalsTest : public QObject
{
    Q_OBJECT

private:
#ifdef Q_OS_UNIX
    static bool held(int signal)
    {
        sigset_t current;
        sigemptyset(&current);
        // With a null set the first argument is ignored: the mask is only read, not changed.
        sigprocmask(SIG_BLOCK, nullptr, &current);
        return sigismember(&current, signal) == 1;
    }
#endif

private slots:
#ifdef Q_OS_UNIX
    void signalsAreReleasedWhenTheyCannotBeForwarded()
    {
        holdTerminationSignals();
        QVERIFY(held(SIGTERM));
        QVERIFY(held(SIGINT));

        // Every descriptor the limit allows is taken, so the socket pair cannot be made.
        rlimit original {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &original), 0);
        rlimit low = original;
        // Only the soft limit drops; the hard limit stays, so the original can be restored without
        // privileges.
        low.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
        std::vector<int> taken;
        for (int i = 0; i < 64; ++i) {
            const int descriptor = ::dup(0);
            if (descriptor < 0)
                break;
            taken.push_back(descriptor);
        }
        QWidget window;
        closeOnTerminationSignals(&window);
        // Descriptors and limit are restored before the checks below, because a failing QVERIFY
        // returns at once and would leave the next test without descriptors.
        for (const int descriptor : taken)
            ::close(descriptor);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &original), 0);

        QVERIFY(window.findChildren<QSocketNotifier *>().isEmpty());
        QVERIFY(!held(SIGTERM));
        QVERIFY(!held(SIGINT));
    }

    void signalsAreReleasedOnceForwarded()
    {
        holdTerminationSignals();
        QWidget window;
        closeOnTerminationSignals(&window);
        // One notifier serves both signals.
        QCOMPARE(window.findChildren<QSocketNotifier *>().size(), 1);
        QVERIFY(!held(SIGTERM));
        QVERIFY(!held(SIGINT));
    }
#endif
};

MORVEK_TEST_MAIN(TerminationSignalsTest)
#include "tst_terminationsignals.moc"
