/*
 * On Linux, the constructor saves the thread's effective capability sets and clears the three
 * permission-bypass bits. The destructor writes the saved sets back. It does so only when the
 * constructor's capset succeeded. The constructor changes nothing when capget fails or none of
 * those bits is effective. On other systems both are empty.
 */
#include "support/FilePermissions.h"

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace rpr::test {

#ifdef __linux__
namespace {
// The capabilities that let root read, write and search past the permission bits.
constexpr unsigned kBypass =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool readCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool writeCaps(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

FilePermissionsEnforced::FilePermissionsEnforced() {
    __user_cap_data_struct data[2]{};
    // Capabilities 0 to 31 live in data[0], and all three bypass bits lie there, so only that word
    // is tested and cleared.
    if (!readCaps(data) || (data[0].effective & kBypass) == 0) return;
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    data[0].effective &= ~kBypass;
    changed_ = writeCaps(data);
}

FilePermissionsEnforced::~FilePermissionsEnforced() {
    if (!changed_) return;
    __user_cap_data_struct data[2]{};
    if (!readCaps(data)) return;
    data[0].effective = effective_[0];
    data[1].effective = effective_[1];
    writeCaps(data);
}
#else
FilePermissionsEnforced::FilePermissionsEnforced() = default;
FilePermissionsEnforced::~FilePermissionsEnforced() = default;
#endif

}  // namespace rpr::test
