/*
 * Places an image on the prepared page, either filling the bounds or fitted and centred in them.
 * Hidden objects and null images add nothing.
 */
#include "print/report/pictureview.h"

#include "print/report/preparedpage.h"

namespace kestrel::report {

PictureView::PictureView(const QRectF &bounds, const QImage &image)
    : ReportObject(bounds)
    , m_image(image)
{}

QRectF PictureView::placed(const QRectF &rect) const
{
    if (!m_keepAspect || m_image.isNull())
        return rect;
    // A 200 x 100 picture in a 50 x 50 mm rectangle becomes 50 x 25 mm, with 12.5 mm free above
    // and below.
    QSizeF size = QSizeF(m_image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(), size);
    fitted.moveCenter(rect.center());
    return fitted;
}

void PictureView::emitTo(PreparedPage &page, QPointF origin, TextLayout &, const PrintContext &) const
{
    if (isVisible() && !m_image.isNull())
        page.addImage({placed(bounds().translated(origin)), m_image});
}

} // namespace kestrel::report
