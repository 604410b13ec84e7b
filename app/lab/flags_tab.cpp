/*
 * Runs each instruction on the shown pattern and addend, at the chosen width and carry-in, and
 * lists the outcomes in one table; a second table shows the conditions after the instruction on
 * the current row. New state, width or carry-in leads to ShowRows, which ends in ShowConditions; a
 * change of row needs ShowConditions alone. No execution is stored: cells, tips, menu items and
 * commits each call Run, which reads the same state and controls, so they agree. Row numbers
 * double as Op and Condition values, so the rows must stay in enum order.
 */
#include "flags_tab.h"
#include "utf8.h"

#include "lab_table.h"

#include "views/flags_tab.h"
#include "views/lab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <bit>
#include <span>

namespace {

// A read-only table of one row per entry, chosen by rows.
TLabTable *MakeTable(TFlagsTab &tab, std::span<const std::string_view> headers, int rows) {
    // The tab is still under construction when this is called, but its base is built, and it
    // serves here only as the parent of the table and its model.
    auto *table = new TLabTable(new TLabModel(rows, headers, &tab), &tab);
    table->verticalHeader()->hide();
    // Rows as tall as their text, so that all nineteen instructions fit without scrolling.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

// The width of a column that shows `widest` whole, with the header's own text and room.
int ColumnWidth(const QTableView &table, int column, const QString &widest) {
    // The text, the style's focus frame margin on both sides and 8 pixels to spare; a wider header
    // wins.
    const int text = table.fontMetrics().horizontalAdvance(widest) +
                     2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) +
                     8;
    return std::max(text, table.horizontalHeader()->sectionSizeHint(column));
}

} // namespace

