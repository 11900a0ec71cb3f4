// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "slots.h"

// Holds the slots' texts and names in one array reached through at(); each setter ends by emitting
// changed(), even when the new value equals the old.
QString Slots::untitled()
{
    return u"Untitled"_qs;
}

Slots::Slots(QObject *parent)
    : QObject(parent)
{
    for (Entry &entry : m_slots)
        entry.name = untitled();
}

// A slot number outside 1 to 15 throws std::out_of_range rather than touch another slot.
Slots::Entry &Slots::at(int slot)
{
    // Slot 1 is index 0; slot 0 gives -1, which size_t turns into a huge index that
    // std::array::at() rejects.
    return m_slots.at(size_t(slot - 1));
}

const Slots::Entry &Slots::at(int slot) const
{
    return m_slots.at(size_t(slot - 1));
}

const CompactText &Slots::kept(int slot) const
{
    return at(slot).text;
}

const QString &Slots::name(int slot) const
{
    return at(slot).name;
}

void Slots::store(int slot, CompactText text)
{
    Entry &entry = at(slot);
    entry.text = std::move(text);
    entry.name = untitled();
    // Emitted last, so directly connected receivers read the new text and name together.
    emit changed(slot);
}

void Slots::setText(int slot, CompactText text)
{
    at(slot).text = std::move(text);
    emit changed(slot);
}

void Slots::setName(int slot, const QString &name)
{
    at(slot).name = name;
    emit changed(slot);
}
