// The flow layout: a row while there is room, further rows where the width runs out, every item at
// the size it asks for.
#include "widgets/flowlayout.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrel;

namespace {
class Box : public QWidget
{
public:
    Box(int width, int height, QWidget *parent)
        : QWidget(parent), m_hint(width, height)
    {}
    QSize sizeHint() const override { return m_hint; }
    // Same as the hint, so the layout's minimum size follows from the box sizes alone.
    QSize minimumSizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};
} // namespace

TEST(FlowLayout, WrapsWhereTheWidthRunsOutAndCentresItemsOnTheirRow)
{
    QWidget window;
    auto *layout = new FlowLayout(&window);
    // Without margins, the expected positions start at 0 and the totals hold only boxes and gaps.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QList<Box *> boxes;
    for (const QSize size : {QSize(100, 30), QSize(100, 20), QSize(100, 30), QSize(40, 10)})
        boxes.append(new Box(size.width(), size.height(), &window));
    for (Box *box : boxes)
        layout->addWidget(box);

    EXPECT_EQ(layout->sizeHint(), QSize(100 + 6 + 100 + 6 + 100 + 6 + 40, 30));
    // Widest by tallest item, not a sum, since each box may end up on a row of its own.
    EXPECT_EQ(layout->minimumSize(), QSize(100, 30));
    // At width 250 two boxes take 206 and a third would need 312, so it wraps to y = 30 + 6 = 36.
    // The 10-high box in that 30-high row sits (30 - 10) / 2 = 10 lower, at 46.
    const struct
    {
        int width;
        QList<QRect> expected;
        int height;
    } cases[] = {
        {400, {{0, 0, 100, 30}, {106, 5, 100, 20}, {212, 0, 100, 30}, {318, 10, 40, 10}}, 30},
        {250, {{0, 0, 100, 30}, {106, 5, 100, 20}, {0, 36, 100, 30}, {106, 46, 40, 10}}, 66},
        {100, {{0, 0, 100, 30}, {0, 36, 100, 20}, {0, 62, 100, 30}, {0, 98, 40, 10}}, 108},
    };
    for (const auto &c : cases) {
        // The height of 200 exceeds what any case needs, and the rows must not stretch to fill it.
        layout->setGeometry(QRect(0, 0, c.width, 200));
        QList<QRect> placed;
        for (Box *box : boxes)
            placed.append(box->geometry());
        EXPECT_EQ(placed, c.expected) << c.width;
        // At width 100 this is four rows and three gaps: 30 + 20 + 30 + 10 + 18 = 108.
        EXPECT_EQ(layout->heightForWidth(c.width), c.height) << c.width;
    }
}
