// bare_core: the smallest Qt 6 Core program, built as razidoziv-cli is, so that cli_bench can
// set the command line's start-up against what Qt Core itself costs.
#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
