// kestrel: the desktop ordering client.
#include "app/singleinstance.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Before anything else, as the single-instance rule asks.
    kestrel::SingleInstance instance;
    QApplication app(argc, argv);
    return kestrel::runClient(app, instance);
}
