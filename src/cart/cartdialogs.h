#pragma once

#include "cart/cartcontroller.h"

#include <QPointer>
#include <QWidget>

namespace kestrel {

// The cart's questions as the program's message boxes and the order message window, over a window.
class DialogCartPrompts : public CartPrompts
{
public:
    explicit DialogCartPrompts(QWidget *parent)
        : m_parent(parent)
    {}
    void setParent(QWidget *parent) { m_parent = parent; }

    bool ask(const QString &text, const QString &caption, Icon icon) override;
    void tell(const QString &text, const QString &caption, Icon icon) override;
    QString orderMessage() override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace kestrel
