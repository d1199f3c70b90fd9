#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrel {

class ClientSession;

// A major category with the names and codes of its middle categories.
struct MajorCategory
{
    QString code; // DBRCD as stored
    QString name; // BRNM
    QStringList middleNames;
    QStringList middleCodes;
};

// Every major category with its middle ones, read once after the login for the category menu.
QList<MajorCategory> loadCategories(ClientSession &session);

} // namespace kestrel
