// The window's layout read back from its widgets, and one rendering of it after a commit.
#include "mainform.h"
#include "window_driver.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// These colours serve twice: as the expected palette entries in controls() and as exact pixel
// values in rendering(). A changed colour in the window has to be changed here once for both.
const QColor kWindow(63, 63, 63);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kSilver(192, 192, 192);
const QColor kMedGray(160, 160, 164);
const QColor kLightRed(255, 128, 128);
const QColor kDarkBlue(0, 0, 102);
const QColor kDarkGreen(0, 68, 0);

constexpr int kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr int kCentre = Qt::AlignHCenter | Qt::AlignTop;
// Not an alignment: -1 marks a row of the table as a text entry, and controls() uses it to choose
// between the QLineEdit checks and the QLabel checks.
constexpr int kEntry = -1;
constexpr int kHintSize = 11; // the window's own font, as the two hint labels keep it

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the <= in
// both loops. The match is exact, so a pixel blended by antialiasing does not count as the text's
// colour.
bool HasColour(const QImage &image, const QRect &area, const QColor &colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

class tst_Layout : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void accessibleNames();
    void rendering();

  private:
    template <typename T> T *Control(const QString &name) const {
        return window_driver::Find<T>(*form, name);
    }
    void Enter(const char *entry, const QString &text) {
        window_driver::Enter(Control<QLineEdit>(QLatin1String(entry)), text);
    }

    std::unique_ptr<TMainForm> form;
};

void tst_Layout::init() {
    form = std::make_unique<TMainForm>();
    form->show();
    // Waits until the window system has exposed the window, so that geometry and painting are
    // settled before a test reads them.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void tst_Layout::cleanup() {
    form.reset();
}

void tst_Layout::window() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Représentations des nombres 64 bits"));
    QCOMPARE(form->size(), QSize(830, 322));
    QCOMPARE(form->minimumSize(), QSize(830, 322));
    QCOMPARE(form->maximumSize(), QSize(830, 322));
    // Minimum and maximum size are equal, so Qt clamps the request to 830 by 322. Without that
    // limit the next comparison would see 1000 by 500.
    form->resize(1000, 500); // what dragging the border asks for
    QCOMPARE(form->size(), QSize(830, 322));
    QCOMPARE(form->pos(), QPoint(371, 250));

    // Both colour groups are checked so that the window keeps its background when it loses
    // activation.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        QCOMPARE(form->palette().color(group, QPalette::Window), kWindow);
    QVERIFY(form->autoFillBackground());

    const QIcon icon = form->windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
}

