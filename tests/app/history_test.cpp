// The history of the patterns, driven as a person drives it: commits of every kind, then
// Alt+Left and Alt+Right, under the offscreen platform.
#include "mainform.h"
#include "view_texts.h"
#include "window_driver.h"

#include "views/history.h"
#include "views/views.h"

#include "lab/lab_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <bit>
#include <cstdint>

using window_driver::Enter;
using window_driver::Type;

// Runs the main window through simulated keys and clicks, then compares what it shows with the
// list of committed patterns it keeps. Tests commit patterns through the entries, read the list
// with History(), and let CheckShows compare the window with texts computed by the views
// functions, so a failure points to the window's wiring or to the list's position. An Act value
// stands for one gesture: everyKindOfCommitEnters_data puts it in a table row, and the switch in
// everyKindOfCommitEnters carries it out. Each test function, and each table row, starts on a
// window of its own.
enum class Act { IntEnter, DoubleEnter, SignClick, IntUp, DoubleDown, PageUp, SwapBytes };
// The test table keeps its cells by meta-type, so Act has to be known there for addColumn and
// QFETCH to carry it.
Q_DECLARE_METATYPE(Act)

class tst_History : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. A new window's history
    // already holds one entry, the pattern 0, so the sizes expected below are one more than the
    // number of changes made.
    void init() { QVERIFY(Open()); }
    // Also runs after a failed check, so the next test doesn't inherit this one's window or
    // history.
    void cleanup() { form.reset(); }

    void everyKindOfCommitEnters_data();
    void everyKindOfCommitEnters();
    void unchangedPatternAddsNothing();
    void backAndForward_data();
    void backAndForward();
    void newCommitDropsTheForwardPart();
    void holdsAThousandEntries();
    void laboratoryListsAndReturns();
    void stepsKeepTheMarkInView();
    void startsFromAPattern_data();
    void startsFromAPattern();

  private:
    const views::History &History() const { return TMainFormPeer::CommitHistory(*form); }

    // Commits through the integer entry as 16 zero-filled hexadecimal digits: 5 is typed as
    // $0000000000000005. In this form a pattern with bit 63 set needs no minus sign.
    void EnterBits(quint64 bits) {
        Enter(edInt, QStringLiteral("$%1").arg(bits, 16, 16, QLatin1Char('0')));
    }

    // Every view shows the pattern, and the flags line its sum with the stored addend.
    void CheckShows(quint64 bits) {
        // Compared as bits, not as doubles: 0xFFFFFFFFFFFFFFFF is a NaN, which is unequal even to
        // itself, and 0 equals -0 although their patterns differ.
        QCOMPARE(std::bit_cast<quint64>(TMainFormPeer::Value(*form)), bits);
        for (const ViewText &view : ViewTexts(bits)) {
            const QWidget *control = form->findChild<QWidget *>(QLatin1String(view.control));
            // Reading the text as a property serves line edits and labels alike, whichever kind of
            // control the name finds.
            QCOMPARE(control->property("text").toString(), view.text);
        }
        // The addend is not part of a history entry. The expected line is therefore worked out
        // from the pattern shown and the addend the form holds now.
        const std::string flags = views::FlagsLine(
            views::SumFlags(std::bit_cast<qint64>(bits), TMainFormPeer::IntAdd(*form)));
        QCOMPARE(txtFlags->text(), QString::fromLatin1(flags.data()));
    }

    void SwapFromTheHexMenu() {
        // The event carries the same point twice, in the line's own coordinates and in the
        // screen's.
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(20, 10),
                               txtHexa->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(txtHexa, &open);
        QMenu *menu = nullptr;
        // Waits for the popup, since the menu may need turns of the event loop before it is the
        // active one.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Inverser l'ordre des octets"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
};

// The text column stays empty for acts that type nothing. In the step rows, 0x3FF0000000000000 is
// 1: the double just below it is the pattern minus one, 0x3FEFFFFFFFFFFFFF, and Page Up leads to
// 2, whose exponent field is 0x400 instead of 0x3FF. The sign box sets bit 63 and leaves the 5
// below it alone.
void tst_History::everyKindOfCommitEnters_data() {
    QTest::addColumn<quint64>("start");
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("pattern");
    QTest::addColumn<QString>("origin");
    QTest::newRow("integer") << quint64{5} << Act::IntEnter << QStringLiteral("42") << quint64{42}
                             << QStringLiteral("Integer");
    QTest::newRow("double") << quint64{5} << Act::DoubleEnter << QStringLiteral("1")
                            << quint64{0x3FF0000000000000} << QStringLiteral("Double");
    QTest::newRow("sign box") << quint64{5} << Act::SignClick << QString()
                              << quint64{0x8000000000000005} << QStringLiteral("bit 63");
    QTest::newRow("integer up") << quint64{5} << Act::IntUp << QString() << quint64{6}
                                << QStringLiteral("Haut");
    QTest::newRow("double down") << quint64{0x3FF0000000000000} << Act::DoubleDown << QString()
                                 << quint64{0x3FEFFFFFFFFFFFFF} << QStringLiteral("Bas");
    QTest::newRow("page up") << quint64{0x3FF0000000000000} << Act::PageUp << QString()
                             << quint64{0x4000000000000000} << QStringLiteral("Page haut");
    QTest::newRow("byte swap") << quint64{0x0102030405060708} << Act::SwapBytes << QString()
                               << quint64{0x0807060504030201} << QStringLiteral("Octets inversés");
}

