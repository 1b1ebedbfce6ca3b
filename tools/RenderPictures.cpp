// Draws the window's pictures and the program icon as vector art and writes them as PNG files
// into the folder given, where the resource file and the installation take them from.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

bool Render(const QString& path, int width, int height, qreal scale, const Drawing& draw) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    const bool saved = image.save(path, "PNG");
    QTextStream(stdout) << (saved ? "wrote " : "FAILED ") << path << "\n";
    return saved;
}

// 16 x 16: a lens with a light glass and a highlight, and a dark handle to the lower right.
void DrawMagnifier(QPainter& p) {
    p.setPen(QPen(QColor(0x5A, 0x3A, 0x1E), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.2, 14.2));
    p.setPen(QPen(QColor(0x20, 0x20, 0x28), 1.6));
    p.setBrush(QColor(0xCF, 0xE6, 0xFF));
    p.drawEllipse(QPointF(6.5, 6.5), 4.7, 4.7);
    p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(3.6, 3.6, 5.8, 5.8), 100 * 16, 70 * 16);
}

// The module in a 32 x 32 design: a dark case with a serial connector on the left, a label
// with a padlock for the encryption, and a green lamp.
void DrawModule(QPainter& p) {
    // Connector shell and its pins.
    p.setPen(QPen(QColor(0x40, 0x44, 0x4A), 0.8));
    p.setBrush(QColor(0xB8, 0xBC, 0xC4));
    QPainterPath shell;
    shell.moveTo(1.0, 10.0);
    shell.lineTo(5.0, 9.0);
    shell.lineTo(5.0, 23.0);
    shell.lineTo(1.0, 22.0);
    shell.closeSubpath();
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x54, 0x5A));
    for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(3.0, 12.0 + i * 2.7), 0.75, 0.75);

    // Case.
    QLinearGradient body(0, 6, 0, 27);
    body.setColorAt(0, QColor(0x4A, 0x62, 0x8A));
    body.setColorAt(1, QColor(0x1E, 0x2C, 0x44));
    p.setPen(QPen(QColor(0x10, 0x16, 0x22), 1.0));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(5.0, 6.0, 26.0, 21.0), 2.5, 2.5);

    // Label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEE, 0xEC, 0xE2));
    p.drawRoundedRect(QRectF(8.0, 9.0, 20.0, 10.0), 1.0, 1.0);

    // Padlock on the label.
    p.setPen(QPen(QColor(0x6A, 0x50, 0x10), 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(11.0, 10.2, 5.0, 6.0), 0, 180 * 16);
    p.setPen(QPen(QColor(0x6A, 0x50, 0x10), 0.6));
    p.setBrush(QColor(0xE8, 0xB0, 0x20));
    p.drawRect(QRectF(10.2, 13.2, 6.6, 4.8));

    // Lines of print beside the padlock.
    p.setPen(QPen(QColor(0x30, 0x36, 0x40), 1.0));
    p.drawLine(QPointF(19.0, 12.0), QPointF(26.0, 12.0));
    p.drawLine(QPointF(19.0, 14.5), QPointF(26.0, 14.5));
    p.drawLine(QPointF(19.0, 17.0), QPointF(24.0, 17.0));

    // Lamp.
    p.setPen(QPen(QColor(0x0A, 0x30, 0x0A), 0.6));
    p.setBrush(QColor(0x30, 0xE0, 0x40));
    p.drawEllipse(QPointF(26.5, 23.0), 1.7, 1.7);
}

// 34 x 16: two characters in red.
Drawing CharacterPair(const QString& text) {
    return [text](QPainter& p) {
        QFont font;
        font.setFamilies({"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback"});
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        p.drawText(QRectF(0, 0, 34, 16), Qt::AlignCenter, text);
    };
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: render_pictures FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    // The button pictures at twice their size as well, for screens scaled 1.25 to 2 times.
    bool ok = Render(folder + "magnifier.png", 16, 16, 1.0, DrawMagnifier);
    ok = Render(folder + "magnifier@2x.png", 32, 32, 2.0, DrawMagnifier) && ok;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        ok = Render(folder + QString("module-%1.png").arg(size), size, size, size / 32.0,
                    DrawModule) &&
             ok;
    }
    ok = Render(folder + "simplified.png", 34, 16, 1.0, CharacterPair("簡体")) && ok;
    ok = Render(folder + "simplified@2x.png", 68, 32, 2.0, CharacterPair("簡体")) && ok;
    ok = Render(folder + "traditional.png", 34, 16, 1.0, CharacterPair("繁體")) && ok;
    ok = Render(folder + "traditional@2x.png", 68, 32, 2.0, CharacterPair("繁體")) && ok;
    return ok ? 0 : 1;
}
