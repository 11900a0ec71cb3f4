// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "widgets/textbox/linebreaks.h"
#include "widgets/textbox/textbox.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// QTextDocument::toPlainText() turns U+00A0 into a plain space and U+2028 into a line feed, so
// texts holding these two tell exact storage from converted storage.
const QString kNbsp = QString(QChar(0xa0));
const QString kLineSeparator = QString(QChar(0x2028));

/// One key stroke that types `text` (QTest's own key clicks take ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    // The key code is 0, so the event's text alone says what was typed; a surrogate pair goes in
    // as one press carrying two code units. sendEvent() delivers synchronously, so a caller can
    // check the box as soon as this returns.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

/// The caret positions of a plain model: never inside CR LF or a surrogate pair.
qsizetype snapped(const QString &text, qsizetype at)
{
    // Out-of-range positions are clamped first, so a caller may pass one step below 0 or past the
    // end.
    at = qBound(qsizetype(0), at, text.size());
    // Both ends of the text are legal as they stand, and the test for them also keeps at(at - 1)
    // and at(at) in range. In "a\r\nb" position 2 lies between CR and LF and becomes 1; positions
    // 1 and 3 stay.
    if (at > 0 && at < text.size()
        && ((text.at(at - 1) == u'\r' && text.at(at) == u'\n')
            || (text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate())))
        --at;
    return at;
}

qsizetype previousOf(const QString &text, qsizetype at)
{
    // One unit back and then snapped is enough, because the units that belong together come in
    // twos: in "a\r\nb", 3 goes to 2, which snaps to 1, so a backspace there takes the whole CR
    // LF.
    return at <= 0 ? 0 : snapped(text, at - 1);
}

qsizetype nextOf(const QString &text, qsizetype at)
{
    if (at >= text.size())
        return text.size();
    // snapped() moves backwards, so a changed result means that next fell inside a pair and the
    // step has to go one further. In "a\r\nb", 1 gives next 2, which snaps to 1, so 3 is returned.
    const qsizetype next = at + 1;
    return next < text.size() && snapped(text, next) != next ? next + 1 : next;
}

/// How many pixels of `image` differ from its corner's colour.
int inkIn(const QImage &image)
{
    // Taken two pixels in from the right and bottom edges, so the image must be at least 2 by 2
    // and that corner must be free of text; otherwise the count is of the background instead of
    // the ink.
    const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != background;
    }
    return ink;
}

} // namespace

// Drives a TextBox as a user or the system would, with key, mouse, drop, input method and
// accessibility events, and compares its text, selection and geometry with expected values. A test
// calls show(), which builds a focused box on screen and ties its clipboard hooks to m_clipboard,
// so the system clipboard stays out of it. Methods ending in _data() fill the rows that the method
// of the same name fetches. Wrapping goes on in idle time, so tests that need the final lines call
// wrapAll() or let the event loop run until isWrapComplete().
class tst_TextBox : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after every test function, and for data-driven
    // ones around every row, so no row sees the box or clipboard of another.
    void init();
    void cleanup();

    void keepsTheTextExactly_data();
    void keepsTheTextExactly();
    void copyAndPasteAreExact_data();
    void copyAndPasteAreExact();
    void randomEditsMatchAModel();
    void keysMoveByClustersAndLines_data();
    void keysMoveByClustersAndLines();
    void caretKeyBringsTheCaretBack_data();
    void caretKeyBringsTheCaretBack();
    void enterTakesTheNearestBreakStyle_data();
    void enterTakesTheNearestBreakStyle();
    void undoAndRedoKeys();
    void linesBelowAnEditKeepTheirPlace_data();
    void linesBelowAnEditKeepTheirPlace();
    void mouseSelectsCharactersWordsAndLines();
    void tripleClickSelectsTheParagraphWithItsBreak_data();
    void tripleClickSelectsTheParagraphWithItsBreak();
    void dropFromAnotherProgramInsertsExactly();
    void dropTakesTextAsQtGivesIt_data();
    void dropTakesTextAsQtGivesIt();
    void contextMenuOffersWhatCanBeDone_data();
    void contextMenuOffersWhatCanBeDone();
    void controlCharactersAreDrawnVisibly();
    void linesOfAParagraphShareItsDirection_data();
    void linesOfAParagraphShareItsDirection();
    void onlyVisibleLinesAreWrappedAtOpening();
    void endOfAHugeLineShowsAtTheBarsEnd_data();
    void endOfAHugeLineShowsAtTheBarsEnd();
    void bigEditsLeaveTheirLinesToIdleTime();
    void inputMethodComposesAndSeesAWindow();
    void clickEndsTheComposition();
    void accessibleTextIsReadInBoundedPieces();

private:
    // Returns a pointer that m_box owns: it dangles after the next show() or after cleanup().
    TextBox *show(const QString &text, QSize size = QSize(300, 200));
    std::unique_ptr<TextBox> m_box;
    // Stands for the clipboard: the copy and cut hooks write it, the paste hook reads it, and
    // tests may set it directly to prepare a paste.
    QString m_clipboard;
    // Counts the copy and cut hooks run since init(), so a test can tell that one key press put
    // text on the clipboard just once.
    int m_puts = 0;
};

void tst_TextBox::init()
{
    m_clipboard.clear();
    m_puts = 0;
}

void tst_TextBox::cleanup()
{
    m_box.reset();
}

TextBox *tst_TextBox::show(const QString &text, QSize size)
{
    // The new box is complete before the assignment destroys the old one, so a test may call
    // show() repeatedly, as the random edits do once a round, if it drops the earlier pointer.
    m_box = std::make_unique<TextBox>();
    TextBox *box = m_box.get();
    // The hooks are, in order, copy, cut, paste and whether there is anything to paste. Cut must
    // store the selected text before removing it, since afterwards there is no selection left to
    // read. The raw pointer captured here is good for as long as the hooks are, because the box
    // holds them itself.
    m_box->setClipboardHooks({[this, box] {
                                  m_clipboard = box->selectedText();
                                  ++m_puts;
                              },
                              [this, box] {
                                  m_clipboard = box->selectedText();
                                  ++m_puts;
                                  box->removeSelection();
                              },
                              [this, box] { box->insert(m_clipboard); },
                              [this] { return !m_clipboard.isEmpty(); }});
    m_box->resize(size);
    m_box->setText(text);
    m_box->show();
    m_box->setFocus();
    // Geometry, focus and painting need a window that is really shown. QVERIFY cannot be used
    // here, because it returns without a value and this method has one to return, so a failure
    // ends the whole run.
    if (!QTest::qWaitForWindowExposed(m_box.get()))
        qFatal("not exposed");
    return m_box.get();
}

