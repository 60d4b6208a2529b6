#pragma once

#include <QApplication>

namespace rpr {

// The application object of the programs and the tests. An exception that escapes an event
// handler or a slot is shown by the application's exception handler (ObsluzWyjatek) and the
// event loop goes on; a silent refusal ends the handler without a box.
class SafeApplication : public QApplication {
    Q_OBJECT
public:
    SafeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace rpr
