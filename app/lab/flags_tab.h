#pragma once

#include "lab_tab.h"

#include "machine/instructions.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class TLabTable;

// The flags of nineteen x86 integer instructions on the pattern (A) and the addend (B) at a
// chosen width, one row each, and the conditions of the row chosen. Enter or a double-click on
// an instruction keeps its result as the pattern. Every text comes from views/flags_tab.h.
class TFlagsTab : public TLabTab {
    Q_OBJECT

  public:
    explicit TFlagsTab(QWidget *parent = nullptr);

    void ShowState(const LabState &state) override;

    // The tooltips of the two tables' cells, made when a person points at one.
    std::string CellTip(int row, int column) const;
    std::string ConditionTip(int row) const;

  private:
    void widthChanged();
    void carryInToggled();
    void rowChanged();
    void tblFlagsChosen(const QModelIndex &index);
    void AddKeepItems(QMenu &menu, const QModelIndex &index);
    // Commits the instruction's result (or high half) as its destination register takes it.
    void Keep(machine::Op op, bool high);

    void ShowRows();
    void ShowConditions();
    unsigned Width() const;
    machine::Op ChosenOp() const;
    machine::Execution Run(machine::Op op) const;

    QComboBox *cbWidth;
    QCheckBox *chkCarryIn;
    TLabTable *tblFlags;
    QLabel *lblConditions;
    TLabTable *tblConditions;
    LabState Shown;
};
