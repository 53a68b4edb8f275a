/*
 * Creates dialogs from their templates and compares the resulting windows with places, captions
 * and pixels worked out independently. The expected pixels come from a second calculation here,
 * which measures the template's font through Qt and scales dialog units by it, so an error in the
 * layer's own conversion cannot hide in both.
 */
#include "platform/dialogs/Dialog.h"
#include "platform/testing/DialogDriver.h"
#include "platform/events/EventLoop.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/drawing/qt/TextRenderer.h"
#include "support/TestSupport.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Windows' MulDiv, written out again here so the test does not lean on the layer's own.
int mulDiv(int a, int b, int c) { return int((std::int64_t(a) * b + c / 2) / c); }

// The base units in pixels: a horizontal dialog unit is a quarter of x, a vertical one an eighth
// of y.
struct Units {
    int x;
    int y;
};

// Base units straight from the font, as Windows measures a dialog font.
Units unitsFor(const std::optional<DialogFont>& font)
{
    Font gdiFont = font ? Font{font->face, font->points, 0, false} : Font::system();
    const QFontMetrics metrics(TextRenderer::qtFont(gdiFont));
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52 letters over 26 give twice the average width, and adding 1 before halving rounds it:
    // an advance of 340 gives 13, then 14 / 2 = 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

void drain()
{
    Message m;
    auto& loop = EventLoop::current();
    // The queue is asked again on each turn, so messages posted by a dispatch are handled too.
    while (loop.hasPosted() && loop.peek(m))
        loop.dispatch(m);
}

}

TEST(DialogRealize, ControlsSitAtTheirPixelPlacesForTheFont)
{
    for (const char* name : {"password", "NewPassword", "CorpDialog", "ConfigDialog", "FileExists", "NameSaver", "SaverSaved", "About"}) {
        SCOPED_TRACE(name);
        Dialog dialog(nullptr, name);
        ASSERT_TRUE(dialog.create());
        const DialogTemplate& t = dialog.dialogTemplate();
        const Units u = unitsFor(t.font);
        EXPECT_EQ(dialog.units().baseX(), u.x);
        EXPECT_EQ(dialog.units().baseY(), u.y);
        const Rect window = dialog.windowRect();
        // With a base x of 7, a template x of 102 becomes (714 + 2) / 4 = 179 pixels.
        EXPECT_EQ(window.left, mulDiv(t.place.x, u.x, 4));
        EXPECT_EQ(window.top, mulDiv(t.place.y, u.y, 8));
        EXPECT_EQ(window.width(), mulDiv(t.place.cx, u.x, 4));
        EXPECT_EQ(window.height(), mulDiv(t.place.cy, u.y, 8));
        const QRect shown = dialog.native()->widget()->geometry();
        EXPECT_EQ(shown.width(), window.width());
        EXPECT_EQ(shown.height(), window.height());
        for (const ControlTemplate& c : t.controls) {
            // Several controls of one template can share the id -1, as the statics of FileExists
            // do, so an id lookup could not tell them apart.
            if (c.id == -1 || c.kind == ControlKind::Icon)
                continue;
            SCOPED_TRACE(c.id);
            const Rect r = dialog.itemRect(c.id);
            EXPECT_EQ(r.left, mulDiv(c.place.x, u.x, 4));
            EXPECT_EQ(r.top, mulDiv(c.place.y, u.y, 8));
            // A check box may take free room beside it for a label our wider fonts push out.
            if (c.kind == ControlKind::CheckBox)
                EXPECT_GE(r.width(), mulDiv(c.place.cx, u.x, 4));
            else
                EXPECT_EQ(r.width(), mulDiv(c.place.cx, u.x, 4));
            EXPECT_EQ(r.height(), mulDiv(c.place.cy, u.y, 8));
        }
    }
}

TEST(DialogRealize, TheCaptionIsTheWindowTextInWindows1252Codes)
{
    Dialog prompt(nullptr, "password");
    EXPECT_EQ(prompt.title(), "<name of screensaver>");
    ASSERT_TRUE(prompt.create());
    EXPECT_EQ(prompt.native()->widget()->windowTitle(), QStringLiteral("<name of screensaver>"));
    // The literal is split because a hex escape takes in every hex digit after it, and the c of
    // "cor" is one.
    prompt.setText("Caf\xE9 d\xE9" "cor"); // a saver's description, as its file holds it
    EXPECT_EQ(prompt.native()->widget()->windowTitle(), QStringLiteral("Caf\u00e9 d\u00e9cor"));
    EXPECT_EQ(prompt.title(), "Caf\xE9 d\xE9" "cor");
}

TEST(DialogRealize, AScreenshotShowsTheRealizedDialog)
{
    testsupport::TempDir dir;
    Dialog dialog(nullptr, "password");
    ASSERT_TRUE(dialog.create());
    dialog.show(ShowCommand::Show);
    DialogDriver(dialog).type(101, "secret");
    const std::string path = (dir / "password.png").string();
    ASSERT_TRUE(DialogDriver(dialog).saveScreenshot(path));
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), dialog.windowRect().width());
    EXPECT_EQ(shot.height(), dialog.windowRect().height());
    // Text is drawn in the prompt's first line: dark pixels where the static sits.
    const Rect line = dialog.itemRect(-1);
    int dark = 0;
    // Only the height of one text line is scanned; each pixel darker than grey level 64 adds one
    // to the count.
    for (int y = line.top; y < line.top + dialog.units().baseY(); ++y) {
        for (int x = line.left; x < line.right; ++x)
            dark += qGray(shot.pixel(x, y)) < 64;
    }
    EXPECT_GT(dark, 50);
    drain();
}
