// "Coller comme motif", driven as a person drives it: text put on the clipboard, then
// Ctrl+Shift+V or the context menus' item, under the offscreen platform.
#include "mainform.h"
#include "view_texts.h"
#include "window_driver.h"

#include "views/history.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <bit>
#include <cstdint>

using window_driver::Enter;
using window_driver::Type;

// Every test runs on its own window: init() opens it and commits 7, the test sends clipboard text
// and real key or mouse events, and cleanup() drops it. Results are read back through CheckShows()
// and History(), so a test covers the stored value, the displayed texts and the commit history
// together.
class tst_Paste : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup() { form.reset(); }

    void pastedTexts_data();
    void pastedTexts();
    void refusedTexts_data();
    void refusedTexts();
    void everyContextMenuOffersIt();
    void typedTextIsCommittedFirst();

  private:
    // The value is compared as raw bits because a double comparison would treat 0 and -0 as equal
    // and a NaN as unequal to itself. A failing QCOMPARE returns from this helper only, so the
    // calling test is marked failed but runs on.
    void CheckShows(quint64 bits) {
        QCOMPARE(std::bit_cast<quint64>(TMainFormPeer::Value(*form)), bits);
        for (const ViewText &view : ViewTexts(bits)) {
            const QWidget *control = form->findChild<QWidget *>(QLatin1String(view.control));
            QCOMPARE(control->property("text").toString(), view.text);
        }
    }
    const views::History &History() const { return TMainFormPeer::CommitHistory(*form); }
};

void tst_Paste::init() {
    QVERIFY(Open());
    // This gives a known starting pattern; refusedTexts() relies on still finding 7 after a
    // refused paste.
    Enter(edInt, QStringLiteral("7"));
}

void tst_Paste::pastedTexts_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<quint64>("pattern");
    QTest::newRow("C literal") << QStringLiteral("0x3FB999999999999AULL")
                               << quint64{0x3FB999999999999A};
    QTest::newRow("grouped hex") << QStringLiteral("3fb9_9999_9999_999a")
                                 << quint64{0x3FB999999999999A};
    // Bytes are read lowest address first: 9a becomes the lowest byte and 3f the highest, giving
    // 0x3FB999999999999A.
    QTest::newRow("memory bytes") << QStringLiteral("9a 99 99 99 99 99 b9 3f")
                                  << quint64{0x3FB999999999999A};
    QTest::newRow("binary") << QStringLiteral("%1010") << quint64{10};
    // 0x1.8p1 is 1.5 * 2 = 3; the sign bit and the biased exponent 1024 make the top twelve bits
    // C00, and the fraction .5 adds the 8.
    QTest::newRow("hex float") << QStringLiteral("-0x1.8p1") << quint64{0xC008000000000000};
    QTest::newRow("unsigned") << QStringLiteral("18446744073709551615")
                              << quint64{0xFFFFFFFFFFFFFFFF};
    // A trailing line end is accepted, whereas text on a second line is refused (see "two lines").
    QTest::newRow("real") << QStringLiteral("0.1\n") << quint64{0x3FB999999999999A};
    QTest::newRow("nan") << QStringLiteral("NaN") << quint64{0x7FF8000000000000};
    // Read as a real, so the sign bit survives; an integer zero would lose it.
    QTest::newRow("negative zero") << QStringLiteral("-0") << quint64{0x8000000000000000};
    // The address before the colon is skipped and only the value after it is taken.
    QTest::newRow("gdb line") << QStringLiteral("0x7ffe5fa0:\t0x3fb999999999999a")
                              << quint64{0x3FB999999999999A};
}

// From an entry or from nowhere in particular, the pasted pattern is committed and entered
// in the history as pasted.
void tst_Paste::pastedTexts() {
    QFETCH(QString, clipboard);
    QFETCH(quint64, pattern);
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::mouseClick(edDouble, Qt::LeftButton);
    QTest::keyClick(edDouble, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    CheckShows(pattern);
    QCOMPARE(QString::fromStdString(History()[History().Current()].origin),
             QStringLiteral("Collé"));
    QCOMPARE(edDouble->text(), ViewTexts(pattern)[1].text); // nothing pasted into the entry
    // Moves the value away from the pattern first; otherwise the second check would pass on what
    // the first paste left behind.
    Enter(edInt, QStringLiteral("7"));
    QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    CheckShows(pattern);
}

void tst_Paste::refusedTexts_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QString() << QStringLiteral("Presse-papiers vide");
    QTest::newRow("two lines") << QStringLiteral("1\n2") << QStringLiteral("Plus d'une ligne");
    // A 1 followed by sixteen hex zeros is 2^64, which needs 65 bits.
    QTest::newRow("too wide") << QStringLiteral("$10000000000000000")
                              << QStringLiteral("Plus de 64 bits");
    QTest::newRow("short bare hex")
        << QStringLiteral("deadbeef")
        << QStringLiteral("Sans préfixe, un motif hexadécimal a seize chiffres");
    QTest::newRow("accented") << QStringLiteral("1,5 €")
                              << QStringLiteral("Ni un motif, ni un nombre");
    // One below -2^63, the lowest accepted integer.
    QTest::newRow("integer range") << QStringLiteral("-9223372036854775809")
                                   << QStringLiteral("Entier hors de -2^63 .. 2^64 - 1");
}

// Nothing changes, nothing enters the history, and the reason shows at the pointer.
void tst_Paste::refusedTexts() {
    QFETCH(QString, clipboard);
    QFETCH(QString, reason);
    QGuiApplication::clipboard()->setText(clipboard);
    const std::size_t size = History().Size();
    QTest::mouseClick(edInt, Qt::LeftButton);
    QTest::keyClick(edInt, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    CheckShows(7);
    QCOMPARE(History().Size(), size);
    // Retried until it matches or times out, since the tooltip need not be up as soon as the key
    // event returns.
    QTRY_COMPARE(QToolTip::text(), reason);
}

// Each entry's and each box's menu has the item, with its shortcut; picking it pastes.
void tst_Paste::everyContextMenuOffersIt() {
    // Incremented before each use, so the ten controls paste 101 to 110; a menu item that did
    // nothing would leave the previous number and fail.
    std::uint64_t pattern = 100;
    for (QWidget *control :
         std::initializer_list<QWidget *>{edInt, edDouble, edIntAdd, txtIntAdd, txtFlags, txtHexa,
                                          txtBin, txtSign, txtExp, txtMant}) {
        QGuiApplication::clipboard()->setText(QString::number(++pattern));
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5),
                               control->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(control, &open);
        QMenu *menu = nullptr;
        // The assignment sits inside the condition so that each retry looks up the active popup
        // again.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QAction *paste = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Coller comme motif"))
                paste = action;
        // Stops before the null action is dereferenced below, and names the control whose menu
        // lacks the item.
        QVERIFY2(paste != nullptr, qPrintable(control->objectName()));
        QCOMPARE(paste->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
        // A real click at the item's centre also closes the menu, so the next pass cannot pick up
        // this popup.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        CheckShows(pattern);
    }
}

// Text being typed into an entry is committed before the paste, so that the history holds it.
void tst_Paste::typedTextIsCommittedFirst() {
    QGuiApplication::clipboard()->setText(QStringLiteral("$FF"));
    Type(edInt, QStringLiteral("42"));
    QTest::keyClick(edInt, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    CheckShows(255);
    // The paste is the current entry, so the typed 42 must sit just before it, after the 7 from
    // init().
    QCOMPARE(History()[History().Current() - 1].pattern, std::uint64_t{42});
}

QTEST_MAIN(tst_Paste)
#include "paste_test.moc"
