#pragma once

#include <functional>
#include <memory>

namespace rpr {

// A one-shot timer of the main thread. Controls create theirs through NowyZegarJednorazowy(),
// so tests can put a timer in its place that they fire by hand.
class ZegarJednorazowy {
public:
    virtual ~ZegarJednorazowy() = default;
    // (Re)starts the count; `poUplywie` runs once when it ends.
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool aktywny() const = 0;
    virtual int interwal() const = 0;

    std::function<void()> poUplywie;
};

using FabrykaZegarow = std::function<std::unique_ptr<ZegarJednorazowy>()>;

// A Qt timer unless another factory is installed.
std::unique_ptr<ZegarJednorazowy> NowyZegarJednorazowy();
// Installs a factory (an empty one restores Qt timers); returns the previous one.
FabrykaZegarow UstawFabrykeZegarow(FabrykaZegarow fabryka);

}  // namespace rpr
