// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stashbay developers
// Every window as a keyboard or speech-input user meets it: the controls Tab reaches, in
// order, and the keys that press each of them; what Escape does; and every control that
// shows a caption has an accessible name containing that caption, which is what a
// speech-input user says.

#include "fakeplatform.h"
#include "modal.h"
#include "windowtest.h"

#include "help/frmabout.h"
#include "help/frmhelp.h"
#include "main/frmstashbay.h"
#include "main/frmwarn1.h"
#include "main/helpsnapshots.h"
#include "naming/frmnameentry.h"
#include "platform/art.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"
#include "widgets/clicklabel.h"
#include "widgets/entryfield.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace {

/// A window of the program as a test opens it, by its class name; slot 3 where it is armed.
std::unique_ptr<QWidget> openWindow(const QString &name, Slots &model, Platform &platform)
{
    // Names are matched exactly; one that matches none of the first five opens the help window.
    if (name == u"FrmStashbay"_qs)
        return std::make_unique<FrmStashbay>(model, platform);
    if (name == u"FrmWarn1"_qs)
        return std::make_unique<FrmWarn1>(model, platform, 3);
    if (name == u"FrmNameEntry"_qs)
        return std::make_unique<FrmNameEntry>(model, platform, 3);
    if (name == u"FrmText"_qs)
        return std::make_unique<FrmText>(model, platform, 3);
    if (name == u"frmAbout"_qs)
        return std::make_unique<frmAbout>(platform);
    auto help = std::make_unique<Frmhelp>(platform, takeHelpPictures());
    // Otherwise closing the window would delete it while the unique_ptr still holds it, and it
    // would be deleted twice.
    help->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    // The Using page is reached as a user reaches it, by its link on the home page.
    if (name == u"Frmhelp, Using Stashbay"_qs)
        help->findChild<ClickLabel *>(u"Lbl1Using"_qs)->clicks().click();
    return help;
}

// Turns the focus widget into a name the expected lists can hold. The tab strip is called after
// its container, as in "SSTab1 tabs", and no focus at all becomes "(none)".
QString nameOf(const QWidget *widget)
{
    if (!widget)
        return u"(none)"_qs;
    // The tab strip is Qt's own child of the tab container.
    if (qobject_cast<const QTabBar *>(widget))
        return widget->parentWidget()->objectName() + u" tabs"_qs;
    return widget->objectName();
}

/// The signal a control sends when it is pressed, with the window's own handlers taken off
/// so that pressing it opens and closes nothing.
std::unique_ptr<QSignalSpy> pressSpy(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // Null for receiver and slot cuts every connection of this signal. It must come before the
        // spy is made, or the spy's own connection would be cut as well.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        return std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    }
    // Labels and entry fields report a press through their ClickHandler, so the handler is
    // disconnected and watched instead of the widget.
    if (auto *label = qobject_cast<ClickLabel *>(control)) {
        QObject::disconnect(&label->clicks(), &ClickHandler::clicked, nullptr, nullptr);
        return std::make_unique<QSignalSpy>(&label->clicks(), &ClickHandler::clicked);
    }
    if (auto *field = qobject_cast<EntryField *>(control)) {
        QObject::disconnect(&field->clicks(), &ClickHandler::clicked, nullptr, nullptr);
        return std::make_unique<QSignalSpy>(&field->clicks(), &ClickHandler::clicked);
    }
    // Null means a control with no press signal known here; the caller turns it into a failure
    // naming the control.
    return nullptr;
}

/// A caption as the user reads it: without the access key's ampersand.
QString shown(QString caption)
{
    // A doubled ampersand stands for a real one, so it is parked as \x01 while the single ones are
    // removed. "Save && &Close" becomes "Save \x01 &Close", then "Save \x01 Close", then "Save &
    // Close".
    caption.replace(u"&&"_qs, u"\x01"_qs);
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    // Line breaks and runs of spaces become single spaces, so a wrapped caption compares as one
    // line.
    return caption.simplified();
}

/// A caption made of symbols only ("^") is not one a user can say.
bool sayable(const QString &caption)
{
    // An empty caption gives false as well, which is how controls without text drop out of the
    // walk.
    return std::any_of(caption.cbegin(), caption.cend(),
                       [](QChar c) { return c.isLetterOrNumber(); });
}

/// A dark palette, as a desktop's colour scheme gives it.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor light(235, 235, 235);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, window);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::HighlightedText, QPalette::BrightText})
        dark.setColor(role, light);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return dark;
}

