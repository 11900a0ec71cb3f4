// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"
#include "walkmodel.h"

#include "main/frmstashbay.h"
#include "main/frmwarn1.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"
#include "widgets/textbox/textbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <tuple>

using namespace Walk;
// QTest columns and QFETCH carry values through the meta-type system, so the list of actions must
// be known to it before the short walks can use it as a column.
Q_DECLARE_METATYPE(QList<Walk::Action>)

namespace {

/// How an action that works one control reaches it: the window that holds it, what is done
/// to it and its objectName, where %1 is the action's slot in the main window and the slot
/// the open dialog is armed for in a dialog.
struct Control
{
    enum Where { Main, Modal };
    // Press calls click() on a button and Trigger calls trigger() on an action, neither needing
    // the pointer. Click sends a real left mouse click to the widget. EditMenu opens the Edit menu
    // first and compares its items with the model before it triggers one.
    enum How { Press, Trigger, Click, EditMenu };
    Kind kind;
    Where where;
    How how;
    const char16_t *name;
};

// Each kind may stand here once, since controlOf() takes the first match. A kind without a row
// needs its own case in the switch of perform(), where it would otherwise fall to the default and
// do nothing.
const Control kControls[] = {
    {Kind::Store, Control::Main, Control::Press, u"Cmd%1"},
    {Kind::Copy, Control::Main, Control::Press, u"CmdCopy%1"},
    {Kind::View, Control::Main, Control::Click, u"Text%1"},
    {Kind::Name, Control::Main, Control::Click, u"LblName%1"},
    {Kind::About, Control::Main, Control::Trigger, u"AboutMnu"},
    {Kind::Abort, Control::Modal, Control::Press, u"CmdAbort"},
    {Kind::NameOk, Control::Modal, Control::Press, u"CmdOKName%1"},
    {Kind::NameCancel, Control::Modal, Control::Press, u"CmdCancel"},
    {Kind::AboutOk, Control::Modal, Control::Press, u"cmdOK"},
    // The Edit menu's items, in the order of the model's record of which are on.
    {Kind::EditCopy, Control::Modal, Control::EditMenu, u"CopyMnu"},
    {Kind::EditCut, Control::Modal, Control::EditMenu, u"CutMnu"},
    {Kind::EditPaste, Control::Modal, Control::EditMenu, u"PasteMnu"},
    {Kind::EditDelete, Control::Modal, Control::EditMenu, u"DeleteMnu"},
    {Kind::EditSelectAll, Control::Modal, Control::EditMenu, u"SelectMnu"},
    {Kind::EditClip, Control::Modal, Control::EditMenu, u"ClipMnu"},
    {Kind::ToolClip, Control::Modal, Control::Press, u"CmdClip"},
    {Kind::ToolClipExit, Control::Modal, Control::Press, u"CmdClipExit"},
    {Kind::AddNew, Control::Modal, Control::Press, u"CmdAdd%1"},
    {Kind::Update, Control::Modal, Control::Press, u"CmdUpdate%1"},
    {Kind::CloseMnu, Control::Modal, Control::Trigger, u"CloseMnu"},
};

// Null means that the kind is not a matter of working one control and is left to the switch in
// perform().
const Control *controlOf(Kind kind)
{
    for (const Control &control : kControls) {
        if (control.kind == kind)
            return &control;
    }
    return nullptr;
}

// The objectName expected of the open modal window. The main window gives an empty string, which
// is also what check() finds when no modal window is visible, so the two compare equal.
QString contextName(Context context)
{
    switch (context) {
    case Context::Main:
        return {};
    case Context::Confirm:
        return u"FrmWarn1"_qs;
    case Context::Viewer:
        return u"FrmText"_qs;
    case Context::Naming:
        return u"FrmNameEntry"_qs;
    case Context::About:
        return u"frmAbout"_qs;
    }
    return {};
}

/// One key stroke that types `c` (QTest's own key clicks take ASCII only).
void typeKey(QWidget *widget, QChar c)
{
    // The key code is 0 and only the event's text carries the character, so any UTF-16 unit can be
    // typed. sendEvent() delivers at once, so the widget has handled the key on return.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
}

/// Drives the real windows through a list of actions and compares them with the model
/// after every step. Actions that do not fit where the program stands are skipped, so
/// that any sublist is a walk of its own (which lets a failure be shrunk).
class Walker
{
public:
    // The list is kept by reference and must outlive the walker. The window takes references to
    // the slots and the platform, so both are built before it; the order of the member
    // declarations decides that.
    explicit Walker(const QList<Action> &actions)
        : m_actions(actions)
        , m_platform(std::make_unique<FakePlatform>())
        , m_slots(std::make_unique<Slots>())
        , m_window(std::make_unique<FrmStashbay>(*m_slots, *m_platform))
    {
        m_window->show();
    }

