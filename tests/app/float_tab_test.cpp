// The laboratory's floating-point tab as a person uses it: it follows the pattern, reads its
// operands B and C, puts back what it refuses, changes with the rounding mode, and compares A
// with B.
#include "lab/float_tab.h"
#include "lab/lab_table.h"
#include "lab/lab_window.h"
#include "mainform.h"
#include "views/float_tab.h"
#include "views/history.h"
#include "window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <bit>
#include <cstdint>

using window_driver::Enter;
using window_driver::FindLab;

namespace {

// The length is passed explicitly because a string_view need not end in a null. The views' texts
// are UTF-8 with accents and signs such as "÷", so a Latin-1 conversion would garble them.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The order must match the columns of the table's model, since these values serve directly as
// column indexes. They also index the cells of a views::FloatRow, so kHex must name the same
// column in both.
enum Column { kOperation, kResult, kHex, kExceptions, kExact, kError };

// Rows stand in the order of the FloatOp enumerators, so the cast is the whole mapping. Inserting
// or reordering an operation moves the rows and the labels expected in isATabOfTheLaboratory with
// them.
int RowOf(machine::FloatOp op) {
    return static_cast<int>(op);
}

} // namespace

// QObject comes first among the bases because moc requires it. The private base supplies the main
// form and its entries, such as edInt and edDouble, which the tests type into to set operand A; B,
// C and the mode are set through the tab's own widgets found in init.
class tst_FloatTab : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each data row, so no row
    // inherits the operands or mode of the one before. Several tests count on that: refused
    // entries must fall back to B = 1, and the tests that choose no mode expect rounding to
    // nearest.
    void init();
    // Runs after a test even when one of its checks failed. The widget pointers below must not be
    // used from here until init has found them again.
    void cleanup() { form.reset(); }

    void isATabOfTheLaboratory();
    void rowsFollowThePatternAndTheMode();
    void operandsReadPatternsAndPutBackWhatIsRefused_data();
    void operandsReadPatternsAndPutBackWhatIsRefused();
    void longExactResultIsCutAndCopiedWhole();
    void keepCommitsTheResultUnderTheMode();
    void negativeZeroReadsAndShowsAsMinusZero();
    void refusalIsSaidAtTheEntry();
    void comparisonAtTheEdges_data();
    void comparisonAtTheEdges();

  private:
    // Found by object name in init and not owned here; the widgets belong to the laboratory's
    // window.
    TFloatTab *tab = nullptr;
    QLineEdit *edB = nullptr, *edC = nullptr;
    QComboBox *cbRounding = nullptr;
    TLabTable *tblFloat = nullptr;

    // Reads through the model rather than the painted table, so a test sees the exact string given
    // for a role: the cell's text by default, or its tooltip with Qt::ToolTipRole.
    QString Text(int row, int column, int role = Qt::DisplayRole) const {
        return tblFloat->model()->index(row, column).data(role).toString();
    }
    QString Cell(machine::FloatOp op, Column column) const { return Text(RowOf(op), column); }
    // Makes the operation's row current, which is what the keys sent afterwards act on: Return
    // keeps its result and Shift+F10 opens its menu.
    void ChooseRow(machine::FloatOp op) {
        tblFloat->setFocus();
        tblFloat->setCurrentIndex(tblFloat->model()->index(RowOf(op), 0));
    }
    // The name must be that of a label in the tab, as the lookup is used without a test. The text
    // comes back as set, markup included, and comparisonAtTheEdges relies on this to count
    // highlighted bits.
    QString Label(const char *name) const {
        return tab->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
};

void tst_FloatTab::init() {
    QVERIFY(Open());
    // F2 in the integer entry opens the laboratory, so the key must come before FindLab.
    QTest::keyClick(edInt, Qt::Key_F2);
    TLabWindow *lab = FindLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    tab = lab->findChild<TFloatTab *>(QStringLiteral("FloatTab"));
    QVERIFY(tab != nullptr);
    // The tab has to be the visible page before the tests give its table focus or click in it.
    lab->Tabs().setCurrentWidget(tab);
    edB = tab->findChild<QLineEdit *>(QStringLiteral("edB"));
    edC = tab->findChild<QLineEdit *>(QStringLiteral("edC"));
    cbRounding = tab->findChild<QComboBox *>(QStringLiteral("cbRounding"));
    tblFloat = tab->findChild<TLabTable *>(QStringLiteral("tblFloat"));
    // A failed check here makes Qt Test skip the test function, so the tests can use these four
    // pointers without checking them.
    QVERIFY(edB && edC && cbRounding && tblFloat);
}

