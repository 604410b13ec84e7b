#include "history_tab.h"
#include "utf8.h"

#include "views/history.h"
#include "views/lab.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kColumns = static_cast<int>(views::kHistoryColumns.size());

} // namespace

// The history's entries as rows, their texts made when the view asks for them (the rows in
// sight), the marked one in bold. A step back or forward changes two rows' fonts and nothing
// else; entries that come or go reset the rows.
class THistoryModel : public QAbstractTableModel {
  public:
    THistoryModel(const views::History &history, QObject *parent)
        : QAbstractTableModel(parent), history_(history) {}

    void SetBoldFont(const QFont &font) { bold_ = font; }

    void Reset() {
        beginResetModel();
        cachedRow_ = -1;
        rows_ = static_cast<int>(history_.Size());
        marked_ = -1;
        endResetModel();
    }

    void Mark(int row) {
        const int old = marked_;
        marked_ = row;
        for (const int changed : {old, row})
            if (changed >= 0 && changed < rows_)
                Q_EMIT dataChanged(index(changed, 0), index(changed, kColumns - 1), {Qt::FontRole});
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= rows_)
            return {};
        if (role == Qt::DisplayRole) {
            // A view asks for a row's cells one after another: its texts are made once.
            if (index.row() != cachedRow_) {
                cachedTexts_ = views::HistoryRow(history_[static_cast<std::size_t>(index.row())]);
                cachedRow_ = index.row();
            }
            return FromUtf8(cachedTexts_[static_cast<std::size_t>(index.column())]);
        }
        if (role == Qt::FontRole && index.row() == marked_)
            return bold_;
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < kColumns)
            return FromUtf8(views::kHistoryColumns[static_cast<std::size_t>(section)]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    const views::History &history_;
    QFont bold_;
    int rows_ = 0;
    int marked_ = -1;
    mutable int cachedRow_ = -1;
    mutable std::array<std::string, 4> cachedTexts_;
};

// The table, able to say how wide one cell wants to be as resizing to contents would, without
// asking every row.
class THistoryTable : public QTableView {
  public:
    using QTableView::QTableView;

    int CellWidth(const QModelIndex &index, const QFont &font) const {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.font = font;
        return itemDelegateForIndex(index)->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
    }
};

THistoryTab::THistoryTab(const views::History &history, QWidget *parent)
    : TLabTab(parent), history_(history), model_(new THistoryModel(history, this)),
      tblHistory(new THistoryTable(this)) {
    tblHistory->setObjectName(QStringLiteral("tblHistory"));
    tblHistory->setModel(model_);
    QFont bold = tblHistory->font();
    bold.setBold(true);
    model_->SetBoldFont(bold);
    tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHistory->verticalHeader()->setVisible(false);
    tblHistory->horizontalHeader()->setStretchLastSection(true);
    // A selected row would mark every column's header, and repaint the header at every step
    // through the history, for nothing a reader needs.
    tblHistory->horizontalHeader()->setHighlightSections(false);
    tblHistory->setAccessibleName(FromUtf8(views::kHistoryTabTitle));
    tblHistory->installEventFilter(this);
    connect(tblHistory, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { tblHistoryDoubleClicked(index.row()); });

    auto *help = new QLabel(FromUtf8(views::kHistoryHelp), this);
    help->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tblHistory);
    layout->addWidget(help);
}

// Every change of the main window's pattern comes here while the tab is shown; the rows are
// made again only when entries came or went, and a step only moves the mark.
void THistoryTab::ShowState(const LabState &) {
    if (!shown_ || history_.Revision() != shownRevision_)
        ShowRows();
    MarkCurrent();
}

// Enter on the selected row returns to it, as a double-click does.
bool THistoryTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == tblHistory && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const int row = tblHistory->currentIndex().row();
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && row >= 0) {
            tblHistoryDoubleClicked(row);
            return true;
        }
    }
    return TLabTab::eventFilter(watched, event);
}

void THistoryTab::tblHistoryDoubleClicked(int row) {
    if (row >= 0)
        Q_EMIT ReturnTo(static_cast<std::size_t>(row));
}

// Entries are only ever added at the end (those before may go), so after the first showing
// only the last row is new to measure.
void THistoryTab::ShowRows() {
    const bool first = !shown_;
    shown_ = true;
    shownRevision_ = history_.Revision();
    markedRow_ = -1;
    model_->Reset();
    const int last = model_->rowCount() - 1;
    FitColumns(first ? 0 : last, last);
}

// Columns as wide as the widest text they have shown, measured in bold, the current row's
// font, so that marking a row never moves them; they do not narrow when entries go.
void THistoryTab::FitColumns(int first, int last) {
    QFont bold = tblHistory->font();
    bold.setBold(true);
    for (int column = 0; column + 1 < kColumns; ++column) {
        int &width = columnWidths_[static_cast<std::size_t>(column)];
        if (first == 0)
            width = std::max(width, tblHistory->horizontalHeader()->sectionSizeHint(column));
        for (int row = std::max(first, 0); row <= last; ++row)
            width = std::max(width, tblHistory->CellWidth(model_->index(row, column), bold));
        if (tblHistory->columnWidth(column) != width)
            tblHistory->setColumnWidth(column, width);
    }
}

// The current entry in bold, selected and in view. A row that has left the view is brought
// to its middle, so that stepping on through the history scrolls once a half page rather than
// at every step, each scroll moving the rows and repainting the scroll bar.
void THistoryTab::MarkCurrent() {
    const int row = static_cast<int>(history_.Current());
    if (row == markedRow_)
        return;
    model_->Mark(row);
    markedRow_ = row;
    // Selecting scrolls only as far as needed to show the row: first do it the other way.
    const QModelIndex index = model_->index(row, 0);
    if (!tblHistory->viewport()->rect().contains(tblHistory->visualRect(index)))
        tblHistory->scrollTo(index, QAbstractItemView::PositionAtCenter);
    tblHistory->selectRow(row);
}
