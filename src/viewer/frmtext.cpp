// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "frmtext.h"

#include "editmenu.h"
#include "platform/art.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "slots/slots.h"
#include "viewerlayout.h"
#include "widgets/textbox/textbox.h"
#include "widgets/windowdesign.h"

#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>

#include <new>
#include <utility>

namespace {

/// The sizing grip: the window's own sizing, drawn with the viewer's art.
class ViewerGrip final : public QSizeGrip
{
public:
    using QSizeGrip::QSizeGrip;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(
            0, 0, Art::picture(DrawnArt::viewerGrip(), QSize(17, 17), devicePixelRatioF()));
    }
};

QPushButton *pictureButton(const QString &name, std::span<const DrawnPicture> art,
                           const QRect &twips, const QString &tip, const QString &accessible,
                           QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(Twips::rect(twips));
    button->setIcon(Art::icon(art));
    button->setIconSize(QSize(button->width() - 6, button->height() - 6));
    button->setToolTip(tip);
    button->setAccessibleName(accessible);
    button->setAutoDefault(false);
    return button;
}

} // namespace

FrmText::FrmText(Slots &model, Platform &platform, int slot, QWidget *parent)
    : QDialog(parent)
    , m_slots(model)
    , m_platform(platform)
{
    // A sizable tool window with a close box only, out of the task bar, centred. No button
    // is default or cancel: Enter starts a new line in the text box and presses a focused
    // button, and Escape does not close the viewer.
    applyDesign(this, m_platform,
                {.name = u"FrmText"_qs,
                 .title = Platform::appTitle(),
                 .flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                     | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                 .skipTaskbar = true});
    setSizeGripEnabled(false);

    buildMenus();
    buildControls();

    setClientWidth(ViewerLayout::kOpeningClient.width());
    setClientHeight(ViewerLayout::kOpeningClient.height());

    m_text->setText(toStringAtOnce(m_slots.kept(slot)));
    arm(slot);
    m_text->setFocus();
}

FrmText::~FrmText() = default;

void FrmText::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    keepDesktopFont(m_menuBar);

    QMenu *file = m_menuBar->addMenu(tr("&File"));
    file->setObjectName(u"FileMnu"_qs);
    QAction *close = file->addAction(tr("&Close"));
    close->setObjectName(u"CloseMnu"_qs);
    connect(close, &QAction::triggered, this, &QDialog::reject);

    QMenu *edit = m_menuBar->addMenu(tr("&Edit"));
    edit->setObjectName(u"EditMnu"_qs);
    const auto item = [this, edit](const QString &caption, const char *name, auto command) {
        QAction *action = edit->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    m_copy = item(tr("&Copy"), "CopyMnu", &FrmText::copySelection);
    m_cut = item(tr("Cu&t"), "CutMnu", &FrmText::cutSelection);
    m_paste = item(tr("&Paste"), "PasteMnu", &FrmText::paste);
    m_delete = item(tr("&Delete"), "DeleteMnu", &FrmText::deleteSelection);
    edit->addSeparator()->setObjectName(u"Spacer1"_qs);
    m_selectAll = item(tr("&Select All"), "SelectMnu", &FrmText::selectAll);
    edit->addSeparator()->setObjectName(u"Spacer2"_qs);
    m_copyToClipboard = item(tr("C&opy to Clipboard"), "ClipMnu", &FrmText::copyAll);
    connect(edit, &QMenu::aboutToShow, this, &FrmText::updateEditMenu);

    QMenu *window = m_menuBar->addMenu(tr("&Window"));
    window->setObjectName(u"WindowMnu"_qs);
    m_enlarge = window->addAction(tr("&Enlarge"));
    m_enlarge->setObjectName(u"EnlargeMnu"_qs);
    connect(m_enlarge, &QAction::triggered, this, &FrmText::enlarge);
    m_default = window->addAction(tr("&Default"));
    m_default->setObjectName(u"DefaultMnu"_qs);
    m_default->setEnabled(false);
    connect(m_default, &QAction::triggered, this, &FrmText::restoreDefaultSize);
    connect(window, &QMenu::aboutToShow, this, &FrmText::updateWindowMenu);
}

