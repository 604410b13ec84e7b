#pragma once

#include "lab_tab.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>

class QTabWidget;
namespace views {
class History;
}

// The laboratory: a second, resizable window beside the main one, with one tab per study
// of the pattern. It keeps no state of its own beyond the last state shown, and stores no
// settings. Its keys are the window's, since item views take Tab, Ctrl+Tab and the menu keys
// for themselves: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp change tabs; Escape and
// Ctrl+W close; Shift+F10 and the Menu key open the focused control's menu.
class TLabWindow : public QWidget {
    Q_OBJECT

  public:
    // The history is the main window's, which the Historique tab lists.
    explicit TLabWindow(const views::History &history, QWidget *parent = nullptr);

    // Shows the state in the current tab; the others see it when they become current.
    void ShowState(const LabState &state);

    // Adds a tab after the others; the window owns it.
    void AddTab(TLabTab *tab, const QString &title);

    QTabWidget &Tabs() const { return *tabs; }

  Q_SIGNALS:
    void Commit(std::uint64_t pattern, const QString &origin);
    // A return to the history's entry of that index, from the Historique tab.
    void ReturnTo(std::size_t index);

  protected:
    // Escape that no control took (an edited cell takes it to cancel the edit) closes the
    // window.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void tabsCurrentChanged();
    void StepTab(int step);
    void OpenFocusedContextMenu();

    QTabWidget *tabs;
    LabState Shown;
};
