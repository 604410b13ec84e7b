#include "history_tab.h"
#include "utf8.h"

#include "views/history.h"
#include "views/lab.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

THistoryTab::THistoryTab(const views::History &history, QWidget *parent)
    : TLabTab(parent), History(history), tblHistory(new QTableWidget(this)) {
    tblHistory->setObjectName(QStringLiteral("tblHistory"));
    tblHistory->setColumnCount(static_cast<int>(views::kHistoryColumns.size()));
    QStringList headers;
    for (const std::string_view column : views::kHistoryColumns)
        headers << FromUtf8(column);
    tblHistory->setHorizontalHeaderLabels(headers);
    tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHistory->verticalHeader()->setVisible(false);
    tblHistory->horizontalHeader()->setStretchLastSection(true);
    tblHistory->setAccessibleName(FromUtf8(views::kHistoryTabTitle));
    tblHistory->installEventFilter(this);
    connect(tblHistory, &QTableWidget::cellDoubleClicked, this,
            &THistoryTab::tblHistoryCellDoubleClicked);

    auto *help = new QLabel(FromUtf8(views::kHistoryHelp), this);
    help->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tblHistory);
    layout->addWidget(help);
}

// Every change of the main window's pattern comes here while the tab is shown; the rows are
// written again only when entries came or went.
void THistoryTab::ShowState(const LabState &) {
    if (!Shown || History.Revision() != ShownRevision)
        ShowRows();
    MarkCurrent();
}

// Enter on the selected row returns to it, as a double-click does.
bool THistoryTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == tblHistory && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
            tblHistory->currentRow() >= 0) {
            tblHistoryCellDoubleClicked(tblHistory->currentRow());
            return true;
        }
    }
    return TLabTab::eventFilter(watched, event);
}

void THistoryTab::tblHistoryCellDoubleClicked(int row) {
    if (row >= 0)
        Q_EMIT ReturnTo(static_cast<std::size_t>(row));
}

void THistoryTab::ShowRows() {
    Shown = true;
    ShownRevision = History.Revision();
    MarkedRow = -1;
    tblHistory->setRowCount(static_cast<int>(History.Size()));
    for (std::size_t index = 0; index < History.Size(); ++index) {
        const std::array<std::string, 4> texts = views::HistoryRow(History[index]);
        for (std::size_t column = 0; column < texts.size(); ++column)
            tblHistory->setItem(static_cast<int>(index), static_cast<int>(column),
                                new QTableWidgetItem(FromUtf8(texts[column])));
    }
}

// The current entry in bold, selected and in view.
void THistoryTab::MarkCurrent() {
    const int row = static_cast<int>(History.Current());
    if (row == MarkedRow)
        return;
    for (const int marked : {MarkedRow, row}) {
        if (marked < 0)
            continue;
        for (int column = 0; column < tblHistory->columnCount(); ++column) {
            QTableWidgetItem *item = tblHistory->item(marked, column);
            QFont font = item->font();
            font.setBold(marked == row);
            item->setFont(font);
        }
    }
    MarkedRow = row;
    // Sized after the bold row, which is the widest.
    tblHistory->resizeColumnsToContents();
    tblHistory->selectRow(row);
    tblHistory->scrollToItem(tblHistory->item(row, 0));
}
