#include "fakeplatform.h"
#include "modal.h"

#include "main/frmstashbay.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <array>
#include <functional>
#include <memory>

using Call = ScriptedClipboard::Call;
Q_DECLARE_METATYPE(ScriptedClipboard::Call)

namespace {

const QString kStoreFailed = u"Error accessing clipboard. Please retry."_qs;
const QString kYesFailed = u"Error to copying to clipboard. Please try again."_qs;
const QString kAnyMessage = u"<any>"_qs; // a message the program words itself
const QString kNoMessage = u"<none>"_qs;

struct Slot
{
    QString text;
    QString name;
    bool operator==(const Slot &) const = default;
};
using Slots = std::array<Slot, 15>;

char *describe(const Slots &entries)
{
    QString out;
    for (int i = 0; i < int(entries.size()); ++i) {
        if (!entries.at(i).text.isEmpty() || entries.at(i).name != u"Untitled")
            out += u"%1=(%2, %3) "_qs.arg(i + 1).arg(entries.at(i).text, entries.at(i).name);
    }
    return qstrdup(qPrintable(out));
}

} // namespace

namespace QTest {
template<> char *toString(const Slots &entries)
{
    return describe(entries);
}
} // namespace QTest

// Every operation that touches the clipboard, with the clipboard failing at each of its
// calls: the right message, no slot changed, no window left broken, and the same operation
// working once the clipboard answers again.
class tst_FaultInjection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mainWindowOperation_data();
    void mainWindowOperation();
    void failedYesKeepsDialogOpenForRetry();

private:
    Slots snapshot() const;
    void fill();
    void checkMessage(const QString &expected);

    std::unique_ptr<FakePlatform> m_platform;
    std::unique_ptr<FrmStashbay> m_window;
};

void tst_FaultInjection::init()
{
    m_platform = std::make_unique<FakePlatform>();
    m_window = std::make_unique<FrmStashbay>(*m_platform);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_FaultInjection::cleanup()
{
    m_window.reset();
    QCOMPARE(visibleTopLevelCount(), 0);
    m_platform.reset();
}

Slots tst_FaultInjection::snapshot() const
{
    Slots entries;
    for (int n = 1; n <= 15; ++n)
        entries.at(n - 1) = {m_window->slotText(n), m_window->slotName(n)};
    return entries;
}

// Slots 2 and 3 hold text, slot 3 has a name; the others are empty.
void tst_FaultInjection::fill()
{
    m_window->setSlotText(2, u"second"_qs);
    m_window->setSlotText(3, u"  third\r\nline  "_qs);
    m_window->setSlotName(3, u"named"_qs);
}

void tst_FaultInjection::checkMessage(const QString &expected)
{
    const auto &messages = m_platform->messages;
    if (expected == kNoMessage) {
        QCOMPARE(messages.size(), 0);
        return;
    }
    QCOMPARE(messages.size(), 1);
    const FakePlatform::Message &message = messages.first();
    if (expected != kAnyMessage)
        QCOMPARE(message.prompt, expected);
    QVERIFY2(message.prompt.size() > 10, qPrintable(message.prompt));
    QCOMPARE(message.title, u"Error!"_qs);
    QCOMPARE(message.style, int(Platform::MsgExclamation));
}

void tst_FaultInjection::mainWindowOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("slot");
    QTest::addColumn<Call>("failing");
    QTest::addColumn<QString>("message");

    QTest::newRow("store into empty slot, read fails")
        << u"store"_qs << 1 << ScriptedClipboard::Text << kStoreFailed;
    QTest::newRow("store into used slot, Yes reads and fails")
        << u"store"_qs << 3 << ScriptedClipboard::Text << kYesFailed;
    QTest::newRow("copy, clearing fails")
        << u"copy"_qs << 3 << ScriptedClipboard::Clear << kAnyMessage;
    QTest::newRow("copy, setting fails")
        << u"copy"_qs << 3 << ScriptedClipboard::SetText << kAnyMessage;
    QTest::newRow("copy of an empty slot, clearing fails")
        << u"copy"_qs << 1 << ScriptedClipboard::Clear << kAnyMessage;
    QTest::newRow("copy of an empty slot, setting fails")
        << u"copy"_qs << 1 << ScriptedClipboard::SetText << kAnyMessage;
}

void tst_FaultInjection::mainWindowOperation()
{
    QFETCH(QString, operation);
    QFETCH(int, slot);
    QFETCH(Call, failing);
    QFETCH(QString, message);

    fill();
    ScriptedClipboard &clipboard = m_platform->scripted;
    clipboard.contents = u"from another program"_qs;
    const Slots before = snapshot();

    const auto run = [&] {
        if (operation == u"store") {
            if (!m_window->slotText(slot).isEmpty()) {
                onNextModal([&](QWidget *confirm) {
                    auto *yes = confirm->findChild<QAbstractButton *>(
                        slot == 1 ? u"CmdYes"_qs : u"CmdYes%1"_qs.arg(slot));
                    QVERIFY(yes);
                    yes->click();
                    // A failed Yes leaves the dialog open: Abort it.
                    if (confirm->isVisible())
                        confirm->findChild<QAbstractButton *>(u"CmdAbort"_qs)->click();
                });
            }
            m_window->storeSlot(slot);
        } else {
            m_window->copySlot(slot);
        }
    };

    clipboard.failNext(failing);
    run();
    checkMessage(message);
    QCOMPARE(snapshot(), before);
    QCOMPARE(visibleTopLevelCount(), 1);
    QVERIFY(m_window->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The clipboard answers again: the same operation works.
    m_platform->messages.clear();
    run();
    QCOMPARE(m_platform->messages.size(), 0);
    if (operation == u"store") {
        QCOMPARE(m_window->slotText(slot), u"from another program"_qs);
        QCOMPARE(m_window->slotName(slot), u"Untitled"_qs);
    } else {
        QCOMPARE(clipboard.contents, slot == 3 ? u"third\r\nline"_qs : u""_qs);
        QCOMPARE(snapshot(), before);
    }
}

void tst_FaultInjection::failedYesKeepsDialogOpenForRetry()
{
    fill();
    ScriptedClipboard &clipboard = m_platform->scripted;
    clipboard.contents = u"newer"_qs;
    const Slots before = snapshot();
    bool openAfterFailure = false;
    Slots afterFailure;
    onNextModal([&](QWidget *confirm) {
        auto *yes = confirm->findChild<QAbstractButton *>(u"CmdYes3"_qs);
        clipboard.failNext(ScriptedClipboard::Text, 2);
        yes->click();
        yes->click();
        openAfterFailure = confirm->isVisible() && QApplication::activeModalWidget() == confirm;
        afterFailure = snapshot();
        yes->click();
    });
    m_window->storeSlot(3);
    QVERIFY(openAfterFailure);
    QCOMPARE(afterFailure, before);
    QCOMPARE(m_platform->messages.size(), 2);
    QCOMPARE(m_platform->messages.at(1).prompt, kYesFailed);
    QCOMPARE(m_window->slotText(3), u"newer"_qs);
    QCOMPARE(m_window->slotName(3), u"Untitled"_qs);
    m_platform->messages.clear();
}

QTEST_MAIN(tst_FaultInjection)
#include "tst_faultinjection.moc"
