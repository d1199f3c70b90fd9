/*
 * Gives a band ownership of its report objects. The create functions build an object and pass it
 * through add to adopt, which links, registers and stores it.
 */
#include "print/report/band.h"

#include "print/report/lineview.h"
#include "print/report/pictureview.h"
#include "print/report/report.h"

namespace kestrel::report {

Band::Band(BandKind kind, qreal top, qreal height)
    : m_kind(kind)
    , m_top(top)
    , m_height(height)
{}

Band::~Band() = default;

void Band::adopt(std::unique_ptr<ReportObject> object, const QString &baseName)
{
    // The back link and the registration come before the move, because object is null once the
    // vector has taken it.
    object->m_band = this;
    report()->registerComponent(object.get(), baseName);
    m_objects.push_back(std::move(object));
}

PictureView *Band::createPicture(const QRectF &bounds, const QImage &image)
{
    return add(std::make_unique<PictureView>(bounds, image), QStringLiteral("Picture"));
}

LineView *Band::createLine(const QLineF &line)
{
    // The end points become the rectangle's corners, so a line drawn leftwards or upwards gives a
    // negative width or height.
    return add(std::make_unique<LineView>(QRectF(line.p1(), line.p2())), QStringLiteral("Line"));
}

} // namespace kestrel::report
