#pragma once

#include <QWidget>

#include <cstdint>

// What the laboratory shows: the main window's pattern, and the addend that its flags line
// uses at the moment, which follows "+ Integer" as it is typed.
struct LabState {
    std::uint64_t pattern = 0;
    std::int64_t addend = 0;

    friend bool operator==(const LabState &, const LabState &) = default;
};

// One tab of the laboratory. It is shown the state while it is the current tab, and again
// when it becomes current; an edit in it, or a result kept, asks the main window to commit a
// new pattern, with the origin the history lists (empty: the laboratory's own).
class TLabTab : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;

    virtual void ShowState(const LabState &state) = 0;

  Q_SIGNALS:
    void Commit(std::uint64_t pattern, const QString &origin);
};