void tst_FloatTab::isATabOfTheLaboratory() {
    TLabWindow *lab = FindLab();
    const int index = lab->Tabs().indexOf(tab);
    QCOMPARE(lab->Tabs().tabText(index), QStringLiteral("Flottants"));
    // Also fixes the tab's place, directly after this one.
    QCOMPARE(lab->Tabs().tabText(index - 1), QStringLiteral("Drapeaux"));
    QCOMPARE(tblFloat->model()->rowCount(), 6);
    QStringList operations, modes;
    for (int row = 0; row < tblFloat->model()->rowCount(); ++row)
        operations << Text(row, kOperation);
    QCOMPARE(operations, (QStringList{"A + B", "A − B", "A × B", "A ÷ B", "√A", "A × B + C"}));
    for (int i = 0; i < cbRounding->count(); ++i)
        modes << cbRounding->itemText(i);
    QCOMPARE(modes, (QStringList{"Au plus près (pair)", "Vers −∞", "Vers +∞", "Vers zéro"}));
    // The starting operands, B = 1 and C = 0, are what a refused entry puts back in the later
    // tests.
    QCOMPARE(edB->text(), QStringLiteral("1"));
    QCOMPARE(edC->text(), QStringLiteral("0"));
}

void tst_FloatTab::rowsFollowThePatternAndTheMode() {
    Enter(edDouble, QStringLiteral("0.1"));
    QCOMPARE(Label("lblA"), QStringLiteral("0.1 ($3FB999999999999A)"));
    Enter(edB, QStringLiteral("0.2"));
    // The shortest text that reads back to the result: 0.1 + 0.2 is not 0.3.
    QCOMPARE(Cell(machine::FloatOp::Add, kResult), QStringLiteral("0.30000000000000004"));
    // The exact sum lies halfway between the patterns ending in 333 and 334. Nearest takes the
    // even one, 334, which is half a unit in the last place above the exact value: hence the error
    // 0.5. Rounding down takes 333 and the error becomes -0.5.
    QCOMPARE(Cell(machine::FloatOp::Add, kHex), QStringLiteral("$3FD3333333333334"));
    QCOMPARE(Cell(machine::FloatOp::Add, kExceptions), QStringLiteral("inexact"));
    QCOMPARE(Cell(machine::FloatOp::Add, kError), QStringLiteral("0.5"));
    // The exact value goes on as 0.30000000000000001665…, so the cell is cut after eighteen
    // decimals, not rounded; rounding would end it in 17.
    QCOMPARE(Cell(machine::FloatOp::Add, kExact), QStringLiteral("0.300000000000000016…"));
    cbRounding->setCurrentIndex(static_cast<int>(machine::Rounding::Down));
    QCOMPARE(Cell(machine::FloatOp::Add, kHex), QStringLiteral("$3FD3333333333333"));
    QCOMPARE(Cell(machine::FloatOp::Add, kError), QStringLiteral("-0.5"));

    // The pattern is A, live: 1 / 0 and the root of -1.
    Enter(edB, QStringLiteral("0"));
    // B is already 0 when A changes, so the quotient can turn from +Inf to -Inf only if the rows
    // are recomputed on a change of the pattern alone.
    Enter(edDouble, QStringLiteral("-1"));
    QCOMPARE(Cell(machine::FloatOp::Div, kResult), QStringLiteral("-Inf"));
    QCOMPARE(Cell(machine::FloatOp::Div, kExceptions), QStringLiteral("div. par zéro"));
    QCOMPARE(Cell(machine::FloatOp::Div, kError), QStringLiteral("—"));
    // The root of a negative number gives the default quiet NaN, here with its sign bit set, so
    // the pattern is compared instead of a text.
    QCOMPARE(Cell(machine::FloatOp::Sqrt, kHex), QStringLiteral("$FFF8000000000000"));
    QCOMPARE(Cell(machine::FloatOp::Sqrt, kExceptions), QStringLiteral("invalide"));
    Enter(edC, QStringLiteral("2.5"));
    // -1 × 0 + 2.5 is exactly 2.5, so no exception is raised even though the mode is still
    // downward.
    QCOMPARE(Cell(machine::FloatOp::Fma, kResult), QStringLiteral("2.5"));
    QCOMPARE(Cell(machine::FloatOp::Fma, kExceptions), QStringLiteral("aucune"));

    // Every cell and tooltip is the views' text for this state.
    for (int op = 0; op < machine::kFloatOpCount; ++op) {
        // The arguments restate the state reached above: mode Down, A = -1, B = 0 and C = 2.5, as
        // patterns. Changing an entry earlier in this test means changing them too.
        const views::FloatRow row =
            views::FloatRowTexts(static_cast<machine::FloatOp>(op), machine::Rounding::Down,
                                 0xBFF0000000000000, 0, 0x4004000000000000);
        for (int column = 0; column < tblFloat->model()->columnCount(); ++column) {
            QCOMPARE(Text(op, column), Utf8(row.cells[static_cast<std::size_t>(column)]));
            QCOMPARE(Text(op, column, Qt::ToolTipRole),
                     Utf8(row.tips[static_cast<std::size_t>(column)]));
        }
    }
}

