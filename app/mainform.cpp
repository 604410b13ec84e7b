#include "mainform.h"

#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"
#include "ui_mainform.h"
#include "views/views.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaEnum>

#include <bit>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Designer's font element has neither a pixel size nor a style hint, so the stored layout
// carries them as the dynamic properties fontPixelSize and fontStyleHint.
void ApplyStoredFonts(QWidget &form) {
    QList<QWidget *> widgets = form.findChildren<QWidget *>();
    widgets.prepend(&form); // the window's font first: the labels without a font inherit it
    const QMetaEnum hints = QMetaEnum::fromType<QFont::StyleHint>();
    for (QWidget *widget : widgets) {
        const QVariant pixelSize = widget->property("fontPixelSize");
        const QVariant styleHint = widget->property("fontStyleHint");
        if (!pixelSize.isValid() && !styleHint.isValid())
            continue;
        QFont font = widget->font();
        if (pixelSize.isValid())
            font.setPixelSize(pixelSize.toInt());
        if (styleHint.isValid()) {
            bool known = false;
            const int hint = hints.keyToValue(styleHint.toString().toLatin1().constData(), &known);
            if (known) {
                font.setStyleHint(static_cast<QFont::StyleHint>(hint), font.styleStrategy());
                font.setFixedPitch(hint == QFont::TypeWriter);
            }
        }
        // Glyphs drawn without anti-aliasing are only crisp when fully hinted.
        if (font.styleStrategy() & QFont::NoAntialias)
            font.setHintingPreference(QFont::PreferFullHinting);
        widget->setFont(font);
    }
}

