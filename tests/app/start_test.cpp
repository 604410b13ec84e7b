// The program started where no window can be opened: one line on standard error and exit
// status 1, not an abort with a core dump.
#include <QProcess>
#include <QTest>

class tst_Start : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void withoutDisplay_data();
    void withoutDisplay();
};

void tst_Start::withoutDisplay_data() {
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<QStringList>("set");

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
    for (const QString &assignment : set)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));

    QProcess quadra;
    quadra.setProcessEnvironment(environment);
    quadra.start(QStringLiteral(QUADRA_EXE), {});
    QVERIFY(quadra.waitForFinished(60000));
    QCOMPARE(quadra.exitStatus(), QProcess::NormalExit);
    QCOMPARE(quadra.exitCode(), 1);
    QCOMPARE(quadra.readAllStandardOutput(), QByteArray());
    const QByteArray error = quadra.readAllStandardError();
    QVERIFY2(error.startsWith("quadra: ") && error.endsWith('\n') && error.count('\n') == 1,
             error.constData());
}

QTEST_GUILESS_MAIN(tst_Start)
#include "start_test.moc"