void tst_TextBox::keepsTheTextExactly_data()
{
    QTest::addColumn<QString>("text");
    // The _qs literals carry their length, so a NUL in the middle or at the end of a row is part
    // of the text and does not end it.
    QTest::newRow("mixed breaks") << u"A\nB\r\nC\rD\u2028E\u2029"_qs;
    QTest::newRow("NUL and controls") << u"\0a\0\x1b[0m\x7f"_qs;
    QTest::newRow("NBSP") << kNbsp + u"x"_qs + kNbsp;
    QTest::newRow("unpaired surrogates") << QString(QChar(0xd800)) + u"a"_qs + QChar(0xdfff);
    QTest::newRow("empty") << u""_qs;
}

void tst_TextBox::keepsTheTextExactly()
{
    QFETCH(QString, text);
    TextBox *box = show(text);
    QCOMPARE(box->text(), text);
    // Equal data pointers show that the box shares the caller's string and has not built its own.
    // This has to be checked before the first edit; an empty text has no buffer worth comparing.
    QVERIFY(text.isEmpty() || box->text().constData() == text.constData()); // no copy
    // An edit and its reversal at the end send the text through the editing path too, where a box
    // that rebuilt its string could change breaks, NULs or lone surrogates far from the caret.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    typeText(box, u"x"_qs);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), text);
    // The copy for display has one unit for each stored unit, so a position in one is the same
    // position in the other.
    QCOMPARE(TextBox::displayCopy(text).size(), text.size());
}

void tst_TextBox::copyAndPasteAreExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("pasted"); // the text after Ctrl+A, Ctrl+C, then Ctrl+V at the end

    QTest::newRow("mixed breaks") << u"A\nB\r\nC"_qs << u"A\nB\r\nC"_qs << u"A\nB\r\nC"_qs;
    QTest::newRow("spaces are not trimmed") << u"  a  "_qs << u"  a  "_qs << u"  a  "_qs;
    QTest::newRow("NUL, U+2028, NBSP")
        << u"\0"_qs + kLineSeparator + kNbsp << u"\0"_qs + kLineSeparator + kNbsp
        << u"\0"_qs + kLineSeparator + kNbsp;
}

void tst_TextBox::copyAndPasteAreExact()
{
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QString, pasted);
    TextBox *box = show(text);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_clipboard, clipboard);
    QCOMPARE(m_puts, 1);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+A still holds everything selected, so the paste replaces the text with itself: "  a  "
    // stays five units long and does not become ten.
    QCOMPARE(box->text(), pasted);
    // Cut takes exactly the selection; paste into an empty box gives the clipboard back.
    box->setSelection(0, box->length());
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(box->text(), u""_qs);
    // Set behind the box's back, so the paste has to fetch the text through the hook and cannot
    // reuse what was just cut. The value mixes CR LF with a lone CR, and both must come out
    // unchanged.
    m_clipboard = u"p\r\nq\rr"_qs;
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), u"p\r\nq\rr"_qs);
}

