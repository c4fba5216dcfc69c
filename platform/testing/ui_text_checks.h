#pragma once
// Checks of what a window shows its Japanese users, for the tests of every
// program: standard buttons left in English (Qt's translation not loaded),
// and texts cut by the control that shows them.
//
// Each check walks the visible widgets of a window and returns one line per
// finding, naming the control and its text (UTF-8), so that
//   EXPECT_THAT(englishStandardButtons(dialog), ::testing::IsEmpty());
// prints what is wrong. ShownWindowWatch applies them to every window shown
// while it lives, modal dialogs opened by a click included; the Qt test main
// keeps one for the whole run, so every window a test shows is checked, and a
// finding fails the test that showed it (ClippedTextsIntended for a window
// cut on purpose).

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform::test_support {

// The buttons of the window's button boxes and message boxes whose text is
// Qt's English default ("Cancel", "&Yes", "&Save", ...). "OK" reads the same
// on a Japanese desktop and is not one of them.
std::vector<std::string> englishStandardButtons(const QWidget& window);

// The texts that do not fit their control: a label whose text (its longest
// line, or its wrapped lines) is wider or taller than the label's contents, a
// push button, check box or radio button whose text is wider than the room
// the style leaves for it, a group box whose title is wider than the box.
std::vector<std::string> clippedTexts(const QWidget& window);

// Records the findings of both checks in every top-level window shown while
// it exists (checked when the window appears, before any event of the test
// reaches it).
class ShownWindowWatch : public QObject {
public:
    // The reports, when given, are also called with each finding as its
    // window appears (the Qt test main fails the running test there).
    using Report = std::function<void(const std::string& finding)>;
    explicit ShownWindowWatch(Report onEnglishButton = {}, Report onClipped = {});
    ~ShownWindowWatch() override;
    ShownWindowWatch(const ShownWindowWatch&) = delete;
    ShownWindowWatch& operator=(const ShownWindowWatch&) = delete;

    // Also saves a picture of each window as it appears, as
    // "<folder>/<process>-<number>-<title>.png", for a person to look at.
    void savePicturesTo(std::string folder) { pictures_ = std::move(folder); }

    // The titles of the windows checked so far, in the order shown.
    const std::vector<std::string>& windows() const { return windows_; }
    const std::vector<std::string>& englishButtons() const { return english_; }
    const std::vector<std::string>& clipped() const { return clipped_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Report onEnglishButton_;
    Report onClipped_;
    std::string pictures_;
    std::vector<std::string> windows_;
    std::vector<std::string> english_;
    std::vector<std::string> clipped_;
};

// While one lives, texts cut by their controls are what the test wants (a
// window made too small on purpose): the Qt test main lets them pass.
class ClippedTextsIntended {
public:
    ClippedTextsIntended();
    ~ClippedTextsIntended();
    ClippedTextsIntended(const ClippedTextsIntended&) = delete;
    ClippedTextsIntended& operator=(const ClippedTextsIntended&) = delete;
    static bool active();
};

} // namespace platform::test_support
