#pragma once

#include <QFont>
#include <QString>

namespace kestrel::report {

// The one place where the font names the layouts use become installed fonts. The engine resolves
// them itself, so it does not depend on application-wide substitutions.
//
// "굴림체" and "돋움체" are fixed-pitch: NanumGothicCoding. Proportional names ("굴림", "돋움",
// "맑은 고딕", "tahoma") and anything unknown: NanumBarunGothic. Both embed in PDFs as selectable
// text; words are drawn one by one so that extraction keeps the spaces.
class ReportFonts
{
public:
    static QString family(const QString &layoutName);
    // A font for measuring and drawing: the resolved family, no hinting.
    static QFont font(const QString &layoutName, qreal pointSize, bool bold);
    // The same for a family already resolved.
    static QFont resolvedFont(const QString &family, qreal pointSize, bool bold);
};

} // namespace kestrel::report
