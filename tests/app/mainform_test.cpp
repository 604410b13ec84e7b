// The window driven as a person drives it: clicks into the entries, typed keys, Enter in its
// forms and Tab, under the offscreen platform.
#include "mainform.h"
#include "view_texts.h"
#include "window_driver.h"

#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_text.h"
#include "views/views.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <bit>
#include <cstdint>
#include <memory>

// The ways of committing an entry. The enum stands outside the unnamed namespace because
// Q_DECLARE_METATYPE has to be used at global scope, and the test tables need that declaration to
// carry a Commit column.
enum class Commit { Enter, KeypadEnter, ShiftEnter, CtrlEnter, AltEnter, Tab, Click };
Q_DECLARE_METATYPE(Commit)

using window_driver::Enter;
using window_driver::Type;
using window_driver::TypeChar;

namespace {

// Passes the length explicitly, so the conversion takes the whole std::string and does not stop at
// a null character.
QString Latin1(const std::string &text) {
    return QString::fromLatin1(text.data(), text.size());
}

// The flags line for a sum with no carry, no overflow and a nonzero result whose top bit is clear.
// The second constant differs only in ZF, for a sum of 0. The two leading blanks belong to the
// text.
const QString kFlags0000 = QStringLiteral("  CF = 0, OF = 0, ZF = 0, SF = 0");
const QString kFlagsZero = QStringLiteral("  CF = 0, OF = 0, ZF = 1, SF = 0");

} // namespace

// The tests compare what the window shows with what it stores. The controls come from OpenWindow
// and the stored fields are read through TMainFormPeer, so a view that is right over a wrong
// value, or the reverse, is noticed.
class tst_MainForm : public QObject, private window_driver::OpenWindow {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void startState();
    void leavingEntriesRightAfterStart();
    void integerCommit_data();
    void integerCommit();
    void integerViewsOfAllOnes();
    void refusedInteger_data();
    void refusedInteger();
    void otherKeysDoNotCommit();
    void integerCommitRefreshesSumOnlyOnChange();
    void addendKeystrokeByKeystroke();
    void sumFlags_data();
    void sumFlags();
    void refusedAddendCommit();
    void doubleCommit_data();
    void doubleCommit();
    void refusedDouble_data();
    void refusedDouble();
    void uneditedDoubleKeepsBits_data();
    void uneditedDoubleKeepsBits();
    void editedDoubleIsRead_data();
    void editedDoubleIsRead();
    void notANumberSurvivesDoubleCommit_data();
    void notANumberSurvivesDoubleCommit();
    void uneditedDoubleCommitStillRefreshes();
    void focusLeavingTheWindowDoesNotCommit_data();
    void focusLeavingTheWindowDoesNotCommit();
    void focusOrder();
    void boxTextSelectableWithoutFocus();

  private:
    // Stored values are compared as bit patterns. As doubles, a not-a-number would not equal
    // itself, and -0 would equal 0, so a lost sign or payload would go unseen.
    std::uint64_t ValueBits() const {
        return std::bit_cast<std::uint64_t>(TMainFormPeer::Value(*form));
    }
    std::uint64_t DoubleBits() const {
        return std::bit_cast<std::uint64_t>(TMainFormPeer::DoubleValue(*form));
    }
    // The committed addend. It can differ from the echo in txtIntAdd, which already follows the
    // text while it is being typed.
    std::int64_t StoredAddend() const { return TMainFormPeer::IntAdd(*form); }

    // An assertion is used because QVERIFY needs a function without a result. A misspelt name
    // stops a debug build here, before the pointer is used.
    template <typename T> T *Control(const char *name) const {
        T *control = window_driver::Find<T>(*form, QLatin1String(name));
        Q_ASSERT(control);
        return control;
    }

