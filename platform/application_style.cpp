/*
 * Lays a proxy over the application's style that builds the tool bar's extension arrows itself and
 * hands other icon requests to the style beneath. Once installApplicationStyle has set it, Qt's
 * widgets reach standardIcon through the application's style. The arrows come from Qt's own
 * resources, with the format named.
 */
#include "platform/application_style.h"

#include "platform/image_reading.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <initializer_list>

namespace platform {

namespace {

// The extension arrows of Qt's common style, in the files and sizes it
// gives them.
QIcon extensionArrows(const char* stem, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        const QImage picture =
            readImageAs(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                            .arg(QLatin1String(stem))
                            .arg(size),
                        "png");
        // A size whose picture cannot be read is left out; if none can, the icon is null.
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

class ApplicationStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // Without an option the application's own layout direction decides which way the
        // horizontal arrow points.
        const bool rightToLeft = option != nullptr ? option->direction == Qt::RightToLeft
                                                   : QApplication::isRightToLeft();
        switch (which) {
        case SP_ToolBarHorizontalExtensionButton:
            return extensionArrows(rightToLeft ? "toolbar-ext-h-rtl" : "toolbar-ext-h",
                                   {8, 16, 32});
        case SP_ToolBarVerticalExtensionButton:
            return extensionArrows("toolbar-ext-v", {5, 10, 20});
        default:
            return QProxyStyle::standardIcon(which, option, widget);
        }
    }
};

} // namespace

void installApplicationStyle() {
    QStyle* current = QApplication::style();
    if (dynamic_cast<ApplicationStyle*>(current) != nullptr)
        return;
    // The base is a fresh style of the same name, because setStyle deletes the style it replaces.
    QApplication::setStyle(new ApplicationStyle(QStyleFactory::create(current->name())));
}

} // namespace platform
