// The baseline of bench_program_start: a bare Qt window, shown and painted
// by Qt alone, as small a start as a Qt program has.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
