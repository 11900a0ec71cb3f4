// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/compacttext.h"
#include "textbudget.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <map>
#include <tuple>

/// Answers the calls that give a slot's text away (Text, TextStream) on a thread of its
/// own, so that the cost of a large text (its UTF-8, the bus message, a socket's reader that
/// stalls) never holds up the window. Takes each call with the slot's text as it was when
/// the call came and `generation`, a number the slot's text changes whenever it changes; the
/// texts of one slot and generation share one UTF-8 copy while any of them is under way.
/// Holds no more than TextBudget lets it, and answers Busy beyond that.
class TextServer final : public QObject
{
    Q_OBJECT
public:
    explicit TextServer(QDBusConnection bus);
    ~TextServer() override;

    /// Call from the server's own thread.
    void sendText(const QDBusMessage &call, int slot, quint64 generation, const CompactText &text);
    void sendName(const QDBusMessage &call, int slot, quint64 generation, const QString &name);
    void sendStream(const QDBusMessage &call, int slot, quint64 generation,
                    const CompactText &text);

    /// Ends the text under way with number `id` (a stream's reader has all of it or has
    /// gone, the bus has a reply), and its copy with the last one that sent it.
    void release(quint64 id);

private:
    /// What a copy is made of and for: a text's bytes for streams, a text or a name
    /// marshalled as a string for replies.
    enum class Kind { Bytes, Text, Name };
    using Key = std::tuple<int, quint64, Kind>; ///< slot, generation, kind
    struct Copy
    {
        quint64 id = 0;
        qsizetype size = 0; ///< in UTF-8
        QByteArray bytes; ///< for streams
        QDBusArgument argument; ///< for replies: the string, marshalled once
    };
    struct Entry
    {
        TextBudget::UnderWay text;
        Key key;
    };

    void sendString(const QDBusMessage &call, const Key &key, const CompactText &text,
                    const QString &what);
    /// Answers Busy when `next` may not start; whether it did.
    bool refused(const QDBusMessage &call, const TextBudget::UnderWay &next);
    /// The same for a text whose copy is not made yet, judged by its length alone.
    bool refusedEarly(const QDBusMessage &call, qsizetype length, bool reply);
    quint64 start(const Key &key, const TextBudget::UnderWay &text);
    /// Lets the copy `key` go when no text under way sends it.
    void forgetUnused(const Key &key);
    void fail(const QDBusMessage &call, const QString &name, const QString &message);

    QDBusConnection m_bus;
    std::map<Key, Copy> m_copies;
    std::map<quint64, Entry> m_underWay;
    quint64 m_lastId = 0;
};
