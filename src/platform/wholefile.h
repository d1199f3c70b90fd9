#pragma once

#include <QString>

#include <functional>

namespace kestrel {

// Writes `fileName` whole or not at all, for libraries that open a file by its name themselves
// (giflib, libxlsxwriter): `write` gets a temporary name beside the file, which takes the file's
// name only when `write` succeeded; otherwise what it wrote is removed. A full disk or a folder that
// takes no files never leaves part of a file behind. False when `write` failed (it says why) or the
// rename did (`error`, when given, says why).
bool writeWholeFile(const QString &fileName, const std::function<bool(const QString &path)> &write,
                    QString *error = nullptr);

} // namespace kestrel
