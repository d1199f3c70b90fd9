#pragma once

#include "print/report/reportobject.h"

#include <QImage>

namespace kestrel::report {

// A picture stretched into its bounds; with keep-aspect it is scaled to fit and centred.
class PictureView : public ReportObject
{
public:
    PictureView(const QRectF &bounds, const QImage &image);

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    bool keepAspectRatio() const { return m_keepAspect; }
    void setKeepAspectRatio(bool keep) { m_keepAspect = keep; }

    // Where the picture lands inside rect.
    QRectF placed(const QRectF &rect) const;
    void emitTo(PreparedPage &page, QPointF origin, TextLayout &layout,
                const PrintContext &context) const override;

private:
    QImage m_image;
    bool m_keepAspect = true;
};

} // namespace kestrel::report
