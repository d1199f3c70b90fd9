#pragma once

#include "print/report/reportcomponent.h"

#include <QImage>
#include <QLineF>
#include <QRectF>

#include <memory>
#include <vector>

namespace kestrel::report {

class LineView;
class PictureView;
class ReportDataSet;
class ReportObject;
class ReportPage;

enum class BandKind { PageHeader, PageFooter, MasterData };

// A horizontal strip of a report page. Its top is a design value: at run time the page header is
// printed at the top of the paper, data rows follow it, the page footer sits at the bottom of the
// paper. The page's first data band runs over its data set; further data bands (blank rows, totals)
// are printed only when a paging hook shows them.
class Band : public ReportComponent
{
public:
    Band(BandKind kind, qreal top, qreal height);
    ~Band() override;

    BandKind kind() const { return m_kind; }
    qreal top() const { return m_top; }
    qreal height() const { return m_height; }
    void setHeight(qreal height) { m_height = height; }
    ReportPage *page() const { return m_page; }

    ReportDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(ReportDataSet *dataSet) { m_dataSet = dataSet; }
    bool isOnDemand() const { return m_onDemand; }
    void setOnDemand(bool onDemand) { m_onDemand = onDemand; }

    // The hook run before the band prints ("Footer1OnBeforePrint").
    QString beforePrintHandler() const { return m_beforePrint; }
    void setBeforePrintHandler(const QString &handler) { m_beforePrint = handler; }

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }
    // Takes an object, names it after baseName with the lowest free number ("Memo1") and returns it.
    template <class T> T *add(std::unique_ptr<T> object, const QString &baseName)
    {
        T *raw = object.get();
        adopt(std::move(object), baseName);
        return raw;
    }
    PictureView *createPicture(const QRectF &bounds, const QImage &image);
    LineView *createLine(const QLineF &line);

private:
    friend class ReportPage;
    void adopt(std::unique_ptr<ReportObject> object, const QString &baseName);

    BandKind m_kind;
    qreal m_top;
    qreal m_height;
    ReportPage *m_page = nullptr;       // the owning page
    ReportDataSet *m_dataSet = nullptr; // not owned
    bool m_onDemand = false;
    QString m_beforePrint;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
};

} // namespace kestrel::report
