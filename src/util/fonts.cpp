#include "util/fonts.h"

#include <QFont>
#include <QStringList>

namespace kestrel {

void installFontSubstitutions()
{
    // NanumBarunGothic first: it draws the Latin letters and digits well and its PDF text extracts
    // cleanly; the fixed-width 굴림체 gets the fixed-width NanumGothicCoding.
    const QStringList proportional{QStringLiteral("NanumBarunGothic"), QStringLiteral("NanumGothic")};
    // Qt turns to substitutes when the named family is not installed, and tries them in list
    // order. A PC that has Tahoma therefore still shows Tahoma.
    for (const QString &family : {QStringLiteral("굴림"), QStringLiteral("돋움"), QStringLiteral("맑은 고딕"),
                                  QStringLiteral("Tahoma")})
        QFont::insertSubstitutions(family, proportional);
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"));
}

} // namespace kestrel
