// quorvane-samplegen: renders the bundled sample program folder or the application icons.
#include "SampleWriter.h"

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

namespace {

constexpr const char* kUsage = "usage: quorvane-samplegen <program folder>\n"
                               "       quorvane-samplegen --icons <icon theme folder>\n";

} // namespace

int main(int argc, char* argv[]) {
    // Only images are drawn: no display is needed unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);

    QString error;
    if (args.size() == 1 && !args[0].startsWith(u'-')) {
        error = quorvane::samplegen::WriteSampleProgramFolder(args[0]);
    } else if (args.size() == 2 && args[0] == u"--icons") {
        error = quorvane::samplegen::WriteIconTheme(args[1]);
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "quorvane-samplegen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
