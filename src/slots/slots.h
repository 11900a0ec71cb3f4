// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/compacttext.h"
#include "slotcount.h"

#include <QObject>
#include <QString>

#include <array>

/// The fifteen slots of one run: each a text, kept exactly as stored (at one byte a character
/// where it can be, see CompactText), and a name. Slots are numbered 1 to 15; the windows show
/// them and write them only through here.
class Slots final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCount = kSlotCount;

    /// The name of a slot that has not been named: every slot's name at start, and the
    /// name a newly stored text gets.
    static QString untitled();

    explicit Slots(QObject *parent = nullptr);

    /// The slot's text as it is kept, to be read where it lies.
    const CompactText &kept(int slot) const;
    /// The slot's text as a QString, made where it is kept at one byte a character.
    QString text(int slot) const { return kept(slot).toString(); }
    const QString &name(int slot) const;
    bool isEmpty(int slot) const { return kept(slot).isEmpty(); }

    /// A new text for the slot, which is named "Untitled" again.
    void store(int slot, CompactText text);
    /// A changed text for the slot, which keeps its name.
    void setText(int slot, CompactText text);
    void setName(int slot, const QString &name);

signals:
    /// The slot's text or name was written.
    void changed(int slot);

private:
    struct Entry
    {
        CompactText text;
        QString name;
    };
    Entry &at(int slot);
    const Entry &at(int slot) const;

    std::array<Entry, kCount> m_slots;
};
