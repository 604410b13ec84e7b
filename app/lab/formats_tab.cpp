/*
 * Shows one 64-bit pattern as rows of overlapping lanes and turns an edit of any cell into a new
 * whole pattern. Typed text goes from the delegate through the event loop to CellEdited, which
 * emits Commit; the cells change only when ShowState brings a pattern back. Pattern is the one
 * value behind cells, edits and tips, and the table holds nothing but text made from it. Column
 * and LaneAt are inverses of each other, so a change to the layout must be made in both.
 */
#include "formats_tab.h"
#include "utf8.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <string_view>

namespace {

// One column per byte of the 64-bit pattern.
constexpr int kByteColumns = 8;

// Hands an edited text to the tab instead of the model: the cell shows the lane as the next
// state gives it, or keeps the old text when the text is refused.
class TLaneDelegate : public QStyledItemDelegate {
  public:
    TLaneDelegate(TFormatsTab &tab) : QStyledItemDelegate(&tab), Tab(tab) {}

    // Taken on the next turn of the event loop: an editor that the windows' destruction
    // closes hands its text over while the main window is half destroyed, and the call is
    // then dropped with the tab.
    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override {
        // Row, column and text are copied now, because the editor and the index may be gone by the
        // time the queued call runs. An editor that is not a line edit is ignored.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            QMetaObject::invokeMethod(
                &Tab,
                [tab = &Tab, row = index.row(), column = index.column(), text = line->text()] {
                    tab->CellEdited(row, column, text);
                },
                Qt::QueuedConnection);
    }

  private:
    TFormatsTab &Tab;
};

} // namespace

// A spreadsheet's keys: Enter starts editing the current cell as a double-click or typing
// does; tips are made when asked for, so that a commit costs no tip texts.
class TFormatsGrid : public QTableWidget {
  public:
    TFormatsGrid(int rows, int columns, TFormatsTab &tab)
        : QTableWidget(rows, columns, &tab), Tab(tab) {}

  protected:
    void keyPressEvent(QKeyEvent *event) override {
        // With an editor already open, or no current cell, Enter is left to the base class.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
            edit(currentIndex());
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    bool viewportEvent(QEvent *event) override {
        // The event counts as handled even where no lane is hit, so the base class does not look
        // for a tip of its own; a tip still showing from another cell is hidden instead.
        if (event->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(event);
            if (!Tab.ShowTip(help->pos()))
                QToolTip::hideText();
            return true;
        }
        return QTableWidget::viewportEvent(event);
    }

  private:
    TFormatsTab &Tab;
};

TFormatsTab::TFormatsTab(QWidget *parent)
    : TLabTab(parent),
      grid(new TFormatsGrid(static_cast<int>(views::kLaneTypes.size()), kByteColumns, *this)) {
    grid->setObjectName(QStringLiteral("gridFormats"));
    grid->setItemDelegate(new TLaneDelegate(*this));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::EditKeyPressed);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList rows, columns;
    for (const views::LaneType type : views::kLaneTypes)
        rows << FromUtf8(views::LaneRowName(type));
    // Column 0 is headed by byte 7 and column 7 by byte 0.
    for (int column = 0; column < kByteColumns; ++column)
        columns << FromUtf8(views::ByteColumnName(kByteColumns - 1 - column));
    grid->setVerticalHeaderLabels(rows);
    grid->setHorizontalHeaderLabels(columns);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A lane gets a single item, in its leftmost column, stretched over one column per byte. Four
    // 16-bit lanes have a span of 2: lane 3 starts at column 0 and lane 0 at column 6. ShowState
    // finds the items again through the same Row and Column.
    for (const views::LaneType type : views::kLaneTypes) {
        const int span = views::LaneWidth(type) / 8;
        for (int lane = 0; lane < views::LaneCount(type); ++lane) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(Row(type), Column(type, lane), item);
            // A one-byte lane already fills its cell, and Qt warns about a span of a single cell.
            if (span > 1)
                grid->setSpan(Row(type), Column(type, lane), 1, span);
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
}

// LaneAt and the row headers go by position in kLaneTypes while this uses the enum's value, so the
// array must list the types in the order of their values, starting at 0.
int TFormatsTab::Row(views::LaneType type) {
    return static_cast<int>(type);
}

int TFormatsTab::Column(views::LaneType type, int lane) {
    const int span = views::LaneWidth(type) / 8;
    return (views::LaneCount(type) - 1 - lane) * span;
}

// Accepts any column a lane covers, not just its first, because the division drops the remainder:
// for four 16-bit lanes column 5 gives 5 / 2 = 2, so lane 4 - 1 - 2 = 1, which starts at column 4.
// On false, type and lane are left untouched.
bool TFormatsTab::LaneAt(int row, int column, views::LaneType &type, int &lane) const {
    if (row < 0 || row >= static_cast<int>(views::kLaneTypes.size()) || column < 0 ||
        column >= kByteColumns)
        return false;
    type = views::kLaneTypes[static_cast<std::size_t>(row)];
    const int span = views::LaneWidth(type) / 8;
    lane = views::LaneCount(type) - 1 - column / span;
    return true;
}

// Goes through the lanes of all types, because they share the same bits and an edit in one row can
// change cells in the others.
void TFormatsTab::ShowState(const LabState &state) {
    Pattern = state.pattern;
    for (const views::LaneType type : views::kLaneTypes)
        for (int lane = 0; lane < views::LaneCount(type); ++lane) {
            char text[views::kLaneTextMax];
            const std::size_t length = views::LaneText(Pattern, type, lane, text);
            // The length is passed on, so the buffer needs no terminating zero.
            const QString shown = QString::fromLatin1(text, static_cast<qsizetype>(length));
            QTableWidgetItem *item = grid->item(Row(type), Column(type, lane));
            // Setting a text makes the table announce a change, so cells that already show the
            // right one are skipped.
            if (item->text() != shown)
                item->setText(shown);
        }
}

void TFormatsTab::CellEdited(int row, int column, const QString &text) {
    views::LaneType type{};
    int lane = 0;
    if (!LaneAt(row, column, type, lane))
        return;
    // The string view below points into this array, which therefore has to stay alive until the
    // refusal text has been made.
    const QByteArray utf8 = text.toUtf8();
    const std::string_view typed(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // The lane is put into the pattern as it stands when the call runs, so a pattern that arrived
    // after the typing keeps its other lanes.
    if (const auto bits = views::ReadLane(type, typed)) {
        Q_EMIT Commit(views::WithLane(Pattern, type, lane, *bits), {});
        return;
    }
    // The delegate never wrote the refused text to the model, so the cell needs no restoring, only
    // the message at its lower edge. Passing the cell's rectangle lets Qt hide the tip once the
    // mouse leaves it.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QToolTip::showText(grid->viewport()->mapToGlobal(cell.bottomLeft()),
                       FromUtf8(views::LaneRefusal(type, typed)), grid->viewport(), cell);
}

// Takes a position within the viewport and returns false when no lane lies there, which tells the
// caller to hide the tip. The text comes from Pattern, not from the cell.
bool TFormatsTab::ShowTip(const QPoint &viewportPos) {
    const QModelIndex index = grid->indexAt(viewportPos);
    views::LaneType type{};
    int lane = 0;
    if (!index.isValid() || !LaneAt(index.row(), index.column(), type, lane))
        return false;
    QToolTip::showText(grid->viewport()->mapToGlobal(viewportPos),
                       FromUtf8(views::LaneTip(Pattern, type, lane)), grid->viewport(),
                       grid->visualRect(index));
    return true;
}
