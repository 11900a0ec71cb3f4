// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "fakeplatform.h"
#include "modal.h"

#include "help/frmhelp.h"
#include "main/frmstashbay.h"
#include "main/helpsnapshots.h"
#include "platform/art.h"
#include "platform/twips.h"

#include "platform/platform.h"
#include "slots/slots.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// Checks the help window: its layout and texts, the way links and Back buttons switch between its
// four pages, its pictures, and its life beside the main window. The pages are addressed by their
// index here: 0 is the home page, 1 using, 2 viewing and 3 protecting entries. init() opens a
// fresh window before each test and data row, and cleanup() closes what is left and insists that
// it is destroyed. Tests that need the main window close that first window and point m_help at the
// one the main window opens.
const QStringList kPages
    = {u"PicWhiteEnter"_qs, u"PicWhiteUsing"_qs, u"PicWhiteViewing"_qs, u"PicWhiteProtect"_qs};

/// A control's design rectangle in pixels, within its page's border.
QRect onPage(const QWidget *page, const QRect &twips)
{
    // A child's position counts from the outer corner of its parent, border included, while the
    // design counts from inside it. With a border of 2, a design corner of 0,0 is expected at 2,2.
    // The cast is unchecked, so page has to be a QFrame; a QLabel is one too.
    const int inset = static_cast<const QFrame *>(page)->frameWidth();
    return Twips::rect(twips).translated(inset, inset);
}

QList<Frmhelp *> helpWindows()
{
    QList<Frmhelp *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Windows that are closed but not yet deleted are still among the top-level widgets; the
        // visibility test leaves them out.
        if (auto *help = qobject_cast<Frmhelp *>(widget); help && help->isVisible())
            found.append(help);
    }
    return found;
}

} // namespace

// Holds one help window per test, with the platform and slots that a main window needs when a test
// builds one.
class tst_Frmhelp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowAsDesigned();
    void pageSwitchFollowsTheTree_data();
    void pageSwitchFollowsTheTree();
    void accessKeyPressesTheVisibleBack();
    void labelsAsDesigned_data();
    void labelsAsDesigned();
    void picturesAreTakenFromTheWindows();
    void picturesCoverNoOtherControl();
    void hotSpotsShowTipsAndDoNothing_data();
    void hotSpotsShowTipsAndDoNothing();
    void helpChosenAgainKeepsOneWindowOnItsPage();
    void closedHelpOpensAgainAtHome();
    void helpOutlivesTheMainWindow();

private:
    // Finds a named control at any depth below the current help window. A missing one ends the
    // whole run through qFatal, because QVERIFY leaves by a plain return, which a function with a
    // result cannot use. Callers may therefore use the pointer unchecked, but m_help must not be
    // null.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        auto *widget = m_help->findChild<T *>(name);
        if (!widget)
            qFatal("no child %s", qPrintable(name));
        return widget;
    }
    // The click is sent straight to the centre of the named widget, so the control need not be
    // under the real mouse pointer.
    void click(const QString &name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    QString shownPage() const;

    FakePlatform m_platform;
    Slots m_slots;
    // Turns null by itself when the window is destroyed, which is how the tests see that closing
    // deletes it. Tests may point it at another window.
    QPointer<Frmhelp> m_help;
};

void tst_Frmhelp::init()
{
    // Nothing here deletes the window: it deletes itself on closing, so each test has to end with
    // it closed, which cleanup() sees to.
    m_help = new Frmhelp(m_platform, takeHelpPictures());
    m_help->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_help.data()));
}

void tst_Frmhelp::cleanup()
{
    // helpWindows() returns a list of its own, so closing windows does not disturb the loop.
    for (Frmhelp *help : helpWindows())
        help->close();
    // A window with WA_DeleteOnClose is deleted through a posted event. Delivering that event now
    // makes the checks below see the result, and keeps the window out of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_help.isNull());
    QCOMPARE(visibleTopLevelCount(), 0);
    QCOMPARE(m_platform.messages.size(), 0);
}

