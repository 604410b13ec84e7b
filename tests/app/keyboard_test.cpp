// The window with the keyboard alone and through Qt's accessibility interfaces, as a screen
// reader sees it: the Tab stops of the boxes, the bit cursor of the binary line, the context
// menus from Shift+F10 and the Menu key, the keys that close the window, and Qt's French
// standard menus. Under the offscreen platform.
#include "mainform.h"
#include "translations.h"
#include "window_driver.h"

#include "views/views.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include <bit>
#include <cstdint>
#include <random>

using window_driver::Enter;

namespace {

QString Utf8(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a screen reader says for a bit, written out here from the binary64 layout.
QString SpokenBit(quint64 pattern, int bit) {
    const char *field = bit == 63 ? "signe" : bit >= 52 ? "exposant" : "mantisse";
    return QStringLiteral("bit %1, %2, %3")
        .arg(bit)
        .arg(QLatin1String(field))
        .arg((pattern >> bit) & 1);
}

// A menu's item texts without their mnemonics and shortcuts.
QStringList ItemTexts(const QMenu &menu) {
    QStringList texts;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    return texts;
}

} // namespace

class tst_Keyboard : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void boxesShowTheirFocus();
    void bitCursorKeys_data();
    void bitCursorKeys();
    void bitCursorFlips_data();
    void bitCursorFlips();
    void signBoxFlipsFromTheKeyboard();
    void accessibleBits();
    void accessibleBitActionsAndPlaces();
    void contextMenuFromTheKeyboard_data();
    void contextMenuFromTheKeyboard();
    void menuOpensAtTheBitCursor_data();
    void menuOpensAtTheBitCursor();
    void byteSwapWithTheKeyboardAlone();
    void keysCloseTheWindow_data();
    void keysCloseTheWindow();
    void frenchStandardMenu();

  private:
    quint64 ValueBits() const { return std::bit_cast<quint64>(TMainFormPeer::Value(*form)); }

    void EnterBits(quint64 bits) {
        Enter(edInt, QStringLiteral("$%1").arg(bits, 16, 16, QLatin1Char('0')));
    }

    // Tabs from the addend entry to the control, as a person would: the key goes up where
    // the focus has gone.
    void TabTo(QWidget *control) {
        edIntAdd->setFocus(Qt::TabFocusReason);
        for (int n = 0; n < 8 && !control->hasFocus(); ++n) {
            QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(control->hasFocus());
    }

    QAccessibleInterface *BinaryLine() const {
        return QAccessible::queryAccessibleInterface(txtBin);
    }

    // The popup that a request for the context menu opened, or nullptr.
    static QMenu *OpenedMenu() {
        QMenu *menu = nullptr;
        [&] {
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) !=
                        nullptr);
        }();
        return menu;
    }

    bool french = false;
};

void tst_Keyboard::initTestCase() {
    french = InstallQtFrench(*qApp);
}

void tst_Keyboard::init() {
    QVERIFY(Open());
}

void tst_Keyboard::cleanup() {
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    form.reset();
}

// A box with the focus looks different from the same box without it, and only then.
void tst_Keyboard::boxesShowTheirFocus() {
    EnterBits(0x3FF0000000000001);
    for (QLabel *box : {txtHexa, txtBin, txtSign, txtExp, txtMant}) {
        edInt->setFocus(Qt::TabFocusReason);
        const QImage unfocused = box->grab().toImage();
        TabTo(box);
        QVERIFY2(box->grab().toImage() != unfocused, qPrintable(box->objectName()));
        edInt->setFocus(Qt::TabFocusReason);
        QCOMPARE(box->grab().toImage(), unfocused);
    }
}

void tst_Keyboard::bitCursorKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("bit");
    const int left = Qt::Key_Left, right = Qt::Key_Right, home = Qt::Key_Home, end = Qt::Key_End;
    QTest::newRow("starts on the sign bit") << QList<int>{} << 63;
    QTest::newRow("Right") << QList<int>{right} << 62;
    QTest::newRow("Right over a group space") << QList<int>{right, right, right, right} << 59;
    QTest::newRow("Left stops at bit 63") << QList<int>{left, left} << 63;
    QTest::newRow("End") << QList<int>{end} << 0;
    QTest::newRow("Right stops at bit 0") << QList<int>{end, right} << 0;
    QTest::newRow("Left from bit 0") << QList<int>{end, left, left} << 2;
    QTest::newRow("Home") << QList<int>{end, left, home} << 63;
}

