/*
 * Evaluates a fixed list of floating-point operations on three 64-bit patterns and shows how A
 * differs from B bit by bit. A enters through ShowState, B and C through ApplyOperand, and the
 * mode is read from the combo box whenever a result is worked out. A change to an input rebuilds
 * the rows, and a change to A or B the comparison too. One number serves as table row, FloatOp
 * value and index into Exact, so these three must keep the same order. Choosing a row sends its
 * result out through Commit and leaves A as it is until ShowState brings a new pattern.
 */
#include "float_tab.h"
#include "utf8.h"

#include "lab_table.h"

#include "views/float_tab.h"
#include "views/lab.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <bitset>

namespace {

// A binary line with the bits in `marked` in bold red, bit 63 first.
QString MarkedBits(const std::string &bits, const std::bitset<64> &marked) {
    // The text runs from the highest bit down while the bitset counts from the lowest, hence 63 -
    // i: character 12, the first after the third space, is bit 51. The text may hold at most 64
    // characters, since a longer one would make the unsigned subtraction wrap round.
    QString html;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // The space goes in before the bit and outside its bold tag, and i != 0 keeps the line
        // from starting with one.
        if (i != 0 && i % 4 == 0)
            html += QLatin1Char(' ');
        if (marked[63 - i])
            html += QStringLiteral("<b style=\"color:#C00000\">") + QLatin1Char(bits[i]) +
                    QStringLiteral("</b>");
        else
            html += QLatin1Char(bits[i]);
    }
    return html;
}

} // namespace

