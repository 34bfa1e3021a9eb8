#include "app/window/PlatformStartGuard.h"

#include "app/window/DisplayCheck.h"

#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorvane {
namespace {

// A message held back, with the parts of its context that are static texts in Qt.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

// The guard's messages: Qt's handler is a plain function, so they live here.
std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

void HoldBack(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt aborts once this returns; the messages held back only explain Qt's failure.
        std::fputs(DisplayUnusableText(std::getenv).c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(kExitNoDisplay);
    }
    Held().push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

PlatformStartGuard::PlatformStartGuard() : previous(qInstallMessageHandler(HoldBack)) {}

PlatformStartGuard::~PlatformStartGuard() {
    qInstallMessageHandler(previous);
    std::vector<HeldMessage> held;
    held.swap(Held());
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        if (previous != nullptr) {
            previous(message.type, context, message.text);
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(message.text));
        }
    }
}

} // namespace quorvane