// The same operation is applied to the box and to a QString, with undo and redo kept as lists of
// whole earlier texts. The caret is not modelled: start and end are read from the box before a
// step, and the model is changed there.
void tst_TextBox::randomEditsMatchAModel()
{
    // Keys, selections, copies, pastes and undo against a plain string, exact at each step;
    // now and then a paste of many more lines than an edit finds at once (digits, ideographs
    // and words), undone and redone.
    const QStringList pieces {u"a"_qs,    u"b"_qs,  u" "_qs, u"\r"_qs,       u"\n"_qs,
                              u"\r\n"_qs, u"\0"_qs, kNbsp,   kLineSeparator, u"\U0001F600"_qs};
    // One turn adds 3000 + 2000 + 16 = 5016 units, so 40 turns give 200640. Digits, ideographs and
    // words wrap by different rules, and the long runs without a space have no word break to wrap
    // at.
    QString huge;
    while (huge.size() < 200000)
        huge += QString(3000, u'7') + QString(2000, QChar(0x8a9e)) + u"word word words "_qs;
    // A fixed seed gives the same steps on every run, so the round and step numbers in a failure
    // message can be reached again. An added or removed call to random shifts everything after it.
    QRandomGenerator random(4242);
    for (int round = 0; round < 8; ++round) {
        QString model;
        for (int i = int(random.bounded(30)); i > 0; --i)
            model += pieces.at(random.bounded(int(pieces.size())));
        TextBox *box = show(model, QSize(120 + int(random.bounded(200)), 100));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as the viewer has it
        // Snapshots of the whole text: the last one in undo is what Ctrl+Z must bring back, the
        // last one in redo what Ctrl+Y must.
        QList<QString> undo;
        QList<QString> redo;
        bool typing = false;
        qsizetype typedTo = -1;
        const auto edited = [&](const QString &before, bool isTyping) {
            const bool joins = isTyping && typing && typedTo == box->selectionStart();
            if (!joins) {
                // The oldest snapshot goes once there are more than kUndoDepth, so that the model,
                // like the table behind the box, runs out of steps at that depth.
                undo.append(before);
                if (undo.size() > PieceTable::kUndoDepth)
                    undo.removeFirst();
            }
            // A new edit drops whatever could have been redone.
            redo.clear();
            typing = isTyping;
        };
        for (int step = 0; step < 150; ++step) {
            // Text and selection have to be taken before the key is sent, since the key moves the
            // caret and the model must change the place where the edit happened.
            const QString before = model;
            const qsizetype start = box->selectionStart();
            const qsizetype end = box->selectionEnd();
            // Twelve equal chances: 1 and 2 both type, 10 is an arrow key, and 11 is a huge paste
            // one time in four and otherwise an arrow key. The rest have one number each.
            const int op = int(random.bounded(12));
            QString what;
            if (op == 0) {
                // The + 1 makes the position after the last unit a possible end. Either end may
                // land inside a CR LF or a pair, and the box is expected to snap both as the model
                // does.
                const qsizetype a = random.bounded(int(model.size()) + 1);
                const qsizetype b = random.bounded(int(model.size()) + 1);
                box->setSelection(a, b);
                QCOMPARE(box->anchor(), snapped(model, a));
                QCOMPARE(box->cursorPosition(), snapped(model, b));
                what = u"select"_qs;
            } else if (op <= 2) {
                const QString piece = pieces.at(random.bounded(int(pieces.size())));
                // The emoji starts with a surrogate, which isPrint() refuses, so it needs the
                // second test to be typed. CR, LF and NUL are control characters and go in through
                // insert() instead.
                const bool printable = piece.at(0).isPrint() || piece.at(0).isSurrogate();
                const bool isTyping = printable && start == end;
                if (printable)
                    typeText(box, piece);
                else
                    box->insert(piece);
                // A printable piece with nothing selected, placed right where the last typed one
                // ended, carries on that step and needs no snapshot, so one undo takes back the
                // whole run. Copies, arrows and selections leave typing and typedTo alone, so
                // coming back to the same spot still carries on.
                if (!printable || start != end || !typing || typedTo != start)
                    edited(before, isTyping);
                else
                    redo.clear();
                typing = isTyping;
                model.replace(start, end - start, piece);
                typedTo = start + piece.size();
                what = u"type "_qs + piece;
            } else if (op == 3) {
                QTest::keyClick(box, Qt::Key_Backspace);
                // A selection is removed as it is; without one the key takes a whole CR LF or
                // surrogate pair. At the start of the text from equals to, and such a key must
                // neither add an undo step nor clear the redo list.
                const qsizetype from = start != end ? start : previousOf(model, start);
                const qsizetype to = start != end ? end : start;
                if (to > from) {
                    edited(before, false);
                    model.remove(from, to - from);
                }
                what = u"backspace"_qs;
            } else if (op == 4) {
                QTest::keyClick(box, Qt::Key_Delete);
                const qsizetype to = start != end ? end : nextOf(model, start);
                if (to > start) {
                    edited(before, false);
                    model.remove(start, to - start);
                }
                what = u"delete"_qs;
            } else if (op == 5) {
                QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
                if (end > start)
                    QCOMPARE(m_clipboard, model.mid(start, end - start));
                what = u"copy"_qs;
            } else if (op == 6) {
                QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
                if (end > start) {
                    QCOMPARE(m_clipboard, model.mid(start, end - start));
                    edited(before, false);
                    model.remove(start, end - start);
                }
                what = u"cut"_qs;
            } else if (op == 7 || (op == 11 && random.bounded(4) == 0)) {
                // A start between 0 and 99 shifts the digits against the wrap width, so the huge
                // pastes do not all break at the same places.
                if (op == 11)
                    m_clipboard = huge.mid(random.bounded(100));
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                // Pasting an empty clipboard over a selection still removes the selection and
                // counts as an edit; with neither text nor selection nothing is recorded.
                if (!m_clipboard.isEmpty() || end > start) {
                    edited(before, false);
                    model.replace(start, end - start, m_clipboard);
                }
                what = u"paste"_qs;
            } else if (op == 8) {
                QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
                // The current text moves to the redo list before the older one replaces it. Typing
                // is switched off even when there is nothing to undo, so the next typed character
                // starts a step of its own.
                if (!undo.isEmpty()) {
                    redo.append(model);
                    model = undo.takeLast();
                }
                typing = false;
                what = u"undo"_qs;
            } else if (op == 9) {
                QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
                // Typing after a redo starts a step of its own; with nothing to redo, the
                // key changes nothing.
                if (!redo.isEmpty()) {
                    undo.append(model);
                    model = redo.takeLast();
                    typing = false;
                }
                what = u"redo"_qs;
            } else {
                // The model does not predict where an arrow key lands. It asks that the text stays
                // the same and, below, that the caret is at a legal position.
                QTest::keyClick(box, random.bounded(2) ? Qt::Key_Left : Qt::Key_Right,
                                random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
                what = u"arrow"_qs;
            }
            // The comparison is made twice so that the round, step and operation are printed
            // before QCOMPARE leaves the method.
            if (box->text() != model) {
                qWarning("round %d step %d: %s", round, step, qPrintable(what));
                QCOMPARE(box->text(), model);
            }
            // snapped() returns its argument unchanged just for legal positions, so this fails if
            // the caret lies outside the text or inside a CR LF or a surrogate pair.
            QCOMPARE(box->cursorPosition(), snapped(model, box->cursorPosition()));
            // A clipboard left huge would make every later ordinary paste huge as well, so it is
            // cut back to between 0 and 999 units.
            if (m_clipboard.size() > 1000)
                m_clipboard.truncate(int(random.bounded(1000)));
        }
        // Its lines, all found in idle time, are those of the same text opened afresh.
        TextBox fresh;
        fresh.resize(box->size());
        fresh.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        fresh.setText(model);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        // Retrying runs the event loop, which gives both boxes the idle time in which they find
        // their remaining lines.
        QTRY_VERIFY(box->isWrapComplete() && fresh.isWrapComplete());
        // Lines can be compared only at equal widths, hence the scroll bar that is always on in
        // both boxes: one that came and went would change the width of the text.
        QCOMPARE(box->viewport()->width(), fresh.viewport()->width());
        QCOMPARE(box->visualLines(), fresh.visualLines());
        // Samples about 50 places in a long text and more closely in a short one: 100 units give a
        // step of 3, 200000 a step of 4001. The 1 + keeps the step from being 0 below 50 units.
        for (qsizetype at = 0; at < model.size(); at += 1 + model.size() / 50)
            QCOMPARE(box->visualLineAround(at), fresh.visualLineAround(at));
    }
}

void tst_TextBox::keysMoveByClustersAndLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    // The columns are plain int, so the enum values are converted here and turned back where the
    // key is sent.
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    // CR LF counts as one place to cross: with a at 0, CR at 1 and LF at 2, the caret goes from 1
    // to 3 and, in the next row, from 3 to 1.
    QTest::newRow("right over CR LF") << u"a\r\nb"_qs << 1 << int(Qt::Key_Right) << none << 3 << 3;
    QTest::newRow("left over CR LF") << u"a\r\nb"_qs << 3 << int(Qt::Key_Left) << none << 1 << 1;
    QTest::newRow("shift right over a pair")
        << u"\U0001F600x"_qs << 0 << int(Qt::Key_Right) << shift << 0 << 2;
    // The letter and its combining accent are two units but one cluster, so one key press goes
    // from 0 to 2.
    QTest::newRow("right over a mark")
        << u"e\u0301x"_qs << 0 << int(Qt::Key_Right) << none << 2 << 2;
    QTest::newRow("ctrl right to the next word")
        << u"one two"_qs << 0 << int(Qt::Key_Right) << ctrl << 4 << 4;
    QTest::newRow("ctrl shift left")
        << u"one two"_qs << 7 << int(Qt::Key_Left) << (ctrl | shift) << 7 << 4;
    // The units are a0 b1 CR2 LF3 c4 d5, so Home from 5 gives 4, End on the first line stops
    // before the break at 2, and Ctrl+End gives 6.
    QTest::newRow("home") << u"ab\r\ncd"_qs << 5 << int(Qt::Key_Home) << none << 4 << 4;
    QTest::newRow("end") << u"ab\r\ncd"_qs << 0 << int(Qt::Key_End) << none << 2 << 2;
    QTest::newRow("shift end") << u"ab\r\ncd"_qs << 1 << int(Qt::Key_End) << shift << 1 << 2;
    QTest::newRow("ctrl end") << u"ab\r\ncd"_qs << 0 << int(Qt::Key_End) << ctrl << 6 << 6;
    QTest::newRow("ctrl shift home")
        << u"ab\r\ncd"_qs << 5 << int(Qt::Key_Home) << (ctrl | shift) << 5 << 0;
    // Position 2 is column 2 of the first line; the second line starts at 4, so Down gives 4 + 2 =
    // 6.
    QTest::newRow("down keeps the column")
        << u"abc\nabc"_qs << 2 << int(Qt::Key_Down) << none << 6 << 6;
    QTest::newRow("up from the first line to the start")
        << u"abc"_qs << 2 << int(Qt::Key_Up) << none << 0 << 0;
    QTest::newRow("down from the last line to the end")
        << u"abc"_qs << 1 << int(Qt::Key_Down) << shift << 1 << 3;
    // How far a page reaches depends on the height of the font, so -1 stands for no exact position
    // and the test checks a lower bound instead.
    QTest::newRow("page down") << u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr"_qs << 0
                               << int(Qt::Key_PageDown) << none << -1 << -1;
}

