// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
#include "frmstashbay.h"

#include "frmwarn1.h"
#include "help/frmabout.h"
#include "help/frmhelp.h"
#include "helpsnapshots.h"
#include "naming/frmnameentry.h"
#include "platform/art.h"
#include "platform/clipboard.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "slotlayout.h"
#include "slotmenu.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"
#include "widgets/afterfirstpaint.h"
#include "widgets/clicklabel.h"
#include "widgets/entryfield.h"
#include "widgets/windowdesign.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <qdrawutil.h>

#include <utility>

namespace {

/// Keeps a page frame at its design place in the tab container, wherever the
/// tab widget's style puts the page itself.
class PagePlacer final : public QObject
{
public:
    PagePlacer(QWidget *page, QWidget *frame, QWidget *container)
        : QObject(page)
        , m_frame(frame)
        , m_container(container)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) {
            const auto *page = static_cast<QWidget *>(watched);
            const QRect design = SlotLayout::pageFrame();
            const QRect inContainer = Twips::rect(design);
            m_frame->setGeometry(inContainer.translated(-page->mapTo(m_container, QPoint())));
        }
        return false;
    }

private:
    QWidget *m_frame;
    QWidget *m_container;
};

/// The tab strip shows its three tabs in one row of equal widths.
class TabStripStyle final : public QProxyStyle
{
public:
    TabStripStyle(int tabWidth, QObject *owner)
        : m_tabWidth(tabWidth)
    {
        setParent(owner);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_TabBarTab)
            return {m_tabWidth, Twips::toPixelsY(SlotLayout::tabHeight())};
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        // The style's padding is meant for wider tabs; these hold a short caption each.
        if (metric == PM_TabBarTabHSpace)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_tabWidth;
};

/// Frames as the window is designed with them: an etched line on the window's own colour,
/// the caption standing on the top edge, as a group box caption does. The desktop's style
/// may instead put the caption above the frame and fill the frame lighter than the entry
/// fields inside it.
class FrameStyle final : public QProxyStyle
{
public:
    explicit FrameStyle(QObject *owner) { setParent(owner); }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QFontMetrics &metrics = box->fontMetrics;
        const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(box->text) + 2 * kGap,
                            metrics.height());
        switch (part) {
        case SC_GroupBoxLabel:
            return box->text.isEmpty() ? QRect() : caption;
        case SC_GroupBoxFrame:
            return box->text.isEmpty() ? box->rect
                                       : box->rect.adjusted(0, caption.center().y(), 0, 0);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        // The line stops either side of the caption.
        painter->setClipRegion(QRegion(box->rect) - caption);
        qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
        painter->restore();
        if (!caption.isEmpty())
            drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                         box->state & State_Enabled, box->text, QPalette::WindowText);
    }

private:
    static constexpr int kCaptionLeft = 6; ///< pixels from the frame's left edge
    static constexpr int kGap = 2; ///< pixels clear of the line either side
};

/// A page of a tab widget is a pane to a screen reader, as a frame is: a plain widget would
/// be a "filler", which a reader passes over when the focus moves onto another page.
QAccessibleInterface *tabPageAccessible(const QString &key, QObject *object)
{
    if (key != u"QWidget" || !object || !object->isWidgetType())
        return nullptr;
    auto *stack = qobject_cast<QStackedWidget *>(object->parent());
    if (!stack || !qobject_cast<QTabWidget *>(stack->parent()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Pane);
}

/// What a screen reader says of a page: which one, and its slots.
QString pageDescription(int page)
{
    const int first = (page - 1) * SlotLayout::kSlotsPerPage + 1;
    return QCoreApplication::translate("FrmStashbay", "Page %1, entries %2 to %3")
        .arg(page)
        .arg(first)
        .arg(first + SlotLayout::kSlotsPerPage - 1);
}

} // namespace

