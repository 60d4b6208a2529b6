#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace rpr::test {

// An X server of the test program's own (Xvfb, one 1280x1024 screen of 24 bits) on a display
// number it picks itself, so test programs running side by side never meet. Stopped with the
// object, and by the system when the test program dies first.
class PrivateXServer {
public:
    // Starts it and waits until it takes connections; display() is empty when Xvfb is not
    // installed or did not start (error() says which).
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    QByteArray display() const { return display_; }  // e.g. ":3"
    bool installed() const { return installed_; }
    QString error() const { return error_; }

private:
    pid_t pid_ = -1;
    bool installed_ = false;
    QByteArray display_;
    QString error_;
};

}  // namespace rpr::test
