#include "conversions_tab.h"
#include "utf8.h"

#include "views/float_tab.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array<numtext::FloatFormat, 2> kFromFormats = {numtext::FloatFormat::f64,
                                                              numtext::FloatFormat::f32};

// The integer-to-float rows: int64 to f64 and f32, then uint64.
bool RowIsUnsigned(int row) {
    return row >= 2;
}
numtext::FloatFormat RowFormat(int row) {
    return kFromFormats[static_cast<std::size_t>(row % 2)];
}

QTableView *MakeView(TConversionsModel *model, const char *name, std::string_view title,
                     QWidget *parent) {
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setAccessibleName(FromUtf8(title));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

TConversionsModel::TConversionsModel(Section section, QObject *parent)
    : QAbstractTableModel(parent), kind_(section) {
    SetPattern(0);
}

int TConversionsModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    switch (kind_) {
    case Section::ToInteger:
        return machine::kIntRuleCount + 1; // the exceptions' row last
    case Section::ToFloat:
        return machine::kNarrowingCount;
    case Section::FromInteger:
        break;
    }
    return 4;
}

int TConversionsModel::columnCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return kind_ == Section::ToInteger ? machine::kIntTypeCount : machine::kRoundingCount;
}

views::ConversionCell TConversionsModel::MakeCell(int row, int column) const {
    switch (kind_) {
    case Section::ToInteger: {
        const auto type = static_cast<machine::IntType>(column);
        if (row == machine::kIntRuleCount)
            return views::IntegerExceptionsCell(type, pattern_);
        return views::IntegerCell(static_cast<machine::IntRule>(row), type, pattern_);
    }
    case Section::ToFloat:
        return views::NarrowedCell(static_cast<machine::Narrowing>(row),
                                   static_cast<machine::Rounding>(column), pattern_);
    case Section::FromInteger:
        break;
    }
    return views::FromIntegerCell(RowIsUnsigned(row), RowFormat(row),
                                  static_cast<machine::Rounding>(column), pattern_);
}

std::string TConversionsModel::Tip(int row, int column) const {
    switch (kind_) {
    case Section::ToInteger: {
        const auto type = static_cast<machine::IntType>(column);
        if (row == machine::kIntRuleCount)
            return views::IntegerExceptionsTip(type, pattern_);
        return views::IntegerTip(static_cast<machine::IntRule>(row), type, pattern_);
    }
    case Section::ToFloat:
        return views::NarrowedTip(static_cast<machine::Narrowing>(row),
                                  static_cast<machine::Rounding>(column), pattern_);
    case Section::FromInteger:
        break;
    }
    return views::FromIntegerTip(RowIsUnsigned(row), RowFormat(row),
                                 static_cast<machine::Rounding>(column), pattern_);
}

void TConversionsModel::SetPattern(std::uint64_t pattern) {
    pattern_ = pattern;
    const int rows = rowCount(), columns = columnCount();
    cells_.clear();
    cells_.reserve(static_cast<std::size_t>(rows * columns));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            cells_.push_back(MakeCell(row, column));
    Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

const views::ConversionCell &TConversionsModel::Cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columnCount() + column)];
}

QVariant TConversionsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const views::ConversionCell &cell = Cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return FromUtf8(cell.notExact ? cell.text + std::string(views::kNotExactMark) : cell.text);
    case Qt::ToolTipRole:
        return FromUtf8(Tip(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TConversionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (kind_ == Section::ToInteger)
            return FromUtf8(machine::IntTypeName(static_cast<machine::IntType>(section)));
        return FromUtf8(views::kRoundingChoices[static_cast<std::size_t>(section)]);
    }
    switch (kind_) {
    case Section::ToInteger:
        if (section == machine::kIntRuleCount)
            return FromUtf8(views::kExceptionsRowLabel);
        return FromUtf8(views::IntRuleLabel(static_cast<machine::IntRule>(section)));
    case Section::ToFloat:
        return FromUtf8(views::NarrowingLabel(static_cast<machine::Narrowing>(section)));
    case Section::FromInteger:
        break;
    }
    return FromUtf8(views::FromIntegerLabel(RowIsUnsigned(section), RowFormat(section)));
}

TConversionsTab::TConversionsTab(QWidget *parent)
    : TLabTab(parent),
      toInteger_(new TConversionsModel(TConversionsModel::Section::ToInteger, this)),
      toFloat_(new TConversionsModel(TConversionsModel::Section::ToFloat, this)),
      fromInteger_(new TConversionsModel(TConversionsModel::Section::FromInteger, this)),
      tblToInteger(MakeView(toInteger_, "tblToInteger", views::kToIntegerTitle, this)),
      tblToFloat(MakeView(toFloat_, "tblToFloat", views::kToFloatTitle, this)),
      tblFromInteger(MakeView(fromInteger_, "tblFromInteger", views::kFromIntegerTitle, this)) {
    setObjectName(QStringLiteral("ConversionsTab"));
    auto *legend = new QLabel(FromUtf8(views::kNotExactLegend), this);
    legend->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(legend);
    for (const auto &[view, title] : {std::pair{tblToInteger, views::kToIntegerTitle},
                                      std::pair{tblToFloat, views::kToFloatTitle},
                                      std::pair{tblFromInteger, views::kFromIntegerTitle}}) {
        auto *label = new QLabel(FromUtf8(title), this);
        label->setBuddy(view);
        layout->addWidget(label);
        layout->addWidget(view);
        connect(view, &QTableView::activated, this, &TConversionsTab::cellActivated);
    }
    layout->addStretch();
}

void TConversionsTab::ShowState(const LabState &state) {
    if (shownPattern_ == state.pattern)
        return;
    shownPattern_ = state.pattern;
    for (TConversionsModel *model : {toInteger_, toFloat_, fromInteger_})
        model->SetPattern(state.pattern);
}

void TConversionsTab::cellActivated(const QModelIndex &index) {
    const auto *model = qobject_cast<const TConversionsModel *>(index.model());
    if (model == nullptr)
        return;
    if (const auto stored = model->Cell(index.row(), index.column()).stored)
        Q_EMIT Commit(*stored, QString());
}
