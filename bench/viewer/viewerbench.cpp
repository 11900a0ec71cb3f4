// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// The entry viewer's text box against two references measured in the same run: the viewer on
// a 1 KB text, and a bare QPlainTextEdit of the same size and font on the same text.
//
//   viewer-bench [repeats [full|keys]]  (default 3 repeats; "full" also runs the bare editor
//                                        on the 100 Mi texts, minutes and about 1 GB more;
//                                        "keys" runs only the last two tables,
//                                        "freeze" the last alone;
//                                        QT_QPA_PLATFORM defaults to offscreen)
//
// Per text: open to first paint, a keystroke, a caret move and a Shift+arrow in the middle of
// the text (each from the key to the box painted again), a triple-click on a line in view (from
// the third press to the paint; on a single line it selects the whole text), and the memory that
// the open viewer adds once its lines are all wrapped (heap in use, against the text's UTF-16 size;
// the text itself is the slot's and is not counted). For the 100 Mi single line: Ctrl+End and a
// drag of the scroll bar to its end, from a freshly opened viewer to the paint, against one full
// wrap of the text; then keys, caret moves and Shift+arrows at that end at once, before the
// wrap from the top has reached it; and the whole text pasted at its top and undone.
//
// Then, per text, all its lines wrapped: 40 keys typed, 40 caret moves and 40 Shift+arrows at
// its start, in its middle and at its end, each from the key to the paint, their median and the
// worst of them beside the 1 KB text's median. And for 100 Mi of words in one line and in
// 80-character lines: the whole text pasted at its top, undone and redone by the keys, each
// with the longest time that the event loop did not turn (from the key, until its lines are all
// wrapped again) and that whole time.

#include "benchapplication.h"
#include "platform/platform.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"
#include "widgets/textbox/textbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <vector>

namespace {

/// Nanoseconds on the one clock of the paint times.
qint64 nowNs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

/// Waits until `widget` has been painted once more, and tells when that paint ended: not
/// when the turn of the event loop that ran it returns, which goes on with other work (such
/// as the text box's lines found in idle time) after the paint has gone out.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    void arm() { m_painted = false; }
    void wait()
    {
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    /// From `startNs` (of nowNs()) to the end of the last paint.
    double msFrom(qint64 startNs) const { return double(m_paintEndNs - startNs) / 1e6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_inPaint)
            return false;
        // The paint delivered from here, once, so that its end can be timed.
        m_inPaint = true;
        QCoreApplication::sendEvent(watched, event);
        m_inPaint = false;
        m_paintEndNs = nowNs();
        m_painted = true;
        return true;
    }

private:
    QWidget *m_widget;
    bool m_inPaint = false;
    qint64 m_paintEndNs = 0;
    bool m_painted = false;
};

enum class Shape { Lines, OneLine, Blob, Digits, Controls, Scripts, Cjk };

