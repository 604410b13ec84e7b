#pragma once

#include "lab_tab.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// Six binary64 operations on the pattern (A) and two operands of the tab (B, C) under a
// chosen rounding mode, with the exceptions, the exact result and the error of each; and A
// compared with B. Every text comes from views/float_tab.h.
class TFloatTab : public TLabTab {
    Q_OBJECT

  public:
    explicit TFloatTab(QWidget *parent = nullptr);

    void ShowState(const LabState &state) override;

  private:
    void edBEditingFinished();
    void edCEditingFinished();
    void roundingChanged();
    void tblFloatContextMenu(const QPoint &position);

    // Reads an operand's entry into its pattern, or puts the last text back with the reason
    // in the entry's tooltip.
    void ApplyOperand(QLineEdit *entry, std::uint64_t &operand);
    void ShowRows();
    void ShowComparison();

    QLabel *lblA;
    QLineEdit *edB;
    QLineEdit *edC;
    QComboBox *cbRounding;
    QTableWidget *tblFloat;
    QLabel *lblOrder;
    QLabel *lblSteps;
    QLabel *lblBits;
    QLabel *lblDifference;
    QLabel *lblXor;
    std::uint64_t A = 0;
    std::uint64_t B = 0x3FF0000000000000; // 1
    std::uint64_t C = 0;
};
