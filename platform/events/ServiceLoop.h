#pragma once

#include <memory>

class QCoreApplication;

namespace platform {

// The loop of a program without windows: it sleeps until something it watches happens
// (a descriptor, the session bus) and ends on quit(), or on SIGTERM, SIGINT or SIGHUP.
// Make it first, before anything that watches.
class ServiceLoop {
public:
    ServiceLoop();
    ~ServiceLoop();
    ServiceLoop(const ServiceLoop&) = delete;
    ServiceLoop& operator=(const ServiceLoop&) = delete;

    // Runs until quit(); returns its code (0 after one of the signals).
    int run();
    void quit(int exitCode);

private:
    std::unique_ptr<QCoreApplication> ownedApplication_;
};

}