// The cursor's bit is the focused child, and its tooltip shows under the digit.
void tst_Keyboard::bitCursorKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, bit);

    constexpr quint64 pattern = 0xC00FF0000000000D;
    EnterBits(pattern);
    TabTo(txtBin);
    for (const int key : keys)
        QTest::keyClick(txtBin, static_cast<Qt::Key>(key));
    QAccessibleInterface *focused = BinaryLine()->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), SpokenBit(pattern, bit));
    QCOMPARE(BinaryLine()->indexOfChild(focused), 63 - bit);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Utf8(views::BitName(bit)));
    QCOMPARE(ValueBits(), pattern);
}

void tst_Keyboard::bitCursorFlips_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// The key flips the cursor's bit as a click does, and again back; the name follows.
void tst_Keyboard::bitCursorFlips() {
    QFETCH(int, key);
    EnterBits(0x3FF0000000000000);
    TabTo(txtBin);
    for (int n = 0; n < 11; ++n)
        QTest::keyClick(txtBin, Qt::Key_Right);
    QTest::keyClick(txtBin, static_cast<Qt::Key>(key));
    QCOMPARE(ValueBits(), quint64{0x3FE0000000000000});
    QCOMPARE(txtBin->text(), QString::fromLatin1(views::BinaryLine(0x3FE0000000000000).c_str()));
    QCOMPARE(BinaryLine()->focusChild()->text(QAccessible::Name), SpokenBit(0, 52));
    QTest::keyClick(txtBin, static_cast<Qt::Key>(key));
    QCOMPARE(ValueBits(), quint64{0x3FF0000000000000});
    QVERIFY(txtBin->hasFocus());
    // With Ctrl the key is not the cursor's.
    QTest::keyClick(txtBin, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(ValueBits(), quint64{0x3FF0000000000000});
}

void tst_Keyboard::signBoxFlipsFromTheKeyboard() {
    EnterBits(0x4000000000000000);
    TabTo(txtSign);
    QTest::keyClick(txtSign, Qt::Key_Space);
    QCOMPARE(ValueBits(), quint64{0xC000000000000000});
    QTest::keyClick(txtSign, Qt::Key_Return);
    QCOMPARE(ValueBits(), quint64{0x4000000000000000});
}

// Every bit of random patterns is a check box named for its index, field and value; the
// line names its bits from bit 63 down.
void tst_Keyboard::accessibleBits() {
    QAccessibleInterface *line = BinaryLine();
    QVERIFY(line);
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Chiffres binaires"));
    QCOMPARE(line->childCount(), 64);
    QCOMPARE(line->focusChild(), nullptr);
    std::mt19937_64 random(20);
    for (int n = 0; n < 8; ++n) {
        const quint64 pattern = random();
        EnterBits(pattern);
        for (int index = 0; index < 64; ++index) {
            const int bit = 63 - index;
            QAccessibleInterface *child = line->child(index);
            QVERIFY(child);
            QCOMPARE(child->parent(), line);
            QCOMPARE(line->indexOfChild(child), index);
            QCOMPARE(child->role(), QAccessible::CheckBox);
            QCOMPARE(child->text(QAccessible::Name), SpokenBit(pattern, bit));
            QCOMPARE(bool(child->state().checked), ((pattern >> bit) & 1) != 0);
        }
    }
    QCOMPARE(line->child(64), nullptr);
}

// A bit's toggle action flips it as a click does; its place on the screen is its digit,
// where a click flips the same bit.
void tst_Keyboard::accessibleBitActionsAndPlaces() {
    QAccessibleInterface *line = BinaryLine();
    for (const int bit : {63, 60, 52, 51, 31, 0}) {
        QAccessibleInterface *child = line->child(63 - bit);
        QAccessibleActionInterface *actions = child->actionInterface();
        QVERIFY(actions);
        const quint64 before = ValueBits();
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(ValueBits(), before ^ (quint64{1} << bit));

        const QRect place = child->rect();
        QCOMPARE(line->childAt(place.center().x(), place.center().y()), child);
        QTest::mouseClick(txtBin, Qt::LeftButton, {}, txtBin->mapFromGlobal(place.center()));
        QCOMPARE(ValueBits(), before);
    }
}

void tst_Keyboard::contextMenuFromTheKeyboard_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const char *const controls[] = {"edInt",  "edDouble", "edIntAdd", "txtHexa",
                                    "txtBin", "txtSign",  "txtExp",   "txtMant"};
    for (const char *control : controls) {
        QTest::addRow("%s, Shift+F10", control)
            << QString::fromLatin1(control) << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::addRow("%s, Menu", control)
            << QString::fromLatin1(control) << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
}

// The focused control's own context menu opens, with the Copy submenu in it.
void tst_Keyboard::contextMenuFromTheKeyboard() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto *widget = form->findChild<QWidget *>(control);
    TabTo(widget);
    QTest::keyClick(widget, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QMenu *menu = OpenedMenu();
    QVERIFY(menu);
    QVERIFY2(ItemTexts(*menu).contains(QStringLiteral("Copier comme")),
             qPrintable(ItemTexts(*menu).join(QLatin1Char('|'))));
    // It opens on the control, where a right click at its text cursor would open it.
    QVERIFY(widget->geometry()
                .adjusted(-2, -2, 2, 40)
                .contains(form->mapFromGlobal(menu->geometry().topLeft())));
}

void tst_Keyboard::menuOpensAtTheBitCursor_data() {
    QTest::addColumn<bool>("shiftF10"); // else a request such as X11 makes of the Menu key
    QTest::newRow("Shift+F10") << true;
    QTest::newRow("request at the centre") << false;
}

// The binary line's menu opens under the digit of the cursor's bit.
void tst_Keyboard::menuOpensAtTheBitCursor() {
    QFETCH(bool, shiftF10);
    TabTo(txtBin);
    QTest::keyClick(txtBin, Qt::Key_End);
    QTest::keyClick(txtBin, Qt::Key_Left);
    if (shiftF10) {
        QTest::keyClick(txtBin, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        const QPoint centre = txtBin->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, txtBin->mapToGlobal(centre));
        QApplication::sendEvent(txtBin, &request);
    }
    QMenu *menu = OpenedMenu();
    QVERIFY(menu);
    const QRect digit = BinaryLine()->child(62)->rect();
    QVERIFY2(qAbs(menu->geometry().left() - digit.left()) <= 2 &&
                 qAbs(menu->geometry().top() - digit.bottom()) <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(menu->x()).arg(menu->y())));
}

