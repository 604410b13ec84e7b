#include "lab_window.h"

#include "flags_tab.h"
#include "float_tab.h"
#include "formats_tab.h"
#include "history_tab.h"

#include "views/lab.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Room for the widest tab (eight lanes of a byte, or a 64-bit binary line) without scrolling.
constexpr QSize kStartSize(860, 520);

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
    AddTab(new TFormatsTab, FromUtf8(views::kFormatsTabTitle));
    AddTab(new TFlagsTab, FromUtf8(views::kFlagsTabTitle));
    AddTab(new TFloatTab, FromUtf8(views::kFloatTabTitle));
    auto *historyTab = new THistoryTab(history);
    connect(historyTab, &THistoryTab::ReturnTo, this, &TLabWindow::ReturnTo);
    AddTab(historyTab, FromUtf8(views::kHistoryTabTitle));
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
