// The readings beside the views: the tooltips of the entries and boxes and the Copy submenu of
// their context menus, under the offscreen platform.
#include "mainform.h"
#include "window_driver.h"

#include "numtext/number_format.h"
#include "views/record.h"
#include "views/tips.h"
#include "views/views.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

using window_driver::Enter;
using window_driver::Type;

namespace {

QString Utf8(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QStringList kCopyLabels = {QStringLiteral("Entier signé"),
                                 QStringLiteral("Entier non signé"),
                                 QStringLiteral("Hexadécimal (0x…)"),
                                 QStringLiteral("Littéral C"),
                                 QStringLiteral("Binaire (0b…)"),
                                 QStringLiteral("Octal"),
                                 QStringLiteral("Double"),
                                 QStringLiteral("Texte le plus court"),
                                 QStringLiteral("Aller-retour"),
                                 QStringLiteral("Valeur exacte"),
                                 QStringLiteral("Hexadécimal flottant"),
                                 QStringLiteral("Tout, en texte"),
                                 QStringLiteral("Tout, en JSON")};

// The controls whose context menu has the Copy submenu.
const char *const kMenuControls[] = {"edInt",   "edDouble", "edIntAdd", "txtIntAdd", "txtFlags",
                                     "txtHexa", "txtBin",   "txtSign",  "txtExp",    "txtMant"};

} // namespace

class tst_Readings : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void tipsAfterCommit_data();
    void tipsAfterCommit();
    void tipsFollowStepsFlipsAndSwaps();
    void flagsTipFollowsTheAddendAsTyped();
    void copyMenuOfEveryControl_data();
    void copyMenuOfEveryControl();
    void copyMenuCopiesTheStoredValue();
    void noRoundTripTextDisablesItsItem();

  private:
    template <typename T> T *Control(const char *name) const {
        T *control = window_driver::Find<T>(*form, QLatin1String(name));
        Q_ASSERT(control);
        return control;
    }

    // The five tooltips that follow the pattern, as the view library writes them.
    void CheckTips(std::uint64_t bits) {
        QCOMPARE(edInt->toolTip(), Utf8(views::IntegerTip(bits)));
        QCOMPARE(edDouble->toolTip(), Utf8(views::DoubleTip(bits, numtext::NumberFormat{})));
        QCOMPARE(Control<QLabel>("txtHexa")->toolTip(), Utf8(views::HexTip(bits)));
        QCOMPARE(Control<QLabel>("txtSign")->toolTip(), Utf8(views::SignTip(bits)));
        QCOMPARE(Control<QLabel>("txtExp")->toolTip(), Utf8(views::ExponentTip(bits)));
        QCOMPARE(Control<QLabel>("txtMant")->toolTip(), Utf8(views::FractionTip(bits)));
    }

    // Opens the control's context menu as a right click does and returns its Copy submenu.
    QMenu *OpenCopyMenu(QWidget *control) {
        const QPoint at(10, 5);
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, control->mapToGlobal(at));
        QApplication::sendEvent(control, &open);
        QMenu *menu = nullptr;
        [&] {
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) !=
                        nullptr);
        }();
        if (menu == nullptr)
            return nullptr;
        for (QAction *action : menu->actions())
            if (action->menu() != nullptr && action->text() == QStringLiteral("Copier comme"))
                return action->menu();
        return nullptr;
    }

    // Triggers each Copy item in turn and returns what it put on the clipboard; a disabled
    // item gives a null string.
    QStringList CopiedTexts(QWidget *control) {
        QStringList copied;
        QMenu *copy = OpenCopyMenu(control);
        if (copy == nullptr)
            return copied;
        QStringList labels;
        for (QAction *action : copy->actions()) {
            if (action->isSeparator())
                continue;
            labels << action->text();
            QGuiApplication::clipboard()->setText(QStringLiteral("?"));
            if (!action->isEnabled()) {
                copied << QString();
                continue;
            }
            action->trigger();
            copied << QGuiApplication::clipboard()->text();
        }
        QApplication::activePopupWidget()->close();
        [&] { QCOMPARE(labels, kCopyLabels); }();
        return copied;
    }
};

