#include "mainform.h"
#include "utf8.h"

#include "bitcursor.h"
#include "focusmark.h"
#include "lab/lab_window.h"
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/neighbours.h"
#include "numtext/pattern_read.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"
#include "placement.h"
#include "ui_mainform.h"
#include "views/lab.h"
#include "views/paste.h"
#include "views/record.h"
#include "views/tips.h"
#include "views/views.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QTime>
#include <QToolTip>

#include <algorithm>
#include <bit>
#include <limits>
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

// Qt::Key_Return or Qt::Key_Enter: the main Enter key and the keypad's, whatever modifiers
// are down.
bool IsEnter(const QKeyEvent &event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Space or Enter without Ctrl, Alt or Meta: the keys that flip the bit under the focus.
bool IsFlipKey(const QKeyEvent &event) {
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
           (event.key() == Qt::Key_Space || IsEnter(event));
}

// +1 for the key `up`, -1 for `down`, 0 for any other key. Shift and the keypad do not
// matter; with Ctrl, Alt or Meta down the key is left to the entry.
int KeyStep(const QKeyEvent &event, Qt::Key up, Qt::Key down) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    return event.key() == up ? 1 : event.key() == down ? -1 : 0;
}

int UpDownStep(const QKeyEvent &event) {
    return KeyStep(event, Qt::Key_Up, Qt::Key_Down);
}

int PageStep(const QKeyEvent &event) {
    return KeyStep(event, Qt::Key_PageUp, Qt::Key_PageDown);
}

// One step up or down that stops at the ends of the signed 64-bit range.
std::int64_t Stepped(std::int64_t value, int step) {
    if (step > 0)
        return value == std::numeric_limits<std::int64_t>::max() ? value : value + 1;
    return value == std::numeric_limits<std::int64_t>::min() ? value : value - 1;
}

const QString kBinaryLineHelp = QStringLiteral("Un clic sur un chiffre inverse ce bit.");

// Entry texts go to the readers as UTF-8: every character they accept is ASCII, and any other
// becomes bytes of 128 and above, which they refuse.
QByteArray EntryUtf8(const QLineEdit &entry) {
    return entry.text().toUtf8();
}

