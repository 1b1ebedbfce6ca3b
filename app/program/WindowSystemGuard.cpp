#include "WindowSystemGuard.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace razidoziv {
namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage> Held;

// Qt's own first words on the window system, as short as they come.
QString Reason() {
    for (const HeldMessage& message : Held) {
        if (message.category.startsWith("qt.qpa"))
            return message.text.section(u'\n', 0, 0).trimmed();
    }
    return QStringLiteral("no window system could be reached");
}

void Guard(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        Held.push_back({type, QByteArray(context.category), text});
        return;
    }
    const QByteArray line = QStringLiteral(
                                "razidoziv: cannot open the window (%1); without a display, "
                                "razidoziv-cli scans and clears: razidoziv-cli --help")
                                .arg(Reason())
                                .toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

WindowSystemGuard::WindowSystemGuard() : previous_(qInstallMessageHandler(Guard)) {}

WindowSystemGuard::~WindowSystemGuard() {
    qInstallMessageHandler(previous_);
    const std::vector<HeldMessage> held = std::move(Held);
    Held.clear();
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (previous_ != nullptr) {
            previous_(message.type, context, message.text);
        } else {
            std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
        }
    }
}

}  // namespace razidoziv