// Names the page on view. Were two pages shown at once, the result would be both names joined by a
// plus sign, and with none it would be empty; neither equals an entry of kPages, so one comparison
// also proves that exactly one page is shown.
QString tst_Frmhelp::shownPage() const
{
    QStringList shown;
    for (const QString &page : kPages) {
        // isVisibleTo asks whether the page would show if the window did, so the answer does not
        // depend on the window being on screen.
        if (child(page)->isVisibleTo(m_help))
            shown.append(page);
    }
    return shown.join(u'+');
}

void tst_Frmhelp::windowAsDesigned()
{
    QCOMPARE(m_help->windowTitle(), u"Stashbay Help"_qs);
    QVERIFY(!m_help->windowIcon().isNull());
    QCOMPARE(m_help->parentWidget(), nullptr);
    QVERIFY(m_help->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_help->windowType(), Qt::Window); // in the task bar
    const Qt::WindowFlags flags = m_help->windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_help->size(), Twips::size(7185, 6030));
    QCOMPARE(m_help->minimumSize(), m_help->maximumSize());

    auto *bar = child(u"PicBar"_qs);
    QCOMPARE(bar->geometry(), Twips::rect(0, 0, 7185, 370));
    // Both Back buttons have the same place in the bar, so the page tests check that one of them
    // is hidden.
    for (const QString &name : {u"CmdUsingBack"_qs, u"CmdViewingBack"_qs}) {
        auto *back = child<QPushButton>(name);
        QCOMPARE(back->parentWidget(), bar);
        QCOMPARE(back->geometry(), onPage(bar, {0, 0, 900, 320}));
        QCOMPARE(back->text(), u"&Back"_qs);
    }
    // In the order of kPages: the viewing page has VScroll4 and the protecting page VScroll3, so
    // sorting this list would pair them wrongly.
    const QStringList bars = {u"VScroll1"_qs, u"VScroll2"_qs, u"VScroll4"_qs, u"VScroll3"_qs};
    for (qsizetype i = 0; i < kPages.size(); ++i) {
        auto *page = child<QFrame>(kPages[i]);
        QCOMPARE(page->geometry(), Twips::rect(0, 360, 7180, 5660));
        QCOMPARE(page->palette().color(page->backgroundRole()), QColor(Qt::white));
        QVERIFY(page->autoFillBackground());
        auto *scroll = child<QScrollBar>(bars[i]);
        QCOMPARE(scroll->parentWidget(), page);
        QCOMPARE(scroll->geometry(), onPage(page, {6910, 0, 210, 5590}));
        QCOMPARE(scroll->orientation(), Qt::Vertical);
        // The scroll bars are part of the look alone and stay disabled.
        QVERIFY(!scroll->isEnabled());
    }
}

