#include "test_dialog_support.h"

#include "platform/testing/DialogDriver.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace platform;

namespace {

// A dialog as the user sees it at 100 %, from the layer's own screenshot.
struct Looked : dialogtest::ShownDialog {
    using ShownDialog::ShownDialog;
    QImage picture()
    {
        const auto path = dir / "look.png";
        EXPECT_TRUE(driver.saveScreenshot(path.string()));
        return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
    }
    testsupport::TempDir dir;
};

QRgb mostCommon(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The middle of the rows inside `area` that hold dark pixels (text, asterisks), in pixels
// from the area's top; -1 when there are none.
double inkMiddle(const QImage& image, Rect area)
{
    int first = -1, last = -1;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? -1 : (first + last) / 2.0 - area.top;
}

}

// Every dialog wears the maker's light grey, and its push buttons are raised the Windows 3.x
// way: a black outline, white above and left, grey below and right.
TEST(DialogLook, EveryDialogIsLightGreyWithRaisedButtons)
{
    for (const char* name : {"password", "NewPassword", "CorpDialog", "NameSaver", "FileExists", "SaverSaved", "About"}) {
        SCOPED_TRACE(name);
        Looked looked(name);
        const QImage image = looked.picture();
        EXPECT_EQ(mostCommon(image), qRgb(192, 192, 192));
        for (const auto& control : looked.dialog.dialogTemplate().controls) {
            if (control.kind != ControlKind::PushButton || control.style.hidden || control.style.disabled)
                continue;
            SCOPED_TRACE(control.text);
            const Rect r = looked.dialog.itemRect(control.id);
            const int middle = (r.left + r.right) / 2;
            EXPECT_EQ(image.pixel(middle, r.top), qRgb(0, 0, 0)) << "the outline";
            const auto seen = [&](int from, int to, QRgb colour) {
                for (int y = from; y < to; ++y)
                    if (image.pixel(middle, y) == colour)
                        return true;
                return false;
            };
            EXPECT_TRUE(seen(r.top + 1, r.top + 4, qRgb(255, 255, 255))) << "lit from above";
            EXPECT_TRUE(seen(r.bottom - 5, r.bottom, qRgb(128, 128, 128))) << "shaded below";
        }
    }
}

// A label of one line sits on the line of the field beside it, and the password mask sits in
// the middle of its field rather than small at the top.
TEST(DialogLook, LabelsAndPasswordMasksSitOnTheFieldsLine)
{
    Looked looked("NewPassword");
    looked.dialog.enableItem(105, true);
    DialogDriver(looked.dialog).type(105, "abc");
    dialogtest::drain();
    const QImage image = looked.picture();
    const Rect label = looked.dialog.itemRect(101);
    const Rect field = looked.dialog.itemRect(105);
    const double centre = (field.bottom - field.top) / 2.0;
    EXPECT_NEAR(inkMiddle(image, label), centre, 2.0) << "the label's text";
    const Rect firstAsterisk{field.left + 3, field.top + 3, field.left + 10, field.bottom - 3};
    EXPECT_NEAR(inkMiddle(image, firstAsterisk) + 3, centre, 2.0) << "the mask";
}