void FrmText::buildControls()
{
    using namespace ViewerLayout;
    m_client = new QWidget(this);

    m_toolBar = new QFrame(m_client);
    m_toolBar->setObjectName(u"PicToolBar"_qs);
    m_toolBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_toolBar->setAccessibleName(tr("Tool bar"));

    QPushButton *clipExit = pictureButton(u"CmdClipExit"_qs, DrawnArt::viewerClipExit(), kClipExit,
                                          tr("Copy Text to Clipboard / Close Window"),
                                          tr("Copy text to clipboard and close"), m_toolBar);
    connect(clipExit, &QPushButton::clicked, this, &FrmText::copyAllAndClose);
    QPushButton *clip
        = pictureButton(u"CmdClip"_qs, DrawnArt::viewerClip(), kClip, tr("Copy Text to Clipboard"),
                        tr("Copy text to clipboard"), m_toolBar);
    connect(clip, &QPushButton::clicked, this, &FrmText::copyAll);

    // One Update and one Add New button per slot, all at one place; arming shows the
    // target slot's alone.
    struct WriteBack
    {
        QString caption, name;
        QRect twips;
        QString tip;
        QString accessible; ///< the caption a user sees and says, and the slot
        QString description;
        void (FrmText::*write)(int);
        std::array<QPushButton *, Slots::kCount> FrmText::*buttons;
    };
    const WriteBack writeBacks[] = {
        {tr("&Update"), u"CmdUpdate"_qs, kUpdate, tr("Update Existing Entry"),
         tr("Update, entry %1"), tr("Write the text back, keeping the entry's name"),
         &FrmText::updateEntry, &FrmText::m_update},
        {tr("&Add New"), u"CmdAdd"_qs, kAdd, tr("Add New or Replace Entire Entry"),
         tr("Add New, entry %1"), tr("Write the text back as a new, untitled entry"),
         &FrmText::addNew, &FrmText::m_add},
    };
    for (int slot = 1; slot <= Slots::kCount; ++slot) {
        for (const WriteBack &w : writeBacks) {
            auto *button = new QPushButton(w.caption, m_toolBar);
            button->setObjectName(w.name + QString::number(slot));
            button->setGeometry(Twips::rect(w.twips));
            button->setToolTip(w.tip);
            button->setAccessibleName(w.accessible.arg(slot));
            button->setAccessibleDescription(w.description);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this,
                    [this, write = w.write, slot] { (this->*write)(slot); });
            (this->*w.buttons).at(slot - 1) = button;
        }
    }

    m_text = new TextBox(m_client);
    m_text->setObjectName(u"TxtComplete"_qs);
    m_text->setGeometry(Twips::rect(kText));
    // Long lines wrap at the box's width: a vertical scroll bar and no horizontal one.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box's own keys, context menu and drags reach the clipboard as the menu does.
    m_text->setClipboardHooks({[this] { copySelection(); }, [this] { cutSelection(); },
                               [this] { paste(); }, [this] { return clipboardOffersText(); }});
    m_text->setTransferHooks(
        {[this] { return readGuarded([this] { return m_platform.clipboard().selectionText(); }); },
         [this](const QMimeData &mime) { return droppedText(mime); }});
    // What is selected is offered to other programs as it changes, made only when asked for.
    connect(m_text, &TextBox::selectionChanged, this, &FrmText::offerSelection);
    connect(m_text, &TextBox::textChanged, this, &FrmText::offerSelection);
    m_text->setAccessibleName(tr("Entry text"));
    // The selection stays shown, in the same colours, while the box has no focus.
    QPalette palette = m_text->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    m_text->setPalette(palette);
    m_text->raise(); // in front of the tool bar where the two overlap

    m_status = new QWidget(m_client);
    m_status->setObjectName(u"PicStatus1"_qs);
    m_status->setAccessibleName(tr("Status bar"));
    m_grip = new ViewerGrip(m_status);
    m_grip->setObjectName(u"PicStatus2"_qs);
    m_grip->setGeometry(Twips::rect(kGrip));
    m_grip->setAccessibleName(tr("Sizing grip"));

    // The text box first; hidden buttons drop out of the chain by themselves.
    QWidget *previous = m_text;
    const auto chain = [&previous](QWidget *next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(clipExit);
    chain(clip);
    for (QPushButton *update : m_update)
        chain(update);
    for (auto add = m_add.rbegin(); add != m_add.rend(); ++add)
        chain(*add);
}