// Accepted rows expect the operand rewritten in its display form and the ordinary tooltip. Refused
// rows expect the starting "1" back and a tooltip that opens with the reason.
void tst_FloatTab::operandsReadPatternsAndPutBackWhatIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip"); // the start of the entry's tooltip
    QTest::newRow("a real") << "2.5E-3"
                            << "0.0025" << Utf8(views::kFloatOperandTip);
    // A NaN is shown as its pattern, in capitals, because a plain "NaN" would lose the payload and
    // the signalling bit.
    QTest::newRow("a signalling NaN by its pattern")
        << "$7ff0000000000001"
        << "$7FF0000000000001" << Utf8(views::kFloatOperandTip);
    // Missing leading digits count as zeros, so "$1" is the smallest subnormal. The fifteen digits
    // shown still read back to pattern 1, which the test needs when it reads the shown text again.
    QTest::newRow("a short pattern") << "$1"
                                     << "4.94065645841247E-324" << Utf8(views::kFloatOperandTip);
    QTest::newRow("a space") << "1 5"
                             << "1"
                             << "Une espace refuse le texte";
    QTest::newRow("a bad hex digit") << "$12G"
                                     << "1"
                                     << "« G » n'est pas un chiffre hexadécimal";
    // A one followed by sixteen zeros is 2^64, the first value that no longer fits in 64 bits.
    QTest::newRow("seventeen hex digits") << "$10000000000000000"
                                          << "1"
                                          << "Plus de 16 chiffres hexadécimaux";
    QTest::newRow("no digits") << "$"
                               << "1"
                               << "Aucun chiffre après « $ »";
    QTest::newRow("a word") << "deux"
                            << "1"
                            << "Ni un nombre réel";
}

void tst_FloatTab::operandsReadPatternsAndPutBackWhatIsRefused() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    // A is 3, so the product depends on B: a refused entry must leave 3 × 1 in the row.
    Enter(edDouble, QStringLiteral("3"));
    Enter(edB, typed);
    QCOMPARE(edB->text(), shown);
    QVERIFY2(edB->toolTip().startsWith(tip), qPrintable(edB->toolTip()));
    // The rows use the operand read, or the one kept.
    const auto b = views::ReadOperand(shown.toStdString()).pattern;
    QVERIFY(b.has_value());
    // 0x4008000000000000 is the 3 typed above. The mode is the one a fresh tab starts with.
    const views::FloatRow row = views::FloatRowTexts(
        machine::FloatOp::Mul, machine::Rounding::Nearest, 0x4008000000000000, *b, 0);
    QCOMPARE(Cell(machine::FloatOp::Mul, kHex), Utf8(row.cells[kHex]));
}

