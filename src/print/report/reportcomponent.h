#pragma once

#include <QString>

namespace kestrel::report {

class Report;

// Anything a report names: pages, bands and the objects on them. Names are unique within a report so
// that paging hooks can look objects up ("MemoPage", "MasterDataBand1").
class ReportComponent
{
public:
    virtual ~ReportComponent();

    QString name() const { return m_name; }
    // Renames the component; fails (returns false) when another component of the report has the name.
    bool setName(const QString &name);
    Report *report() const { return m_report; }

protected:
    ReportComponent() = default;

private:
    friend class Report;
    Report *m_report = nullptr; // not owned; the report outlives its components
    QString m_name;
};

} // namespace kestrel::report
