// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

/// A text made of slices of strings that it shares rather than copies: a text box hands its
/// selection over as the stretches of the strings it is made of, at no cost whatever its size,
/// and whoever takes it reads those stretches where they lie, or puts the whole together
/// where that keeps no window waiting. The strings never change while they are shared
/// (QString detaches a shared string that its owner writes to).
class SharedText
{
public:
    SharedText() = default;
    /// The whole of `text`, shared.
    SharedText(const QString &text) { append(text); }

    /// Adds `length` code units of `string` from `from` on, sharing the string.
    void append(const QString &string, qsizetype from, qsizetype length);
    void append(const QString &string) { append(string, 0, string.size()); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    /// Whether the text is one whole string, which toString() gives without a copy.
    bool isWhole() const;
    /// The text as one string: that very string where it is one whole string.
    QString toString() const;
    /// The text from `position` to the end of the slice that holds it; empty at the end.
    QStringView runFrom(qsizetype position) const;
    /// The code unit at `position`, which must be inside the text.
    QChar at(qsizetype position) const { return runFrom(position).front(); }

private:
    struct Slice
    {
        QString string;
        qsizetype from = 0;
        qsizetype length = 0;
    };
    std::vector<Slice> m_slices;
    qsizetype m_size = 0;
};