void tst_TextBox::keysMoveByClustersAndLines()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, anchor);
    QFETCH(int, position);
    TextBox *box = show(text, QSize(300, 100));
    box->setCursorPosition(from);
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (position < 0) { // a page: some lines down, the view with it
        // A line here is a letter and its break, two units, so position 8 is the start of the
        // fifth line.
        QVERIFY(box->cursorPosition() >= 8);
        QVERIFY(box->verticalScrollBar()->value() > 0);
        return;
    }
    QCOMPARE(box->anchor(), anchor);
    QCOMPARE(box->cursorPosition(), position);
    QCOMPARE(box->text(), text);
}

void tst_TextBox::caretKeyBringsTheCaretBack_data()
{
    QTest::addColumn<bool>("atEnd"); // the caret at the text's end, the view at its top
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("ctrl home at the start")
        << false << int(Qt::Key_Home) << int(Qt::ControlModifier);
    QTest::newRow("home at the start") << false << int(Qt::Key_Home) << int(Qt::NoModifier);
    QTest::newRow("left at the start") << false << int(Qt::Key_Left) << int(Qt::NoModifier);
    QTest::newRow("ctrl end at the end") << true << int(Qt::Key_End) << int(Qt::ControlModifier);
    QTest::newRow("right at the end") << true << int(Qt::Key_Right) << int(Qt::NoModifier);
}

void tst_TextBox::caretKeyBringsTheCaretBack()
{
    // The view scrolled away from the caret (the scroll bar dragged): a key that leaves the
    // caret where it is still brings it into view, as a move does.
    QFETCH(bool, atEnd);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const QString text = u"line\n"_qs.repeated(200);
    TextBox *box = show(text, QSize(300, 100));
    // With every line found, the bar's maximum is the real one and setting it puts the view at the
    // text's true end.
    box->wrapAll();
    QScrollBar *bar = box->verticalScrollBar();
    // The caret has to be placed first, because placing it may scroll the view to it; the bar then
    // moves the view away. In the other order the view could already be at the caret and the key
    // would have nothing to prove.
    box->setCursorPosition(atEnd ? text.size() : 0);
    bar->setValue(atEnd ? 0 : bar->maximum());
    QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(box->cursorPosition(), atEnd ? text.size() : 0);
    const QRect caret = box->caretRect();
    QVERIFY(!caret.isEmpty());
    QVERIFY(caret.top() >= 0 && caret.bottom() < box->viewport()->height());
}

void tst_TextBox::enterTakesTheNearestBreakStyle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF text") << u"a\r\nb"_qs << 4 << u"a\r\nb\r\n"_qs;
    // The nearest style is the lone CR, but a CR put right before the LF would join it into one CR
    // LF and add no line. The text gains CR LF instead: "a\rb", then "\r\n", then "\nc".
    QTest::newRow("before an LF after a lone CR") << u"a\rb\nc"_qs << 3 << u"a\rb\r\n\nc"_qs;
}

void tst_TextBox::enterTakesTheNearestBreakStyle()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, expected);
    TextBox *box = show(text);
    box->setCursorPosition(at);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), expected);
}

void tst_TextBox::linesBelowAnEditKeepTheirPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed"); // at the start of the second line

    const QString words = u"alpha beta gamma delta epsilon zeta eta theta iota kappa "_qs;
    QTest::newRow("lines, a letter") << u"one\ntwo\nthree\nfour\nfive\nsix"_qs << u"x"_qs;
    QTest::newRow("lines, a line break") << u"one\ntwo\nthree\nfour\nfive\nsix"_qs << u"\n"_qs;
    QTest::newRow("wrapped words, a letter") << words.repeated(4) << u"x"_qs;
    QTest::newRow("wrapped words, a word") << words.repeated(4) << u"longer "_qs;
}

void tst_TextBox::linesBelowAnEditKeepTheirPlace()
{
    // What a point below an edit stands on is the same text before and after it, moved by
    // what was typed, and the same as a fresh box of the new text says.
    QFETCH(QString, text);
    QFETCH(QString, typed);
    TextBox *box = show(text);
    // Four line heights down, so the point is well below the second line, where the edit is made.
    const QPoint below(60, 4 * box->fontMetrics().height() + 3);
    const qsizetype at = box->positionAt(below);
    box->setCursorPosition(box->visualLineAround(0).second + 1);
    box->insert(typed);
    // After insert() the caret stands behind the typed text, so its position less the length is
    // where the text went in; the fetched copy gets the same change there.
    text.insert(box->cursorPosition() - typed.size(), typed);
    QCOMPARE(box->text(), text);
    TextBox fresh;
    fresh.resize(box->size());
    fresh.setText(text);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(box->positionAt(below), fresh.positionAt(below));
    // A single letter is expected to leave the wrapping above the point alone, so what is under it
    // moves by exactly one unit. A break or a longer word may push text to other lines, and then
    // the fresh box alone says what is right.
    if (!typed.contains(u'\n') && typed.size() == 1)
        QCOMPARE(box->positionAt(below), at + 1);
    QCOMPARE(box->characterRect(at + 1), fresh.characterRect(at + 1));
}

