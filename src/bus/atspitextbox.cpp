// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "bus.h"
#include "buslimits.h"

#include "atspioffsets.h"
#include "widgets/entryfield.h"
#include "widgets/textbox/textbox.h"
#include "widgets/textbox/textboxaccessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace {

// Qt's AT-SPI bridge: the name of its connection to the accessibility bus, and where it
// serves the accessible objects, each at the prefix and its accessible's id.
const QString kConnection = u"a11y"_qs;
const QString kAccessibles = u"/org/a11y/atspi/accessible"_qs;
const QString kRoot = u"/org/a11y/atspi/accessible/root"_qs;
const QString kText = u"org.a11y.atspi.Text"_qs;
const QString kEditableText = u"org.a11y.atspi.EditableText"_qs;
constexpr uint kWindowCoordinates = 1; // else screen coordinates, as Qt's adaptor takes them

/// An accessible object's address, (so).
struct ObjectReference
{
    QString service;
    QDBusObjectPath path;
};

/// One range of GetBoundedRanges' answer, (iisv).
struct TextRange
{
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant attributes; ///< none: 0, as other toolkits send
};

} // namespace

Q_DECLARE_METATYPE(ObjectReference)
Q_DECLARE_METATYPE(TextRange)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const TextRange &range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.text << range.attributes;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TextRange &range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.text >> range.attributes;
    argument.endStructure();
    return argument;
}

int saturated(qint64 value)
{
    return int(qBound(qint64(INT_MIN), value, qint64(INT_MAX)));
}

/// Where the window's client area starts on the screen, for window coordinates.
QPoint windowOrigin(QAccessibleInterface *accessible)
{
    return static_cast<QWidget *>(accessible->object())->window()->mapToGlobal(QPoint());
}

/// The accessible that `path` names, or null.
QAccessibleInterface *accessibleAt(const QString &path)
{
    if (!path.startsWith(kAccessibles + u'/'))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = QStringView(path).mid(kAccessibles.size() + 1).toUInt(&ok);
    QAccessibleInterface *accessible = ok ? QAccessible::accessibleInterface(id) : nullptr;
    if (!accessible || !accessible->isValid())
        return nullptr;
    return accessible;
}

