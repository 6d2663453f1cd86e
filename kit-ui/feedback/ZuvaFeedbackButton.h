#pragma once
// The feedback button of a suite app's chrome: a click opens the maker's web feedback form in the browser, preset
// with the app, version, kind and language, and does nothing else. Two looks: an icon in a small capsule (beside
// the version badge) and a labelled glass pill.
#include <optional>
#include <string>

#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit/feedback/ZuvaFeedbackKind.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

enum class ZuvaFeedbackButtonStyle { compactIcon, labeledPill };

class ZuvaFeedbackButton : public ZuvaGlassButton {
    Q_OBJECT

public:
    static constexpr std::string_view symbolName = "bubble.left.and.exclamationmark.bubble.right";

    ZuvaFeedbackButton(std::string appName, ZuvaAppVersion version, ZuvaFeedbackKind kind, ZuvaLanguage language,
                       ZuvaFeedbackButtonStyle style, std::optional<std::string> baseURL, QWidget* parent = nullptr);

    ZuvaFeedbackButtonStyle style() const { return style_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string appName_;
    ZuvaAppVersion version_;
    ZuvaFeedbackKind kind_;
    ZuvaLanguage language_;
    ZuvaFeedbackButtonStyle style_;
    std::optional<std::string> baseURL_;
};

}  // namespace zuva