void tst_TextBox::undoAndRedoKeys()
{
    TextBox *box = show(u"ab"_qs);
    QTest::keyClick(box, Qt::Key_End);
    typeText(box, u"c"_qs);
    typeText(box, u"d"_qs);
    // The two letters were typed one after the other and form a single step, so one undo gives
    // "ab" and not "abc".
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"ab"_qs);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box->text(), u"abcd"_qs);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box->text(), u"abcd"_qs);
    // Ctrl+Backspace deletes the word before the caret; the redo has left the caret behind "abcd",
    // so nothing remains.
    QTest::keyClick(box, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(box->text(), u""_qs);
}

void tst_TextBox::mouseSelectsCharactersWordsAndLines()
{
    TextBox *box = show(u"alpha beta gamma\r\nsecond line"_qs, QSize(400, 100));
    const QRect beta = box->characterRect(7);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, beta.center());
    QCOMPARE(box->selectedText(), u"beta"_qs);
    // Sent within the double-click interval and at the same place, this press counts as the third
    // of a triple click.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, beta.center());
    QCOMPARE(box->selectedText(), u"alpha beta gamma\r\n"_qs); // the third click: the line

    // A drag from "alpha" to the second line selects across the CR LF.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(300, 90));
    // Once the double-click interval has passed, the next press starts a new count; otherwise it
    // could be taken as part of a multiple click and select by words or paragraphs.
    QTest::qWait(QApplication::doubleClickInterval() + 10);
    const QPoint from = box->characterRect(1).center();
    const QPoint to = box->characterRect(20).center();
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, from);
    // A move has no button of its own, so the first button argument is none, while the second says
    // that the left one is held; that is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, box->viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(box->selectionStart(), 1);
    // The first line is 16 units and its CR LF takes 16 and 17, so the second starts at 18 and 20
    // is its third letter. The end lies before that letter, which leaves "se" as the last part
    // selected.
    QCOMPARE(box->selectionEnd(), 20);
    QCOMPARE(box->selectedText(), u"lpha beta gamma\r\nse"_qs);
}

void tst_TextBox::tripleClickSelectsTheParagraphWithItsBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("click"); // the character clicked on
    QTest::addColumn<int>("dragTo"); // the character that the mouse is then dragged to, or -1
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caret");

    const QString sep = QString(QChar(0x2028));
    const QString par = QString(QChar(0x2029));
    // The break belongs to the paragraph before it: "two" is 4 to 6 and its LF is 7, so the
    // selection runs from 4 to 8 and the caret ends at 8.
    QTest::newRow("LF") << u"one\ntwo\nthree"_qs << 5 << -1 << u"two\n"_qs << 8;
    QTest::newRow("CR LF is one break")
        << u"one\r\ntwo\r\nthree"_qs << 6 << -1 << u"two\r\n"_qs << 10;
    QTest::newRow("lone CR") << u"one\rtwo\rthree"_qs << 5 << -1 << u"two\r"_qs << 8;
    QTest::newRow("U+2028") << (u"one"_qs + sep + u"two"_qs + sep + u"three"_qs) << 5 << -1
                            << (u"two"_qs + sep) << 8;
    QTest::newRow("U+2029") << (u"one"_qs + par + u"two"_qs + par + u"three"_qs) << 5 << -1
                            << (u"two"_qs + par) << 8;
    QTest::newRow("on the break itself")
        << u"one\r\ntwo\r\nthree"_qs << 8 << -1 << u"two\r\n"_qs << 10;
    QTest::newRow("last paragraph, no break") << u"one\r\ntwo"_qs << 6 << -1 << u"two"_qs << 8;
    // Unit 4 is the second LF, which is the whole of the empty paragraph, so one unit is selected
    // and the caret goes to 5.
    QTest::newRow("empty paragraph") << u"one\n\nthree"_qs << 4 << -1 << u"\n"_qs << 5;
    QString words = u"first\n"_qs;
    for (int i = 0; i < 40; ++i)
        words += u"word "_qs;
    // The paragraph starts at 6 and has 40 times 5 units and a CR LF, 202 in all, so its end is at
    // 208.
    words += u"\r\nlast"_qs;
    // Character 6 + 60 lies on the paragraph's second visual line or further down (the test
    // checks that).
    QTest::newRow("wrapped paragraph") << words << 6 + 60 << -1 << words.mid(6, 202) << 208;
    // The drag takes in whole paragraphs: "three" is 9 to 13 and its LF is 14, so a drag to 12
    // extends the selection to 15.
    QTest::newRow("drag down over the next paragraph")
        << u"one\ntwo\r\nthree\nfour"_qs << 5 << 12 << u"two\r\nthree\n"_qs << 15;
    QTest::newRow("drag down into the last paragraph")
        << u"one\ntwo\nthree"_qs << 5 << 10 << u"two\nthree"_qs << 13;
    // Dragging up turns the selection round: the clicked paragraph stays selected to its end at 15
    // and the caret goes to the start of the first one, at 0.
    QTest::newRow("drag up over the paragraph before")
        << u"one\r\ntwo\nthree\n"_qs << 11 << 1 << u"one\r\ntwo\nthree\n"_qs << 0;
    QTest::newRow("drag within the paragraph keeps it")
        << u"one\ntwo words\nthree"_qs << 5 << 10 << u"two words\n"_qs << 14;
}

