/*
 * Checks the receive page in two settings: alone in a fixture, and on the main window's stack.
 * Most tests give the page an address through setAddress, type into the request fields, and then
 * read the widgets back by object name. The expected QR code comes from the same library through
 * symbolOf, and firstMismatch compares it with the label's pixmap module by module. Two tests go
 * further and have zbarimg read a grab of the whole page, so the code is also judged by an
 * independent decoder. Tests share no page or window, and cleanup drops the database connection
 * and wallet file between them.
 */
#include "app/mainwindow.h"
#include "dialogs/walletform.h"
#include "support/fixtures.h"
#include "support/testmain.h"
#include "support/uitest.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpacerItem>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QVBoxLayout>

#include <qrcodegen.hpp>

namespace {

// The tests depend on this address's length and letters. pictureIsTheSymbolWithoutMargin expects a
// 29-module symbol for it as it stands and 25 modules in capitals, so another fixture address may
// need other numbers there.
const QString &address = Fixtures::walletAddress;

// Encodes with the settings the page's picture must match. The library picks the densest single
// mode that takes the whole text, then the smallest version that holds it at level M, and may
// raise the level if the version stays the same. It throws on a text that is too long, so call
// this only with texts that fit.
qrcodegen::QrCode symbolOf(const QString &text)
{
    // The UTF-8 buffer is a temporary that lives to the end of the full expression, which covers
    // the call. Splitting this line and keeping only the pointer would leave it dangling.
    return qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
}

// A label without a pixmap gives a null image here, which firstMismatch reports as "picture is 0 x
// 0".
QImage qrPicture(const WalletForm *page)
{
    return UiTest::find<QLabel>(page, QStringLiteral("qrLabel"))->pixmap().toImage();
}

// Where the picture and the symbol of `text` first disagree, or an empty string when the picture is
// that symbol edge to edge. Each module is read at the middle of its cell, which nearest-neighbour
// scaling fills with the module's own colour whatever the rounding at the cell's edges.
QString firstMismatch(const QImage &picture, const QString &text)
{
    // The size check comes first because the sample positions below assume 256 pixels a side, and
    // reading outside a smaller or null image gives no usable colour.
    if (picture.size() != QSize(256, 256))
        return QStringLiteral("picture is %1 x %2").arg(picture.width()).arg(picture.height());
    const qrcodegen::QrCode symbol = symbolOf(text);
    const int n = symbol.getSize();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The middle of cell x is (x + 1/2) * 256 / n, kept in integers by doubling both
            // parts. For n = 29 the first sample is 256 / 58 = 4 and the last 57 * 256 / 58 = 251,
            // both well inside cells about 8.8 pixels wide.
            const QRgb pixel = picture.pixel((2 * x + 1) * 256 / (2 * n), (2 * y + 1) * 256 / (2 * n));
            // Opaque black or white in ARGB order. The alpha byte is part of the comparison, so a
            // transparent light module counts as a mismatch.
            const QRgb expected = symbol.getModule(x, y) ? 0xff000000u : 0xffffffffu;
            if (pixel != expected)
                return QStringLiteral("module (%1, %2) is %3").arg(x).arg(y).arg(pixel, 8, 16);
        }
    }
    // The result is a string and not a bool so that QCOMPARE against an empty QString prints the
    // first wrong module when a test fails.
    return QString();
}

// The colours in the picture other than pure black and pure white.
int otherColours(const QImage &picture)
{
    // Counts pixels, not distinct colours. It covers what firstMismatch cannot see: smooth scaling
    // would leave grey pixels along the cell edges while every cell's middle stayed right.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel != 0xff000000u && pixel != 0xffffffffu)
                ++count;
        }
    }
    return count;
}

} // namespace

// The receive page: its form, the QR picture of the address, and the main window opening and
// closing it.
class WalletFormTest : public QObject
{
    Q_OBJECT

private:
    using Fixture = UiTest::PageFixture<WalletForm>;

private slots:
    // Qt Test calls this slot by its name after each test function and each data row, failed ones
    // included. The pages and windows are locals of the tests, so they are already destroyed when
    // the connection goes.
    void cleanup()
    {
        // The connection is dropped before the file is deleted, since some platforms refuse to
        // delete a file that is still open. Tests that opened no database pass through here too:
        // removing an unknown connection or a missing file does no harm.
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        QFile::remove(UiTest::walletFile());
    }

