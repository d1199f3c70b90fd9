/*
 * Keeps an object's built visibility apart from what hooks set, and loads nothing unless a
 * subclass overrides loadData().
 */
#include "print/report/reportobject.h"

namespace kestrel::report {

ReportObject::ReportObject(const QRectF &bounds)
    : m_bounds(bounds)
{}

ReportObject::~ReportObject() = default;

void ReportObject::saveState()
{
    m_savedVisible = m_visible;
}

void ReportObject::restoreState()
{
    m_visible = m_savedVisible;
}

void ReportObject::loadData(const PrintContext &) {}

} // namespace kestrel::report
