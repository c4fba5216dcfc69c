/*
 * Searches the visible widgets of a Qt window for standard buttons still in English and for texts
 * that need more pixels than their control gives them. Each clip check works out a needed size and
 * a room, and noteIfClipped turns a shortfall into one line in the caller's vector.
 * ShownWindowWatch filters the application's events and runs both searches on top-level windows as
 * they appear, so the application object must exist before a watch is made. ClippedTextsIntended
 * only keeps a global count: the searches and the watch do not consult it, so whoever acts on a
 * finding has to ask active().
 */
#include "platform/testing/ui_text_checks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace platform::test_support {
namespace {

// Qt's English texts of the standard buttons, mnemonics taken out.
const char* const kEnglishButtons[] = {
    "Save",  "Save All",         "Open",    "Yes",        "Yes to All",
    "No",    "No to All",        "Abort",   "Retry",      "Ignore",
    "Close", "Cancel",           "Discard", "Help",       "Apply",
    "Reset", "Restore Defaults", "Choose",  "Don't Save", "Close without Saving"};

// "&Yes" becomes "Yes", so one entry in the table above matches a button whether or not it has a
// mnemonic.
QString withoutMnemonics(QString text) {
    text.remove(QLatin1Char('&'));
    return text;
}

std::string describe(const QWidget& widget, const QString& text) {
    const QString window = widget.window()->windowTitle();
    // The object name is added when there is one, giving for example: QLabel#hint "text" in
    // "title".
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += QLatin1Char('#') + widget.objectName();
    // All three values go in with a single call, so a "%1" or "%2" inside a widget's text is not
    // taken for a placeholder.
    return QStringLiteral("%1 \"%2\" in \"%3\"").arg(name, text, window).toStdString();
}

// Notes the control when its text needs more room than it has.
void noteIfClipped(std::vector<std::string>& found, const QWidget& widget, const QString& text,
                   QSize needed, QSize room) {
    // Equal sizes fit. Either direction alone is enough for a finding: 100 x 15 needed in 99 x 20
    // is noted for its width.
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    found.push_back(describe(widget, text) + QStringLiteral(" needs %1 x %2 px, has %3 x %4")
                                                 .arg(needed.width())
                                                 .arg(needed.height())
                                                 .arg(room.width())
                                                 .arg(room.height())
                                                 .toStdString());
}

// The size of the text's lines laid out in the area: their widest, and the
// line spacing between them and the font's height for the last (the leading
// below it is no part of the text).
QSize textNeeds(const QFontMetrics& metrics, int width, int flags, const QString& text) {
    // The height is as good as unlimited, so that only the width shapes the lines; half of INT_MAX
    // leaves headroom in the rectangle's arithmetic.
    const QSize lines = metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), flags, text).size();
    // Turns the measured height back into a number of lines. With a line spacing of 18 and a font
    // height of 15, two lines measuring 36 give 2, and 33 (no leading below the last) rounds to 2
    // as well; the result is 18 + 15 = 33. The inner max prevents a division by zero, the outer
    // one counts at least one line.
    const int count = std::max(
        1, qRound(static_cast<double>(lines.height()) / std::max(1, metrics.lineSpacing())));
    return QSize(lines.width(), (count - 1) * metrics.lineSpacing() + metrics.height());
}

// The widgets of the window itself (not of windows it owns) that are shown.
template <class Widget> QList<Widget*> shown(const QWidget& window) {
    QList<Widget*> shown;
    // findChildren goes down through owned dialogs too, hence the comparison of window().
    // isVisibleTo leaves out what is hidden itself or by a parent, yet works before the window is
    // shown. Widgets of empty size are skipped, as they have no area to show a text in.
    for (Widget* widget : window.findChildren<Widget*>())
        if (widget->window() == &window && widget->isVisibleTo(&window) &&
            !widget->size().isEmpty())
            shown.append(widget);
    return shown;
}

