#pragma once

#include "lab_tab.h"

#include "views/formats_tab.h"

class QTableWidget;

// The Formats tab: one row per lane type, the lanes laid out as the hex line lays out the
// bytes (the highest at the left), each cell the lane's text. Editing a cell reads its text
// with the lane's reader and commits the pattern with that lane alone replaced; a refused
// text puts the cell back and says why at the cell.
class TFormatsTab : public TLabTab {
    Q_OBJECT

  public:
    explicit TFormatsTab(QWidget *parent = nullptr);

    void ShowState(const LabState &state) override;

    QTableWidget &Grid() const { return *grid; }

    // The cell of a lane: its row, and the column of its highest byte.
    static int Row(views::LaneType type);
    static int Column(views::LaneType type, int lane);

    // What an edit of a lane's cell does with the text typed into it.
    void CellEdited(int row, int column, const QString &text);

  private:
    bool LaneAt(int row, int column, views::LaneType &type, int &lane) const;
    bool ShowTip(const QPoint &viewportPos);

    QTableWidget *grid;
    std::uint64_t Pattern = 0;

    friend class TFormatsGrid;
};
