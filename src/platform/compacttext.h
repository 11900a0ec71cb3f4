// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <cstring>
#include <optional>

/// A text as the slots keep it: at one byte a character where every code unit of it is below
/// 256 (ASCII and Latin-1, the most that is copied), as the UTF-16 string itself otherwise, so
/// that it never takes more room than a QString of it. Exact either way: every code unit,
/// NUL, CR LF and a lone surrogate (which only the UTF-16 form holds) stay as they were.
/// Shared, not copied, as Qt's strings are.
class CompactText
{
public:
    CompactText() = default;
    /// `text`, kept at one byte a character where it can be. Never throws but std::bad_alloc.
    CompactText(const QString &text) // NOLINT: a QString is a text as much as this is
    {
        if (fitsLatin1(text)) {
            m_latin1 = QByteArray(text.size(), Qt::Uninitialized);
            char *out = m_latin1.data();
            for (const QChar c : text)
                *out++ = char(c.unicode());
        } else {
            m_utf16 = text;
            m_wide = true;
        }
    }
    /// A text of `bytes` as Latin-1 characters, one a byte, held without a copy.
    static CompactText fromLatin1(QByteArray bytes)
    {
        CompactText text;
        text.m_latin1 = std::move(bytes);
        return text;
    }

    /// A text that holds a code unit above 255, as it is, without a look at it.
    static CompactText fromWide(QString text)
    {
        CompactText made;
        made.m_utf16 = std::move(text);
        made.m_wide = true;
        return made;
    }

    bool isLatin1() const { return !m_wide; }
    qsizetype size() const { return m_wide ? m_utf16.size() : m_latin1.size(); }
    bool isEmpty() const { return size() == 0; }
    /// The bytes, one a character; only where isLatin1().
    QLatin1StringView latin1() const { return QLatin1StringView(m_latin1); }
    /// The UTF-16 string; only where !isLatin1().
    QStringView utf16() const { return m_utf16; }

    /// The text as a QString: the very string where it is held as one, else made.
    QString toString() const
    {
        if (m_wide)
            return m_utf16;
        return m_latin1.isEmpty() ? QString(u""_qs) : QString::fromLatin1(m_latin1);
    }
    /// The code units from `from` on, `length` of them at most, as a QString.
    QString mid(qsizetype from, qsizetype length) const
    {
        return m_wide ? m_utf16.mid(from, length) : QString::fromLatin1(m_latin1.mid(from, length));
    }
    /// Without the space characters (code 32 only) at either end; the text itself, shared,
    /// where it has none there.
    CompactText trimmedSpaces() const
    {
        const qsizetype n = size();
        qsizetype begin = 0;
        qsizetype end = n;
        const auto at = [this](qsizetype i) {
            return m_wide ? m_utf16.at(i).unicode() : char16_t(uchar(m_latin1.at(i)));
        };
        while (begin < end && at(begin) == u' ')
            ++begin;
        while (end > begin && at(end - 1) == u' ')
            --end;
        if (begin == 0 && end == n)
            return *this;
        // Only spaces go: a text of UTF-16 keeps the code units that made it so.
        return m_wide ? fromWide(m_utf16.sliced(begin, end - begin))
                      : fromLatin1(m_latin1.sliced(begin, end - begin));
    }
    bool contains(QChar c) const
    {
        return m_wide ? m_utf16.contains(c)
                      : (c.unicode() < 256 && m_latin1.contains(char(c.unicode())));
    }
    /// The length of its UTF-8, counted without making it, which a large text may find no
    /// memory for.
    qsizetype utf8Size() const
    {
        if (!m_wide)
            return m_latin1.size() + highBytes();
        qsizetype size = 0;
        for (qsizetype i = 0; i < m_utf16.size(); ++i) {
            const char16_t c = m_utf16.at(i).unicode();
            if (c < 0x80)
                size += 1;
            else if (c < 0x800)
                size += 2;
            else if (QChar::isHighSurrogate(c) && i + 1 < m_utf16.size()
                     && m_utf16.at(i + 1).isLowSurrogate()) {
                size += 4;
                ++i;
            } else {
                size += 3; // a lone surrogate becomes U+FFFD, three bytes too
            }
        }
        return size;
    }

