#pragma once
// One row of the recent-files card, a plain button over its whole rectangle: "doc.text.fill" in the accent,
// the file name (semibold, white, cut in the middle so its start and extension stay) and, at the trailing
// edge, the containing folder's name in muted monospaced text.
#include <QAbstractButton>
#include <filesystem>

namespace zuva {

class SheetRecentFileRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal horizontalPadding = 6;
    static constexpr qreal verticalPadding = 4;
    static constexpr qreal spacing = 8;

    explicit SheetRecentFileRow(std::filesystem::path file, QWidget* parent = nullptr);

    const std::filesystem::path& file() const { return file_; }
    QString fileName() const;
    QString folderName() const;
    // The file name as drawn at the current width.
    QString shownFileName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry {
        QRectF symbol, name, folder;
    };
    Geometry geometry() const;

    std::filesystem::path file_;
    QFont nameFont_;
    QFont folderFont_;
};

}  // namespace zuva