    // Return and the keypad's Enter are different keys in Qt, so both are covered, with and
    // without modifiers. Tab and Click commit by taking the focus away.
    void CommitBy(QLineEdit *entry, Commit how) {
        switch (how) {
        case Commit::Enter:
            QTest::keyClick(entry, Qt::Key_Return);
            break;
        case Commit::KeypadEnter:
            QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Commit::ShiftEnter:
            QTest::keyClick(entry, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case Commit::CtrlEnter:
            QTest::keyClick(entry, Qt::Key_Return, Qt::ControlModifier);
            break;
        case Commit::AltEnter:
            QTest::keyClick(entry, Qt::Key_Enter, Qt::AltModifier);
            break;
        case Commit::Tab:
            QTest::keyClick(entry, Qt::Key_Tab);
            break;
        case Commit::Click:
            // The click has to land on another entry, since clicking the one being edited would
            // not take its focus. The integer entry is left for the addend entry, and the others
            // are left for the integer entry.
            QTest::mouseClick(entry == edInt ? edIntAdd : edInt, Qt::LeftButton);
            break;
        }
    }

    // Every view of the pattern shows these bits, and both fields hold them.
    void CheckShows(std::uint64_t bits) {
        QCOMPARE(ValueBits(), bits);
        QCOMPARE(DoubleBits(), bits);
        for (const ViewText &view : ViewTexts(bits))
            QCOMPARE(Control<QWidget>(view.control)->property("text").toString(), view.text);
    }
};

void tst_MainForm::init() {
    QVERIFY(Open());
}

void tst_MainForm::cleanup() {
    form.reset();
}

void tst_MainForm::startState() {
    QCOMPARE(edInt->text(), QStringLiteral("0"));
    QCOMPARE(edDouble->text(), QStringLiteral("0.0"));
    QCOMPARE(edIntAdd->text(), QStringLiteral("0"));
    // The sum and pattern boxes stay empty until a first commit although the stored values are
    // already 0, so an empty box means that nothing has been refreshed yet.
    QCOMPARE(txtIntAdd->text(), QString());
    QCOMPARE(txtFlags->text(), QString());
    QCOMPARE(txtHexa->text(), QString());
    QCOMPARE(txtBin->text(), QString());
    QCOMPARE(txtSign->text(), QStringLiteral("S"));
    QCOMPARE(txtExp->text(), QStringLiteral("exposant\r\n0"));
    QCOMPARE(txtMant->text(), QStringLiteral("Mantisse"));
    QCOMPARE(ValueBits(), 0u);
    QCOMPARE(DoubleBits(), 0u);
    QCOMPARE(StoredAddend(), 0);
}

// Leaving the integer entry commits 0, the current value: the views fill, the sum line
// stays empty. Leaving the double entry then refreshes the sum line as well.
void tst_MainForm::leavingEntriesRightAfterStart() {
    // The click makes sure the integer entry has the focus, so that Tab really leaves it and
    // triggers the commit.
    QTest::mouseClick(edInt, Qt::LeftButton);
    QTest::keyClick(edInt, Qt::Key_Tab);
    QVERIFY(edDouble->hasFocus());
    QCOMPARE(txtHexa->text(), Latin1(views::HexLine(0)));
    // The start text 0.0 was set, not computed. The first refresh replaces it with the formatted
    // value, which is 0.
    QCOMPARE(edDouble->text(), QStringLiteral("0"));
    // The exponent field of the pattern 0 is 0, and 0 minus the bias of 1023 gives -1023.
    QCOMPARE(txtExp->text(), QStringLiteral("Exposant\n2^-1023"));
    QCOMPARE(txtIntAdd->text(), QString());
    QCOMPARE(txtFlags->text(), QString());

    QTest::keyClick(edDouble, Qt::Key_Tab);
    // A double commit refreshes the sum line even when the value is unchanged. 0 + 0 is zero, so
    // ZF is the one flag set.
    QCOMPARE(txtIntAdd->text(), QStringLiteral("0"));
    QCOMPARE(txtFlags->text(), kFlagsZero);
    CheckShows(0);
}

// Each row pairs a notation with a way to commit, so both are covered without trying each
// combination. The expected value is the 64-bit pattern, not the number.
void tst_MainForm::integerCommit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Commit>("how");
    QTest::addColumn<quint64>("bits");