void tst_TextBox::tripleClickSelectsTheParagraphWithItsBreak()
{
    QFETCH(QString, text);
    QFETCH(int, click);
    QFETCH(int, dragTo);
    QFETCH(QString, selected);
    QFETCH(int, caret);
    TextBox *box = show(text, QSize(300, 200));
    QWidget *viewport = box->viewport();
    const QPoint point = box->characterRect(click).center();
    // Of the rows, this holds for the wrapped paragraph alone, whose click is at 66; it makes sure
    // that the width really has put that character on a later line.
    if (click > 60)
        QVERIFY(point.y() > box->characterRect(6).bottom()); // below the paragraph's first line
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    // A press without its release, so the third click is still held down and the move below can
    // extend the selection by paragraphs.
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    QPoint release = point;
    if (dragTo >= 0) {
        release = box->characterRect(dragTo).center();
        QMouseEvent move(QEvent::MouseMove, release, viewport->mapToGlobal(release), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, release);
    QCOMPARE(box->selectedText(), selected);
    QCOMPARE(box->cursorPosition(), caret);
    QCOMPARE(box->text(), text);
}

void tst_TextBox::dropFromAnotherProgramInsertsExactly()
{
    TextBox *box = show(u"ab"_qs);
    QMimeData data;
    data.setText(u"x\r\ny\0"_qs);
    // The left edge of "b", so the drop goes in at position 1, between the two letters.
    const QPoint at = box->characterRect(1).topLeft() + QPoint(0, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &drop);
    QCOMPARE(box->text(), u"ax\r\ny\0b"_qs);
}

void tst_TextBox::dropTakesTextAsQtGivesIt_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QList<QByteArray>>("data");
    QTest::addColumn<QString>("inserted"); // null: refused
    const QString utf8 = u"text/plain;charset=utf-8"_qs;
    QTest::newRow("text") << QStringList {u"text/plain"_qs} << QList<QByteArray> {"x\r\ny"}
                          << u"x\r\ny"_qs;
    // The size is passed because a QByteArray made from a char pointer ends at the first NUL. The
    // six bytes are three letters, two bytes for the accented one and the NUL, and they decode to
    // five units.
    QTest::newRow("UTF-8 named with its encoding alone, a final NUL")
        << QStringList {utf8} << QList<QByteArray> {QByteArray("caf\xc3\xa9\0", 6)}
        << u"caf\u00e9\0"_qs;
    // The two formats hold different data, so the result shows which one was taken: the NUL can
    // only have come from the one that names its encoding.
    QTest::newRow("both: the UTF-8 as it came, where Qt's text may be cut")
        << QStringList {u"text/plain"_qs, utf8} << QList<QByteArray> {"cut", QByteArray("cut\0", 4)}
        << u"cut\0"_qs;
    // Null and not merely empty, since isNull() is what the test reads as a refusal. Joined
    // between "a" and "b" it adds nothing, so the expected text is the old one.
    QTest::newRow("a picture: refused")
        << QStringList {u"image/png"_qs} << QList<QByteArray> {"\x89PNG"} << QString();
}

void tst_TextBox::dropTakesTextAsQtGivesIt()
{
    QFETCH(QStringList, formats);
    QFETCH(QList<QByteArray>, data);
    QFETCH(QString, inserted);
    TextBox *box = show(u"ab"_qs);
    QMimeData mime;
    for (qsizetype i = 0; i < formats.size(); ++i)
        mime.setData(formats.at(i), data.at(i));
    QCOMPARE(TextBox::takesDrop(mime), !inserted.isNull());
    const QPoint at = box->characterRect(1).topLeft() + QPoint(0, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    QCOMPARE(enter.isAccepted(), !inserted.isNull());
    // The drop is sent even when the enter event was refused, so a picture must also leave the
    // text alone if a drop arrives all the same.
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &drop);
    QCOMPARE(box->text(), u"a"_qs + inserted + u"b"_qs);
}

void tst_TextBox::contextMenuOffersWhatCanBeDone_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("enabled");
    // The names are listed in menu order and with their & marks, as QAction::text() gives them, so
    // a changed order or accelerator has to be changed here too.
    QTest::newRow("nothing selected, empty clipboard")
        << false << u""_qs << QStringList {u"Select All"_qs};
    QTest::newRow("a selection, clipboard text")
        << true << u"x"_qs << QStringList {u"&Undo"_qs,  u"Cu&t"_qs,   u"&Copy"_qs,
                                           u"&Paste"_qs, u"Delete"_qs, u"Select All"_qs};
}

void tst_TextBox::contextMenuOffersWhatCanBeDone()
{
    QFETCH(bool, selected);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, enabled);
    TextBox *box = show(u"one two"_qs);
    if (selected) {
        // Typing goes before the selection, because a character typed over a selection would
        // replace it.
        typeText(box, u"z"_qs); // something to undo
        box->setSelection(0, 3);
    }
    m_clipboard = clipboard;
    QStringList got;
    // The menu runs its own event loop, so sendEvent() below returns only after the menu has
    // closed. The look at its actions is therefore queued beforehand and runs inside that loop,
    // and closing the popup is what lets the test go on.
    QTimer::singleShot(0, this, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        for (QAction *action : popup->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                got << action->text();
        }
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            box->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box->viewport(), &event);
    QCOMPARE(got, enabled);
}

void tst_TextBox::controlCharactersAreDrawnVisibly()
{
    // Control characters appear as the letter that is 0x40 away: NUL as @, 0x1b as [ (0x5b), 0x7f
    // as ? (0x3f) and U+0085 as E (0x45). The tab stays a tab.
    QCOMPARE(TextBox::displayCopy(u"a\0\x1b\t\x7f\u0085"_qs), u"a@[\t?E"_qs);
    // A high surrogate without its partner is shown as U+FFFD, while the real pair after it stays
    // whole, so pairs must be recognised before single units are replaced.
    const QString lone = QString(QChar(0xd800)) + u"\U0001F600"_qs;
    QCOMPARE(TextBox::displayCopy(lone), QString(QChar(0xfffd)) + u"\U0001F600"_qs);
    // A text of NULs shows ink; the stored text is untouched.
    TextBox *box = show(QString(40, QChar(0)));
    QVERIFY(inkIn(box->viewport()->grab().toImage()) > 20);
    QCOMPARE(box->text(), QString(40, QChar(0)));
}

void tst_TextBox::linesOfAParagraphShareItsDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightToLeft"); // of the paragraph that the last line is in

    const QString hebrew = u"\u05e9\u05dc\u05d5\u05dd "_qs;
    const QString arabic = u"\u0645\u0631\u062d\u0628\u0627 "_qs;
    // A paragraph takes its direction from its first strongly directional character, so the later
    // lines here hold nothing but Latin words and still run right to left.
    QTest::newRow("Hebrew first, a Latin line after") << hebrew + u"word "_qs.repeated(60) << true;
    QTest::newRow("Latin first, an Arabic line after")
        << u"word "_qs.repeated(3) + arabic.repeated(60) << false;
    QTest::newRow("a second paragraph of its own")
        << u"word\r\n"_qs + arabic.repeated(2) + u"word "_qs.repeated(60) << true;
}

