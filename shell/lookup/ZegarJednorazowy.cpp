/*
 * Builds the one-shot timers that controls use, either from an installed factory or as a Qt timer
 * whose timeout calls the object's poUplywie callback. The factory is one function-local static
 * that UstawFabrykeZegarow swaps, so a test can install its own and later put the previous one
 * back.
 */
#include "shell/lookup/ZegarJednorazowy.h"

#include <QTimer>

namespace rpr {

namespace {

class QtZegarJednorazowy : public ZegarJednorazowy {
public:
    QtZegarJednorazowy() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // An empty callback is skipped, so a timer started before poUplywie is set just ends.
            if (poUplywie) poUplywie();
        });
    }
    // Negative delays are clamped, e.g. start(-5) starts a zero-length count.
    void start(int ms) override { timer_.start(ms < 0 ? 0 : ms); }
    void stop() override { timer_.stop(); }
    bool aktywny() const override { return timer_.isActive(); }
    int interwal() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

FabrykaZegarow& fabryka() {
    static FabrykaZegarow f;
    return f;
}

}  // namespace

std::unique_ptr<ZegarJednorazowy> NowyZegarJednorazowy() {
    if (fabryka()) return fabryka()();
    return std::make_unique<QtZegarJednorazowy>();
}

FabrykaZegarow UstawFabrykeZegarow(FabrykaZegarow f) {
    FabrykaZegarow poprzednia = std::move(fabryka());
    fabryka() = std::move(f);
    return poprzednia;
}

}  // namespace rpr
