#pragma once

#include "print/report/reportcomponent.h"

#include <QList>
#include <QPageLayout>

#include <memory>
#include <vector>

namespace kestrel::report {

class Band;
enum class BandKind;

// One A4 page design of a report (no margins: positions are measured from the paper's corner).
class ReportPage : public ReportComponent
{
public:
    explicit ReportPage(QPageLayout::Orientation orientation);
    ~ReportPage() override;

    QPageLayout::Orientation orientation() const { return m_orientation; }
    qreal paperHeight() const; // millimetres

    // Takes a band and names it after baseName with the lowest free number.
    Band *addBand(std::unique_ptr<Band> band, const QString &baseName);
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }
    Band *header() const;
    Band *footer() const;
    QList<Band *> dataBands() const;

private:
    Band *firstOf(BandKind kind) const;

    QPageLayout::Orientation m_orientation;
    std::vector<std::unique_ptr<Band>> m_bands;
};

} // namespace kestrel::report
