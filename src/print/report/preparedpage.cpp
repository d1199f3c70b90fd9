/*
 * Gives a prepared page its paper size and the lookups over its placed texts, which scan the list
 * in the order the texts were added.
 */
#include "print/report/preparedpage.h"

namespace kestrel::report {

PreparedPage::PreparedPage(QPageLayout::Orientation orientation)
    : m_orientation(orientation)
{}

QSizeF PreparedPage::paperSize() const
{
    const QSizeF a4(210, 297);
    return m_orientation == QPageLayout::Portrait ? a4 : a4.transposed();
}

QList<PreparedText> PreparedPage::textsOf(const QString &objectName) const
{
    QList<PreparedText> found;
    for (const PreparedText &text : m_texts) {
        if (text.objectName == objectName)
            found.append(text);
    }
    return found;
}

const PreparedText *PreparedPage::findText(const QString &text) const
{
    for (const PreparedText &candidate : m_texts) {
        // The result points into this page's own list, so adding another text may invalidate it.
        if (candidate.text == text)
            return &candidate;
    }
    return nullptr;
}

} // namespace kestrel::report