// The room QLabel leaves for its text: contents less margin and indent.
QRect labelRoom(const QLabel& label) {
    QRect room = label.contentsRect();
    const int margin = label.margin();
    room.adjust(margin, margin, -margin, -margin);
    int indent = label.indent();
    // A negative indent means automatic: QLabel then indents by half the width of an "x", but only
    // if it has a frame. A frameless label keeps the negative value and loses nothing below.
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        // The indent counts only at an edge the text is aligned to. With an indent of 5, a label
        // aligned left and centred vertically loses 5 pixels of width and no height.
        const Qt::Alignment align = label.alignment();
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

QSize labelNeeds(const QLabel& label, const QRect& room) {
    const QString text = label.text();
    // AutoText leaves the choice to the content, so the same guess as Qt's is made here; markup
    // measured as plain text would count its tags.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        // A text document has a margin of its own by default, which would be added to the need
        // although labelRoom has already dealt with the label's.
        document.setDocumentMargin(0);
        document.setDefaultFont(label.font());
        document.setHtml(text);
        if (label.wordWrap()) {
            // The width must be set before the sizes are read, as the height follows from the
            // wrapping. The ideal width can still exceed it, when a word that cannot be broken is
            // wider than the label.
            document.setTextWidth(room.width());
            return QSize(static_cast<int>(document.idealWidth()),
                         static_cast<int>(document.size().height()));
        }
        return document.size().toSize();
    }
    // QLabel treats an ampersand as a mnemonic only when it has a buddy. Without one the character
    // is drawn and takes up width.
    const QString shown = label.buddy() != nullptr ? withoutMnemonics(text) : text;
    // Without word wrap the width is unlimited, so lines break only at the text's own newlines and
    // the longest of them decides.
    return label.wordWrap() ? textNeeds(label.fontMetrics(), room.width(), Qt::TextWordWrap, shown)
                            : textNeeds(label.fontMetrics(), INT_MAX / 2, 0, shown);
}

void checkLabels(const QWidget& window, std::vector<std::string>& found) {
    for (const QLabel* label : shown<QLabel>(window)) {
        // Covers labels that show a picture or nothing at all.
        if (label->text().isEmpty())
            continue;
        const QRect room = labelRoom(*label);
        noteIfClipped(found, *label, label->text(), labelNeeds(*label, room), room.size());
    }
}

// The room the style gives a button's label, and what the label needs.
void checkButtons(const QWidget& window, std::vector<std::string>& found) {
    for (const QAbstractButton* button : shown<QAbstractButton>(window)) {
        if (button->text().isEmpty())
            continue;
        // Set in each branch that goes on to use it; the last branch leaves the loop's turn before
        // it is read.
        QStyle::SubElement contents;
        QStyleOptionButton option;
        // The style works from this option, so it must describe the button as it stands: initFrom
        // brings the rectangle, state and font metrics, and the lines after it what belongs to
        // buttons.
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (const auto* push = qobject_cast<const QPushButton*>(button)) {
            contents = QStyle::SE_PushButtonContents;
            // These features can change the room: a style may set aside a margin around a default
            // button, for example.
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isDefault())
                option.features |= QStyleOptionButton::DefaultButton;
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
        } else if (qobject_cast<const QCheckBox*>(button) != nullptr) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
            contents = QStyle::SE_RadioButtonContents;
        } else {
            continue; // tool buttons and the programs' own: they lay out their text themselves
        }
        const QRect room = button->style()->subElementRect(contents, &option, button);
        // The mnemonic flag keeps the ampersand out of the width, as the button does not draw it.
        QSize needed =
            textNeeds(button->fontMetrics(), INT_MAX / 2, Qt::TextShowMnemonic, button->text());
        // The icon stands beside the text and shares its room: 60 pixels of text with a 16 pixel
        // icon need 60 + 16 + 4 = 80.
        if (!button->icon().isNull())
            needed.rwidth() += button->iconSize().width() + 4;
        noteIfClipped(found, *button, button->text(), needed, room.size());
    }
}

void checkGroupBoxes(const QWidget& window, std::vector<std::string>& found) {
    for (const QGroupBox* box : shown<QGroupBox>(window)) {
        if (box->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box stands before the title and pushes it along, so the style has to know of
        // it to place the label.
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        // The need is measured from the box's left edge. QRect::right() is the last pixel inside,
        // so a title at x = 8 and 100 wide has right() 107 and needs 108. The heights are the same
        // on both sides, which leaves the width to decide.
        noteIfClipped(found, *box, box->title(), QSize(label.right() + 1, label.height()),
                      QSize(box->width(), label.height()));
    }
}

// A count and not a flag, so that the end of an inner scope does not cancel an outer one. It is a
// plain int, to be used from one thread.
int g_clippedTextsIntended = 0;

} // namespace