/// Words of 1 to 9 letters; in 80-character lines, or all in one line. Controls: every
/// seventh character a control character (NUL, ESC, BEL...). Scripts: words of Latin,
/// Hebrew, Arabic, Cyrillic, CJK and emoji, in one line. Blob: one line of base64, with no
/// break opportunity in it, as an encoded file is. Digits: the same of digits alone, all of one
/// width, so that every visual line holds as many and an edit moves every break after it.
/// Cjk: ideographs alone in one paragraph, each a break opportunity and all of one width.
QString textOf(qsizetype characters, Shape shape)
{
    QRandomGenerator random(42);
    if (shape == Shape::Cjk) {
        QString ideographs(characters, Qt::Uninitialized);
        for (QChar &c : ideographs)
            c = QChar(char16_t(0x4e00 + random.bounded(0x5000)));
        return ideographs;
    }
    if (shape == Shape::Blob || shape == Shape::Digits) {
        static const QLatin1StringView base64(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        static const QLatin1StringView digits(
            "0123456789012345678901234567890123456789012345678901234567890123");
        const QLatin1StringView alphabet = shape == Shape::Blob ? base64 : digits;
        QString blob(characters, Qt::Uninitialized);
        for (QChar &c : blob)
            c = QChar(alphabet.at(random.bounded(64)));
        return blob;
    }
    static const QStringList scripts {u"word"_qs,
                                      u"\u05e9\u05dc\u05d5\u05dd"_qs,
                                      u"\u0645\u0631\u062d\u0628\u0627"_qs,
                                      u"\u043f\u0440\u0438\u0432\u0435\u0442"_qs,
                                      u"\u65e5\u672c\u8a9e"_qs,
                                      u"e\u0301t\u00e9"_qs,
                                      u"\U0001F600"_qs};
    QString text;
    text.reserve(characters + 100);
    QString line;
    while (text.size() < characters) {
        QString word;
        if (shape == Shape::Scripts) {
            word = scripts.at(random.bounded(int(scripts.size())));
        } else {
            const int length = 1 + int(random.bounded(9));
            for (int i = 0; i < length; ++i)
                word += QChar(u'a' + char16_t(random.bounded(26)));
        }
        if (line.size() + word.size() + 1 > 80) {
            text += line.leftJustified(80, u' ');
            text += shape == Shape::Lines ? u"\n"_qs : u" "_qs;
            line.clear();
        }
        line += word + u' ';
    }
    text.truncate(characters);
    if (shape == Shape::Controls) {
        static const char16_t controls[] = {0, 1, 7, 8, 0x1b, 0x7f, 0x0b, 0x0c};
        for (qsizetype i = 3; i < text.size(); i += 7)
            text[i] = QChar(controls[(i / 7) % 8]);
    }
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

/// Heap in use, in bytes: what an open viewer adds, freed memory that malloc keeps aside.
/// glibc's count; 0 (no figure) elsewhere.
double heapBytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

/// From `action` to `watch`'s widget painted again.
double timedPaint(PaintWatch &watch, const std::function<void()> &action)
{
    watch.arm();
    const qint64 start = nowNs();
    action();
    watch.wait();
    return watch.msFrom(start);
}

/// The median time of `count` strokes of one key, each from the key to `watch`'s widget
/// painted again.
double timedKeys(PaintWatch &watch, QWidget *target, int key, Qt::KeyboardModifiers modifiers,
                 const QString &text, int count)
{
    std::vector<double> each;
    for (int i = 0; i < count; ++i)
        each.push_back(timedPaint(watch, [&] { sendKey(target, key, modifiers, text); }));
    return median(each);
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

/// The median time of `count` triple-clicks in the middle of `viewport`, each from the third
/// press to the paint.
double timedTripleClicks(PaintWatch &watch, QWidget *viewport, int count)
{
    const QPoint at(40, viewport->height() / 2);
    std::vector<double> each;
    for (int i = 0; i < count; ++i) {
        // A click away from it first, so that the next press starts a selection afresh.
        sendMouse(viewport, QEvent::MouseButtonPress, QPoint(2, 2));
        sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(2, 2));
        sendMouse(viewport, QEvent::MouseButtonPress, at);
        sendMouse(viewport, QEvent::MouseButtonRelease, at);
        sendMouse(viewport, QEvent::MouseButtonDblClick, at);
        sendMouse(viewport, QEvent::MouseButtonRelease, at);
        QCoreApplication::processEvents();
        each.push_back(
            timedPaint(watch, [&] { sendMouse(viewport, QEvent::MouseButtonPress, at); }));
        sendMouse(viewport, QEvent::MouseButtonRelease, at);
    }
    return median(each);
}

struct Figures
{
    double openMs = 0;
    double keyMs = 0;
    double moveMs = 0;
    double shiftMs = 0;
    double tripleMs = 0;
    double memoryBytes = 0;
};

/// One editor, opened by `open` (which returns the widget that takes the keys and the one
/// that paints), then typed in and moved in at the middle of the text.
struct Editor
{
    QWidget *keys = nullptr;
    QWidget *paints = nullptr;
    std::function<void()> toMiddle;
    std::function<void()> settle; ///< until the editor has nothing left to do
};

Figures measure(const std::function<Editor()> &open, int keys)
{
    Figures figures;
    QCoreApplication::processEvents();
    const double heapBefore = heapBytes();
    const qint64 start = nowNs();
    Editor editor = open();
    PaintWatch watch(editor.paints);
    watch.wait();
    figures.openMs = watch.msFrom(start);
    editor.settle();
    figures.memoryBytes = heapBytes() - heapBefore;

    editor.toMiddle();
    QCoreApplication::processEvents();
    const auto timed = [&](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        return timedKeys(watch, editor.keys, key, modifiers, text, keys);
    };
    figures.keyMs = timed(Qt::Key_X, Qt::NoModifier, u"x"_qs);
    figures.moveMs = timed(Qt::Key_Right, Qt::NoModifier, {});
    figures.shiftMs = timed(Qt::Key_Right, Qt::ShiftModifier, {});
    figures.tripleMs = timedTripleClicks(watch, editor.paints, keys < 5 ? 3 : 7);
    return figures;
}

Figures medianOf(const std::vector<Figures> &runs)
{
    const auto of = [&runs](double Figures::*field) {
        std::vector<double> values;
        for (const Figures &f : runs)
            values.push_back(f.*field);
        return median(values);
    };
    return {of(&Figures::openMs),  of(&Figures::keyMs),    of(&Figures::moveMs),
            of(&Figures::shiftMs), of(&Figures::tripleMs), of(&Figures::memoryBytes)};
}

/// Median and worst of a run of strokes.
struct Spread
{
    double median = 0;
    double worst = 0;
};

Spread spreadOf(std::vector<double> values)
{
    return {median(values), *std::max_element(values.begin(), values.end())};
}

/// A key typed, a caret move and a Shift+arrow, each `count` times from `position`.
struct Strokes
{
    Spread key;
    Spread move;
    Spread shift;
};

Strokes strokesAt(PaintWatch &watch, TextBox *box, qsizetype position, int count)
{
    // At the end the caret moves back, elsewhere on.
    const int arrow = position >= box->length() ? Qt::Key_Left : Qt::Key_Right;
    const auto run = [&](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        box->setCursorPosition(position);
        QCoreApplication::processEvents();
        std::vector<double> each;
        for (int i = 0; i < count; ++i)
            each.push_back(timedPaint(watch, [&] { sendKey(box, key, modifiers, text); }));
        return spreadOf(each);
    };
    Strokes strokes;
    strokes.key = run(Qt::Key_X, Qt::NoModifier, u"x"_qs);
    strokes.move = run(arrow, Qt::NoModifier, {});
    strokes.shift = run(arrow, Qt::ShiftModifier, {});
    return strokes;
}

/// The longest time the event loop does not turn from `action` on until `done`, and that
/// whole time (ms).
std::pair<double, double> longestFreeze(const std::function<void()> &action,
                                        const std::function<bool()> &done)
{
    QTimer beat;
    beat.setInterval(1);
    qint64 last = nowNs();
    qint64 longest = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = nowNs();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    const qint64 start = nowNs();
    last = start;
    action();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!done());
    const qint64 end = nowNs();
    longest = std::max(longest, end - last);
    return {double(longest) / 1e6, double(end - start) / 1e6};
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const bool full = argc > 2 && qstrcmp(argv[2], "full") == 0;
    const bool freezeOnly = argc > 2 && qstrcmp(argv[2], "freeze") == 0;
    const bool keysOnly = freezeOnly || (argc > 2 && qstrcmp(argv[2], "keys") == 0);

    Platform platform;
    Slots model;

    struct Case
    {
        const char *name;
        qsizetype characters;
        Shape shape;
        bool bare; ///< the bare editor too (it takes minutes on the largest)
        int bareKeys;
    };
    const qsizetype mi = 1 << 20;
    const Case cases[] = {
        {"1 KB, 80-char lines", 1024, Shape::Lines, true, 5},
        {"10 Mi chars, 80-char lines", 10 * mi, Shape::Lines, true, 5},
        {"100 Mi chars, 80-char lines", 100 * mi, Shape::Lines, full, 1},
        {"10 Mi chars, one line", 10 * mi, Shape::OneLine, true, 1},
        {"100 Mi chars, one line", 100 * mi, Shape::OneLine, full, 1},
        {"10 Mi chars, one base64 line", 10 * mi, Shape::Blob, true, 1},
        {"100 Mi chars, one base64 line", 100 * mi, Shape::Blob, full, 1},
        // Not in the bare editor: a line with no break opportunity takes it many minutes.
        {"4 Mi chars, one line of digits", 4 * mi, Shape::Digits, false, 1},
        {"100 Mi chars, one line of digits", 100 * mi, Shape::Digits, false, 1},
        {"10 Mi chars, CJK, one line", 10 * mi, Shape::Cjk, false, 1},
        {"100 Mi chars, CJK, one line", 100 * mi, Shape::Cjk, false, 1},
        {"10 Mi chars, control chars", 10 * mi, Shape::Controls, true, 1},
        {"10 Mi chars, mixed scripts", 10 * mi, Shape::Scripts, true, 1},
    };

    // The bare editor gets the size and font of the viewer's text box.
    QSize boxSize;
    QFont boxFont;
    {
        FrmText viewer(model, platform, 1);
        viewer.show();
        QCoreApplication::processEvents();
        auto *box = viewer.findChild<TextBox *>(u"TxtComplete"_qs);
        boxSize = box->size();
        boxFont = box->font();
    }

    const auto openViewer = [&](std::unique_ptr<FrmText> &viewer) {
        // Built, filled and shown inside the timing, as a click on the slot does.
        viewer = std::make_unique<FrmText>(model, platform, 1);
        viewer->show();
        auto *box = viewer->findChild<TextBox *>(u"TxtComplete"_qs);
        return Editor {box, box->viewport(), [box] { box->setCursorPosition(box->length() / 2); },
                       [box] {
                           while (!box->isWrapComplete())
                               QCoreApplication::processEvents();
                       }};
    };
    // A viewer opened and painted once, for the timings of what is done in it next.
    struct Painted
    {
        std::unique_ptr<FrmText> viewer;
        TextBox *box = nullptr;
        std::unique_ptr<PaintWatch> watch;
    };
    const auto openPainted = [&] {
        Painted opened;
        const Editor editor = openViewer(opened.viewer);
        opened.box = static_cast<TextBox *>(editor.keys);
        opened.watch = std::make_unique<PaintWatch>(editor.paints);
        opened.watch->wait();
        return opened;
    };
    const auto openBare = [&](std::unique_ptr<QPlainTextEdit> &bare, const QString &text) {
        bare = std::make_unique<QPlainTextEdit>();
        bare->resize(boxSize);
        bare->setFont(boxFont);
        bare->setPlainText(text);
        bare->show();
        QPlainTextEdit *edit = bare.get();
        return Editor {edit, edit->viewport(),
                       [edit] {
                           QTextCursor cursor = edit->textCursor();
                           cursor.setPosition(edit->document()->characterCount() / 2);
                           edit->setTextCursor(cursor);
                       },
                       [] { QCoreApplication::processEvents(); }};
    };

    // One untimed round first, so that the 1 KB reference does not pay for fonts and caches
    // that every later opening finds ready.
    model.setText(1, textOf(1024, Shape::Lines));
    {
        std::unique_ptr<FrmText> viewer;
        measure([&] { return openViewer(viewer); }, 3);
    }

    std::printf("Each figure: the viewer's own, then as a ratio to the viewer on 1 KB (x1K), "
                "and the bare QPlainTextEdit's beside it.\n"
                "Times from the key (or the click that opens) to the box painted, medians; "
                "memory: heap added by the open viewer, all lines wrapped, against the "
                "text's UTF-16 size.\n\n");
    std::printf("%-28s %9s %6s %8s %6s %8s %6s %8s %6s %9s %6s %8s %6s | %9s %8s %8s %8s %8s "
                "%8s\n",
                "text", "open ms", "x1K", "key ms", "x1K", "move ms", "x1K", "shift ms", "x1K",
                "triple ms", "x1K", "mem MB", "%UTF16", "bare open", "key", "move", "shift",
                "triple", "mem MB");
    const int keys = 21; // each a fraction of a millisecond: many, for a steady median
    const auto viewerRun = [&] {
        std::unique_ptr<FrmText> viewer;
        return measure([&] { return openViewer(viewer); }, keys);
    };
    const QString small = textOf(1024, Shape::Lines);
    for (const Case &c : cases) {
        if (keysOnly)
            break;
        // Each run of the text between runs of the 1 KB reference, so that a machine busy
        // with other work at one time or another changes both alike.
        QString text = textOf(c.characters, c.shape);
        std::vector<Figures> references;
        std::vector<Figures> runs;
        for (int r = 0; r < repeats; ++r) {
            model.setText(1, small);
            for (int i = 0; i < 3; ++i)
                references.push_back(viewerRun());
            if (c.characters != 1024) {
                model.setText(1, text);
                runs.push_back(viewerRun());
            }
        }
        const Figures reference = medianOf(references);
        const Figures v = c.characters == 1024 ? reference : medianOf(runs);
        model.setText(1, text);
        Figures b;
        if (c.bare) {
            std::unique_ptr<QPlainTextEdit> bare;
            b = measure([&] { return openBare(bare, text); }, c.bareKeys);
        }
        const double utf16 = double(text.size()) * 2;
        std::printf("%-28s %9.1f %6.2f %8.2f %6.2f %8.2f %6.2f %8.2f %6.2f %9.2f %6.2f %8.1f "
                    "%5.1f%% |",
                    c.name, v.openMs, v.openMs / reference.openMs, v.keyMs,
                    v.keyMs / reference.keyMs, v.moveMs, v.moveMs / reference.moveMs, v.shiftMs,
                    v.shiftMs / reference.shiftMs, v.tripleMs, v.tripleMs / reference.tripleMs,
                    v.memoryBytes / 1e6, 100 * v.memoryBytes / utf16);
        if (c.bare)
            std::printf(" %9.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", b.openMs, b.keyMs, b.moveMs,
                        b.shiftMs, b.tripleMs, b.memoryBytes / 1e6);
        else
            std::printf(" %9s %8s %8s %8s %8s %8s\n", "-", "-", "-", "-", "-", "-");
        std::fflush(stdout);

        if (c.shape == Shape::OneLine && c.characters == 100 * mi) {
            // One full wrap of the text at the box's width, and the two ways to its end.
            QElapsedTimer clock;
            double wrapMs = 0;
            {
                const Painted opened = openPainted();
                opened.box->setText(opened.box->text()); // starts its wrap over
                clock.start();
                opened.box->wrapAll();
                wrapMs = msSince(clock);
            }
            double endMs = 0;
            double endKeyMs = 0;
            double endMoveMs = 0;
            double endShiftMs = 0;
            {
                const Painted opened = openPainted();
                PaintWatch &watch = *opened.watch;
                endMs = timedPaint(watch,
                                   [&] { sendKey(opened.box, Qt::Key_End, Qt::ControlModifier); });
                // Typing and moving there at once, while the lines above are still being
                // found in idle time.
                endKeyMs = timedKeys(watch, opened.box, Qt::Key_X, Qt::NoModifier, u"x"_qs, keys);
                endMoveMs = timedKeys(watch, opened.box, Qt::Key_Left, Qt::NoModifier, {}, keys);
                endShiftMs
                    = timedKeys(watch, opened.box, Qt::Key_Left, Qt::ShiftModifier, {}, keys);
            }
            double dragMs = 0;
            {
                const Painted opened = openPainted();
                QScrollBar *bar = opened.box->verticalScrollBar();
                dragMs = timedPaint(*opened.watch, [bar] {
                    bar->setSliderDown(true);
                    bar->setSliderPosition(bar->maximum());
                });
                bar->setSliderDown(false);
            }
            // The whole text pasted at its top once its lines are all found, and undone: the
            // lines after the paste are found again until they line up.
            double pasteMs = 0;
            double undoMs = 0;
            {
                const Painted opened = openPainted();
                TextBox *box = opened.box;
                box->wrapAll();
                const QString pasted = box->text();
                pasteMs = timedPaint(*opened.watch, [&] { box->insert(pasted); });
                undoMs = timedPaint(*opened.watch,
                                    [box] { sendKey(box, Qt::Key_Z, Qt::ControlModifier); });
            }
            std::printf("%-28s Ctrl+End %.1f ms (x%.2f of one full wrap), scroll-bar drag to the "
                        "end %.1f ms (x%.2f); one full wrap %.1f ms\n",
                        "", endMs, endMs / wrapMs, dragMs, dragMs / wrapMs, wrapMs);
            std::printf("%-28s at its end just after Ctrl+End: key %.2f ms (x%.2f of 1 KB), move "
                        "%.2f ms (x%.2f), shift %.2f ms (x%.2f)\n",
                        "", endKeyMs, endKeyMs / reference.keyMs, endMoveMs,
                        endMoveMs / reference.moveMs, endShiftMs, endShiftMs / reference.shiftMs);
            std::printf("%-28s all of it pasted at its top, all wrapped: %.1f ms (x%.2f of one "
                        "full wrap), undone %.1f ms (x%.2f)\n",
                        "", pasteMs, pasteMs / wrapMs, undoMs, undoMs / wrapMs);
        }
        model.setText(1, QString());
        text.clear();
    }
    if (!keysOnly)
        std::printf("(medians of %d runs (the bare editor one), against %d runs on 1 KB around "
                    "them; 21 keys each; platform %s)\n",
                    repeats, 3 * repeats, qPrintable(QGuiApplication::platformName()));

    // Keys at the start, middle and end of each text, its lines all wrapped.
    const int strokes = 40;
    const auto strokesOf = [&](const QString &text) {
        model.setText(1, text);
        std::vector<Strokes> places;
        const Painted opened = openPainted();
        opened.box->wrapAll();
        for (const qsizetype at : {qsizetype(0), text.size() / 2, text.size()})
            places.push_back(strokesAt(*opened.watch, opened.box, at, strokes));
        model.setText(1, QString());
        return places;
    };
    const std::vector<Strokes> small1K = strokesOf(small);
    const Strokes &ref = small1K[1];
    std::printf("\n%d strokes at the start, middle and end: median and worst (ms), the worst "
                "against the 1 KB text's median (x1K)\n",
                strokes);
    std::printf("%-34s %-6s %7s %7s %6s | %7s %7s %6s | %7s %7s %6s\n", "text", "place", "key",
                "worst", "x1K", "move", "worst", "x1K", "shift", "worst", "x1K");
    double worstRatio = 0;
    double worstMs = 0;
    for (const Case &c : cases) {
        if (freezeOnly)
            break;
        const std::vector<Strokes> places
            = c.characters == 1024 ? small1K : strokesOf(textOf(c.characters, c.shape));
        static const char *const names[] = {"start", "middle", "end"};
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Strokes &p = places[i];
            std::printf("%-34s %-6s %7.2f %7.2f %6.2f | %7.2f %7.2f %6.2f | %7.2f %7.2f %6.2f\n",
                        i == 0 ? c.name : "", names[i], p.key.median, p.key.worst,
                        p.key.worst / ref.key.median, p.move.median, p.move.worst,
                        p.move.worst / ref.move.median, p.shift.median, p.shift.worst,
                        p.shift.worst / ref.shift.median);
            worstRatio
                = std::max({worstRatio, p.key.median / ref.key.median,
                            p.move.median / ref.move.median, p.shift.median / ref.shift.median});
            worstMs = std::max({worstMs, p.key.worst, p.move.worst, p.shift.worst});
        }
        std::fflush(stdout);
    }
    std::printf("(highest median against 1 KB: x%.2f; slowest single stroke: %.1f ms)\n",
                worstRatio, worstMs);

    // The whole of a 100 Mi text pasted at its top, undone and redone.
    std::printf("\nLongest freeze (ms) / until all lines are wrapped again (ms)\n");
    std::printf("%-34s %17s %17s %17s\n", "text", "paste", "Ctrl+Z", "Ctrl+Y");
    for (const Shape shape : {Shape::OneLine, Shape::Lines}) {
        const QString text = textOf(100 * mi, shape);
        model.setText(1, text);
        const Painted opened = openPainted();
        TextBox *box = opened.box;
        box->wrapAll();
        const auto wrapped = [box] { return box->isWrapComplete(); };
        const auto paste = longestFreeze([&] { box->insert(text); }, wrapped);
        const auto undo
            = longestFreeze([box] { sendKey(box, Qt::Key_Z, Qt::ControlModifier); }, wrapped);
        const auto redo
            = longestFreeze([box] { sendKey(box, Qt::Key_Y, Qt::ControlModifier); }, wrapped);
        std::printf("%-34s %8.1f/%8.1f %8.1f/%8.1f %8.1f/%8.1f\n",
                    shape == Shape::OneLine ? "100 Mi chars, one line"
                                            : "100 Mi chars, 80-char lines",
                    paste.first, paste.second, undo.first, undo.second, redo.first, redo.second);
        std::fflush(stdout);
        model.setText(1, QString());
    }
    return 0;
}
