#pragma once
// Helpers of the widget tests (linked with the Qt test main).
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QtMessageHandler>
#include <functional>
#include <mutex>

class QWidget;

namespace zuva::test {

// Runs the event loop until `done` is true; false if it still is not after `timeoutMs` (a safety net against a
// hang, not a measured time).
bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// The widget rendered at its current size over `background`, at device pixel ratio 1.
QImage renderWidget(QWidget& widget, QColor background = Qt::transparent);
// Whether two colours differ by at most `tolerance` in each 8-bit channel.
bool nearColor(QColor actual, QColor expected, int tolerance = 1);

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
