/*
 * Shows the conversions of one 64-bit pattern in three read-only tables, each backed by a model of
 * its own. A new pattern goes from ShowState to each model's SetPattern, which computes all the
 * cells at once; data() then serves the texts from that store, while tooltips are worked out on
 * request. The model's section decides what its rows and columns mean, so the counts, cells, tips
 * and headers must all follow the same layout. Activating a cell that has a stored form emits it
 * through Commit.
 */
#include "conversions_tab.h"
#include "utf8.h"

#include "views/float_tab.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// The order matters: RowFormat uses a row's parity as the index here.
constexpr std::array<numtext::FloatFormat, 2> kFromFormats = {numtext::FloatFormat::f64,
                                                              numtext::FloatFormat::f32};

// The integer-to-float rows: int64 to f64 and f32, then uint64.
bool RowIsUnsigned(int row) {
    return row >= 2;
}
numtext::FloatFormat RowFormat(int row) {
    // Row 3 is odd, so it takes index 1, f32; RowIsUnsigned(3) is true, which makes it the row
    // from uint64 to f32.
    return kFromFormats[static_cast<std::size_t>(row % 2)];
}

// A table shown whole: every row and column in sight, the tab scrolling instead when the
// window is smaller.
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
    // With both scroll bars off, a view smaller than its content would hide cells for good. The
    // size hint therefore covers the whole content, and the size policy keeps the layout from
    // going below it.
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    view->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

// The integer types' columns as wide as the widest text each can show: the type's bounds
// marked as not exact, "indéfini *", or its header, so that no value is ever cut short.
void FitIntegerColumns(QTableView *view) {
    const QFontMetrics metrics = view->fontMetrics();
    const QString mark = FromUtf8(views::kNotExactMark);
    // The style's focus frame margin on both sides, and 8 pixels to spare.
    const int padding =
        2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    for (int column = 0; column < machine::kIntTypeCount; ++column) {
        const auto type = static_cast<machine::IntType>(column);
        const int width = machine::IntWidth(type);
        QStringList texts = {QStringLiteral("indéfini") + mark};
        if (machine::IsSigned(type)) {
            // Only the sign bit is set in low, so low and low - 1 are the patterns of the two
            // bounds: at width 8, 0x80 is -128 and 0x7F is 127.
            const std::uint64_t low = std::uint64_t{1} << (width - 1);
            texts << QString::number(machine::SignedValue(type, low)) + mark
                  << QString::number(machine::SignedValue(type, low - 1)) + mark;
        } else {
            // At width 8 the shift by 56 leaves 0xFF, 255; at width 64 nothing is shifted out. A
            // width of 0 would shift by 64, which C++ leaves undefined.
            const std::uint64_t high = ~std::uint64_t{0} >> (64 - width); // width is 8 to 64
            texts << QString::number(static_cast<quint64>(high)) + mark;
        }
        int fit = view->horizontalHeader()->sectionSizeHint(column);
        for (const QString &text : texts)
            fit = std::max(fit, metrics.horizontalAdvance(text) + padding);
        // MakeView set the columns to stretch, and a stretched column does not keep a width it is
        // given, so the mode changes before the width is set.
        view->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        view->setColumnWidth(column, fit);
    }
}

} // namespace

TConversionsModel::TConversionsModel(Section section, QObject *parent)
    : QAbstractTableModel(parent), kind_(section) {
    // Fills the cells for pattern 0, so that Cell has a full table to read from the start.
    SetPattern(0);
}

int TConversionsModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and cells have no children in a table; only the invisible root has
    // rows.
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
    // Two integer types, each to two formats, as RowIsUnsigned and RowFormat divide them.
    return 4;
}

int TConversionsModel::columnCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return kind_ == Section::ToInteger ? machine::kIntTypeCount : machine::kRoundingCount;
}