// Each row lists the controls to click, in order, from a newly opened window, then the page
// reached and the state of both Back buttons. The first button serves pages 0 and 1 and is
// disabled on page 0; the second serves pages 2 and 3.
void tst_Frmhelp::pageSwitchFollowsTheTree_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("usingVisible");
    QTest::addColumn<bool>("usingEnabled");
    QTest::addColumn<bool>("viewingVisible");
    QTest::addColumn<bool>("viewingEnabled");

    const QString home = u"Lbl1Using"_qs;
    const QString box = u"Lbl2Line3Link"_qs;
    const QString window = u"Lbl2Line6Link"_qs;
    const QString usingBack = u"CmdUsingBack"_qs;
    const QString viewingBack = u"CmdViewingBack"_qs;
    QTest::newRow("loaded") << QStringList {} << kPages[0] << true << false << false << true;
    QTest::newRow("Using Stashbay")
        << QStringList {home} << kPages[1] << true << true << false << true;
    // The first button is hidden here yet still enabled, as page 1 left it.
    QTest::newRow("a message box will appear")
        << QStringList {home, box} << kPages[3] << false << true << true << true;
    QTest::newRow("new window") << QStringList {home, window} << kPages[2] << false << true << true
                                << true;
    QTest::newRow("Back from Protecting Entries")
        << QStringList {home, box, viewingBack} << kPages[1] << true << true << false << true;
    QTest::newRow("Back from Viewing Entries")
        << QStringList {home, window, viewingBack} << kPages[1] << true << true << false << true;
    QTest::newRow("Back from Using Stashbay")
        << QStringList {home, usingBack} << kPages[0] << true << false << false << true;
    // Traced: page 0 to 1 by the home link, 1 to 2 by the window link, then back to 1 and to 0,
    // where the first button is disabled again.
    QTest::newRow("Back, Back from Viewing Entries")
        << QStringList {home, window, viewingBack, usingBack} << kPages[0] << true << false << false
        << true;
    // A click on the disabled button must change nothing, so the expected values are those of the
    // "loaded" row.
    QTest::newRow("disabled Back on the home page")
        << QStringList {usingBack} << kPages[0] << true << false << false << true;
    QTest::newRow("texts and pictures are no links")
        << QStringList {u"Lbl1Line1"_qs, u"PicTabbed"_qs, u"Lbl1Title"_qs} << kPages[0] << true
        << false << false << true;
}

void tst_Frmhelp::pageSwitchFollowsTheTree()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, page);
    QFETCH(bool, usingVisible);
    QFETCH(bool, usingEnabled);
    QFETCH(bool, viewingVisible);
    QFETCH(bool, viewingEnabled);
    for (const QString &name : clicks)
        click(name);
    // The page is compared first, so a wrong turn is reported as such and not as a wrong button
    // state.
    QCOMPARE(shownPage(), page);
    auto *usingBack = child(u"CmdUsingBack"_qs);
    auto *viewingBack = child(u"CmdViewingBack"_qs);
    QCOMPARE(usingBack->isVisibleTo(m_help), usingVisible);
    QCOMPARE(usingBack->isEnabled(), usingEnabled);
    QCOMPARE(viewingBack->isVisibleTo(m_help), viewingVisible);
    QCOMPARE(viewingBack->isEnabled(), viewingEnabled);
}

void tst_Frmhelp::accessKeyPressesTheVisibleBack()
{
    // Shortcuts work in the active window, so the keys would be lost without waiting for this.
    m_help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_help.data()));
    // The access key animates a click: the button goes down at once and is clicked when it
    // comes up a moment later. Once no Back button is down, whatever the key did has landed.
    const auto altB = [this] {
        // Sent to the window and not to a button: both buttons carry the same access key, and the
        // window has to find the one that is shown.
        QTest::keyClick(m_help->windowHandle(), Qt::Key_B, Qt::AltModifier);
        for (const QString &name : {u"CmdUsingBack"_qs, u"CmdViewingBack"_qs}) {
            auto *back = child<QAbstractButton>(name);
            QVERIFY(back);
            // QTRY_VERIFY keeps the event loop running while it waits, which the timer of the
            // animated click needs in order to fire.
            QTRY_VERIFY(!back->isDown());
        }
    };
    // On the home page the visible Back is disabled, so the key must leave the page as it is.
    altB();
    QCOMPARE(shownPage(), kPages[0]);
    click(u"Lbl1Using"_qs);
    click(u"Lbl2Line6Link"_qs);
    // From the viewing page the key leads to page 1 and no further; had both buttons answered, the
    // home page would show.
    altB();
    QCOMPARE(shownPage(), kPages[1]);
    altB();
    QCOMPARE(shownPage(), kPages[0]);
    // Home again, with the button disabled again: a further press has nowhere to go.
    altB();
    QCOMPARE(shownPage(), kPages[0]);
}