std::string_view ViewOf(const QByteArray &bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The integer and addend entries: the reader's own refusal decides, so that
// -9223372036854775808 is accepted like any other integer.
std::optional<std::int64_t> ReadIntEntry(const QLineEdit &entry) {
    return numtext::ReadInt64(ViewOf(EntryUtf8(entry)));
}

// Where the window opens, its design-time Left and Top, unless the screen has no room there.
constexpr QPoint kDesignPlace(371, 250);

// Every text the libraries write is ASCII.
QString FromAscii(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The origins of the commits, as the history lists them.
constexpr std::string_view kStartOrigin = "Départ";
constexpr std::string_view kIntegerOrigin = "Integer";
constexpr std::string_view kDoubleOrigin = "Double";
constexpr std::string_view kSwapOrigin = "Octets inversés";
constexpr std::string_view kLabOrigin = "Laboratoire";

std::string_view StepOrigin(int step) {
    return step > 0 ? "Haut" : "Bas";
}

std::string_view PageOrigin(int page) {
    return page > 0 ? "Page haut" : "Page bas";
}

std::string Now() {
    const QByteArray time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
    return std::string(time.constData(), static_cast<std::size_t>(time.size()));
}

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TMainForm>()),
      CommitHistory({0, std::string(kStartOrigin), Now()}) {
    // Where Segoe UI is missing, the default sans face (often DejaVu Sans) is too wide for
    // the sign box, whose right edge the exponent box covers; Liberation Sans is not.
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    ui->setupUi(this);
    ApplyStoredFonts(*this);
    // uic drops carriage returns from stored strings; this design-time text has CR LF.
    ui->txtExp->setText(QStringLiteral("exposant\r\n0"));
    setFixedSize(size());
    move(kDesignPlace);

    for (QLineEdit *entry : {ui->edInt, ui->edDouble, ui->edIntAdd})
        entry->installEventFilter(this);
    // The binary digits and the sign box are bits to click; the pointer says so over a digit.
    for (QLabel *bits : {ui->txtBin, ui->txtSign})
        bits->installEventFilter(this);
    ui->txtBin->setMouseTracking(true);
    ui->txtSign->setCursor(Qt::PointingHandCursor);
    ui->txtBin->setAccessibleDescription(kBinaryLineHelp);

    // The boxes after the entries are Tab stops (their order is the layout's) that show their
    // focus; the binary line gets a bit cursor, and Space or Enter flips the sign box's bit.
    BitCursor = new TBitCursor(*ui->txtBin);
    connect(BitCursor, &TBitCursor::FlipRequested, this, &TMainForm::FlipBit);
    for (QLabel *box : {ui->txtHexa, ui->txtSign, ui->txtExp, ui->txtMant})
        new TFocusMark(*box);
    for (QLabel *box : findChildren<QLabel *>()) {
        if (!box->objectName().startsWith(QLatin1String("txt")))
            continue;
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QLabel::customContextMenuRequested, this,
                [this, box](QPoint pos) { txtContextMenu(*box, pos); });
    }
    // textEdited, unlike textChanged, stays silent when the window itself sets a text.
    connect(ui->edDouble, &QLineEdit::textEdited, this, &TMainForm::edDoubleChange);
    connect(ui->edIntAdd, &QLineEdit::textEdited, this, &TMainForm::edIntAddChange);

    // F2 opens the laboratory from any control of the window; the context menus list the
    // same action, so they show its shortcut.
    LabAction = new QAction(FromUtf8(views::kLabMenuItem), this);
    LabAction->setShortcut(QKeySequence(Qt::Key_F2));
    LabAction->setShortcutContext(Qt::WindowShortcut);
    connect(LabAction, &QAction::triggered, this, &TMainForm::OpenLab);
    addAction(LabAction);
    // As in a browser; the entries leave Alt with the arrows to the window.
    // Ctrl+Shift+V pastes a pattern anywhere in the window; the menus show the same action.
    PasteAction = new QAction(FromUtf8(views::kPasteMenuItem), this);
    PasteAction->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_V));
    connect(PasteAction, &QAction::triggered, this, &TMainForm::PasteAsPattern);
    connect(new QShortcut(PasteAction->shortcut(), this), &QShortcut::activated, this,
            &TMainForm::PasteAsPattern);
    connect(new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Left), this),
            &QShortcut::activated, this, &TMainForm::HistoryBack);
    connect(new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Right), this),
            &QShortcut::activated, this, &TMainForm::HistoryForward);

    // The context menu of the focused control, from the keyboard; and the usual keys that
    // close a window.
    auto *menuKey = new QAction(this);
    menuKey->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    connect(menuKey, &QAction::triggered, this, &TMainForm::OpenFocusedContextMenu);
    auto *closeKeys = new QAction(this);
    closeKeys->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(closeKeys, &QAction::triggered, this, &QWidget::close);
    for (QAction *action : {menuKey, closeKeys}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    FormCreate();
}

TMainForm::~TMainForm() = default;