QVariantList extents(QAccessibleInterface *accessible, QRect rect, uint coordinates)
{
    // Qt's adaptor answers so for a range with nothing in it.
    if (rect.isNull())
        return {-1, -1, 0, 0};
    if (coordinates == kWindowCoordinates)
        rect.translate(-windowOrigin(accessible));
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

/// A rectangle asked about, in screen coordinates, brought within a range that no screen
/// leaves (16 Mi pixels each way) so that no sum of its numbers overflows.
QRect screenRect(QAccessibleInterface *accessible, qint64 x, qint64 y, qint64 width, qint64 height,
                 uint coordinates)
{
    if (coordinates == kWindowCoordinates) {
        x += windowOrigin(accessible).x();
        y += windowOrigin(accessible).y();
    }
    constexpr qint64 far = qint64(1) << 24;
    const qint64 left = qBound(-far, x, far);
    const qint64 top = qBound(-far, y, far);
    const qint64 right = qBound(-far, x + qMax(qint64(0), width), far);
    const qint64 bottom = qBound(-far, y + qMax(qint64(0), height), far);
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

/// Runs `edit` on the text box from the event loop, outside Qt D-Bus's delivery of the call
/// (a clipboard read may wait with its progress shown), and answers the call with what it
/// returns; false where the box has gone.
void answerLater(TextBoxAccessible *box, const QDBusMessage &message,
                 const QDBusConnection &connection, std::function<bool(TextBoxAccessible *)> edit)
{
    message.setDelayedReply(true);
    QObject *widget = box->object();
    QTimer::singleShot(
        0, widget,
        [widget = QPointer<QObject>(widget), message, connection, edit = std::move(edit)] {
            auto *now
                = dynamic_cast<TextBoxAccessible *>(QAccessible::queryAccessibleInterface(widget));
            const bool done = now && edit(now);
            connection.send(message.createReply(done));
        });
}

/// A text box's count of its characters, kept beside it for as long as it lives: counted
/// when first asked for, then followed through the box's edits; counted anew when the box
/// takes a new text.
class BoxCharacters final : public QObject
{
public:
    explicit BoxCharacters(TextBox *box)
        : QObject(box)
        , m_box(box)
    {
        connect(box, &TextBox::textChanged, this, [this] {
            // An edit was followed just before its textChanged(); anything else is a new text.
            if (!std::exchange(m_followed, false))
                m_counted = false;
        });
    }

    static BoxCharacters *of(TextBox *box)
    {
        // Not a Q_OBJECT class: looked for by its type, which findChild() cannot tell.
        for (QObject *child : box->children()) {
            if (auto *found = dynamic_cast<BoxCharacters *>(child))
                return found;
        }
        return new BoxCharacters(box);
    }

    const CharacterIndex &index()
    {
        if (!m_counted || m_index.units() != m_box->length()) {
            m_index.reset(m_box->content());
            m_counted = true;
        }
        return m_index;
    }

    /// The change that the box has just had, in characters.
    CharacterIndex::Edit edited(const TextBoxChange &change)
    {
        m_followed = true;
        const PieceTable &text = m_box->content();
        if (m_counted && m_index.units() == text.size() - change.inserted + change.removed) {
            return m_index.edited(text, {change.position, change.removed, change.inserted, {}});
        }
        // Not counted before the change: what went is known by its first piece alone.
        const CharacterIndex &now = index();
        const qsizetype position = now.toCharacters(text, change.position);
        const qsizetype carried = change.removedText.size();
        return {position, Characters::count(change.removedText) + (change.removed - carried),
                now.toCharacters(text, change.position + change.inserted) - position};
    }

    qsizetype toCharacters(qsizetype units)
    {
        return index().toCharacters(m_box->content(), units);
    }
    qsizetype toUnits(qsizetype characters)
    {
        return index().toUnits(m_box->content(), characters);
    }

private:
    TextBox *m_box;
    CharacterIndex m_index;
    bool m_counted = false;
    bool m_followed = false;
};

/// AT-SPI counts characters where the program's texts count UTF-16 code units: how one
/// text's positions are told in the other's, for the text box (by its index) and for an
/// entry field (by its short preview).
struct CharacterMap
{
    std::function<qsizetype(qsizetype)> toCharacters;
    std::function<qsizetype(qsizetype)> toUnits;

    /// An offset asked for (-1 and other negatives stand for themselves) in code units.
    int units(qint64 characters) const
    {
        return characters < 0 ? saturated(characters) : clampedInt(toUnits(characters));
    }
    /// An offset answered (-1 for none stays) in characters.
    int characters(int units) const { return units < 0 ? units : clampedInt(toCharacters(units)); }

    static int clampedInt(qsizetype value)
    {
        return int(qBound(qsizetype(0), value, qsizetype(INT_MAX)));
    }
};

/// The longest text of another control than the text box whose offsets are converted.
constexpr int kShortText = 1 << 16;

/// The map for `accessible`: the text box's, or a short text's; none for any other.
std::optional<CharacterMap> characterMap(QAccessibleInterface *accessible)
{
    if (auto *box = dynamic_cast<TextBoxAccessible *>(accessible)) {
        QPointer<TextBox> widget = static_cast<TextBox *>(box->object());
        return CharacterMap {
            [widget](qsizetype units) {
                return widget ? BoxCharacters::of(widget)->toCharacters(units) : units;
            },
            [widget](qsizetype characters) {
                return widget ? BoxCharacters::of(widget)->toUnits(characters) : characters;
            }};
    }
    // An entry field's preview, and the short texts of Qt's own controls (the naming
    // dialog's box), read whole.
    QString whole;
    if (auto *field = qobject_cast<EntryField *>(accessible->object())) {
        whole = field->text();
    } else if (QAccessibleTextInterface *text = accessible->textInterface();
               text && text->characterCount() <= kShortText) {
        whole = text->text(0, text->characterCount());
    } else {
        return std::nullopt;
    }
    return CharacterMap {
        [whole](qsizetype units) { return Characters::before(whole, units); },
        [whole](qsizetype characters) { return Characters::unitsOf(whole, characters); }};
}

/// AT-SPI's text boundaries (GetTextAtOffset's and GetStringAtOffset's) as Qt's.
QAccessible::TextBoundaryType boundary(uint atspi, bool granularity)
{
    if (granularity) { // char, word, sentence, line, paragraph
        static constexpr QAccessible::TextBoundaryType kinds[]
            = {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
               QAccessible::LineBoundary, QAccessible::ParagraphBoundary};
        return kinds[qMin(atspi, uint(std::size(kinds) - 1))];
    }
    // char, word start and end, sentence start and end, line start and end
    static constexpr QAccessible::TextBoundaryType kinds[]
        = {QAccessible::CharBoundary,     QAccessible::WordBoundary,     QAccessible::WordBoundary,
           QAccessible::SentenceBoundary, QAccessible::SentenceBoundary, QAccessible::LineBoundary,
           QAccessible::LineBoundary};
    return kinds[qMin(atspi, uint(std::size(kinds) - 1))];
}

/// A call to one of the program's texts: its arguments, its offsets in code units, its answer.
struct Call
{
    const QDBusMessage &message;
    const QDBusConnection &connection;
    const CharacterMap &map;
    const QVariantList arguments = message.arguments();
    const QString member = message.member();

    qint64 number(int i) const { return i < arguments.size() ? arguments.at(i).toLongLong() : 0; }
    int integer(int i) const { return saturated(number(i)); }
    /// An offset given in characters, as the text counts it; -1 stays.
    int offset(int i) const { return map.units(number(i)); }
    bool reply(const QVariantList &values) const
    {
        connection.send(message.createReply(values));
        return true;
    }
};

/// Answers the calls to the program's own texts, the text box and the entry fields, with
/// every offset in characters, as AT-SPI counts them; and to the text box the calls that
/// Qt's adaptor would answer by asking it for each character of a range (GetRangeExtents;
/// forever for an end of 2^31 - 1), not at all (GetBoundedRanges), through Qt's own clipboard
/// on the window's thread (PasteText, CopyText, CutText) or with a text of any length it is
/// told (InsertText). Passes the rest on to Qt's adaptor.
class Guard final : public QDBusVirtualObject
{
public:
    explicit Guard(QDBusVirtualObject *qt)
        : QDBusVirtualObject(qt)
        , m_qt(qt)
    {
    }

    QString introspect(const QString &path) const override
    {
        return m_qt ? m_qt->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (QAccessibleInterface *accessible = accessibleAt(message.path());
            accessible && accessible->textInterface()) {
            if (const std::optional<CharacterMap> map = characterMap(accessible);
                map && answer(accessible, Call {message, connection, *map}))
                return true;
        }
        return m_qt && m_qt->handleMessage(message, connection);
    }

private:
    static bool answer(QAccessibleInterface *accessible, const Call &call)
    {
        QAccessibleTextInterface *text = accessible->textInterface();
        auto *box = dynamic_cast<TextBoxAccessible *>(accessible);
        const QString interface = call.message.interface();
        if (interface == u"org.freedesktop.DBus.Properties" && call.member == u"Get"
            && call.arguments.value(0).toString() == kText) {
            const QString property = call.arguments.value(1).toString();
            if (property == u"CharacterCount")
                return call.reply({QVariant::fromValue(
                    QDBusVariant(call.map.characters(text->characterCount())))});
            if (property == u"CaretOffset")
                return call.reply({QVariant::fromValue(
                    QDBusVariant(call.map.characters(text->cursorPosition())))});
            return false;
        }
        if (interface == kText)
            return (box && answerBox(box, call)) || answerText(text, call);
        if (interface != kEditableText)
            return false;
        if (answerEditable(accessible->editableTextInterface(), call))
            return true;
        if (!box)
            return false;
        if (call.member == u"PasteText") {
            answerLater(box, call.message, call.connection,
                        [at = call.offset(0)](TextBoxAccessible *now) { return now->pasteAt(at); });
            return true;
        }
        if (call.member == u"CopyText" || call.member == u"CutText") {
            const bool cut = call.member == u"CutText";
            answerLater(
                box, call.message, call.connection,
                [cut, start = call.offset(0), end = call.offset(1)](TextBoxAccessible *now) {
                    if (cut)
                        return now->cutText(start, end);
                    now->copyText(start, end);
                    return true;
                });
            return true;
        }
        return false;
    }

    /// The edits that take offsets and no clipboard. Another control's copy, cut and paste
    /// go on to Qt's adaptor, which reads and writes the clipboard itself.
    static bool answerEditable(QAccessibleEditableTextInterface *editable, const Call &call)
    {
        if (!editable)
            return false;
        if (call.member == u"InsertText") {
            QString inserted = call.arguments.value(1).toString();
            // The length given counts the characters of the text that go in; never more than
            // it holds.
            if (const qint64 length = call.number(2); length >= 0)
                inserted.truncate(Characters::unitsOf(inserted, length));
            editable->insertText(call.offset(0), inserted);
            return call.reply({true});
        }
        if (call.member == u"DeleteText") {
            editable->deleteText(call.offset(0), call.offset(1));
            return call.reply({true});
        }
        return false;
    }

    /// What the text box answers from its lines on screen, in bounded time.
    static bool answerBox(TextBoxAccessible *box, const Call &call)
    {
        if (call.member == u"GetRangeExtents")
            return call.reply(
                extents(box, box->rangeRect(call.offset(0), call.offset(1)), call.number(2)));
        if (call.member == u"GetCharacterExtents")
            return call.reply(extents(box, box->characterRect(call.offset(0)), call.number(1)));
        if (call.member == u"GetOffsetAtPoint") {
            const QRect point
                = screenRect(box, call.number(0), call.number(1), 0, 0, call.number(2));
            return call.reply({call.map.characters(box->offsetAtPoint(point.topLeft()))});
        }
        if (call.member == u"GetBoundedRanges") {
            const QRect rect = screenRect(box, call.number(0), call.number(1), call.number(2),
                                          call.number(3), call.number(4));
            QList<TextRange> ranges;
            for (const AccessibleRange &range :
                 box->boundedRanges(rect, call.integer(5), call.integer(6))) {
                ranges.append({call.map.characters(range.start), call.map.characters(range.end),
                               box->text(range.start, range.end), QDBusVariant(0)});
            }
            return call.reply({QVariant::fromValue(ranges)});
        }
        return false;
    }

    /// The rest of the Text interface, for any of the program's texts.
    static bool answerText(QAccessibleTextInterface *text, const Call &call)
    {
        const auto piece = [&](QAccessible::TextBoundaryType type, int step) {
            int start = -1;
            int end = -1;
            const int at = call.offset(0);
            const QString found = step < 0 ? text->textBeforeOffset(at, type, &start, &end)
                : step > 0                 ? text->textAfterOffset(at, type, &start, &end)
                                           : text->textAtOffset(at, type, &start, &end);
            return call.reply({found, call.map.characters(start), call.map.characters(end)});
        };
        const uint kind = uint(call.number(1));
        if (call.member == u"GetText") {
            const int start = qMax(0, call.offset(0));
            const int end = call.number(1) < 0 ? text->characterCount() : call.offset(1);
            return call.reply({end > start ? text->text(start, end) : QString()});
        }
        if (call.member == u"GetTextAtOffset")
            return piece(boundary(kind, false), 0);
        if (call.member == u"GetTextBeforeOffset")
            return piece(boundary(kind, false), -1);
        if (call.member == u"GetTextAfterOffset")
            return piece(boundary(kind, false), 1);
        if (call.member == u"GetStringAtOffset")
            return piece(boundary(kind, true), 0);
        if (call.member == u"GetCharacterAtOffset") {
            const int at = call.offset(0);
            const QList<uint> points = text->text(at, at + 2).toUcs4();
            return call.reply({points.isEmpty() ? 0 : int(points.first())});
        }
        if (call.member == u"GetCharacterExtents" || call.member == u"GetRangeExtents") {
            // A short text: each character's place, as Qt's adaptor adds them up.
            const bool range = call.member == u"GetRangeExtents";
            const int start = call.offset(0);
            const int end = range ? (call.number(1) < 0 ? text->characterCount() : call.offset(1))
                                  : start + 1;
            QRect united;
            for (int i = qMax(0, start); i < qMin(end, text->characterCount()); ++i)
                united |= text->characterRect(i);
            return call.reply(extents(accessibleOf(text), united, call.number(range ? 2 : 1)));
        }
        if (call.member == u"GetOffsetAtPoint") {
            QAccessibleInterface *accessible = accessibleOf(text);
            const QRect point
                = screenRect(accessible, call.number(0), call.number(1), 0, 0, call.number(2));
            return call.reply({call.map.characters(text->offsetAtPoint(point.topLeft()))});
        }
        if (call.member == u"GetAttributeRun" || call.member == u"GetAttributes") {
            int start = 0;
            int end = 0;
            text->attributes(call.offset(0), &start, &end);
            // The program's texts have no attributes of their own.
            return call.reply({QVariant::fromValue(QMap<QString, QString>()),
                               call.map.characters(start), call.map.characters(end)});
        }
        if (call.member == u"GetSelection") {
            int start = -1;
            int end = -1;
            text->selection(int(call.number(0)), &start, &end);
            if (start < 0)
                start = end = text->cursorPosition();
            return call.reply({call.map.characters(start), call.map.characters(end)});
        }
        if (call.member == u"SetSelection") {
            text->setSelection(int(call.number(0)), call.map.units(call.number(1)),
                               call.map.units(call.number(2)));
            return call.reply({true});
        }
        if (call.member == u"AddSelection") {
            const int before = text->selectionCount();
            text->addSelection(call.offset(0), call.map.units(call.number(1)));
            return call.reply({text->selectionCount() > before});
        }
        if (call.member == u"SetCaretOffset") {
            text->setCursorPosition(call.offset(0));
            return call.reply({true});
        }
        if (call.member == u"ScrollSubstringTo") {
            text->scrollToSubstring(call.offset(0), call.map.units(call.number(1)));
            return call.reply({true});
        }
        return false;
    }

    /// The accessible whose text interface `text` is.
    static QAccessibleInterface *accessibleOf(QAccessibleTextInterface *text)
    {
        return dynamic_cast<QAccessibleInterface *>(text);
    }

    QPointer<QDBusVirtualObject> m_qt;
};

/// Sends one of the text's events as Qt's adaptor would.
void sendTextEvent(QAccessibleInterface *accessible, const QString &signal, const QString &kind,
                   qsizetype detail1, qsizetype detail2, const QVariant &carried)
{
    QDBusConnection bus(kConnection);
    if (!bus.isConnected() || !accessible)
        return;
    const QString path = kAccessibles + u'/' + QString::number(QAccessible::uniqueId(accessible));
    const ObjectReference application {bus.baseService(), QDBusObjectPath(kRoot)};
    QDBusMessage message
        = QDBusMessage::createSignal(path, u"org.a11y.atspi.Event.Object"_qs, signal);
    message.setArguments(
        {kind, CharacterMap::clampedInt(detail1), CharacterMap::clampedInt(detail2),
         QVariant::fromValue(QDBusVariant(carried)), QVariant::fromValue(application)});
    bus.send(message);
}

/// Sends the box's change as Qt's adaptor would, but in characters and with the change's
/// true lengths.
void sendTextChanged(QAccessibleInterface *accessible, const TextBoxChange &change)
{
    auto *box = accessible ? qobject_cast<TextBox *>(accessible->object()) : nullptr;
    if (!box)
        return;
    const CharacterIndex::Edit edit = BoxCharacters::of(box)->edited(change);
    if (change.removed > 0)
        sendTextEvent(accessible, u"TextChanged"_qs, u"delete"_qs, edit.position, edit.removed,
                      change.removedText);
    if (change.inserted > 0)
        sendTextEvent(accessible, u"TextChanged"_qs, u"insert"_qs, edit.position, edit.inserted,
                      change.insertedText);
}

void onAccessibilityEvent(QAccessibleEvent *event)
{
    if (const auto *change = dynamic_cast<const TextBoxChange *>(event)) {
        sendTextChanged(event->accessibleInterface(), *change);
        return;
    }
    // Another control's text changes, in characters.
    if (const QAccessible::Event type = event->type(); type == QAccessible::TextInserted
        || type == QAccessible::TextRemoved || type == QAccessible::TextUpdated) {
        QAccessibleInterface *accessible = event->accessibleInterface();
        if (const std::optional<CharacterMap> map
            = accessible && accessible->textInterface() ? characterMap(accessible) : std::nullopt) {
            int position = 0;
            QString removed;
            QString inserted;
            if (type == QAccessible::TextInserted) {
                const auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
                position = insert->changePosition();
                inserted = insert->textInserted();
            } else if (type == QAccessible::TextRemoved) {
                const auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
                position = remove->changePosition();
                removed = remove->textRemoved();
            } else {
                const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
                position = update->changePosition();
                removed = update->textRemoved();
                inserted = update->textInserted();
            }
            const int at = map->characters(position);
            if (!removed.isEmpty())
                sendTextEvent(accessible, u"TextChanged"_qs, u"delete"_qs, at,
                              Characters::count(removed), removed);
            if (!inserted.isEmpty())
                sendTextEvent(accessible, u"TextChanged"_qs, u"insert"_qs, at,
                              Characters::count(inserted), inserted);
            return;
        }
    }
    // The caret of the program's own texts, in characters.
    if (event->type() == QAccessible::TextCaretMoved) {
        QAccessibleInterface *accessible = event->accessibleInterface();
        if (const std::optional<CharacterMap> map
            = accessible && accessible->textInterface() ? characterMap(accessible) : std::nullopt) {
            const int caret = map->characters(accessible->textInterface()->cursorPosition());
            sendTextEvent(accessible, u"TextCaretMoved"_qs, QString(), caret, 0, caret);
            return;
        }
    }
    // Qt lets an update handler pass an event on to its bridge only by stepping aside.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

/// Takes the place of Qt's adaptor on the bus, once it is there.
void attach()
{
    QDBusConnection bus(kConnection);
    if (!bus.isConnected())
        return;
    // A screen reader's bus is open to every program of the session: no call may take the
    // program off it.
    keepReading(bus);
    QObject *registered = bus.objectRegisteredAt(kAccessibles);
    auto *qt = qobject_cast<QDBusVirtualObject *>(registered);
    if (!qt || dynamic_cast<Guard *>(registered))
        return;
    qDBusRegisterMetaType<ObjectReference>();
    qDBusRegisterMetaType<TextRange>();
    qDBusRegisterMetaType<QList<TextRange>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    auto *guard = new Guard(qt);
    bus.unregisterObject(kAccessibles);
    if (!bus.registerVirtualObject(kAccessibles, guard, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(kAccessibles, qt, QDBusConnection::SubPath);
        delete guard;
        return;
    }
    QAccessible::installUpdateHandler(onAccessibilityEvent);
}

/// Qt joins the accessibility bus when a screen reader asks for it, and registers its
/// adaptor right after it turns accessibility on.
class Observer final : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QTimer::singleShot(0, qApp, attach);
    }
};

} // namespace

void guardTextBoxesOnAccessibilityBus()
{
    static Observer observer;
    QAccessible::installActivationObserver(&observer);
    if (QAccessible::isActive())
        QTimer::singleShot(0, qApp, attach);
}