    // The help window is a top-level window of its own and is closed first. The main window then
    // goes while the slots and the platform it refers to still exist. Pending deleteLater() calls
    // are carried out here, because replays follow one another without returning to an event loop,
    // and a leftover window could be found by the next walker.
    ~Walker()
    {
        if (QWidget *help = helpWindow())
            help->close();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// True when the program matched the model after every action.
    bool run()
    {
        // Starts at the main window with no modal window. Walking inside a dialog happens in
        // nested calls of runIn(), made from openModal().
        runIn(Context::Main, nullptr);
        return m_divergence.isEmpty();
    }

    QString divergence() const { return m_divergence; }
    // The index in the action list, counted from 0, of the action being handled when the first
    // divergence was noted; -1 if there was none. Reports add 1 to it.
    int failedAt() const { return m_failedAt; }

private:
    // Finds a descendant by objectName and type. A missing one, or a null parent, is a divergence
    // and not a crash, so callers only have to test the result for null.
    template<typename T = QWidget> T *child(QWidget *in, const QString &name)
    {
        T *found = in ? in->findChild<T *>(name) : nullptr;
        if (!found)
            diverge(u"no control %1"_qs.arg(name));
        return found;
    }

    void press(QWidget *in, const QString &name)
    {
        if (auto *button = child<QAbstractButton>(in, name))
            button->click();
    }

    void trigger(QWidget *in, const QString &name)
    {
        if (auto *action = child<QAction>(in, name))
            action->trigger();
    }

    QWidget *helpWindow() const
    {
        // Help is not modal, so it has to be looked for among the top-level windows. One that is
        // closed but not yet deleted does not count as open.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"Frmhelp" && top->isVisible())
                return top;
        }
        return nullptr;
    }

    // Only the first divergence is kept, with the step it came from: what follows it is often just
    // a consequence. A non-empty text also serves as the stop signal that the loops and checks
    // test.
    void diverge(const QString &what)
    {
        if (!m_divergence.isEmpty())
            return;
        m_divergence = what;
        m_failedAt = m_current;
    }

    // Takes actions from the shared position m_next until the list ends, something diverges or the
    // model leaves this context. An action that opens a dialog does not return from step() until
    // that dialog is closed; the nested call has by then used up the actions meant for it, and the
    // outer loop goes on with the next one.
    void runIn(Context context, QWidget *modal)
    {
        while (m_next < m_actions.size() && m_divergence.isEmpty()) {
            const Action &action = m_actions.at(m_next);
            // Set before the test below, so that a divergence is charged to the right index even
            // when earlier actions were skipped.
            m_current = int(m_next++);
            if (!validIn(action, m_model.context, m_model.helpOpen))
                continue;
            step(action, modal);
            // The dialog this call was walking is gone in the model. Returning lets the dialog's
            // own event loop end, after which the outer call continues.
            if (m_model.context != context)
                return;
        }
        // Without this the dialog's event loop would never end and the action that opened it would
        // never return. The model takes the close first, so that the check made after the window
        // has gone compares with the right state.
        if (context != Context::Main && m_divergence.isEmpty()) {
            // The walk ended with this window open: its close box.
            m_model.apply(Action {Kind::CloseBox});
            m_platform->messages.clear();
            modal->close();
        }
    }