// The binary line and the sign box are watched for the clicks that flip bits; the three
// entries for their keys, focus leaves and context menus.
bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ui->txtBin || watched == ui->txtSign) {
        if (BitsBoxEvent(static_cast<QLabel &>(*watched), *event))
            return true;
    } else if (auto *entry = qobject_cast<QLineEdit *>(watched)) {
        if (EntryEvent(*entry, *event))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// True when the event is used up; a click goes on to the box, which selects text as before.
bool TMainForm::BitsBoxEvent(QLabel &box, const QEvent &event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        txtBitsMouse(box, static_cast<const QMouseEvent &>(event));
        return false;
    case QEvent::MouseMove:
        txtBitsMouseMove(box, static_cast<const QMouseEvent &>(event));
        return false;
    case QEvent::ToolTip:
        return &box == ui->txtBin && txtBinToolTip(static_cast<const QHelpEvent &>(event));
    case QEvent::KeyPress:
        if (&box == ui->txtSign && IsFlipKey(static_cast<const QKeyEvent &>(event))) {
            FlipBit(63);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Key-down handlers see the key before the entry does and pass it on, except the step keys,
// which they use up. Focus leaves are caught here, because editingFinished skips a leave when
// the text is unchanged; the context menu is built here, to add the Copy submenu.
bool TMainForm::EntryEvent(QLineEdit &entry, const QEvent &event) {
    switch (event.type()) {
    case QEvent::ContextMenu:
        edContextMenu(entry, static_cast<const QContextMenuEvent &>(event));
        return true;
    case QEvent::KeyPress:
        return EntryKeyDown(entry, static_cast<const QKeyEvent &>(event));
    case QEvent::FocusOut:
        if (LeavesEntry(static_cast<const QFocusEvent &>(event)))
            EntryExit(&entry);
        return false;
    default:
        return false;
    }
}

bool TMainForm::EntryKeyDown(const QLineEdit &entry, const QKeyEvent &event) {
    if (&entry == ui->edInt)
        return edIntKeyDown(event);
    if (&entry == ui->edDouble)
        return edDoubleKeyDown(event);
    if (&entry == ui->edIntAdd)
        return edIntAddKeyDown(event);
    return false;
}

// Sets the fields only: the window keeps its design-time texts until the first commit.
void TMainForm::FormCreate() {
    NumberFormat = numtext::NumberFormat{};
    Value = 0;
    IntAdd = 0;
    DoubleValue = 0;
}

void TMainForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!Placed)
        FormShow();
}

// The laboratory is a window of this one: it goes when this one is closed.
void TMainForm::closeEvent(QCloseEvent *event) {
    if (Lab)
        Lab->close();
    QWidget::closeEvent(event);
}

// The window opens at its design-time place unless part of it, frame included, would lie
// off the screen's free area; then it moves just enough to fit.
void TMainForm::FormShow() {
    Placed = true;
    const QScreen *screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect frame = frameGeometry();
    const QPoint place = PlaceInside(frame.topLeft(), frame.size(), screen->availableGeometry());
    if (place != frame.topLeft())
        move(place);
}

void TMainForm::edIntExit() {
    ApplyInt();
}

bool TMainForm::edIntKeyDown(const QKeyEvent &event) {
    return IntEntryKeyDown(event, &TMainForm::ApplyInt, &TMainForm::StepValue);
}

// The integer and addend entries' keys: Enter commits the text; Up and Down commit it as
// Enter does, then step the committed integer by one.
bool TMainForm::IntEntryKeyDown(const QKeyEvent &event, void (TMainForm::*apply)(),
                                void (TMainForm::*stepBy)(int)) {
    if (IsEnter(event))
        (this->*apply)();
    const int step = UpDownStep(event);
    if (step == 0)
        return false;
    (this->*apply)();
    (this->*stepBy)(step);
    return true;
}

void TMainForm::StepValue(int step) {
    SetValue(Stepped(Value, step), StepOrigin(step));
}

void TMainForm::edDoubleChange() {
    DoubleTextUnedited = false;
}

void TMainForm::edDoubleExit() {
    ApplyDouble();
}

// Up and Down go to the neighbouring binary64, Page Up and Page Down double and halve while
// the value stays normal; each commits the text as Enter does first.
bool TMainForm::edDoubleKeyDown(const QKeyEvent &event) {
    if (IsEnter(event))
        ApplyDouble();
    const int step = UpDownStep(event);
    const int page = PageStep(event);
    if (step == 0 && page == 0)
        return false;
    ApplyDouble();
    std::uint64_t bits = DoubleValue;
    if (step != 0) {
        bits = step > 0 ? numtext::NextUp(bits) : numtext::NextDown(bits);
    } else {
        const std::optional<std::uint64_t> scaled =
            page > 0 ? numtext::Doubled(bits) : numtext::Halved(bits);
        bits = scaled.value_or(bits);
    }
    SetDoubleValue(bits, step != 0 ? StepOrigin(step) : PageOrigin(page));
    return true;
}

// Previews the flags of the addend being typed without storing it.
void TMainForm::edIntAddChange() {
    if (const std::optional<std::int64_t> addend = ReadIntEntry(*ui->edIntAdd))
        ShowAddend(*addend);
}

void TMainForm::edIntAddExit() {
    ApplyIntAdd();
}

bool TMainForm::edIntAddKeyDown(const QKeyEvent &event) {
    return IntEntryKeyDown(event, &TMainForm::ApplyIntAdd, &TMainForm::StepIntAdd);
}

// A stepped addend is stored at once and shown in the entry too.
void TMainForm::StepIntAdd(int step) {
    IntAdd = Stepped(IntAdd, step);
    ui->edIntAdd->setText(FromAscii(numtext::Int64Text(IntAdd)));
    ShowAddend(IntAdd);
}

// A press and a release of the left button on the same bit, without a drag, flip it; the
// press of a double-click is not a click, so a double-click flips once.
void TMainForm::txtBitsMouse(QLabel &box, const QMouseEvent &event) {
    if (event.button() != Qt::LeftButton)
        return;
    const QPoint at = event.position().toPoint();
    if (event.type() == QEvent::MouseButtonPress) {
        PressedBit = BitAt(box, at);
        PressedAt = at;
        return;
    }
    const int bit = PressedBit;
    PressedBit = -1;
    if (event.type() == QEvent::MouseButtonRelease && bit >= 0 && BitAt(box, at) == bit &&
        (at - PressedAt).manhattanLength() < QApplication::startDragDistance())
        FlipBit(bit);
}

void TMainForm::txtBitsMouseMove(QLabel &box, const QMouseEvent &event) {
    if (&box == ui->txtBin)
        box.setCursor(BitAt(box, event.position().toPoint()) >= 0 ? Qt::PointingHandCursor
                                                                  : Qt::IBeamCursor);
}

// Names the bit under the pointer; over a group space or past the digits no tip shows.
bool TMainForm::txtBinToolTip(const QHelpEvent &event) {
    const int bit = BitAt(*ui->txtBin, event.pos());
    if (bit < 0) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event.globalPos(), FromUtf8(views::BitName(bit)), ui->txtBin);
    return true;
}

