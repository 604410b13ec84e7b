// The laboratory's Conversions tab as a person uses it: it follows the committed pattern, marks
// the results that are not the exact value, explains each cell in its tooltip, and a cell
// activated commits its result as stored in memory.
#include "lab/conversions_tab.h"
#include "lab/lab_window.h"
#include "mainform.h"
#include "window_driver.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <bit>
#include <cstdint>

using window_driver::Enter;
using window_driver::FindLab;

namespace {

// Reads the display role straight from the model, so the text compared includes the " *" mark and
// does not depend on the cell being scrolled into view.
QString Shown(QTableView *view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// Enumerator values serve directly as column numbers of tblToInteger, so a reordered IntType would
// move every expectation; the header check for u16 guards this.
constexpr int kI32 = static_cast<int>(machine::IntType::i32);
constexpr int kU16 = static_cast<int>(machine::IntType::u16);
constexpr int kI8 = static_cast<int>(machine::IntType::i8);

// The enumerator's value is the row in tblToInteger. The exceptions row is no IntRule here and is
// written as the plain number 10.
int Row(machine::IntRule rule) {
    return static_cast<int>(rule);
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so every case
// begins with a newly opened window and no pattern left over from the case before.
class tst_ConversionsTab : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup() { form.reset(); }

    void isATabOfTheLaboratory();
    void cellsFollowTheCommittedPattern_data();
    void cellsFollowTheCommittedPattern();
    void tipsExplainTheCell();
    void anActivatedCellBecomesThePattern_data();
    void anActivatedCellBecomesThePattern();
    void aCellWithoutAValueCommitsNothing();
    void tablesShowEveryCellWhole();

  private:
    TConversionsTab *tab = nullptr;
    QTableView *tblToInteger = nullptr, *tblToFloat = nullptr, *tblFromInteger = nullptr;

    // Turns the section number of a data row into its table: 0 to integer, 1 to float, and any
    // other value from integer.
    QTableView *View(int section) const {
        return section == 0 ? tblToInteger : section == 1 ? tblToFloat : tblFromInteger;
    }
    // The prefix picks the entry: "int -1" drops its four leading characters and commits "-1" as a
    // pattern in the Integer entry, while "1e10" goes whole to the Double entry.
    void EnterValue(const QString &entry) {
        if (entry.startsWith(QStringLiteral("int ")))
            Enter(edInt, entry.mid(4));
        else
            Enter(edDouble, entry);
    }
    // Scrolls first, because visualRect is in viewport coordinates and a cell out of sight would
    // put the mouse events outside the viewport. The single click precedes the double one, as it
    // does with a real mouse.
    void Activate(QTableView *view, int row, int column) {
        const QModelIndex index = view->model()->index(row, column);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
};

void tst_ConversionsTab::init() {
    QVERIFY(Open());
    // F2 in the Integer entry brings up the laboratory, so it has to come before FindLab.
    QTest::keyClick(edInt, Qt::Key_F2);
    TLabWindow *lab = FindLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    tab = lab->findChild<TConversionsTab *>(QStringLiteral("ConversionsTab"));
    QVERIFY(tab != nullptr);
    // The tables must be on the current tab: those of a hidden page have no dependable geometry
    // for the clicks and width checks.
    lab->Tabs().setCurrentWidget(tab);
    tblToInteger = tab->findChild<QTableView *>(QStringLiteral("tblToInteger"));
    tblToFloat = tab->findChild<QTableView *>(QStringLiteral("tblToFloat"));
    tblFromInteger = tab->findChild<QTableView *>(QStringLiteral("tblFromInteger"));
    // findChild gives null for a name it does not find; stopping here keeps the test function from
    // running on a null table.
    QVERIFY(tblToInteger && tblToFloat && tblFromInteger);
}

void tst_ConversionsTab::isATabOfTheLaboratory() {
    TLabWindow *lab = FindLab();
    QCOMPARE(lab->Tabs().tabText(lab->Tabs().indexOf(tab)), QStringLiteral("Conversions"));
    // Eleven rows make 10 the last one, the exceptions row that the data below addresses by
    // number.
    QCOMPARE(tblToInteger->model()->rowCount(), 11);
    QCOMPARE(tblToInteger->model()->columnCount(), 8);
    QCOMPARE(tblToFloat->model()->rowCount(), 9);
    QCOMPARE(tblFromInteger->model()->rowCount(), 4);
    QCOMPARE(tblToInteger->model()->headerData(5, Qt::Vertical).toString(),
             QStringLiteral("WebAssembly saturé"));
    QCOMPARE(tblToInteger->model()->headerData(10, Qt::Vertical).toString(),
             QStringLiteral("Exceptions"));
    QCOMPARE(tblToInteger->model()->headerData(kU16, Qt::Horizontal).toString(),
             QStringLiteral("u16"));
    QCOMPARE(tblToFloat->model()->headerData(7, Qt::Vertical).toString(),
             QStringLiteral("f16 via f32"));
    QCOMPARE(tblToFloat->model()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("Vers zéro"));
    QCOMPARE(tblFromInteger->model()->headerData(3, Qt::Vertical).toString(),
             QStringLiteral("uint64 → f32"));
}

void tst_ConversionsTab::cellsFollowTheCommittedPattern_data() {
    QTest::addColumn<QString>("entry"); // entered in the Double entry, or after "int " in Integer
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    // 10^10 is above the i32 maximum of 2147483647, so each rule shows its own answer: x86 gives
    // -2^31, RISC-V the maximum, and wasm a trap instead of a number.
    QTest::newRow("x86 i32 of 1e10")
        << "1e10" << 0 << Row(machine::IntRule::x86) << kI32 << "-2147483648 *";
    QTest::newRow("RISC-V i32 of 1e10")
        << "1e10" << 0 << Row(machine::IntRule::riscv) << kI32 << "2147483647 *";
    QTest::newRow("wasm traps") << "1e10" << 0 << Row(machine::IntRule::wasm) << kI32 << "piège *";
    QTest::newRow("C is undefined")
        << "-1" << 0 << Row(machine::IntRule::c) << kU16 << "indéfini *";
    // Java goes through a 32-bit int: -1 is all ones, and its low 16 bits read as unsigned give
    // 65535.
    QTest::newRow("Java narrows the int")
        << "-1" << 0 << Row(machine::IntRule::java) << kU16 << "65535 *";
    // The dash stands where the rule has no such conversion, and it carries no mark.
    QTest::newRow("no x86 byte") << "-1" << 0 << Row(machine::IntRule::x86) << kI8 << "—";
    QTest::newRow("exact is unmarked") << "3" << 0 << Row(machine::IntRule::rust) << kI8 << "3";
    QTest::newRow("exceptions") << "3.5" << 0 << 10 << kI8 << "inexact";
    // Column 1 rounds down. The float nearest to 0.1 lies slightly above it, so the answer is the
    // one below, 0.099999994.
    QTest::newRow("f32 of 0.1 down") << "0.1" << 1 << 0 << 1 << "0.099999994 *";
    // With three fraction bits the step between 256 and 512 is 32, so 464 is halfway between 448
    // and 480; the tie goes to 448, whose last fraction bit is 0.
    QTest::newRow("e4m3 of 464") << "464" << 1 << 4 << 0 << "448 *";
    QTest::newRow("f16 of 1.5") << "1.5" << 1 << 1 << 1 << "1.5";
    QTest::newRow("int64 -1 to f32") << "int -1" << 2 << 1 << 0 << "-1";
    // The same bits as int64 -1, read as unsigned. Float holds 24 significant bits, so the value
    // below 2^64 is 2^64 - 2^40, about 1.8446743e+19; rounding to nearest would give 2^64.
    QTest::newRow("uint64 2^64 - 1 to f32") << "int -1" << 2 << 3 << 3 << "1.8446743e+19 *";
}

void tst_ConversionsTab::cellsFollowTheCommittedPattern() {
    QFETCH(QString, entry);
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, shown);
    EnterValue(entry);
    QCOMPARE(Shown(View(section), row, column), shown);
}

void tst_ConversionsTab::tipsExplainTheCell() {
    Enter(edDouble, QStringLiteral("0.1"));
    const QString tip =
        tblToFloat->model()->index(0, 1).data(Qt::ToolTipRole).toString(); // f32, down
    QVERIFY2(tip.contains(QStringLiteral("cvtsd2ss")), qPrintable(tip));
    // One below $3DCCCCCD, the pattern that rounding to nearest gives, so this also proves that
    // the tip follows the column's direction.
    QVERIFY2(tip.contains(QStringLiteral("$3DCCCCCC")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("Exceptions : inexact")), qPrintable(tip));
    const QString x86 = tblToInteger->model()
                            ->index(Row(machine::IntRule::x86), kI32)
                            .data(Qt::ToolTipRole)
                            .toString();
    QVERIFY2(x86.contains(QStringLiteral("cvttsd2si")), qPrintable(x86));
}

void tst_ConversionsTab::anActivatedCellBecomesThePattern_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<qint64>("pattern");
    // -2.5 truncates to -2, whose single byte is FE. The upper seven bytes become zero, so the
    // pattern is 254 and not a sign-extended -2.
    QTest::newRow("i8 -2, one byte in memory")
        << "-2.5" << 0 << Row(machine::IntRule::rust) << kI8 << qint64{0xFE};
    QTest::newRow("f32 of 0.1") << "0.1" << 1 << 0 << 0 << qint64{0x3DCCCCCD};
    // The bits of -1.0 exceed the largest qint64, so they are cast bit for bit; brace
    // initialisation would reject the narrowing.
    QTest::newRow("int64 -1 to f64")
        << "int -1" << 2 << 0 << 0 << std::bit_cast<qint64>(std::uint64_t{0xBFF0000000000000});
}

// The last check reads the new pattern as a double. 0xFE and 0x3DCCCCCD are tiny subnormals that
// truncate to an inexact 0, hence "0 *"; the negative pattern is exactly -1.0, hence an unmarked
// "-1".
void tst_ConversionsTab::anActivatedCellBecomesThePattern() {
    QFETCH(QString, entry);
    QFETCH(int, section);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(qint64, pattern);
    EnterValue(entry);
    Activate(View(section), row, column);
    QCOMPARE(edInt->text(), QString::number(pattern));
    // The tab follows the new pattern.
    QCOMPARE(Shown(tblToInteger, Row(machine::IntRule::c), static_cast<int>(machine::IntType::i64)),
             pattern < 0 ? QStringLiteral("-1") : QStringLiteral("0 *"));
}

void tst_ConversionsTab::aCellWithoutAValueCommitsNothing() {
    Enter(edDouble, QStringLiteral("1e10"));
    // Taken after the entry is committed, so it is the pattern of 1e10 that the activation must
    // leave alone.
    const QString before = edInt->text();
    Activate(tblToInteger, Row(machine::IntRule::wasm), kI32);
    QCOMPARE(edInt->text(), before);
}

// Every row and column of the three tables is in sight within its table (the tab scrolls, not
// the tables), and no integer result is cut short, the widest of each type included.
void tst_ConversionsTab::tablesShowEveryCellWhole() {
    // A NaN, minus infinity, a value far below every integer range, a small negative fraction, and
    // 1e19, which lies between 2^63 and 2^64 and so fits u64 but not i64.
    for (const QString &entry :
         {QStringLiteral("int $7FF8000000000000"), QStringLiteral("int $FFF0000000000000"),
          QStringLiteral("-1e300"), QStringLiteral("-2.5"), QStringLiteral("1e19")}) {
        EnterValue(entry);
        for (int section = 0; section < 3; ++section) {
            QTableView *view = View(section);
            const QFontMetrics metrics = view->fontMetrics();
            for (int row = 0; row < view->model()->rowCount(); ++row)
                for (int column = 0; column < view->model()->columnCount(); ++column) {
                    const QModelIndex index = view->model()->index(row, column);
                    const QRect cell = view->visualRect(index);
                    // A bare failure inside these nested loops would not tell which cell failed,
                    // so the message carries entry, table, row and column.
                    const QString where = QStringLiteral("%1 in %2, row %3, column %4")
                                              .arg(entry, view->objectName())
                                              .arg(row)
                                              .arg(column);
                    QVERIFY2(view->viewport()->rect().contains(cell), qPrintable(where));
                    // Strictly less, so at least one pixel of the cell is left beside the text.
                    QVERIFY2(metrics.horizontalAdvance(index.data().toString()) < cell.width(),
                             qPrintable(where + QStringLiteral(": ") + index.data().toString()));
                }
        }
    }
}

// Supplies main with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(tst_ConversionsTab)
#include "conversions_tab_test.moc"