    QTest::newRow("42, Enter") << "42" << Commit::Enter << quint64{0x2A};
    QTest::newRow("-1, keypad Enter") << "-1" << Commit::KeypadEnter << ~quint64{0};
    QTest::newRow("hex infinity, Shift+Enter")
        << "$7FF0000000000000" << Commit::ShiftEnter << quint64{0x7FF0000000000000};
    // The prefix selects the base: &17 is 1 * 8 + 7 = 15, %101 is 4 + 1 = 5, and $ introduces
    // hexadecimal.
    QTest::newRow("octal, Ctrl+Enter") << "&17" << Commit::CtrlEnter << quint64{15};
    QTest::newRow("binary, Alt+keypad Enter") << "%101" << Commit::AltEnter << quint64{5};
    // Leading blanks are accepted here, while the refused rows below include a trailing one. The
    // cast wraps -42 to 0xFFFFFFFFFFFFFFD6.
    QTest::newRow("leading blanks, Tab away") << "  -42" << Commit::Tab << quint64(-42);
    QTest::newRow("leading zeros, click away") << "0042" << Commit::Click << quint64{42};
    // Hexadecimal digits give the pattern itself, so sixteen F digits are -1 and not an overflow.
    QTest::newRow("all ones in hex") << "$FFFFFFFFFFFFFFFF" << Commit::Enter << ~quint64{0};
    QTest::newRow("largest") << "9223372036854775807" << Commit::Enter
                             << quint64{0x7FFFFFFFFFFFFFFF};
    // The smallest integer is accepted in every notation.
    QTest::newRow("smallest, decimal")
        << "-9223372036854775808" << Commit::Enter << quint64{0x8000000000000000};
    QTest::newRow("smallest, hex, Tab away")
        << "$8000000000000000" << Commit::Tab << quint64{0x8000000000000000};
    // Negating 0x8000000000000000 in 64 bits gives the same pattern back, so the sign in front
    // changes nothing.
    QTest::newRow("smallest, negated hex")
        << "-$8000000000000000" << Commit::KeypadEnter << quint64{0x8000000000000000};
    QTest::newRow("smallest, 0x") << "0x8000000000000000" << Commit::Enter
                                  << quint64{0x8000000000000000};
    // A one followed by 63 zeros sets the top bit alone, which makes it the longest accepted text
    // in this table.
    QTest::newRow("smallest, binary")
        << "%1" + QString(63, QLatin1Char('0')) << Commit::Click << quint64{0x8000000000000000};
}

void tst_MainForm::integerCommit() {
    QFETCH(QString, text);
    QFETCH(Commit, how);
    QFETCH(quint64, bits);

    Type(edInt, text);
    QCOMPARE(ValueBits(), 0u); // typing alone stores nothing
    QCOMPARE(edInt->text(), text);
    CommitBy(edInt, how);
    CheckShows(bits);
    // Leaving the integer entry by click puts the focus in the addend entry, whose text must
    // remain as it was.
    QCOMPARE(edIntAdd->text(), QStringLiteral("0"));
}

// The views with their literal texts, for the pattern with every bit set.
void tst_MainForm::integerViewsOfAllOnes() {
    Enter(edInt, QStringLiteral("-1"));
    QCOMPARE(edInt->text(), QStringLiteral("-1"));
    QCOMPARE(edDouble->text(), QStringLiteral("Nan"));
    // Seven blanks and a pair fill the first nine cells, then each further byte takes eight blanks
    // and a pair. This puts the pairs at cells 7 and 8, 17 and 18, and so on, above the ends of
    // their bytes in the binary line.
    QCOMPARE(txtHexa->text(),
             QStringLiteral("       FF") + QStringLiteral("        FF").repeated(7));
    QCOMPARE(txtBin->text(), QStringLiteral("1111 ").repeated(16));
    QCOMPARE(txtSign->text(), QStringLiteral("S\n1"));
    // An exponent field of all ones has no power of two to show, and with a nonzero mantissa the
    // pattern is not a number.
    QCOMPARE(txtExp->text(), QStringLiteral("Exposant\nHors gamme"));
    QCOMPARE(txtMant->text(), QStringLiteral("Mantisse\nNot a Number"));
}

void tst_MainForm::refusedInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Commit>("how");

    QTest::newRow("letters") << "abc" << Commit::Enter;
    QTest::newRow("empty") << "" << Commit::Enter;
    QTest::newRow("blanks only") << "   " << Commit::Tab;
    QTest::newRow("digit group") << "1 000" << Commit::Enter;
    QTest::newRow("trailing blank") << "42 " << Commit::KeypadEnter;
    QTest::newRow("decimal point") << "1.0" << Commit::Click;
    // In decimal the limits are those of a signed 64-bit integer, so 2^63 is refused although the
    // same pattern written as $8000000000000000 is accepted above.
    QTest::newRow("one over the largest") << "9223372036854775808" << Commit::Enter;
    QTest::newRow("one under the smallest") << "-9223372036854775809" << Commit::Enter;
    QTest::newRow("prefix alone") << "0x" << Commit::Enter;
    // Seventeen digits with a leading 1 mean 2^64, which needs a 65th bit.
    QTest::newRow("seventeen hex digits") << "$10000000000000000" << Commit::Enter;
    // These characters are digits to Unicode but not ASCII digits, so a parser built on a general
    // digit test would wrongly take them.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0664\u0662") << Commit::Enter;
}