void tst_Layout::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background"); // invalid: the window shows through
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("fixedPitch");

    const QString window = QStringLiteral("Liberation Sans");
    const QString courier = QStringLiteral("Courier New");
    const QString segoe = QStringLiteral("Segoe UI");
    // A default-constructed QColor is invalid. controls() turns that into the expectation that the
    // label does not fill its background.
    const QColor none;
    // Starts a row and streams its name as the first column; the caller appends the remaining
    // eight values in the order of the columns above. The explicit reference return type is
    // required, because a deduced one would try to copy the QTestData.
    auto row = [](const char *name) -> QTestData & {
        return QTest::newRow(name) << QString::fromLatin1(name);
    };

    // The texts and the entries' contents are those before any commit, so the pattern and sum
    // boxes are empty here. A literal streamed into a row is read as UTF-8 and stored as a
    // QString, which matters for the accented captions.
    row("lblInt") << QRect(13, 12, 51, 20) << "Integer" << none << kWhite << 15 << window << kLeft
                  << false;
    row("edInt") << QRect(13, 36, 380, 20) << "0" << kBlack << kWhite << 15 << window << kEntry
                 << false;
    row("lblEnterInt") << QRect(296, 60, 98, 15) << "valider avec Entrée" << none << kSilver
                       << kHintSize << window << kLeft << false;
    row("lblDouble") << QRect(13, 84, 50, 20) << "Double" << none << kWhite << 15 << window << kLeft
                     << false;
    row("edDouble") << QRect(13, 108, 380, 20) << "0.0" << kBlack << kWhite << 15 << window
                    << kEntry << false;
    row("lblEnterDouble") << QRect(295, 132, 98, 15) << "valider avec Entrée" << none << kSilver
                          << kHintSize << window << kLeft << false;
    row("lblIntAdd") << QRect(416, 12, 66, 20) << "+ Integer" << none << kWhite << 15 << window
                     << kLeft << false;
    row("edIntAdd") << QRect(432, 36, 380, 20) << "0" << kBlack << kWhite << 15 << window << kEntry
                    << false;
    row("txtIntAdd") << QRect(432, 60, 380, 20) << "" << none << kMedGray << 16 << courier << kLeft
                     << true;
    row("lblFlags") << QRect(436, 84, 129, 20) << "Flags de la somme" << none << kYellow << 15
                    << window << kLeft << false;
    row("txtFlags") << QRect(432, 108, 380, 20) << "" << kBlack << kYellow << 16 << courier << kLeft
                    << true;
    row("lblHexa") << QRect(12, 148, 89, 20) << "Hexadécimal" << none << kYellow << 15 << window
                   << kLeft << false;
    row("txtHexa") << QRect(12, 172, 800, 20) << "" << kBlack << kYellow << 16 << courier << kLeft
                   << true;
    row("lblBin") << QRect(12, 212, 49, 20) << "Binaire" << none << kYellow << 15 << window << kLeft
                  << false;
    row("txtBin") << QRect(12, 236, 800, 20) << "" << kBlack << kYellow << 16 << courier << kLeft
                  << true;
    // This box covers columns 13 to 26 and the exponent box starts at 24, so the two share three
    // columns. rendering() relies on which of them is painted on top.
    row("txtSign") << QRect(13, 260, 14, 44) << "S" << kLightRed << kBlack << 16 << segoe << kLeft
                   << false;
    row("txtExp") << QRect(24, 260, 132, 44) << "exposant\r\n0" << kDarkBlue << kWhite << 16
                  << segoe << kCentre << false;
    // The three boxes end where the binary line ends: 156 + 656 = 812, the same as 12 + 800 for
    // txtBin.
    row("txtMant") << QRect(156, 260, 656, 44) << "Mantisse" << kDarkGreen << kWhite << 16 << segoe
                   << kCentre << false;
}

void tst_Layout::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(int, pixelSize);
    QFETCH(QString, family);
    QFETCH(int, alignment);
    QFETCH(bool, fixedPitch);

    QWidget *control = Control<QWidget>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);

    const QFont font = control->font();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pixelSize(), pixelSize);
    // font() gives what was asked for, QFontInfo what the system actually supplied. Checking both
    // reveals a substituted font of another size, and the pitch check further down works the same
    // way.
    QCOMPARE(QFontInfo(font).pixelSize(), pixelSize);
    // The size alone separates the two hint labels from the rest: they are neither bold nor forced
    // to be free of antialiasing, while the other controls are both. rendering() needs the latter
    // for its exact colour matches.
    const bool hint = pixelSize == kHintSize;
    QCOMPARE(font.bold(), !hint);
    QCOMPARE(bool(font.styleStrategy() & QFont::NoAntialias), !hint);
    QCOMPARE(QFontInfo(font).fixedPitch(), fixedPitch);

    const auto groups = {QPalette::Active, QPalette::Inactive};
    // An entry paints with the Base and Text roles, a label with Window and WindowText, so the two
    // kinds need separate checks. The early return keeps entries away from the label part.
    if (alignment == kEntry) {
        auto *entry = qobject_cast<QLineEdit *>(control);
        QVERIFY(entry);
        QCOMPARE(entry->text(), text);
        QVERIFY(!entry->hasFrame());
        QCOMPARE(entry->focusPolicy(), Qt::StrongFocus);
        for (const auto group : groups) {
            QCOMPARE(entry->palette().color(group, QPalette::Base), background);
            QCOMPARE(entry->palette().color(group, QPalette::Text), foreground);
        }
        return;
    }

    auto *label = qobject_cast<QLabel *>(control);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // Plain text stops the label from guessing at markup, so the contents are drawn character for
    // character.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(int(label->alignment()), alignment);
    // The boxes of the pattern are Tab stops (for the keyboard and screen readers), never
    // focused by a click, which would commit the entry being typed.
    const bool tabStop =
        QStringList{"txtHexa", "txtBin", "txtSign", "txtExp", "txtMant"}.contains(name);
    QCOMPARE(label->focusPolicy(), tabStop ? Qt::TabFocus : Qt::NoFocus);
    if (name.startsWith(QLatin1String("txt")))
        QCOMPARE(label->textInteractionFlags(), Qt::TextSelectableByMouse);
    // A label with no background of its own must not fill its rectangle, or the window would no
    // longer show through.
    QCOMPARE(label->autoFillBackground(), background.isValid());
    for (const auto group : groups) {
        QCOMPARE(label->palette().color(group, QPalette::WindowText), foreground);
        if (background.isValid())
            QCOMPARE(label->palette().color(group, QPalette::Window), background);
    }
}