// Tab to the hex line, open its menu and choose the byte swap, with keys only.
void tst_Keyboard::byteSwapWithTheKeyboardAlone() {
    EnterBits(0x0102030405060708);
    TabTo(txtHexa);
    QTest::keyClick(txtHexa, Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = OpenedMenu();
    QVERIFY(menu);
    // Down goes from item to item, over the separators and the disabled Copy.
    const QString swap = QStringLiteral("Inverser l'ordre des octets");
    for (int n = 0; n < 10 && !(menu->activeAction() && menu->activeAction()->text() == swap); ++n)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(ValueBits(), quint64{0x0807060504030201});
}

void tst_Keyboard::keysCloseTheWindow_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Q in an entry") << "edDouble" << int(Qt::Key_Q);
    QTest::newRow("Ctrl+W in an entry") << "edInt" << int(Qt::Key_W);
    QTest::newRow("Ctrl+Q in a box") << "txtBin" << int(Qt::Key_Q);
    QTest::newRow("Ctrl+W in a box") << "txtMant" << int(Qt::Key_W);
}

void tst_Keyboard::keysCloseTheWindow() {
    QFETCH(QString, control);
    QFETCH(int, key);
    auto *widget = form->findChild<QWidget *>(control);
    TabTo(widget);
    QTest::keyClick(widget, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QTRY_VERIFY(!form->isVisible());
}

// Qt's French catalogue is found and gives the entries' standard menu in French, beside the
// window's own "Copier comme".
void tst_Keyboard::frenchStandardMenu() {
    QVERIFY(french);
    const QPoint at(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, edInt->mapToGlobal(at));
    QApplication::sendEvent(edInt, &request);
    QMenu *menu = OpenedMenu();
    QVERIFY(menu);
    const QStringList texts = ItemTexts(*menu);
    for (const char *item :
         {"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Tout sélectionner", "Copier comme"})
        QVERIFY2(texts.contains(QString::fromUtf8(item)), qPrintable(texts.join(QLatin1Char('|'))));
}

QTEST_MAIN(tst_Keyboard)
#include "keyboard_test.moc"
