#pragma once

#include <QLayout>
#include <QList>

namespace kestrel {

// Lays its widgets out left to right and carries on in a new row where the width runs out, so a
// window's row of buttons and boxes stays whole in a narrow window instead of squeezing its boxes.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    // Everything in one row.
    QSize sizeHint() const override;
    // The widest item: any narrower and it would be cut.
    QSize minimumSize() const override;

private:
    // Places the items within `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
};

} // namespace kestrel