    // One action in lockstep: note what the windows show now, advance the model, do the same to
    // the program, compare. The model goes first because its new context tells whether the action
    // is to open a window, which must be known before a call that may block.
    void step(const Action &action, QWidget *modal)
    {
        const Context before = m_model.context;
        if (action.kind == Kind::Enlarge || action.kind == Kind::DefaultSize)
            readWindowMenu(modal, action.kind);
        // Reading the Window menu may itself have found a difference; the action is then not
        // carried out.
        if (!m_divergence.isEmpty())
            return;
        // As the windows stood before the action: the target it was armed for, the help page.
        m_target = m_model.target;
        // Applying the action may move the model to another help page, while the click still has
        // to hit a link on the page shown now.
        m_helpPageBefore = m_model.helpPage;
        m_model.apply(action);
        // Leaves only the messages of this action for checkMessages() to compare.
        m_platform->messages.clear();

        if (before == Context::Main && m_model.context != Context::Main) {
            openModal(action);
            return;
        }

        // A window the model does not expect would block the walk: note it and close it.
        QTimer watchdog;
        // A timer of 0 ms fires whenever an event loop runs, including the one of a modal window
        // that opened by surprise. That is the only chance to act, since perform() would not
        // return before that window closes.
        watchdog.setInterval(0);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            QWidget *active = QApplication::activeModalWidget();
            if (active && active != modal && active->isVisible()) {
                diverge(u"unexpected window %1"_qs.arg(active->objectName()));
                // done() ends a dialog's exec() directly, without asking its close handling, which
                // might refuse.
                if (auto *dialog = qobject_cast<QDialog *>(active))
                    dialog->done(QDialog::Rejected);
                else
                    active->close();
            }
        });
        watchdog.start();
        perform(action, modal);
        watchdog.stop();
        if (!m_divergence.isEmpty())
            return;
        // Same context: the window is still there and is compared in full. Otherwise a dialog must
        // have closed, because the way from the main window into one has returned above; modal is
        // therefore not null here.
        if (m_model.context == before)
            check(modal);
        else if (modal->isVisible())
            diverge(u"the window stayed open"_qs);
    }

    // The action blocks in the dialog's event loop until the dialog closes, so the rest of the
    // walk has to run from inside that loop. A timer started beforehand fires there, checks the
    // new window and walks on in it with runIn().
    void openModal(const Action &action)
    {
        bool entered = false;
        QTimer inside;
        inside.setSingleShot(true);
        inside.setInterval(0);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) {
                // The timer can fire in an event loop that runs before the dialog is visible, so
                // it is armed again until there is a window to work with.
                inside.start(); // not shown yet
                return;
            }
            entered = true;
            // Kept before the walk goes on, as the model's context changes once an action closes
            // the window.
            const Context context = m_model.context;
            check(modal);
            if (m_divergence.isEmpty())
                runIn(context, modal);
            // The window is still up after the walk inside it, be it for a divergence or because
            // it failed to close. It must go in either case, or perform() below would hang. If a
            // divergence is already noted, the one here changes nothing.
            if (modal->isVisible()) {
                if (m_model.context == Context::Main)
                    diverge(u"the window stayed open"_qs);
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->done(QDialog::Rejected);
                else
                    modal->close();
            }
        });
        inside.start();
        // Returns only when the dialog is closed, with the walk inside it done.
        perform(action, nullptr);
        // If no window came, the timer may still be pending; it must not fire later into another
        // window's loop.
        inside.stop();
        if (!entered) {
            diverge(u"no window opened"_qs);
            return;
        }
        // The main window again, with whatever the dialog changed in the slots or on the
        // clipboard.
        if (m_divergence.isEmpty())
            check(nullptr);
    }

    // Opens the menu to have its two items brought up to date, then compares them with the model.
    // There -1 means that nothing is known yet: the first reading is accepted and stored, and
    // later ones must agree. With 1 stored and the item now off, the walk diverges with "Window
    // menu: Enlarge off".
    void readWindowMenu(QWidget *modal, Kind kind)
    {
        auto *menu = child<QMenu>(modal, u"WindowMnu"_qs);
        if (!menu)
            return;
        m_platform->messages.clear();
        menu->popup(QPoint(0, 0));
        auto *enlargeItem = child<QAction>(modal, u"EnlargeMnu"_qs);
        auto *defaultItem = child<QAction>(modal, u"DefaultMnu"_qs);
        menu->hide();
        if (!enlargeItem || !defaultItem)
            return;
        const bool enlarge = enlargeItem->isEnabled();
        const bool defaultSize = defaultItem->isEnabled();
        for (auto [known, actual, what] :
             {std::tuple {&m_model.enlargeOn, enlarge, u"Enlarge"_qs},
              std::tuple {&m_model.defaultOn, defaultSize, u"Default"_qs}}) {
            if (*known != -1 && *known != int(actual))
                diverge(u"Window menu: %1 %2"_qs.arg(what, actual ? u"on"_qs : u"off"_qs));
            *known = int(actual);
        }
        // Whether the item this action wants was on. perform() triggers it only then, as a user
        // could not pick a greyed item.
        m_windowMenuOn = kind == Kind::Enlarge ? enlarge : defaultSize;
    }

    // Goes the user's way: open the menu, compare every item's enabled state with the model, close
    // it, then trigger the wanted item if it is on. An item that is off as expected leaves the
    // program untouched.
    void editCommand(QWidget *modal, const QString &item)
    {
        auto *menu = child<QMenu>(modal, u"EditMnu"_qs);
        if (!menu)
            return;
        menu->popup(QPoint(0, 0));
        // Built once from the table's EditMenu rows. The index of a name here is its index in
        // lastEditItems, so reordering those rows alone would compare the wrong items.
        static const QStringList items = [] {
            QStringList names;
            for (const Control &control : kControls) {
                if (control.how == Control::EditMenu)
                    names.append(QString::fromUtf16(control.name));
            }
            return names;
        }();
        for (int i = 0; i < int(items.size()); ++i) {
            auto *shown = child<QAction>(modal, items.at(i));
            const bool on = shown && shown->isEnabled();
            if (shown && on != m_model.lastEditItems.at(i))
                diverge(u"Edit menu: %1 %2"_qs.arg(items.at(i), on ? u"on"_qs : u"off"_qs));
        }
        menu->hide();
        QAction *command = child<QAction>(modal, item);
        if (command && command->isEnabled() && m_divergence.isEmpty())
            command->trigger();
    }

    // Does to the real windows what the model has already done. modal is null for an action given
    // in the main window.
    void perform(const Action &action, QWidget *modal)
    {
        // The slot the dialog was armed for before the model moved on; m_model.target may already
        // differ.
        const int target = m_target;
        if (const Control *control = controlOf(action.kind)) {
            QString name = QString::fromUtf16(control->name);
            // In the main window the slot comes from the action: Store with a = 11 presses Cmd11.
            // In a dialog it comes from the target: Update in a viewer opened on slot 11 presses
            // CmdUpdate11, though the action itself names no slot.
            if (name.contains(u"%1"_qs))
                name = name.arg(control->where == Control::Main ? action.a : target);
            QWidget *window = control->where == Control::Main ? m_window.get() : modal;
            switch (control->how) {
            case Control::Press:
                press(window, name);
                break;
            case Control::Trigger:
                trigger(window, name);
                break;
            case Control::Click:
                if (QWidget *widget = child(window, name))
                    QTest::mouseClick(widget, Qt::LeftButton);
                break;
            case Control::EditMenu:
                editCommand(modal, name);
                break;
            }
            return;
        }
        switch (action.kind) {
        case Kind::SetClipboard:
            m_platform->scripted.contents = action.text;
            break;
        // a is the clipboard call that is to fail and b how many times in a row it does so.
        case Kind::FailNext:
            m_platform->scripted.failNext(ScriptedClipboard::Call(action.a), action.b);
            break;
        case Kind::SwitchPage:
            child<QTabWidget>(m_window.get(), u"SSTab1"_qs)->setCurrentIndex(action.a);
            break;
        case Kind::ShowHelp:
            trigger(m_window.get(), u"HelpMnu"_qs);
            // The page is clicked with the mouse later, so the window gets time to appear. The
            // result is dropped on purpose: checkHelp() decides whether help is open.
            if (QWidget *help = helpWindow())
                std::ignore = QTest::qWaitForWindowExposed(help);
            break;
        case Kind::HelpClick:
            clickHelp(action.a);
            break;
        case Kind::CloseHelp:
            if (QWidget *help = helpWindow())
                help->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        case Kind::Yes:
            press(modal, FrmWarn1::yesName(target));
            break;
        case Kind::Escape:
            // A real key press goes to the widget with the focus and travels up from there; the
            // dialog itself gets it only if nothing in it has the focus.
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
            break;
        case Kind::CloseBox:
            modal->close();
            break;
        case Kind::TypeName:
            if (auto *edit = child<QLineEdit>(modal, u"TxtEntryName"_qs)) {
                for (const QChar c : action.text)
                    typeKey(edit, c);
            }
            break;
        case Kind::Type: {
            auto *edit = child<TextBox>(modal, u"TxtComplete"_qs);
            if (!edit)
                break;
            for (const QChar c : action.text) {
                // A CR in the action's text stands for the Return key, so that the line break is
                // the text box's own and not a character put in as it is.
                if (c == u'\r')
                    QTest::keyClick(edit, Qt::Key_Return);
                else
                    typeKey(edit, c);
            }
            break;
        }
        case Kind::Select: {
            auto *edit = child<TextBox>(modal, u"TxtComplete"_qs);
            if (!edit)
                break;
            // The action holds a start and a length, the text box wants a start and an end: Select
            // 5, 1 becomes setSelection(5, 6). A length of 0 just places the caret.
            edit->setSelection(action.a, action.a + action.b);
            break;
        }
        case Kind::Undo:
        case Kind::Redo:
            if (auto *edit = child<TextBox>(modal, u"TxtComplete"_qs))
                QTest::keyClick(edit, action.kind == Kind::Undo ? Qt::Key_Z : Qt::Key_Y,
                                Qt::ControlModifier);
            break;
        case Kind::Resize:
            modal->resize(action.a, action.b);
            // Lets the resize and the layout it causes finish before the state is compared.
            QCoreApplication::processEvents();
            break;
        case Kind::Enlarge:
        case Kind::DefaultSize:
            if (m_windowMenuOn) {
                const QString item
                    = action.kind == Kind::Enlarge ? u"EnlargeMnu"_qs : u"DefaultMnu"_qs;
                trigger(modal, item);
                QCoreApplication::processEvents();
            }
            break;
        default: // one control each, done from kControls above
            break;
        }
    }

    // Links 0 to 2 belong to one page each, and on another page the action does nothing. Link 3 is
    // the way back, whose button depends on the page: Home and Using share one, the other pages
    // use the second.
    void clickHelp(int link)
    {
        QWidget *help = helpWindow();
        if (!help) {
            diverge(u"the help window is not open"_qs);
            return;
        }
        // The model's page decides what can be clicked: a hidden link takes no clicks.
        const HelpPage page = m_helpPageBefore;
        QString name;
        if (link == 0 && page == HelpPage::Home)
            name = u"Lbl1Using"_qs;
        else if (link == 1 && page == HelpPage::Using)
            name = u"Lbl2Line3Link"_qs;
        else if (link == 2 && page == HelpPage::Using)
            name = u"Lbl2Line6Link"_qs;
        else if (link == 3)
            name = page == HelpPage::Home || page == HelpPage::Using ? u"CmdUsingBack"_qs
                                                                     : u"CmdViewingBack"_qs;
        if (name.isEmpty())
            return;
        if (QWidget *control = child(help, name))
            QTest::mouseClick(control, Qt::LeftButton);
    }

    void compareText(const QString &what, const QString &actual, const QString &expected)
    {
        if (actual != expected)
            diverge(
                u"%1 is %2, expected %3"_qs.arg(what, escaped(actual, 60), escaped(expected, 60)));
    }

    // Compares all that can be seen from outside: every slot, the clipboard, the messages, the
    // open window and what it shows, the page of the main window and help. Slots are compared even
    // while a dialog is open, so a change made too early is caught at the step that made it.
    void check(QWidget *modal)
    {
        for (int n = 1; n <= Slots::kCount; ++n) {
            compareText(u"slot %1's text"_qs.arg(n), m_slots->text(n), m_model.text.at(n - 1));
            if (m_slots->name(n) != m_model.name.at(n - 1))
                diverge(u"slot %1's name is %2, expected %3"_qs.arg(n).arg(
                    escaped(m_slots->name(n)), escaped(m_model.name.at(n - 1))));
        }
        compareText(u"the clipboard"_qs, m_platform->scripted.contents, m_model.clipboard);
        checkMessages();

        QWidget *active = QApplication::activeModalWidget();
        const QString expected = contextName(m_model.context);
        // A modal window that is already hidden counts as closed.
        const QString actual = active && active->isVisible() ? active->objectName() : QString();
        if (actual != expected)
            diverge(u"open window is %1, expected %2"_qs.arg(actual, expected));
        // From here on the code looks for controls of a particular dialog, which makes sense only
        // if the right one is open.
        if (!m_divergence.isEmpty())
            return;

        switch (m_model.context) {
        case Context::Main:
            break;
        case Context::Confirm:
            checkOnlyVisible(modal, FrmWarn1::yesName(m_model.target), u"CmdYes"_qs);
            break;
        case Context::Naming:
            if (auto *edit = child<QLineEdit>(modal, u"TxtEntryName"_qs);
                edit && edit->text() != m_model.typedName)
                diverge(u"the name typed is %1"_qs.arg(escaped(edit->text())));
            break;
        case Context::About:
            break;
        case Context::Viewer:
            checkViewer(modal);
            break;
        }

        if (auto *tabs = child<QTabWidget>(m_window.get(), u"SSTab1"_qs);
            tabs && tabs->currentIndex() != m_model.page)
            diverge(u"the main window shows page %1"_qs.arg(tabs->currentIndex() + 1));
        checkHelp();
    }

    void checkMessages()
    {
        const auto &shown = m_platform->messages;
        const auto &expected = m_model.messages;
        // Number and order must match as well as the content. An empty prompt in the model means
        // that the program chooses the words: any prompt will do, as long as there is one.
        bool same = shown.size() == expected.size();
        for (int i = 0; same && i < int(shown.size()); ++i) {
            const Message &want = expected.at(i);
            const FakePlatform::Message &got = shown.at(i);
            same = got.style == want.style && got.title == want.title
                && (want.prompt.isEmpty() ? !got.prompt.isEmpty() : got.prompt == want.prompt);
        }
        if (same)
            return;
        QStringList got;
        for (const auto &message : shown)
            got << u"%1 (%2, %3)"_qs.arg(escaped(message.prompt, 80))
                       .arg(message.style)
                       .arg(message.title);
        QStringList want;
        for (const auto &message : expected)
            want << u"%1 (%2, %3)"_qs
                        .arg(message.prompt.isEmpty() ? u"<its own words>"_qs
                                                      : escaped(message.prompt, 80))
                        .arg(message.style)
                        .arg(message.title);
        diverge(u"messages [%1], expected [%2]"_qs.arg(got.join(u"; "_qs), want.join(u"; "_qs)));
    }

    // Of the buttons whose name starts with the family, exactly the given one may be visible. For
    // slot 3 the confirmation must show CmdYes3 and no other CmdYes button. The count also catches
    // the case in which none is shown.
    void checkOnlyVisible(QWidget *modal, const QString &shown, const QString &family)
    {
        int visible = 0;
        for (auto *button : modal->findChildren<QAbstractButton *>()) {
            if (!button->objectName().startsWith(family) || !button->isVisibleTo(modal))
                continue;
            ++visible;
            if (button->objectName() != shown)
                diverge(u"%1 is shown"_qs.arg(button->objectName()));
        }
        if (visible != 1)
            diverge(u"%1 buttons of the %2 family are shown"_qs.arg(visible).arg(family));
    }

    void checkViewer(QWidget *modal)
    {
        checkOnlyVisible(modal, u"CmdAdd%1"_qs.arg(m_model.target), u"CmdAdd"_qs);
        checkOnlyVisible(modal, u"CmdUpdate%1"_qs.arg(m_model.target), u"CmdUpdate"_qs);
        auto *edit = child<TextBox>(modal, u"TxtComplete"_qs);
        auto *viewer = qobject_cast<FrmText *>(modal);
        if (!edit || !viewer) {
            diverge(u"the viewer is not a FrmText"_qs);
            return;
        }
        const QString editor = edit->text();
        // With a different text the positions of the selection mean nothing, so the comparison
        // ends here.
        if (editor != m_model.editor) {
            diverge(u"the text box holds %1, expected %2"_qs.arg(escaped(editor, 60),
                                                                 escaped(m_model.editor, 60)));
            return;
        }
        const qsizetype start = edit->selectionStart();
        const qsizetype length = edit->selectionEnd() - start;
        if (start != m_model.selStart || length != m_model.selLength)
            diverge(u"the selection is %1, %2; expected %3, %4"_qs.arg(start)
                        .arg(length)
                        .arg(m_model.selStart)
                        .arg(m_model.selLength));
        // What the viewer would write to a slot is compared apart from what the text box holds, so
        // a difference between the two, as in line breaks, cannot go unnoticed.
        compareText(u"the text to write back"_qs, viewer->workingText(), m_model.written());
    }

    void checkHelp()
    {
        QWidget *help = helpWindow();
        if (bool(help) != m_model.helpOpen) {
            diverge(help ? u"the help window is open"_qs : u"the help window is closed"_qs);
            return;
        }
        if (!help)
            return;
        // In the order of HelpPage, whose value is compared with the index below: exactly the page
        // at that index may be visible.
        static const QStringList pages = {u"PicWhiteEnter"_qs, u"PicWhiteUsing"_qs,
                                          u"PicWhiteViewing"_qs, u"PicWhiteProtect"_qs};
        for (int i = 0; i < int(pages.size()); ++i) {
            QWidget *page = child(help, pages.at(i));
            if (page && page->isVisibleTo(help) != (int(m_model.helpPage) == i))
                diverge(u"help page %1 is %2"_qs.arg(
                    pages.at(i), page->isVisibleTo(help) ? u"shown"_qs : u"hidden"_qs));
        }
    }

    const QList<Action> &m_actions;
    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<Slots> m_slots;
    std::unique_ptr<FrmStashbay> m_window;
    // Runs one action ahead of the program between apply() and perform(); the fields that keep a
    // "before" value exist for that reason.
    Model m_model;
    // Shared by all nested calls of runIn(), which is how a walk passes into a dialog and back out
    // without repeating or losing an action.
    qsizetype m_next = 0;
    int m_current = -1;
    bool m_windowMenuOn = false;
    int m_target = 0;
    HelpPage m_helpPageBefore = HelpPage::Home;
    QString m_divergence;
    int m_failedAt = -1;
};

