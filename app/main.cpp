#include "app/appearance.h"
#include "app/commandline.h"
#include "app/language.h"
#include "app/mainwindow.h"
#include "app/runningwallet.h"
#include "app/terminationsignals.h"
#include "app/waitprocessingevents.h"
#include "service/servicesettings.h"
#include "store/walletdatabase.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QSplashScreen>

int main(int argc, char *argv[])
{
    QString link;
    if (const std::optional<int> status = CommandLine::answer(argc, argv, &link))
        return *status;
    holdTerminationSignals();
    QApplication application(argc, argv);
    // A wallet already runs on this file: it takes the link, and comes to the front.
    if (RunningWallet::handOver(walletFilePath(), link))
        return 0;
    // Before the splash, so a start meanwhile finds this one; what it hands over waits for the window.
    RunningWallet running;
    running.listen(walletFilePath());
    // Chosen on the preferences page, or the desktop's; taken once, before any text is made.
    useLanguage(chosenLanguage(ServiceSettings::load().language));
    QApplication::setStyle(QStringLiteral("fusion"));
    Appearance::install(application);
    // Names the installed menu entry, so a Wayland desktop shows its icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("morvek-light"));

    QSplashScreen splash(QPixmap{});
    splash.setPixmap(QPixmap(QStringLiteral(":/resources/images/mv-lite-flash.png")));
    splash.show();
    // Runs the event loop, so the splash paints while it waits.
    waitProcessingEvents(1);

    const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/fantastic_sans_mono.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty())
        QApplication::setFont(QFont(families.first(), 16, -1, false));

    MainWindow window;
    window.setWindowIcon(QIcon(QStringLiteral(":/resources/images/favicon.png")));

    splash.close();
    window.show();
    closeOnTerminationSignals(&window);
    if (!link.isEmpty())
        window.openPaymentLink(link);
    running.setReceiver([&window](const QString &handed) { window.activateFromOutside(handed); });
    return application.exec();
}
