// Without libFuzzer (the normal gcc build): runs the fuzz entry function once over every file of
// the corpus folders and files given, so the seeds are checked with every test run. Options
// meant for libFuzzer (starting with '-') are ignored.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
int runFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    int failures = 0;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        if (argument.startsWith(u'-'))
            continue;
        if (!QFileInfo(argument).isDir()) {
            failures += runFile(argument);
            ++inputs;
            continue;
        }
        QDirIterator files(argument, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            failures += runFile(files.next());
            ++inputs;
        }
    }
    std::printf("%d inputs run\n", inputs);
    // An empty corpus checks nothing: say so as a failure.
    return failures == 0 && inputs > 0 ? 0 : 1;
}
