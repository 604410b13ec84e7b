#pragma once

#include "lab_tab.h"

#include "machine/float_ops.h"

#include <array>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class TLabTable;

// Six binary64 operations on the pattern (A) and two operands of the tab (B, C) under a
// chosen rounding mode, with the exceptions, the exact result and the error of each; and A
// compared with B. Enter or a double-click on an operation keeps its result as the pattern.
// Every text comes from views/float_tab.h.
class TFloatTab : public TLabTab {
    Q_OBJECT

  public:
    explicit TFloatTab(QWidget *parent = nullptr);

    void ShowState(const LabState &state) override;

  private:
    void edBEditingFinished();
    void edCEditingFinished();
    void roundingChanged();
    void tblFloatChosen(const QModelIndex &index);
    void AddRowItems(QMenu &menu, const QModelIndex &index);
    void Keep(machine::FloatOp op);
    machine::Rounding Rounding() const;

    // Reads an operand's entry into its pattern, or puts the last text back and says why at
    // the entry (and in its tooltip).
    void ApplyOperand(QLineEdit *entry, std::uint64_t &operand);
    void ShowRows();
    void ShowComparison();

    QLabel *lblA;
    QLineEdit *edB;
    QLineEdit *edC;
    QComboBox *cbRounding;
    TLabTable *tblFloat;
    // Every digit of each row's exact result, which its cell cuts.
    std::array<std::string, machine::kFloatOpCount> Exact;
    QLabel *lblOrder;
    QLabel *lblSteps;
    QLabel *lblBits;
    QLabel *lblDifference;
    QLabel *lblXor;
    std::uint64_t A = 0;
    std::uint64_t B = 0x3FF0000000000000; // 1
    std::uint64_t C = 0;
};
