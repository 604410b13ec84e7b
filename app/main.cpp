#include "mainform.h"
#include "translations.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr const char *kAppId = "io.github.quadra.Quadra";

bool PlatformChosen(int argc, char **argv) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

[[noreturn]] void NoWindow(const QString &reason) {
    std::fprintf(stderr, "quadra: cannot open the window: %s\n", qPrintable(reason));
    std::fflush(stderr);
    // QApplication may be half built: leave without running destructors.
    std::_Exit(EXIT_FAILURE);
}

// Qt answers a platform that cannot start (a display that cannot be reached, a missing
// plugin) with qFatal, which aborts with a core dump. While the application object is
// built, messages are held back: a fatal one ends the program with one line that names the
// platform's own complaint, and the others are passed on once the platform is up.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), text});
        return;
    }
    for (const HeldMessage &held : std::as_const(heldMessages))
        if (held.category.startsWith("qt.qpa"))
            NoWindow(held.text.simplified());
    NoWindow(text.section(QLatin1Char('\n'), 0, 0).simplified());
}

void ReleaseMessages() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (previousHandler)
            previousHandler(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(held.text));
    }
    heldMessages.clear();
}

// Qt's own options, which QApplication takes out of the command line: declared so that the
// parser neither refuses them nor takes their values for arguments, and hidden from --help.
void DeclareQtOptions(QCommandLineParser &parser) {
    const char *const withValue[] = {
        "platform",      "platformpluginpath",
        "platformtheme", "plugin",
        "qmljsdebugger", "qwindowgeometry",
        "qwindowicon",   "qwindowtitle",
        "session",       "style",
        "stylesheet",    "display",
        "geometry",      "name",
        "title",         "dialogs",
        "fontengine",
    };
    const char *const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    const auto hidden = [&parser](const char *name, const QString &valueName) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), valueName);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    for (const char *name : withValue)
        hidden(name, QStringLiteral("value"));
    for (const char *name : flags)
        hidden(name, QString());
}

void Print(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// --pattern's value as the integer entry's hex text: "$" and at most sixteen hex digits, from
// the value with "$", "0x" or neither before them; nothing for any other value.
std::optional<QString> PatternEntryText(const QString &value) {
    QString digits = value;
    if (digits.startsWith(QLatin1Char('$')))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    if (digits.isEmpty() || digits.size() > 16)
        return std::nullopt;
    const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
    for (const QChar ch : std::as_const(digits))
        if (!hexDigits.contains(ch))
            return std::nullopt;
    return QLatin1Char('$') + digits;
}

// What the command line asks: an answer given without a window, or the window, maybe
// started on a pattern.
struct CommandLine {
    std::optional<int> answered; // the exit status when it was answered without a window
    QString startText;           // the integer entry's text to start from, or empty
};

// Answers --help and --version on standard output (status 0), and refuses any other option
// or argument, or a bad --pattern, on standard error (status 2). It runs before the window's
// application object, so that these answers need no display.
CommandLine ReadCommandLine(int argc, char **argv) {
    QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quadra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUADRA_VERSION));
    InstallQtFrench(probe);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Montre un motif de 64 bits dans toutes ses représentations."));
    // Qt's options are single-dash words (-platform, -style).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version."));
    const QCommandLineOption pattern(
        QStringLiteral("pattern"),
        QStringLiteral("Ouvre la fenêtre sur ce motif, au plus 16 chiffres hexadécimaux "
                       "($ ou 0x permis devant), validé comme s'il était tapé dans l'entier."),
        QStringLiteral("HEX"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(pattern);
    DeclareQtOptions(parser);

    if (!parser.parse(QCoreApplication::arguments())) {
        Print(stderr, QStringLiteral("quadra : %1\n").arg(parser.errorText()));
        return {2, {}};
    }
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return {0, {}};
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("quadra " QUADRA_VERSION "\n"));
        return {0, {}};
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, QStringLiteral("quadra : argument inattendu : %1\n")
                          .arg(parser.positionalArguments().constFirst()));
        return {2, {}};
    }
    if (!parser.isSet(pattern))
        return {};
    const std::optional<QString> startText = PatternEntryText(parser.value(pattern));
    if (!startText) {
        Print(stderr, QStringLiteral("quadra : --pattern attend au plus 16 chiffres "
                                     "hexadécimaux, précédés ou non de $ ou 0x : « %1 »\n")
                          .arg(parser.value(pattern)));
        return {2, {}};
    }
    return {std::nullopt, *startText};
}

} // namespace

int main(int argc, char *argv[]) {
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    if (commandLine.answered)
        return *commandLine.answered;
    if (!PlatformChosen(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        NoWindow(QStringLiteral("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"));

    previousHandler = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    ReleaseMessages();
    InstallQtFrench(app);

    // Lets Wayland compositors find the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));

    TMainForm MainForm;
    if (!commandLine.startText.isEmpty())
        MainForm.StartFrom(commandLine.startText);
    MainForm.show();
    return QApplication::exec();
}
