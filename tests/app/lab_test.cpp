// The laboratory window as the main window opens and feeds it: F2 and the context menus open
// it, it follows the pattern and the addend, and a tab's commit reaches the main window.
#include "lab/lab_window.h"
#include "mainform.h"
#include "window_driver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <bit>
#include <cstdint>
#include <vector>

using window_driver::Enter;
using window_driver::FindLab;
using window_driver::Type;

namespace {

// A tab that records what it is shown and commits on request.
class RecordingTab : public TLabTab {
  public:
    using TLabTab::TLabTab;
    // Stores a copy of each state in order of arrival, so a test can check the latest one with
    // back() and the number of deliveries with size().
    void ShowState(const LabState &state) override { shown.push_back(state); }
    // Emits the signal a tab uses to commit, with the pattern and an empty second argument, so a
    // test can commit from the laboratory without touching a control of a tab.
    void Send(std::uint64_t pattern) { Q_EMIT Commit(pattern, {}); }
    std::vector<LabState> shown;
};

// Walks the application's top-level widgets, where hidden windows are listed too, and adds 1 for
// each that qobject_cast accepts as a TLabWindow. A second laboratory is therefore counted even
// while it is closed but still alive.
int LabWindows() {
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<TLabWindow *>(widget) != nullptr;
    return count;
}

} // namespace

// The base OpenWindow supplies the form and the pointers to its controls. init opens a window
// before each test and cleanup destroys it afterwards, so no value, typed text or history passes
// from one test to the next.
class tst_Lab : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init() { QVERIFY(Open()); }
    void cleanup() { form.reset(); }

    void f2OpensOneLaboratoryFromAnyControl();
    void contextMenusOfferTheLaboratory();
    void followsPatternAndAddendAsTyped();
    void onlyTheCurrentTabIsShown();
    void tabCommitIsAnIntegerCommit();
    void tabCommitKeepsTypedText();
    void closingTheMainWindowClosesIt();
    void windowKeysChangeTabs_data();
    void windowKeysChangeTabs();
    void tabLeavesATable();
    void escapeCancelsAnEditThenCloses();
    void ctrlWClosesIt();
    void mainWindowKeysWorkInIt();

  private:
    // Returns null when F2 made no laboratory or left it hidden. QVERIFY cannot be used here
    // because it expands to a plain return, which a function with a result does not allow, so
    // callers check the pointer before using it.
    TLabWindow *OpenLab() {
        QTest::keyClick(edInt, Qt::Key_F2);
        TLabWindow *lab = FindLab();
        return lab != nullptr && lab->isVisible() ? lab : nullptr;
    }
};

void tst_Lab::f2OpensOneLaboratoryFromAnyControl() {
    // The laboratory must not exist before the first F2: it is made on demand, not with the main
    // window.
    QCOMPARE(FindLab(), nullptr);
    for (QWidget *control : std::initializer_list<QWidget *>{edInt, edDouble, edIntAdd}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F2);
        TLabWindow *lab = FindLab();
        QVERIFY(lab != nullptr);
        QVERIFY(lab->isVisible());
        QCOMPARE(lab->windowTitle(), QStringLiteral("Laboratoire — Quadra"));
        QVERIFY(lab->isWindow());
        QVERIFY(!lab->isModal());
        // The count is taken on each pass of the loop, after the previous pass closed the window.
        // If F2 made a new laboratory while the closed one was still alive, the second pass would
        // count 2.
        QCOMPARE(LabWindows(), 1);
        lab->close();
    }
    // The main window itself keeps its fixed size and its texts.
    QCOMPARE(form->size(), form->minimumSize());
}

void tst_Lab::contextMenusOfferTheLaboratory() {
    QAction *labAction = nullptr;
    // The action is looked up by its text among those attached to the form. The same pointer is
    // then searched for in each menu, so a menu that held a separate action with equal text would
    // not pass.
    for (QAction *action : form->actions())
        if (action->text() == QStringLiteral("Laboratoire…"))
            labAction = action;
    QVERIFY(labAction != nullptr);
    QCOMPARE(labAction->shortcut(), QKeySequence(Qt::Key_F2));

    // Each box's menu and each entry's menu lists that action.
    for (QLabel *box : {txtHexa, txtBin, txtSign, txtExp, txtMant, txtFlags, txtIntAdd}) {
        // Emits the box's signal by name through the meta-object, as a right click would. The
        // handler has to show its menu without blocking, since the next line looks for the open
        // popup after this call has returned.
        QMetaObject::invokeMethod(box, "customContextMenuRequested", Q_ARG(QPoint, QPoint(1, 1)));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu != nullptr, qPrintable(box->objectName()));
        QVERIFY2(menu->actions().contains(labAction), qPrintable(box->objectName()));
        // Closing the menu before the next pass keeps activePopupWidget from finding this one
        // again and passing a box that opened nothing.
        menu->close();
    }
    for (QLineEdit *entry : {edInt, edDouble, edIntAdd}) {
        // The entries are reached by a real context menu event instead of the signal used for the
        // boxes. sendEvent delivers it at once, so the popup can be looked up on the next line
        // without running the event loop.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                entry->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(entry, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY2(menu != nullptr, qPrintable(entry->objectName()));
        QVERIFY2(menu->actions().contains(labAction), qPrintable(entry->objectName()));
        menu->close();
    }
    labAction->trigger();
    QVERIFY(FindLab() != nullptr && FindLab()->isVisible());
}

