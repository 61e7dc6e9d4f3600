#include "app/commandline.h"

#include "app/language.h"
#include "service/paymentlink.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace CommandLine {

namespace {

constexpr int usageError = 2;

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

const char *version()
{
    return MORVEK_VERSION;
}

QString versionForDisplay()
{
    // Debian's tilde sorts a pre-release before the release; people read it as a word.
    QString text = QString::fromLatin1(version());
    const qsizetype tilde = text.indexOf(QLatin1Char('~'));
    if (tilde < 0)
        return text;
    QString stage = text.mid(tilde + 1);
    if (!stage.isEmpty())
        stage[0] = stage.at(0).toUpper();
    return text.left(tilde) + QLatin1Char(' ') + stage;
}

std::optional<int> answer(int argc, char *argv[], QString *link)
{
    // Without arguments there is nothing to read, and no second application object to make.
    if (argc < 2)
        return std::nullopt;

    // The parser needs an application object for the program's name; a GUI one would need a
    // display, which printing the help must not.
    QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morvek-light"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version()));
    // The help speaks the language the window would.
    useSystemLanguage();

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate("CommandLine", "Morvek Light: лёгкий кошелёк для монеты MVK, её токенов и NFT."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("CommandLine", "Показать эту справку и выйти."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QCoreApplication::translate("CommandLine", "Показать версию программы и выйти."));
    parser.addOption(help);
    parser.addOption(versionOption);
    parser.addPositionalArgument(QStringLiteral("mvk:…"),
                                 QCoreApplication::translate("CommandLine", "Ссылка на оплату: окно отправки открывается заполненным по ней (в уже запущенном кошельке, если он есть). Отправляет только кнопка «Отправить»."),
                                 QStringLiteral("[mvk:…]"));

    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, parser.errorText() + QLatin1Char('\n') + parser.helpText());
        return usageError;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        print(stderr, QCoreApplication::translate("CommandLine", "Лишний аргумент: %1\n").arg(positional.at(1)) + parser.helpText());
        return usageError;
    }
    if (positional.size() == 1 && !PaymentLink::looksLikeLink(positional.first())) {
        print(stderr, QCoreApplication::translate("CommandLine", "Не ссылка на оплату (mvk:…): %1\n").arg(positional.first()) + parser.helpText());
        return usageError;
    }
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, QStringLiteral("morvek-light %1\n").arg(QString::fromLatin1(version())));
        return 0;
    }
    // The window reads it, and says there why it refuses it.
    if (link && !positional.isEmpty())
        *link = positional.first();
    return std::nullopt;
}

} // namespace CommandLine
