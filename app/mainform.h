#pragma once

#include "numtext/number_format.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QKeyEvent;
namespace Ui {
class TMainForm;
}

// The one window: it holds the 64-bit pattern and the addend, reads the three entries on
// Enter or when the focus leaves them, and writes every view through the number text and
// view libraries. The controls come from mainform.ui.
class TMainForm : public QWidget {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void FormCreate();
    void edIntExit();
    void edIntKeyDown(const QKeyEvent &event);
    void edDoubleChange();
    void edDoubleExit();
    void edDoubleKeyDown(const QKeyEvent &event);
    void edIntAddChange();
    void edIntAddExit();
    void edIntAddKeyDown(const QKeyEvent &event);

    void ApplyInt();
    void ApplyDouble();
    void ApplyIntAdd();
    void ShowValue();
    void ShowSum(std::int64_t addend);

    std::unique_ptr<Ui::TMainForm> ui;

    std::int64_t Value = 0;
    double DoubleValue = 0.0; // only ever set and read through std::bit_cast
    std::int64_t IntAdd = 0;
    numtext::NumberFormat NumberFormat;

    // edDouble still holds the text that ShowValue wrote. That text has at most fifteen
    // digits and writes -0 as 0, so reading it back need not give DoubleValue again.
    bool DoubleTextUnedited = false;

    friend class tst_MainForm;
};
