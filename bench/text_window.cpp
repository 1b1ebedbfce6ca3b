// text_window: the bare window with one line of text on it, the least a window that shows any
// text costs. Beside bare_window it tells startup_bench how much of the tool's start is the
// platform's font set-up, which a window without text never pays.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("text window"));
    window.setFixedSize(360, 321);  // the size of the tool's window
    QLabel line(QStringLiteral("Scan Module"), &window);
    line.setGeometry(8, 78, 345, 51);
    window.show();
    return QApplication::exec();
}