// Nothing changes and the typed text stays in the field, whichever way it is committed.
void tst_MainForm::refusedInteger() {
    QFETCH(QString, text);
    QFETCH(Commit, how);

    // Starts from 7 instead of the initial 0, so a refusal that reset the value to 0 would be
    // noticed.
    Enter(edInt, QStringLiteral("7"));
    Type(edInt, text);
    CommitBy(edInt, how);
    QCOMPARE(ValueBits(), 7u);
    QCOMPARE(DoubleBits(), 7u);
    QCOMPARE(edInt->text(), text);
    QCOMPARE(txtHexa->text(), Latin1(views::HexLine(7)));
    QCOMPARE(edDouble->text(), Latin1(numtext::RealText(7, numtext::NumberFormat{})));
}

// Up and Down step the value (see touch_test.cpp); Page Up and Page Down do so only in the
// double entry.
void tst_MainForm::otherKeysDoNotCommit() {
    Type(edInt, QStringLiteral("12"));
    for (const Qt::Key key :
         {Qt::Key_Escape, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_F1})
        QTest::keyClick(edInt, key);
    QCOMPARE(ValueBits(), 0u);
    // An empty hex box shows that no refresh ran. The stored 0 would not prove it, as it is also
    // the start value.
    QCOMPARE(txtHexa->text(), QString());
    QCOMPARE(edInt->text(), QStringLiteral("12"));
}

// The sum line follows an integer commit that changes the value, and only such a one.
void tst_MainForm::integerCommitRefreshesSumOnlyOnChange() {
    Enter(edIntAdd, QStringLiteral("1"));
    // All ones plus 1 wraps to 0 with a carry out of the top bit, so CF and ZF are set. As signed
    // numbers -1 + 1 fits, so OF stays 0.
    Enter(edInt, QStringLiteral("-1"));
    QCOMPARE(txtIntAdd->text(), QStringLiteral("1"));
    QCOMPARE(txtFlags->text(), QStringLiteral("  CF = 1, OF = 0, ZF = 1, SF = 0"));

    // Preview 5 in the addend entry, then leave it with a refused text: the echo keeps 5
    // while the stored addend stays 1.
    Type(edIntAdd, QStringLiteral("5x"));
    QTest::mouseClick(edInt, Qt::LeftButton);
    QCOMPARE(StoredAddend(), 1);
    QCOMPARE(txtIntAdd->text(), QStringLiteral("5"));

    QTest::keyClick(edInt, Qt::Key_Return); // the same value again
    // The stale 5 is what makes the missing refresh visible: had the sum line been redrawn, it
    // would show the stored addend 1.
    QCOMPARE(txtIntAdd->text(), QStringLiteral("5"));

    // The value now changes from -1 to 0, so the sum line is rebuilt from the stored addend. 0 + 1
    // sets no flag.
    Enter(edInt, QStringLiteral("0"));
    QCOMPARE(txtIntAdd->text(), QStringLiteral("1"));
    QCOMPARE(txtFlags->text(), kFlags0000);
}

