#include "print/report/reportfonts.h"

#include <QHash>

namespace kestrel::report {

namespace {
const QString FixedPitch = QStringLiteral("NanumGothicCoding");
const QString Proportional = QStringLiteral("NanumBarunGothic");
} // namespace

QString ReportFonts::family(const QString &layoutName)
{
    static const QHash<QString, QString> families = {
        {QStringLiteral("굴림체"), FixedPitch},
        {QStringLiteral("돋움체"), FixedPitch},
        {QStringLiteral("gulimche"), FixedPitch},
        {QStringLiteral("dotumche"), FixedPitch},
        {QStringLiteral("굴림"), Proportional},
        {QStringLiteral("돋움"), Proportional},
        {QStringLiteral("맑은 고딕"), Proportional},
        {QStringLiteral("tahoma"), Proportional},
        {QStringLiteral("nanumgothiccoding"), FixedPitch},
    };
    return families.value(layoutName.trimmed().toLower(), Proportional);
}

QFont ReportFonts::font(const QString &layoutName, qreal pointSize, bool bold)
{
    return resolvedFont(family(layoutName), pointSize, bold);
}

QFont ReportFonts::resolvedFont(const QString &family, qreal pointSize, bool bold)
{
    QFont font(family);
    // NanumGothicCoding has no Hanja ("一金"). Left to the system's fallback they come from
    // NanumGothic, which maps the Kangxi radicals (U+2F00...) onto the same glyphs as the unified
    // ideographs; a PDF's text layer names each glyph by the lowest code point mapped to it, so the
    // document would read back as radicals. NanumBarunGothic has the Hanja without radical aliases.
    if (family != Proportional)
        font.setFamilies({family, Proportional});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace kestrel::report
