#include "mainform.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

} // namespace

int main(int argc, char *argv[]) {
    if (!PlatformChosen(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        NoWindow(QStringLiteral("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"));

    previousHandler = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    ReleaseMessages();

    // Lets Wayland compositors find the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));

    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