void tst_MainForm::addendKeystrokeByKeystroke() {
    Enter(edInt, QStringLiteral("5"));
    QTest::mouseClick(edIntAdd, Qt::LeftButton);
    // Selects the start text 0, so the first typed character replaces it and does not follow it.
    QTest::keyClick(edIntAdd, Qt::Key_A, Qt::ControlModifier);

    struct Step {
        QChar key;
        const char *echo;
        const char *flags;
    };
    const Step steps[] = {
        {QLatin1Char('1'), "1", "  CF = 0, OF = 0, ZF = 0, SF = 0"},
        {QLatin1Char('2'), "12", "  CF = 0, OF = 0, ZF = 0, SF = 0"},
        {QLatin1Char('x'), "12", "  CF = 0, OF = 0, ZF = 0, SF = 0"}, // 12x is refused
    };
    // Each accepted text updates echo and flags against the value 5, giving 6 and then 17. A
    // refused text leaves both as the last accepted one set them, and the stored addend stays 0
    // throughout.
    for (const Step &step : steps) {
        TypeChar(edIntAdd, step.key);
        QCOMPARE(txtIntAdd->text(), QLatin1String(step.echo));
        QCOMPARE(txtFlags->text(), QLatin1String(step.flags));
        QCOMPARE(StoredAddend(), 0);
    }

    QTest::keyClick(edIntAdd, Qt::Key_A, Qt::ControlModifier);
    TypeChar(edIntAdd, QLatin1Char('-')); // a sign alone is refused
    QCOMPARE(txtIntAdd->text(), QStringLiteral("12"));
    TypeChar(edIntAdd, QLatin1Char('3'));
    QCOMPARE(txtIntAdd->text(), QStringLiteral("-3"));
    // 5 plus the pattern of -3, which is 2^64 - 3, gives 2^64 + 2: a carry out and the result 2,
    // so only CF is set.
    QCOMPARE(txtFlags->text(), QStringLiteral("  CF = 1, OF = 0, ZF = 0, SF = 0"));
    QCOMPARE(StoredAddend(), 0);

    // The commit stores what had so far only been previewed, which is the step from 0 to -3 in the
    // stored addend.
    QTest::keyClick(edIntAdd, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(StoredAddend(), -3);
    QCOMPARE(edIntAdd->text(), QStringLiteral("-3")); // the addend entry is never rewritten
}

// CF is the carry out of bit 63 for unsigned addition, OF the overflow of signed addition, ZF a
// zero result and SF the result's top bit. The rows are picked so that each flag appears both set
// and clear.
void tst_MainForm::sumFlags_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("addend");
    QTest::addColumn<QString>("echo");
    QTest::addColumn<QString>("flags");

    QTest::newRow("0 + 0") << "0"
                           << "0"
                           << "0" << kFlagsZero;
    QTest::newRow("-1 + 1") << "-1"
                            << "1"
                            << "1"
                            << "  CF = 1, OF = 0, ZF = 1, SF = 0";
    // 0x7FFFFFFFFFFFFFFF + 1 is 0x8000000000000000: two positive numbers give a negative one, so
    // OF and SF are set, and nothing is carried out.
    QTest::newRow("largest + 1") << "9223372036854775807"
                                 << "1"
                                 << "1"
                                 << "  CF = 0, OF = 1, ZF = 0, SF = 1";
    // 0x8000000000000000 plus all ones is 0x7FFFFFFFFFFFFFFF with a carry out: two negative
    // numbers give a positive one, so CF and OF are set and SF is clear.
    QTest::newRow("smallest + -1") << "-9223372036854775808"
                                   << "-1"
                                   << "-1"
                                   << "  CF = 1, OF = 1, ZF = 0, SF = 0";
    QTest::newRow("5 + -3") << "5"
                            << "-3"
                            << "-3"
                            << "  CF = 1, OF = 0, ZF = 0, SF = 0";
    // The echo is decimal whatever notation was typed, so it shows how the text was read.
    QTest::newRow("0 + smallest, in hex") << "0"
                                          << "$8000000000000000"
                                          << "-9223372036854775808"
                                          << "  CF = 0, OF = 0, ZF = 0, SF = 1";
}

void tst_MainForm::sumFlags() {
    QFETCH(QString, value);
    QFETCH(QString, addend);
    QFETCH(QString, echo);
    QFETCH(QString, flags);

    Enter(edInt, value);
    Enter(edIntAdd, addend);
    QCOMPARE(Latin1(numtext::Int64Text(StoredAddend())), echo);
    QCOMPARE(txtIntAdd->text(), echo);
    QCOMPARE(txtFlags->text(), flags);
}

// A refused addend commit keeps the stored addend, and the integer entry keeps its text.
void tst_MainForm::refusedAddendCommit() {
    Enter(edIntAdd, QStringLiteral("4"));
    Type(edInt, QStringLiteral("abc"));
    // A trailing letter, an empty text and a doubled sign. Each pass compares with the 4 stored at
    // the start, so one refused text cannot hide the effect of another.
    for (const QString &text : {QStringLiteral("1x"), QString(), QStringLiteral("--1")}) {
        Enter(edIntAdd, text);
        QCOMPARE(StoredAddend(), 4);
        QCOMPARE(edIntAdd->text(), text);
    }
    QCOMPARE(edInt->text(), QStringLiteral("abc"));
}