// The focus leaves an entry for another control of the window. A popup (the entry's own
// context menu) or a switch to another window leaves the window's focus where it was.
bool LeavesEntry(const QFocusEvent &event) {
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

// Key code 13: the main Enter key and the keypad's, whatever modifiers are down.
bool IsEnter(const QKeyEvent &event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Entry texts go to the readers as UTF-8: every character they accept is ASCII, and any other
// becomes bytes of 128 and above, which they refuse.
QByteArray Bytes(const QLineEdit &entry) {
    return entry.text().toUtf8();
}

std::string_view View(const QByteArray &bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The integer and addend entries: the reader's own refusal decides, so that
// -9223372036854775808 is accepted like any other integer.
std::optional<std::int64_t> ReadIntEntry(const QLineEdit &entry) {
    return numtext::ReadInt64(View(Bytes(entry)));
}

// Every text the libraries write is ASCII.
QString Text(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TMainForm::TMainForm(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TMainForm>()) {
    // Where Segoe UI is missing, the default sans face (often DejaVu Sans) is too wide for
    // the sign box, whose right edge the exponent box covers; Liberation Sans is not.
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    ui->setupUi(this);
    ApplyStoredFonts(*this);
    // uic drops carriage returns from stored strings; this design-time text has CR LF.
    ui->txtExp->setText(QStringLiteral("exposant\r\n0"));
    setFixedSize(size());
    move(371, 250);

    for (QLineEdit *entry : {ui->edInt, ui->edDouble, ui->edIntAdd})
        entry->installEventFilter(this);
    // textEdited, unlike textChanged, stays silent when the window itself sets a text.
    connect(ui->edDouble, &QLineEdit::textEdited, this, &TMainForm::edDoubleChange);
    connect(ui->edIntAdd, &QLineEdit::textEdited, this, &TMainForm::edIntAddChange);

    FormCreate();
}

TMainForm::~TMainForm() {
    // Destroying a focused entry sends it a focus leave, which must not commit anything.
    for (QLineEdit *entry : {ui->edInt, ui->edDouble, ui->edIntAdd})
        entry->removeEventFilter(this);
}

// Key-down handlers see the key before the entry does, and always pass it on; focus leaves
// are caught here too, because editingFinished skips a leave when the text is unchanged.
bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (watched == ui->edInt)
            edIntKeyDown(key);
        else if (watched == ui->edDouble)
            edDoubleKeyDown(key);
        else if (watched == ui->edIntAdd)
            edIntAddKeyDown(key);
    } else if (event->type() == QEvent::FocusOut &&
               LeavesEntry(static_cast<const QFocusEvent &>(*event))) {
        if (watched == ui->edInt)
            edIntExit();
        else if (watched == ui->edDouble)
            edDoubleExit();
        else if (watched == ui->edIntAdd)
            edIntAddExit();
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the fields only: the window keeps its design-time texts until the first commit.
void TMainForm::FormCreate() {
    NumberFormat = numtext::NumberFormat{};
    Value = 0;
    IntAdd = 0;
    DoubleValue = std::bit_cast<double>(std::uint64_t{0});
}

void TMainForm::edIntExit() {
    ApplyInt();
}

void TMainForm::edIntKeyDown(const QKeyEvent &event) {
    if (IsEnter(event))
        ApplyInt();
}

void TMainForm::edDoubleChange() {
    DoubleTextUnedited = false;
}

void TMainForm::edDoubleExit() {
    ApplyDouble();
}

void TMainForm::edDoubleKeyDown(const QKeyEvent &event) {
    if (IsEnter(event))
        ApplyDouble();
}

// Previews the flags of the addend being typed without storing it.
void TMainForm::edIntAddChange() {
    if (const std::optional<std::int64_t> addend = ReadIntEntry(*ui->edIntAdd))
        ShowSum(*addend);
}

void TMainForm::edIntAddExit() {
    ApplyIntAdd();
}

void TMainForm::edIntAddKeyDown(const QKeyEvent &event) {
    if (IsEnter(event))
        ApplyIntAdd();
}

// A refused text changes nothing and stays in the field.
void TMainForm::ApplyInt() {
    const std::optional<std::int64_t> read = ReadIntEntry(*ui->edInt);
    if (!read)
        return;
    const bool changed = *read != Value;
    Value = *read;
    DoubleValue = std::bit_cast<double>(Value);
    if (changed)
        ShowSum(IntAdd);
    ShowValue();
}

// A refused text, a not-a-number among them, keeps DoubleValue; the refresh runs either way
// and puts the current value's text back. Text that the user has not touched since
// ShowValue wrote it is not read again, so that the exact 64 bits survive.
void TMainForm::ApplyDouble() {
    if (!DoubleTextUnedited) {
        const QByteArray text = Bytes(*ui->edDouble);
        const std::uint64_t read =
            numtext::ReadReal(View(text), numtext::Binary64::kDefaultNan, NumberFormat);
        if (!numtext::Binary64::IsNan(read))
            DoubleValue = std::bit_cast<double>(read);
    }
    Value = std::bit_cast<std::int64_t>(DoubleValue);
    ShowSum(IntAdd);
    ShowValue();
}

void TMainForm::ApplyIntAdd() {
    const std::optional<std::int64_t> read = ReadIntEntry(*ui->edIntAdd);
    if (!read)
        return;
    IntAdd = *read;
    ShowSum(IntAdd);
}

// Rewrites every view of the pattern, in a fixed order; the sum line is not one of them.
void TMainForm::ShowValue() {
    const auto pattern = std::bit_cast<std::uint64_t>(Value);
    ui->edInt->setText(Text(numtext::Int64Text(Value)));
    ui->edDouble->setText(
        Text(numtext::RealText(std::bit_cast<std::uint64_t>(DoubleValue), NumberFormat)));
    DoubleTextUnedited = true;
    ui->txtHexa->setText(Text(views::HexLine(pattern)));
    ui->txtBin->setText(Text(views::BinaryLine(pattern)));
    ui->txtSign->setText(Text(views::SignBox(pattern)));
    ui->txtExp->setText(Text(views::ExponentBox(pattern)));
    ui->txtMant->setText(Text(views::FractionBox(pattern)));
}

void TMainForm::ShowSum(std::int64_t addend) {
    ui->txtIntAdd->setText(Text(numtext::Int64Text(addend)));
    ui->txtFlags->setText(Text(views::FlagsLine(views::SumFlags(Value, addend))));
}