void TMainForm::txtHexaSwapBytes() {
    CommitFocusedEntry();
    SetValue(
        std::bit_cast<std::int64_t>(numtext::ReversedBytes(std::bit_cast<std::uint64_t>(Value))),
        kSwapOrigin);
}

// Shift+F10 and the Menu key ask the focused control for its context menu, as a right click
// would: at an entry's caret, under a box's left edge (the binary line moves the request to
// its cursor's digit).
void TMainForm::OpenFocusedContextMenu() {
    QWidget *focused = focusWidget();
    if (focused == nullptr)
        return;
    QPoint at(0, focused->height());
    if (qobject_cast<QLineEdit *>(focused))
        at = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
    QCoreApplication::sendEvent(focused, &request);
}

void TMainForm::txtContextMenu(QLabel &box, QPoint pos) {
    QMenu *menu = BoxMenu(box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(box.mapToGlobal(pos));
}

// The entry's own edit menu, and the Copy submenu under it.
void TMainForm::edContextMenu(QLineEdit &entry, const QContextMenuEvent &event) {
    QMenu *menu = entry.createStandardContextMenu();
    menu->addSeparator();
    menu->addMenu(CopyMenu(*menu, entry));
    menu->addAction(PasteAction);
    menu->addSeparator();
    menu->addAction(LabAction);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
}

// Reads the clipboard as a pattern and commits it; a refusal changes nothing and says why
// where the pointer is. Text typed into an entry is committed first, as a flip does.
void TMainForm::PasteAsPattern() {
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    const numtext::PatternReading read = numtext::ReadPattern(ViewOf(text));
    if (!read.Accepted()) {
        QToolTip::showText(QCursor::pos(), FromUtf8(views::PatternRefusalText(read.refusal)), this);
        return;
    }
    CommitFocusedEntry();
    SetValue(std::bit_cast<std::int64_t>(read.pattern), views::kPasteOrigin);
}

void TMainForm::StartFrom(const QString &integerText) {
    ui->edInt->setText(integerText);
    ApplyInt();
    CommitHistory = views::History({DoubleValue, std::string(kStartOrigin), Now()});
}

// A refused text changes nothing and stays in the field.
void TMainForm::ApplyInt() {
    if (const std::optional<std::int64_t> read = ReadIntEntry(*ui->edInt))
        SetValue(*read, kIntegerOrigin);
}

// The refresh runs even when the text is refused, and puts the current value's text back.
void TMainForm::ApplyDouble() {
    ReadDoubleEntry();
    SetDoubleValue(DoubleValue, kDoubleOrigin);
}

// A refused text, a not-a-number among them, keeps DoubleValue. Text that the user has not
// touched since ShowValue wrote it is not read again, so that the exact 64 bits survive.
void TMainForm::ReadDoubleEntry() {
    if (DoubleTextUnedited)
        return;
    const QByteArray text = EntryUtf8(*ui->edDouble);
    const std::uint64_t read =
        numtext::ReadReal(ViewOf(text), numtext::Binary64::kDefaultNan, NumberFormat);
    if (!numtext::Binary64::IsNan(read))
        DoubleValue = read;
}

// Stores a new pattern as the integer entry's commit does: the sum line only when it changed.
void TMainForm::SetValue(std::int64_t value, std::string_view origin) {
    const auto before = std::bit_cast<std::uint64_t>(Value);
    const bool changed = value != Value;
    Value = value;
    DoubleValue = std::bit_cast<std::uint64_t>(Value);
    if (changed)
        ShowSum(IntAdd);
    RecordCommit(before, origin); // before the refresh, which shows the laboratory the history
    ShowValue();
}

// Stores a new pattern as the double entry's commit does: the sum line always. Value still
// holds the pattern from before, whatever the entry's reading did to DoubleValue.
void TMainForm::SetDoubleValue(std::uint64_t bits, std::string_view origin) {
    const auto before = std::bit_cast<std::uint64_t>(Value);
    DoubleValue = bits;
    Value = std::bit_cast<std::int64_t>(DoubleValue);
    ShowSum(IntAdd);
    RecordCommit(before, origin); // before the refresh, which shows the laboratory the history
    ShowValue();
}

void TMainForm::RecordCommit(std::uint64_t before, std::string_view origin) {
    if (origin.empty() || DoubleValue == before)
        return;
    CommitHistory.Record({DoubleValue, std::string(origin), Now()});
}

// A move through the history commits as the integer entry does, and records nothing.
void TMainForm::HistoryBack() {
    if (const std::optional<std::uint64_t> pattern = CommitHistory.Back())
        SetValue(std::bit_cast<std::int64_t>(*pattern), {});
}

void TMainForm::HistoryGoTo(std::size_t index) {
    if (const std::optional<std::uint64_t> pattern = CommitHistory.GoTo(index))
        SetValue(std::bit_cast<std::int64_t>(*pattern), {});
}

void TMainForm::HistoryForward() {
    if (const std::optional<std::uint64_t> pattern = CommitHistory.Forward())
        SetValue(std::bit_cast<std::int64_t>(*pattern), {});
}

// A change made with the mouse first commits the entry that holds the focus, as leaving it
// would, so that nothing typed there is lost; the focus stays where it is.
void TMainForm::CommitFocusedEntry() {
    EntryExit(focusWidget());
}

// Runs the focus-leave handler of the entry, if it is one.
void TMainForm::EntryExit(const QObject *entry) {
    if (entry == ui->edInt)
        edIntExit();
    else if (entry == ui->edDouble)
        edDoubleExit();
    else if (entry == ui->edIntAdd)
        edIntAddExit();
}

// A flip is a commit of the new pattern. The new description, which QWidget reports to
// assistive technology as a description change, says which bit flipped and to what.
void TMainForm::FlipBit(int bit) {
    CommitFocusedEntry();
    SetValue(std::bit_cast<std::int64_t>(std::bit_cast<std::uint64_t>(Value) ^
                                         (std::uint64_t{1} << bit)),
             "bit " + std::to_string(bit));
    const bool set = ((std::bit_cast<std::uint64_t>(Value) >> bit) & 1) != 0;
    ui->txtBin->setAccessibleDescription(
        kBinaryLineHelp + QStringLiteral(" Bit %1 mis à %2.").arg(bit).arg(set ? 1 : 0));
}

// The bit whose digit is under `pos`, -1 between or past the digits. The sign box is bit 63
// throughout.
int TMainForm::BitAt(const QLabel &box, QPoint pos) const {
    if (&box == ui->txtSign)
        return box.rect().contains(pos) ? 63 : -1;
    return BitCursor->BitAt(pos);
}

// The context menu of a boxed text: the label's own Copy and Select All, then what the box
// adds. Items for a box go here.
QMenu *TMainForm::BoxMenu(QLabel &box) {
    auto *menu = new QMenu(&box);
    // The label's standard items, with Qt's own (translated) words and shortcuts.
    const auto shortcut = [](QKeySequence::StandardKey key) {
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        return keys.isEmpty() ? QString() : QLatin1Char('\t') + keys;
    };
    QAction *copy = menu->addAction(
        QCoreApplication::translate("QWidgetTextControl", "&Copy") + shortcut(QKeySequence::Copy),
        &box, [&box] { QGuiApplication::clipboard()->setText(box.selectedText()); });
    copy->setEnabled(box.hasSelectedText());
    menu->addSeparator();
    QAction *all =
        menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") +
                            shortcut(QKeySequence::SelectAll),
                        &box, [&box] { box.setSelection(0, static_cast<int>(box.text().size())); });
    all->setEnabled(!box.text().isEmpty());

    if (&box == ui->txtHexa) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Inverser l'ordre des octets"), this,
                        &TMainForm::txtHexaSwapBytes);
    }
    menu->addSeparator();
    menu->addMenu(CopyMenu(*menu, box));
    menu->addAction(PasteAction);
    menu->addSeparator();
    menu->addAction(LabAction);
    return menu;
}