    // The page alone

    void formHasItsNamesAndTexts()
    {
        // The fixture shows the page it is given: closesOnClickNotOnPress finds it visible without
        // calling show().
        Fixture f(new WalletForm);
        QVERIFY(!f.page->parent());
        QCOMPARE(f.page->objectName(), QStringLiteral("WalletForm"));
        QCOMPARE(f.page->windowTitle(), QStringLiteral("Кошелек"));
        // The request's fields take two rows more than the bare address did; the size is the least
        // they need, so the page shown alone is not squeezed.
        QCOMPARE(f.page->size(), QSize(408, 523));

        auto *layout = f.page->findChild<QVBoxLayout *>(QStringLiteral("verticalLayout"));
        QVERIFY(layout);
        // The expected items from top to bottom, where an empty name stands for a spacer. There
        // are eleven, with spacers at indexes 1, 4 and 9.
        const QStringList order = {"label", "", "label_3", "qrLabel", "", "label_2", "addressEdit",
                                   "requestFieldsLayout", "requestLayout", "",
                                   "pushButton"};
        // Must hold before the loop, because itemAt returns null past the end and the loop uses
        // its result unchecked.
        QCOMPARE(layout->count(), order.size());
        for (int i = 0; i < order.size(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (order.at(i).isEmpty()) {
                // spacerItem() is null for a widget or a nested layout, so the check below names
                // the wrong index instead of crashing on the next line.
                QSpacerItem *spacer = item->spacerItem();
                QVERIFY2(spacer, qPrintable(QStringLiteral("item %1 is no spacer").arg(i)));
                QCOMPARE(spacer->sizeHint(), QSize(20, 40));
                QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
                QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
            } else if (item->layout()) {
                QCOMPARE(item->layout()->objectName(), order.at(i));
            } else {
                QVERIFY(item->widget());
                QCOMPARE(item->widget()->objectName(), order.at(i));
            }
        }

        auto *edit = f.widget<QLineEdit>("addressEdit");
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->alignment(), Qt::Alignment(Qt::AlignCenter));
        // Nothing has called setAddress yet, so the field starts out empty.
        QCOMPARE(edit->text(), QString());
        auto *button = f.widget<QPushButton>("pushButton");
        QCOMPARE(button->text(), QStringLiteral("Закрыть"));
        QVERIFY(UiTest::isPrimary(button));
    }