void tst_TextBox::linesOfAParagraphShareItsDirection()
{
    QFETCH(QString, text);
    QFETCH(bool, rightToLeft);
    TextBox *box = show(text);
    // Right goes forward in a left-to-right paragraph, back in a right-to-left one, on
    // every line of it, whatever the line holds: here the last, in the last word.
    const qsizetype inside = text.size() - 3;
    // A line that starts beyond 40 is a wrapped one well after the paragraph's start, so its
    // direction cannot have come from its own first word.
    QVERIFY(box->visualLineAround(inside).first > 40);
    box->setCursorPosition(inside);
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(box->cursorPosition(), rightToLeft ? inside - 1 : inside + 1);
    // Typed there: the paragraph keeps its direction.
    QTest::keyClicks(box, "x");
    box->setCursorPosition(inside);
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(box->cursorPosition(), rightToLeft ? inside - 1 : inside + 1);
}

void tst_TextBox::onlyVisibleLinesAreWrappedAtOpening()
{
    QString line;
    for (int i = 0; i < 200000; ++i)
        line += u"word "_qs;
    // Opened with the first screen wrapped; the rest follows in idle time.
    auto fresh = std::make_unique<TextBox>();
    fresh->resize(300, 200);
    fresh->setText(line);
    // The box has not been shown and no event loop has run since setText(), so these are the lines
    // wrapped at once out of a million units.
    QVERIFY(fresh->visualLines() < 100);
    QVERIFY(fresh->verticalScrollBar()->maximum() > 1000); // estimated
    fresh.reset();
    TextBox *box = show(line);
    QTRY_VERIFY(box->isWrapComplete());
    const int lines = box->visualLines();
    // The bar counts in visual lines and its maximum is the topmost line of the last page, so
    // maximum and page together make the number of lines.
    QCOMPARE(box->verticalScrollBar()->maximum() + box->verticalScrollBar()->pageStep(), lines);
    // Ctrl+End shows the last line.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box->cursorPosition(), line.size());
    QCOMPARE(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    // A narrower box wraps again.
    box->resize(150, 200);
    QTRY_VERIFY(box->isWrapComplete());
    QVERIFY(box->visualLines() > lines);
    QCOMPARE(box->text(), line);
}

void tst_TextBox::endOfAHugeLineShowsAtTheBarsEnd_data()
{
    QTest::addColumn<int>("megs"); // millions of code units in one line
    QTest::addColumn<bool>("drag"); // the scroll bar dragged to its end, else Ctrl+End

    // 1: wrapped on to the end at once; 20: its end found from near it.
    for (const int megs : {1, 20}) {
        QTest::addRow("%d M, Ctrl+End", megs) << megs << false;
        QTest::addRow("%d M, bar dragged", megs) << megs << true;
    }
}

void tst_TextBox::endOfAHugeLineShowsAtTheBarsEnd()
{
    QFETCH(int, megs);
    QFETCH(bool, drag);
    // Short words first, so that the first screen's lines make the estimate too low.
    QString text;
    // The loop can overshoot by 29 units at most, as its phrase is 30 long; with the closing 7 and
    // the one typed later, 100 spare units are enough to avoid moving a buffer of this size.
    text.reserve(megs * 1000000 + 100);
    for (int i = 0; i < 400; ++i)
        text += u"a b "_qs;
    while (text.size() < megs * 1000000)
        text += u"\u05e9\u05dc\u05d5\u05dd and wonderful\u0301 words, \U0001F600 "_qs;
    text += u"THE END"_qs;
    TextBox *box = show(text);
    QScrollBar *bar = box->verticalScrollBar();
    // If the lines were all known already, the rest would show nothing about reaching the end of a
    // text that is still being wrapped.
    QVERIFY(!box->isWrapComplete());
    // Takes text by reference, so after the "!" is typed it looks for the new end and not for the
    // old one.
    const auto endShown = [box, bar, &text] {
        const QRect end = box->characterRect(text.size());
        return bar->value() == bar->maximum() && end.top() >= 0
            && end.bottom() < box->viewport()->height();
    };
    if (drag) {
        // Holding the slider down around the change gives the box the press, move and release of a
        // real drag, where a plain setValue() would give just the change.
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum());
        bar->setSliderDown(false);
    } else {
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(box->cursorPosition(), text.size());
        // Typed there, and up a line and back.
        QTest::keyClicks(box, "!");
        text += u'!';
        QTest::keyClick(box, Qt::Key_Up);
        // Up must have gone to another line, not merely to the last line's start or nowhere: the
        // closing words alone are shorter than the ten units asked for.
        QVERIFY(box->cursorPosition() < text.size() - 10);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    }
    QVERIFY(endShown());
    // The lowest line of the view must hold the end of the text, which catches a view that reports
    // its maximum but shows lines from further up.
    const qsizetype bottom = box->positionAt(QPoint(5, box->viewport()->height() - 5));
    QVERIFY(bottom > text.size() - 200);
    // As the lines above are found, the thumb stays at the end and the end in view.
    while (!box->isWrapComplete()) {
        // A very short wait lets some idle work happen and returns, so the position is checked
        // many times on the way and not just when the wrap is done.
        QTest::qWait(1);
        QVERIFY(endShown());
    }
    QVERIFY(endShown());
    // The last lines may be found by a paint rather than an idle slice; the bar takes their
    // count at the idle wrap's next turn.
    QTRY_COMPARE(bar->maximum() + bar->pageStep(), box->visualLines());
    QVERIFY(endShown());
    QCOMPARE(box->text(), text);
}

