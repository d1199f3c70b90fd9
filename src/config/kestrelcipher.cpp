// kestrel-cipher: writes a value (server address, port, password) in the scrambled form that
// Environment.ini keeps, or shows the plain value of a scrambled one. Without a value argument it reads
// one line from standard input, so that a password need not appear in the shell history.
#include "config/scrambler.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scrambles a value for Environment.ini (SvrIP, SvrNM, "
                                                    "DBDSPort, USERPASS) or shows the plain value."));
    parser.addHelpOption();
    const QCommandLineOption decode({QStringLiteral("d"), QStringLiteral("decode")},
                                    QStringLiteral("Show the plain value of a scrambled value."));
    parser.addOption(decode);
    parser.addPositionalArgument(QStringLiteral("value"),
                                 QStringLiteral("The value; standard input if none."));
    parser.process(app);

    const QStringList values = parser.positionalArguments();
    const QString value = values.isEmpty() ? QTextStream(stdin).readLine() : values.first();
    const QString result =
        parser.isSet(decode) ? kestrel::DecodePassword(value) : kestrel::EncodePassword(value);
    if (parser.isSet(decode) && result.isEmpty() && !value.isEmpty()) {
        QTextStream(stderr) << QStringLiteral("not a scrambled value\n");
        return 1;
    }
    QTextStream(stdout) << result << u'\n';
    return 0;
}
