#pragma once

#include <QImage>
#include <QWidget>

namespace kestrel {

// The start-up window: ico\About.png with its alpha channel, frameless, on top, at 200/255 opacity,
// without a taskbar button. Without a readable picture it draws a plain panel of its own.
class TSplashForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashForm(QWidget *parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace kestrel