/// The font and place in its container of each control of a window that is not a menu
/// (menus keep the desktop's font), by its path of names.
QMap<QString, QString> fontsAndPlaces(QWidget *window)
{
    QMap<QString, QString> found;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        bool inMenu = false;
        QString path;
        for (QWidget *w = control; w && w != window; w = w->parentWidget()) {
            inMenu = inMenu || qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w);
            path.prepend(w->objectName() + u'/');
        }
        if (inMenu)
            continue;
        const QFont f = control->font();
        // The menu bar takes the desktop's font: what lies below it moves down with it.
        const QPoint at = control->parentWidget() == window ? QPoint() : control->pos();
        found[path + QString::number(found.size())]
            = u"%1 %2 %3%4 at %5,%6 %7x%8"_qs.arg(f.family())
                  .arg(f.pointSizeF())
                  .arg(f.bold() ? u"bold"_qs : u""_qs, f.underline() ? u" underlined"_qs : u""_qs)
                  .arg(at.x())
                  .arg(at.y())
                  .arg(control->width())
                  .arg(control->height());
    }
    return found;
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// One finding: what identifies the control in a failure message, caption is the text already
// passed through shown(), and name is the accessible name as reported.
struct Captioned
{
    QString what;
    QString caption;
    QString name;
};

/// Every captioned control of a window, hidden ones too (the other slots' buttons).
QList<Captioned> captionedControls(QWidget *window)
{
    QList<Captioned> found;
    // All findings pass through here, so captions nobody can say are filtered in one place.
    const auto add = [&found](const QString &what, const QString &caption, const QString &name) {
        if (sayable(shown(caption)))
            found.append({what, shown(caption), name});
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const QString what = widget->objectName();
        // A widget is taken as a button, a label or a group box. A label showing a picture is
        // passed over, as it has no written caption.
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(what, button->text(), accessibleName(button));
        else if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull())
            add(what, label->text(), accessibleName(label));
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            add(what, box->title(), accessibleName(box));
        // Tabs are not widgets, so findChildren() cannot return them. Their names come from the
        // tab bar's accessible children, where child i stands for tab i.
        if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(tabs);
            for (int i = 0; i < tabs->count(); ++i)
                add(u"tab "_qs + tabs->tabText(i), tabs->tabText(i),
                    face->child(i)->text(QAccessible::Name));
        }
        if (qobject_cast<QMenuBar *>(widget) || qobject_cast<QMenu *>(widget)) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            // Menu items are actions, not widgets, and are likewise matched to accessible children
            // by position. Separators are skipped inside the loop and not removed from the list
            // beforehand, because they take up a position too and the later items would be paired
            // with the wrong names.
            const QList<QAction *> actions = widget->actions();
            for (int i = 0; i < actions.size() && i < face->childCount(); ++i) {
                if (!actions.at(i)->isSeparator())
                    add(u"menu item "_qs + actions.at(i)->text(), actions.at(i)->text(),
                        face->child(i)->text(QAccessible::Name));
            }
        }
    }
    return found;
}

} // namespace

class tst_EveryWindow : public WindowTest
{
    Q_OBJECT
public:
    // The base class opens no window, since each test opens the one its row names.
    tst_EveryWindow()
        : WindowTest(Open::Nothing)
    {
    }

private slots:
    void init();

    void tabOrderAndKeys_data();
    void tabOrderAndKeys();
    void escape_data();
    void escape();
    void enterInTheNameBoxPressesNothing();
    void accessibleNameContainsTheCaption_data();
    void accessibleNameContainsTheCaption();
    void minimised_data();
    void minimised();
    void windowSaysWhatItIsFor_data();
    void windowSaysWhatItIsFor();
    void designedFontsWhateverTheDesktop_data();
    void designedFontsWhateverTheDesktop();
    void designedColoursReadOnADarkPalette();
};

void tst_EveryWindow::init()
{
    // The base class's own setup is called by name because this slot stands in for it. Slot 3 is
    // then filled, as it is the slot the warning, naming and viewer windows are opened for.
    WindowTest::init();
    m_slots->store(3, u"some text"_qs);
}

