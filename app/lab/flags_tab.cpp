#include "flags_tab.h"
#include "utf8.h"

#include "views/flags_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <span>

namespace {

// A cell whose tooltip is made when it is asked for, from what the tab shows at that moment.
class TTipItem : public QTableWidgetItem {
  public:
    TTipItem(const TFlagsTab &tab, bool conditions) : Tab(tab), Conditions(conditions) {}

    QVariant data(int role) const override {
        if (role != Qt::ToolTipRole)
            return QTableWidgetItem::data(role);
        const std::string tip = Conditions ? Tab.ConditionTip(row()) : Tab.CellTip(row(), column());
        return QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size()));
    }

  private:
    const TFlagsTab &Tab;
    bool Conditions;
};

// A read-only table whose cells are made once and then rewritten in place.
QTableWidget *MakeTable(TFlagsTab &tab, std::span<const std::string_view> headers, int rows,
                        bool conditions) {
    QWidget *parent = &tab;
    auto *table = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    QStringList labels;
    for (const std::string_view header : headers)
        labels << FromUtf8(header);
    table->setHorizontalHeaderLabels(labels);
    table->verticalHeader()->hide();
    // Rows as tall as their text, so that all nineteen instructions fit without scrolling.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column, new TTipItem(tab, conditions));
    return table;
}

// Qt repaints a cell on every setText, changed or not, and the repaint costs far more than
// the text: a keystroke rewrites only the cells whose text moved.
void SetCell(QTableWidgetItem &item, const std::string &text) {
    const QString newText = FromUtf8(text);
    if (item.text() != newText)
        item.setText(newText);
}

} // namespace

TFlagsTab::TFlagsTab(QWidget *parent)
    : TLabTab(parent), cbWidth(new QComboBox(this)),
      chkCarryIn(new QCheckBox(FromUtf8(views::kFlagsCarryIn), this)),
      tblFlags(MakeTable(*this, views::kFlagsHeaders, static_cast<int>(machine::kOpCount), false)),
      lblConditions(new QLabel(this)),
      tblConditions(MakeTable(*this, views::kConditionHeaders,
                              static_cast<int>(machine::kConditionCount), true)) {
    setObjectName(QStringLiteral("FlagsTab"));
    cbWidth->setObjectName(QStringLiteral("cbWidth"));
    chkCarryIn->setObjectName(QStringLiteral("chkCarryIn"));
    tblFlags->setObjectName(QStringLiteral("tblFlags"));
    lblConditions->setObjectName(QStringLiteral("lblConditions"));
    lblConditions->setWordWrap(true);
    tblConditions->setObjectName(QStringLiteral("tblConditions"));

    auto *widthLabel = new QLabel(FromUtf8(views::kFlagsWidthLabel), this);
    widthLabel->setBuddy(cbWidth);
    for (const unsigned width : machine::kWidths)
        cbWidth->addItem(FromUtf8(views::WidthChoice(width)), width);
    cbWidth->setCurrentIndex(static_cast<int>(machine::kWidths.size()) - 1);
    cbWidth->setAccessibleName(FromUtf8(views::kFlagsWidthLabel));
    chkCarryIn->setToolTip(FromUtf8(views::kFlagsCarryInTip));
    chkCarryIn->setAccessibleName(FromUtf8(views::kFlagsCarryIn));
    tblFlags->setAccessibleName(QStringLiteral("Drapeaux"));
    tblConditions->setAccessibleName(QStringLiteral("Conditions"));
    auto *legend = new QLabel(FromUtf8(views::kFlagsLegend), this);
    legend->setWordWrap(true);

    auto *options = new QHBoxLayout;
    options->addWidget(widthLabel);
    options->addWidget(cbWidth);
    options->addSpacing(16);
    options->addWidget(chkCarryIn);
    options->addStretch();
    auto *conditions = new QVBoxLayout;
    conditions->addWidget(lblConditions);
    conditions->addWidget(tblConditions);
    auto *tables = new QHBoxLayout;
    // The instruction table takes the width of its columns, the conditions the rest.
    tblFlags->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tables->addWidget(tblFlags);
    tables->addLayout(conditions, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(legend);
    layout->addLayout(tables);

    tblConditions->horizontalHeader()->setStretchLastSection(true);
    tblConditions->setSelectionMode(QAbstractItemView::NoSelection);

    connect(cbWidth, &QComboBox::currentIndexChanged, this, &TFlagsTab::widthChanged);
    connect(chkCarryIn, &QCheckBox::toggled, this, &TFlagsTab::carryInToggled);
    connect(tblFlags, &QTableWidget::currentCellChanged, this, &TFlagsTab::rowChanged);
    tblFlags->setCurrentCell(0, 0);
    ShowRows();
    // Sized once, on the widest texts (64 bits): a header that resized to its contents would
    // measure every cell again on every keystroke, many times the work of the texts.
    tblFlags->resizeColumnsToContents();
    tblConditions->resizeColumnsToContents();
}

void TFlagsTab::ShowState(const LabState &state) {
    Shown = state;
    ShowRows();
}

void TFlagsTab::widthChanged() {
    ShowRows();
}

void TFlagsTab::carryInToggled() {
    ShowRows();
}

void TFlagsTab::rowChanged() {
    ShowConditions();
}

unsigned TFlagsTab::Width() const {
    return cbWidth->currentData().toUInt();
}

machine::Execution TFlagsTab::Run(machine::Op op) const {
    return machine::Execute(op, Width(), Shown.pattern, std::bit_cast<std::uint64_t>(Shown.addend),
                            chkCarryIn->isChecked());
}

void TFlagsTab::ShowRows() {
    for (std::size_t i = 0; i < machine::kOpCount; ++i) {
        const auto cells = views::FlagsRowCells(Run(static_cast<machine::Op>(i)));
        for (std::size_t column = 0; column < views::kFlagsColumns; ++column)
            SetCell(*tblFlags->item(static_cast<int>(i), static_cast<int>(column)), cells[column]);
    }
    ShowConditions();
}

void TFlagsTab::ShowConditions() {
    const machine::Execution e = Run(ChosenOp());
    lblConditions->setText(FromUtf8(views::ConditionsTitle(e)));
    for (std::size_t c = 0; c < machine::kConditionCount; ++c) {
        const auto texts = views::ConditionRowTexts(e, static_cast<machine::Condition>(c));
        for (std::size_t column = 0; column < views::kConditionColumns; ++column)
            SetCell(*tblConditions->item(static_cast<int>(c), static_cast<int>(column)),
                    texts[column]);
    }
}

std::string TFlagsTab::CellTip(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(machine::kOpCount) || column < 0)
        return {};
    return views::FlagsCellTip(Run(static_cast<machine::Op>(row)),
                               static_cast<std::size_t>(column));
}

std::string TFlagsTab::ConditionTip(int row) const {
    if (row < 0 || row >= static_cast<int>(machine::kConditionCount))
        return {};
    return views::ConditionTip(Run(ChosenOp()), static_cast<machine::Condition>(row));
}

machine::Op TFlagsTab::ChosenOp() const {
    return static_cast<machine::Op>(std::max(tblFlags->currentRow(), 0));
}