void tst_Lab::followsPatternAndAddendAsTyped() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    auto *tab = new RecordingTab;
    // The recording tab has to be added and made current before anything is entered, because only
    // the current tab is shown new states.
    lab->AddTab(tab, QStringLiteral("t"));
    lab->Tabs().setCurrentWidget(tab);

    Enter(edInt, QStringLiteral("-2"));
    // The pattern is the two's complement of the integer: -2 becomes 0xFFFFFFFFFFFFFFFE. The
    // addend is still 0 because nothing has been typed there yet.
    QCOMPARE(tab->shown.back(), (LabState{std::bit_cast<std::uint64_t>(std::int64_t{-2}), 0}));
    // The addend follows each keystroke, before it is committed.
    Type(edIntAdd, QStringLiteral("17"));
    QCOMPARE(tab->shown.back().addend, 17);
    QCOMPARE(tab->shown.back().pattern, std::bit_cast<std::uint64_t>(std::int64_t{-2}));
    // Committing 1 as a double changes the pattern to the bits of 1.0, so the tab follows both
    // entries and not just the integer one.
    Enter(edDouble, QStringLiteral("1"));
    QCOMPARE(tab->shown.back().pattern, 0x3FF0000000000000u);
    // A commit shows the state once, not once per view.
    Type(edInt, QStringLiteral("5"));
    // The count is taken after typing, since moving the focus out of the double entry can itself
    // commit and show a state. What is added from here on comes from the Return key alone.
    const std::size_t before = tab->shown.size();
    QTest::keyClick(edInt, Qt::Key_Return);
    QCOMPARE(tab->shown.size(), before + 1);
    QCOMPARE(tab->shown.back().pattern, 5u);
}

void tst_Lab::onlyTheCurrentTabIsShown() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    auto *first = new RecordingTab;
    auto *second = new RecordingTab;
    lab->AddTab(first, QStringLiteral("a"));
    lab->AddTab(second, QStringLiteral("b"));
    lab->Tabs().setCurrentWidget(first);
    // Drops whatever the second tab received while it was being added, so the checks below count
    // only what the commit and the later switch deliver.
    second->shown.clear();
    Enter(edInt, QStringLiteral("9"));
    QVERIFY(second->shown.empty());
    QCOMPARE(first->shown.back().pattern, 9u);
    // A tab that was hidden during a commit catches up when it becomes current: exactly one state
    // arrives, and it already holds the 9 entered meanwhile.
    lab->Tabs().setCurrentWidget(second);
    QCOMPARE(second->shown.size(), 1u);
    QCOMPARE(second->shown.back().pattern, 9u);
}

void tst_Lab::tabCommitIsAnIntegerCommit() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    auto *tab = new RecordingTab;
    lab->AddTab(tab, QStringLiteral("t"));
    // Stores an addend of 1 first so that the flags line has a sum to describe. The pattern sent
    // next plus 1 gives no carry, no signed overflow, a nonzero result and a clear top bit, hence
    // four zeros.
    Enter(edIntAdd, QStringLiteral("1"));
    tab->Send(0x3FF0000000000000u);
    // The same 64 bits read as an integer give 4607182418800017408 and as a double give 1, so all
    // the main window's views must have been refreshed from the one pattern.
    QCOMPARE(edInt->text(), QStringLiteral("4607182418800017408"));
    QCOMPARE(edDouble->text(), QStringLiteral("1"));
    QCOMPARE(txtHexa->text().simplified(), QStringLiteral("3F F0 00 00 00 00 00 00"));
    QCOMPARE(txtFlags->text(), QStringLiteral("  CF = 0, OF = 0, ZF = 0, SF = 0"));
}

void tst_Lab::tabCommitKeepsTypedText() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    auto *tab = new RecordingTab;
    lab->AddTab(tab, QStringLiteral("t"));
    // "+ Integer" holds a typed, uncommitted addend when the laboratory commits.
    Type(edIntAdd, QStringLiteral("3"));
    // Send emits the signal directly and moves no focus, so the addend entry is not left and its
    // text is not committed on the way. The echo must go on showing the previewed 3.
    tab->Send(4);
    QCOMPARE(edIntAdd->text(), QStringLiteral("3"));
    QCOMPARE(txtIntAdd->text(), QStringLiteral("3"));
    QCOMPARE(edInt->text(), QStringLiteral("4"));
}

void tst_Lab::closingTheMainWindowClosesIt() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    form->close();
    QVERIFY(!lab->isVisible());
}

