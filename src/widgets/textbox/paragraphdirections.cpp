// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "paragraphdirections.h"

#include "linebreaks.h"

void ParagraphDirections::lookFrom(const PieceTable &text, Paragraph &paragraph, qsizetype from)
{
    paragraph.rightToLeft = TextLines::readsRightToLeft(
        text, from, qMax(from, paragraph.start + kReach), &paragraph.strong, &paragraph.looked);
    // Nothing up to where the look ended breaks the line.
    paragraph.to = qMax(paragraph.to, paragraph.looked);
}

ParagraphDirections::Paragraph &ParagraphDirections::keep(const Paragraph &paragraph)
{
    if (m_known.size() >= kKept)
        m_known.erase(m_known.begin());
    m_known.push_back(paragraph);
    return m_known.back();
}

bool ParagraphDirections::isRightToLeft(const PieceTable &text, qsizetype lineStart)
{
    Paragraph *nearest = nullptr; // the last one known to start before
    for (Paragraph &p : m_known) {
        if (lineStart < p.start)
            continue;
        if (lineStart <= p.to)
            return p.rightToLeft;
        if (!nearest || p.start > nearest->start)
            nearest = &p;
    }
    Paragraph found;
    found.to = lineStart;
    if (nearest && lineStart - nearest->to <= kReach) {
        // Further on (scrolling down a long line): only the text since the last position
        // known in it is looked at.
        found.start = TextLines::paragraphStart(text, lineStart, nearest->to);
        if (found.start == nearest->to) {
            nearest->to = lineStart;
            return nearest->rightToLeft;
        }
    } else {
        found.start
            = TextLines::paragraphStart(text, lineStart, qMax(qsizetype(0), lineStart - kReach));
    }
    lookFrom(text, found, found.start);
    return keep(found).rightToLeft;
}

bool ParagraphDirections::edited(const PieceTable &text, const PieceTable::Change &change)
{
    const qsizetype p = change.position;
    const qsizetype removedEnd = p + change.removed;
    const qsizetype delta = change.inserted - change.removed;
    bool turned = false;
    for (auto it = m_known.begin(); it != m_known.end();) {
        Paragraph &known = *it;
        if (removedEnd < known.start) {
            // Before it, the last code unit of the line break before it kept (whatever comes
            // before that ends a break): the same, moved.
            known.start += delta;
            known.to += delta;
            known.looked += delta;
            if (known.strong >= 0)
                known.strong += delta;
            ++it;
            continue;
        }
        if (p < known.start) {
            it = m_known.erase(it); // at the line break before it
            turned = true;
            continue;
        }
        // From the edit on, nothing is known to be in it any more.
        known.to = qMin(known.to, p);
        if (known.strong >= 0 ? p <= known.strong : p <= known.looked) {
            // Before the character that decided, or where the look for one ended: nothing
            // before the edit decides. What came in is read; if that does not decide,
            // what follows it was read before, unless the edit took it.
            const bool wasRightToLeft = known.rightToLeft;
            const Paragraph before = known;
            known.strong = -1;
            known.looked = p;
            if (change.inserted > 0)
                lookFrom(text, known, p);
            if (known.strong < 0 && known.looked >= p + change.inserted
                && known.looked < known.start + kReach) {
                // Read through what came in, no break in it: on past the edit.
                if (before.strong >= removedEnd
                    || (before.strong < 0 && before.looked >= removedEnd)) {
                    known.strong = before.strong < 0 ? -1 : before.strong + delta;
                    known.looked = before.looked + delta;
                    known.rightToLeft = before.rightToLeft;
                    known.to = qMax(known.to, qMin(known.looked, known.start + kReach));
                } else {
                    lookFrom(text, known, p + change.inserted);
                }
            }
            turned = turned || known.rightToLeft != wasRightToLeft;
        }
        ++it;
    }
    return turned;
}