// bits is the exact value that must be stored, and shown is the text the entry is rewritten with.
// They are separate columns because the text can hold less than the value.
void tst_MainForm::doubleCommit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Commit>("how");
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<QString>("shown");

    QTest::newRow("1, Enter") << "1" << Commit::Enter << quint64{0x3FF0000000000000} << "1";
    // The sign bit is stored although the text shows a plain 0, so the pattern is the one place
    // where the difference is checked.
    QTest::newRow("-0, keypad Enter")
        << "-0" << Commit::KeypadEnter << quint64{0x8000000000000000} << "0";
    QTest::newRow("Inf, Shift+Enter")
        << "Inf" << Commit::ShiftEnter << quint64{0x7FF0000000000000} << "+Inf";
    QTest::newRow("-inf, Tab away")
        << "-inf" << Commit::Tab << quint64{0xFFF0000000000000} << "-Inf";
    QTest::newRow("0.10, click away")
        << "0.10" << Commit::Click << quint64{0x3FB999999999999A} << "0.1";
    QTest::newRow("1.5, Ctrl+Enter")
        << "1.5" << Commit::CtrlEnter << quint64{0x3FF8000000000000} << "1.5";
    // The text is rewritten with fifteen significant digits, while the stored bits keep the full
    // precision of what was typed.
    QTest::newRow("-pi, Alt+Enter") << "-3.141592653589793" << Commit::AltEnter
                                    << quint64{0xC00921FB54442D18} << "-3.14159265358979";
    // An exponent with a sign but no digits is read as if it were absent. The letter alone, as in
    // 1e, is among the refused texts.
    QTest::newRow("exponent sign without digits")
        << "1e+" << Commit::Enter << quint64{0x3FF0000000000000} << "1";
    // A value beyond the range of a double is accepted and becomes infinity, unlike an integer out
    // of range, which is refused.
    QTest::newRow("too large") << "1e400" << Commit::Enter << quint64{0x7FF0000000000000} << "+Inf";
}

void tst_MainForm::doubleCommit() {
    QFETCH(QString, text);
    QFETCH(Commit, how);
    QFETCH(quint64, bits);
    QFETCH(QString, shown);

    Type(edDouble, text);
    QCOMPARE(ValueBits(), 0u);
    CommitBy(edDouble, how);
    CheckShows(bits);
    QCOMPARE(edDouble->text(), shown);
    QCOMPARE(txtIntAdd->text(), QStringLiteral("0")); // every double commit shows the sum
}

void tst_MainForm::refusedDouble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Commit>("how");

    // Nan is what the entry itself displays for such a pattern, yet it is refused as input,
    // because the text does not say which of the many patterns is meant.
    QTest::newRow("Nan") << "Nan" << Commit::Enter;
    QTest::newRow("-nan") << "-nan" << Commit::Tab;
    // The double entry refuses a blank on either side, whereas the integer entry accepts leading
    // ones.
    QTest::newRow("leading space") << " 1" << Commit::Enter;
    QTest::newRow("trailing space") << "1 " << Commit::KeypadEnter;
    QTest::newRow("comma") << "1,5" << Commit::Enter;
    QTest::newRow("letters") << "abc" << Commit::Click;
    QTest::newRow("empty") << "" << Commit::Enter;
    QTest::newRow("exponent letter last") << "1e" << Commit::Enter;
    QTest::newRow("two points") << "1.2.3" << Commit::Enter;
    QTest::newRow("sign alone") << "-" << Commit::Enter;
}

// The value stays, the field shows the value's text again, and the sum line is refreshed.
void tst_MainForm::refusedDouble() {
    QFETCH(QString, text);
    QFETCH(Commit, how);

    Enter(edDouble, QStringLiteral("1.5"));
    Enter(edIntAdd, QStringLiteral("2"));
    Type(edIntAdd, QStringLiteral("7")); // previewed, not stored
    Type(edInt, QStringLiteral("junk")); // leaves the addend entry: 7 is stored
    Type(edDouble, text);                // leaves the integer entry: refused, junk stays
    QCOMPARE(edInt->text(), QStringLiteral("junk"));
    CommitBy(edDouble, how);
    CheckShows(0x3FF8000000000000);
    // Here a refusal rewrites the entry, in contrast to the integer and addend entries, which keep
    // the refused text.
    QCOMPARE(edDouble->text(), QStringLiteral("1.5"));
    QCOMPARE(txtIntAdd->text(), QStringLiteral("7"));
}

// In these rows the displayed text reads back as other bits than the value it came from, so any
// reading of unedited text would show up as a changed pattern.
void tst_MainForm::uneditedDoubleKeepsBits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<QString>("shown");

    // Fifteen digits read back as 0x3FD3333333333333.
    QTest::newRow("0.30000000000000004")
        << "0.30000000000000004" << quint64{0x3FD3333333333334} << "0.3";
    // The displayed 0 would read back as positive zero and lose the sign bit.
    QTest::newRow("negative zero") << "-0" << quint64{0x8000000000000000} << "0";
    // The exponent field 0x43E is 1086, which is 1023 + 63. The fifteen digits shown stand for
    // 9223372036854780000, not for 2^63.
    QTest::newRow("2^63") << "9223372036854775808" << quint64{0x43E0000000000000}
                          << "9.22337203685478E18";
}

