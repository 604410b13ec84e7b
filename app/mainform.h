#pragma once

#include "numtext/number_format.h"
#include "views/history.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string_view>

class QAction;
class QCloseEvent;
class QContextMenuEvent;
class QKeyEvent;
class QLineEdit;
class QLabel;
class QMenu;
class QHelpEvent;
class QMouseEvent;
class QShowEvent;
class TBitCursor;
class TLabWindow;
namespace Ui {
class TMainForm;
}

// The one window: it holds the 64-bit pattern and the addend, reads the three entries on
// Enter or when the focus leaves them, and writes every view through the number text and
// view libraries. The controls come from mainform.ui.
//
// The names of the class, its controls, handlers (control + event: edIntExit, edIntKeyDown,
// FormCreate), operations (ApplyInt, ShowValue, ShowSum) and fields (Value, DoubleValue,
// IntAdd, NumberFormat) come from the window's design and are kept as it gives them; the
// other members are named for what they do.
class TMainForm : public QWidget {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The window started on a pattern: the text is committed as if typed in the integer
    // entry, and the history starts from the pattern it leaves. Before the laboratory opens.
    void StartFrom(const QString &integerText);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void FormCreate();
    void FormShow();
    void edIntExit();
    bool edIntKeyDown(const QKeyEvent &event); // true when the key is used up here
    void edDoubleChange();
    void edDoubleExit();
    bool edDoubleKeyDown(const QKeyEvent &event);
    void edIntAddChange();
    void edIntAddExit();
    bool edIntAddKeyDown(const QKeyEvent &event);
    bool IntEntryKeyDown(const QKeyEvent &event, void (TMainForm::*apply)(),
                         void (TMainForm::*stepBy)(int));
    void StepValue(int step);
    void StepIntAdd(int step);
    bool BitsBoxEvent(QLabel &box, const QEvent &event);
    bool EntryEvent(QLineEdit &entry, const QEvent &event);
    bool EntryKeyDown(const QLineEdit &entry, const QKeyEvent &event);
    void txtBitsMouse(QLabel &box, const QMouseEvent &event);
    void txtBitsMouseMove(QLabel &box, const QMouseEvent &event);
    bool txtBinToolTip(const QHelpEvent &event);
    void txtHexaSwapBytes();
    void txtContextMenu(QLabel &box, QPoint pos);
    void OpenFocusedContextMenu();
    void edContextMenu(QLineEdit &entry, const QContextMenuEvent &event);

    void ApplyInt();
    void ApplyDouble();
    void ApplyIntAdd();
    void ReadDoubleEntry();
    // `origin` names the commit in the history; a commit without one (a move through the
    // history itself) records nothing.
    void SetValue(std::int64_t value, std::string_view origin);
    void SetDoubleValue(std::uint64_t bits, std::string_view origin);
    void RecordCommit(std::uint64_t before, std::string_view origin);
    void PasteAsPattern();
    void HistoryBack();
    void HistoryForward();
    void HistoryGoTo(std::size_t index);
    void CommitFocusedEntry();
    void EntryExit(const QObject *entry);
    void FlipBit(int bit);
    int BitAt(const QLabel &box, QPoint pos) const;
    QMenu *BoxMenu(QLabel &box);
    QMenu *CopyMenu(QWidget &parent, const QWidget &control);
    void ShowValue();
    void ShowSum(std::int64_t addend);
    void ShowAddend(std::int64_t addend);
    void OpenLab();
    void UpdateLab();
    void LabCommit(std::uint64_t pattern, const QString &origin);

    std::unique_ptr<Ui::TMainForm> ui;

    // The fields, given their starting values by FormCreate.
    std::int64_t Value;
    std::uint64_t DoubleValue; // the double entry's value as its 64-bit pattern
    std::int64_t IntAdd;
    numtext::NumberFormat NumberFormat;

    // edDouble still holds the text that ShowValue wrote. That text has at most fifteen
    // digits and writes -0 as 0, so reading it back need not give DoubleValue again.
    bool DoubleTextUnedited = false;

    // The bit under the last press of the left button in the binary line or the sign box,
    // and where it went down: a release on the same bit without a drag flips it.
    int PressedBit = -1;
    QPoint PressedAt;
    bool Placed = false; // the first show has fitted the window into the screen

    // The laboratory, made on its first opening, and the action (F2) that opens it.
    std::unique_ptr<TLabWindow> Lab;
    QAction *LabAction = nullptr;
    QAction *PasteAction = nullptr; // "Coller comme motif", Ctrl+Shift+V
    // The keyboard's cursor in the binary line, a child of the line.
    TBitCursor *BitCursor = nullptr;
    // The addend the flags line shows: the stored one, or the one being typed.
    std::int64_t ShownAddend = 0;
    // Every pattern the window has held, and where Alt+Left and Alt+Right stand in it.
    views::History CommitHistory;

    friend class TMainFormPeer; // the window tests, tests/app/window_driver.h
};