// Each row is named after the label it describes. The rectangle is in twips within the page, and
// for one-line labels just its corner counts, because their width follows the text. Texts are
// compared exactly, so double spaces and the space that ends "Numbered Buttons " matter.
void tst_Frmhelp::labelsAsDesigned_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QRect>("design"); // twips
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<QString>("text");

    QTest::newRow("Lbl1Title") << u"PicWhiteEnter"_qs << QRect(120, 0, 2955, 540) << u"Title"_qs
                               << true << u"Stashbay v1.03"_qs;
    QTest::newRow("Lbl1Line1")
        << u"PicWhiteEnter"_qs << QRect(120, 765, 6660, 1335) << u"Body"_qs << false
        << u"Stashbay is an easy to use clipboard storage system which enables the "
           u"user to store up to 15 separate clipboard entries at a time. The "
           u"compact tabbed interface allows you to leave Stashbay visible on the "
           u"desktop while working within other applications.  Text editors and "
           u"word processors, HTML editors, programming tools, etc., etc., etc. "
           u"Stashbay can be used alongside any program which involves working "
           u"with text."_qs;
    QTest::newRow("Lbl1Line2")
        << u"PicWhiteEnter"_qs << QRect(120, 3015, 6615, 975) << u"Body"_qs << false
        << u"Stashbay will allow you to store up to 15 separate entries, five "
           u"entries per tab. This compact design allows you to leave the "
           u"application on your desktop while working within other programs. "
           u"Click one of the three tabs to quickly switch between saved entries."_qs;
    QTest::newRow("Lbl1Line3")
        << u"PicWhiteEnter"_qs << QRect(120, 4005, 6375, 660) << u"Body"_qs << false
        << u"Stashbay only enters the selections you choose to enter,  and "
           u"eliminates the possibility of accidentally overwriting a needed entry "
           u"by warning you before replacing existing text."_qs;
    QTest::newRow("Lbl1Using") << u"PicWhiteEnter"_qs << QRect(1335, 5040, 1710, 285)
                               << u"HomeLink"_qs << true << u"Using Stashbay"_qs;
    QTest::newRow("Lbl2UsingStashbay") << u"PicWhiteUsing"_qs << QRect(120, 0, 2970, 540)
                                       << u"Title"_qs << true << u"Using Stashbay"_qs;
    QTest::newRow("Lbl2NumberedButtons") << u"PicWhiteUsing"_qs << QRect(600, 705, 2235, 285)
                                         << u"Heading"_qs << true << u"Numbered Buttons "_qs;
    QTest::newRow("Lbl2Line1")
        << u"PicWhiteUsing"_qs << QRect(120, 1095, 6015, 450) << u"Body"_qs << false
        << u"After copying the text you'd like to save, click the numbered button "
           u"next to the entry field of your choice to add a new Stashbay entry."_qs;
    QTest::newRow("Lbl2Line2") << u"PicWhiteUsing"_qs << QRect(120, 1620, 4125, 225) << u"Body"_qs
                               << true
                               << u"When adding to entry fields that are already in use,"_qs;
    // The link stands inside a running sentence as a label of its own. The text before it is
    // designed to end at 120 + 4125 = 4245 and the link starts at 4320 on the same line, which
    // leaves 75 twips between them, or 5 pixels at 96 DPI.
    QTest::newRow("Lbl2Line3Link") << u"PicWhiteUsing"_qs << QRect(4320, 1620, 2280, 225)
                                   << u"Link"_qs << true << u"a message box will appear"_qs;
    QTest::newRow("Lbl2Line4")
        << u"PicWhiteUsing"_qs << QRect(120, 1850, 6495, 480) << u"Body"_qs << false
        << u"asking you if you're sure you'd like to replace the existing entry. "
           u"This gives you the opportunity to abort the action if necessary."_qs;
    QTest::newRow("Lbl2Line9")
        << u"PicWhiteUsing"_qs << QRect(360, 2400, 6210, 450) << u"Body"_qs << false
        << u"Use one of the \"Copy\" buttons located in each entry field to copy "
           u"selections to the clipboard."_qs;
    QTest::newRow("Lbl2Visible") << u"PicWhiteUsing"_qs << QRect(120, 2940, 2190, 285)
                                 << u"Heading"_qs << true << u"Visible Text Entries"_qs;
    QTest::newRow("Lbl2Line5")
        << u"PicWhiteUsing"_qs << QRect(120, 3860, 6375, 945) << u"Body"_qs << false
        << u"If you'd like to give a particular entry an identifying name, click "
           u"on the blue arrow above the entry field of your choice. Once an entry "
           u"has been named, you will see the caption when you hold the cursor "
           u"over the desired entry field. To view a complete entry, click on the "
           u"text in the desired field. This will open a"_qs;
    QTest::newRow("Lbl2Line6Link") << u"PicWhiteUsing"_qs << QRect(120, 4760, 1065, 225)
                                   << u"Link"_qs << true << u"new window"_qs;
    // Continues the line after the link, whose design ends at 120 + 1065 = 1185, again 75 twips
    // before this text.
    QTest::newRow("Lbl2Line7")
        << u"PicWhiteUsing"_qs << QRect(1260, 4760, 5025, 225) << u"Body"_qs << true
        << u"enabling you to view the complete entry, edit the text, and copy"_qs;
    QTest::newRow("Lbl2Line8") << u"PicWhiteUsing"_qs << QRect(120, 5000, 1920, 225) << u"Body"_qs
                               << true << u"the text to the clipboard."_qs;
    QTest::newRow("LblViewingEntries") << u"PicWhiteViewing"_qs << QRect(120, 0, 3075, 540)
                                       << u"Title"_qs << true << u"Viewing Entries"_qs;
    QTest::newRow("LblUseTextBox")
        << u"PicWhiteViewing"_qs << QRect(120, 720, 6525, 450) << u"Body"_qs << false
        << u"Use the text window to view or edit the entry. You can enlarge the "
           u"text window, if necessary, by dragging a window edge to the desired "
           u"size."_qs;
    QTest::newRow("LblEditing")
        << u"PicWhiteViewing"_qs << QRect(3900, 1275, 2895, 1125) << u"Body"_qs << false
        << u"When editing text, the \"Update\" button can be used to update an "
           u"edited entry. This will change the original entry to include the "
           u"changes made in the text box."_qs;
    QTest::newRow("LblManual")
        << u"PicWhiteViewing"_qs << QRect(3900, 2475, 2970, 2490) << u"Body"_qs << false
        << u"This window can also be used to manually create new entries. When "
           u"you've typed the desired text in the text box, just click on the \"Add "
           u"New\" button. This will save the new entry to the previous form. Be "
           u"sure to use the \"Add New\" button when relacing entire entries. This "
           u"resets the entry caption if a name was given to the entry."_qs;
    QTest::newRow("LblToUse")
        << u"PicWhiteViewing"_qs << QRect(120, 4800, 6570, 675) << u"Body"_qs << false
        << u"To use a manually created entry or re-use an existing entry, click on "
           u"one of the Clipboard buttons located just above the text window. This "
           u"will copy the contents of the text box to your Windows clipboard."_qs;
    QTest::newRow("LblProtecting") << u"PicWhiteProtect"_qs << QRect(120, 0, 3405, 540)
                                   << u"Title"_qs << true << u"Protecting Entries"_qs;
    QTest::newRow("LblAvoid")
        << u"PicWhiteProtect"_qs << QRect(240, 3120, 6260, 930) << u"Body"_qs << false
        << u"To avoid accidentally overwriting needed entries, you'll see this "
           u"message box whenever selecting an entry field that is already in  "
           u"use. This gives you the option to abort, if necessary. Click the "
           u"\"Yes\" button to proceed."_qs;
}

