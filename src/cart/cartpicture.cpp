#include "cart/cartpicture.h"

#include "config/programfolder.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kestrel {

namespace {
constexpr int maximumNameLength = 120;

// The extension of the last component of IMGFN, with its dot; empty when it has none.
QString extensionOf(const QString &imgfn)
{
    const QString last = imgfn.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot);
}

QString safeComponent(QString name)
{
    static const QRegularExpression forbidden(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("_"));
    // No leading dots (".." or hidden files) and no trailing dots or blanks, which Windows drops.
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name.left(maximumNameLength);
}
} // namespace

QString firstPictureTurn(const QString &variant)
{
    return QStringLiteral(
               "(SELECT Coalesce(Max(CASE WHEN p.Turn = 0 THEN 0 END), Min(p.Turn)) FROM BAS_PRODPIC p "
               "WHERE p.pdcode = %1.pdcode And p.seqno = %1.seqno)")
        .arg(variant);
}

QString cartPictureName(const QString &pdcode, const QString &seqno, const QString &imgfn)
{
    const QString extension = extensionOf(imgfn.trimmed());
    if (extension.isEmpty())
        return {};
    return safeComponent(pdcode.trimmed() + u'_' + seqno.trimmed() + extension);
}

QString cartPicturePath(const QString &name)
{
    return QDir(ProgramFolder::path() + QStringLiteral("temp")).filePath(name);
}

QString writeCartPicture(const QString &name, const QByteArray &bytes, PictureWrite mode)
{
    if (name.isEmpty())
        return {};
    const QString path = cartPicturePath(name);
    if (mode == PictureWrite::KeepExisting && QFileInfo::exists(path))
        return name;
    if (bytes.isEmpty())
        return {};
    // A cache file, written aside and renamed onto its name only when every byte reached it, without
    // syncing to disk (a cart of 300 lines would wait for 300 syncs). Unbuffered, so that a short write
    // on a full disk counts: through the buffer the first part was kept and the write reported whole.
    const bool written = writeWholeFile(path, [&bytes](const QString &part) {
        QFile file(part);
        return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
    });
    if (written)
        return name;
    // The older picture of the name is not this product's picture any more.
    QFile::remove(path);
    return {};
}

} // namespace kestrel
