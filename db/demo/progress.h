#pragma once

#include <QElapsedTimer>
#include <QString>

namespace kestrel::demo {

// Progress of one step on stderr: "pictures 4000/20000", about every tenth of the way, and the
// time the step took.
class Progress
{
public:
    Progress(const QString &label, qint64 total);
    void advance(qint64 by = 1);
    void finish();

private:
    void print() const;

    QString m_label;
    qint64 m_total;
    qint64 m_done = 0;
    qint64 m_nextReport;
    QElapsedTimer m_timer;
};

} // namespace kestrel::demo