void tst_Frmhelp::labelsAsDesigned()
{
    QFETCH(QString, page);
    QFETCH(QRect, design);
    QFETCH(QString, style);
    QFETCH(bool, oneLine);
    QFETCH(QString, text);
    auto *label = child<QLabel>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->parentWidget()->objectName(), page);

    const QRect place = onPage(label->parentWidget(), design);
    QCOMPARE(label->pos(), place.topLeft());
    // One-line labels must not wrap: their width comes from the text, and a wrapping label has no
    // single natural width.
    QCOMPARE(label->wordWrap(), !oneLine);
    if (oneLine)
        QCOMPARE(label->width(), label->sizeHint().width()); // the width of its text
    else
        QCOMPARE(label->size(), place.size());
    QVERIFY(!label->autoFillBackground()); // the page's white shows through

    struct Style
    {
        QString family;
        int points;
        bool bold;
        bool underline;
        QColor colour;
        // Whether the pointer turns into a hand over the label, which marks it as a link.
        bool hand;
    };
    // Taken from the palette and not written as fixed colours, so the test follows the system's
    // theme. Headings use the menu's text colour, which may differ from that of labels.
    const QColor plain = QApplication::palette(label).color(QPalette::WindowText);
    const QColor menuText = QApplication::palette("QMenu").color(QPalette::WindowText);
    const QHash<QString, Style> styles = {
        {u"Title"_qs, {u"Times New Roman"_qs, 24, false, false, QColor(0, 0, 255), false}},
        {u"Body"_qs, {u"Arial"_qs, 9, false, false, plain, false}},
        {u"Heading"_qs, {u"Arial"_qs, 12, true, false, menuText, false}},
        {u"Link"_qs, {u"Arial"_qs, 9, true, true, QColor(0, 128, 0), true}},
        {u"HomeLink"_qs, {u"Arial"_qs, 12, true, true, QColor(0, 128, 0), true}},
    };
    // An unknown style name yields an empty Style of 0 points, which no label's font can match, so
    // a misspelt row fails.
    const Style expected = styles.value(style);
    // The designed face, or its stand-in of the same metrics where this system lacks it.
    QCOMPARE(label->font().family(), Art::designFont(expected.family, 9).family());
    QCOMPARE(label->font().pointSize(), expected.points);
    QCOMPARE(label->font().bold(), expected.bold);
    QCOMPARE(label->font().underline(), expected.underline);
    QCOMPARE(label->palette().color(QPalette::WindowText), expected.colour);
    // The hand is recognised by its hot spot; the other labels keep the plain arrow.
    if (expected.hand)
        QCOMPARE(label->cursor().hotSpot(), QPoint(13, 8));
    else
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
}