struct Outcome
{
    bool ok;
    QString divergence;
    int failedAt;
};

// Every replay starts from a new platform, new slots and a new window, so the outcome depends on
// the list alone. The walker is gone again before the caller sees the result.
Outcome replay(const QList<Action> &actions)
{
    Walker walker(actions);
    const bool ok = walker.run();
    return {ok, walker.divergence(), walker.failedAt()};
}

/// The shortest list found (within a time budget) that still diverges: cut after the
/// failing step, then drop ever smaller chunks while the divergence stays.
QList<Action> shrink(QList<Action> failing, int failedAt, qint64 budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    // What comes after the failing step cannot matter: a failure at index 41 keeps the first 42
    // actions.
    failing = failing.mid(0, failedAt + 1);
    int parts = 2;
    while (failing.size() >= 2 && clock.elapsed() < budgetMs) {
        // Rounded up, so the chunks cover the whole list: 42 actions in 4 parts give chunks of 11,
        // starting at 0, 11, 22 and 33, the last one holding 9.
        const int chunk = int((failing.size() + parts - 1) / parts);
        bool reduced = false;
        for (int start = 0; start < failing.size() && clock.elapsed() < budgetMs; start += chunk) {
            QList<Action> candidate = failing.mid(0, start) + failing.mid(start + chunk);
            // Any divergence counts, even one with another text than the first. The time is tested
            // only between replays, so the last one may run past the budget.
            const Outcome outcome = replay(candidate);
            if (!outcome.ok) {
                // The shorter list may fail earlier, so it is cut after its own failing step. The
                // search then starts over on it with slightly larger chunks, never fewer than two
                // parts.
                failing = candidate.mid(0, outcome.failedAt + 1);
                parts = qMax(parts - 1, 2);
                reduced = true;
                break;
            }
        }
        // No chunk could be left out. With chunks of one action the list cannot lose any single
        // action and is done; otherwise the parts double, up to one per action: 3 actions in 2
        // parts go on with 3 parts, which is a chunk of 1.
        if (!reduced) {
            if (chunk == 1)
                break;
            parts = qMin(int(failing.size()), parts * 2);
        }
    }
    return failing;
}

} // namespace