void tst_Readings::init() {
    QVERIFY(Open());
}

void tst_Readings::cleanup() {
    form.reset();
}

void tst_Readings::tipsAfterCommit_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<QString>("hexTip");
    QTest::newRow("1 in the double entry")
        << "edDouble"
        << "1" << quint64{0x3FF0000000000000} << QStringLiteral("00 00 00 00 00 00 F0 3F");
    QTest::newRow("subnormal") << "edInt"
                               << "$000A68ED1C9EB115" << quint64{0x000A68ED1C9EB115}
                               << QStringLiteral("15 B1 9E 1C ED 68 0A 00");
    QTest::newRow("-Inf") << "edDouble"
                          << "-inf" << quint64{0xFFF0000000000000}
                          << QStringLiteral("00 00 00 00 00 00 F0 FF");
    QTest::newRow("signalling NaN") << "edInt"
                                    << "$7FF0000000000001" << quint64{0x7FF0000000000001}
                                    << QStringLiteral("01 00 00 00 00 00 F0 7F");
}

// The accents come through: the window writes these texts as UTF-8.
void tst_Readings::tipsAfterCommit() {
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(quint64, bits);
    QFETCH(QString, hexTip);
    Enter(Control<QLineEdit>(entry.toLatin1().constData()), text);
    CheckTips(bits);
    QCOMPARE(Control<QLabel>("txtHexa")->toolTip(),
             QStringLiteral("En mémoire (petit-boutiste, adresse croissante) : ") + hexTip);
}

// Every other way the pattern changes refreshes the tips with the views.
void tst_Readings::tipsFollowStepsFlipsAndSwaps() {
    Enter(edDouble, QStringLiteral("1"));
    QTest::keyClick(edDouble, Qt::Key_Up);
    CheckTips(0x3FF0000000000001);
    QVERIFY(
        edDouble->toolTip().contains(QStringLiteral("Valeur précédente : 1 ($3FF0000000000000)")));
    QTest::keyClick(edDouble, Qt::Key_PageDown);
    CheckTips(0x3FE0000000000001);
    QTest::mouseClick(Control<QLabel>("txtSign"), Qt::LeftButton);
    CheckTips(0xBFE0000000000001);
    QVERIFY(Control<QLabel>("txtExp")->toolTip().contains(QStringLiteral("1022 - 1023 = -1")));
    TMainFormPeer::SwapBytes(*form);
    CheckTips(0x010000000000E0BF);
    Enter(edInt, QStringLiteral("-1"));
    CheckTips(0xFFFFFFFFFFFFFFFF);
}

// The flags tip follows the sum line, the addend's preview included.
void tst_Readings::flagsTipFollowsTheAddendAsTyped() {
    auto *txtFlags = Control<QLabel>("txtFlags");
    Enter(edInt, QStringLiteral("1"));
    Enter(edIntAdd, QStringLiteral("1"));
    QCOMPARE(txtFlags->toolTip(), Utf8(views::FlagsTip(1, 1)));
    QVERIFY(txtFlags->toolTip().startsWith(QStringLiteral("Somme : 2 en signé")));
    Type(edIntAdd, QStringLiteral("-1"));
    QCOMPARE(txtFlags->toolTip(), Utf8(views::FlagsTip(1, -1)));
    QVERIFY(txtFlags->toolTip().contains(QStringLiteral("\nCF = 1 : retenue")));
    QVERIFY(txtFlags->toolTip().contains(QStringLiteral("JE/JZ (ZF = 1) : pris")));
    Type(edIntAdd, QStringLiteral("9223372036854775807"));
    QCOMPARE(txtFlags->toolTip(), Utf8(views::FlagsTip(1, INT64_MAX)));
    QVERIFY(txtFlags->toolTip().contains(QStringLiteral("JL (SF ≠ OF) : non pris")));
}

