// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "frmhelp.h"

#include "platform/art.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "widgets/clicklabel.h"
#include "widgets/windowdesign.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using HelpPages::Page;
using HelpPages::Trigger;

namespace {

// Builds the help window from constant tables and switches between its pages. The constructor sets
// up the window and the bar with its two Back buttons, then buildPages turns the tables into
// frames, texts, links and pictures. Links and Back buttons hold no page logic: each passes its
// trigger to switchPage, which asks HelpPages::after for the whole new state and applies it. The
// buttons, pages and headings must exist before the first switch, since switchPage uses them
// unchecked. Table positions are in twips and become pixels as the widgets are placed.
enum class Style { Title, Body, Heading, Link, HomeLink };

// One text of a page. Its position counts from the inner edge of the page's border, not from the
// window.
struct LabelDesign
{
    Page page;
    // Becomes the object name and, for a link, is also the key that finds its row in kLinks.
    const char16_t *name;
    // For a oneLine text only left and top last: the size is replaced by the text's own once the
    // font is set.
    int left, top, width, height;
    // Chooses more than the look: the two link styles make a ClickLabel, and Title also supplies
    // the page's entry in m_headings.
    Style style;
    bool oneLine; ///< takes the width of its text; the others wrap within their box
    const char16_t *text;
};

// clang-format off
const LabelDesign kLabels[] = {
    {Page::Home, u"Lbl1Title", 120, 0, 2955, 540, Style::Title, true,
     u"Stashbay v" STASHBAY_VERSION},
    {Page::Home, u"Lbl1Line1", 120, 765, 6660, 1335, Style::Body, false,
     u"Stashbay is an easy to use clipboard storage system which enables the "
     u"user to store up to 15 separate clipboard entries at a time. The "
     u"compact tabbed interface allows you to leave Stashbay visible on the "
     u"desktop while working within other applications.  Text editors and "
     u"word processors, HTML editors, programming tools, etc., etc., etc. "
     u"Stashbay can be used alongside any program which involves working "
     u"with text."},
    {Page::Home, u"Lbl1Line2", 120, 3015, 6615, 975, Style::Body, false,
     u"Stashbay will allow you to store up to 15 separate entries, five "
     u"entries per tab. This compact design allows you to leave the "
     u"application on your desktop while working within other programs. "
     u"Click one of the three tabs to quickly switch between saved entries."},
    {Page::Home, u"Lbl1Line3", 120, 4005, 6375, 660, Style::Body, false,
     u"Stashbay only enters the selections you choose to enter,  and "
     u"eliminates the possibility of accidentally overwriting a needed entry "
     u"by warning you before replacing existing text."},
    {Page::Home, u"Lbl1Using", 1335, 5040, 1710, 285, Style::HomeLink, true,
     u"Using Stashbay"},
    {Page::Using, u"Lbl2UsingStashbay", 120, 0, 2970, 540, Style::Title, true,
     u"Using Stashbay"},
    {Page::Using, u"Lbl2NumberedButtons", 600, 705, 2235, 285, Style::Heading, true,
     u"Numbered Buttons "},
    {Page::Using, u"Lbl2Line1", 120, 1095, 6015, 450, Style::Body, false,
     u"After copying the text you'd like to save, click the numbered button "
     u"next to the entry field of your choice to add a new Stashbay entry."},
    {Page::Using, u"Lbl2Line2", 120, 1620, 4125, 225, Style::Body, true,
     u"When adding to entry fields that are already in use,"},
    {Page::Using, u"Lbl2Line3Link", 4320, 1620, 2280, 225, Style::Link, true,
     u"a message box will appear"},
    {Page::Using, u"Lbl2Line4", 120, 1850, 6495, 480, Style::Body, false,
     u"asking you if you're sure you'd like to replace the existing entry. "
     u"This gives you the opportunity to abort the action if necessary."},
    {Page::Using, u"Lbl2Line9", 360, 2400, 6210, 450, Style::Body, false,
     u"Use one of the \"Copy\" buttons located in each entry field to copy "
     u"selections to the clipboard."},
    {Page::Using, u"Lbl2Visible", 120, 2940, 2190, 285, Style::Heading, true,
     u"Visible Text Entries"},
    {Page::Using, u"Lbl2Line5", 120, 3860, 6375, 945, Style::Body, false,
     u"If you'd like to give a particular entry an identifying name, click "
     u"on the blue arrow above the entry field of your choice. Once an entry "
     u"has been named, you will see the caption when you hold the cursor "
     u"over the desired entry field. To view a complete entry, click on the "
     u"text in the desired field. This will open a"},
    {Page::Using, u"Lbl2Line6Link", 120, 4760, 1065, 225, Style::Link, true,
     u"new window"},
    {Page::Using, u"Lbl2Line7", 1260, 4760, 5025, 225, Style::Body, true,
     u"enabling you to view the complete entry, edit the text, and copy"},
    {Page::Using, u"Lbl2Line8", 120, 5000, 1920, 225, Style::Body, true,
     u"the text to the clipboard."},
    {Page::Viewing, u"LblViewingEntries", 120, 0, 3075, 540, Style::Title, true,
     u"Viewing Entries"},
    {Page::Viewing, u"LblUseTextBox", 120, 720, 6525, 450, Style::Body, false,
     u"Use the text window to view or edit the entry. You can enlarge the "
     u"text window, if necessary, by dragging a window edge to the desired "
     u"size."},
    {Page::Viewing, u"LblEditing", 3900, 1275, 2895, 1125, Style::Body, false,
     u"When editing text, the \"Update\" button can be used to update an "
     u"edited entry. This will change the original entry to include the "
     u"changes made in the text box."},
    {Page::Viewing, u"LblManual", 3900, 2475, 2970, 2490, Style::Body, false,
     u"This window can also be used to manually create new entries. When "
     u"you've typed the desired text in the text box, just click on the \"Add "
     u"New\" button. This will save the new entry to the previous form. Be "
     u"sure to use the \"Add New\" button when relacing entire entries. This "
     u"resets the entry caption if a name was given to the entry."},
    {Page::Viewing, u"LblToUse", 120, 4800, 6570, 675, Style::Body, false,
     u"To use a manually created entry or re-use an existing entry, click on "
     u"one of the Clipboard buttons located just above the text window. This "
     u"will copy the contents of the text box to your Windows clipboard."},
    {Page::Protect, u"LblProtecting", 120, 0, 3405, 540, Style::Title, true,
     u"Protecting Entries"},
    {Page::Protect, u"LblAvoid", 240, 3120, 6260, 930, Style::Body, false,
     u"To avoid accidentally overwriting needed entries, you'll see this "
     u"message box whenever selecting an entry field that is already in  "
     u"use. This gives you the option to abort, if necessary. Click the "
     u"\"Yes\" button to proceed."},
};
// clang-format on

struct LinkDesign
{
    const char16_t *name;
    Trigger trigger;
    const char16_t *opens;
};

// Joined to kLabels by name. A name changed in only one of the two tables leaves a text that looks
// like a link but switches nothing. For example, "Lbl1Using" gives Trigger::UsingLink, for which
// HelpPages::after returns Page::Using with its Back button enabled.
const LinkDesign kLinks[] = {
    {u"Lbl1Using", Trigger::UsingLink, u"Opens the page \"Using Stashbay\"."},
    {u"Lbl2Line3Link", Trigger::MessageBoxLink, u"Opens the page \"Protecting Entries\"."},
    {u"Lbl2Line6Link", Trigger::NewWindowLink, u"Opens the page \"Viewing Entries\"."},
};

// One picture of a page. It has no width or height because the label takes the size of the pixmap
// it is given.
struct PictureDesign
{
    Page page;
    const char16_t *name;
    int left, top;
    // A pointer to member, so the table can be constant while the pixmaps themselves differ with
    // each HelpPictures handed in.
    QPixmap HelpPictures::*picture;
    // Read by screen readers as the picture's name; it is not drawn on the page.
    const char16_t *description;
};

// The row for HelpPictures::viewer must stay: buildPages uses its label as the parent of the hot
// spots.
const PictureDesign kPictures[] = {
    {Page::Home, u"PicTabbed", 240, 2240, &HelpPictures::tabbed,
     u"The three tabs of the main window"},
    {Page::Using, u"PicNumbers", 120, 700, &HelpPictures::numbers, u"A numbered button"},
    {Page::Using, u"PicCopy", 120, 2440, &HelpPictures::copy, u"A copy button"},
    {Page::Using, u"PicTextVisible", 120, 3300, &HelpPictures::textVisible,
     u"An entry on the main window, with its numbered button, name marker, text and copy "
     u"button"},
    {Page::Viewing, u"PicTextViewer", 140, 1280, &HelpPictures::viewer, u"The text window"},
    {Page::Protect, u"PicWarning", 360, 960, &HelpPictures::warning,
     u"The message box \"Replace Existing Text?\""},
};

/// The viewer's tool-bar buttons over its picture: they show a tooltip and do nothing.
struct HotSpotDesign
{
    const char16_t *name;
    // Measured from the corner of the viewer picture, not of the page. Neighbours touch: the first
    // spot ends at 100 + 600 = 700, where the second begins, and the third ends at 1770 + 900 =
    // 2670, where the fourth begins.
    int left, top, width, height;
    QPixmap HelpPictures::*picture;
    const char16_t *button;
    const char16_t *toolTip;
};

const HotSpotDesign kHotSpots[] = {
    {u"PicCopyExitButton", 100, 620, 600, 375, &HelpPictures::copyExitButton,
     u"Copy and close button",
     u"Click here to copy the contents of the text box to the clipboard and close the text "
     u"window."},
    {u"PicCopyButton", 700, 620, 420, 375, &HelpPictures::copyButton, u"Copy button",
     u"Click here to copy the contents of the text box to the clipboard."},
    {u"PicUpdateButton", 1770, 620, 900, 375, &HelpPictures::updateButton, u"Update button",
     u"Click here to update an existing entry."},
    {u"PicAddButton", 2670, 620, 900, 375, &HelpPictures::addButton, u"Add New button",
     u"Click here to add new or replace an entire entry"},
};

// Names of one page and its parts. Rows are found by index alone, so a new or moved enumerator of
// Page needs the same change here and in the size of the window's arrays. The numbers in the
// scroll bar names do not follow that index: Viewing has VScroll4 and Protect VScroll3.
struct PageDesign
{
    const char16_t *name;
    const char16_t *scrollBar;
    // Spoken, not drawn: the visible heading is the page's Title label.
    const char16_t *title;
};

// In the order of HelpPages::Page.
const PageDesign kPages[] = {
    {u"PicWhiteEnter", u"VScroll1", u"Help home page"},
    {u"PicWhiteUsing", u"VScroll2", u"Using Stashbay"},
    {u"PicWhiteViewing", u"VScroll4", u"Viewing Entries"},
    {u"PicWhiteProtect", u"VScroll3", u"Protecting Entries"},
};

// Reads up to the terminating zero, so it suits the literals of the tables but not a buffer
// without one.
QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QFont font(const QString &family, int points, bool bold = false, bool underline = false)
{
    QFont f = Art::designFont(family, points, bold);
    f.setUnderline(underline);
    return f;
}

/// Places a control of a page from its design, within the page's border.
void place(QWidget *control, const QFrame *page, int left, int top, int width, int height)
{
    // A child's coordinates start at the frame's outer edge, so the border's width is added to
    // both. With a border of 2 pixels, a control designed at 0, 0 lands at 2, 2. The frame style
    // must be set before this call, or the width is still 0.
    const int inset = page->frameWidth();
    control->setGeometry(Twips::rect(left, top, width, height).translated(inset, inset));
}

// Sets font, colour and, for links, the cursor. It starts from the palette the label has
// inherited, so the label must already have its page as parent.
void applyStyle(QLabel *label, Style style)
{
    // The pages are white on any palette: the texts of the system's colours are drawn in them
    // where they read on white, else in black.
    QPalette palette = label->palette();
    const QColor white(255, 255, 255);
    switch (style) {
    case Style::Title:
        label->setFont(font(u"Times New Roman"_qs, 24));
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        break;
    case Style::Body:
        label->setFont(font(u"Arial"_qs, 9));
        palette.setColor(QPalette::WindowText,
                         Art::readableOn(palette.color(QPalette::WindowText), white));
        break;
    case Style::Heading:
        label->setFont(font(u"Arial"_qs, 12, true));
        // Headings start from the colour the application gives to menus, not from the label's own
        // as body texts do.
        palette.setColor(
            QPalette::WindowText,
            Art::readableOn(QApplication::palette("QMenu").color(QPalette::WindowText), white));
        break;
    case Style::Link:
    case Style::HomeLink:
        // A Link stands within a sentence and so has the 9 points of Body: "Lbl2Line3Link" shares
        // the top of 1620 with the text it continues. A HomeLink stands alone and has 12.
        label->setFont(font(u"Arial"_qs, style == Style::Link ? 9 : 12, true, true));
        palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
        label->setCursor(Art::handCursor());
        break;
    }
    // The changes above were made to a copy; they reach the label only here.
    label->setPalette(palette);
}

/// A screen reader meets the help window as a window, as it meets the main window; a plain
/// widget at the top would be a "filler".
QAccessibleInterface *helpWindowAccessible(const QString &key, QObject *object)
{
    // Qt offers every factory the class names of objects of all kinds. The name must match before
    // the cast to a widget is valid, and null leaves the object to the other factories.
    if (key == QLatin1String(Frmhelp::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

Frmhelp::Frmhelp(Platform &platform, const HelpPictures &pictures)
{
    // A static's initialiser runs once in the process, so opening help again does not install the
    // factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(helpWindowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    // With no parent to delete it, the window has to free itself, and its child widgets with it,
    // when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Single fixed border with minimise and close, in the task bar, centred.
    applyDesign(this, platform,
                {.name = u"Frmhelp"_qs,
                 .title = tr("Stashbay Help"),
                 .icon = Art::icon(DrawnArt::helpBook()),
                 .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                     | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                     | Qt::WindowCloseButtonHint,
                 .fixedSize = true});
    setFixedSize(Twips::size(7185, 6030));

    auto *bar = new QFrame(this);
    bar->setObjectName(u"PicBar"_qs);
    bar->setAccessibleName(tr("Help navigation"));
    bar->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    bar->setGeometry(Twips::rect(0, 0, 7185, 370));
    // Makes a Back button in the bar's left corner. Both buttons take the same place and the same
    // mnemonic; this works because each state of HelpPages::after shows exactly one of them.
    const auto back = [bar](const QString &name, const QString &leadsTo) {
        auto *button = new QPushButton(tr("&Back"), bar);
        button->setObjectName(name);
        place(button, bar, 0, 0, 900, 320);
        button->setAccessibleName(tr("Back"));
        button->setAccessibleDescription(leadsTo);
        return button;
    };
    m_usingBack = back(u"CmdUsingBack"_qs, tr("Back to the help home page."));
    m_viewingBack = back(u"CmdViewingBack"_qs, tr("Back to the page \"Using Stashbay\"."));
    connect(m_usingBack, &QPushButton::clicked, this, [this] { switchPage(Trigger::UsingBack); });
    // Serves two pages, Viewing and Protect, which both lead back to Using.
    connect(m_viewingBack, &QPushButton::clicked, this,
            [this] { switchPage(Trigger::ViewingBack); });

    buildPages(pictures);
    // Until this call no page is hidden: all four would show with the window, stacked, with the
    // last one made on top.
    switchPage(Trigger::Load);
}

// Runs once, in four passes whose order matters: the page frames, then the texts and the pictures
// as their children, then the hot spots as children of one picture.
void Frmhelp::buildPages(const HelpPictures &pictures)
{
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        auto *page = new QFrame(this);
        page->setObjectName(str(kPages[i].name));
        page->setAccessibleName(str(kPages[i].title));
        page->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        // The page starts at 360 while the bar ends at 370. Being made later, the page lies over
        // the bar in that narrow strip. It ends at 360 + 5660 = 6020, just inside the window's
        // 6030.
        page->setGeometry(Twips::rect(0, 360, 7180, 5660));
        QPalette white = page->palette();
        white.setColor(QPalette::Window, Qt::white);
        page->setPalette(white);
        // Without this a child widget lets its parent's background through, and the white set
        // above would not be painted.
        page->setAutoFillBackground(true);

        // The page content is fixed: its scroll bar never moves.
        auto *scroll = new QScrollBar(Qt::Vertical, page);
        scroll->setObjectName(str(kPages[i].scrollBar));
        scroll->setAccessibleName(tr("Page scroll bar"));
        place(scroll, page, 6910, 0, 210, 5590);
        scroll->setEnabled(false);
        m_pages.at(i) = page;
    }
    // Turns the enumerator into an index, for example Protect into 3, so it relies on the frames
    // having been made in the order of Page.
    const auto pageOf = [this](Page page) { return m_pages.at(static_cast<std::size_t>(page)); };

    for (const LabelDesign &design : kLabels) {
        QFrame *page = pageOf(design.page);
        const QString name = str(design.name);
        QLabel *label = nullptr;
        if (design.style == Style::Link || design.style == Style::HomeLink) {
            auto *link = new ClickLabel(str(design.text), page);
            // The search goes on after a match. Names in kLinks must therefore be unique, or one
            // click would switch pages twice.
            for (const LinkDesign &target : kLinks) {
                if (name == str(target.name)) {
                    const Trigger trigger = target.trigger;
                    connect(&link->clicks(), &ClickHandler::clicked, this,
                            [this, trigger] { switchPage(trigger); });
                    link->setAccessibleDescription(str(target.opens));
                }
            }
            label = link;
        } else {
            label = new QLabel(str(design.text), page);
        }
        label->setObjectName(name);
        // Left to itself a QLabel guesses from the text whether it is rich text; this shows the
        // characters as they are written.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        applyStyle(label, design.style);
        // Each page has one Title row; a second would replace the first one's heading here.
        if (design.style == Style::Title)
            m_headings.at(static_cast<std::size_t>(design.page)) = label->text();
        place(label, page, design.left, design.top, design.width, design.height);
        // The size hint depends on the font, so this must come after applyStyle. Texts that are
        // not on one line keep their designed box and wrap at its width.
        if (design.oneLine)
            label->resize(label->sizeHint());
        else
            label->setWordWrap(true);
    }

    QLabel *viewer = nullptr;
    for (const PictureDesign &design : kPictures) {
        QFrame *page = pageOf(design.page);
        auto *picture = new QLabel(page);
        picture->setObjectName(str(design.name));
        picture->setAccessibleName(str(design.description));
        const QPixmap &pixmap = pictures.*design.picture;
        picture->setPixmap(pixmap);
        // The size in layout units, not in stored pixels: a pixmap 200 pixels wide with a device
        // pixel ratio of 2 gives a label 100 wide.
        const QSize size = pixmap.deviceIndependentSize().toSize();
        // Used for the position only; the zero size is replaced on the next line.
        place(picture, page, design.left, design.top, 0, 0);
        picture->resize(size);
        // Recognises the viewer by which member the row points to, so renaming the row's object
        // does no harm.
        if (design.picture == &HelpPictures::viewer)
            viewer = picture;
    }
    for (const HotSpotDesign &design : kHotSpots) {
        // As a child of the picture, the spot moves with it and hides with its page. No click is
        // connected.
        auto *spot = new QLabel(viewer);
        spot->setObjectName(str(design.name));
        spot->setGeometry(Twips::rect(design.left, design.top, design.width, design.height));
        spot->setPixmap(pictures.*design.picture);
        spot->setCursor(Art::handCursor());
        spot->setToolTip(str(design.toolTip));
        spot->setAccessibleName(str(design.button));
        spot->setAccessibleDescription(str(design.toolTip));
    }
}

// The outcome depends on the trigger alone, not on the page now showing, so repeating a switch
// changes nothing.
void Frmhelp::switchPage(Trigger trigger)
{
    const HelpPages::State state = HelpPages::after(trigger);
    // Each page is looked up by its own value, so the order of this list does not matter, but a
    // page left out would never be hidden or shown.
    for (const Page page : {Page::Home, Page::Using, Page::Protect, Page::Viewing})
        m_pages.at(static_cast<std::size_t>(page))->setVisible(page == state.page);
    // A screen reader tells which page is shown by its heading, under the window's caption.
    const auto shown = static_cast<std::size_t>(state.page);
    const QString page = str(kPages[shown].title);
    const QString &heading = m_headings.at(shown);
    // Avoids saying the same words twice. On the Using page title and heading are equal and one is
    // spoken; on the home page they differ, giving "Help home page: " followed by the name and
    // version.
    setAccessibleDescription(page == heading ? heading : tr("%1: %2").arg(page, heading));
    m_usingBack->setVisible(state.usingBackVisible);
    m_viewingBack->setVisible(state.viewingBackVisible);
    // This is false only on the home page, where the button stays in view but cannot be pressed.
    m_usingBack->setEnabled(state.usingBackEnabled);
    m_viewingBack->setEnabled(state.viewingBackEnabled);
}