void tst_EveryWindow::tabOrderAndKeys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order"); // from the focus at opening, once round
    QTest::addColumn<QStringList>("pressed"); // the controls Return, Enter and Space press

    // Four controls for each of the five slots give 20 stops. The other slots are on pages not in
    // front, where Tab does not go.
    QStringList main;
    for (int slot = 1; slot <= 5; ++slot) {
        const QString n = QString::number(slot);
        main << u"Cmd"_qs + n << u"LblName"_qs + n << u"Text"_qs + n << u"CmdCopy"_qs + n;
    }
    // Copied before the tab strip is added: Tab stops there too, making 21 stops, but no press is
    // expected of it.
    QStringList mainPressed = main;
    main << u"SSTab1 tabs"_qs;
    QTest::newRow("main window: each slot as it reads, then the tab strip")
        << u"FrmStashbay"_qs << main << mainPressed;
    // The first name in an order is also the control that must have the focus when the window
    // opens, here Abort.
    QTest::newRow("confirmation: Abort, then Yes")
        << u"FrmWarn1"_qs << QStringList {u"CmdAbort"_qs, u"CmdYes3"_qs}
        << QStringList {u"CmdAbort"_qs, u"CmdYes3"_qs};
    QTest::newRow("naming dialog: Cancel, OK, then the name box")
        << u"FrmNameEntry"_qs << QStringList {u"CmdCancel"_qs, u"CmdOKName3"_qs, u"TxtEntryName"_qs}
        << QStringList {u"CmdCancel"_qs, u"CmdOKName3"_qs};
    // The text heads the order but is not among the pressed controls. Tab has to move on from it
    // rather than be typed into it.
    QTest::newRow("viewer: the text, the tool bar from the left")
        << u"FrmText"_qs
        << QStringList {u"TxtComplete"_qs, u"CmdClipExit"_qs, u"CmdClip"_qs, u"CmdUpdate3"_qs,
                        u"CmdAdd3"_qs}
        << QStringList {u"CmdClipExit"_qs, u"CmdClip"_qs, u"CmdUpdate3"_qs, u"CmdAdd3"_qs};
    // On the home page Back is disabled, so its one link is all Tab reaches.
    QTest::newRow("help home page: its link")
        << u"Frmhelp"_qs << QStringList {u"Lbl1Using"_qs} << QStringList {u"Lbl1Using"_qs};
    QTest::newRow("help, Using Stashbay: Back, then the links in reading order")
        << u"Frmhelp, Using Stashbay"_qs
        << QStringList {u"CmdUsingBack"_qs, u"Lbl2Line3Link"_qs, u"Lbl2Line6Link"_qs}
        << QStringList {u"CmdUsingBack"_qs, u"Lbl2Line3Link"_qs, u"Lbl2Line6Link"_qs};
    QTest::newRow("about box: OK")
        << u"frmAbout"_qs << QStringList {u"cmdOK"_qs} << QStringList {u"cmdOK"_qs};
}

// Two passes over the same window. The first walks the focus round with Tab, starting wherever the
// window put it. The second focuses each pressable control and sends it three keys, with its
// handlers cut so that no press closes the window or opens another.
void tst_EveryWindow::tabOrderAndKeys()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    QFETCH(QStringList, pressed);
    const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    QStringList seen;
    // One reading more than there are controls, to see the focus return. The confirmation has two,
    // so three readings are taken: CmdAbort, CmdYes3, CmdAbort. Each is taken before Tab is sent,
    // which makes the first one the focus at opening.
    for (int i = 0; i <= order.size(); ++i) {
        seen << nameOf(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, order + QStringList {order.first()}); // and round again

    for (const QString &name : pressed) {
        auto *control = w->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        const std::unique_ptr<QSignalSpy> spy = pressSpy(control);
        QVERIFY2(spy, qPrintable(name));
        control->setFocus(Qt::TabFocusReason);
        int presses = 0;
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(control, key);
            // The spy's total must grow by exactly one for each key, to 1, 2 and 3, so a key that
            // presses twice fails as surely as one that does nothing.
            QVERIFY2(spy->size() == ++presses,
                     qPrintable(name + u" key "_qs + QString::number(key)));
        }
    }
    // With the click handlers gone, a window that had closed would have been closed by the keys
    // some other way.
    QVERIFY(w->isVisible());
}

void tst_EveryWindow::escape_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closes");
    QTest::newRow("confirmation: no cancel button") << u"FrmWarn1"_qs << false;
    QTest::newRow("naming dialog: no cancel button") << u"FrmNameEntry"_qs << false;
    QTest::newRow("viewer: no cancel button") << u"FrmText"_qs << false;
    QTest::newRow("about box: OK is the cancel button") << u"frmAbout"_qs << true;
}

void tst_EveryWindow::escape()
{
    QFETCH(QString, window);
    QFETCH(bool, closes);
    const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Escape goes to whatever has the focus at opening, and the window must still be visible
    // unless the row says it closes.
    QCOMPARE(w->isVisible(), !closes);
}

