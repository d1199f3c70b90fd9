/*
 * Owns the pages of a report, keeps the name table of its components and the handlers of its
 * events, and starts the layout. Pages own their bands and bands their objects, while the name
 * table holds plain pointers into that tree. Preparation hands the whole report to an engine made
 * for that one call.
 */
#include "print/report/report.h"

#include "print/report/band.h"
#include "print/report/prepareddocument.h"
#include "print/report/reportengine.h"
#include "print/report/reportobject.h"
#include "print/report/reportpage.h"

namespace kestrel::report {

Report::Report() = default;

// Defined here because destroying the page pointers needs the complete ReportPage type.
Report::~Report() = default;

ReportPage *Report::addPage(QPageLayout::Orientation orientation)
{
    m_pages.push_back(std::make_unique<ReportPage>(orientation));
    // The pointer stays valid when the vector grows, since only the owning pointers move.
    ReportPage *page = m_pages.back().get();
    registerComponent(page, QStringLiteral("Page"));
    return page;
}

QList<ReportObject *> Report::objects() const
{
    QList<ReportObject *> all;
    for (const auto &page : m_pages) {
        for (const auto &band : page->bands()) {
            for (const auto &object : band->objects())
                all.append(object.get());
        }
    }
    return all;
}

void Report::addHandler(const QString &event, ReportHandler handler)
{
    m_handlers[event].append(std::move(handler));
}

void Report::setUnitPriceDigits(int salesCode, int purchaseCode)
{
    m_salesDigits = salesCode;
    m_purchaseDigits = purchaseCode;
}

void Report::prepare(PreparedDocument &document, PrepareMode mode)
{
    if (mode == PrepareMode::ClearPages)
        document.clear();
    ReportEngine(*this).prepare(document);
}

QString Report::uniqueName(const QString &baseName) const
{
    // Numbers start at 1 and the lowest free one wins: with "Page1" and "Page3" taken, the next is
    // "Page2".
    for (int n = 1;; ++n) {
        const QString candidate = baseName + QString::number(n);
        if (!m_components.contains(candidate))
            return candidate;
    }
}

void Report::registerComponent(ReportComponent *component, const QString &baseName)
{
    component->m_report = this;
    component->m_name = uniqueName(baseName);
    m_components.insert(component->m_name, component);
}

bool Report::rename(ReportComponent *component, const QString &name)
{
    // A component's current name is also refused, as it is already in the table.
    if (name.isEmpty() || m_components.contains(name))
        return false;
    // The old key comes from the component itself, so it must still carry its old name here; only
    // the table is changed.
    m_components.remove(component->name());
    m_components.insert(name, component);
    return true;
}

} // namespace kestrel::report