TFloatTab::TFloatTab(QWidget *parent)
    : TLabTab(parent), lblA(new QLabel(this)), edB(new QLineEdit(this)), edC(new QLineEdit(this)),
      cbRounding(new QComboBox(this)),
      tblFloat(
          new TLabTable(new TLabModel(machine::kFloatOpCount, views::kFloatHeaders, this), this)),
      lblOrder(new QLabel(this)), lblSteps(new QLabel(this)), lblBits(new QLabel(this)),
      lblDifference(new QLabel(this)), lblXor(new QLabel(this)) {
    setObjectName(QStringLiteral("FloatTab"));
    lblA->setObjectName(QStringLiteral("lblA"));
    edB->setObjectName(QStringLiteral("edB"));
    edC->setObjectName(QStringLiteral("edC"));
    cbRounding->setObjectName(QStringLiteral("cbRounding"));
    tblFloat->setObjectName(QStringLiteral("tblFloat"));
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    lblSteps->setObjectName(QStringLiteral("lblSteps"));
    lblBits->setObjectName(QStringLiteral("lblBits"));
    lblDifference->setObjectName(QStringLiteral("lblDifference"));
    lblXor->setObjectName(QStringLiteral("lblXor"));

    // The operands and the mode.
    lblA->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLineEdit *entry : {edB, edC})
        entry->setToolTip(FromUtf8(views::kFloatOperandTip));
    // B and C already hold their defaults from the class, 1 and 0, so the entries start with text
    // that matches the patterns behind them.
    edB->setText(FromUtf8(views::OperandText(B)));
    edC->setText(FromUtf8(views::OperandText(C)));
    edB->setAccessibleName(QStringLiteral("B"));
    edC->setAccessibleName(QStringLiteral("C"));
    // Rounding() casts the item's index to machine::Rounding, so the choices must stand in the
    // order of that enum's values.
    for (const std::string_view choice : views::kRoundingChoices)
        cbRounding->addItem(FromUtf8(choice));
    cbRounding->setAccessibleName(FromUtf8(views::kFloatRoundingLabel));
    auto *operands = new QFormLayout;
    operands->addRow(FromUtf8(views::kFloatALabel), lblA);
    operands->addRow(FromUtf8(views::kFloatBLabel), edB);
    operands->addRow(FromUtf8(views::kFloatCLabel), edC);
    operands->addRow(FromUtf8(views::kFloatRoundingLabel), cbRounding);

    // The operations, one row each.
    tblFloat->verticalHeader()->hide();
    tblFloat->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblFloat->setSelectionMode(QAbstractItemView::SingleSelection);
    tblFloat->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblFloat->horizontalHeader()->setStretchLastSection(true);
    tblFloat->setAccessibleName(QStringLiteral("Opérations"));
    // The tip is worked out from the operands and mode at the moment of the call, so a change to
    // them needs no refresh here.
    tblFloat->Model().SetTips([this](int row, int column) {
        const views::FloatRow texts =
            views::FloatRowTexts(static_cast<machine::FloatOp>(row), Rounding(), A, B, C);
        return FromUtf8(texts.tips[static_cast<std::size_t>(column)]);
    });
    tblFloat->SetMenu([this](QMenu &menu, const QModelIndex &index) { AddRowItems(menu, index); });
    auto *keepHint = new QLabel(FromUtf8(views::kFloatKeepHint), this);
    keepHint->setWordWrap(true);

    // A compared with B; the binary lines in a fixed-pitch font so that their bits line up.
    auto *comparison = new QGroupBox(FromUtf8(views::kFloatCompareTitle), this);
    lblBits->setTextFormat(Qt::RichText);
    lblBits->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblBits->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *comparisonLayout = new QVBoxLayout(comparison);
    auto *orderLine = new QHBoxLayout;
    orderLine->addWidget(lblOrder);
    orderLine->addSpacing(24);
    orderLine->addWidget(lblSteps);
    orderLine->addStretch();
    comparisonLayout->addLayout(orderLine);
    comparisonLayout->addWidget(lblBits);
    auto *differenceLine = new QHBoxLayout;
    differenceLine->addWidget(lblDifference);
    differenceLine->addSpacing(24);
    differenceLine->addWidget(lblXor);
    differenceLine->addStretch();
    comparisonLayout->addLayout(differenceLine);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(operands);
    layout->addWidget(tblFloat, 1);
    layout->addWidget(keepHint);
    layout->addWidget(comparison);

    // The entries are read when editing finishes and not at each key, so a half-typed number is
    // never refused. The combo box is connected after it was filled, because adding its first item
    // already changes the current index.
    connect(edB, &QLineEdit::editingFinished, this, &TFloatTab::edBEditingFinished);
    connect(edC, &QLineEdit::editingFinished, this, &TFloatTab::edCEditingFinished);
    connect(cbRounding, &QComboBox::currentIndexChanged, this, &TFloatTab::roundingChanged);
    connect(tblFloat, &TLabTable::Chosen, this, &TFloatTab::tblFloatChosen);
    // This first filling is needed: A starts at 0, and ShowState returns early when the first
    // pattern it gets is 0 too.
    ShowRows();
    ShowComparison();
}

void TFloatTab::ShowState(const LabState &state) {
    if (state.pattern == A)
        return; // the addend, which moved, is no operand here
    A = state.pattern;
    ShowRows();
    ShowComparison();
}

void TFloatTab::edBEditingFinished() {
    ApplyOperand(edB, B);
    ShowRows();
    ShowComparison();
}

// C takes no part in the comparison, so only the rows are made again.
void TFloatTab::edCEditingFinished() {
    ApplyOperand(edC, C);
    ShowRows();
}

void TFloatTab::roundingChanged() {
    ShowRows();
}

// An invalid index has row -1, which is no operation, so it is dropped before the cast.
void TFloatTab::tblFloatChosen(const QModelIndex &index) {
    if (index.isValid())
        Keep(static_cast<machine::FloatOp>(index.row()));
}