TFlagsTab::TFlagsTab(QWidget *parent)
    : TLabTab(parent), cbWidth(new QComboBox(this)),
      chkCarryIn(new QCheckBox(FromUtf8(views::kFlagsCarryIn), this)),
      tblFlags(MakeTable(*this, views::kFlagsHeaders, static_cast<int>(machine::kOpCount))),
      lblConditions(new QLabel(this)),
      tblConditions(
          MakeTable(*this, views::kConditionHeaders, static_cast<int>(machine::kConditionCount))) {
    setObjectName(QStringLiteral("FlagsTab"));
    cbWidth->setObjectName(QStringLiteral("cbWidth"));
    chkCarryIn->setObjectName(QStringLiteral("chkCarryIn"));
    tblFlags->setObjectName(QStringLiteral("tblFlags"));
    lblConditions->setObjectName(QStringLiteral("lblConditions"));
    lblConditions->setWordWrap(true);
    tblConditions->setObjectName(QStringLiteral("tblConditions"));

    auto *widthLabel = new QLabel(FromUtf8(views::kFlagsWidthLabel), this);
    widthLabel->setBuddy(cbWidth);
    // The width itself travels as the item's data, where Width() finds it again, so the wording of
    // a choice can change freely.
    for (const unsigned width : machine::kWidths)
        cbWidth->addItem(FromUtf8(views::WidthChoice(width)), width);
    // The last width is preselected before the signals are connected, so no table is filled from
    // here.
    cbWidth->setCurrentIndex(static_cast<int>(machine::kWidths.size()) - 1);
    cbWidth->setAccessibleName(FromUtf8(views::kFlagsWidthLabel));
    chkCarryIn->setToolTip(FromUtf8(views::kFlagsCarryInTip));
    chkCarryIn->setAccessibleName(FromUtf8(views::kFlagsCarryIn));
    tblFlags->setAccessibleName(QStringLiteral("Drapeaux"));
    tblConditions->setAccessibleName(QStringLiteral("Conditions"));
    auto *legend = new QLabel(
        FromUtf8(views::kFlagsLegend) + QLatin1Char(' ') + FromUtf8(views::kFlagsKeepHint), this);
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

    // Undoes the single selection that MakeTable sets: nothing follows from choosing a condition.
    tblConditions->setSelectionMode(QAbstractItemView::NoSelection);
    // The tips are given as functions rather than texts, so each is worked out from the state at
    // the time of the call.
    tblFlags->Model().SetTips(
        [this](int row, int column) { return FromUtf8(CellTip(row, column)); });
    tblConditions->Model().SetTips([this](int row, int) { return FromUtf8(ConditionTip(row)); });
    tblFlags->SetMenu([this](QMenu &menu, const QModelIndex &index) { AddKeepItems(menu, index); });

    connect(cbWidth, &QComboBox::currentIndexChanged, this, &TFlagsTab::widthChanged);
    connect(chkCarryIn, &QCheckBox::toggled, this, &TFlagsTab::carryInToggled);
    // The selection model is replaced whenever a view is given another model, so this connection
    // holds only as long as the table keeps its model.
    connect(tblFlags->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFlagsTab::rowChanged);
    connect(tblFlags, &TLabTable::Chosen, this, &TFlagsTab::tblFlagsChosen);
    // Row 0 becomes current, so that the conditions have a visible instruction to refer to from
    // the start.
    tblFlags->setCurrentIndex(tblFlags->model()->index(0, 0));
    ShowRows();
    // Sized once, on the widest texts each column can hold (16 hex digits at 64 bits): a
    // header that resized to its contents would measure every cell again on every keystroke,
    // many times the work of the texts.
    QChar widestDigit = QLatin1Char('0');
    // Digits may differ in width in a proportional font, so each is measured, and sixteen of the
    // widest stand for the longest number.
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        if (tblFlags->fontMetrics().horizontalAdvance(digit) >
            tblFlags->fontMetrics().horizontalAdvance(widestDigit))
            widestDigit = digit;
    const QString hex64(16, widestDigit);
    tblFlags->setColumnWidth(0, ColumnWidth(*tblFlags, 0, QStringLiteral("imul")));
    tblFlags->setColumnWidth(1, ColumnWidth(*tblFlags, 1, hex64));
    tblFlags->setColumnWidth(2, ColumnWidth(*tblFlags, 2, hex64));
    // These columns are measured on a single dash, so a wider header decides their width.
    for (int column = 3; column < static_cast<int>(views::kFlagsColumns); ++column)
        tblFlags->setColumnWidth(column, ColumnWidth(*tblFlags, column, QStringLiteral("–")));
    // The conditions' columns hold the widest text of any condition after any instruction.
    std::array<QStringList, views::kConditionColumns> conditionTexts;
    // The name, aliases and comparison depend on the condition alone and are gathered here. Column
    // 2 depends on the instruction run, so the next loop gathers its three possible texts instead.
    for (const machine::ConditionInfo &info : machine::kConditions) {
        conditionTexts[0] << FromUtf8(info.name);
        conditionTexts[1] << FromUtf8(info.aliases);
        conditionTexts[3] << FromUtf8(views::TextsOf(info.condition).comparison);
    }
    for (const machine::Truth truth :
         {machine::Truth::False, machine::Truth::True, machine::Truth::Unknown})
        conditionTexts[2] << FromUtf8(views::TruthText(truth));
    for (std::size_t column = 0; column < conditionTexts.size(); ++column) {
        const int c = static_cast<int>(column);
        int width = 0;
        // ColumnWidth counts the header each time, so one text is enough to make room for it.
        for (const QString &text : conditionTexts[column])
            width = std::max(width, ColumnWidth(*tblConditions, c, text));
        tblConditions->setColumnWidth(c, width);
    }
}

void TFlagsTab::ShowState(const LabState &state) {
    // The state is kept because Run needs it again later, when a control changes or a tip is asked
    // for.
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
    // The instruction table does not depend on the current row, so it is left as it is.
    ShowConditions();
}

unsigned TFlagsTab::Width() const {
    return cbWidth->currentData().toUInt();
}

machine::Execution TFlagsTab::Run(machine::Op op) const {
    // The addend is passed by its 64 bits, with no conversion of its value.
    return machine::Execute(op, Width(), Shown.pattern, std::bit_cast<std::uint64_t>(Shown.addend),
                            chkCarryIn->isChecked());
}

