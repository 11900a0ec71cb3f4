// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/clipboard.h"
#include "platform/platform.h"

#include <QList>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <optional>

/// A clipboard that holds text in memory and fails at chosen calls.
class ScriptedClipboard final : public Clipboard
{
public:
    enum Call { Text, Clear, SetText, HasText, SelectionText, DroppedText, CallCount };

    QString contents = u""_qs;
    /// Another program's selection (X11's PRIMARY), which a middle click pastes.
    QString selection = u""_qs;
    /// What the platform reads of a drop itself; nothing where Qt's reading stands.
    std::optional<QString> dropped;
    /// The program's own selection as offered: whose, and what makes its text.
    const QObject *selectionOwner = nullptr;
    std::function<QString()> selected;
    /// Runs inside each read of the clipboard's text, as a slow transfer's wait would.
    std::function<void()> whileReading;

    /// The next `count` calls of `call` throw `error` (a ClipboardError when none is given,
    /// e.g. std::bad_alloc) and change nothing.
    void failNext(Call call, int count = 1, std::exception_ptr error = {})
    {
        m_failures.at(call) = count;
        m_errors.at(call) = error;
    }
    /// Every call fails until set back to false.
    void setBroken(bool broken) { m_broken = broken; }

    int calls(Call call) const { return m_calls.at(call); }
    /// The calls made, in order.
    const QList<Call> &log() const { return m_log; }

    QString text() override;
    /// Whether `contents` is not empty.
    bool hasText() override;
    void clear() override;
    void setText(const QString &text) override;
    void offerSelection(QObject *owner, std::function<SharedText()> selected) override;
    void withdrawSelection(const QObject *owner) override;
    QString selectionText() override;
    std::optional<QString> droppedText() override;

private:
    void enter(Call call);

    std::array<int, CallCount> m_failures {};
    std::array<std::exception_ptr, CallCount> m_errors {};
    std::array<int, CallCount> m_calls {};
    QList<Call> m_log;
    bool m_broken = false;
};

/// The platform seen by window tests: a scripted clipboard, message boxes that are
/// recorded and answered at once, and a work area of the test's choosing.
class FakePlatform final : public Platform
{
public:
    struct Message
    {
        QString prompt;
        int style; ///< by its design number: 0 for OK, 48 for the exclamation mark
        QString title; ///< as shown: the application's title when none was given
        bool operator==(const Message &) const = default;
    };

    ScriptedClipboard scripted;
    QList<Message> messages;
    QRect area {0, 0, 1024, 768};
    /// Called while a message box would be open, e.g. to check what it is modal over.
    std::function<void(const Message &)> onMessage;

    Clipboard &clipboard() override { return scripted; }
    QRect workArea(const QWidget *) const override { return area; }
    void msgBox(const QString &prompt, MsgStyle style, const QString &title) override;
};