// The index must be valid, as its row is used unchecked to look into Exact. Both actions capture
// copies, so they act on the row the menu was opened for, and the copied text is the one held at
// that time.
void TFloatTab::AddRowItems(QMenu &menu, const QModelIndex &index) {
    const auto op = static_cast<machine::FloatOp>(index.row());
    connect(menu.addAction(FromUtf8(views::kLabKeepResult)), &QAction::triggered, this,
            [this, op] { Keep(op); });
    const QString exact = FromUtf8(Exact[static_cast<std::size_t>(index.row())]);
    QAction *copy = menu.addAction(FromUtf8(views::kFloatCopyExact));
    // An operation that left no exact text keeps its menu item, but greyed out.
    copy->setEnabled(!exact.isEmpty());
    connect(copy, &QAction::triggered, this,
            [exact] { QApplication::clipboard()->setText(exact); });
}

// The operation is run again on the full patterns instead of being read back from the table, whose
// cells hold only text. The origin text carries the mode as well, since the same operation can
// round to different bits under another one.
void TFloatTab::Keep(machine::FloatOp op) {
    const machine::FloatOutcome outcome = machine::Operate(op, Rounding(), A, B, C);
    Q_EMIT Commit(outcome.bits, FromUtf8(views::FloatKeptOrigin(op, Rounding())));
}

// A combo box with nothing selected reports -1, which max turns into 0, the first mode.
machine::Rounding TFloatTab::Rounding() const {
    return static_cast<machine::Rounding>(std::max(cbRounding->currentIndex(), 0));
}

// Works on whichever operand the caller pairs with the entry, and writes it only when the text
// could be read. The callers redraw afterwards in both cases.
void TFloatTab::ApplyOperand(QLineEdit *entry, std::uint64_t &operand) {
    const views::OperandReading reading = views::ReadOperand(entry->text().toStdString());
    if (reading.pattern) {
        operand = *reading.pattern;
        // Removes the refusal that an earlier bad text may have left in the tooltip.
        entry->setToolTip(FromUtf8(views::kFloatOperandTip));
    } else {
        const QString refusal = FromUtf8(reading.refusal);
        entry->setToolTip(refusal + QLatin1Char('\n') + FromUtf8(views::kFloatOperandTip));
        // The point (0, height) is the entry's lower left corner, so the message opens just under
        // the text it is about.
        QToolTip::showText(entry->mapToGlobal(QPoint(0, entry->height())), refusal, entry);
    }
    // Runs after success and refusal alike: an accepted text is rewritten in the standard form, a
    // refused one gives way to the unchanged operand. As this text may be read again later, it
    // must read back as the same pattern.
    entry->setText(FromUtf8(views::OperandText(operand)));
}

// Refreshes the label of A and each row from the same operands and mode, so cells and Exact stay
// in step.
void TFloatTab::ShowRows() {
    lblA->setText(FromUtf8(views::PatternLine(A)));
    TLabModel &model = tblFloat->Model();
    for (int op = 0; op < machine::kFloatOpCount; ++op) {
        views::FloatRow row =
            views::FloatRowTexts(static_cast<machine::FloatOp>(op), Rounding(), A, B, C);
        for (std::size_t column = 0; column < views::kFloatColumns; ++column)
            model.SetCell(op, static_cast<int>(column), row.cells[column]);
        // The string is moved out of the row, so this must come after the last use of row.exact;
        // the cells are separate strings.
        Exact[static_cast<std::size_t>(op)] = std::move(row.exact);
    }
    // Called once after the last cell, not once per cell.
    model.Publish();
}

void TFloatTab::ShowComparison() {
    const views::ComparisonTexts texts = views::CompareTexts(A, B);
    lblOrder->setText(FromUtf8(texts.order));
    lblSteps->setText(FromUtf8(texts.steps));
    // Both lines are marked with the same set of differing bits and have prefixes of equal length,
    // so in the fixed-pitch font each red bit of A stands right above its counterpart in B.
    lblBits->setText(QStringLiteral("A ") + MarkedBits(texts.aBits, texts.differing) +
                     QStringLiteral("<br>B ") + MarkedBits(texts.bBits, texts.differing));
    lblDifference->setText(FromUtf8(texts.difference));
    lblXor->setText(FromUtf8(texts.xored));
}
