#pragma once

#include "print/report/preparedpage.h"

#include <QList>

namespace kestrel::report {

// The prepared pages of one or more reports, in order: what previews show, printers print and the
// export filters write. Reports prepared one after another append their pages (one voucher each).
class PreparedDocument
{
public:
    int pageCount() const { return int(m_pages.size()); }
    const PreparedPage &page(int index) const { return m_pages.at(index); }
    const QList<PreparedPage> &pages() const { return m_pages; }
    bool isEmpty() const { return m_pages.isEmpty(); }

    void append(PreparedPage page) { m_pages.append(std::move(page)); }
    void clear() { m_pages.clear(); }

private:
    QList<PreparedPage> m_pages;
};

} // namespace kestrel::report