FrmStashbay::FrmStashbay(Slots &model, Platform &platform, QWidget *parent, Pages pages)
    : QMainWindow(parent)
    , m_slots(model)
    , m_platform(platform)
    , m_commands(model, platform, *this)
{
    static const bool accessible = [] {
        QAccessible::installFactory(tabPageAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    // Fixed single border with minimise and close, in the task bar, at its designed place
    // where that lies on the screen. No button is the default: Enter presses the focused
    // store or copy button.
    applyDesign(this, m_platform,
                {.name = u"FrmStashbay"_qs,
                 .title = Platform::appTitle(),
                 .icon = Art::appIcon(),
                 .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                     | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                     | Qt::WindowCloseButtonHint,
                 .place = WindowDesign::Place::Designed,
                 .fixedSize = true});

    buildMenus();
    buildPages(pages);
    connect(&m_slots, &Slots::changed, this, &FrmStashbay::showSlot);

    // The client area (below the menu bar) is fixed; its top left corner sits at its
    // designed screen position, unless the screen is too small for the window there.
    const QSize client = Twips::size(SlotLayout::clientSize());
    centralWidget()->setFixedSize(client);
    const int menuHeight = menuBar()->sizeHint().height();
    const QPoint origin(Twips::toPixelsX(SlotLayout::clientPosition().x()),
                        Twips::toPixelsY(SlotLayout::clientPosition().y()));
    setFixedSize(client.width(), client.height() + menuHeight);
    setGeometry(QRect(origin - QPoint(0, menuHeight), size()));
}

FrmStashbay::~FrmStashbay() = default;

void FrmStashbay::buildMenus()
{
    keepDesktopFont(menuBar());
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(u"FileMnu"_qs);
    QAction *exit = file->addAction(tr("&Exit"));
    exit->setObjectName(u"ExitMnu"_qs);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(u"MainHelpMnu"_qs);
    QAction *helpItem = help->addAction(tr("&Help"));
    helpItem->setObjectName(u"HelpMnu"_qs);
    connect(helpItem, &QAction::triggered, this, &FrmStashbay::showHelp);
    help->addSeparator();
    QAction *about = help->addAction(tr("&About Stashbay"));
    about->setObjectName(u"AboutMnu"_qs);
    connect(about, &QAction::triggered, this, &FrmStashbay::showAbout);
}

void FrmStashbay::buildPages(Pages pages)
{
    auto *client = new QWidget(this);
    client->setFont(Art::formFont());
    setCentralWidget(client);
    m_frameStyle = new FrameStyle(this);

    m_tabs = new QTabWidget(client);
    m_tabs->setObjectName(u"SSTab1"_qs);
    m_tabs->setGeometry(Twips::rect(SlotLayout::tabContainer()));
    m_tabs->tabBar()->setFont(Art::designFont(u"Small Fonts"_qs, 6.75));
    m_tabs->tabBar()->setUsesScrollButtons(false);
    m_tabs->tabBar()->setDrawBase(false);
    m_tabs->tabBar()->setStyle(
        new TabStripStyle(m_tabs->width() / SlotLayout::kPageCount, m_tabs->tabBar()));
    m_tabs->setFocusPolicy(Qt::TabFocus);
    // Screen readers name the pages and their container, which have no caption of their own.
    m_tabs->setAccessibleName(tr("Entry pages"));
    m_tabs->setAccessibleDescription(tr("Three pages of five entries"));
    if (auto *stack = m_tabs->findChild<QStackedWidget *>())
        stack->setAccessibleName(tr("Entry pages"));

    for (int page = 1; page <= SlotLayout::kPageCount; ++page) {
        // Each page joins the tab widget before its children are made: re-parenting a
        // filled page costs a second pass over all of them.
        auto *pageWidget = new QWidget;
        m_tabs->addTab(pageWidget, tr("Page %1").arg(page));
        pageWidget->setAccessibleName(tr("Page %1").arg(page));
        pageWidget->setAccessibleDescription(pageDescription(page));
        // The page in the button-face colour, as its frames and entry fields are: the
        // desktop's style may draw a tab page lighter.
        QPalette face = pageWidget->palette();
        face.setBrush(QPalette::Window, face.button());
        face.setColor(
            QPalette::WindowText,
            Art::readableOn(face.color(QPalette::WindowText), face.color(QPalette::Button)));
        pageWidget->setPalette(face);
        pageWidget->setAutoFillBackground(true);
        m_pages.at(page - 1) = pageWidget;
    }
    m_tabs->setCurrentIndex(0);
    buildPage(1);
    // The pages the window does not open on cost a third of its start. Made after its first
    // paint, they are there before the user can switch to one; a switch that came first
    // makes them at once.
    if (pages == Pages::AtOnce) {
        buildLaterPages();
    } else {
        new AfterFirstPaint(*this, [this] { buildLaterPages(); });
        connect(m_tabs, &QTabWidget::currentChanged, this, &FrmStashbay::buildLaterPages);
    }
    // The window opens on slot 1's store button; the tab strip comes after the page's slots.
    findChild<QWidget *>(u"Cmd1"_qs)->setFocus();
}

void FrmStashbay::buildLaterPages()
{
    if (std::exchange(m_laterPagesBuilt, true))
        return;
    for (int page = 2; page <= SlotLayout::kPageCount; ++page)
        buildPage(page);
}

void FrmStashbay::buildPage(int page)
{
    QWidget *pageWidget = m_pages.at(page - 1);
    auto *frame = new QGroupBox(tr("Click Text to View"), pageWidget);
    frame->setStyle(m_frameStyle);
    // Every page's frame has the same caption: the description tells them apart.
    frame->setAccessibleDescription(pageDescription(page));
    // The page frames are numbered on from the slots' own frames.
    frame->setObjectName(u"Frame%1"_qs.arg(Slots::kCount + page));
    new PagePlacer(pageWidget, frame, m_tabs);
    for (int row = 1; row <= SlotLayout::kSlotsPerPage; ++row)
        buildSlot((page - 1) * SlotLayout::kSlotsPerPage + row, frame);
}

void FrmStashbay::buildSlot(int slot, QWidget *pageFrame)
{
    const int row = SlotLayout::rowOf(slot);
    const QString number = QString::number(slot);

    auto *store = new QPushButton(number, pageFrame);
    store->setObjectName(u"Cmd"_qs + number);
    store->setGeometry(Twips::rect(SlotLayout::storeButton(row)));
    store->setToolTip(tr("Paste from Clipboard"));
    // Screen readers say which slot each per-slot control acts on.
    store->setAccessibleName(tr("Store clipboard text in entry %1").arg(slot));
    connect(store, &QPushButton::clicked, this, [this, slot] { m_commands.store(slot); });

    auto *frame = new QGroupBox(pageFrame);
    frame->setStyle(m_frameStyle);
    frame->setObjectName(u"Frame"_qs + number);
    frame->setGeometry(Twips::rect(SlotLayout::slotFrame(row)));
    // Without a name of its own a frame is read by its page frame's caption.
    frame->setAccessibleName(tr("Entry %1").arg(slot));
    frame->setAccessibleDescription(tr("Page %1, row %2").arg(SlotLayout::pageOf(slot)).arg(row));

    auto *text = new EntryField(frame);
    text->setObjectName(u"Text"_qs + number);
    text->setGeometry(Twips::rect(SlotLayout::entryField()));
    text->setCursor(Art::handCursor());
    text->setAccessibleName(tr("Entry %1").arg(slot));
    connect(&text->clicks(), &ClickHandler::clicked, this, [this, slot] { viewSlot(slot); });
    m_fields.at(slot - 1) = text;
    showSlot(slot);

    auto *marker = new ClickLabel(u"^"_qs, frame);
    marker->setObjectName(u"LblName"_qs + number);
    marker->setGeometry(Twips::rect(SlotLayout::nameMarker()));
    QFont markerFont = Art::formFont();
    markerFont.setBold(true);
    marker->setFont(markerFont);
    // Blue on the designed face, on any palette. Opaque: the slot frame's line stops behind
    // the marker, as behind a frame's caption.
    QPalette blue = marker->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    blue.setColor(QPalette::Window, Art::designedFace());
    marker->setPalette(blue);
    marker->setAutoFillBackground(true);
    marker->setToolTip(tr("Click to Name Entry"));
    marker->setAccessibleName(tr("Name entry %1").arg(slot));
    marker->setCursor(Art::handCursor());
    connect(&marker->clicks(), &ClickHandler::clicked, this, [this, slot] { nameSlot(slot); });

    auto *copy = new QPushButton(frame);
    copy->setObjectName(u"CmdCopy"_qs + number);
    copy->setGeometry(Twips::rect(SlotLayout::copyButton()));
    copy->setToolTip(tr("Copy Entry to Clipboard"));
    copy->setAccessibleName(tr("Copy entry %1 to the clipboard").arg(slot));
    copy->setCursor(Art::handCursor());
    connect(copy, &QPushButton::clicked, this, [this, slot] { m_commands.copy(slot); });

    // Tab reads a slot as its user does: the number, the name marker above the field, the
    // field, the copy button.
    setTabOrder(store, marker);
    setTabOrder(marker, text);
    setTabOrder(text, copy);
}

EntryField *FrmStashbay::field(int slot) const
{
    Q_ASSERT(slot >= 1 && slot <= Slots::kCount);
    return m_fields.at(slot - 1);
}

void FrmStashbay::showSlot(int slot)
{
    EntryField *text = field(slot);
    if (!text)
        return; // its page, when it is made, shows it as it is then
    text->setPreview(m_slots.kept(slot));
    text->setName(m_slots.name(slot));
}

int FrmStashbay::copyFromMenu(const SlotCommands::Failing &failing)
{
    const QScopedValueRollback open(m_menuOpen, true);
    // Not a child of the window: it opens as well while the window is minimised.
    SlotMenu menu(m_slots, m_platform);
    const int slot = menu.choose();
    return slot && m_commands.copy(slot, failing) ? slot : 0;
}

void FrmStashbay::viewSlot(int slot)
{
    FrmText viewer(m_slots, m_platform, slot, this);
    viewer.exec();
}

void FrmStashbay::nameSlot(int slot)
{
    if (m_slots.isEmpty(slot)) {
        m_platform.msgBox(tr("The selected entry does not exist."), MsgStyle::Ok, tr("Error!"));
        return;
    }
    FrmNameEntry naming(m_slots, m_platform, slot, this);
    naming.exec();
}

void FrmStashbay::bringToFront()
{
    m_platform.bringToFront(this);
    // A dialog open over the window takes the focus, as it would from a click on the window.
    if (QWidget *modal = QApplication::activeModalWidget())
        m_platform.bringToFront(modal);
}

void FrmStashbay::answerStart(const QByteArray &startupId)
{
    m_platform.answerStart(this, startupId);
    bringToFront();
}

void FrmStashbay::showHelp()
{
    // Modeless, one at a time, and with no parent: it may outlive this window.
    if (!m_help)
        m_help = new Frmhelp(m_platform, takeHelpPictures());
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void FrmStashbay::showAbout()
{
    frmAbout about(m_platform, this);
    about.exec();
}