void tst_Frmhelp::picturesAreTakenFromTheWindows()
{
    struct Picture
    {
        QString name;
        QString page;
        QPoint place; // twips
        // Compared with a tolerance, since the picture shows real controls whose size depends on
        // the system's style and fonts.
        QSize design; // twips: the size the picture should come close to
    };
    const QList<Picture> pictures = {
        {u"PicTabbed"_qs, kPages[0], {240, 2240}, {2265, 675}},
        {u"PicNumbers"_qs, kPages[1], {120, 700}, {345, 300}},
        {u"PicCopy"_qs, kPages[1], {120, 2440}, {180, 195}},
        {u"PicTextVisible"_qs, kPages[1], {120, 3300}, {2325, 420}},
        {u"PicTextViewer"_qs, kPages[2], {140, 1280}, {3660, 3450}},
        {u"PicWarning"_qs, kPages[3], {360, 960}, {2970, 1545}},
    };
    for (const Picture &p : pictures) {
        auto *label = child<QLabel>(p.name);
        QCOMPARE(label->parentWidget()->objectName(), p.page);
        // The rectangle has no size because just its corner is used.
        QCOMPARE(label->pos(), onPage(label->parentWidget(), QRect(p.place, QSize())).topLeft());
        const QPixmap pixmap = label->pixmap();
        QVERIFY2(!pixmap.isNull(), qPrintable(p.name));
        // The label is exactly as large as its pixmap, so the picture is neither scaled nor
        // cropped.
        QCOMPARE(label->size(), pixmap.deviceIndependentSize().toSize()); // at its own size
        const QSize design = Twips::size(p.design);
        const QSize size = label->size();
        // Up to 12 pixels of difference pass in each direction. At 96 DPI the design of PicTabbed
        // is 151 by 45 pixels, so widths from 139 to 163 and heights from 33 to 57 are accepted.
        QVERIFY2(qAbs(size.width() - design.width()) <= 12
                     && qAbs(size.height() - design.height()) <= 12,
                 qPrintable(p.name));
    }

    // The buttons are the main window's own, as it draws them now.
    FrmStashbay main(m_slots, m_platform);
    for (const auto &[picture, button] :
         {std::pair {u"PicNumbers"_qs, u"Cmd1"_qs}, std::pair {u"PicCopy"_qs, u"CmdCopy1"_qs}}) {
        const QImage shown = child<QLabel>(picture)->pixmap().toImage();
        // grab() renders a widget without its window being shown, so main is never put on screen
        // here.
        const QImage real = main.findChild<QWidget *>(button)->grab().toImage();
        // Images of different formats do not compare equal, so both are brought to one format
        // without alpha first.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                 real.convertToFormat(QImage::Format_RGB32));
    }
}