void tst_EveryWindow::enterInTheNameBoxPressesNothing()
{
    // Neither button is the naming dialog's default: Enter where no button has the focus
    // presses none, and the slot keeps its name.
    m_slots->setName(3, u"Kept"_qs);
    FrmNameEntry naming(*m_slots, *m_platform, 3);
    naming.show();
    QVERIFY(QTest::qWaitForWindowActive(&naming));
    auto *box = naming.findChild<QWidget *>(u"TxtEntryName"_qs);
    box->setFocus(Qt::TabFocusReason);
    // Had OK been pressed, the slot's name would no longer be "Kept".
    QTest::keyClicks(box, u"typed"_qs);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
    // Still being open rules out Cancel as well, which the slot's name alone could not show.
    QVERIFY(naming.isVisible());
    QCOMPARE(m_slots->name(3), u"Kept"_qs);
}

void tst_EveryWindow::accessibleNameContainsTheCaption_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("atLeast"); // captioned controls, so that an empty walk fails
    // The sums are lower limits, 26 for the main window: finding more controls passes, finding
    // fewer fails.
    QTest::newRow("main window") << u"FrmStashbay"_qs << 15 + 3 + 3 + 5;
    QTest::newRow("confirmation") << u"FrmWarn1"_qs << 1 + 1 + 15;
    QTest::newRow("naming dialog") << u"FrmNameEntry"_qs << 1 + 1 + 15;
    QTest::newRow("viewer") << u"FrmText"_qs << 30 + 3 + 10;
    QTest::newRow("help window") << u"Frmhelp"_qs << 2 + 20;
    QTest::newRow("about box") << u"frmAbout"_qs << 1 + 6;
}

void tst_EveryWindow::accessibleNameContainsTheCaption()
{
    QFETCH(QString, window);
    QFETCH(int, atLeast);
    const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
    w->show();
    // Being on screen is enough here, as no keys are sent and the focus does not matter.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QList<Captioned> controls = captionedControls(w.get());
    QVERIFY2(controls.size() >= atLeast, qPrintable(QString::number(controls.size())));
    for (const Captioned &control : controls) {
        // The name may say more than the caption but must contain it in one piece. It is
        // simplified as the caption was, so differences in line breaks do not count, and neither
        // does case.
        QVERIFY2(control.name.simplified().contains(control.caption, Qt::CaseInsensitive),
                 qPrintable(u"%1: \"%2\" is named \"%3\""_qs.arg(control.what, control.caption,
                                                                 control.name)));
    }
    w->close();
}

void tst_EveryWindow::windowSaysWhatItIsFor_data()
{
    // Most windows have the program's name for a caption, as designed: a screen reader
    // tells them apart by their roles and descriptions, and the slot they act on.
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("main window") << u"FrmStashbay"_qs << int(QAccessible::Window) << u"Stashbay"_qs
                                 << QString();
    QTest::newRow("confirmation")
        << u"FrmWarn1"_qs << int(QAccessible::Dialog) << u"Stashbay"_qs
        << u"Asks before the clipboard's text replaces the text of entry 3"_qs;
    QTest::newRow("viewer")
        << u"FrmText"_qs << int(QAccessible::Dialog) << u"Stashbay"_qs
        << u"The text of entry 3, to read and edit; Update or Add New writes it back"_qs;
    QTest::newRow("naming dialog") << u"FrmNameEntry"_qs << int(QAccessible::Dialog)
                                   << u"Select Entry Caption"_qs << u"Names entry 3"_qs;
    QTest::newRow("help window, home page")
        << u"Frmhelp"_qs << int(QAccessible::Window) << u"Stashbay Help"_qs
        << u"Help home page: Stashbay v1.03"_qs;
    QTest::newRow("help window, another page")
        << u"Frmhelp, Using Stashbay"_qs << int(QAccessible::Window) << u"Stashbay Help"_qs
        << u"Using Stashbay"_qs;
}

void tst_EveryWindow::windowSaysWhatItIsFor()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w.get());
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), name);
    QCOMPARE(face->text(QAccessible::Description), description);
}