void TFlagsTab::ShowRows() {
    TLabModel &model = tblFlags->Model();
    // All cells are set before the one Publish after the loop.
    for (std::size_t i = 0; i < machine::kOpCount; ++i) {
        const auto cells = views::FlagsRowCells(Run(static_cast<machine::Op>(i)));
        for (std::size_t column = 0; column < views::kFlagsColumns; ++column)
            model.SetCell(static_cast<int>(i), static_cast<int>(column), cells[column]);
    }
    model.Publish();
    // The conditions rest on the same inputs, so they would be out of date if only the rows above
    // were refilled.
    ShowConditions();
}

void TFlagsTab::tblFlagsChosen(const QModelIndex &index) {
    if (index.isValid())
        Keep(static_cast<machine::Op>(index.row()), false);
}

// Expects the index of an instruction's row. The item for the result is there for every
// instruction but disabled where nothing is written; the one for the high part is added only where
// there is such a part.
void TFlagsTab::AddKeepItems(QMenu &menu, const QModelIndex &index) {
    const auto op = static_cast<machine::Op>(index.row());
    const machine::Execution e = Run(op);
    QAction *keep = menu.addAction(FromUtf8(views::kLabKeepResult));
    keep->setEnabled(views::WritesDestination(op));
    // The instruction is captured by value, so the item acts on the row the menu was opened for,
    // even if the current row is another.
    connect(keep, &QAction::triggered, this, [this, op] { Keep(op, false); });
    if (e.hasHigh) {
        QAction *keepHigh = menu.addAction(FromUtf8(views::kLabKeepHigh));
        connect(keepHigh, &QAction::triggered, this, [this, op] { Keep(op, true); });
    }
}

// Runs the instruction again and commits the part asked for. KeptPattern is given the old pattern
// and the width along with it. Only the menu item added under hasHigh passes true for high.
void TFlagsTab::Keep(machine::Op op, bool high) {
    if (!views::WritesDestination(op))
        return;
    const machine::Execution e = Run(op);
    Q_EMIT Commit(views::KeptPattern(Shown.pattern, high ? e.high : e.result, e.width),
                  FromUtf8(views::KeptOrigin(e, high)));
}

void TFlagsTab::ShowConditions() {
    // The title and all the rows come from this one execution, so they describe the same
    // instruction and inputs.
    const machine::Execution e = Run(ChosenOp());
    lblConditions->setText(FromUtf8(views::ConditionsTitle(e)));
    TLabModel &model = tblConditions->Model();
    for (std::size_t c = 0; c < machine::kConditionCount; ++c) {
        const auto texts = views::ConditionRowTexts(e, static_cast<machine::Condition>(c));
        for (std::size_t column = 0; column < views::kConditionColumns; ++column)
            model.SetCell(static_cast<int>(c), static_cast<int>(column), texts[column]);
    }
    model.Publish();
}

std::string TFlagsTab::CellTip(int row, int column) const {
    // A row outside the table gives an empty tip, as its number would name no instruction once
    // cast.
    if (row < 0 || row >= static_cast<int>(machine::kOpCount) || column < 0)
        return {};
    return views::FlagsCellTip(Run(static_cast<machine::Op>(row)),
                               static_cast<std::size_t>(column));
}

std::string TFlagsTab::ConditionTip(int row) const {
    if (row < 0 || row >= static_cast<int>(machine::kConditionCount))
        return {};
    // The tip depends on the current row of the other table as well as on the condition pointed
    // at.
    return views::ConditionTip(Run(ChosenOp()), static_cast<machine::Condition>(row));
}

machine::Op TFlagsTab::ChosenOp() const {
    // Without a current row the index gives -1, which is raised to 0: the first instruction stands
    // in, and the cast gets no negative number.
    return static_cast<machine::Op>(std::max(tblFlags->currentIndex().row(), 0));
}
