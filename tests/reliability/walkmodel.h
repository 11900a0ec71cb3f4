// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "slots/slots.h"

#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <random>

/// A small model of what the fifteen slots, their names, the clipboard and the open window
/// must be after each user action, and the actions a random walk is made of. Nothing here
/// touches a window: the walk drives the real windows and compares them with this.
namespace Walk {

enum class Context { Main, Confirm, Viewer, Naming, About };

enum class Kind {
    // Another program, at any time.
    SetClipboard, ///< text: the new clipboard text
    FailNext, ///< a: the clipboard call (0 text, 1 clear, 2 set text, 3 has text), b: how many
    // The main window.
    Store, ///< a: slot
    Copy, ///< a: slot
    View, ///< a: slot
    Name, ///< a: slot
    About,
    SwitchPage, ///< a: page 0 to 2
    ShowHelp,
    HelpClick, ///< a: 0 "Using Stashbay", 1 "a message box", 2 "new window", 3 Back
    CloseHelp,
    // The overwrite confirmation.
    Yes,
    Abort,
    Escape, ///< in the confirmation: does nothing
    // Any modal window: its close box.
    CloseBox,
    // The naming dialog.
    TypeName, ///< text
    NameOk,
    NameCancel,
    // The about box.
    AboutOk,
    // The viewer.
    Type, ///< text, typed at the caret ('\r' is the Enter key)
    Select, ///< a: start, b: length, in code units (CR LF is two)
    Undo, ///< Ctrl+Z in the text box
    Redo, ///< Ctrl+Y in the text box
    EditCopy,
    EditCut,
    EditPaste,
    EditDelete,
    EditSelectAll,
    EditClip, ///< "C&opy to Clipboard"
    ToolClip, ///< CmdClip
    ToolClipExit, ///< CmdClipExit
    AddNew,
    Update,
    CloseMnu,
    Resize, ///< a, b: client width and height in pixels
    Enlarge,
    DefaultSize,
};

struct Action
{
    Kind kind;
    int a = 0;
    int b = 0;
    QString text = {};
};

/// One line for a failure report, texts escaped.
QString describe(const Action &action);
QString escaped(const QString &text, int limit = 40);

/// Where an action can happen; actions outside their window are skipped.
bool validIn(const Action &action, Context context, bool helpOpen);

struct Message
{
    QString prompt; ///< empty: the program words it itself (an "Error!" with the exclamation)
    int style = 0;
    QString title;
    bool operator==(const Message &) const = default;
};

enum class HelpPage { Home, Using, Viewing, Protect };

/// The model. `apply` changes it as the action must change the program, and lists the
/// message boxes the action must show.
struct Model
{
    std::array<QString, Slots::kCount> text;
    std::array<QString, Slots::kCount> name;
    QString clipboard = u""_qs;
    std::array<int, 4> failing {}; ///< calls still to fail, as the scripted clipboard counts

    Context context = Context::Main;
    int target = 0;
    int page = 0;

    bool helpOpen = false;
    HelpPage helpPage = HelpPage::Home;

    // The viewer: what its text box holds, code unit for code unit, the selection, and the
    // text it was opened with.
    QString editor;
    int selStart = 0;
    int selLength = 0;
    QString loaded;
    /// The text box's undo steps: the text before and after each, where it changed, and
    /// whether it was typing (which a typed character right after it joins).
    struct Step
    {
        QString before;
        QString after;
        int position = 0;
        int removed = 0;
        int inserted = 0;
        bool typing = false;
    };
    QList<Step> undoSteps;
    QList<Step> redoSteps;
    QSize viewerSize; ///< client size in pixels when the walk set it, else invalid

    // The naming dialog's text box.
    QString typedName;

    QList<Message> messages;

    Model();
    void apply(const Action &action);

    /// The text the viewer would write back now.
    QString written() const { return editor; }
    /// The enabled Edit items as the menu opens: copy, cut, paste, delete, select all,
    /// copy to clipboard. Reads the clipboard (and so may fail).
    std::array<bool, 6> lastEditItems {};
    /// The Window menu's items, once the walk knows them: -1 unknown, 0 off, 1 on.
    int enlargeOn = 1;
    int defaultOn = -1;
    bool viewerSmall = false; ///< the last size set was below the layout's limit

private:
    bool clipboardCall(int call);
    bool readClipboard(QString *text);
    bool writeClipboard(const QString &text);
    void openEditMenu();
    void replaceSelection(const QString &inserted, bool typing = false);
    /// Collapses the selection to the caret after `inserted` code units came in at `at`.
    void caretAfter(int at, int inserted);
    void undoOrRedo(bool undo);
    QString selected() const { return editor.mid(selStart, selLength); }
    void closeModal();
};

/// Spaces (U+0020) off both ends, nothing else.
QString withoutEndSpaces(const QString &text);

/// A seeded sequence of actions, each valid where the model stands when it comes.
QList<Action> generate(std::uint64_t seed, int steps);

/// The clipboard texts the walk offers: empty, blanks, tabs, CR LF mixes, NUL, non-Latin,
/// markup, and now and then a large one.
QString randomClipboardText(std::mt19937_64 &random);

} // namespace Walk
