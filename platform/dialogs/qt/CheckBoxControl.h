#pragma once

// A check box of a dialog. Private to the platform layer.

#include <QCheckBox>

namespace platform {

// A check box; an automatic one toggles itself when clicked, any other leaves that to the
// dialog. Both report the click (BN_CLICKED).
class CheckBoxControl : public QCheckBox {
    Q_OBJECT
public:
    CheckBoxControl(const QString& text, bool automatic, QWidget* parent);

protected:
    void nextCheckState() override;

private:
    bool automatic_;
};

}