// Seeded random walks through every user action of every window, the real windows driven
// offscreen and compared with the model after every step. STASHBAY_SEED and STASHBAY_STEPS
// add a walk of one's choosing (the row "from the environment").
class tst_RandomWalk : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void walkMatchesModel_data();
    void walkMatchesModel();
    void shortWalkMatchesModel_data();
    void shortWalkMatchesModel();
};

// Runs after every row, so a walk that leaves a window open fails under its own name and does not
// disturb the next.
void tst_RandomWalk::cleanup()
{
    QCOMPARE(visibleTopLevelCount(), 0);
}

void tst_RandomWalk::walkMatchesModel_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("steps");
    for (const quint64 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed << 1000;
    // Either variable is enough. The seed is 1 if only the steps are given; steps that are
    // missing, not a number or not positive become 10000.
    if (qEnvironmentVariableIsSet("STASHBAY_SEED") || qEnvironmentVariableIsSet("STASHBAY_STEPS")) {
        const quint64 seed = qEnvironmentVariable("STASHBAY_SEED", u"1"_qs).toULongLong();
        const int steps = qEnvironmentVariableIntValue("STASHBAY_STEPS");
        QTest::newRow("from the environment") << seed << (steps > 0 ? steps : 10000);
    }
}

void tst_RandomWalk::walkMatchesModel()
{
    QFETCH(quint64, seed);
    QFETCH(int, steps);
    const QList<Action> actions = generate(seed, steps);
    const Outcome outcome = replay(actions);
    if (outcome.ok)
        return;

    const QList<Action> shortest = shrink(actions, outcome.failedAt, 60000);
    // shrink() returns only the list, so it is replayed once more for the text of its divergence.
    const Outcome last = replay(shortest);
    QString report
        = u"seed %1, %2 steps: at step %3: %4\nshortest list (%5 actions): %6\n"_qs.arg(seed)
              .arg(steps)
              .arg(outcome.failedAt + 1)
              .arg(outcome.divergence)
              .arg(shortest.size())
              .arg(last.divergence);
    for (const Action &action : shortest)
        report += u"    "_qs + describe(action) + u'\n';
    std::fputs(qPrintable(report), stderr);
    // Step and message are those of the full walk, not of the shortened list printed above.
    QFAIL(qPrintable(
        u"the program left the model at step %1 of seed %2: %3"_qs.arg(outcome.failedAt + 1)
            .arg(seed)
            .arg(outcome.divergence)));
}

