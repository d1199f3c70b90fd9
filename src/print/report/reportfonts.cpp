#include "print/report/reportfonts.h"

#include <QHash>

namespace kestrel::report {

QString ReportFonts::family(const QString &layoutName)
{
    static const QString fixedPitch = QStringLiteral("NanumGothicCoding");
    static const QString proportional = QStringLiteral("NanumBarunGothic");
    static const QHash<QString, QString> families = {
        {QStringLiteral("굴림체"), fixedPitch},
        {QStringLiteral("돋움체"), fixedPitch},
        {QStringLiteral("gulimche"), fixedPitch},
        {QStringLiteral("dotumche"), fixedPitch},
        {QStringLiteral("굴림"), proportional},
        {QStringLiteral("돋움"), proportional},
        {QStringLiteral("맑은 고딕"), proportional},
        {QStringLiteral("tahoma"), proportional},
        {QStringLiteral("nanumgothiccoding"), fixedPitch},
    };
    return families.value(layoutName.trimmed().toLower(), proportional);
}

QFont ReportFonts::font(const QString &layoutName, qreal pointSize, bool bold)
{
    return resolvedFont(family(layoutName), pointSize, bold);
}

QFont ReportFonts::resolvedFont(const QString &family, qreal pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace kestrel::report