// "Copier comme": every reading of the stored pattern, built when the menu opens, so that it is
// the value the views show and not text half typed into an entry.
QMenu *TMainForm::CopyMenu(QWidget &parent, const QWidget &control) {
    auto *menu = new QMenu(QStringLiteral("Copier comme"), &parent);
    // The addend's entry and its echo copy the stored addend's readings.
    const bool addend = &control == ui->edIntAdd || &control == ui->txtIntAdd;
    const auto pattern = std::bit_cast<std::uint64_t>(addend ? IntAdd : Value);
    for (const views::CopyItem &item : views::CopyItems(pattern, NumberFormat)) {
        QAction *action = menu->addAction(FromUtf8(item.label));
        if (!item.text) {
            action->setEnabled(false);
            continue;
        }
        connect(action, &QAction::triggered, menu,
                [text = FromAscii(*item.text)] { QGuiApplication::clipboard()->setText(text); });
    }
    // The whole record of the pattern and the stored addend, as quadra-cli --extended writes
    // it, in every menu.
    menu->addSeparator();
    const auto value = std::bit_cast<std::uint64_t>(Value);
    connect(menu->addAction(FromUtf8(views::kRecordTextItem)), &QAction::triggered, menu,
            [value, addend = IntAdd] {
                QGuiApplication::clipboard()->setText(FromUtf8(views::RecordText(value, addend)));
            });
    connect(menu->addAction(FromUtf8(views::kRecordJsonItem)), &QAction::triggered, menu,
            [value, addend = IntAdd] {
                QGuiApplication::clipboard()->setText(FromUtf8(views::RecordJson(value, addend)));
            });
    return menu;
}