// Enter again, Tab away, Tab back and away: the text that the refresh wrote is not read.
void tst_MainForm::uneditedDoubleKeepsBits() {
    QFETCH(QString, text);
    QFETCH(quint64, bits);
    QFETCH(QString, shown);

    Enter(edDouble, text);
    QCOMPARE(ValueBits(), bits);
    QCOMPARE(edDouble->text(), shown);

    QTest::keyClick(edDouble, Qt::Key_Return);
    QCOMPARE(ValueBits(), bits);
    QTest::keyClick(edDouble, Qt::Key_Tab);
    QVERIFY(edIntAdd->hasFocus());
    QCOMPARE(ValueBits(), bits);
    // Going back gives the entry the focus again without editing it, so the second Tab tests
    // leaving an entry that was entered afresh.
    QTest::keyClick(edIntAdd, Qt::Key_Backtab);
    QVERIFY(edDouble->hasFocus());
    QTest::keyClick(edDouble, Qt::Key_Tab);
    CheckShows(bits);

    // An integer commit refreshes too: the double entry's new text is again unedited.
    QTest::mouseClick(edInt, Qt::LeftButton);
    QTest::keyClick(edInt, Qt::Key_Return);
    QTest::keyClick(edInt, Qt::Key_Tab);
    // The integer commit rewrote the double entry by program, which must not count as an edit, or
    // this Return would read the shortened text.
    QTest::keyClick(edDouble, Qt::Key_Return);
    CheckShows(bits);
}

// The same first texts as in the unedited rows, but with the bits that the displayed text stands
// for: 0.3 ends in 33 instead of 34, and 0 has no sign bit.
void tst_MainForm::editedDoubleIsRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("bits");

    QTest::newRow("0.30000000000000004") << "0.30000000000000004" << quint64{0x3FD3333333333333};
    QTest::newRow("negative zero") << "-0" << quint64{0};
}

// Text that the user edited is read, even when the edit leaves the same characters.
void tst_MainForm::editedDoubleIsRead() {
    QFETCH(QString, text);
    QFETCH(quint64, bits);

    Enter(edDouble, text);
    const QString shown = edDouble->text();
    QTest::keyClick(edDouble, Qt::Key_End);
    // Removes the last character and types it again, so 0.3 becomes 0. and then 0.3. Comparing
    // texts would find no difference, so the window has to remember the edit itself.
    QTest::keyClick(edDouble, Qt::Key_Backspace);
    TypeChar(edDouble, shown.back());
    QCOMPARE(edDouble->text(), shown);
    QTest::keyClick(edDouble, Qt::Key_Return);
    CheckShows(bits);
}

void tst_MainForm::notANumberSurvivesDoubleCommit_data() {
    QTest::addColumn<QString>("integer");
    QTest::addColumn<quint64>("bits");

    QTest::newRow("all ones") << "-1" << ~quint64{0};
    // The top mantissa bit is clear, which makes this a signalling pattern. Floating-point
    // operations may set that bit, so the value has to be carried along as bits to survive.
    QTest::newRow("signalling, positive") << "$7FF0000000000001" << quint64{0x7FF0000000000001};
    QTest::newRow("quiet with payload") << "$FFF8DEADBEEF0000" << quint64{0xFFF8DEADBEEF0000};
}

// A not-a-number comes from the integer entry; the double entry then reads Nan, and
// committing that text, or typing Nan, leaves every bit, payload and sign included.
void tst_MainForm::notANumberSurvivesDoubleCommit() {
    QFETCH(QString, integer);
    QFETCH(quint64, bits);

    Enter(edInt, integer);
    QCOMPARE(edDouble->text(), QStringLiteral("Nan"));
    QTest::keyClick(edInt, Qt::Key_Tab);
    // The displayed Nan has not been edited, so it is not read. The typed one further down takes
    // the other path: it is read and refused. Both must leave the pattern alone.
    QTest::keyClick(edDouble, Qt::Key_Return);
    CheckShows(bits);
    QTest::keyClick(edDouble, Qt::Key_Tab);
    CheckShows(bits);
    Enter(edDouble, QStringLiteral("Nan"));
    CheckShows(bits);
}

