// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"

#include <QCoreApplication>

void ScriptedClipboard::enter(Call call)
{
    // Counting and logging come before any throw, so calls() and log() include the failed calls.
    ++m_calls.at(call);
    m_log.append(call);
    // A broken clipboard throws before the scripted failures are looked at, so none of them is
    // used up meanwhile.
    if (m_broken)
        throw ClipboardError("scripted failure");
    // After failNext(Text, 2) the next two reads throw and the third succeeds. Other kinds of call
    // keep their own counts.
    if (m_failures.at(call) > 0) {
        --m_failures.at(call);
        if (m_errors.at(call))
            std::rethrow_exception(m_errors.at(call));
        throw ClipboardError("scripted failure");
    }
}

QString ScriptedClipboard::text()
{
    enter(Text);
    // The hook runs after the failure check and before contents is read, so a change it makes to
    // contents is what the caller gets.
    if (whileReading)
        whileReading();
    return contents;
}

bool ScriptedClipboard::hasText()
{
    enter(HasText);
    return !contents.isEmpty();
}

void ScriptedClipboard::clear()
{
    enter(Clear);
    contents = u""_qs;
}

void ScriptedClipboard::setText(const QString &text)
{
    // enter() may throw, so it has to come before the assignment for a failed call to leave
    // contents as it was.
    enter(SetText);
    contents = text;
}

void ScriptedClipboard::offerSelection(QObject *owner, std::function<SharedText()> making)
{
    selectionOwner = owner;
    // The text is made each time selected is called, not when it is offered.
    selected = [making = std::move(making)] { return making().toString(); };
}

void ScriptedClipboard::withdrawSelection(const QObject *owner)
{
    // An owner whose offer has since been replaced must not remove the newer one.
    if (owner != selectionOwner)
        return;
    selectionOwner = nullptr;
    selected = nullptr;
}

QString ScriptedClipboard::selectionText()
{
    enter(SelectionText);
    return selection;
}

std::optional<QString> ScriptedClipboard::droppedText()
{
    enter(DroppedText);
    return dropped;
}

void FakePlatform::msgBox(const QString &prompt, MsgStyle style, const QString &title)
{
    const Message message {prompt, int(style), title.isEmpty() ? appTitle() : title};
    // Recorded before the callback runs, so onMessage already finds this message in the list.
    messages.append(message);
    if (onMessage)
        onMessage(message);
}

namespace {

// Window tests see the program's own application title.
void nameApplication()
{
    QCoreApplication::setApplicationName(u"Stashbay"_qs);
}

} // namespace

// Qt runs the function when the application object is constructed, so no test has to call it.
Q_COREAPP_STARTUP_FUNCTION(nameApplication)