// Keys and modifiers travel as plain integers and are cast back for keyClick; step is the expected
// move of the tab index. Shift+Tab appears as Key_Backtab, which is how Qt reports that
// combination.
void tst_Lab::windowKeysChangeTabs_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
}

// From a table, which takes these keys for itself when it can, and round the ends.
void tst_Lab::windowKeysChangeTabs() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    // Shortcuts are matched and hasFocus becomes true only in the active window, so the keys below
    // would be unreliable before activation.
    QVERIFY(QTest::qWaitForWindowActive(lab));
    const int count = lab->Tabs().count();
    for (int start = 0; start < count; ++start) {
        lab->Tabs().setCurrentIndex(start);
        auto *table = lab->Tabs().currentWidget()->findChild<QAbstractItemView *>();
        QVERIFY(table != nullptr);
        table->setFocus();
        QTest::keyClick(table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Adding count before the remainder keeps the left side from going negative. With three
        // tabs, for example, start 0 and step -1 give (0 - 1 + 3) % 3 = 2, and start 2 with step 1
        // gives 0.
        QCOMPARE(lab->Tabs().currentIndex(), (start + step + count) % count);
    }
}

// Tab and Shift+Tab go from a table to the next and previous controls; the arrows stay in it.
void tst_Lab::tabLeavesATable() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(lab));
    lab->Tabs().setCurrentIndex(1); // Drapeaux: width, carry-in, instructions, conditions
    auto *flags = lab->findChild<QAbstractItemView *>(QStringLiteral("tblFlags"));
    QVERIFY(flags != nullptr);
    flags->setFocus();
    // The row is remembered because it is compared twice: Down must move it by one, and at the end
    // it must still be there, which shows that the Tab keys moved the focus and not the current
    // cell.
    const QModelIndex start = flags->currentIndex();
    QTest::keyClick(flags, Qt::Key_Down);
    QCOMPARE(flags->currentIndex().row(), start.row() + 1);
    QTest::keyClick(flags, Qt::Key_Tab);
    QVERIFY(!flags->hasFocus());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tblConditions"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(flags->hasFocus());
    QTest::keyClick(flags, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("chkCarryIn"));
    QCOMPARE(flags->currentIndex().row(), start.row() + 1);
}

// An edited cell takes the first Escape, which cancels the edit; the next closes the window.
void tst_Lab::escapeCancelsAnEditThenCloses() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(lab));
    lab->Tabs().setCurrentIndex(0); // Formats
    auto *grid = lab->Tabs().currentWidget()->findChild<QAbstractItemView *>();
    grid->setFocus();
    // A current cell is needed before F2 can open an editor. Inside the grid the key edits that
    // cell, whereas in the main window the same key opens the laboratory.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2); // Qt's key to edit a cell
    // While a cell is edited, its editor holds the focus and is a child of the view's viewport.
    // The null check covers the moment when no widget has the focus.
    const auto editing = [grid] {
        return QApplication::focusWidget() != nullptr &&
               QApplication::focusWidget()->parentWidget() == grid->viewport();
    };
    QVERIFY(editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!editing());
    QVERIFY(lab->isVisible());
    // The key goes to whichever widget has the focus after the editor closed, as it would for a
    // person pressing Escape twice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!lab->isVisible());
    QVERIFY(form->isVisible());
    QCOMPARE(edInt->text(), QStringLiteral("0")); // the edit committed nothing
}

void tst_Lab::ctrlWClosesIt() {
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(lab));
    // Sent to the current page and not to the window itself, so the shortcut has to work from
    // inside the laboratory's contents.
    QTest::keyClick(lab->Tabs().currentWidget(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!lab->isVisible());
    QVERIFY(form->isVisible());
}

// Ctrl+Shift+V, Alt+Left, Alt+Right and Ctrl+Q do in the laboratory what they do in the main
// window.
void tst_Lab::mainWindowKeysWorkInIt() {
    // Commits 5 before the laboratory opens, so that the pasted value has a predecessor for
    // Alt+Left to return to.
    Enter(edInt, QStringLiteral("5"));
    TLabWindow *lab = OpenLab();
    QVERIFY(lab != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(lab));
    QWidget *inLab = lab->Tabs().currentWidget()->findChild<QAbstractItemView *>();
    inLab->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("$00000000000000FF"));
    // The pasted hexadecimal text FF is committed at once and appears as 255. Alt+Left then goes
    // back to 5 and Alt+Right forward to 255, so the order of these three steps matters.
    QTest::keyClick(inLab, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edInt->text(), QStringLiteral("255"));
    QTest::keyClick(inLab, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(edInt->text(), QStringLiteral("5"));
    QTest::keyClick(inLab, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(edInt->text(), QStringLiteral("255"));
    // This comes last because it closes both windows, after which there is nothing left to type
    // into.
    QTest::keyClick(inLab, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form->isVisible());
    QVERIFY(!lab->isVisible());
}

QTEST_MAIN(tst_Lab)
#include "lab_test.moc"