void FrmText::arm(int slot)
{
    m_slot = slot;
    // Its caption is the program's, as every window's is: a screen reader tells it apart
    // by what it is for, and for which slot.
    setAccessibleDescription(
        tr("The text of entry %1, to read and edit; Update or Add New writes it back").arg(slot));
    for (int n = 1; n <= int(m_add.size()); ++n)
        m_add.at(n - 1)->setVisible(n == slot);
    for (int n = 1; n <= int(m_update.size()); ++n)
        m_update.at(n - 1)->setVisible(n == slot);
}

QString FrmText::workingText() const
{
    return m_text->text();
}

// Taken from the size hint, not from the bar's geometry, which dock sets from this very value.
int FrmText::menuHeight() const
{
    return m_menuBar->sizeHint().height();
}

// The widget's height includes the menu bar, which comes off first because the design frame counts
// it again. At 15 twips to a pixel, a client area of 289 by 231 pixels is 4335 by 3465 twips, and
// 4455 by 4110 with the frame. A window lower than its menu bar counts as having a client height
// of 0.
QSize FrmText::outerSize() const
{
    const QSize client(width(), qMax(0, height() - menuHeight()));
    return ViewerLayout::designOuter(
        {Twips::fromPixelsX(client.width()), Twips::fromPixelsY(client.height())});
}

// When the platform reports no margins, zero ones are used, and the window's size on the screen is
// then taken to be the widget's own.
QMargins FrmText::frame() const
{
    return m_platform.frameMargins(this).value_or(QMargins());
}

QSize FrmText::windowSize() const
{
    const QSize outer = size().grownBy(frame());
    return {Twips::fromPixelsX(outer.width()), Twips::fromPixelsY(outer.height())};
}

std::optional<QString> FrmText::wholeText()
{
    // An edited text is made anew from its pieces, at its whole size: memory may run out.
    try {
        return workingText();
    } catch (const std::bad_alloc &) {
        m_platform.msgBox(notEnoughMemoryText(), MsgStyle::Exclamation, tr("Error!"));
        return std::nullopt;
    }
}

void FrmText::addNew(int slot)
{
    const std::optional<QString> text = wholeText();
    if (!text)
        return;
    m_slots.store(slot, *text);
    m_platform.msgBox(tr("Entry #%1 Added.").arg(slot), MsgStyle::Ok);
}

void FrmText::updateEntry(int slot)
{
    const std::optional<QString> text = wholeText();
    if (!text)
        return;
    m_slots.setText(slot, *text);
    // As designed, slot 1's message alone ends without a period.
    const QString message = slot == 1 ? tr("Entry #%1 Updated") : tr("Entry #%1 Updated.");
    m_platform.msgBox(message.arg(slot), MsgStyle::Ok);
}

bool FrmText::putOnClipboard(const std::function<SharedText()> &text)
{
    // The text is made inside the guard too: a copy of a large text may run out of memory.
    try {
        m_platform.clipboard().clearAndSetShared(text());
        return true;
    } catch (const std::exception &error) {
        m_platform.msgBox(clipboardFailureText(error,
                                               tr("The text could not be copied to the clipboard. "
                                                  "Another program may be using it; please try "
                                                  "again.")),
                          MsgStyle::Exclamation, tr("Error!"));
        return false;
    }
}

