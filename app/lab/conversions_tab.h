#pragma once

#include "lab_tab.h"

#include "views/conversions_tab.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <vector>

class QTableView;

// One section of the Conversions tab as a table: its cells made from views/conversions_tab.h
// when the pattern changes, their tooltips when a person points at one.
class TConversionsModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum class Section { ToInteger, ToFloat, FromInteger };

    explicit TConversionsModel(Section section, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void SetPattern(std::uint64_t pattern);
    const views::ConversionCell &Cell(int row, int column) const;
    std::string Tip(int row, int column) const;

  private:
    views::ConversionCell MakeCell(int row, int column) const;

    Section kind_;
    std::uint64_t pattern_ = 0;
    std::vector<views::ConversionCell> cells_;
};

// What each machine and language makes of the pattern when it changes type: its double to each
// integer type, its double narrowed to each floating format in each rounding mode, and the
// pattern as a 64-bit integer to double and float. A cell activated (double click or Enter)
// commits its result as it would be stored in memory.
class TConversionsTab : public TLabTab {
    Q_OBJECT

  public:
    explicit TConversionsTab(QWidget *parent = nullptr);

    void ShowState(const LabState &state) override;

  private:
    void cellActivated(const QModelIndex &index);

    TConversionsModel *toInteger_, *toFloat_, *fromInteger_;
    QTableView *tblToInteger, *tblToFloat, *tblFromInteger;
    std::optional<std::uint64_t> shownPattern_;
};