    void labelsHaveTheirTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("margin");
        QTest::newRow("heading") << "label" << "Ваш кошелек" << 10;
        QTest::newRow("qr caption") << "label_3" << "QR-код для сканирования" << 5;
        // This text stands only until setAddress is called: a picture or an error line then takes
        // its place, as the later tests check.
        QTest::newRow("qr picture") << "qrLabel" << "QR" << 0;
        QTest::newRow("address caption") << "label_2" << "Адрес" << 5;
    }

    void labelsHaveTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, margin);
        Fixture f(new WalletForm);
        auto *label = UiTest::find<QLabel>(f.page, name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(label->margin(), margin);
    }

    // Read-only has to block typing and Backspace but still allow Ctrl+A, so that the address can
    // be selected for copying.
    void addressCanBeSelectedButNotEdited()
    {
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        auto *edit = f.widget<QLineEdit>("addressEdit");
        UiTest::type(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), address);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), address);
    }

    // A symbol has 17 + 4 * version modules a side, so 29, 25 and 21 stand for versions 3, 2 and
    // 1.
    void pictureIsTheSymbolWithoutMargin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modules");
        // Small letters force byte mode: version 3 at level M.
        QTest::newRow("address") << address << 29;
        // Capitals and digits only fit the denser alphanumeric mode, one version lower.
        QTest::newRow("capitals only") << address.toUpper() << 25;
        QTest::newRow("one letter") << "Z" << 21;
    }

    void pictureIsTheSymbolWithoutMargin()
    {
        QFETCH(QString, text);
        QFETCH(int, modules);
        // Checks the test's own reference first. The page and symbolOf use one library, so without
        // this the row could pass while exercising another mode or version than the one it is
        // meant for.
        QCOMPARE(symbolOf(text).getSize(), modules);

        Fixture f(new WalletForm);
        f.page->setAddress(text);
        const QImage picture = qrPicture(f.page);
        QCOMPARE(firstMismatch(picture, text), QString());
        QCOMPARE(otherColours(picture), 0);
        // A label holds either text or a pixmap, so the initial "QR" must be gone once there is a
        // picture.
        QCOMPARE(f.widget<QLabel>("qrLabel")->text(), QString());
        QCOMPARE(f.widget<QLineEdit>("addressEdit")->text(), text);

        // A finder pattern's dark outer ring sits in three corners, right at the picture's edge.
        const int ring = 7 * 256 / modules - 1;
        // A finder pattern is 7 modules wide, and ring is the offset of its last pixel less the
        // one that rounding may cost. With 29 modules that is 7 * 256 / 29 - 1 = 60, so the
        // right-hand pattern is tested from x = 195, just inside its first module at about 194.2.
        // The loop walks the top and left side of each ring; a quiet zone in the picture would
        // turn these pixels white.
        for (const QPoint corner : {QPoint(0, 0), QPoint(255 - ring, 0), QPoint(0, 255 - ring)}) {
            for (int i = 0; i <= ring; ++i) {
                QCOMPARE(picture.pixel(corner + QPoint(i, 0)), 0xff000000u);
                QCOMPARE(picture.pixel(corner + QPoint(0, i)), 0xff000000u);
            }
        }
    }

    // Whatever text was stored, the page opens: one that no QR symbol holds shows a line in the
    // picture's place, and the text itself under it.
    void aTextNoSymbolHoldsShowsALine_data()
    {
        QTest::addColumn<QString>("text");
        // The largest symbol holds 2331 bytes or 3391 alphanumeric characters at level M. This row
        // is too long in byte mode, which its small letters force, and the next one is too long
        // even in the denser alphanumeric mode.
        QTest::newRow("4001 characters") << QLatin1Char('Z') + QString(4000, QLatin1Char('a'));
        // As long as the field takes.
        QTest::newRow("32767 characters") << QString(32767, QLatin1Char('Z'));
    }

    void aTextNoSymbolHoldsShowsALine()
    {
        QFETCH(QString, text);
        Fixture f(new WalletForm);
        f.page->setAddress(text);
        auto *picture = f.widget<QLabel>("qrLabel");
        QCOMPARE(picture->text(), QStringLiteral("QR-код для этого адреса построить нельзя."));
        QVERIFY(picture->pixmap().isNull());
        QCOMPARE(f.widget<QLineEdit>("addressEdit")->text(), text);
        // A good address after it has its picture again.
        f.page->setAddress(address);
        QCOMPARE(firstMismatch(qrPicture(f.page), address), QString());
    }

    // A stored text with markup in it is shown as its characters, in the link's tooltip too.
    void markupInTheStoredTextStaysText()
    {
        const QString text = QStringLiteral("Z<img src=\"file:///dev/zero\"><b>x</b>");
        Fixture f(new WalletForm);
        f.page->setAddress(text);
        QCOMPARE(f.widget<QLineEdit>("addressEdit")->text(), text);
        const QString tip = f.widget<QLineEdit>("requestUriEdit")->toolTip();
        QTextDocument shown;
        shown.setHtml(tip);
        // Two forms of tooltip pass: one that Qt shows as plain text anyway, or one with its
        // markup escaped, which gives the link's exact characters back once parsed.
        QVERIFY2(!Qt::mightBeRichText(tip) || shown.toPlainText() == f.widget<QLineEdit>("requestUriEdit")->text(),
                 qPrintable(tip));
        // setHtml parses the tip as rich text whatever a tooltip would decide, so a live tag would
        // come out here as an image. An escaped one comes out as "&lt;img" and does not match.
        QVERIFY(!shown.toHtml().contains(QStringLiteral("<img")));
    }

    void secondAddressReplacesPictureAndText()
    {
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        // Short enough for a 21-module symbol after the address's 29, so anything left of the
        // first picture would show up in the comparison.
        const QString second = QStringLiteral("Zshort");
        f.page->setAddress(second);
        QCOMPARE(firstMismatch(qrPicture(f.page), second), QString());
        QCOMPARE(f.widget<QLineEdit>("addressEdit")->text(), second);
    }

    void shownPageScansBackToTheAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("address") << address;
        // Read back as sent only when the bytes encoded are UTF-8.
        QTest::newRow("non-Latin text") << QStringLiteral("Кошелек Z1");
    }

    void shownPageScansBackToTheAddress()
    {
        QFETCH(QString, text);
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        // A missing tool fails the test and does not skip it, so the scan cannot silently drop out
        // of a run.
        QVERIFY2(!zbarimg.isEmpty(), "zbarimg not found; scripts/install-deps.sh installs zbar-tools");

        Fixture f(new WalletForm);
        f.page->setAddress(text);
        QVERIFY(QTest::qWaitForWindowExposed(f.page));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("page.png"));
        // The whole page is grabbed, not just the label. The picture has no margin of its own, so
        // the decoder must find its quiet zone in the page around it.
        QVERIFY(f.page->grab().save(file));

        // Binary output gives the decoded bytes as they are: otherwise zbar guesses a character set
        // for byte-mode data and reads UTF-8 as Shift JIS.
        QProcess scan;
        scan.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), file});
        // Also false when the process could not be started, not only after the 30 seconds.
        QVERIFY2(scan.waitForFinished(30000), "zbarimg did not finish");
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(scan.exitStatus(), QProcess::NormalExit);
        QVERIFY2(scan.exitCode() == 0, scan.readAllStandardError().constData());
        QCOMPARE(scan.readAllStandardOutput(), text.toUtf8());
    }

    void closesOnClickNotOnPress()
    {
        Fixture f(new WalletForm);
        auto *button = f.widget<QPushButton>("pushButton");
        QTest::mousePress(button, Qt::LeftButton);
        // A page that closed on the press would have only queued its deletion. Delivering the
        // deferred deletes here makes such a page vanish at once, so the next check can notice it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.page);
        QVERIFY(f.page->isVisible());
        QTest::mouseRelease(button, Qt::LeftButton);
        // The deletion is queued by the release, so this has to keep the event loop running until
        // the page is gone.
        QTRY_VERIFY(f.page.isNull());
    }

    void requestFieldsHaveTheirTexts()
    {
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        QCOMPARE(f.widget<QLineEdit>("requestAmountEdit")->placeholderText(), QStringLiteral("Сумма (необязательно)"));
        QCOMPARE(f.widget<QLineEdit>("requestMessageEdit")->placeholderText(),
                 QStringLiteral("Назначение (необязательно)"));
        QVERIFY(f.widget<QLineEdit>("requestUriEdit")->isReadOnly());
        auto *copy = f.widget<QPushButton>("copyRequestButton");
        QCOMPARE(copy->text(), QStringLiteral("Копировать ссылку"));
        QVERIFY(copy->isEnabled());
        // Without a request the link is the bare one, and the code the address as it always was.
        QCOMPARE(f.widget<QLineEdit>("requestUriEdit")->text(), "mvk:" + address);
        QCOMPARE(firstMismatch(qrPicture(f.page), address), QString());
    }

    void requestIsDrawnAsTyped_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("link");   // empty: no link for what was typed
        // The expected links are written out by hand, so that the page's escaping and number
        // formatting are checked against fixed text and not against a second run of the same code.
        const QString base = "mvk:" + address;
        QTest::newRow("amount") << "1.25" << "" << base + "?amount=1.25";
        QTest::newRow("amount with a comma") << "1,5" << "" << base + "?amount=1.5";
        QTest::newRow("zeros after the last digit") << "2.50000000" << "" << base + "?amount=2.5";
        QTest::newRow("whole amount with a point") << "3." << "" << base + "?amount=3";
        QTest::newRow("one satoshi") << "0.00000001" << "" << base + "?amount=0.00000001";
        // Each Cyrillic letter is two UTF-8 bytes and so two escapes, %D0%97 for the first one. A
        // space becomes %20, not a plus sign.
        QTest::newRow("message only") << "" << "За обед" << base + "?message=%D0%97%D0%B0%20%D0%BE%D0%B1%D0%B5%D0%B4";
        // Unescaped, "&" would start another parameter and "#" would end the query, cutting the
        // message short.
        QTest::newRow("amount and message") << "1.25" << "Order #7 & tea"
                                            << base + "?amount=1.25&message=Order%20%237%20%26%20tea";
        QTest::newRow("exponent") << "1e3" << "" << "";
        QTest::newRow("sign") << "-1" << "" << "";
        // A message does not rescue a bad amount: the whole request is refused, not just the
        // amount dropped.
        QTest::newRow("zero") << "0" << "x" << "";
        QTest::newRow("nine decimals") << "1.000000001" << "" << "";
        QTest::newRow("below one satoshi") << "0.000000001" << "" << "";
    }

    void requestIsDrawnAsTyped()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, link);
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        UiTest::type(f.widget<QLineEdit>("requestAmountEdit"), amount);
        UiTest::type(f.widget<QLineEdit>("requestMessageEdit"), message);

        QCOMPARE(f.widget<QLineEdit>("requestUriEdit")->text(), link);
        // The button follows the link: there is nothing to copy when the amount is refused.
        QCOMPARE(f.widget<QPushButton>("copyRequestButton")->isEnabled(), !link.isEmpty());
        if (link.isEmpty()) {
            // The earlier picture must go as well, or a payer could still scan a code that does
            // not match what was typed.
            QVERIFY(f.widget<QLabel>("qrLabel")->pixmap().isNull());
            QCOMPARE(f.widget<QLabel>("qrLabel")->text(), QStringLiteral("Неверно указана сумма!"));
        } else {
            // With a request the code carries the whole link, unlike the bare address drawn while
            // both fields are empty.
            QCOMPARE(firstMismatch(qrPicture(f.page), link), QString());
        }
        QCOMPARE(f.widget<QLineEdit>("addressEdit")->text(), address);

        // Emptied again, the page is as it was before anything was typed.
        f.widget<QLineEdit>("requestAmountEdit")->clear();
        f.widget<QLineEdit>("requestMessageEdit")->clear();
        QCOMPARE(firstMismatch(qrPicture(f.page), address), QString());
        QCOMPARE(f.widget<QLineEdit>("requestUriEdit")->text(), "mvk:" + address);
    }

    void messageIsBoundedAsTheLinkBoundsIt()
    {
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        auto *message = f.widget<QLineEdit>("requestMessageEdit");
        // Each of these characters takes two UTF-8 bytes, so six characters in the link, as in
        // %D0%96. The 100 that are kept make 600, which with the address still fits a symbol; the
        // last check shows that the code is drawn.
        message->setText(QString(150, QChar(0x0416)));
        QCOMPARE(message->text().size(), 100);
        QCOMPARE(firstMismatch(qrPicture(f.page), f.widget<QLineEdit>("requestUriEdit")->text()), QString());
    }

    // What a payer's camera reads, and what the copy button hands over, is the link itself.
    void shownRequestScansBackAndCopiesAsTheLink()
    {
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        QVERIFY2(!zbarimg.isEmpty(), "zbarimg not found; scripts/install-deps.sh installs zbar-tools");
        const QString link = "mvk:" + address + "?amount=1.25&message=%D0%97%D0%B0%20%D0%BE%D0%B1%D0%B5%D0%B4";

        Fixture f(new WalletForm);
        f.page->setAddress(address);
        UiTest::type(f.widget<QLineEdit>("requestAmountEdit"), QStringLiteral("1.25"));
        UiTest::type(f.widget<QLineEdit>("requestMessageEdit"), QStringLiteral("За обед"));
        QVERIFY(QTest::qWaitForWindowExposed(f.page));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("request.png"));
        QVERIFY(f.page->grab().save(file));

        QProcess scan;
        scan.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sbinary"), file});
        QVERIFY2(scan.waitForFinished(30000), "zbarimg did not finish");
        QVERIFY2(scan.exitCode() == 0, scan.readAllStandardError().constData());
        QCOMPARE(scan.readAllStandardOutput(), link.toUtf8());

        // Puts other text on the clipboard first, so that a button that does nothing cannot pass
        // on what was left there before.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        UiTest::press(f.widget<QPushButton>("copyRequestButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
    }

    // Return in a field of the request ends the typing, not the page: the code is the one to show.
    void returnInARequestFieldKeepsThePage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("amount") << "requestAmountEdit";
        QTest::newRow("message") << "requestMessageEdit";
    }

    void returnInARequestFieldKeepsThePage()
    {
        QFETCH(QString, field);
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        // Focus and key handling depend on the window being active, so the wait comes before
        // setFocus.
        QVERIFY(QTest::qWaitForWindowActive(f.page));
        auto *edit = UiTest::find<QLineEdit>(f.page, field);
        edit->setFocus(Qt::TabFocusReason);
        // "1" is valid in both fields, so the page is in its ordinary state when the key arrives.
        UiTest::type(edit, QStringLiteral("1"));
        // Return is the main key and Enter the one on the keypad; Qt reports them as different
        // keys, so both are tried.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        // Runs a deletion that a wrongly closed page would have queued; without it the page would
        // still exist and the check would prove nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.page);
        QVERIFY(f.page->isVisible());
    }

    void tabGoesAddressAmountMessageCopyClose()
    {
        Fixture f(new WalletForm);
        f.page->setAddress(address);
        QVERIFY(QTest::qWaitForWindowActive(f.page));
        auto *first = f.widget<QLineEdit>("addressEdit");
        first->setFocus(Qt::TabFocusReason);
        // The last name closes the circle back to the start. requestUriEdit is missing on purpose:
        // Tab must pass over it. The copy button takes focus only while enabled, which the address
        // set above ensures.
        const QStringList order = {"requestAmountEdit", "requestMessageEdit", "copyRequestButton", "pushButton",
                                   "addressEdit"};
        for (const QString &name : order) {
            // The focused widget is asked for anew at each step, so the key goes to wherever the
            // previous Tab led.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
    }

    // On the main window's stack

    void receiveButtonShowsThePageAndItsCloseButtonReturns()
    {
        MainWindow window;
        MainWindowTestAccess::makeWalletReady(window, address, QStringLiteral("secret1"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStackedWidget *stack = UiTest::mainStack(window);
        auto *receive = UiTest::find<QPushButton>(&window, QStringLiteral("showWalletButton"));
        auto *send = UiTest::find<QPushButton>(&window, QStringLiteral("showSendButton"));

        // Twice: a page closed once leaves nothing behind that spoils the next one.
        for (int round = 0; round < 2; ++round) {
            UiTest::press(receive);
            // A QPointer, because the page is deleted on closing and the test waits below for it
            // to become null.
            QPointer<WalletForm> page = UiTest::currentPage<WalletForm>(stack);
            QVERIFY(page);
            // The window's own page stays at index 0, hidden, while the receive page is added
            // beside it.
            QCOMPARE(stack->count(), 2);
            QVERIFY(stack->widget(0)->isHidden());
            QVERIFY(page->isVisible());
            QCOMPARE(UiTest::find<QLineEdit>(page, QStringLiteral("addressEdit"))->text(), address);
            QCOMPARE(firstMismatch(qrPicture(page), address), QString());
            QVERIFY(receive->isEnabled());
            QVERIFY(send->isEnabled());
            // A request as long as the page takes leaves the window as it was.
            const QSize windowSize = window.size();
            UiTest::type(UiTest::find<QLineEdit>(page, QStringLiteral("requestAmountEdit")),
                         QStringLiteral("12345678.12345678"));
            UiTest::find<QLineEdit>(page, QStringLiteral("requestMessageEdit"))->setText(QString(100, QChar(0x0416)));
            QCOMPARE(window.size(), windowSize);
            // boundedTo takes the smaller width and height, so equality means the minimum fits in
            // the window both ways. A hint of 900 x 300 in an 800 x 600 window would give 800 x
            // 300 and fail. This catches a page that needs more room even if the window has not
            // been resized yet.
            QCOMPARE(window.minimumSizeHint().boundedTo(windowSize), window.minimumSizeHint());

            QTest::mouseClick(UiTest::find<QPushButton>(page, QStringLiteral("pushButton")), Qt::LeftButton);
            // The page must be gone before the stack is counted, since its deletion is deferred
            // past the click.
            QTRY_VERIFY(page.isNull());
            QCOMPARE(stack->count(), 1);
            QCOMPARE(stack->currentIndex(), 0);
            QVERIFY(stack->widget(0)->isVisible());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it; without that include the meta-object that lets Qt Test find the slots would be undefined at
// link time.
MORVEK_TEST_MAIN(WalletFormTest)
#include "tst_walletform.moc"
