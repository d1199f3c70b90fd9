#pragma once

#include <QList>
#include <QString>

// The code master groups the client reads, each with its "######" header row, and the delivery
// courses.
namespace kestrel::demo::codes {

struct CodeRow
{
    QString group;
    QString code;
    QString name;
    int seq;
    bool inUse;
};

struct Course
{
    QString side; // MIMCGB: "MC" customers, "MI" vendors
    QString code;
    QString name;
};

QList<CodeRow> codeRows();
QList<Course> courses();

} // namespace kestrel::demo::codes