void tst_EveryWindow::designedFontsWhateverTheDesktop_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name :
         {"FrmStashbay", "FrmWarn1", "FrmNameEntry", "FrmText", "Frmhelp", "frmAbout"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_EveryWindow::designedFontsWhateverTheDesktop()
{
    // A desktop with a large font and a dark colour scheme: every control keeps its designed
    // font and place, so that no caption runs into the next control.
    QFETCH(QString, window);
    QMap<QString, QString> designed;
    {
        const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        designed = fontsAndPlaces(w.get());
    }
    const QFont desktopFont = QApplication::font();
    const QPalette desktopPalette = QApplication::palette();
    QFont large = desktopFont;
    large.setPointSizeF(17);
    QApplication::setFont(large);
    QApplication::setPalette(darkPalette());
    const auto restore = qScopeGuard([&] {
        QApplication::setFont(desktopFont);
        QApplication::setPalette(desktopPalette);
    });
    const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QMap<QString, QString> shown = fontsAndPlaces(w.get());
    QVERIFY(designed.size() > 3);
    for (auto it = designed.cbegin(); it != designed.cend(); ++it) {
        QVERIFY2(!it.value().contains(u" 17 "_qs), qPrintable(it.key() + u": "_qs + it.value()));
        QCOMPARE(shown.value(it.key()), it.value());
    }
}

void tst_EveryWindow::designedColoursReadOnADarkPalette()
{
    // The controls with colours of their own keep them, on the designed face where the
    // window's own would hide them; the system's colours read where they are drawn.
    const QPalette desktopPalette = QApplication::palette();
    QApplication::setPalette(darkPalette());
    const auto restore = qScopeGuard([&] { QApplication::setPalette(desktopPalette); });
    const auto readable = [](const QColor &text, const QColor &background) {
        return Art::readableOn(text, background) == text;
    };

    const std::unique_ptr<QWidget> main = openWindow(u"FrmStashbay"_qs, *m_slots, *m_platform);
    for (int slot : {1, 8, 15}) {
        auto *marker = main->findChild<QWidget *>(u"LblName%1"_qs.arg(slot));
        QCOMPARE(marker->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(marker->palette().color(marker->backgroundRole()), Art::designedFace());
        QVERIFY(marker->autoFillBackground());
    }
    auto *frame = main->findChild<QWidget *>(u"Frame17"_qs);
    QVERIFY(readable(frame->palette().color(QPalette::WindowText),
                     frame->palette().color(QPalette::Window)));

    const std::unique_ptr<QWidget> help = openWindow(u"Frmhelp"_qs, *m_slots, *m_platform);
    for (const char *name : {"Lbl1Line1", "Lbl1Title", "Lbl1Using"}) {
        auto *label = help->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(readable(label->palette().color(QPalette::WindowText), Qt::white), name);
    }
    const std::unique_ptr<QWidget> using_
        = openWindow(u"Frmhelp, Using Stashbay"_qs, *m_slots, *m_platform);
    auto *heading = using_->findChild<QWidget *>(u"Lbl2NumberedButtons"_qs);
    QVERIFY(readable(heading->palette().color(QPalette::WindowText), Qt::white));

    const std::unique_ptr<QWidget> about = openWindow(u"frmAbout"_qs, *m_slots, *m_platform);
    for (const char *name : {"lblTitle", "lblDescription", "lblVersion"}) {
        auto *label = about->findChild<QWidget *>(QString::fromLatin1(name));
        const QPalette p = label->palette();
        const QColor behind = label->autoFillBackground()
            ? p.color(label->backgroundRole())
            : about->palette().color(QPalette::Window);
        QVERIFY2(readable(p.color(QPalette::WindowText), behind), name);
    }

    const std::unique_ptr<QWidget> naming = openWindow(u"FrmNameEntry"_qs, *m_slots, *m_platform);
    auto *box = naming->findChild<QWidget *>(u"TxtEntryName"_qs);
    QVERIFY(readable(box->palette().color(QPalette::Text), box->palette().color(QPalette::Base)));
}

void tst_EveryWindow::minimised_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("confirmation: modal, comes back") << u"FrmWarn1"_qs << true;
    QTest::newRow("naming dialog: modal, comes back") << u"FrmNameEntry"_qs << true;
    QTest::newRow("about box: modal, comes back") << u"frmAbout"_qs << true;
    QTest::newRow("viewer: may stay minimised") << u"FrmText"_qs << false;
    QTest::newRow("main window: may stay minimised") << u"FrmStashbay"_qs << false;
}

void tst_EveryWindow::minimised()
{
    // What a window manager does when the user minimises a window, as Qt reports it.
    QFETCH(QString, window);
    QFETCH(bool, comesBack);
    const std::unique_ptr<QWidget> w = openWindow(window, *m_slots, *m_platform);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const QRect placed = w->geometry();
    for (int time = 1; time <= 2; ++time) { // and again: it keeps coming back
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
        if (!comesBack) {
            // A window that comes back is asked back from the event loop; a mark posted after
            // the state change comes out after that request.
            bool marked = false;
            QTimer::singleShot(0, w.get(), [&marked] { marked = true; });
            QTRY_VERIFY(marked);
            QVERIFY(w->isMinimized());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w->isMinimized() && w->isActiveWindow(), 1000);
        QVERIFY(w->isVisible());
        QCOMPARE(w->geometry(), placed);
    }
}

QTEST_MAIN(tst_EveryWindow)
#include "tst_everywindow.moc"