void tst_TextBox::bigEditsLeaveTheirLinesToIdleTime()
{
    // A key at the start of a long line of digits (every line after it moves) and a paste
    // of it all: the text is exact at once, the lines after the edit are found in idle time
    // under the busy cursor, and undo and redo are exact at once too.
    const QString digits = QString(1 << 21, u'7');
    TextBox *box = show(digits);
    box->wrapAll();
    const int lines = box->visualLines();
    QCOMPARE(box->viewport()->cursor().shape(), Qt::IBeamCursor);
    QTest::keyClicks(box, "1");
    QCOMPARE(box->text(), u"1"_qs + digits);
    QVERIFY(!box->isWrapComplete());
    // visualLines() counts the lines found so far, so the drop below a tenth shows that the key
    // did not wrap the rest before returning.
    QVERIFY(box->visualLines() < lines / 10);
    QCOMPARE(box->viewport()->cursor().shape(), Qt::BusyCursor);
    QTRY_VERIFY(box->isWrapComplete());
    QCOMPARE(box->viewport()->cursor().shape(), Qt::IBeamCursor);
    m_clipboard = digits;
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), u"1"_qs + digits + digits);
    // The key left the caret at 1, so after the paste it is behind the first copy of the digits,
    // with the old ones following.
    QCOMPARE(box->cursorPosition(), 1 + digits.size());
    QVERIFY(!box->isWrapComplete());
    // Undo comes while the pasted lines are still being found, so an unfinished wrap must not hold
    // it up or alter its result.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), u"1"_qs + digits);
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box->text(), u"1"_qs + digits + digits);
    QTRY_VERIFY(box->isWrapComplete());
    QCOMPARE(box->viewport()->cursor().shape(), Qt::IBeamCursor);
    // All found, they are the lines of the same text opened afresh.
    TextBox fresh;
    fresh.resize(box->size());
    fresh.setText(box->text());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTRY_VERIFY(fresh.isWrapComplete());
    QCOMPARE(box->visualLines(), fresh.visualLines());
}

void tst_TextBox::inputMethodComposesAndSeesAWindow()
{
    QString text(100000, u'a');
    TextBox *box = show(text);
    box->setCursorPosition(50000);
    QInputMethodEvent preedit(u"ka"_qs, {});
    QApplication::sendEvent(box, &preedit);
    QCOMPARE(box->text(), text); // a preedit is not text yet
    // The composition drawn as the input method asks (underlined), the text unchanged.
    const QImage plain = box->viewport()->grab().toImage();
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent underlined(
        u"ka"_qs,
        {{QInputMethodEvent::TextFormat, 0, 2, QVariant::fromValue<QTextFormat>(underline)}});
    QApplication::sendEvent(box, &underlined);
    QCOMPARE(box->text(), text);
    QVERIFY(box->viewport()->grab().toImage() != plain);
    QInputMethodEvent commit;
    commit.setCommitString(u"\u304b"_qs);
    QApplication::sendEvent(box, &commit);
    text.insert(50000, u"\u304b"_qs);
    QCOMPARE(box->text(), text);
    const QString around = box->inputMethodQuery(Qt::ImSurroundingText).toString();
    // An input method may ask for the surrounding text at every key, so it gets a window of at
    // most 2049 units and not all 100001.
    QVERIFY(around.size() <= 2048 + 1);
    // The cursor is counted from the start of that window, not of the text, so the unit before it
    // must be the character just committed.
    const int at = box->inputMethodQuery(Qt::ImCursorPosition).toInt();
    QCOMPARE(around.mid(at - 1, 1), u"\u304b"_qs);
    QVERIFY(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid());
}

void tst_TextBox::clickEndsTheComposition()
{
    // A click elsewhere while the input method composes ends the composition: nothing of it
    // stays drawn, where it was or at the caret, and the text is as it was.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a caret that does not blink between the pictures
    // The flash time belongs to the whole application. The guard puts it back even when a failed
    // QCOMPARE leaves the method early.
    const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    const QString text = u"first line\nsecond line\nthird line"_qs;
    TextBox *box = show(text);
    box->setCursorPosition(5);
    QInputMethodEvent preedit(u"kakaka"_qs, {});
    QApplication::sendEvent(box, &preedit);
    // repaint() paints at once, so the composition has really been drawn before the click has to
    // remove it.
    box->viewport()->repaint(); // the composition shown
    const int height = box->fontMetrics().height();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * height + height / 2));
    QCOMPARE(box->text(), text);
    // The point is two and a half line heights down, on the third line, which starts at 11 + 12 =
    // 23; a caret still at 5 would mean that the click was swallowed by the composition.
    QVERIFY(box->cursorPosition() > 20);
    const QImage afterClick = box->viewport()->grab().toImage();
    // An event with neither preedit nor commit text. The pictures before and after it must be
    // equal, so the click itself has to have cleared everything.
    QInputMethodEvent none; // what an input method sends to end a composition
    QApplication::sendEvent(box, &none);
    QCOMPARE(box->viewport()->grab().toImage(), afterClick);
    QCOMPARE(box->text(), text);
}

void tst_TextBox::accessibleTextIsReadInBoundedPieces()
{
    QString text = u"first line\r\nsecond"_qs;
    text += QString(3 << 20, u'z');
    TextBox *box = show(text);
    box->setCursorPosition(14);
    // The interface belongs to Qt's accessibility cache, so it is not deleted here.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QAccessibleTextInterface *textIface = iface->textInterface();
    QVERIFY(textIface);
    QVERIFY(iface->editableTextInterface());
    QCOMPARE(textIface->characterCount(), text.size());
    QCOMPARE(textIface->cursorPosition(), 14);
    // The whole text asked for: its first piece, at once.
    QCOMPARE(textIface->text(0, -1).size(), TextBox::kAccessibleChunk);
    QCOMPARE(textIface->text(3, 10), u"st line"_qs);
    int start = 0;
    int end = 0;
    QCOMPARE(textIface->textAtOffset(2, QAccessible::WordBoundary, &start, &end), u"first"_qs);
    // Offset 10 is the CR, and the character there comes back as the whole CR LF, in step with how
    // the caret moves.
    QCOMPARE(textIface->textAtOffset(10, QAccessible::CharBoundary, &start, &end), u"\r\n"_qs);
    QCOMPARE(textIface->textAtOffset(3, QAccessible::LineBoundary, &start, &end),
             u"first line\r\n"_qs);
    // What follows the word "first" is the space at 5, because spaces between words count as
    // pieces of their own.
    QCOMPARE(textIface->textAfterOffset(3, QAccessible::WordBoundary, &start, &end), u" "_qs);
    QCOMPARE(start, 5);
    // Far into the text, without reading it all.
    const QString far = textIface->textAtOffset(int(text.size()) - 5,
                                                QAccessible::ParagraphBoundary, &start, &end);
    // The paragraph is over three million units long, so it comes as a bounded piece; since the
    // offset is five from the end, that piece has to reach the end of the text.
    QVERIFY(!far.isEmpty() && far.size() <= 8192);
    QCOMPARE(end, text.size());
    textIface->setSelection(0, 0, 5);
    QCOMPARE(box->selectedText(), u"first"_qs);
}

// Creates the QApplication that the widgets need and runs the private slots. The moc output is
// included after it because a Q_OBJECT class declared in a .cpp needs its generated code in the
// same translation unit.
QTEST_MAIN(tst_TextBox)
#include "tst_textbox.moc"