void tst_Frmhelp::picturesCoverNoOtherControl()
{
    // A picture at its designed size and place leaves the texts beside it whole: none of
    // them lies under it, not even by a pixel column.
    for (const QString &name : {u"PicTabbed"_qs, u"PicNumbers"_qs, u"PicCopy"_qs,
                                u"PicTextVisible"_qs, u"PicTextViewer"_qs, u"PicWarning"_qs}) {
        auto *picture = child<QLabel>(name);
        // Just siblings are compared, as geometry() is relative to the parent. The hot spots are
        // children of the viewer's picture and lie on it by design, so they do not turn up here.
        for (QObject *object : picture->parentWidget()->children()) {
            auto *other = qobject_cast<QWidget *>(object);
            // Children that are not widgets give a null cast, and the picture would intersect
            // itself; the page's scroll bar is left out as well.
            if (!other || other == picture || qobject_cast<QScrollBar *>(other))
                continue;
            QVERIFY2(!picture->geometry().intersects(other->geometry()),
                     qPrintable(name + u" covers "_qs + other->objectName()));
        }
    }
    // The viewer's picture is its designed 3660 twips wide, within a pixel.
    QVERIFY(qAbs(child<QLabel>(u"PicTextViewer"_qs)->width() - Twips::size(3660, 0).width()) <= 1);
}

// The rectangles count from the corner of the viewer's picture, not the page. The first two touch,
// 100 + 600 = 700, and so do the last two, 1770 + 900 = 2670.
void tst_Frmhelp::hotSpotsShowTipsAndDoNothing_data()
{
    QTest::addColumn<QRect>("design"); // twips, within the viewer's picture
    QTest::addColumn<QString>("tip");
    QTest::newRow("PicCopyExitButton")
        << QRect(100, 620, 600, 375)
        << u"Click here to copy the contents of the text box to the clipboard and close the "
           "text window."_qs;
    QTest::newRow("PicCopyButton")
        << QRect(700, 620, 420, 375)
        << u"Click here to copy the contents of the text box to the clipboard."_qs;
    QTest::newRow("PicUpdateButton")
        << QRect(1770, 620, 900, 375) << u"Click here to update an existing entry."_qs;
    QTest::newRow("PicAddButton") << QRect(2670, 620, 900, 375)
                                  << u"Click here to add new or replace an entire entry"_qs;
}