void TMainForm::ApplyIntAdd() {
    const std::optional<std::int64_t> read = ReadIntEntry(*ui->edIntAdd);
    if (!read)
        return;
    IntAdd = *read;
    ShowAddend(IntAdd);
}

// Rewrites every view of the pattern, in a fixed order; the sum line is not one of them.
void TMainForm::ShowValue() {
    const auto pattern = std::bit_cast<std::uint64_t>(Value);
    ui->edInt->setText(FromAscii(numtext::Int64Text(Value)));
    ui->edDouble->setText(FromAscii(numtext::RealText(DoubleValue, NumberFormat)));
    DoubleTextUnedited = true;
    ui->txtHexa->setText(FromAscii(views::HexLine(pattern)));
    ui->txtBin->setText(FromAscii(views::BinaryLine(pattern)));
    ui->txtSign->setText(FromAscii(views::SignBox(pattern)));
    ui->txtExp->setText(FromAscii(views::ExponentBox(pattern)));
    ui->txtMant->setText(FromAscii(views::FractionBox(pattern)));
    ui->edInt->setToolTip(FromUtf8(views::IntegerTip(pattern)));
    ui->edDouble->setToolTip(FromUtf8(views::DoubleTip(pattern, NumberFormat)));
    ui->txtHexa->setToolTip(FromUtf8(views::HexTip(pattern)));
    ui->txtSign->setToolTip(FromUtf8(views::SignTip(pattern)));
    ui->txtExp->setToolTip(FromUtf8(views::ExponentTip(pattern)));
    ui->txtMant->setToolTip(FromUtf8(views::FractionTip(pattern)));
    BitCursor->SetPattern(pattern);
    UpdateLab();
}

