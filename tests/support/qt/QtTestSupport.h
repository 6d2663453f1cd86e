#pragma once
// Helpers of the widget tests (linked with the Qt test main).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QtMessageHandler>
#include <functional>
#include <mutex>
#include <string>

class QWidget;

namespace zuva::test {

// Runs the event loop until `done` is true; false if it still is not after `timeoutMs` (a safety net against a
// hang, not a measured time).
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// The widget rendered at its current size over `background`, at device pixel ratio 1.
QImage renderWidget(QWidget& widget, QColor background = Qt::transparent);
// Whether two colours differ by at most `tolerance` in each 8-bit channel.
bool nearColor(QColor actual, QColor expected, int tolerance = 1);
// The row of the baseline on which `draw` puts `text` in `font`: the shift that best lays the ink the text adds to
// the picture (`draw(text)` against `draw({})`, light text over a dark ground) onto the same text drawn by QPainter
// at a known baseline.
int textBaseline(const std::function<QImage(const QString&)>& draw, const QString& text, const QFont& font);
// The texts `draw` puts off the baseline of a Latin text ("Grid"), of a few in scripts laid out with their fallback
// fonts' taller ascents (Devanagari, Arabic), as "<text> on <row>, Latin on <row>; …"; empty when every one sits on
// the Latin text's baseline, and a fault too when the Latin text leaves no ink.
std::string textsOffTheBaseline(const std::function<QImage(const QString&)>& draw, const QFont& font);

// Records every Qt message (warnings included) written while it lives; the messages still go to the previous
// handler. One at a time; messages from any thread are recorded.
class QtMessageRecorder {
public:
    QtMessageRecorder();
    ~QtMessageRecorder();
    QtMessageRecorder(const QtMessageRecorder&) = delete;
    QtMessageRecorder& operator=(const QtMessageRecorder&) = delete;

    // The messages recorded so far that contain `part`.
    QStringList containing(const QString& part) const;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler previous_;
    mutable std::mutex mutex_;
    QStringList messages_;
};

}  // namespace zuva::test
