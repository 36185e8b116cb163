#pragma once
// A layout of one child at most a given width, centred, inside margins; its
// height follows its width. The width bound may be a function, asked at
// every layout (a column that widens with its page).
#include <QLayout>

#include <functional>

namespace stridelog {

class CentredColumnLayout final : public QLayout {
public:
    CentredColumnLayout(QWidget* parent, double maxWidth, QMargins margins);
    CentredColumnLayout(QWidget* parent, std::function<double()> maxWidth, QMargins margins);
    ~CentredColumnLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return item_ ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return item_ && item_->hasHeightForWidth(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int innerWidth(int available) const;

    std::function<double()> maxWidth_;
    QLayoutItem* item_ = nullptr;
};

} // namespace stridelog
