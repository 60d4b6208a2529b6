#pragma once

namespace rpr::test {

// While alive, file permissions hold for the calling thread even when the tests run as root:
// the capabilities that bypass them are taken out of its effective set and given back at the end.
class FilePermissionsEnforced {
public:
    FilePermissionsEnforced();
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

private:
    unsigned effective_[2] = {0, 0};
    bool changed_ = false;
};

}  // namespace rpr::test