    /// Its UTF-8 (a lone surrogate becomes U+FFFD, as QString::toUtf8() makes it): the bytes
    /// themselves, shared, for ASCII.
    QByteArray toUtf8() const
    {
        if (m_wide)
            return m_utf16.toUtf8();
        const qsizetype high = highBytes();
        if (high == 0)
            return m_latin1;
        QByteArray utf8(m_latin1.size() + high, Qt::Uninitialized);
        char *out = utf8.data();
        for (const char c : m_latin1) {
            const uchar u = uchar(c);
            if (u < 0x80) {
                *out++ = char(u);
            } else {
                *out++ = char(0xc0 | (u >> 6));
                *out++ = char(0x80 | (u & 0x3f));
            }
        }
        return utf8;
    }

    friend bool operator==(const CompactText &a, const CompactText &b)
    {
        if (a.m_wide == b.m_wide)
            return a.m_wide ? a.m_utf16 == b.m_utf16 : a.m_latin1 == b.m_latin1;
        // Made from the same text, the two are never of two forms; compared all the same.
        return a.toString() == b.toString();
    }
    friend bool operator==(const CompactText &a, const QString &b)
    {
        return a.m_wide ? a.m_utf16 == b : QLatin1StringView(a.m_latin1) == b;
    }

    /// Whether every code unit of `text` is below 256.
    static bool fitsLatin1(QStringView text)
    {
        const char16_t *p = text.utf16();
        const char16_t *const end = p + text.size();
        // Eight code units at a time: the high bytes of all of them or'ed together.
        for (; end - p >= 8; p += 8) {
            quint64 a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 4, 8);
            if ((a | b) & 0xff00ff00ff00ff00ULL)
                return false;
        }
        for (; p < end; ++p) {
            if (*p > 0xff)
                return false;
        }
        return true;
    }

private:
    /// How many characters of the Latin-1 text take two bytes in UTF-8.
    qsizetype highBytes() const
    {
        qsizetype high = 0;
        for (const char c : m_latin1)
            high += (uchar(c) >> 7);
        return high;
    }

    QByteArray m_latin1;
    QString m_utf16;
    bool m_wide = false;
};

/// The same as text.toString(), a large text made by several threads at once, so that a window
/// that shows it whole opens at once: the pages of the new string are touched in parallel.
QString toStringAtOnce(const CompactText &text);

/// Makes a CompactText of bytes that come in pieces, UTF-8 or Latin-1, straight into its final
/// form: one byte a character for as long as the characters allow, UTF-16 from the first one
/// that does not on. The result is what QStringDecoder makes of all the bytes at once (a byte
/// order mark kept), with U+FFFD for a text that ends inside a character, as
/// QString::fromUtf8() makes it.
class CompactTextBuilder
{
public:
    /// `cap`: the most bytes that will come, so that the text never grows past their room.
    CompactTextBuilder(bool utf8, qsizetype cap);
    ~CompactTextBuilder();
    CompactTextBuilder(const CompactTextBuilder &) = delete;
    CompactTextBuilder &operator=(const CompactTextBuilder &) = delete;

    /// `hint`: how many bytes the whole is said to have, or 0.
    void append(QByteArrayView piece, qsizetype hint = 0);
    CompactText take();

private:
    class Decoder;
    /// From here on the text is UTF-16: what came so far is widened.
    void widen(qsizetype room);
    void decode(QByteArrayView piece);

    bool m_utf8;
    qsizetype m_cap;
    QByteArray m_bytes; ///< one a character, while the text is Latin-1
    QString m_text; ///< the text once it is not
    qsizetype m_used = 0; ///< of m_bytes or of m_text
    char m_pending = 0; ///< the first byte of a Latin-1 character that the next piece ends
    std::optional<QStringDecoder> m_decoder; ///< once the text is UTF-16
};
