/*
 * Stores a table's texts in one flat array and shows them through a read-only or editable view.
 * Writes through SetCell reach the view only at Publish, which reports one span of rows and starts
 * a new one. The view reads texts back through data, while copying takes them straight from the
 * model. Keyboard and mouse paths meet in the same places: Enter and a double-click in Chosen,
 * both kinds of menu request in OpenMenu.
 */
#include "lab_table.h"
#include "utf8.h"

#include "views/lab.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

TLabModel::TLabModel(int rows, std::span<const std::string_view> headers, QObject *parent)
    : QAbstractTableModel(parent), Rows(rows), Columns(static_cast<int>(headers.size())),
      Cells(static_cast<std::size_t>(rows * Columns)) {
    for (const std::string_view header : headers)
        Headers << FromUtf8(header);
}

void TLabModel::SetCell(int row, int column, const std::string &text) {
    SetCell(row, column, FromUtf8(text));
}

void TLabModel::SetCell(int row, int column, const QString &text) {
    // Cells lie row after row: with 4 columns, row 2, column 1 is element 9. Nothing checks the
    // range here, so callers must stay within the table's fixed size.
    QString &cell = Cells[static_cast<std::size_t>(row * Columns + column)];
    if (cell == text)
        return;
    cell = text;
    // -1 means no change is pending, so the first one must set the row outright: a minimum with -1
    // would stay -1. LastChanged needs no such case. Changes in rows 7 and 2 give the span 2 to 7,
    // unchanged rows between included.
    FirstChanged = FirstChanged < 0 ? row : std::min(FirstChanged, row);
    LastChanged = std::max(LastChanged, row);
}

void TLabModel::Publish() {
    if (FirstChanged < 0)
        return;
    const QModelIndex first = index(FirstChanged, 0), last = index(LastChanged, Columns - 1);
    // Cleared before the signal, so that a cell written by a slot during it opens a new span
    // instead of being wiped afterwards.
    FirstChanged = LastChanged = -1;
    Q_EMIT dataChanged(first, last, {Qt::DisplayRole});
}

const QString &TLabModel::Text(int row, int column) const {
    return Cells[static_cast<std::size_t>(row * Columns + column)];
}

void TLabModel::SetRowHeaders(const QStringList &names, const QStringList &tips) {
    RowHeaders = names;
    RowHeaderTips = tips;
}

int TLabModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : Rows;
}

int TLabModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant TLabModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(index.row(), index.column());
    case Qt::ToolTipRole:
        return Tips ? Tips(index.row(), index.column()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Alignment);
    default:
        return {};
    }
}

QVariant TLabModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QStringList &names = orientation == Qt::Horizontal ? Headers : RowHeaders;
    const QStringList &tips = orientation == Qt::Horizontal ? HeaderTips : RowHeaderTips;
    // A section without a text of its own falls through to Qt's default, which numbers it from 1.
    if (role == Qt::DisplayRole && section < names.size())
        return names[section];
    if (role == Qt::ToolTipRole && section < tips.size())
        return tips[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TLabModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (Editable && index.isValid())
        flags |= Qt::ItemIsEditable;
    return flags;
}

TLabTable::TLabTable(TLabModel *model, QWidget *parent) : QTableView(parent), LabModel(model) {
    setModel(model);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QAbstractItemView::doubleClicked, this, &TLabTable::Chosen);
}

void TLabTable::CopyCell(const QModelIndex &index) const {
    if (index.isValid())
        QApplication::clipboard()->setText(LabModel->Text(index.row(), index.column()));
}

void TLabTable::OpenMenu(const QModelIndex &index, const QPoint &viewportPos) {
    if (!index.isValid())
        return;
    QMenu menu(this);
    QAction *copy = menu.addAction(FromUtf8(views::kLabCopy));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this, index] { CopyCell(index); });
    if (Menu)
        Menu(menu, index);
    // exec blocks until the menu closes, so the menu can live on the stack.
    menu.exec(viewport()->mapToGlobal(viewportPos));
}

void TLabTable::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyCell(currentIndex());
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // During an edit, or with no current cell, Enter goes to the base class.
    if (enter && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        if (EnterEdits)
            edit(currentIndex());
        else
            Q_EMIT Chosen(currentIndex());
        return;
    }
    QTableView::keyPressEvent(event);
}

void TLabTable::contextMenuEvent(QContextMenuEvent *event) {
    // A keyboard request's position need not lie on the current cell, so the menu opens at that
    // cell's centre.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->pos()
                          : visualRect(currentIndex()).center();
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    // A right click moves the current cell too, so that a later Ctrl+C copies the cell whose menu
    // was opened.
    if (index.isValid() && event->reason() == QContextMenuEvent::Mouse)
        setCurrentIndex(index);
    OpenMenu(index, at);
}
