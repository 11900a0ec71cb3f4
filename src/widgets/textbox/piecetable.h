// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include "platform/sharedtext.h"

#include <QString>
#include <QStringView>

#include <vector>

/// The text of the text box: the string it was given plus what the user typed, kept as
/// pieces of the two. Opening copies nothing, an edit costs the same at any size, and a
/// text that is back to what it was given is that very string again.
class PieceTable
{
public:
    /// The most of the removed text that a change carries.
    static constexpr qsizetype kCarriedText = 1 << 20;

    /// Where an edit (or its undoing) changed the text: at `position`, `removed` code units
    /// went and `inserted` came. It carries the start of what went (`kCarriedText` at most),
    /// read before it went.
    struct Change
    {
        qsizetype position = 0;
        qsizetype removed = 0;
        qsizetype inserted = 0;
        QString removedText;
        bool operator==(const Change &) const = default;
    };

    PieceTable() = default;
    explicit PieceTable(const QString &original) { reset(original); }

    /// How much of the removed text the changes carry from now on: `kCarriedText` unless
    /// nobody reads it (no accessibility client listens), where 0 saves a copy of a megabyte
    /// at every large edit.
    void setCarriedText(qsizetype most) { m_carried = qBound(qsizetype(0), most, kCarriedText); }

    /// Starts over with `original`, without copying it; the undo history goes.
    void reset(const QString &original);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    /// The whole text; the original string itself while the pieces are exactly it.
    QString text() const;
    /// `length` code units from `from`: the very string under a piece where they are all of
    /// it (the unedited text, a whole paste).
    QString mid(qsizetype from, qsizetype length) const;
    /// The same without a copy: the strings under the pieces, shared. Only stretches shorter
    /// than `kSharedFrom`, and what was typed (a string that grows), are copied.
    SharedText shared(qsizetype from, qsizetype length) const;
    static constexpr qsizetype kSharedFrom = 1 << 16;
    QChar at(qsizetype position) const;
    /// The contiguous text from `position` to the end of the piece that holds it, for
    /// reading without a copy. Valid until the next edit; empty at the end.
    QStringView runFrom(qsizetype position) const;
    /// The contiguous text that ends at `position`, back to the start of its piece.
    QStringView runBefore(qsizetype position) const;

    /// Where the last line break's last code unit before `position` lies, at `floor` at the
    /// earliest; -1 where there is none. A CR LF counts as two breaks of one unit each.
    qsizetype lastBreakBefore(qsizetype position, qsizetype floor) const;
    /// Where the first code unit of a line break at or after `position` lies; -1 for none.
    qsizetype firstBreakFrom(qsizetype position) const;
    /// The two above pass every stretch of `kBreakChunk` code units already looked at that
    /// holds no break, without reading it again: the strings under the text never change, so
    /// what they hold is noted once, as it is read and in idle time. Notes what is left for
    /// about `nanoseconds`; true once all is noted.
    bool noteBreaks(qint64 nanoseconds);
    bool breaksNoted() const { return m_breaksNoted; }
    static constexpr qsizetype kBreakChunk = 4096;

    /// Replaces `length` code units at `from` with `text`. A `typing` insert right after
    /// the previous typing insert joins its undo step.
    Change replace(qsizetype from, qsizetype length, const QString &text, bool typing = false);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    Change undo();
    Change redo();

    /// How many undo steps are kept; older ones are dropped.
    static constexpr int kUndoDepth = 100;
    /// An insert this long is kept as the string it came as (shared, not copied), so that a
    /// paste of any size changes the text at once.
    static constexpr qsizetype kKeptAsGiven = 1 << 16;

private:
    struct Piece
    {
        /// Of the original (0), of what was typed (1), or of the large insert 2 + i.
        int source = 0;
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Piece &) const = default;
    };
    struct Step
    {
        std::vector<Piece> pieces; ///< the pieces on the other side of the change
        qsizetype size = 0;
        Change change; ///< as it was made (positions only)
        bool typing = false;
    };

    /// What the chunks of a string hold, each noted once looked at.
    enum class Chunk : quint8 { Unknown, NoBreak, Break };

    const QString &source(int index) const;
    QStringView view(const Piece &piece) const;
    /// The first or the last break in `from` to `to` of source `index`, in its own
    /// positions; -1 for none.
    qsizetype firstBreakIn(int index, qsizetype from, qsizetype to) const;
    qsizetype lastBreakIn(int index, qsizetype from, qsizetype to) const;
    /// The note of the chunk `chunk` of source `index`, for a whole chunk only.
    Chunk *noteOf(int index, qsizetype chunk) const;
    /// False where the chunk is noted to hold no break; notes it first if it is whole.
    bool mayHoldBreak(int index, qsizetype chunk) const;
    /// The step's change, made (`forward`) or undone, with the text it removes.
    Change carried(const Change &made, bool forward) const;
    /// The piece that holds `position` and where it starts; the end for the text's end.
    std::size_t find(qsizetype position, qsizetype *pieceStart) const;
    std::size_t split(qsizetype position);
    void mergeAround(std::size_t index);

    QString m_original;
    QString m_added;
    std::vector<QString> m_inserts; ///< large inserts, as they were given
    std::vector<Piece> m_pieces;
    qsizetype m_size = 0;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    qsizetype m_carried = kCarriedText;
    /// By source, as Piece::source counts them.
    mutable std::vector<std::vector<Chunk>> m_breaks;
    bool m_breaksNoted = true;
    /// Where noting in idle time goes on: a source and a chunk of it.
    std::size_t m_noteSource = 0;
    qsizetype m_noteChunk = 0;
};