// Shared by paste and clipboardOffersText, so a failed check and a failed read are reported alike.
void FrmText::clipboardReadFailed(const std::exception &error)
{
    m_platform.msgBox(clipboardFailureText(error,
                                           tr("The clipboard could not be read. Another program "
                                              "may be using it; please try again.")),
                      MsgStyle::Exclamation, tr("Error!"));
}

bool FrmText::clipboardOffersText()
{
    // Asked of the clipboard without reading its text, which may be huge.
    try {
        return m_platform.clipboard().hasText();
    } catch (const std::exception &error) {
        clipboardReadFailed(error);
        // A failed check counts as no text, so updateEditMenu disables Paste.
        return false;
    }
}

void FrmText::copySelection()
{
    putOnClipboard([this] { return m_text->selectedShared(); });
}

void FrmText::cutSelection()
{
    if (putOnClipboard([this] { return m_text->selectedShared(); }))
        m_text->removeSelection();
}

std::optional<QString> FrmText::readGuarded(const std::function<QString()> &read)
{
    try {
        return read();
    } catch (const std::exception &error) {
        clipboardReadFailed(error);
        return std::nullopt;
    }
}

std::optional<QString> FrmText::droppedText(const QMimeData &mime)
{
    return readGuarded([&] {
        // Read from the other program itself where Qt's reading would lose some of it.
        std::optional<QString> raw = m_platform.clipboard().droppedText();
        return raw ? *raw : TextBox::textOfDrop(mime);
    });
}

void FrmText::offerSelection()
{
    Clipboard &clipboard = m_platform.clipboard();
    if (m_text->hasSelection())
        clipboard.offerSelection(m_text, [box = m_text] { return box->selectedShared(); });
    else
        clipboard.withdrawSelection(m_text);
}

void FrmText::paste()
{
    // Inserting a huge text may run out of memory as well; the box is left as it was.
    try {
        const QString text = m_platform.clipboard().text();
        m_text->insert(text);
    } catch (const std::exception &error) {
        clipboardReadFailed(error);
    }
}

void FrmText::deleteSelection()
{
    m_text->removeSelection();
}

void FrmText::selectAll()
{
    m_text->setFocus();
    m_text->selectAll();
}

bool FrmText::copyAll()
{
    return putOnClipboard([this] { return SharedText(trimSpaces(workingText())); });
}

void FrmText::copyAllAndClose()
{
    // Closing after a failed copy would lose the text that was to go on the clipboard.
    if (copyAll())
        reject();
}

void FrmText::updateEditMenu()
{
    EditMenu::Input input;
    input.selectionStart = m_text->selectionStart();
    input.selectionLength = m_text->selectionEnd() - m_text->selectionStart();
    input.textLength = m_text->length();
    input.clipboardHasText = clipboardOffersText();
    const EditMenu::Items items = EditMenu::itemsFor(input);
    m_copy->setEnabled(items.copy);
    m_cut->setEnabled(items.cut);
    m_delete->setEnabled(items.del);
    m_copyToClipboard->setEnabled(items.copyToClipboard);
    m_paste->setEnabled(items.paste);
    m_selectAll->setEnabled(items.selectAll);
}

void FrmText::updateWindowMenu()
{
    const ViewerLayout::WindowMenu items = ViewerLayout::windowMenuFor(outerSize(), windowSize());
    m_default->setEnabled(items.defaultSize);
    m_enlarge->setEnabled(items.enlarge);
}

void FrmText::setClientWidth(int twips)
{
    resize(Twips::toPixelsX(twips), height());
}

// The menu bar is part of the widget's height, so it is added here, while the width needs no such
// step. At 15 twips to a pixel, 3465 twips become 231 pixels plus the menu bar.
void FrmText::setClientHeight(int twips)
{
    resize(width(), Twips::toPixelsY(twips) + menuHeight());
}

