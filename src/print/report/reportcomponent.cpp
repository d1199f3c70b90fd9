/*
 * Renames a component by asking its report first, so the stored name changes only once the report
 * has accepted it.
 */
#include "print/report/reportcomponent.h"

#include "print/report/report.h"

namespace kestrel::report {

ReportComponent::~ReportComponent() = default;

bool ReportComponent::setName(const QString &name)
{
    if (name == m_name)
        return true;
    if (m_report && !m_report->rename(this, name))
        return false;
    m_name = name;
    return true;
}

} // namespace kestrel::report