// Turns a table position into the enum values that the section gives it. FromInteger leaves the
// switch and is handled by the last return. Tip makes the same choices, so a change of layout must
// be made in both.
views::ConversionCell TConversionsModel::MakeCell(int row, int column) const {
    switch (kind_) {
    case Section::ToInteger: {
        const auto type = static_cast<machine::IntType>(column);
        // The last row is no rule, so it is taken out before the row is cast to IntRule.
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

// Recomputes the whole table for a pattern. The pattern is stored first because MakeCell reads it.
// The number of rows and columns depends on the section alone, so the views need only be told of
// changed data, not of a reset.
void TConversionsModel::SetPattern(std::uint64_t pattern) {
    pattern_ = pattern;
    const int rows = rowCount(), columns = columnCount();
    cells_.clear();
    cells_.reserve(static_cast<std::size_t>(rows * columns));
    // Row by row, the order that Cell counts on.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            cells_.push_back(MakeCell(row, column));
    Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

const views::ConversionCell &TConversionsModel::Cell(int row, int column) const {
    // In a table of c columns, row 2, column 1 is at 2c + 1. The position is not checked here:
    // callers pass one inside the table, as data() makes sure of first.
    return cells_[static_cast<std::size_t>(row * columnCount() + column)];
}

QVariant TConversionsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const views::ConversionCell &cell = Cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The mark is added for display only and cell.text stays without it; FitIntegerColumns
        // leaves room for it.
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
        // The two other sections both have one column per rounding mode.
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

// The models are declared before the views in the class, so they exist by the time MakeView hands
// them over.
TConversionsTab::TConversionsTab(QWidget *parent)
    : TLabTab(parent),
      toInteger_(new TConversionsModel(TConversionsModel::Section::ToInteger, this)),
      toFloat_(new TConversionsModel(TConversionsModel::Section::ToFloat, this)),
      fromInteger_(new TConversionsModel(TConversionsModel::Section::FromInteger, this)),
      tblToInteger(MakeView(toInteger_, "tblToInteger", views::kToIntegerTitle, this)),
      tblToFloat(MakeView(toFloat_, "tblToFloat", views::kToFloatTitle, this)),
      tblFromInteger(MakeView(fromInteger_, "tblFromInteger", views::kFromIntegerTitle, this)) {
    setObjectName(QStringLiteral("ConversionsTab"));
    // Only this table gets fixed widths; the two others keep sharing out the width of the tab. The
    // view already has its model here, without which there would be no columns to size.
    FitIntegerColumns(tblToInteger);
    // The legend above, wrapped to the tab's width; the tables below, scrolled together.
    auto *legend = new QLabel(FromUtf8(views::kNotExactLegend), this);
    legend->setWordWrap(true);
    // Made without a parent: the scroll area takes ownership in setWidget.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[view, title] : {std::pair{tblToInteger, views::kToIntegerTitle},
                                      std::pair{tblToFloat, views::kToFloatTitle},
                                      std::pair{tblFromInteger, views::kFromIntegerTitle}}) {
        auto *label = new QLabel(FromUtf8(title), content);
        label->setBuddy(view);
        // The views were made as children of the tab and move into the content, so that they
        // scroll with it.
        view->setParent(content);
        layout->addWidget(label);
        layout->addWidget(view);
        connect(view, &QTableView::activated, this, &TConversionsTab::cellActivated);
    }
    // Takes up the spare height, so that the tables stay together at the top.
    layout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrConversions"));
    scroll->setWidget(content);
    // Lets the content follow the width of the scroll area, which the stretched columns then fill.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(legend);
    outer->addWidget(scroll);
}

void TConversionsTab::ShowState(const LabState &state) {
    // The optional is empty before the first call, so the first state gets through even when its
    // pattern is 0. Later, a state that differs only in something else, such as the addend, costs
    // no recomputation.
    if (shownPattern_ == state.pattern)
        return;
    shownPattern_ = state.pattern;
    for (TConversionsModel *model : {toInteger_, toFloat_, fromInteger_})
        model->SetPattern(state.pattern);
}

void TConversionsTab::cellActivated(const QModelIndex &index) {
    // All three views are connected here; the index itself tells which model it belongs to.
    const auto *model = qobject_cast<const TConversionsModel *>(index.model());
    if (model == nullptr)
        return;
    // The test is for the presence of a stored form, not for its value: a result of 0 is committed
    // too.
    if (const auto stored = model->Cell(index.row(), index.column()).stored)
        Q_EMIT Commit(*stored, QString());
}
