// Renders an SVG picture into a square PNG of a given size, for the icon
// theme's fixed sizes. It uses Qt's SVG renderer, the one that draws the
// program's window icon, so every size looks like the icon on the window.
//
// Usage: seitenlotse_render_icon -platform offscreen <picture.svg> <size> <out.png>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // The picture's text needs the font database, which needs the GUI.
    QGuiApplication app(argc, argv);
    QTextStream errors(stderr);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        errors << "usage: seitenlotse_render_icon <picture.svg> <size> <out.png>\n";
        return 2;
    }
    bool isNumber = false;
    const int size = arguments.at(2).toInt(&isNumber);
    if (!isNumber || size <= 0) {
        errors << "not a size: " << arguments.at(2) << '\n';
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        errors << "not a readable SVG picture: " << arguments.at(1) << '\n';
        return 1;
    }

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(arguments.at(3), "PNG")) {
        errors << "cannot write " << arguments.at(3) << '\n';
        return 1;
    }
    return 0;
}