void tst_FloatTab::longExactResultIsCutAndCopiedWhole() {
    Enter(edInt, QStringLiteral("1")); // the smallest subnormal
    Enter(edB, QStringLiteral("$0000000000000001"));
    const QString cut = Cell(machine::FloatOp::Mul, kExact);
    QCOMPARE(cut, QStringLiteral("0.000000000000000000…"));
    const QString tip = Text(RowOf(machine::FloatOp::Mul), kExact, Qt::ToolTipRole);
    // The square of 2^-1074 is 2^-2148, which has exactly 2148 decimals; with "0." in front that
    // makes 2150 characters. A negative power of two always ends in 5, so the next check shows
    // that the last digit is there.
    QVERIFY(tip.startsWith(
        QStringLiteral("Résultat exact (mathématique), avant l'arrondi, 2150 caractères :\n")));
    QVERIFY(tip.endsWith(QStringLiteral("5")));

    // The row's menu copies every digit; "Copier" first copies the cell as shown.
    QApplication::clipboard()->clear();
    QStringList items;
    // Armed before the key press, because the open menu holds up the code below until it closes.
    // The callback runs while the menu is up, records its actions, triggers the third and closes
    // it; without the close the test would hang.
    QTimer::singleShot(0, [&items] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction *action : menu->actions())
            items << action->text();
        menu->actions().at(2)->trigger();
        menu->close();
    });
    ChooseRow(machine::FloatOp::Mul);
    QTest::keyClick(tblFloat, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(items, (QStringList{"Copier", "Garder le résultat", Utf8(views::kFloatCopyExact)}));
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied.size(), 2150);
    QVERIFY(copied.startsWith(QStringLiteral("0.000")));
    // The tooltip breaks the digits over several lines after its heading. Dropping the heading and
    // the breaks must give the copied text, which has none.
    QCOMPARE(tip.mid(tip.indexOf(QLatin1Char('\n')) + 1).remove(QLatin1Char('\n')), copied);
}

void tst_FloatTab::comparisonAtTheEdges_data() {
    QTest::addColumn<QString>("a"); // typed into the integer entry
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<int>("marked"); // the bits highlighted in both lines
    // The zeros differ in bit 63 yet compare equal and lie no step apart. One differing bit is
    // marked once in each line, hence 2.
    QTest::newRow("+0 and -0") << "0"
                               << "-0"
                               << "A = B"
                               << "Pas de A à B : 0"
                               << "Premier bit différent : 63 (signe)" << 2;
    // A is the smallest negative number and B the smallest positive one. The two zeros share one
    // place, so the walk takes 2 steps: up to zero, then up to B.
    QTest::newRow("across zero") << "$8000000000000001"
                                 << "5E-324"
                                 << "A < B"
                                 << "Pas de A à B : 2"
                                 << "Premier bit différent : 63 (signe)" << 2;
    // Each infinity lies 0x7FF0000000000000 places from zero, and twice that is
    // 18437736874454810624. The count is negative because B is below A, and its size is beyond a
    // signed 64-bit integer.
    QTest::newRow("the infinities") << "$7FF0000000000000"
                                    << "-Inf"
                                    << "A > B"
                                    << "Pas de A à B : -18437736874454810624"
                                    << "Premier bit différent : 63 (signe)" << 2;
    QTest::newRow("the same") << "$3FF0000000000000"
                              << "1"
                              << "A = B"
                              << "Pas de A à B : 0"
                              << "Motifs identiques" << 0;
    // The patterns differ in bit 62 and in bit 51, the top of the fraction. Only the higher is
    // named, but both are marked in both lines, which gives 4.
    QTest::newRow("a NaN") << "$3FF0000000000000"
                           << "$7FF8000000000000"
                           << "A et B non ordonnés (un NaN)"
                           << "Pas de A à B : aucun, un NaN n'a pas de place"
                           << "Premier bit différent : 62 (exposant)" << 4;
}

void tst_FloatTab::comparisonAtTheEdges() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, order);
    QFETCH(QString, steps);
    QFETCH(QString, difference);
    QFETCH(int, marked);
    Enter(edInt, a);
    Enter(edB, b);
    QCOMPARE(Label("lblOrder"), order);
    QCOMPARE(Label("lblSteps"), steps);
    QCOMPARE(Label("lblDifference"), difference);
    // Counts the opening bold tags in the label's markup, one for each marked bit in these rows.
    QCOMPARE(Label("lblBits").count(QStringLiteral("<b ")), marked);
}

