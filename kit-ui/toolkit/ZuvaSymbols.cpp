/*
 * Loads SVG symbols by name, keeps the parsed renderers for the life of the process and draws them
 * tinted in one colour. Drawing goes through renderer(), which loads at once whatever is not yet
 * cached; prepare() only queues names, and loadWaiting() works the queue off through zero-delay
 * timers. The cache and the queue are shared, unlocked state. Tinted images are not cached: they
 * are made anew for each draw.
 */
#include "kit-ui/toolkit/ZuvaSymbols.h"

#include <QCoreApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>
#include <string>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit/platform/ZuvaBundle.h"

namespace zuva::ZuvaSymbols {
namespace {

// A few symbols a turn: a window's worth at once would hold the turn.
constexpr int preparedPerTurn = 4;

// A null entry marks a name that failed to load, so its file is not tried, nor the warning given,
// a second time.
QHash<QString, std::shared_ptr<QSvgRenderer>>& loadedRenderers() {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> loaded;
    return loaded;
}

// The cache owns the renderer and drops no entry, so the pointer stays valid; null for a name
// without a valid SVG.
QSvgRenderer* renderer(std::string_view name) {
    auto& loaded = loadedRenderers();
    const QString key = toQString(name);
    if (auto found = loaded.find(key); found != loaded.end()) return found->get();
    const auto file = ZuvaBundle::main().resource("symbols/" + std::string(name) + ".svg");
    auto svg = std::make_shared<QSvgRenderer>(QString::fromStdString(file.string()));
    if (!svg->isValid()) {
        qWarning("no symbol %s at %s", std::string(name).c_str(), file.c_str());
        svg.reset();
    }
    loaded.insert(key, svg);
    return svg.get();
}

std::deque<std::string>& waitingToLoad() {
    static std::deque<std::string> names;
    return names;
}

// Ten waiting names take three turns: 4, 4 and 2. A name painted in the meantime is already cached
// and costs only a lookup.
void loadWaiting() {
    auto& waiting = waitingToLoad();
    for (int i = 0; i < preparedPerTurn && !waiting.empty(); ++i) {
        renderer(waiting.front());
        waiting.pop_front();
    }
    if (!waiting.empty()) QTimer::singleShot(0, QCoreApplication::instance(), loadWaiting);
}

// A natural size of 20 × 10 in a 40 × 40 rectangle becomes 40 × 20, with 10 free above and below.
// An empty natural size takes the whole rectangle.
QRectF fitted(const QSizeF& natural, const QRectF& rect) {
    QSizeF size = natural.isEmpty() ? rect.size() : natural.scaled(rect.size(), Qt::KeepAspectRatio);
    return QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                  size.height());
}

QImage tinted(QSvgRenderer& svg, const QColor& color, const QSizeF& size, qreal ratio) {
    // In device pixels: 16 × 16 at ratio 1.5 makes 24 × 24. At least one pixel each way, since a
    // null image cannot be painted on.
    QImage image((size * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, fitted(svg.viewBoxF().size(), QRectF(QPointF(0, 0), QSizeF(image.size()))));
        // SourceIn keeps the alpha of what is drawn and replaces its colour, so soft edges survive
        // the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    // Set after the painting, which therefore works in plain pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

// Holds just name and colour, no pixels. Mode and state are ignored, so a disabled icon looks like
// an enabled one.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(std::string name, QColor color) : name_(std::move(name)), color_(color) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        ZuvaSymbols::paint(*painter, name_, rect, color_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return ZuvaSymbols::pixmap(name_, color_, size);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        return ZuvaSymbols::pixmap(name_, color_, size, scale);
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(name_, color_); }

private:
    std::string name_;
    QColor color_;
};

}  // namespace

void prepare(std::string_view name) {
    if (!QCoreApplication::instance() || loadedRenderers().contains(toQString(name))) return;
    auto& waiting = waitingToLoad();
    if (std::find(waiting.begin(), waiting.end(), name) != waiting.end()) return;
    waiting.emplace_back(name);
    // Only the first name in an empty queue starts a timer; with more waiting, a pass is already
    // due and renews itself until the queue is empty.
    if (waiting.size() == 1) QTimer::singleShot(0, QCoreApplication::instance(), loadWaiting);
}

bool exists(std::string_view name) {
    return renderer(name) != nullptr;
}

void paint(QPainter& painter, std::string_view name, const QRectF& rect, const QColor& color) {
    QSvgRenderer* svg = renderer(name);
    if (!svg || rect.isEmpty()) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF target = fitted(svg->viewBoxF().size(), rect);
    painter.drawImage(target.topLeft(), tinted(*svg, color, target.size(), ratio));
}

// The pixmap has the full size asked for; a symbol of another aspect is centred in it with clear
// margins.
QPixmap pixmap(std::string_view name, const QColor& color, const QSizeF& size, qreal devicePixelRatio) {
    QSvgRenderer* svg = renderer(name);
    if (!svg) return {};
    return QPixmap::fromImage(tinted(*svg, color, size, devicePixelRatio));
}

QIcon icon(std::string_view name, const QColor& color) {
    prepare(name);
    return QIcon(new SymbolIconEngine(std::string(name), color));
}

}  // namespace zuva::ZuvaSymbols
