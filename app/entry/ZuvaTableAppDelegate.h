#pragma once
// The studio program's lifecycle: it makes the controller, claims the single instance, shows the window, routes
// start-up and handed-over arguments, listens for suite commands, and tears all of it down at quit (also when
// SIGTERM, SIGINT or SIGHUP end the event loop). GUI thread only.
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>
#include <optional>

#include "kit/platform/ZuvaDistributedNotificationCenter.h"

namespace zuva {

class SheetStudioViewModel;
class SheetStudioWindowController;
class ZuvaTableInstanceLink;
struct ZuvaTableHandOver;

class ZuvaTableAppDelegate : public QObject {
    Q_OBJECT

public:
    explicit ZuvaTableAppDelegate(QObject* parent = nullptr);
    ~ZuvaTableAppDelegate() override;

    enum class Start { running, handedOver, failed };
    // Claims the single instance; when another studio runs, hands it the arguments and returns handedOver.
    // `socketPath` empty: the session's default.
    Start launch(const QStringList& arguments, const QString& socketPath = {});

    SheetStudioViewModel& viewModel() const { return *viewModel_; }
    SheetStudioWindowController& window() const { return *window_; }
    // Routes arguments as the start-up or a hand-over gives them; none shows the window.
    void route(const QStringList& arguments, const QString& workingFolder, const QByteArray& activationToken = {});
    // Stops listening, clears the live tile. Runs once.
    void tearDown();

    // SIGTERM, SIGINT and SIGHUP quit the event loop through a self-pipe, so the same tear-down runs.
    void installSignalHandlers();

private:
    std::shared_ptr<SheetStudioViewModel> viewModel_;
    std::unique_ptr<SheetStudioWindowController> window_;
    std::unique_ptr<ZuvaTableInstanceLink> link_;
    std::optional<ZuvaDistributedNotificationCenter::Token> commandToken_;
    QSocketNotifier* signalNotifier_ = nullptr;
    bool tornDown_ = false;
};

}  // namespace zuva
