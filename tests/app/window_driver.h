#pragma once

// What the window tests do as a person would: find a control by name, type over an entry,
// commit it with Enter.

#include "mainform.h"

#include "lab/lab_window.h"

#include <QApplication>

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <memory>

// The window tests' one way into TMainForm's fields and handlers, which the window keeps
// private: what a person cannot read off a control, and the byte swap a double-click runs.
class TMainFormPeer {
  public:
    static std::int64_t Value(const TMainForm &form) { return form.Value; }
    static std::uint64_t DoubleValue(const TMainForm &form) { return form.DoubleValue; }
    static std::int64_t IntAdd(const TMainForm &form) { return form.IntAdd; }
    static const views::History &CommitHistory(const TMainForm &form) { return form.CommitHistory; }
    static void SwapBytes(TMainForm &form) { form.txtHexaSwapBytes(); }
};

namespace window_driver {

// The control of that object name, or nullptr.
template <typename T> T *Find(const QWidget &form, const QString &name) {
    return form.findChild<T *>(name);
}

// The laboratory's window once F2 has opened it, or nullptr.
inline TLabWindow *FindLab() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *lab = qobject_cast<TLabWindow *>(widget))
            return lab;
    return nullptr;
}

// One key per character; characters beyond ASCII arrive as text, as from an input method.
inline void TypeChar(QLineEdit *entry, QChar ch) {
    if (ch.unicode() < 128)
        QTest::keyClick(entry, ch.toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, entry, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Clicks into the entry, selects its text and types over it.
inline void Type(QLineEdit *entry, const QString &text) {
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(entry, Qt::Key_Backspace);
    for (const QChar ch : text)
        TypeChar(entry, ch);
}

// Types over the entry and presses Enter.
inline void Enter(QLineEdit *entry, const QString &text) {
    Type(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// A window opened as a person finds it, shown and active, with its controls by name.
struct OpenWindow {
    std::unique_ptr<TMainForm> form;
    QLineEdit *edInt = nullptr, *edDouble = nullptr, *edIntAdd = nullptr;
    QLabel *txtIntAdd = nullptr, *txtFlags = nullptr, *txtHexa = nullptr, *txtBin = nullptr;
    QLabel *txtSign = nullptr, *txtExp = nullptr, *txtMant = nullptr;

    // False when the window does not become active.
    bool Open() {
        form = std::make_unique<TMainForm>();
        edInt = Find<QLineEdit>(*form, QStringLiteral("edInt"));
        edDouble = Find<QLineEdit>(*form, QStringLiteral("edDouble"));
        edIntAdd = Find<QLineEdit>(*form, QStringLiteral("edIntAdd"));
        txtIntAdd = Find<QLabel>(*form, QStringLiteral("txtIntAdd"));
        txtFlags = Find<QLabel>(*form, QStringLiteral("txtFlags"));
        txtHexa = Find<QLabel>(*form, QStringLiteral("txtHexa"));
        txtBin = Find<QLabel>(*form, QStringLiteral("txtBin"));
        txtSign = Find<QLabel>(*form, QStringLiteral("txtSign"));
        txtExp = Find<QLabel>(*form, QStringLiteral("txtExp"));
        txtMant = Find<QLabel>(*form, QStringLiteral("txtMant"));
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }
};

} // namespace window_driver
