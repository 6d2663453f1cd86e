#include "support/qt/QtTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <cstdlib>

namespace zuva::test {

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
    }
    return true;
}

QImage renderWidget(QWidget& widget, QColor background) {
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool nearColor(QColor actual, QColor expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

namespace {
QtMessageRecorder* activeRecorder = nullptr;
}

QtMessageRecorder::QtMessageRecorder() : previous_(qInstallMessageHandler(&QtMessageRecorder::record)) {
    activeRecorder = this;
}

QtMessageRecorder::~QtMessageRecorder() {
    activeRecorder = nullptr;
    qInstallMessageHandler(previous_);
}

QStringList QtMessageRecorder::containing(const QString& part) const {
    const std::lock_guard lock(mutex_);
    return messages_.filter(part);
}

void QtMessageRecorder::record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!activeRecorder) return;
    {
        const std::lock_guard lock(activeRecorder->mutex_);
        activeRecorder->messages_.append(message);
    }
    if (activeRecorder->previous_) activeRecorder->previous_(type, context, message);
}

}  // namespace zuva::test