ClippedTextsIntended::ClippedTextsIntended() {
    ++g_clippedTextsIntended;
}

ClippedTextsIntended::~ClippedTextsIntended() {
    --g_clippedTextsIntended;
}

bool ClippedTextsIntended::active() {
    return g_clippedTextsIntended > 0;
}

std::vector<std::string> englishStandardButtons(const QWidget& window) {
    std::vector<std::string> found;
    for (const QDialogButtonBox* box : shown<QDialogButtonBox>(window)) {
        for (QAbstractButton* button : box->buttons()) {
            // A button the program added with a text of its own has no standard button behind it
            // and is passed over, even if that text reads "Cancel".
            if (box->standardButton(button) == QDialogButtonBox::NoButton ||
                !button->isVisibleTo(&window))
                continue;
            // Compared as a whole and with case, so "Save" does not match inside a longer text.
            const QString text = withoutMnemonics(button->text());
            if (std::any_of(std::begin(kEnglishButtons), std::end(kEnglishButtons),
                            [&](const char* english) { return text == QLatin1String(english); }))
                found.push_back(describe(*button, button->text()));
        }
    }
    return found;
}

std::vector<std::string> clippedTexts(const QWidget& window) {
    // The findings come grouped by kind of control, labels first, and not by their place in the
    // window.
    std::vector<std::string> found;
    checkLabels(window, found);
    checkButtons(window, found);
    checkGroupBoxes(window, found);
    return found;
}

ShownWindowWatch::ShownWindowWatch(Report onEnglishButton, Report onClipped)
    : onEnglishButton_(std::move(onEnglishButton)), onClipped_(std::move(onClipped)) {
    // A filter on the application object sees the events of the objects in its thread before they
    // do, so windows need not be registered.
    QCoreApplication::instance()->installEventFilter(this);
}

ShownWindowWatch::~ShownWindowWatch() {
    // The application may be gone before the watch, and then there is no filter left to remove.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ShownWindowWatch::eventFilter(QObject* watched, QEvent* event) {
    // ShowToParent follows the window's own show handling, which may still
    // lay it out (a message box sizes itself there).
    if (event->type() != QEvent::ShowToParent || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    // Child widgets get ShowToParent as well, so anything that is not a window is dropped here.
    if (!widget->isWindow() || widget->windowType() == Qt::ToolTip)
        return false;
    // Recorded before the checks and whatever they find, with the title it has at this moment. A
    // window hidden and shown again is listed again.
    windows_.push_back(widget->windowTitle().toStdString());
    for (std::string& finding : englishStandardButtons(*widget)) {
        // The report comes before the move, which leaves the string without its text.
        if (onEnglishButton_)
            onEnglishButton_(finding);
        english_.push_back(std::move(finding));
    }
    for (std::string& finding : clippedTexts(*widget)) {
        if (onClipped_)
            onClipped_(finding);
        clipped_.push_back(std::move(finding));
    }
    if (!pictures_.empty()) {
        QString name = widget->windowTitle();
        // A slash in the title would be read as a folder in the path, and white space is awkward
        // in file names.
        name.replace(QRegularExpression(QStringLiteral("[/\\s]")), QStringLiteral("_"));
        // The window is already in the list, so numbering starts at 001: process 4242 showing
        // "box" first gives "4242-001-box.png". The number keeps windows with the same title
        // apart.
        const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                 .arg(QString::fromStdString(pictures_))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(windows_.size(), 3, 10, QLatin1Char('0'))
                                 .arg(name.left(40));
        // Taken once the window has been laid out and painted: a list that
        // drops down has no picture of its own before.
        auto* shown = const_cast<QWidget*>(widget);
        // The widget is the timer's context, so if it is destroyed before the timer fires, the
        // call is dropped and the pointer is never used.
        QTimer::singleShot(0, shown, [shown, file] { shown->grab().save(file); });
    }
    // The watch only looks on; returning true would keep the event from the window.
    return false;
}

} // namespace platform::test_support
