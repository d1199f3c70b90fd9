#pragma once

#include <QByteArray>
#include <QString>

namespace kestrel {

// The picture file of a cart line: PDCODE + "_" + SEQNO + the extension of IMGFN, kept in the
// program folder's temp folder, where the cart window finds it.
//
// The parts come from the server, so the name is reduced to one plain file-name component:
// separators, "..", drive letters and characters Windows forbids cannot place a file anywhere but
// directly in temp. (The "_" in the middle keeps the name from ever being a device name.)
QString cartPictureName(const QString &pdcode, const QString &seqno, const QString &imgfn);

// The turn of a variant's first picture (turn 0, else the lowest), as a subquery on the picture
// table for the variant of the table alias `variant`: a line shows one picture, however many it has.
QString firstPictureTurn(const QString &variant);

// The full path of a picture file name in the temp folder.
QString cartPicturePath(const QString &name);

enum class PictureWrite { KeepExisting, Replace };

// Writes the bytes as the line's picture file unless the name is empty; returns the name, or empty
// text when nothing could be written (the line then goes without a picture).
QString writeCartPicture(const QString &name, const QByteArray &bytes, PictureWrite mode);

} // namespace kestrel
