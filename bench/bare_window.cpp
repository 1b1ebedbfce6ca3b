// bare_window: the smallest Qt 6 Widgets program with a window, built as razidoziv is, so that
// startup_bench can set the tool's start-up against what Qt itself costs.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(360, 321);  // the size of the tool's window
    window.show();
    return QApplication::exec();
}