// Each commit enters with its origin; a typed text committed by a step enters on its own.
void tst_History::everyKindOfCommitEnters() {
    QFETCH(quint64, start);
    QFETCH(Act, act);
    QFETCH(QString, text);
    QFETCH(quint64, pattern);
    QFETCH(QString, origin);
    EnterBits(start);
    // Taken after the start pattern is in, because that commit adds an entry too.
    const std::size_t size = History().Size();
    switch (act) {
    case Act::IntEnter:
        Enter(edInt, text);
        break;
    case Act::DoubleEnter:
        Enter(edDouble, text);
        break;
    case Act::SignClick:
        QTest::mouseClick(txtSign, Qt::LeftButton, {}, txtSign->rect().center());
        break;
    case Act::IntUp:
        QTest::keyClick(edInt, Qt::Key_Up);
        break;
    case Act::DoubleDown:
        QTest::mouseClick(edDouble, Qt::LeftButton);
        QTest::keyClick(edDouble, Qt::Key_Down);
        break;
    case Act::PageUp:
        QTest::mouseClick(edDouble, Qt::LeftButton);
        QTest::keyClick(edDouble, Qt::Key_PageUp);
        break;
    case Act::SwapBytes:
        SwapFromTheHexMenu();
        break;
    }
    // Exactly one more: a commit that went unrecorded and one recorded twice both fail here.
    QCOMPARE(History().Size(), size + 1);
    const views::HistoryEntry &last = History()[History().Current()];
    QCOMPARE(last.pattern, pattern);
    QCOMPARE(QString::fromStdString(last.origin), origin);
    // The time depends on the run, so only its length is compared.
    QCOMPARE(QString::fromStdString(last.time).size(), 8); // HH:mm:ss
}

// Commits that leave the pattern as it was: the same text again, another spelling of it, a
// refused text, the double entry's own text, a step at the end of the range, the addend.
void tst_History::unchangedPatternAddsNothing() {
    Enter(edInt, QStringLiteral("42"));
    QCOMPARE(History().Size(), std::size_t{2});
    Enter(edInt, QStringLiteral("42"));
    // $2A is 2 × 16 + 10 = 42, the pattern already there.
    Enter(edInt, QStringLiteral("$2A"));
    Enter(edInt, QStringLiteral("abc"));
    Enter(edDouble, edDouble->text());
    Enter(edDouble, QStringLiteral("nan"));
    // The addend changes the flags line but not the pattern, so neither typing it nor stepping it
    // may add an entry.
    Enter(edIntAdd, QStringLiteral("7"));
    QTest::keyClick(edIntAdd, Qt::Key_Up);
    QTest::keyClick(edIntAdd, Qt::Key_Tab);
    // The largest signed 64-bit integer, from which Up has nowhere to go.
    EnterBits(0x7FFFFFFFFFFFFFFF);
    const std::size_t size = History().Size();
    QTest::keyClick(edInt, Qt::Key_Up);
    QCOMPARE(History().Size(), size);
    // The three are the starting 0, 42 and the largest integer.
    QCOMPARE(History().Size(), std::size_t{3});
}

// Each row names the entry that receives the keys; the test finds it by object name.
void tst_History::backAndForward_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("integer entry") << QStringLiteral("edInt");
    QTest::newRow("double entry") << QStringLiteral("edDouble");
    QTest::newRow("addend entry") << QStringLiteral("edIntAdd");
}

