// Time to open the entry viewer (from building it to its text painted) and time per
// keystroke (from the key to the text painted again), against a bare QPlainTextEdit of the
// same size loading the same text, in the same run. Texts: 1 and 10 Mi characters of
// 80-character lines, and the same as one line.
//
//   viewer-bench [repeats [lines]]   (default 3 repeats; "lines" skips the single lines;
//                                     QT_QPA_PLATFORM defaults to offscreen)
//
// For the single line it also times laying out that one paragraph with QTextLayout alone,
// at the text box's width: the part of each keystroke that the editor cannot avoid.

#include "platform/platform.h"
#include "slots/slots.h"
#include "viewer/frmtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

/// Waits until `widget` has been painted once more.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget *m_widget;
    bool m_painted = false;
};

QString words(qsizetype characters, bool lines)
{
    QRandomGenerator random(42);
    QString text;
    text.reserve(characters + 100);
    QString line;
    while (text.size() < characters) {
        QString word;
        const int length = 1 + int(random.bounded(9));
        for (int i = 0; i < length; ++i)
            word += QChar(u'a' + char16_t(random.bounded(26)));
        if (line.size() + word.size() + 1 > 80) {
            text += line.leftJustified(80, u' ');
            text += lines ? u"\n"_qs : u" "_qs;
            line.clear();
        }
        line += word + u' ';
    }
    text.truncate(characters);
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void typeKey(QWidget *editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_qs);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, u"x"_qs);
    QCoreApplication::sendEvent(editor, &press);
    QCoreApplication::sendEvent(editor, &release);
}

struct Timing
{
    double openMs = 0;
    double keyMs = 0;
};

/// Opens with `open` (which returns the editor), waits for its viewport's paint, then
/// types `keys` characters at the end, each waited for until painted.
Timing measure(const std::function<QPlainTextEdit *()> &open, int keys)
{
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    QPlainTextEdit *editor = open();
    PaintWatch watch(editor->viewport());
    watch.wait();
    timing.openMs = double(clock.nsecsElapsed()) / 1e6;

    editor->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    std::vector<double> perKey;
    for (int i = 0; i < keys; ++i) {
        watch.arm();
        clock.restart();
        typeKey(editor);
        watch.wait();
        perKey.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    timing.keyMs = median(perKey);
    return timing;
}

double layoutParagraphMs(const QString &text, const QFont &font, int width)
{
    QElapsedTimer clock;
    clock.start();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns about raising windows; nothing else is said here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Stashbay"_qs);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const bool linesOnly = argc > 2 && qstrcmp(argv[2], "lines") == 0;

    Platform platform;
    Slots model;

    struct Case
    {
        const char *name;
        qsizetype characters;
        bool lines;
        int keys;
    };
    const Case cases[] = {
        {"empty (the window itself)", 0, true, 9},
        {"1 Mi chars, 80-char lines", 1 << 20, true, 9},
        {"10 Mi chars, 80-char lines", 10 << 20, true, 9},
        {"1 Mi chars, one line", 1 << 20, false, 5},
        {"10 Mi chars, one line", 10 << 20, false, 3},
    };

    // The bare editor gets the size and font of the viewer's text box.
    QSize textBoxSize;
    QFont textBoxFont;
    {
        FrmText viewer(model, platform, 1);
        viewer.show();
        QCoreApplication::processEvents();
        auto *box = viewer.findChild<QPlainTextEdit *>(u"TxtComplete"_qs);
        textBoxSize = box->size();
        textBoxFont = box->font();
    }

    std::printf("%-28s %10s %10s %7s %10s %10s %7s\n", "text", "bare open", "viewer", "x",
                "bare key", "viewer", "x");
    for (const Case &c : cases) {
        if (linesOnly && !c.lines)
            continue;
        const QString text = words(c.characters, c.lines);
        model.setText(1, text);
        std::vector<double> bareOpen, viewerOpen, bareKey, viewerKey;
        const auto runViewer = [&] {
            // Built, filled and shown inside the timing, as a click on the slot does.
            std::unique_ptr<FrmText> viewer;
            const Timing t = measure(
                [&] {
                    viewer = std::make_unique<FrmText>(model, platform, 1);
                    viewer->show();
                    return viewer->findChild<QPlainTextEdit *>(u"TxtComplete"_qs);
                },
                c.keys);
            viewerOpen.push_back(t.openMs);
            viewerKey.push_back(t.keyMs);
        };
        const auto runBare = [&] {
            std::unique_ptr<QPlainTextEdit> bare;
            const Timing t = measure(
                [&] {
                    bare = std::make_unique<QPlainTextEdit>();
                    bare->resize(textBoxSize);
                    bare->setPlainText(text);
                    bare->show();
                    return bare.get();
                },
                c.keys);
            bareOpen.push_back(t.openMs);
            bareKey.push_back(t.keyMs);
        };
        // The two take turns at going first.
        for (int r = 0; r < repeats; ++r) {
            if (r % 2 == 0) {
                runBare();
                runViewer();
            } else {
                runViewer();
                runBare();
            }
        }
        const double bo = median(bareOpen), vo = median(viewerOpen);
        const double bk = median(bareKey), vk = median(viewerKey);
        std::printf("%-28s %7.1f ms %7.1f ms %7.2f %7.1f ms %7.1f ms %7.2f\n", c.name, bo, vo,
                    vo / bo, bk, vk, vk / bk);
        if (!c.lines) {
            const int width = textBoxSize.width() - 30; // less the scroll bar and margins
            std::printf("%-28s %7.1f ms  (one QTextLayout of the whole line, %d px wide)\n", "",
                        layoutParagraphMs(text, textBoxFont, width), width);
        }
        std::fflush(stdout);
    }
    std::printf("(medians of %d runs; per-key medians of the keys typed at the end of the "
                "text; platform %s)\n",
                repeats, qPrintable(QGuiApplication::platformName()));
    return 0;
}