// Enter or a double-click on an operation makes its result, under the mode chosen, the
// pattern; the history names the operation and the mode.
void tst_FloatTab::keepCommitsTheResultUnderTheMode() {
    Enter(edDouble, QStringLiteral("1"));
    Enter(edB, QStringLiteral("3"));
    cbRounding->setCurrentIndex(static_cast<int>(machine::Rounding::Up));
    // Taken after the operands are entered, since typing A may itself add to the history; the
    // difference then measures the Return key alone.
    const std::size_t entries = TMainFormPeer::CommitHistory(*form).Size();
    ChooseRow(machine::FloatOp::Div);
    QTest::keyClick(tblFloat, Qt::Key_Return);
    // 1/3 to nearest ends in 5555; rounding up gives 5556, so this also proves that the chosen
    // mode was used. Comparing bits avoids any tolerance.
    QCOMPARE(std::bit_cast<quint64>(TMainFormPeer::Value(*form)), quint64{0x3FD5555555555556});
    QCOMPARE(TMainFormPeer::CommitHistory(*form).Size(), entries + 1);
    QCOMPARE(Utf8(TMainFormPeer::CommitHistory(*form)[TMainFormPeer::CommitHistory(*form).Current()]
                      .origin),
             QStringLiteral("A ÷ B, vers +∞"));
    // The tab follows at once: A is now the quotient.
    QCOMPARE(Label("lblA"), QStringLiteral("0.33333333333333337 ($3FD5555555555556)"));
    // visualRect answers in viewport coordinates, so the mouse events below go to the viewport and
    // not to the table itself.
    const QRect cell =
        tblFloat->visualRect(tblFloat->model()->index(RowOf(machine::FloatOp::Sqrt), 1));
    QTest::mouseClick(tblFloat->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tblFloat->viewport(), Qt::LeftButton, {}, cell.center());
    // A is now the quotient kept above. B and C are passed as 0, although the tab still holds B =
    // 3, because the root uses A alone.
    QCOMPARE(
        std::bit_cast<quint64>(TMainFormPeer::Value(*form)),
        machine::Operate(machine::FloatOp::Sqrt, machine::Rounding::Up, 0x3FD5555555555556, 0, 0)
            .bits);
    QCOMPARE(Utf8(TMainFormPeer::CommitHistory(*form)[TMainFormPeer::CommitHistory(*form).Current()]
                      .origin),
             QStringLiteral("√A, vers +∞"));
}

// Negative zero, which the modes make (1 - 1 rounded down), reads and shows as "-0".
void tst_FloatTab::negativeZeroReadsAndShowsAsMinusZero() {
    Enter(edDouble, QStringLiteral("1"));
    Enter(edB, QStringLiteral("1"));
    cbRounding->setCurrentIndex(static_cast<int>(machine::Rounding::Down));
    // An exact zero from 1 - 1 is +0 in the other modes; only downward rounding makes it -0.
    QCOMPARE(Cell(machine::FloatOp::Sub, kResult), QStringLiteral("-0"));
    QCOMPARE(Cell(machine::FloatOp::Sub, kHex), QStringLiteral("$8000000000000000"));
    Enter(edB, QStringLiteral("-0"));
    QCOMPARE(edB->text(), QStringLiteral("-0"));
    // 1 × -0 is -0 in any mode, so this shows that the sign of the typed operand reached the
    // computation and not just the entry's text.
    QCOMPARE(Cell(machine::FloatOp::Mul, kResult), QStringLiteral("-0"));
    ChooseRow(machine::FloatOp::Mul);
    QTest::keyClick(tblFloat, Qt::Key_Return);
    // Keeping the product carries the sign into the pattern itself, where A shows it again.
    QCOMPARE(Label("lblA"), QStringLiteral("-0 ($8000000000000000)"));
}

// A refused operand says why at its entry, as a refused lane does at its cell.
void tst_FloatTab::refusalIsSaidAtTheEntry() {
    Enter(edB, QStringLiteral("$12G"));
    // Polls, because the tooltip need not be up as soon as the entry is refused. This checks the
    // tip on screen, whereas the data-driven test reads the entry's own tooltip property.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("« G » n'est pas un chiffre hexadécimal"));
    QCOMPARE(edB->text(), QStringLiteral("1"));
}

QTEST_MAIN(tst_FloatTab)
#include "float_tab_test.moc"
