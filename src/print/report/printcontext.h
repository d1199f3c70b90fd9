#pragma once

#include <QString>
#include <QVariant>

namespace kestrel::report {

class Band;
class Report;
class ReportEngine;
class ReportObject;
class TextMemo;

// What a hook sees and may do while a report is prepared: the object or band that raised the event,
// the current record, page and pass, and the engine's two actions (a new page, showing a band).
class PrintContext
{
public:
    PrintContext(ReportEngine &engine, ReportObject *sender, Band *band);

    ReportObject *sender() const { return m_sender; }
    // The sender as a text memo, or nullptr.
    TextMemo *memo() const;
    Band *band() const { return m_band; }
    Report &report() const;

    int recordNo() const;    // 0-based record of the running data band
    int lineNo() const;      // 1-based line number
    int recordCount() const; // records of the running data band
    bool isLastRecord() const { return lineNo() == recordCount(); }
    int pageNo() const;     // 1-based page within the report
    int totalPages() const; // known in the final pass; 0 before
    bool isFinalPass() const;
    // A field of the current record of the running data band.
    QVariant value(const QString &field) const;
    // The current sum of an aggregate memo.
    qint64 aggregateValue(const TextMemo &memo) const;

    // Ends the page now (its footer prints with the values of the page it closes) and starts the next.
    void newPage();
    // Prints the named band here, once ("MasterDataBand1").
    void showBand(const QString &name);

private:
    ReportEngine &m_engine;
    ReportObject *m_sender; // not owned
    Band *m_band;           // not owned
};

} // namespace kestrel::report