// From wherever the focus is, Alt+Left and Alt+Right walk the history and commit its
// patterns as an integer commit does, the flags line included; at the ends nothing changes.
void tst_History::backAndForward() {
    QFETCH(QString, focus);
    // With an addend of 1 the flags depend on the pattern: 1 + 1 gives 2, while -1 + 1 gives 0
    // with a carry out. A flags line left over from the previous entry would show.
    Enter(edIntAdd, QStringLiteral("1"));
    Enter(edInt, QStringLiteral("1"));
    Enter(edDouble, QStringLiteral("-2"));
    Enter(edInt, QStringLiteral("-1"));
    auto *entry = form->findChild<QLineEdit *>(focus);
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::keyClick(entry, Qt::Key_Left, Qt::AltModifier);
    // The pattern of the double -2: sign bit set, exponent field 0x400, mantissa 0.
    CheckShows(0xC000000000000000);
    QTest::keyClick(entry, Qt::Key_Left, Qt::AltModifier);
    CheckShows(1);
    QTest::keyClick(entry, Qt::Key_Left, Qt::AltModifier);
    CheckShows(0);
    // One step more than there are entries behind: the walk stays on the oldest and does not wrap
    // round.
    QTest::keyClick(entry, Qt::Key_Left, Qt::AltModifier);
    CheckShows(0);
    QTest::keyClick(entry, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(entry, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(entry, Qt::Key_Right, Qt::AltModifier);
    CheckShows(0xFFFFFFFFFFFFFFFF);
    QTest::keyClick(entry, Qt::Key_Right, Qt::AltModifier);
    CheckShows(0xFFFFFFFFFFFFFFFF);
    // Walking only moves the position. The entries are still 0, 1, -2 as a double and -1.
    QCOMPARE(History().Size(), std::size_t{4});
}

// From 0, 1, 2, 3 two steps back reach 1. Committing 9 there removes 2 and 3, leaving 0, 1, 9, so
// Right has nothing ahead and Left finds 1.
void tst_History::newCommitDropsTheForwardPart() {
    Enter(edInt, QStringLiteral("1"));
    Enter(edInt, QStringLiteral("2"));
    Enter(edInt, QStringLiteral("3"));
    QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
    CheckShows(1);
    Enter(edInt, QStringLiteral("9"));
    QTest::keyClick(edInt, Qt::Key_Right, Qt::AltModifier);
    CheckShows(9);
    QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
    CheckShows(1);
    QCOMPARE(History().Size(), std::size_t{3});
}

// Past a thousand entries the oldest go: after 1,005 steps up from 0, going back stops at 6.
void tst_History::holdsAThousandEntries() {
    QTest::mouseClick(edInt, Qt::LeftButton);
    for (int step = 0; step < 1005; ++step)
        QTest::keyClick(edInt, Qt::Key_Up);
    CheckShows(1005);
    QCOMPARE(History().Size(), views::History::kCapacity);
    // The 1,005 steps and the starting 0 make 1,006 patterns, of which 6 to 1005 remain. The
    // oldest is 999 steps back, so the last key press also tests the stop at that end.
    for (int step = 0; step < 1000; ++step)
        QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
    CheckShows(6);
}

// The Historique tab lists every entry as the views write its row, the current one marked,
// follows new commits, and a double-click or Enter on a row returns there, the entries
// ahead kept, as Alt+Left does.
void tst_History::laboratoryListsAndReturns() {
    for (const char *text : {"1", "2", "3"})
        Enter(edInt, QLatin1String(text));
    QTest::keyClick(edInt, Qt::Key_F2);
    TLabWindow *lab = window_driver::FindLab();
    QVERIFY(lab != nullptr);
    QTabWidget &tabs = lab->Tabs();
    QCOMPARE(tabs.tabText(tabs.count() - 1), QStringLiteral("Historique"));
    tabs.setCurrentIndex(tabs.count() - 1);
    auto *table = lab->findChild<QTableView *>(QStringLiteral("tblHistory"));
    QVERIFY(table != nullptr);
    const QAbstractItemModel &model = *table->model();
    const auto text = [&](int row, int column) {
        return model.index(row, column).data().toString();
    };

    // Run again after each change, to show that the open table follows the history. The current
    // entry is checked in two places, the bold font and the table's own current index, which have
    // to agree with Current().
    const auto checkRows = [&] {
        QCOMPARE(model.rowCount(), static_cast<int>(History().Size()));
        // Widths are measured in bold because any row can become the current one.
        QFont bold = table->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        for (int row = 0; row < model.rowCount(); ++row) {
            const auto texts = views::HistoryRow(History()[static_cast<std::size_t>(row)]);
            for (int column = 0; column < 4; ++column) {
                QCOMPARE(text(row, column),
                         QString::fromStdString(texts[static_cast<std::size_t>(column)]));
                // Every text fits its column, the bold one too.
                if (column < 3)
                    QVERIFY(table->columnWidth(column) >
                            metrics.horizontalAdvance(text(row, column)));
            }
            QCOMPARE(model.index(row, 0).data(Qt::FontRole).value<QFont>().bold(),
                     row == int(History().Current()));
        }
        QCOMPARE(table->currentIndex().row(), static_cast<int>(History().Current()));
    };
    checkRows();
    // Row 3 holds the integer 3. Read as a double, that pattern is three times the smallest
    // subnormal, about 4.94E-324.
    QCOMPARE(text(3, 3), QStringLiteral("1.48219693752374E-323"));

    // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
    // table. Row 1 is the pattern 1.
    const QRect cell = table->visualRect(model.index(1, 2));
    // What a double-click delivers: a click, a press that comes again as a double-click, the
    // release.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, cell.center());
    CheckShows(1);
    checkRows();
    // Reaching 2 shows that returning to row 1 kept the entries ahead of it.
    QTest::keyClick(edInt, Qt::Key_Right, Qt::AltModifier);
    CheckShows(2);

    table->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    CheckShows(0);
    QCOMPARE(History().Size(), std::size_t{4});
    // A real commit made from row 0 does drop what was ahead: 1, 2 and 3 go, and 0 and 0.5 remain.
    Enter(edDouble, QStringLiteral("0.5"));
    checkRows();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(text(1, 1), QStringLiteral("Double"));
}

// Stepping back through a long history keeps the current row in sight, and the table
// scrolls by half pages as the mark leaves it, not at every step.
void tst_History::stepsKeepTheMarkInView() {
    // 200 steps make 201 entries, below the capacity, so none is dropped and the mark starts on
    // the last row.
    QTest::mouseClick(edInt, Qt::LeftButton);
    for (int step = 0; step < 200; ++step)
        QTest::keyClick(edInt, Qt::Key_Up);
    QTest::keyClick(edInt, Qt::Key_F2);
    TLabWindow *lab = window_driver::FindLab();
    QVERIFY(lab != nullptr);
    lab->Tabs().setCurrentIndex(lab->Tabs().count() - 1);
    auto *table = lab->findChild<QTableView *>(QStringLiteral("tblHistory"));
    QVERIFY(table != nullptr);
    // The row rectangles and the viewport height used below mean something only once the window
    // has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(lab));
    // The whole row has to lie inside the viewport; one cut off at an edge counts as out of view.
    const auto markInView = [&] {
        const QRect row = table->visualRect(table->model()->index(int(History().Current()), 0));
        return table->viewport()->rect().contains(row);
    };
    QVERIFY(markInView());
    int scrolls = 0;
    constexpr int kSteps = 150;
    for (int step = 0; step < kSteps; ++step) {
        const int before = table->verticalScrollBar()->value();
        QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
        QVERIFY2(markInView(), qPrintable(QStringLiteral("step %1").arg(step)));
        scrolls += table->verticalScrollBar()->value() != before ? 1 : 0;
    }
    // Whole rows only, as the division drops a partly visible one.
    const int rowsInView = table->viewport()->height() / table->rowHeight(0);
    // Also keeps the division in the next check from dividing by zero.
    QVERIFY(rowsInView >= 4);
    // Scrolling by half pages moves the table about once every rowsInView / 2 steps, with 2 more
    // allowed for the ends. With 10 rows in view the limit is 2 × 150 / 10 + 2 = 32, against 150
    // if every step scrolled.
    QVERIFY2(
        scrolls <= 2 * kSteps / rowsInView + 2,
        qPrintable(QStringLiteral("%1 scrolls, %2 rows in view").arg(scrolls).arg(rowsInView)));
}

void tst_History::startsFromAPattern_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("bits");
    QTest::newRow("sixteen digits")
        << QStringLiteral("$C000000000000000") << quint64{0xC000000000000000};
    // Fewer digits fill the low end: $3ff is 0x3FF, not a pattern beginning with 3FF.
    QTest::newRow("fewer digits") << QStringLiteral("$3ff") << quint64{0x3FF};
    // The pattern a new window has anyway; the history must still hold one entry and not two.
    QTest::newRow("zero") << QStringLiteral("$0") << quint64{0};
}

// Started on a pattern, the window shows it as after an integer commit, and the history has
// nowhere to go back to.
void tst_History::startsFromAPattern() {
    QFETCH(QString, text);
    QFETCH(quint64, bits);
    // Set before the start, so CheckShows also proves that the flags line takes the stored addend
    // into account.
    Enter(edIntAdd, QStringLiteral("1"));
    form->StartFrom(text);
    CheckShows(bits);
    // The starting pattern takes the place of the initial 0 and is not added after it.
    QCOMPARE(History().Size(), std::size_t{1});
    QCOMPARE(History()[0].pattern, bits);
    QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
    CheckShows(bits);
    // The first commit afterwards gives Left somewhere to return from, and it leads to the
    // starting pattern.
    EnterBits(5);
    QTest::keyClick(edInt, Qt::Key_Left, Qt::AltModifier);
    CheckShows(bits);
}

QTEST_MAIN(tst_History)
#include "history_test.moc"
