#pragma once

#include "labtab.h"

#include <QWidget>

#include <cstdint>

class QTabWidget;

// The laboratory: a second, resizable window beside the main one, with one tab per study
// of the pattern. It keeps no state of its own beyond the last state shown, and stores no
// settings.
class TLabWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TLabWindow(QWidget *parent = nullptr);

    // Shows the state in the current tab; the others see it when they become current.
    void ShowState(const LabState &state);
    const LabState &State() const { return Shown; }

    // Adds a tab after the others; the window owns it.
    void AddTab(TLabTab *tab, const QString &title);

    QTabWidget &Tabs() const { return *tabs; }

  Q_SIGNALS:
    void Commit(std::uint64_t pattern);

  private:
    void tabsCurrentChanged();

    QTabWidget *tabs;
    LabState Shown;
};