// An unedited double commit stores nothing new, but still runs both refreshes.
void tst_MainForm::uneditedDoubleCommitStillRefreshes() {
    Enter(edDouble, QStringLiteral("0.30000000000000004"));
    Enter(edIntAdd, QStringLiteral("3"));
    Type(edIntAdd, QStringLiteral("37x")); // previews 37; 37x is refused
    Type(edInt, QStringLiteral("abc"));    // the refused addend commit keeps 3
    QCOMPARE(txtIntAdd->text(), QStringLiteral("37"));
    QTest::mouseClick(edDouble, Qt::LeftButton); // the refused integer commit keeps abc
    QCOMPARE(edInt->text(), QStringLiteral("abc"));

    QTest::keyClick(edDouble, Qt::Key_Return);
    // Ending in 34, the pattern shows that the displayed 0.3 was not read.
    CheckShows(0x3FD3333333333334);
    // The echo falls back from the previewed 37 to the stored 3, which is the visible proof that
    // the sum line was refreshed.
    QCOMPARE(txtIntAdd->text(), QStringLiteral("3"));
    QCOMPARE(txtFlags->text(), kFlags0000);
}

// The reason Qt gives for a loss of focus decides: a popup or another window taking it is
// temporary, and a commit then would store a half-typed number.
void tst_MainForm::focusLeavingTheWindowDoesNotCommit_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("commits");

    QTest::newRow("context menu") << Qt::PopupFocusReason << false;
    QTest::newRow("another window") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("mouse") << Qt::MouseFocusReason << true;
    QTest::newRow("shortcut") << Qt::ShortcutFocusReason << true;
}

// The focus only leaves an entry when it moves to another control of the window.
void tst_MainForm::focusLeavingTheWindowDoesNotCommit() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, commits);

    Type(edDouble, QStringLiteral("2.0"));
    // The event is delivered by hand because what matters is the reason it carries. The entry does
    // not really lose the focus, so nothing else in the window reacts.
    QFocusEvent leave(QEvent::FocusOut, reason);
    QApplication::sendEvent(edDouble, &leave);
    QCOMPARE(ValueBits(), commits ? quint64{0x4000000000000000} : 0u);
    // Typed as 2.0 so that a commit shows in the text too: the refresh rewrites it as 2.
    QCOMPARE(edDouble->text(), commits ? QStringLiteral("2") : QStringLiteral("2.0"));
}

// Tab goes through the three entries, then the boxes of the pattern, and wraps round;
// Shift+Tab goes back. The labels and the sum's boxes are no focus stops.
void tst_MainForm::focusOrder() {
    QTest::mouseClick(edInt, Qt::LeftButton);
    QVERIFY(edInt->hasFocus());
    // The last two stops, edInt and edDouble, show that Tab wraps round after the mantissa box and
    // starts again in the same order.
    QWidget *const order[] = {edDouble, edIntAdd, txtHexa, txtBin,  txtSign,
                              txtExp,   txtMant,  edInt,   edDouble};
    QWidget *from = edInt;
    for (QWidget *next : order) {
        // The key is sent to the control that was just verified to hold the focus, so a wrong stop
        // fails at once under its own name.
        QTest::keyClick(from, Qt::Key_Tab);
        QVERIFY2(next->hasFocus(), qPrintable(next->objectName()));
        from = next;
    }
    // After the loop, from is the double entry, so the first step back leads to edInt and the
    // second wraps to the mantissa box.
    QTest::keyClick(from, Qt::Key_Backtab);
    QVERIFY(edInt->hasFocus());
    QTest::keyClick(edInt, Qt::Key_Backtab);
    QVERIFY(txtMant->hasFocus());
    QTest::keyClick(txtMant, Qt::Key_Backtab);
    QVERIFY(txtExp->hasFocus());
}

// A box's text can be selected with the mouse (for copying) without taking the focus, so
// clicking a box does not commit the entry being typed.
void tst_MainForm::boxTextSelectableWithoutFocus() {
    Enter(edInt, QStringLiteral("-1"));
    Type(edInt, QStringLiteral("12"));
    // The width of seven blanks and one F gives the x position between the two digits of the first
    // pair. A double click there selects the word around it, which is FF.
    const int pairLeft =
        QFontMetrics(txtHexa->font()).horizontalAdvance(QStringLiteral("       F"));
    QTest::mouseDClick(txtHexa, Qt::LeftButton, {}, QPoint(pairLeft, txtHexa->height() / 2));
    QCOMPARE(txtHexa->selectedText(), QStringLiteral("FF"));
    QVERIFY(edInt->hasFocus());
    // The value is still that of the committed -1, so the click on the box did not commit the 12
    // typed since.
    QCOMPARE(ValueBits(), ~quint64{0});
    QCOMPARE(edInt->text(), QStringLiteral("12"));
}

QTEST_MAIN(tst_MainForm)
#include "mainform_test.moc"