// Every control has a name for screen readers, and no two entries or boxes share one.
void tst_Layout::accessibleNames() {
    QSet<QString> names;
    for (QWidget *control : form->findChildren<QWidget *>()) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        // Captions may repeat, as the two hints do, so uniqueness is asked only of widgets that
        // are not labels and of labels named txt.
        if (!qobject_cast<QLabel *>(control) ||
            control->objectName().startsWith(QLatin1String("txt"))) {
            QVERIFY2(!names.contains(control->accessibleName()), qPrintable(control->objectName()));
            names.insert(control->accessibleName());
        }
    }
    // The total guards against a loop that found too little: three entries and seven txt boxes
    // make 10.
    QCOMPARE(names.size(), 10);
}

// The picture as painted: each hex pair over the last two binary digits of its byte, the
// boxes' own backgrounds, the window through the echo box, and every text in its colour.
void tst_Layout::rendering() {
    auto *txtHexa = Control<QLabel>(QStringLiteral("txtHexa"));
    auto *txtBin = Control<QLabel>(QStringLiteral("txtBin"));
    // Both lines must use the same character width, otherwise a hex pair would drift away from its
    // byte and the shared cell numbers below would mean nothing.
    const int advance = QFontMetrics(txtBin->font()).horizontalAdvance(QLatin1Char('0'));
    QCOMPARE(QFontMetrics(txtHexa->font()).horizontalAdvance(QLatin1Char('0')), advance);

    // Value 0 draws the one glyph 0 in both lines, so a digit's ink starts at the same offset
    // in every cell, and the first binary digit's ink marks where cell 0 begins.
    Enter("edInt", QStringLiteral("0"));
    QImage image = form->grab().toImage();
    // With a ratio of 1, widget coordinates can be used directly as pixel coordinates of the
    // grabbed image.
    QCOMPARE(image.devicePixelRatio(), 1.0);
    // Turns the position of each yellow pixel into a character cell. With an advance of 10 and an
    // origin of 14, for example, ink at x = 97 falls in cell (97 - 14) / 10 = 8. A set is used
    // because one glyph has many pixels.
    auto inkCells = [&](const QRect &box, int origin) {
        QSet<int> cells;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixelColor(x, y) == kYellow)
                    cells.insert((x - origin) / advance);
        return cells;
    };
    // Starts at the right edge and moves left with each yellow pixel found. The inner loop stops
    // at the best column so far, so after all rows origin is the leftmost ink of the box.
    int origin = txtBin->geometry().right();
    for (int y = txtBin->geometry().top(); y <= txtBin->geometry().bottom(); ++y)
        for (int x = txtBin->geometry().left(); x < origin; ++x)
            if (image.pixelColor(x, y) == kYellow)
                origin = x;
    QSet<int> binaryCells, hexCells;
    // A byte takes ten cells: four digits, a blank, four digits, a blank. Its hex pair stands in
    // cells 7 and 8, so byte 1 uses 17 and 18. Comparing whole sets also proves that the gaps hold
    // no ink.
    for (int byte = 0; byte < 8; ++byte) {
        for (int digit : {0, 1, 2, 3, 5, 6, 7, 8})
            binaryCells.insert(10 * byte + digit);
        hexCells.insert(10 * byte + 7);
        hexCells.insert(10 * byte + 8);
    }
    QCOMPARE(inkCells(txtBin->geometry(), origin), binaryCells);
    QCOMPARE(inkCells(txtHexa->geometry(), origin), hexCells);

    // An addend and a negative fraction put text into all the boxes, including the sum line, which
    // is needed for the colour search at the end. The image must be grabbed again because the
    // first one shows the value 0.
    Enter("edIntAdd", QStringLiteral("1"));
    Enter("edDouble", QStringLiteral("-3.141592653589793"));
    image = form->grab().toImage();
    const QString file = QStringLiteral(QUADRA_TEST_OUTPUT_DIR "/mainform.png");
    // The picture is written before the pixel checks, so it is there to look at when one of them
    // fails. The path is joined from adjacent literals, so the macro has to be a string literal.
    QVERIFY2(image.save(file), qPrintable(file));

    // Samples one pixel inside the corner. The lambdas hold image by reference and so read the
    // second grab.
    auto bottomLeft = [&](const char *name) {
        const QRect box = Control<QWidget>(QLatin1String(name))->geometry();
        return image.pixelColor(box.left() + 1, box.bottom() - 1);
    };
    auto bottomRight = [&](const char *name) {
        const QRect box = Control<QWidget>(QLatin1String(name))->geometry();
        return image.pixelColor(box.right() - 1, box.bottom() - 1);
    };
    QCOMPARE(image.pixelColor(3, 3), kWindow);
    // Three pixels in from the far corner, as (3, 3) is from the near one: the last pixel of an
    // 830 by 322 window is (829, 321).
    QCOMPARE(image.pixelColor(826, 318), kWindow);
    QCOMPARE(bottomRight("txtIntAdd"), kWindow);
    for (const char *entry : {"edInt", "edDouble", "edIntAdd"})
        QCOMPARE(bottomRight(entry), kBlack);
    for (const char *box : {"txtFlags", "txtHexa", "txtBin"})
        QCOMPARE(bottomLeft(box), kBlack);
    // The sign box is sampled at column 14, clear of its neighbour. The exponent box is sampled at
    // column 25, which both cover, so dark blue there means that the exponent box lies on top.
    QCOMPARE(bottomLeft("txtSign"), kLightRed);
    QCOMPARE(bottomLeft("txtExp"), kDarkBlue);
    QCOMPARE(bottomLeft("txtMant"), kDarkGreen);

    // Expected text colours by control. The two hint labels are not listed: their text may be
    // antialiased, so an exact match on their colour is not guaranteed.
    const struct {
        const char *name;
        QColor colour;
    } inks[] = {
        {"lblInt", kWhite},    {"edInt", kWhite},    {"lblDouble", kWhite},   {"edDouble", kWhite},
        {"lblIntAdd", kWhite}, {"edIntAdd", kWhite}, {"txtIntAdd", kMedGray}, {"lblFlags", kYellow},
        {"txtFlags", kYellow}, {"lblHexa", kYellow}, {"txtHexa", kYellow},    {"lblBin", kYellow},
        {"txtBin", kYellow},   {"txtSign", kBlack},  {"txtExp", kWhite},      {"txtMant", kWhite},
    };
    for (const auto &ink : inks)
        QVERIFY2(
            HasColour(image, Control<QWidget>(QLatin1String(ink.name))->geometry(), ink.colour),
            ink.name);
}

QTEST_MAIN(tst_Layout)
#include "layout_test.moc"
