#include "service/retry.h"
#include "service/servicesettings.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>
#include <memory>

// The one helper every repeated request goes through: how many times it runs a repetition, when,
// and that a repetition whose owner is gone never runs.
class RetryTest : public QObject
{
    Q_OBJECT

private slots:
    void repeatsUpToItsLimit_data()
    {
        QTest::addColumn<int>("maxRepeats");
        QTest::addColumn<int>("wanted");     // how many times the caller asks for a repetition
        QTest::addColumn<int>("repeated");   // how many run
        QTest::newRow("none allowed") << 0 << 3 << 0;
        QTest::newRow("five allowed, five wanted") << 5 << 5 << 5;
        QTest::newRow("five allowed, seven wanted") << 5 << 7 << 5;
        QTest::newRow("six allowed, two wanted") << 6 << 2 << 2;
        QTest::newRow("unlimited") << int(Retry::unlimited) << 40 << 40;
    }

    // Each repetition asks for the next, as a handler whose answer was a failure does.
    void repeatsUpToItsLimit()
    {
        QFETCH(int, maxRepeats);
        QFETCH(int, wanted);
        QFETCH(int, repeated);
        Retry retry(maxRepeats, Retry::AtOnce);
        QObject owner;
        int runs = 0;
        int refusedAt = -1;
        std::function<void()> attempt = [&] {
            if (runs >= wanted)
                return;
            if (!retry.repeat(&owner, [&] {
                    ++runs;
                    attempt();
                }))
                refusedAt = runs;
        };
        attempt();
        // Never inside repeat(): the caller's handler returns first.
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, repeated);
        QTRY_COMPARE(retry.count(), repeated);
        QCOMPARE(refusedAt, repeated < wanted ? repeated : -1);

        // A new flow may repeat the whole number of times again.
        retry.reset();
        QCOMPARE(retry.count(), 0);
        QCOMPARE(retry.repeat(&owner, [] {}), maxRepeats != 0);
    }

    void pausesAsTheSettingSays_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("short") << 50;
        QTest::newRow("longer") << 300;
    }

    void pausesAsTheSettingSays()
    {
        QFETCH(int, pauseMs);
        const UiTest::TimingGuard timings;
        ServiceSettings::setRetryPauseMs(pauseMs);
        Retry retry(1);
        QObject owner;
        QElapsedTimer clock;
        qint64 ranAfter = -1;
        clock.start();
        QVERIFY(retry.repeat(&owner, [&] { ranAfter = clock.elapsed(); }));
        QTRY_VERIFY(ranAfter >= 0);
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(ranAfter >= pauseMs * 95 / 100, qPrintable(QString::number(ranAfter)));
    }

    // The page that asked is gone: its repetition goes with it, whether it was due at once or
    // after the pause.
    void ownerGoneDropsTheRepetition_data()
    {
        QTest::addColumn<int>("pause");
        QTest::newRow("at once") << int(Retry::AtOnce);
        QTest::newRow("after the pause") << int(Retry::AfterPause);
    }

    void ownerGoneDropsTheRepetition()
    {
        QFETCH(int, pause);
        Retry retry(Retry::unlimited, Retry::Pause(pause));
        auto owner = std::make_unique<QObject>();
        auto witness = std::make_unique<QObject>();
        bool ran = false;
        QVERIFY(retry.repeat(owner.get(), [&] { ran = true; }));
        // A repetition of another owner, due later, shows when the dropped one would have run.
        bool laterRan = false;
        QVERIFY(Retry(1).repeat(witness.get(), [&] { laterRan = true; }));
        owner.reset();
        QTRY_VERIFY(laterRan);
        QVERIFY(!ran);
    }
};

MORVEK_TEST_MAIN(RetryTest)
#include "tst_retry.moc"
