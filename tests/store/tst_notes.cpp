/*
 * Checks that typed text becomes one trimmed line of at most Notes::maxLength characters, and that
 * a note belongs to a pair of transaction hash and unit. Notes go in through Notes::write, or as
 * plain SQL rows that go round it, and come back through Notes::readAll, so the rule is tried on
 * both ways. The tests share the one file behind WalletData; cleanup removes it, which is what
 * lets them compare exact counts.
 */
#include "store/notes.h"
#include "store/walletdata.h"
#include "support/testmain.h"

#include <QFile>
#include <QSqlQuery>

// Notes on transfers in wallet-data.db: what a note is kept as, and that it is kept per transfer
// and unit.
class NotesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after each data row as well, so the count of 0 or 1 in noteIsOneBoundedLine is of
        // that row's note alone.
        WalletData::reset();
        QFile::remove(WalletData::filePath());
    }

    void noteIsOneBoundedLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString full(Notes::maxLength, QLatin1Char('x'));
        QTest::newRow("as typed") << "Аренда, март" << "Аренда, март";
        QTest::newRow("200 characters") << full << full;
        QTest::newRow("201 characters cut") << full + "y" << full;
        QTest::newRow("blanks at the ends") << "  кофе \t" << "кофе";
        // Each break character becomes one blank and runs are not merged: "\r\n" leaves two blanks
        // between "two" and "three".
        QTest::newRow("line breaks and tabs") << "one\ntwo\r\nthree\tfour" << "one two  three four";
        QTest::newRow("unicode line separator") << QString("a") + QChar::LineSeparator + "b" << "a b";
        QTest::newRow("blanks only") << " \n\t " << "";
        // The cut falls inside the 200th character: it goes whole, not half of it.
        const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("no half character at the cut")
            << QString(Notes::maxLength - 1, QLatin1Char('x')) + emoji << QString(Notes::maxLength - 1, QLatin1Char('x'));
        // 198 letters and the two UTF-16 units of the emoji make exactly 200, so nothing is cut.
        QTest::newRow("a whole one at the end")
            << QString(Notes::maxLength - 2, QLatin1Char('x')) + emoji << QString(Notes::maxLength - 2, QLatin1Char('x')) + emoji;
        // 201 characters are cut to 199 letters and a blank, and that blank must go too: trimming
        // before the cut alone would leave it.
        QTest::newRow("blank left by the cut") << QString(Notes::maxLength - 1, QLatin1Char('x')) + " y"
                                               << QString(Notes::maxLength - 1, QLatin1Char('x'));
    }

    void noteIsOneBoundedLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(Notes::normalized(typed), kept);
        QVERIFY(Notes::write({"tx", "MVK"}, typed));
        const Notes::Map notes = Notes::readAll();
        QCOMPARE(notes.value({"tx", "MVK"}), kept);
        // Text that comes to nothing is still a successful write, but leaves no note.
        QCOMPARE(notes.size(), kept.isEmpty() ? 0 : 1);
    }

    // One transaction may move the coin and a token: each keeps its own note, and replacing or
    // removing one leaves the other.
    void notesBelongToTransferAndUnit()
    {
        QVERIFY(Notes::write({"shared", "MVK"}, "комиссия"));
        QVERIFY(Notes::write({"shared", "TK1"}, "оплата"));
        QVERIFY(Notes::write({"other", "MVK"}, "другое"));
        QVERIFY(Notes::write({"shared", "TK1"}, "оплата счета 7"));
        Notes::Map notes = Notes::readAll();
        QCOMPARE(notes.size(), 3);
        QCOMPARE(notes.value({"shared", "MVK"}), QStringLiteral("комиссия"));
        QCOMPARE(notes.value({"shared", "TK1"}), QStringLiteral("оплата счета 7"));

        QVERIFY(Notes::write({"shared", "MVK"}, QString()));
        notes = Notes::readAll();
        QCOMPARE(notes.size(), 2);
        QVERIFY(!notes.contains({"shared", "MVK"}));
        QCOMPARE(notes.value({"shared", "TK1"}), QStringLiteral("оплата счета 7"));
        // Counted in the table itself: readAll leaves out blank notes, so it alone could not tell
        // a deleted row from an emptied one.
        QSqlQuery rows(QStringLiteral("SELECT COUNT(*) FROM NOTES"), WalletData::database());
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 2);
    }

    // A file written by another program is held to the same rule as the typing.
    void storedNotesAreReadAsTyped()
    {
        QVERIFY(WalletData::writeInTransaction([](QSqlDatabase &db) {
            QSqlQuery insert(db);
            insert.prepare("INSERT INTO NOTES (TX_HASH, KIND, NOTE) VALUES (?, ?, ?)");
            insert.addBindValue("long");
            insert.addBindValue("MVK");
            insert.addBindValue(QString(5000, QLatin1Char('z')) + "\n");
            if (!insert.exec())
                return false;
            // After exec, binding starts again at the first placeholder, so the prepared insert
            // serves for a second row.
            insert.addBindValue("blank");
            insert.addBindValue("MVK");
            insert.addBindValue("\n \n");
            return insert.exec();
        }));
        const Notes::Map notes = Notes::readAll();
        QCOMPARE(notes.value({"long", "MVK"}), QString(Notes::maxLength, QLatin1Char('z')));
        QVERIFY(!notes.contains({"blank", "MVK"}));
    }
};

MORVEK_TEST_MAIN(NotesTest)
#include "tst_notes.moc"
