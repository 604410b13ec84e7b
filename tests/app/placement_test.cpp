// Where the window opens, for a table of screens: at its design-time place when it fits.
#include "mainform.h"
#include "placement.h"

#include <QScreen>
#include <QTest>

class tst_Placement : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void placeInside_data();
    void placeInside();
    void windowFitsASmallScreen();
};

// The window's frame is the 830 x 322 client area plus a border and a title bar.
void tst_Placement::placeInside_data() {
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    const QSize frame(834, 352);
    const QPoint wanted(371, 250);
    QTest::newRow("1920x1080, fits") << frame << QRect(0, 0, 1920, 1040) << wanted;
    QTest::newRow("exactly fits") << frame << QRect(0, 0, 371 + 834, 250 + 352) << wanted;
    QTest::newRow("one pixel short each way")
        << frame << QRect(0, 0, 371 + 833, 250 + 351) << QPoint(370, 249);
    QTest::newRow("1024x600") << frame << QRect(0, 0, 1024, 600) << QPoint(190, 248);
    QTest::newRow("1024x600, panel at the top")
        << frame << QRect(0, 32, 1024, 568) << QPoint(190, 248);
    QTest::newRow("panel on the left") << frame << QRect(400, 0, 1520, 1080) << QPoint(400, 250);
    QTest::newRow("second screen to the right")
        << frame << QRect(1920, 0, 1280, 1024) << QPoint(1920, 250);
    QTest::newRow("screen above the first")
        << frame << QRect(0, -1080, 1920, 1080) << QPoint(371, -352);
    QTest::newRow("scale 2, 2400x1000 is 1200x500")
        << frame << QRect(0, 0, 1200, 500) << QPoint(366, 148);
    QTest::newRow("too small: top-left") << frame << QRect(10, 20, 800, 300) << QPoint(10, 20);
}

void tst_Placement::placeInside() {
    QFETCH(QSize, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(PlaceInside(QPoint(371, 250), frame, available), place);
}

// On a 1024 x 600 screen the window at its design-time place would reach past the right
// edge: it moves left just enough, and keeps its height on the screen.
void tst_Placement::windowFitsASmallScreen() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.screen()->availableGeometry(), QRect(0, 0, 1024, 600));
    const QRect frame = form.frameGeometry();
    QCOMPARE(frame.right(), 1023);
    QCOMPARE(form.geometry().top(), 250);
}

QTEST_MAIN(tst_Placement)
#include "placement_test.moc"