void tst_Frmhelp::hotSpotsShowTipsAndDoNothing()
{
    QFETCH(QRect, design);
    QFETCH(QString, tip);
    // The spots lie on the viewing page, two links away from home; it has to be on view before one
    // of them is clicked as a user would.
    click(u"Lbl1Using"_qs);
    click(u"Lbl2Line6Link"_qs);
    auto *spot = child<QLabel>(QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(spot->parentWidget()->objectName(), u"PicTextViewer"_qs);
    // Compared without onPage(), so no border is added: the picture's own corner is the origin.
    QCOMPARE(spot->geometry(), Twips::rect(design));
    QCOMPARE(spot->toolTip(), tip);
    // The same hot spot as on the links: the hand appears although a click leads nowhere.
    QCOMPARE(spot->cursor().hotSpot(), QPoint(13, 8));
    QVERIFY(!spot->pixmap().isNull());
    QCOMPARE(spot->pixmap().deviceIndependentSize().toSize(), spot->size());
    QVERIFY(!spot->accessibleName().isEmpty());
    QTest::mouseClick(spot, Qt::LeftButton);
    // The click must not have switched the page; 2 is where the two links led.
    QCOMPARE(shownPage(), kPages[2]);
}

// Calls showHelp() a second time while the help window is open on another page. The window must be
// the same one and must stay on that page, not return home.
void tst_Frmhelp::helpChosenAgainKeepsOneWindowOnItsPage()
{
    // The window from init() was not opened by the main window, so it would be counted as a second
    // one; it is closed and destroyed first.
    m_help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmStashbay main(m_slots, m_platform);
    main.show();
    main.showHelp();
    QCOMPARE(helpWindows().size(), 1);
    m_help = helpWindows().constFirst();
    click(u"Lbl1Using"_qs);
    click(u"Lbl2Line3Link"_qs);
    main.showHelp();
    // Compares pointers, so a new window that replaced the old one would fail here even though the
    // count is still one.
    QCOMPARE(helpWindows(), QList<Frmhelp *> {m_help.data()});
    QCOMPARE(shownPage(), kPages[3]);
    QVERIFY(child(u"CmdViewingBack"_qs)->isVisible());
}

void tst_Frmhelp::closedHelpOpensAgainAtHome()
{
    m_help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmStashbay main(m_slots, m_platform);
    main.show();
    main.showHelp();
    m_help = helpWindows().constFirst();
    click(u"Lbl1Using"_qs);
    m_help->close();
    // Destroys the closed window before help is asked for again, so the main window meets a
    // pointer whose target is gone and not merely a hidden window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_help.isNull()); // destroyed on closing
    main.showHelp();
    QCOMPARE(helpWindows().size(), 1);
    m_help = helpWindows().constFirst();
    // The page chosen before closing is not carried over: the new window starts at the home page,
    // with its Back button disabled.
    QCOMPARE(shownPage(), kPages[0]);
    QVERIFY(!child(u"CmdUsingBack"_qs)->isEnabled());
}

void tst_Frmhelp::helpOutlivesTheMainWindow()
{
    m_help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Held by a pointer so that the main window can be destroyed in mid-test while the help window
    // is still watched.
    auto main = std::make_unique<FrmStashbay>(m_slots, m_platform);
    main->show();
    main->showHelp();
    m_help = helpWindows().constFirst();
    // Qt deletes children along with their parent, so a parentless help window is what lets it
    // survive the main window.
    QCOMPARE(m_help->parentWidget(), nullptr);
    main->close();
    // Closing alone would leave the object alive; destroying it too shows that the help window
    // does not depend on it. cleanup() closes the help window afterwards.
    main.reset();
    QVERIFY(!m_help.isNull());
    QVERIFY(m_help->isVisible());
}

QTEST_MAIN(tst_Frmhelp)
#include "tst_frmhelp.moc"
