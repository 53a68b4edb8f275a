#pragma once

#include "saverkit/IdleApplication.h"

namespace vantrel {

// The program's application object; one is built, run and destroyed per pass of the start-up loop.
class SaverApplication : public saverkit::IdleApplication {
public:
    // `previousInstance`: another instance was running when this process started.
    explicit SaverApplication(bool previousInstance);

protected:
    std::unique_ptr<platform::Window> initMainWindow() override { return ChooseMainWindow(); }
    std::unique_ptr<platform::Window> ChooseMainWindow();

private:
    bool previousInstance_;
};

}
