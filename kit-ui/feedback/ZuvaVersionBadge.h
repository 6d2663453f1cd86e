#pragma once
// The small capsule with the version text every suite app shows: "v1.0.0", or "v1.0.0 (100)" with the build.
#include <QWidget>
#include <string>

#include "kit/release/ZuvaAppVersion.h"

namespace zuva {

class ZuvaVersionBadge : public QWidget {
    Q_OBJECT

public:
    ZuvaVersionBadge(ZuvaAppVersion version, bool showBuild, QWidget* parent = nullptr);

    // Put together without checks: an empty build still gets its parentheses.
    static std::string text(const ZuvaAppVersion& version, bool showBuild);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace zuva
