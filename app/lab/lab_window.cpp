#include "lab_window.h"
#include "utf8.h"

#include "conversions_tab.h"
#include "flags_tab.h"
#include "float_tab.h"
#include "formats_tab.h"
#include "history_tab.h"

#include "views/lab.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// Room for the widest tab (eight lanes of a byte, or a 64-bit binary line) without scrolling.
constexpr QSize kStartSize(860, 520);

// Makes a tab for the window, given the main window's history.
using MakeTab = TLabTab *(*)(TLabWindow &window, const views::History &history);

template <class Tab> TLabTab *Make(TLabWindow &, const views::History &) {
    return new Tab;
}

// The Historique tab lists the main window's history and sends its returns on.
TLabTab *MakeHistoryTab(TLabWindow &window, const views::History &history) {
    auto *tab = new THistoryTab(history);
    QObject::connect(tab, &THistoryTab::ReturnTo, &window, &TLabWindow::ReturnTo);
    return tab;
}

struct TabRow {
    std::string_view title; // views/lab.h
    // A reference, which no row can leave out: the sanitizer build cannot compare function
    // addresses at compile time, so the check below could not.
    std::remove_pointer_t<MakeTab> &make;
};

// The laboratory's tabs, in the order the window shows them: a new tab is one row here, its
// class under app/lab/ and its texts in views/.
constexpr TabRow kTabs[] = {
    {views::kFormatsTabTitle, Make<TFormatsTab>},
    {views::kFlagsTabTitle, Make<TFlagsTab>},
    {views::kFloatTabTitle, Make<TFloatTab>},
    {views::kConversionsTabTitle, Make<TConversionsTab>},
    {views::kHistoryTabTitle, MakeHistoryTab},
};

constexpr bool IsWholeTable() {
    for (std::size_t i = 0; i < std::size(kTabs); ++i) {
        if (kTabs[i].title.empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kTabs[j].title == kTabs[i].title)
                return false;
    }
    return true;
}
static_assert(IsWholeTable(), "each tab has a title of its own and a maker");

} // namespace

TLabWindow::TLabWindow(const views::History &history, QWidget *parent)
    : QWidget(parent, Qt::Window), tabs(new QTabWidget(this)) {
    setWindowTitle(FromUtf8(views::kLabTitle));
    setObjectName(QStringLiteral("LabWindow"));
    tabs->setObjectName(QStringLiteral("tabsLab"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resize(kStartSize);
    connect(tabs, &QTabWidget::currentChanged, this, &TLabWindow::tabsCurrentChanged);
    for (const TabRow &row : kTabs)
        AddTab(row.make(*this, history), FromUtf8(row.title));

    const auto shortcut = [this](QKeySequence keys, auto handler) {
        auto *key = new QShortcut(keys, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, handler);
    };
    for (const QKeyCombination next : {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown})
        shortcut(QKeySequence(next), [this] { StepTab(1); });
    for (const QKeyCombination previous :
         {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab,
          Qt::CTRL | Qt::Key_PageUp})
        shortcut(QKeySequence(previous), [this] { StepTab(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &QWidget::close);
    for (const QKeyCombination menu : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)})
        shortcut(QKeySequence(menu), &TLabWindow::OpenFocusedContextMenu);
}

void TLabWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLabWindow::StepTab(int step) {
    const int count = tabs->count();
    if (count > 0)
        tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
}

// As a right click at the focused control: a table opens its current cell's menu.
void TLabWindow::OpenFocusedContextMenu() {
    QWidget *focused = focusWidget();
    if (focused == nullptr)
        return;
    const QPoint at(0, focused->height());
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QCoreApplication::sendEvent(focused, &request);
}

void TLabWindow::AddTab(TLabTab *tab, const QString &title) {
    tabs->addTab(tab, title);
    connect(tab, &TLabTab::Commit, this, &TLabWindow::Commit);
    if (tabs->currentWidget() == tab)
        tab->ShowState(Shown);
}

void TLabWindow::ShowState(const LabState &state) {
    Shown = state;
    if (auto *tab = qobject_cast<TLabTab *>(tabs->currentWidget()))
        tab->ShowState(Shown);
}

void TLabWindow::tabsCurrentChanged() {
    if (auto *tab = qobject_cast<TLabTab *>(tabs->currentWidget()))
        tab->ShowState(Shown);
}
