#pragma once

#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kestrel::report {

class PreparedDocument;
class PrintContext;
class ReportComponent;
class ReportObject;
class ReportPage;

using ReportHandler = std::function<void(PrintContext &)>;

enum class PrepareMode { ClearPages, AppendPages };

// A report built in code: pages of bands of objects, hooks on the events the objects name, and the
// preparation into a document of pages. Several reports (one per voucher) prepared into the same
// document with AppendPages make one composed document.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Raised at the start of each preparation pass, before the first band: hooks reset their state.
    static inline const QString StartEvent = QStringLiteral("OnStartReport");
    // Raised when a data band has run over all its records, also when there were none.
    static inline const QString DataEndEvent = QStringLiteral("OnDataEnd");

    ReportPage *addPage(QPageLayout::Orientation orientation);
    const std::vector<std::unique_ptr<ReportPage>> &pages() const { return m_pages; }
    // Every object of every band of every page, in creation order.
    QList<ReportObject *> objects() const;

    // Hooks run, in the order added, when an object or band raises the named event.
    void addHandler(const QString &event, ReportHandler handler);
    QList<ReportHandler> handlers(const QString &event) const { return m_handlers.value(event); }

    ReportComponent *component(const QString &name) const { return m_components.value(name); }
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(component(name)); }

    // The unit-price digit codes of the login state (sales, purchase): -2 gives one decimal, -3 two.
    void setUnitPriceDigits(int salesCode, int purchaseCode);
    int unitPriceDigits(bool sales) const { return sales ? m_salesDigits : m_purchaseDigits; }

    // Lays the report out in two passes (the first counts the pages) and adds the pages to document.
    void prepare(PreparedDocument &document, PrepareMode mode = PrepareMode::ClearPages);

    // Component bookkeeping (called by pages and bands).
    void registerComponent(ReportComponent *component, const QString &baseName);
    bool rename(ReportComponent *component, const QString &name);

private:
    QString uniqueName(const QString &baseName) const;

    std::vector<std::unique_ptr<ReportPage>> m_pages;
    QHash<QString, ReportComponent *> m_components; // not owned
    QHash<QString, QList<ReportHandler>> m_handlers;
    int m_salesDigits = 0;
    int m_purchaseDigits = 0;
};

} // namespace kestrel::report
