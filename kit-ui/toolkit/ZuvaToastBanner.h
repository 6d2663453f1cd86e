#pragma once
// The transient notice row: a green check (or, for an error, an amber triangle) and the message in white, on a
// dark capsule with a hairline border and a soft shadow. How long it stays and where it sits are the caller's
// business. It asks for the width of its message on one line; given less, the message wraps and the banner grows
// in height, so its whole text always shows. Parts: toastBanner.icon, toastBanner.message.
#include <QString>
#include <QWidget>

class QLabel;

namespace zuva {

class ZuvaSymbolView;

class ZuvaToastBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* successSymbol = "checkmark.circle.fill";
    static constexpr const char* errorSymbol = "exclamationmark.triangle.fill";

    explicit ZuvaToastBanner(const QString& message = {}, bool isError = false, QWidget* parent = nullptr);

    QString message() const;
    bool isError() const { return isError_; }
    void setMessage(const QString& message);
    void setError(bool isError);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaSymbolView* icon_;
    QLabel* message_;
    bool isError_;
};

}  // namespace zuva
