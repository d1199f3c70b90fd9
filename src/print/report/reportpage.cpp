/*
 * Owns the bands of a page design and finds them by kind. If several headers or footers were
 * added, the first one counts, while data bands are returned in the order they were added.
 */
#include "print/report/reportpage.h"

#include "print/report/band.h"
#include "print/report/report.h"

namespace kestrel::report {

ReportPage::ReportPage(QPageLayout::Orientation orientation)
    : m_orientation(orientation)
{}

ReportPage::~ReportPage() = default;

qreal ReportPage::paperHeight() const
{
    return m_orientation == QPageLayout::Portrait ? 297 : 210;
}

Band *ReportPage::addBand(std::unique_ptr<Band> band, const QString &baseName)
{
    band->m_page = this;
    // The page must already belong to a report, because the band is registered and named through
    // it.
    report()->registerComponent(band.get(), baseName);
    m_bands.push_back(std::move(band));
    return m_bands.back().get();
}

Band *ReportPage::firstOf(BandKind kind) const
{
    for (const auto &band : m_bands) {
        if (band->kind() == kind)
            return band.get();
    }
    // Callers must expect null, as a page may have no header or footer.
    return nullptr;
}

Band *ReportPage::header() const
{
    return firstOf(BandKind::PageHeader);
}

Band *ReportPage::footer() const
{
    return firstOf(BandKind::PageFooter);
}

QList<Band *> ReportPage::dataBands() const
{
    QList<Band *> found;
    for (const auto &band : m_bands) {
        if (band->kind() == BandKind::MasterData)
            found.append(band.get());
    }
    return found;
}

} // namespace kestrel::report