// Short walks that long random walks have shrunk to, kept so that they run every time.
void tst_RandomWalk::shortWalkMatchesModel_data()
{
    QTest::addColumn<QList<Action>>("actions");

    // Counted from 0, the lone CR is at 4, the "c" at 5 and the LF at 6, so Select 5, 1 in the
    // rows below covers just the "c". Cutting it leaves that CR directly before that LF.
    const QString mixed = u"a\r\nb\rc\nd"_qs; // CR LF, then a lone CR, then LF
    // Cutting the "c" between a lone CR and an LF: exactly the characters that are left,
    // which now read as one CR LF.
    QTest::newRow("cut between a lone CR and an LF")
        << QList<Action> {{Kind::SetClipboard, 0, 0, mixed},
                          {Kind::Store, 11},
                          {Kind::View, 11},
                          {Kind::Select, 5, 1},
                          {Kind::EditCut},
                          {Kind::Update}};
    // A pasted text that ends in a line break, put just before an LF of a text whose line
    // break before it is a lone CR.
    QTest::newRow("paste ending in a break before an LF")
        << QList<Action> {{Kind::SetClipboard, 0, 0, mixed},
                          {Kind::Store, 13},
                          {Kind::SetClipboard, 0, 0, u"pasted\r\n"_qs},
                          {Kind::View, 13},
                          {Kind::Select, 5, 1},
                          {Kind::EditPaste},
                          {Kind::Update}};
    // The caret goes between the "n" and the "e" of "one" before Return is typed. ToolClipExit
    // closes the viewer, which the last action needs: Copy belongs to the main window.
    QTest::newRow("typed line break in a CR LF text")
        << QList<Action> {{Kind::SetClipboard, 0, 0, u"one\r\ntwo"_qs},
                          {Kind::Store, 2},
                          {Kind::View, 2},
                          {Kind::Select, 2, 0},
                          {Kind::Type, 0, 0, u"\r"_qs},
                          {Kind::AddNew},
                          {Kind::ToolClipExit},
                          {Kind::Copy, 2}};
}

void tst_RandomWalk::shortWalkMatchesModel()
{
    QFETCH(QList<Action>, actions);
    const Outcome outcome = replay(actions);
    // These lists are short already, so a failure is reported as it is, with the step counted from
    // 1.
    QVERIFY2(outcome.ok,
             qPrintable(u"step %1: %2"_qs.arg(outcome.failedAt + 1).arg(outcome.divergence)));
}

QTEST_MAIN(tst_RandomWalk)
#include "tst_randomwalk.moc"
