#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

// The texts of one of the laboratory's tables, row by row. A tab writes every cell it shows
// with SetCell and then calls Publish: the view hears of the rows whose texts moved and of
// nothing else, so that a commit repaints only what changed. Tooltips are made when the view
// asks for one, by the tab's function, from what the tab shows at that moment.
class TLabModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    using TipFunction = std::function<QString(int row, int column)>;

    TLabModel(int rows, std::span<const std::string_view> headers, QObject *parent);

    void SetCell(int row, int column, const std::string &text);
    void SetCell(int row, int column, const QString &text);
    void Publish();
    const QString &Text(int row, int column) const;

    void SetTips(TipFunction tips) { Tips = std::move(tips); }
    void SetRowHeaders(const QStringList &names, const QStringList &tips);
    void SetHeaderTips(const QStringList &tips) { HeaderTips = tips; }
    void SetAlignment(Qt::Alignment alignment) { Alignment = alignment; }
    void SetEditable(bool editable) { Editable = editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  private:
    int Rows;
    int Columns;
    std::vector<QString> Cells;
    QStringList Headers, HeaderTips, RowHeaders, RowHeaderTips;
    int FirstChanged = -1, LastChanged = -1;
    TipFunction Tips;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool Editable = false;
};

// A table of the laboratory, with the keys of the rest of the window: Tab and Shift+Tab leave
// it (the arrows move inside), Ctrl+C copies the current cell, and a menu asked for from the
// keyboard is the current cell's; every cell's menu starts with "Copier". Enter and a double-click
// on a cell choose it; a table whose cells are edited takes Enter to edit instead.
class TLabTable : public QTableView {
    Q_OBJECT

  public:
    using MenuFunction = std::function<void(QMenu &menu, const QModelIndex &index)>;

    TLabTable(TLabModel *model, QWidget *parent);

    TLabModel &Model() const { return *LabModel; }
    // What the tab adds to a cell's menu after "Copier".
    void SetMenu(MenuFunction menu) { Menu = std::move(menu); }
    void SetEnterEdits(bool edits) { EnterEdits = edits; }

    // Copies the cell's text; the current cell's when none is given.
    void CopyCell(const QModelIndex &index) const;
    void OpenMenu(const QModelIndex &index, const QPoint &viewportPos);

  Q_SIGNALS:
    void Chosen(const QModelIndex &index);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    TLabModel *LabModel;
    MenuFunction Menu;
    bool EnterEdits = false;
};
