#pragma once

#include "lab_tab.h"

#include "machine/instructions.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

// The flags of nineteen x86 integer instructions on the pattern (A) and the addend (B) at a
// chosen width, one row each, and the conditions of the row chosen. Every text comes from
// views/flags_tab.h.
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

    void ShowRows();
    void ShowConditions();
    unsigned Width() const;
    machine::Op ChosenOp() const;
    machine::Execution Run(machine::Op op) const;

    QComboBox *cbWidth;
    QCheckBox *chkCarryIn;
    QTableWidget *tblFlags;
    QLabel *lblConditions;
    QTableWidget *tblConditions;
    LabState Shown;
};
