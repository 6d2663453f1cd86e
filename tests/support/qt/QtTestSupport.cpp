/*
 * Drives the Qt event loop, measures rendered pictures and captures Qt messages for widget tests.
 * The baseline measurement works on ink alone: it sums the light each row gains from a text and
 * slides the profile of a reference drawing over it until the two agree. The check across scripts
 * repeats that measurement and compares rows with the Latin one. The message recorder is reached
 * through a single file-level pointer, which its constructor sets and its destructor clears.
 */
#include "support/qt/QtTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace zuva::test {

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
    }
    return true;
}

namespace {

// The light ink of each row of `image` (its grey levels summed), less that of `ground`.
std::vector<double> inkPerRow(const QImage& image, const QImage& ground) {
    // Pixels darker than the ground count as 0 instead of cancelling light ones. `ground` must
    // cover the size of `image`, as both are read at the same coordinates.
    std::vector<double> rows(image.height(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[y] += std::max(0, qGray(image.pixel(x, y)) - qGray(ground.pixel(x, y)));
    return rows;
}

}  // namespace

int textBaseline(const std::function<QImage(const QString&)>& draw, const QString& text, const QFont& font) {
    const QImage withText = draw(text);
    const std::vector<double> ink = inkPerRow(withText, draw(QString()));

    constexpr int referenceBaseline = 60;
    QImage reference(withText.width() * 2, 2 * referenceBaseline, QImage::Format_RGB32);
    reference.fill(Qt::black);
    {
        // The scope ends the painting before the reference's pixels are read.
        QPainter painter(&reference);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(4, referenceBaseline), text);
    }
    QImage black(reference.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    const std::vector<double> referenceInk = inkPerRow(reference, black);
    const double total = std::accumulate(ink.begin(), ink.end(), 0.0);
    const double referenceTotal = std::accumulate(referenceInk.begin(), referenceInk.end(), 0.0);
    // Without ink there is nothing to match, and the divisions below would be by zero.
    if (total <= 0 || referenceTotal <= 0) return -1;
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    // Reference row y is laid on picture row y + shift. The first shift, -60, puts the reference
    // baseline on row 0; a best shift of 15 means the text sits on row 60 + 15 = 75.
    for (int shift = -referenceBaseline; shift < withText.height(); ++shift) {
        double distance = 0;
        for (int y = 0; y < static_cast<int>(referenceInk.size()); ++y) {
            const int row = y + shift;
            // Each row counts as its share of the total ink, so a paler text still matches the
            // white reference; rows outside the picture hold none.
            const double here = row >= 0 && row < static_cast<int>(ink.size()) ? ink[row] / total : 0;
            distance += std::abs(here - referenceInk[y] / referenceTotal);
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = shift;
        }
    }
    return referenceBaseline + best;
}

std::string textsOffTheBaseline(const std::function<QImage(const QString&)>& draw, const QFont& font) {
    const int latin = textBaseline(draw, QStringLiteral("Grid"), font);
    if (latin < 0) return "no ink of the Latin text";
    std::string faults;
    for (const QString& text : {QStringLiteral("ग्रिड"), QStringLiteral("शीर्षक"), QStringLiteral("شبكة")}) {
        const int row = textBaseline(draw, text, font);
        // A text that leaves no ink measures -1, which never equals the Latin row, so it is listed
        // too.
        if (row != latin)
            faults += (faults.empty() ? "" : "; ") + text.toStdString() + " on " + std::to_string(row) + ", Latin on " +
                      std::to_string(latin);
    }
    return faults;
}

QImage renderWidget(QWidget& widget, QColor background) {
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    // With DrawChildren alone the widget's own window background is left out, so `background`
    // shows through.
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
// A Qt message handler is a plain function without user data, so `record` finds its recorder here.
QtMessageRecorder* activeRecorder = nullptr;
}

QtMessageRecorder::QtMessageRecorder() : previous_(qInstallMessageHandler(&QtMessageRecorder::record)) {
    // Set only once the mutex and the list exist; a message arriving between the handler's
    // installation and this line is dropped by `record`.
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
        // The lock covers only the append, so the previous handler runs without holding it.
        const std::lock_guard lock(activeRecorder->mutex_);
        activeRecorder->messages_.append(message);
    }
    if (activeRecorder->previous_) activeRecorder->previous_(type, context, message);
}

}  // namespace zuva::test