void TMainForm::ShowSum(std::int64_t addend) {
    ShownAddend = addend;
    ui->txtIntAdd->setText(FromAscii(numtext::Int64Text(addend)));
    const views::Flags flags = views::SumFlags(Value, addend);
    ui->txtFlags->setText(FromAscii(views::FlagsLine(flags)));
    ui->txtFlags->setToolTip(FromUtf8(views::FlagsTip(Value, addend)));
}

// A change of the addend alone: the flags line, and the laboratory, which follows it.
void TMainForm::ShowAddend(std::int64_t addend) {
    ShowSum(addend);
    UpdateLab();
}

// Opens the laboratory, or brings it to the front when it is open already.
void TMainForm::OpenLab() {
    if (!Lab) {
        Lab = std::make_unique<TLabWindow>(CommitHistory);
        connect(Lab.get(), &TLabWindow::Commit, this, &TMainForm::LabCommit);
        connect(Lab.get(), &TLabWindow::ReturnTo, this, &TMainForm::HistoryGoTo);
        // The window's own keys work in the laboratory too; Ctrl+W there closes the laboratory.
        const auto labKey = [this](QKeySequence keys, auto handler) {
            connect(new QShortcut(keys, Lab.get()), &QShortcut::activated, this, handler);
        };
        labKey(PasteAction->shortcut(), &TMainForm::PasteAsPattern);
        labKey(QKeySequence(Qt::AltModifier | Qt::Key_Left), &TMainForm::HistoryBack);
        labKey(QKeySequence(Qt::AltModifier | Qt::Key_Right), &TMainForm::HistoryForward);
        labKey(QKeySequence(Qt::CTRL | Qt::Key_Q), &QWidget::close);
    }
    Lab->show();
    Lab->raise();
    Lab->activateWindow();
    UpdateLab();
}

// A closed laboratory costs a commit nothing.
void TMainForm::UpdateLab() {
    if (Lab && Lab->isVisible())
        Lab->ShowState({std::bit_cast<std::uint64_t>(Value), ShownAddend});
}

// A pattern made in the laboratory is committed as an integer is; text typed into an entry
// here is committed first, as a flip does, so that it is not lost.
void TMainForm::LabCommit(std::uint64_t pattern, const QString &origin) {
    CommitFocusedEntry();
    const QByteArray named = origin.toUtf8();
    SetValue(std::bit_cast<std::int64_t>(pattern),
             origin.isEmpty()
                 ? kLabOrigin
                 : std::string_view(named.constData(), static_cast<std::size_t>(named.size())));
}