void tst_Readings::copyMenuOfEveryControl_data() {
    QTest::addColumn<QString>("control");
    for (const char *name : kMenuControls)
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Committed as 0.1 through the double entry; each item puts its text on the clipboard. The
// addend's entry and echo copy the addend's readings, so there 0.1's bits are the addend.
void tst_Readings::copyMenuOfEveryControl() {
    QFETCH(QString, control);
    const bool addendMenu =
        control == QStringLiteral("edIntAdd") || control == QStringLiteral("txtIntAdd");
    if (addendMenu) {
        Enter(edInt, QStringLiteral("5"));
        Enter(edIntAdd, QStringLiteral("4591870180066957722"));
    } else {
        Enter(edDouble, QStringLiteral("0.1"));
    }
    // The whole record is the window's, pattern and addend, in every menu.
    const std::uint64_t pattern = addendMenu ? 5 : 0x3FB999999999999A;
    const std::int64_t addend = addendMenu ? 4591870180066957722 : 0;
    const QStringList expected = {
        QStringLiteral("4591870180066957722"),
        QStringLiteral("4591870180066957722"),
        QStringLiteral("0x3FB999999999999A"),
        QStringLiteral("0x3FB999999999999AULL"),
        QStringLiteral("0b0011111110111001100110011001100110011001100110011001100110011010"),
        QStringLiteral("376714631463146314632"),
        QStringLiteral("0.1"),
        QStringLiteral("0.1"),
        QStringLiteral("0.1"),
        QStringLiteral("0.1000000000000000055511151231257827021181583404541015625"),
        QStringLiteral("0x1.999999999999ap-4"),
        Utf8(views::RecordText(pattern, addend)),
        Utf8(views::RecordJson(pattern, addend))};
    QWidget *widget = Control<QWidget>(control.toLatin1().constData());
    QCOMPARE(CopiedTexts(widget), expected);
    // The entries keep their own edit menu above the submenu.
    if (auto *entry = qobject_cast<QLineEdit *>(widget)) {
        QVERIFY(OpenCopyMenu(entry) != nullptr);
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        QVERIFY(
            std::any_of(menu->actions().cbegin(), menu->actions().cend(),
                        [&](const QAction *action) { return action->text().startsWith(paste); }));
        menu->close();
    }
}

// Text half typed into an entry is not what the menu copies, and an addend being typed does
// not change the pattern; the menu of the entry being edited leaves its text alone.
void tst_Readings::copyMenuCopiesTheStoredValue() {
    Enter(edInt, QStringLiteral("-2"));
    Type(edIntAdd, QStringLiteral("5"));
    Type(edInt, QStringLiteral("42"));
    const QStringList copied = CopiedTexts(edInt);
    QCOMPARE(copied.value(0), QStringLiteral("-2"));
    QCOMPARE(copied.value(1), QStringLiteral("18446744073709551614"));
    QCOMPARE(copied.value(3), QStringLiteral("0xFFFFFFFFFFFFFFFEULL"));
    QCOMPARE(copied.value(5), QStringLiteral("1777777777777777777776"));
    QCOMPARE(copied.value(6), QStringLiteral("Nan"));
    QCOMPARE(copied.value(12), Utf8(views::RecordJson(0xFFFFFFFFFFFFFFFE, 5)));
    QCOMPARE(edInt->text(), QStringLiteral("42"));
    QVERIFY(edInt->hasFocus());
    QCOMPARE(CopiedTexts(Control<QWidget>("txtFlags")).value(0), QStringLiteral("-2"));
}

// No not-a-number has one, the double entry's own among them: the entry refuses "Nan".
void tst_Readings::noRoundTripTextDisablesItsItem() {
    for (const QString &hex :
         {QStringLiteral("7FF0000000000001"), QStringLiteral("FFF8000000000000")}) {
        Enter(edInt, QLatin1Char('$') + hex);
        const QStringList copied = CopiedTexts(Control<QWidget>("txtMant"));
        QCOMPARE(copied.size(), kCopyLabels.size());
        QVERIFY(copied.at(8).isNull());
        QCOMPARE(copied.at(7), QStringLiteral("Nan"));
        QCOMPARE(copied.at(2), QStringLiteral("0x") + hex);
    }
}

QTEST_MAIN(tst_Readings)
#include "readings_test.moc"
