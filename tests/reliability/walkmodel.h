#pragma once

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
    FailNext, ///< a: the clipboard call (0 text, 1 clear, 2 set text), b: how many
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
    Select, ///< a: start, b: length, in the editor's characters (a line break is one)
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
    std::array<QString, 15> text;
    std::array<QString, 15> name;
    QString clipboard = u""_qs;
    std::array<int, 3> failing {}; ///< calls still to fail, as the scripted clipboard counts

    Context context = Context::Main;
    int target = 0;
    int page = 0;

    bool helpOpen = false;
    HelpPage helpPage = HelpPage::Home;

    // The viewer: what its text box holds in the editor's own characters (U+2029 between
    // lines), the selection, and the text it was opened with.
    QString editor;
    int selStart = 0;
    int selLength = 0;
    QString loaded;
    QSize viewerSize; ///< client size in pixels when the walk set it, else invalid

    // The naming dialog's text box.
    QString typedName;

    QList<Message> messages;
    /// Texts whose line-break style is the program's choice (edited text of a slot whose
    /// breaks were mixed): compared with all line breaks alike, then taken from the program.
    bool looseClipboard = false;
    std::array<bool, 15> looseText {};

    Model();
    void apply(const Action &action);

    /// The text the viewer would write back now, and whether its breaks are exact.
    QString written(bool *exact) const;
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
    bool writeClipboard(const QString &text, bool loose);
    void openEditMenu();
    void replaceSelection(const QString &editorText);
    QString selectedWithBreaks(bool *exact) const;
    void closeModal();
};

/// The editor's characters for a text: CR LF, lone CR, LF and U+2029 become one U+2029.
QString toEditor(const QString &text);
/// Every kind of line break as LF, for comparing texts whose break style is free.
QString breaksAlike(const QString &text);
/// The one line break a text uses throughout (CR LF, CR or LF), "\n" for none, or "" when
/// it mixes them (or has a U+2029 of its own).
QString uniformBreak(const QString &text);
/// Spaces (U+0020) off both ends, nothing else.
QString withoutEndSpaces(const QString &text);

/// A seeded sequence of actions, each valid where the model stands when it comes.
QList<Action> generate(std::uint64_t seed, int steps);

/// The clipboard texts the walk offers: empty, blanks, tabs, CR LF mixes, NUL, non-Latin,
/// markup, and now and then a large one.
QString randomClipboardText(std::mt19937_64 &random);

} // namespace Walk
