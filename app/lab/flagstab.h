#pragma once

#include "labtab.h"

#include "views/instructions.h"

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

  private:
    void widthChanged();
    void carryInToggled();
    void rowChanged();

    void ShowRows();
    void ShowConditions();
    unsigned Width() const;
    views::Execution Run(views::Op op) const;

    QComboBox *cbWidth;
    QCheckBox *chkCarryIn;
    QTableWidget *tblFlags;
    QLabel *lblConditions;
    QTableWidget *tblConditions;
    LabState Shown;
};