void FrmText::setWindowWidth(int twips)
{
    // resize takes the size without the frame, so the margins come off. At 15 twips to a pixel,
    // 8000 twips round up to 534 pixels, which read back as 8010; 533 would read back as 7995, and
    // Enlarge would still be offered on an enlarged window.
    const QMargins margins = frame();
    resize(ViewerLayout::pixelsForSize(twips, Twips::perPixelX()) - margins.left()
               - margins.right(),
           height());
}

void FrmText::setWindowHeight(int twips)
{
    const QMargins margins = frame();
    resize(width(),
           ViewerLayout::pixelsForSize(twips, Twips::perPixelY()) - margins.top()
               - margins.bottom());
}

void FrmText::centreInWorkArea()
{
    const QPoint twips = ViewerLayout::centredIn(m_platform.workArea(this), Twips::perPixelX(),
                                                 Twips::perPixelY(), windowSize());
    // centredIn gives the corner of the frame, but setGeometry places the area inside it, so the
    // left and top margins are added.
    const QMargins margins = frame();
    const QPoint client(Twips::toPixelsX(twips.x()) + margins.left(),
                        Twips::toPixelsY(twips.y()) + margins.top());
    setGeometry(QRect(client, size()));
}

void FrmText::enlarge()
{
    // The window on the screen, frame included; width first, then height: each change lays
    // the window out.
    setWindowWidth(ViewerLayout::kEnlargedOuter.width());
    setWindowHeight(ViewerLayout::kEnlargedOuter.height());
    centreInWorkArea();
    // These states hold until updateWindowMenu works them out again at the menu's next opening.
    m_enlarge->setEnabled(false);
    m_default->setEnabled(true);
}

void FrmText::restoreDefaultSize()
{
    // The opening size, whatever frame the window manager draws.
    const QSize client = ViewerLayout::clientFor(ViewerLayout::kDefaultOuter);
    setClientWidth(client.width());
    setClientHeight(client.height());
    // Centring uses the frame the window really has, even though the size just set came from the
    // design frame.
    centreInWorkArea();
    m_enlarge->setEnabled(true);
}

void FrmText::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    dock();
    // Comes last because it may open a message, and the bars are in place by then.
    applyLayout();
}

void FrmText::dock()
{
    const int menuHeight = this->menuHeight();
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    // Must be sized before the bars, which take their width, and the status bar its position, from
    // it. Only the heights of the design rectangles are used.
    m_client->setGeometry(0, menuHeight, width(), qMax(0, height() - menuHeight));
    const QRect toolBar = Twips::rect(ViewerLayout::kToolBar);
    m_toolBar->setGeometry(0, 0, m_client->width(), toolBar.height());
    const QRect status = Twips::rect(ViewerLayout::kStatus);
    m_status->setGeometry(0, m_client->height() - status.height(), m_client->width(),
                          status.height());
}

void FrmText::applyLayout()
{
    const ViewerLayout::Layout layout = ViewerLayout::layoutFor(outerSize());
    // Values beyond the steps taken are still 0 and must not be applied. An outer size of 3000 by
    // 1200 gives one step: the text box gets its new width, while its height, the buttons and the
    // grip stay as they were, and the message follows.
    if (layout.steps >= 1)
        m_text->resize(Twips::toPixelsX(layout.textWidth), m_text->height());
    if (layout.steps >= 2)
        m_text->resize(m_text->width(), Twips::toPixelsY(layout.textHeight));
    if (layout.steps >= 3) {
        // The hidden buttons move too, so all fifteen stay at one place.
        for (QPushButton *add : m_add)
            add->move(Twips::toPixelsX(layout.addLeft), add->y());
    }
    if (layout.steps >= 4) {
        for (QPushButton *update : m_update)
            update->move(Twips::toPixelsX(layout.updateLeft), update->y());
    }
    if (layout.steps >= 5)
        m_grip->move(Twips::toPixelsX(layout.gripLeft), m_grip->y());
    if (!layout.refused() || m_refusing)
        return;
    // A drag can go on below the limit while the message is open; one message at a time.
    m_refusing = true;
    m_platform.msgBox(tr("Cannot minimize further."), MsgStyle::Ok);
    m_refusing = false;
}
