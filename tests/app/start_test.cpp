// The program started where no window can be opened: one line on standard error and exit
// status 1, not an abort with a core dump. Its command line, answered without a display.
#include <QProcess>
#include <QTest>

// Runs the built program as a child process and judges it from outside, by its exit status and the
// text on its two output streams. Qt Test calls each test once per row of the matching `_data`
// function, and every row builds its own environment and QProcess, so no row depends on another.
class tst_Start : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void withoutDisplay_data();
    void withoutDisplay();
    void commandLine_data();
    void commandLine();
};

namespace {

// Starts from the full system environment and drops just these three variables, so whatever else
// the child needs to run stays in place.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

void tst_Start::withoutDisplay_data() {
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<QStringList>("set");

    // Every row unsets all three, so a value inherited from the tester's session can't decide the
    // result in place of the one under "set".
    const QStringList all = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                             QStringLiteral("QT_QPA_PLATFORM")};
    QTest::newRow("no display named") << all << QStringList();
    QTest::newRow("X display that is not there") << all << QStringList{"DISPLAY=:4242"};
    QTest::newRow("unknown platform") << all << QStringList{"QT_QPA_PLATFORM=nosuchplatform"};
}

void tst_Start::withoutDisplay() {
    QFETCH(QStringList, unset);
    QFETCH(QStringList, set);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : unset)
        environment.remove(name);
    // Splits at the first '=': "DISPLAY=:4242" gives the name DISPLAY and the value ":4242". A
    // later '=' would stay in the value.
    for (const QString &assignment : set)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));

    QProcess quadra;
    quadra.setProcessEnvironment(environment);
    quadra.start(QStringLiteral(QUADRA_EXE), {});
    // False if the child fails to start or is still running after 60 seconds, so a hang fails the
    // row.
    QVERIFY(quadra.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash; an abort shows up here as
    // CrashExit.
    QCOMPARE(quadra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quadra.exitCode(), 1);
    QCOMPARE(quadra.readAllStandardOutput(), QByteArray());
    const QByteArray error = quadra.readAllStandardError();
    // One newline in all, and it is the last character: exactly one complete line.
    QVERIFY2(error.startsWith("quadra: ") && error.endsWith('\n') && error.count('\n') == 1,
             error.constData());
}

void tst_Start::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // what standard output starts with
    QTest::addColumn<QByteArray>("err"); // what standard error starts with

    const QByteArray usage = "Utilisation : ";
    const QByteArray version = "quadra " QUADRA_VERSION "\n";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QByteArray();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QByteArray();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QByteArray();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QByteArray();
    // Qt's own options pass, their values with them.
    QTest::newRow("Qt's options first")
        << QStringList{"-platform", "offscreen", "-reverse", "-style=fusion", "--version"} << 0
        << version << QByteArray();
    // Refusals exit with 2 and have a space before the colon, unlike the display failure above,
    // which exits with 1.
    QTest::newRow("unknown option")
        << QStringList{"--bits"} << 2 << QByteArray() << QByteArray("quadra : ");
    // The bad option wins even after --help: standard output must stay empty.
    QTest::newRow("unknown option after --help")
        << QStringList{"--help", "-x"} << 2 << QByteArray() << QByteArray("quadra : ");
    QTest::newRow("argument") << QStringList{"0x3ff"} << 2 << QByteArray()
                              << QByteArray("quadra : ");
    // A bad pattern is refused before any window: these would open one if accepted.
    for (const char *bad :
         {"", "$", "0x", "12345678901234567", "$$1", "0x-1", "-1", "1.5", "g", "0x 1", "１"})
        QTest::newRow(qPrintable(QStringLiteral("--pattern %1").arg(QString::fromUtf8(bad))))
            << QStringList{"--pattern", QString::fromUtf8(bad)} << 2 << QByteArray()
            << QByteArray("quadra : ");
    QTest::newRow("--pattern without its value")
        << QStringList{"--pattern"} << 2 << QByteArray() << QByteArray("quadra : ");
}

void tst_Start::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    QProcess quadra;
    // A command line that got as far as opening a window would end with status 1, which no row
    // expects.
    quadra.setProcessEnvironment(NoDisplay());
    quadra.start(QStringLiteral(QUADRA_EXE), arguments);
    QVERIFY(quadra.waitForFinished(60000));
    QCOMPARE(quadra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quadra.exitCode(), status);
    const QByteArray output = quadra.readAllStandardOutput();
    const QByteArray error = quadra.readAllStandardError();
    // Every array starts with an empty prefix, so an empty expectation is tested as "nothing was
    // written".
    QVERIFY2(out.isEmpty() ? output.isEmpty() : output.startsWith(out), output.constData());
    QVERIFY2(err.isEmpty() ? error.isEmpty() : error.startsWith(err) && error.count('\n') == 1,
             error.constData());
    // The status keeps out the "--help -x" row, which prints no help.
    if (arguments.contains(QStringLiteral("--help")) && status == 0)
        QVERIFY2(output.contains("--version"), output.constData());
}

// Uses QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(tst_Start)
#include "start_test.moc"
