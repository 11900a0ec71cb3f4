// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "compacttext.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace {

/// A decoder that tells whether the text ended inside a character.
class IncompleteDecoder final : public QStringDecoder
{
public:
    static bool incomplete(const QStringDecoder &decoder)
    {
        return static_cast<const IncompleteDecoder &>(decoder).state.remainingChars != 0;
    }
};

/// Grows `buffer` to hold `needed` units: by half at least, so that a text that comes in many
/// pieces is not copied for each, and never past `most`.
template<typename Buffer> void grow(Buffer &buffer, qsizetype needed, qsizetype most)
{
    if (needed > buffer.size())
        buffer.resize(std::max(needed, std::min(buffer.size() * 3 / 2, most)));
}

} // namespace

QString toStringAtOnce(const CompactText &text)
{
    // Below this, one thread does it faster than several start.
    constexpr qsizetype kAlone = qsizetype(8) << 20;
    if (!text.isLatin1() || text.size() < kAlone)
        return text.toString();
    const QLatin1StringView bytes = text.latin1();
    QString wide(bytes.size(), Qt::Uninitialized);
    QChar *const out = wide.data();
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
    const qsizetype part = (bytes.size() + threads - 1) / threads;
    const auto widen = [&](qsizetype from) {
        const qsizetype length = std::min(part, bytes.size() - from);
        QStringDecoder latin1(QStringConverter::Latin1);
        latin1.appendToBuffer(out + from, QByteArrayView(bytes.data() + from, length));
    };
    std::vector<std::thread> helpers;
    try {
        for (qsizetype from = part; from < bytes.size(); from += part)
            helpers.emplace_back(widen, from);
    } catch (const std::system_error &) {
        // Fewer threads: this one does the rest.
    }
    widen(0);
    qsizetype done = part * qsizetype(helpers.size() + 1);
    for (std::thread &helper : helpers)
        helper.join();
    for (; done < bytes.size(); done += part)
        widen(done);
    return wide;
}

CompactTextBuilder::CompactTextBuilder(bool utf8, qsizetype cap)
    : m_utf8(utf8)
    , m_cap(cap)
{
}

CompactTextBuilder::~CompactTextBuilder() = default;

void CompactTextBuilder::append(QByteArrayView piece, qsizetype hint)
{
    if (m_decoder)
        return decode(piece);
    if (m_bytes.isEmpty())
        m_bytes.resize(std::min(std::max(hint, piece.size()), m_cap));
    // Latin-1 takes a byte for each byte of UTF-8 at most.
    grow(m_bytes, m_used + piece.size(), m_cap);
    char *out = m_bytes.data() + m_used;
    if (!m_utf8) {
        std::memcpy(out, piece.data(), size_t(piece.size()));
        m_used += piece.size();
        return;
    }
    const auto *s = reinterpret_cast<const uchar *>(piece.data());
    const uchar *const end = s + piece.size();
    if (m_pending && s < end) {
        if ((*s & 0xc0) != 0x80) {
            widen(std::max(hint - m_used, piece.size()) + 1);
            decode(piece);
            return;
        }
        *out++ = char((uchar(m_pending) & 0x03) << 6 | (*s++ & 0x3f));
        m_pending = 0;
    }
    while (s < end) {
        if (end - s >= 8) {
            // ASCII eight bytes at a time.
            quint64 word;
            std::memcpy(&word, s, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                std::memcpy(out, s, 8);
                out += 8;
                s += 8;
                continue;
            }
        }
        const uchar b = *s;
        if (b < 0x80) {
            *out++ = char(b);
            ++s;
        } else if ((b == 0xc2 || b == 0xc3) && end - s >= 2 && (s[1] & 0xc0) == 0x80) {
            *out++ = char((b & 0x03) << 6 | (s[1] & 0x3f));
            s += 2;
        } else if ((b == 0xc2 || b == 0xc3) && end - s == 1) {
            m_pending = char(b);
            ++s;
        } else {
            // A character beyond Latin-1 (or bytes that are not UTF-8): UTF-16 from here.
            m_used = out - m_bytes.constData();
            const QByteArrayView rest
                = piece.sliced(reinterpret_cast<const char *>(s) - piece.data());
            widen(std::max(hint - m_used, rest.size()));
            decode(rest);
            return;
        }
    }
    m_used = out - m_bytes.constData();
}

void CompactTextBuilder::widen(qsizetype room)
{
    m_decoder.emplace(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    m_text.resize(m_used + m_decoder->requiredSpace(std::min(room, m_cap)));
    QChar *out = m_text.data();
    for (qsizetype i = 0; i < m_used; ++i)
        *out++ = QChar(uchar(m_bytes[i]));
    m_bytes = QByteArray();
    if (m_pending) {
        const char pending = m_pending;
        m_pending = 0;
        out = m_decoder->appendToBuffer(out, QByteArrayView(&pending, 1));
    }
    m_used = out - m_text.constData();
}

void CompactTextBuilder::decode(QByteArrayView piece)
{
    grow(m_text, m_used + m_decoder->requiredSpace(piece.size()), m_decoder->requiredSpace(m_cap));
    const QChar *end = m_decoder->appendToBuffer(m_text.data() + m_used, piece);
    m_used = end - m_text.constData();
}

CompactText CompactTextBuilder::take()
{
    if (m_pending)
        widen(0);
    if (!m_decoder) {
        m_bytes.resize(m_used);
        if (m_bytes.capacity() > m_bytes.size() + m_bytes.size() / 4 + 1024)
            m_bytes.squeeze();
        return CompactText::fromLatin1(std::move(m_bytes));
    }
    m_text.resize(m_used);
    if (IncompleteDecoder::incomplete(*m_decoder))
        m_text.append(QChar::ReplacementCharacter); // as QString::fromUtf8() does
    // Text of multi-byte characters needs fewer characters than it had bytes.
    if (m_text.capacity() > m_text.size() + m_text.size() / 4 + 1024)
        m_text.squeeze();
    return CompactText::fromWide(std::move(m_text));
}
