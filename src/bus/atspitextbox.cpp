// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "bus.h"
#include "buslimits.h"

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
QPoint windowOrigin(TextBoxAccessible *box)
{
    return static_cast<QWidget *>(box->object())->window()->mapToGlobal(QPoint());
}

/// The text box's accessible that `path` names, or null for any other object.
TextBoxAccessible *textBoxAt(const QString &path)
{
    if (!path.startsWith(kAccessibles + u'/'))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = QStringView(path).mid(kAccessibles.size() + 1).toUInt(&ok);
    QAccessibleInterface *accessible = ok ? QAccessible::accessibleInterface(id) : nullptr;
    if (!accessible || !accessible->isValid())
        return nullptr;
    return dynamic_cast<TextBoxAccessible *>(accessible);
}

QVariantList extents(TextBoxAccessible *box, QRect rect, uint coordinates)
{
    // Qt's adaptor answers so for a range with nothing in it.
    if (rect.isNull())
        return {-1, -1, 0, 0};
    if (coordinates == kWindowCoordinates)
        rect.translate(-windowOrigin(box));
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

/// A rectangle asked about, in screen coordinates, brought within a range that no screen
/// leaves (16 Mi pixels each way) so that no sum of its numbers overflows.
QRect screenRect(TextBoxAccessible *box, qint64 x, qint64 y, qint64 width, qint64 height,
                 uint coordinates)
{
    if (coordinates == kWindowCoordinates) {
        x += windowOrigin(box).x();
        y += windowOrigin(box).y();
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

/// Answers the calls to the text box that Qt's adaptor would answer by asking it for each
/// character of a range (GetRangeExtents; forever for an end of 2^31 - 1), not at all
/// (GetBoundedRanges), through Qt's own clipboard on the window's thread (PasteText,
/// CopyText, CutText) or with a text of any length it is told (InsertText); passes the
/// rest on to Qt's adaptor.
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
        if (TextBoxAccessible *box = textBoxAt(message.path());
            box && answer(box, message, connection))
            return true;
        return m_qt && m_qt->handleMessage(message, connection);
    }

private:
    static bool answer(TextBoxAccessible *box, const QDBusMessage &message,
                       const QDBusConnection &connection)
    {
        const QVariantList arguments = message.arguments();
        const auto number = [&arguments](int i) {
            return i < arguments.size() ? arguments.at(i).toLongLong() : 0;
        };
        const auto integer = [&number](int i) { return saturated(number(i)); };
        const auto reply = [&](const QVariantList &values) {
            connection.send(message.createReply(values));
            return true;
        };
        const QString member = message.member();
        if (message.interface() == kText) {
            if (member == u"GetRangeExtents")
                return reply(extents(box, box->rangeRect(integer(0), integer(1)), number(2)));
            if (member == u"GetCharacterExtents")
                return reply(extents(box, box->characterRect(integer(0)), number(1)));
            if (member == u"GetOffsetAtPoint") {
                const QRect point = screenRect(box, number(0), number(1), 0, 0, number(2));
                return reply({box->offsetAtPoint(point.topLeft())});
            }
            if (member == u"GetBoundedRanges") {
                const QRect rect
                    = screenRect(box, number(0), number(1), number(2), number(3), number(4));
                QList<TextRange> ranges;
                for (const AccessibleRange &range :
                     box->boundedRanges(rect, integer(5), integer(6))) {
                    ranges.append({range.start, range.end, box->text(range.start, range.end),
                                   QDBusVariant(0)});
                }
                return reply({QVariant::fromValue(ranges)});
            }
            return false;
        }
        if (message.interface() != kEditableText)
            return false;
        if (member == u"InsertText") {
            QString text = arguments.value(1).toString();
            // The length given counts what of the text goes in; never more than it holds.
            if (const qint64 length = number(2); length >= 0 && length < text.size())
                text.truncate(length);
            box->insertText(integer(0), text);
            return reply({true});
        }
        if (member == u"PasteText") {
            answerLater(box, message, connection,
                        [at = integer(0)](TextBoxAccessible *now) { return now->pasteAt(at); });
            return true;
        }
        if (member == u"CopyText" || member == u"CutText") {
            const bool cut = member == u"CutText";
            answerLater(box, message, connection,
                        [cut, start = integer(0), end = integer(1)](TextBoxAccessible *now) {
                            if (cut)
                                return now->cutText(start, end);
                            now->copyText(start, end);
                            return true;
                        });
            return true;
        }
        return false;
    }

    QPointer<QDBusVirtualObject> m_qt;
};

/// Sends the box's change as Qt's adaptor would, but with the change's true lengths.
void sendTextChanged(QAccessibleInterface *accessible, const TextBoxChange &change)
{
    QDBusConnection bus(kConnection);
    if (!bus.isConnected() || !accessible)
        return;
    const QString path = kAccessibles + u'/' + QString::number(QAccessible::uniqueId(accessible));
    const ObjectReference application {bus.baseService(), QDBusObjectPath(kRoot)};
    const auto send = [&](const QString &kind, int length, const QString &text) {
        QDBusMessage signal = QDBusMessage::createSignal(path, u"org.a11y.atspi.Event.Object"_qs,
                                                         u"TextChanged"_qs);
        const QVariant carried = QVariant::fromValue(QDBusVariant(text));
        signal.setArguments(
            {kind, change.position, length, carried, QVariant::fromValue(application)});
        bus.send(signal);
    };
    if (change.removed > 0)
        send(u"delete"_qs, change.removed, change.removedText);
    if (change.inserted > 0)
        send(u"insert"_qs, change.inserted, change.insertedText);
}

void onAccessibilityEvent(QAccessibleEvent *event)
{
    if (const auto *change = dynamic_cast<const TextBoxChange *>(event)) {
        sendTextChanged(event->accessibleInterface(), *change);
        return;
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
