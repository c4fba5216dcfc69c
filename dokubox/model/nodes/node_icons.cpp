/*
 * Paints the node icons with QPainter instead of loading pictures, and keeps them in each list's
 * own cache. Load fills the cache with null icons; Icon checks the index, paints the picture from
 * the look table at its first ask and returns the kept one afterwards. Before Load the cache is
 * empty, so Count is 0 and any index gives a null icon. The painting uses QPixmap, so Icon belongs
 * on the user-interface thread.
 */
#include "dokubox/model/nodes/node_icons.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <iterator>

namespace dokubox {

namespace {

// How each picture is drawn: a folder, a binder or a place symbol in a colour
// of its own, with a letter badge where folders of several kinds look alike.
enum class Shape { Folder, OpenFolder, Binder, Building, House, Person, Book };

struct IconLook {
    Shape shape;
    // Written as 0xAARRGGBB. QColor's constructor from a QRgb ignores the alpha, so the shapes are
    // opaque whatever the top byte says.
    QRgb colour;
    char badge; // 0 for none
};

// The rows follow the numbers of NodeIcon: row 4 is ICON_YEAR, a green folder with a Y. A row too
// many does not compile, but a missing one does and leaves a black folder without a badge at the
// end, so a new icon needs both its number and its row.
constexpr IconLook kLooks[NODE_ICON_COUNT] = {
    {Shape::Folder, 0xFFE8C14E, 0},   {Shape::OpenFolder, 0xFFE8C14E, 0},
    {Shape::Building, 0xFF5B7FB5, 0}, {Shape::House, 0xFFD0603A, 0},
    {Shape::Folder, 0xFF9DB86A, 'Y'}, {Shape::Folder, 0xFF9DB86A, 'G'},
    {Shape::Folder, 0xFF9DB86A, 'C'}, {Shape::Person, 0xFF6A9FD4, 0},
    {Shape::Folder, 0xFF5B7FB5, 0},   {Shape::Folder, 0xFF6A9FD4, 'P'},
    {Shape::Folder, 0xFFE8A14E, 'M'}, {Shape::Folder, 0xFF7CB342, 'S'},
    {Shape::Folder, 0xFF8E6CBF, 'T'}, {Shape::Book, 0xFFC0504D, 0},
    {Shape::Binder, 0xFFC0504D, 0},   {Shape::Binder, 0xFF6A9FD4, 'P'},
    {Shape::Binder, 0xFFE8A14E, 'M'}, {Shape::Binder, 0xFF7CB342, 'C'},
    {Shape::Book, 0xFF4F81BD, 0},     {Shape::Folder, 0xFF4BACC6, 'K'},
};

QPixmap Draw(const IconLook& look, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a grid of 16 units. At size 32 a unit is 2 pixels, so the folder
    // body, 14 units wide, covers 28.
    const qreal u = size / 16.0;
    const QColor fill(look.colour);
    p.setPen(QPen(fill.darker(160), u * 0.8));
    p.setBrush(fill);
    switch (look.shape) {
    case Shape::Folder:
    case Shape::OpenFolder:
        p.drawRect(QRectF(1 * u, 3 * u, 6 * u, 2 * u));
        p.drawRect(QRectF(1 * u, 4.5 * u, 14 * u, 9.5 * u));
        if (look.shape == Shape::OpenFolder) {
            p.setBrush(fill.lighter(130));
            p.drawPolygon(QPolygonF({QPointF(3 * u, 7 * u), QPointF(15.5 * u, 7 * u),
                                     QPointF(13.5 * u, 14 * u), QPointF(1 * u, 14 * u)}));
        }
        break;
    case Shape::Binder:
        p.drawRect(QRectF(3 * u, 1 * u, 11 * u, 14 * u));
        p.setBrush(fill.darker(140));
        p.drawRect(QRectF(2 * u, 1 * u, 2.5 * u, 14 * u));
        break;
    case Shape::Building:
        p.drawRect(QRectF(2 * u, 5 * u, 12 * u, 10 * u));
        p.drawPolygon(
            QPolygonF({QPointF(1 * u, 5.5 * u), QPointF(8 * u, 1 * u), QPointF(15 * u, 5.5 * u)}));
        break;
    case Shape::House:
        p.drawRect(QRectF(3.5 * u, 7 * u, 9 * u, 8 * u));
        p.drawPolygon(QPolygonF(
            {QPointF(1.5 * u, 8 * u), QPointF(8 * u, 1.5 * u), QPointF(14.5 * u, 8 * u)}));
        break;
    case Shape::Person:
        p.drawEllipse(QRectF(5 * u, 1 * u, 6 * u, 6 * u));
        p.drawRoundedRect(QRectF(2.5 * u, 8 * u, 11 * u, 7 * u), 3 * u, 3 * u);
        break;
    case Shape::Book:
        p.drawRect(QRectF(2 * u, 2 * u, 12 * u, 12 * u));
        p.setPen(QPen(Qt::white, u));
        p.drawLine(QPointF(5 * u, 6 * u), QPointF(11 * u, 6 * u));
        p.drawLine(QPointF(5 * u, 9 * u), QPointF(11 * u, 9 * u));
        break;
    }
    if (look.badge != 0) {
        // The letter is 7 units high: 7 pixels in the small list and 14 in the large one. It is
        // drawn last, so it lies over the shape.
        QFont font = p.font();
        font.setPixelSize(static_cast<int>(7 * u));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1 * u, 5 * u, 14 * u, 9 * u), Qt::AlignCenter,
                   QString(QChar(look.badge)));
    }
    return pixmap;
}

} // namespace

QIcon CNodeImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    // A reference into the cache, so that the picture added below stays there for the next ask.
    QIcon& icon = icons[static_cast<std::size_t>(index)];
    if (icon.isNull())
        icon.addPixmap(Draw(kLooks[index], iconSize));
    return icon;
}

void CNodeImageList::Load() {
    // A second call drops the pictures drawn so far; they are painted again when asked for.
    icons.assign(std::size(kLooks), QIcon());
}

} // namespace dokubox
