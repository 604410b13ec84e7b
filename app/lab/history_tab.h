#pragma once

#include "lab_tab.h"

#include <array>
#include <cstddef>
#include <cstdint>

class THistoryModel;
class THistoryTable;
namespace views {
class History;
}

// The patterns the main window has held, oldest first, the current one marked; a double-click
// or Enter on a row asks to return to it. Every text comes from views/history.h.
class THistoryTab : public TLabTab {
    Q_OBJECT

  public:
    explicit THistoryTab(const views::History &history, QWidget *parent = nullptr);

    void ShowState(const LabState &state) override;

  Q_SIGNALS:
    void ReturnTo(std::size_t index);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void tblHistoryDoubleClicked(int row);
    void ShowRows();
    void FitColumns(int first, int last);
    void MarkCurrent();

    const views::History &history_;
    THistoryModel *model_;
    THistoryTable *tblHistory;
    std::uint64_t shownRevision_ = 0;
    bool shown_ = false;
    int markedRow_ = -1;
    std::array<int, 4> columnWidths_{};
};
